/*
 * Exercises the signature dialog and its pad: the size limits on their own, the dialog's shape for
 * two window sizes, and the PNG that comes out of mouse strokes. The dialog tests share one
 * pattern: open a window, register with alAparecer what to do once the dialog shows, then wait on
 * mostrarDialogoFirmaCliente. The callback must be registered before the wait and must end by
 * closing the dialog, because the wait lasts until there is a result. What the callback sees is
 * kept in locals captured by reference and checked afterwards.
 */
#include "apoyo/avisos_prueba.h"
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/prueba.h"
#include "core/ui/app_banner.h"
#include "modulos/crm/widgets/firma_cliente_pad.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <memory>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// Un trazo de ratón de un extremo a otro del recuadro.
void dibujarTrazo(QWidget* pad, QPoint desde, QPoint hasta) {
    QTest::mousePress(pad, Qt::LeftButton, Qt::NoModifier, desde);
    for (int i = 1; i <= 10; ++i) {
        // Multiplying before dividing keeps rounding from piling up, so step 10 lands exactly on
        // the end point. From (40,40) to (240,120), step 1 is (60,48).
        const QPointF p = desde + (hasta - desde) * i / 10;
        // A drag is a move with no button of its own and the left one held, hence NoButton
        // followed by LeftButton.
        QMouseEvent mover(QEvent::MouseMove, p, pad->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(pad, &mover);
    }
    QTest::mouseRelease(pad, Qt::LeftButton, Qt::NoModifier, hasta);
}

// Looks the button up by objectName and gives null if there is none, so the names used here must
// match the dialog's.
QPushButton* botonFirma(QWidget* d, const char* nombre) {
    return d->findChild<QPushButton*>(QString::fromLatin1(nombre));
}

} // namespace

class PruebaFirmaClientePad : public QObject {
    Q_OBJECT

    std::unique_ptr<QMainWindow> ventana_;

    void abrirVentana(QSize tam) {
        // A second call in the same test replaces the earlier window, which is destroyed by the
        // assignment.
        ventana_ = std::make_unique<QMainWindow>();
        ventana_->setCentralWidget(new QLabel);
        ventana_->resize(tam);
        ventana_->show();
        QVERIFY(QTest::qWaitForWindowExposed(ventana_.get()));
    }

private Q_SLOTS:
    void init() { reiniciarEntorno(); }
    void cleanup() {
        // The banner is closed while the window still exists.
        AppBanner::cerrarActual();
        ventana_.reset();
    }

    // The expected heights are 92 % and 72 % of the window's, rounded: for 640, 588.8 gives 589
    // and 460.8 gives 461. The width share varies: 960 of 1600 is 60 %, 630 of 700 is 90 %, and
    // the narrow window gets 360 of 380.
    void limites_data() {
        QTest::addColumn<QSize>("ventana");
        QTest::addColumn<QSize>("caja");
        QTest::addColumn<int>("minAlto");
        QTest::newRow("escritorio") << QSize(1600, 900) << QSize(960, 828) << 648;
        QTest::newRow("tableta vertical") << QSize(700, 1000) << QSize(630, 920) << 720;
        QTest::newRow("angosta") << QSize(380, 640) << QSize(360, 589) << 461;
    }
    void limites() {
        QFETCH(QSize, ventana);
        QFETCH(QSize, caja);
        QFETCH(int, minAlto);
        const auto l = constraintsDialogoFirmaEscritorio(ventana);
        QCOMPARE(l.minAncho, 320);
        QCOMPARE(QSize(l.maxAncho, l.maxAlto), caja);
        QCOMPARE(l.minAlto, minAlto);
    }

    // En 1600 × 900 el diálogo mide exactamente su máximo; con el lado menor en 599 es la
    // página completa, sin título.
    void formaPorTamano() {
        abrirVentana(QSize(1600, 900));
        // Starts non-empty so that the isEmpty check below proves that cancelling returned an
        // empty result.
        QByteArray r("x");
        alAparecer<DialogoFirmaCliente>([&](DialogoFirmaCliente* d) {
            QVERIFY(!d->pantallaCompleta());
            QCOMPARE(d->caja()->size(), QSize(960, 828));
            QCOMPARE(d->findChild<QLabel*>(QStringLiteral("tituloFirma"))->text(), QStringLiteral("Firma del cliente"));
            botonFirma(d, "cancelarFirma")->click();
        });
        r = esperar(mostrarDialogoFirmaCliente());
        QVERIFY(r.isEmpty());

        abrirVentana(QSize(1000, 599));
        alAparecer<DialogoFirmaCliente>([&](DialogoFirmaCliente* d) {
            QVERIFY(d->pantallaCompleta());
            QVERIFY(!d->findChild<QLabel*>(QStringLiteral("tituloFirma")));
            d->reject();
        });
        // A custom title changes nothing here: the full page has no title label to show it.
        r = esperar(mostrarDialogoFirmaCliente(QStringLiteral("Otro")));
        QVERIFY(r.isEmpty());
    }

    // "Aceptar" vacío avisa y se queda; limpiar lo deja vacío otra vez; un trazo sale como PNG
    // negro sobre blanco, recortado, sin un solo punto del rojo del marco.
    void aceptarExportaSoloLosTrazos() {
        abrirVentana(QSize(1280, 800));
        QByteArray png;
        // These flags carry the notices out of the callback, where a failed QVERIFY would leave
        // just the lambda and not the test.
        bool avisoVacio = false;
        bool avisoTrasLimpiar = false;
        alAparecer<DialogoFirmaCliente>([&](DialogoFirmaCliente* d) {
            auto* pad = d->pad();
            QCOMPARE(pad->objectName(), QStringLiteral("padFirmaCliente"));
            botonFirma(d, "aceptarFirma")->click();
            avisoVacio = d->isVisible() && mensajeDelAviso() == u"Captura la firma antes de guardar";
            // Closed so that the second reading cannot pick up this first notice.
            AppBanner::cerrarActual();
            dibujarTrazo(pad, QPoint(40, 40), QPoint(240, 120));
            QVERIFY(!pad->vacio());
            botonFirma(d, "limpiarFirma")->click();
            QVERIFY(pad->vacio());
            botonFirma(d, "aceptarFirma")->click();
            avisoTrasLimpiar = d->isVisible() && mensajeDelAviso() == u"Captura la firma antes de guardar";
            // Runs almost corner to corner, so the crop spans nearly the whole pad and a frame
            // drawn into the export would show up in the pixels.
            dibujarTrazo(pad, QPoint(2, 2), QPoint(pad->width() - 3, pad->height() - 3));
            dibujarTrazo(pad, QPoint(60, 50), QPoint(260, 90));
            botonFirma(d, "aceptarFirma")->click();
        });
        png = esperar(mostrarDialogoFirmaCliente());
        QVERIFY(avisoVacio);
        QVERIFY(avisoTrasLimpiar);
        QVERIFY(!png.isEmpty());
        QImage img;
        QVERIFY(img.loadFromData(png, "PNG"));
        QVERIFY2(img.width() > 100 && img.height() > 50, qPrintable(QStringLiteral("%1x%2").arg(img.width()).arg(img.height())));
        int negros = 0;
        for (int y = 0; y < img.height(); ++y) {
            for (int x = 0; x < img.width(); ++x) {
                const QColor c = img.pixelColor(x, y);
                // Grey from smoothed edges has equal channels and passes; a red such as
                // (200,40,40) differs by 160 and fails.
                QVERIFY2(std::abs(c.red() - c.green()) < 8 && std::abs(c.green() - c.blue()) < 8,
                         qPrintable(QStringLiteral("color en %1,%2: %3").arg(x).arg(y).arg(c.name())));
                negros += c.red() < 64 ? 1 : 0;
            }
        }
        QVERIFY(negros > 100);
        // Las orillas son blancas: el recorte deja un margen alrededor de la tinta.
        QCOMPARE(img.pixelColor(0, 0), QColor(Qt::white));
        QCOMPARE(img.pixelColor(img.width() - 1, img.height() - 1), QColor(Qt::white));
    }

    // A press without a move must still leave ink. The crop is centred on the dot, so the middle
    // pixel of the image is the dark one.
    void toqueSinMoverseEsUnPunto() {
        FirmaClientePad pad;
        pad.resize(300, 200);
        pad.empezarTrazo(QPointF(50, 50));
        pad.terminarTrazo();
        QImage img;
        QVERIFY(img.loadFromData(pad.exportarPng(), "PNG"));
        QVERIFY(img.pixelColor(img.width() / 2, img.height() / 2).red() < 128);
        pad.limpiar();
        // With no strokes the export is an empty array, not a blank image.
        QVERIFY(pad.exportarPng().isEmpty());
    }
};

// The .moc include that follows is needed because the Q_OBJECT class is declared in a .cpp.
NUVRA_PRUEBA(PruebaFirmaClientePad)

#include "prueba_firma_cliente_pad.moc"
