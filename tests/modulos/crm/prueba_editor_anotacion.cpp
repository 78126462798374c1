/*
 * Drives the evidence annotation editor with plain white PNG photos and checks its strokes, crop,
 * remembered style and exported JPEG. A test builds an editor, waits until its photo is loaded,
 * feeds it drags in photo coordinates and then looks at the composed image by gray level; this
 * works because the photo is white, so darker pixels must come from the editor. The preferences
 * live in memory and are replaced before each test, so a style remembered by one test does not
 * reach the next.
 */
#include "apoyo/avisos_prueba.h"
#include "apoyo/backend_falso.h"
#include "apoyo/esperar.h"
#include "apoyo/prueba.h"
#include "core/ui/app_banner.h"
#include "marco/plataforma/almacen_preferencias.h"
#include "modulos/crm/widgets/editor_anotacion_evidencia.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <cmath>
#include <memory>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// Algún píxel no blanco a menos de `radio` del punto.
bool hayTintaCerca(const QImage& img, QPointF p, int radio = 1) {
    // The point is rounded to the nearest pixel and a square around it is scanned: radio 1 looks
    // at 3 × 3 pixels, radio 0 at exactly one.
    for (int dy = -radio; dy <= radio; ++dy)
        for (int dx = -radio; dx <= radio; ++dx) {
            const QPoint q(qRound(p.x()) + dx, qRound(p.y()) + dy);
            // Pixels outside the image are skipped, so a point off the photo counts as having no
            // ink. The limit of 200 ignores faint antialiased edges.
            if (img.rect().contains(q) && qGray(img.pixel(q)) < 200) return true;
        }
    return false;
}

} // namespace

class PruebaEditorAnotacion : public QObject {
    Q_OBJECT

    std::shared_ptr<AlmacenPreferenciasMemoria> prefs_;
    // Host window for the page test; the editors made by editorListo are shown without it.
    std::unique_ptr<QWidget> ventana_;

    std::unique_ptr<EditorAnotacionEvidencia> editorListo(QSize tam, std::function<void(QByteArray)> usar = {}) {
        auto e = std::make_unique<EditorAnotacionEvidencia>(RespuestaFalsa::pngLiso(tam, Qt::white),
                                                            std::move(usar));
        e->resize(800, 600);
        e->show();
        // QTRY_VERIFY leaves the function with a plain return when it fails, which does not
        // compile in a function that returns a pointer. The lambda gives it a void function; after
        // a timeout the failure is recorded and the editor is still returned.
        [&] { QTRY_VERIFY(e->fotoLista()); }();
        return e;
    }

private Q_SLOTS:
    void init() {
        prefs_ = std::make_shared<AlmacenPreferenciasMemoria>();
        // Must happen before an editor is built, because the editor takes its starting style from
        // this store.
        AlmacenPreferencias::reemplazar(prefs_);
        ventana_ = std::make_unique<QWidget>();
        ventana_->resize(900, 700);
        ventana_->show();
    }
    void cleanup() {
        AppBanner::cerrarActual();
        ventana_.reset();
    }

    // El estilo guardado abre el siguiente editor; el recorte nunca se guarda como herramienta.
    void estiloGuardado() {
        {
            // The braces destroy this editor before the second one opens, so the style can reach
            // the second one just through the preferences.
            auto e = editorListo(QSize(100, 80));
            QCOMPARE(e->herramienta(), HerramientaAnotacion::lapiz);
            QCOMPARE(e->color(), QRgb(0xFFF15A24));
            QCOMPARE(e->grosor(), 4.0);
            e->elegirHerramienta(HerramientaAnotacion::flecha);
            e->aplicarColor(0xFFE53935);
            e->aplicarGrosor(9);
            e->elegirHerramienta(HerramientaAnotacion::recorte);
        }
        {
            auto e = editorListo(QSize(100, 80));
            QCOMPARE(e->herramienta(), HerramientaAnotacion::flecha);
            QCOMPARE(e->color(), QRgb(0xFFE53935));
            QCOMPARE(e->grosor(), 9.0);
        }
        // Stored values the editor must sort out when it opens: thickness 40 comes back as 16, the
        // color is kept as it is, and a stored crop tool falls back to the pencil.
        prefs_->ponerDoble(QStringLiteral("crm_anotacion_evidencia_grosor"), 40);
        prefs_->ponerEntero(QStringLiteral("crm_anotacion_evidencia_color"), 0xFF123456);
        prefs_->ponerTexto(QStringLiteral("crm_anotacion_evidencia_herramienta"), QStringLiteral("recorte"));
        auto e = editorListo(QSize(100, 80));
        QCOMPARE(e->grosor(), 16.0);
        QCOMPARE(e->color(), QRgb(0xFF123456));
        QCOMPARE(e->herramienta(), HerramientaAnotacion::lapiz);
        // The stored color is not in the palette, so the check above shows that a color needs no
        // button of its own to be restored.
        for (auto* m : e->findChildren<QToolButton*>(QStringLiteral("colorAnotacion")))
            QVERIFY(m->property("argb").toLongLong() != 0xFF123456);
        QCOMPARE(herramientaAnotacionDesdePrefs(QString()), QStringLiteral("lapiz"));
        QCOMPARE(herramientaAnotacionDesdePrefs(std::nullopt), QStringLiteral("lapiz"));
        QCOMPARE(herramientaAnotacionDesdePrefs(QStringLiteral("circulo")), QStringLiteral("circulo"));
        // Together with 40 becoming 16 above, this fixes the range of the thickness: 1 to 16.
        QCOMPARE(grosorAnotacionDesdePrefs(0.2), 1.0);
    }

    // La cabeza de la flecha mide 18 hacia atrás y 8.1 a cada lado con cualquier grosor; un
    // toque con el lápiz deja un punto y con la flecha un trazo invisible que se deshace.
    void geometriaDeLosTrazos_data() {
        QTest::addColumn<qreal>("grosor");
        QTest::newRow("1") << qreal(1);
        QTest::newRow("16") << qreal(16);
    }
    void geometriaDeLosTrazos() {
        QFETCH(qreal, grosor);
        QImage foto(300, 200, QImage::Format_RGB32);
        foto.fill(Qt::white);
        // A horizontal arrow ending at x = 150, so the head reaches back to 150 - 18 = 132 and its
        // tips lie at 100 ± 8.1.
        const TrazoAnotacion flecha{HerramientaAnotacion::flecha, 0xFF000000, grosor, {QPointF(50, 100), QPointF(150, 100)}};
        const QImage img = componerAnotacion(foto, {flecha}, 1);
        // Los extremos de la cabeza: (132, 108.1) y (132, 91.9); nada más allá a lo largo.
        const qreal margen = grosor / 2 + 2;
        QVERIFY(hayTintaCerca(img, QPointF(132, 108.1)));
        QVERIFY(hayTintaCerca(img, QPointF(132, 91.9)));
        // The empty points sit just past half the stroke width. With thickness 16, margen is 10
        // and they are (132, 121.1) and (119, 112.1); a head that grew with the thickness would
        // put ink there.
        QVERIFY(!hayTintaCerca(img, QPointF(132, 108.1 + margen + 3), 0));
        QVERIFY(!hayTintaCerca(img, QPointF(132 - margen - 3, 108.1 + 4), 0));

        auto e = editorListo(QSize(100, 80));
        e->aplicarGrosor(grosor);
        e->aplicarColor(0xFF000000);
        // A drag that ends without a seguirArrastre in between is a tap.
        e->empezarArrastre(QPointF(40, 40));
        e->terminarArrastre();
        QCOMPARE(e->trazos().size(), 1);
        QVERIFY(hayTintaCerca(componerAnotacion(e->foto(), e->trazos(), 1), QPointF(40, 40)));
        e->elegirHerramienta(HerramientaAnotacion::flecha);
        e->empezarArrastre(QPointF(70, 40));
        e->terminarArrastre();
        QCOMPARE(e->trazos().size(), 2);
        // Composes the arrow alone and looks at one pixel, so the pencil dot cannot affect the
        // result. The stroke is invisible but still counts as one step for undo.
        QVERIFY(!hayTintaCerca(componerAnotacion(e->foto(), {e->trazos().last()}, 1), QPointF(70, 40), 0));
        e->deshacer();
        QCOMPARE(e->trazos().size(), 1);
    }

    // El área se corta en el borde de la foto; menos de 8 px se rechaza; tras recortar los
    // trazos quedan en la foto y ya no se deshacen.
    void recorte_data() {
        QTest::addColumn<QPointF>("desde");
        QTest::addColumn<QPointF>("hasta");
        QTest::addColumn<QSize>("queda");
        // The height is cut from 200 to 150 but the width stays 7, under the limit, so the photo
        // keeps its size.
        QTest::newRow("7 × 200") << QPointF(10, 0) << QPointF(17, 200) << QSize(200, 150);
        // Exactly 8 is accepted.
        QTest::newRow("8 × 8") << QPointF(10, 10) << QPointF(18, 18) << QSize(8, 8);
        // The corner (-50, -40) moves to (0, 0), which leaves 20 × 30.
        QTest::newRow("pasa del borde") << QPointF(-50, -40) << QPointF(20, 30) << QSize(20, 30);
    }
    void recorte() {
        QFETCH(QPointF, desde);
        QFETCH(QPointF, hasta);
        QFETCH(QSize, queda);
        auto e = editorListo(QSize(200, 150));
        // Draws a pencil stroke first, so that the crop has something to merge into the photo.
        e->empezarArrastre(QPointF(0, 0));
        e->seguirArrastre(QPointF(30, 30));
        e->terminarArrastre();
        e->elegirHerramienta(HerramientaAnotacion::recorte);
        e->empezarArrastre(desde);
        e->seguirArrastre(hasta);
        e->terminarArrastre();
        esperar(e->aplicarRecorte());
        QCOMPARE(e->foto().size(), queda);
        // A row that expects the full photo size is a rejected crop; the checks below follow from
        // this.
        const bool cortada = queda != QSize(200, 150);
        QCOMPARE(mensajeDelAviso(), cortada ? QStringLiteral("Imagen recortada. Puedes seguir anotando.")
                                            : QStringLiteral(u"Arrastra un área más grande para recortar"));
        QCOMPARE(e->trazos().isEmpty(), cortada);
        QCOMPARE(e->findChild<QToolButton*>(QStringLiteral("deshacerAnotacion"))->isEnabled(), !cortada);
        if (cortada) {
            QCOMPARE(e->herramienta(), HerramientaAnotacion::lapiz);
            // El trazo de (0,0) a (30,30) quedó en la foto; la sombra del área, no.
            QVERIFY(qGray(e->foto().pixel(0, 0)) < 200);
            // In the 8 × 8 crop this pixel is (17, 10) of the photo, about 5 px from the diagonal
            // stroke, whose half width is 2. It stays white unless the shadow was merged in.
            QVERIFY(qGray(e->foto().pixel(queda.width() - 1, 0)) > 240);
        }
    }

    // "Usar" entrega un JPEG a 1.5 veces la foto, sin la sombra del área de recorte que se ve.
    void usarEntregaJpeg() {
        // Declared before the editor because its callback writes here by reference, and locals are
        // destroyed in reverse order.
        QByteArray recibido;
        int veces = 0;
        auto e = editorListo(QSize(1000, 800), [&](QByteArray b) {
            recibido = b;
            ++veces;
        });
        e->elegirHerramienta(HerramientaAnotacion::recorte);
        e->empezarArrastre(QPointF(400, 300));
        e->seguirArrastre(QPointF(600, 500));
        QVERIFY(e->areaRecorte());
        e->findChild<QPushButton*>(QStringLiteral("usarAnotacion"))->click();
        QTRY_COMPARE(veces, 1);
        QBuffer b(&recibido);
        b.open(QIODevice::ReadOnly);
        QCOMPARE(QImageReader::imageFormat(&b), QByteArray("jpeg"));
        const QImage img = QImage::fromData(recibido);
        QCOMPARE(img.size(), QSize(1500, 1200));
        // Both points lie outside the crop area, where the shadow would darken them. JPEG is
        // lossy, so nearly white is enough.
        QVERIFY(qGray(img.pixel(10, 10)) > 240);
        QVERIFY(qGray(img.pixel(1490, 1190)) > 240);
    }

    // La página: se cierra con los bytes de "Usar", o sin nada con la cruz.
    void paginaDevuelveLaFoto() {
        // The task is kept and awaited after the click: it ends when the page closes, so waiting
        // for it here would block the test.
        auto tarea =
            mostrarEditorAnotacionEvidencia(ventana_.get(), RespuestaFalsa::pngLiso(QSize(60, 40), Qt::white),
                                            QStringLiteral("Anotar evidencia"));
        QTRY_VERIFY(ventana_->findChild<EditorAnotacionEvidencia*>() &&
                    ventana_->findChild<EditorAnotacionEvidencia*>()->fotoLista());
        ventana_->findChild<QPushButton*>(QStringLiteral("usarAnotacion"))->click();
        const QByteArray bytes = esperar(std::move(tarea));
        QCOMPARE(QImage::fromData(bytes).size(), QSize(90, 60));
    }
};

// Q_OBJECT is used in a .cpp, so the .moc include below is needed for the class to link.
NUVRA_PRUEBA(PruebaEditorAnotacion)

#include "prueba_editor_anotacion.moc"
