/*
 * Checks how a PDF is sent to a saved system printer, using a fake platform that records the calls
 * it gets instead of printing. A test sets how the fake behaves, runs imprimirPdfSistema to its
 * end, and then looks at the result, the recorded calls and the banner shown to the user. In the
 * cases here the result is true when the direct job is accepted and false when the dialog has to
 * be opened. The fake and the window are renewed for each test, and the banner is closed before
 * and after.
 */
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/impresoras_falsas.h"
#include "apoyo/prueba.h"
#include "core/impresion/impresion_sistema.h"
#include "core/ui/app_banner.h"
#include "core/ui/texto_lineas.h"

#include <QApplication>
#include <QMainWindow>
#include <QTest>

using namespace nuvra;

namespace {

// Empty when there is no banner or it has no message label, so the tests read an empty result as
// "no warning was shown".
QString textoBannerImpresion() {
    auto* b = AppBanner::actual();
    if (!b) return {};
    auto* m = b->findChild<TextoLineas*>(QStringLiteral("mensajeBanner"));
    return m ? m->texto() : QString();
}

// Serves both as the list the fake reports and as direct input to buscarImpresoraGuardada.
const QList<ImpresoraSistema> impresorasDePrueba{
    {QStringLiteral("ipp://caja/ticket"), QStringLiteral("Caja Ticket")},
    {QStringLiteral("ipp://oficina/hoja"), QStringLiteral("Oficina Láser")},
};

} // namespace

class PruebaImpresionSistema : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() {
        pruebas::reiniciarEntorno();
        // The current banner is global, so one left open by an earlier test would be read as a
        // warning of this one.
        AppBanner::cerrarActual();
        // A new fake starts with no recorded calls and with its default behaviour, so a refusal or
        // a list failure set by one test does not reach the next.
        falsa_ = std::make_shared<pruebas::ImpresionSistemaFalsa>();
        falsa_->lista = impresorasDePrueba;
        ImpresionSistemaPlataforma::reemplazar(falsa_);
        ventana_ = std::make_unique<QMainWindow>();
        ventana_->resize(600, 500);
        ventana_->show();
        QVERIFY(QTest::qWaitForWindowExposed(ventana_.get()));
    }
    void cleanup() {
        ImpresionSistemaPlataforma::reemplazar(nullptr);
        // Closed while the window still exists.
        AppBanner::cerrarActual();
        ventana_.reset();
    }

    void buscar_data() {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("encontrada");
        // The URL decides and is trimmed: the name "otro" matches nothing, yet the second printer
        // is found.
        QTest::newRow("url exacta") << "otro"
                                    << " ipp://oficina/hoja "
                                    << "ipp://oficina/hoja";
        // With an unknown URL the name is tried, ignoring outer spaces and case, so "  caja TICKET
        // " finds "Caja Ticket".
        QTest::newRow("url vieja, nombre en otra caja") << "  caja TICKET "
                                                        << "ipp://viejo"
                                                        << "ipp://caja/ticket";
        // A blank URL means no printer was saved, so even an exact name is not looked up.
        QTest::newRow("sin url no busca") << "Caja Ticket"
                                          << "  "
                                          << "";
        QTest::newRow("nada coincide") << "Bodega"
                                       << "ipp://viejo"
                                       << "";
        QTest::newRow("url vieja sin nombre") << ""
                                              << "ipp://viejo"
                                              << "";
    }
    void buscar() {
        QFETCH(QString, nombre);
        QFETCH(QString, url);
        QFETCH(QString, encontrada);
        const auto r = buscarImpresoraGuardada(impresorasDePrueba, nombre, url);
        // No match becomes an empty string, which is what the rows with an empty third column
        // expect.
        QCOMPARE(r ? r->url : QString(), encontrada);
    }

    void directa() {
        // Direct printing needs both the option and a URL that is not blank.
        QVERIFY(usaImpresionDirecta(true, QStringLiteral("ipp://x")));
        QVERIFY(!usaImpresionDirecta(true, QStringLiteral("  ")));
        QVERIFY(!usaImpresionDirecta(false, QStringLiteral("ipp://x")));
    }

    // La impresora guardada cambió de URL pero su nombre sigue: se imprime en ella, con la
    // disposición aplicada al formato y el papel del controlador.
    void directoPorNombre() {
        const FormatoPaginaImpresion formato{226.77, 500, 0, 0, 0, 0};
        // The layout writes the height it receives into its result. With a height of 500 it
        // returns "ajustado 500", so the check on l.pdf proves that it ran with this format and
        // that its output replaced the original "pdf". The format is taken by value because a
        // coroutine may outlive a reference passed to it.
        DisposicionImpresion ajustar = [](FormatoPaginaImpresion f) -> QCoro::Task<QByteArray> {
            co_return QByteArray("ajustado ") + QByteArray::number(f.alto);
        };
        const bool r = pruebas::esperar(imprimirPdfSistema(
            QByteArray("pdf"), formato, QStringLiteral("Nuvra ticket"), QStringLiteral(" caja ticket "),
            QStringLiteral("ipp://viejo"), ajustar, true));
        QVERIFY(r);
        QCOMPARE(falsa_->llamadas.size(), 1);
        const auto& l = falsa_->llamadas[0];
        QVERIFY(!l.dialogo);
        QCOMPARE(l.impresora.url, QStringLiteral("ipp://caja/ticket"));
        QCOMPARE(l.trabajo, QStringLiteral("Nuvra ticket"));
        QCOMPARE(l.formato, formato);
        QVERIFY(l.usarPapelDelDriver);
        QCOMPARE(l.pdf, QByteArray("ajustado 500"));
        // Lets events run so that a late banner has time to appear before its absence is checked.
        QTest::qWait(50);
        QVERIFY(textoBannerImpresion().isEmpty());
    }

    void rechazoAvisaYAbreDialogo() {
        falsa_->aceptaDirecto = false;
        const bool r = pruebas::esperar(imprimirPdfSistema(QByteArray("pdf"), {}, QStringLiteral("Hoja"),
                                                           QString(), QStringLiteral("ipp://oficina/hoja")));
        QVERIFY(!r);
        // One direct attempt and one dialog: a refusal is not retried.
        QCOMPARE(falsa_->directas(), 1);
        QCOMPARE(falsa_->dialogos(), 1);
        // No layout was passed, so the last call receives the original bytes.
        QCOMPARE(falsa_->llamadas.back().pdf, QByteArray("pdf"));
        // Polled, since the banner may appear after the call has returned.
        QVERIFY(pruebas::hastaQue([] {
            return textoBannerImpresion() ==
                   QStringLiteral(u"La impresora \"Oficina Láser\" rechazó el trabajo. Se abre el diálogo.");
        }));
    }

    void noEncontradaAvisaConLaUrl() {
        // The saved name is empty, so the warning has only the URL to quote.
        const bool r = pruebas::esperar(imprimirPdfSistema(QByteArray("pdf"), {}, QStringLiteral("Hoja"),
                                                           QString(), QStringLiteral("ipp://viejo")));
        QVERIFY(!r);
        QCOMPARE(falsa_->dialogos(), 1);
        QVERIFY(pruebas::hastaQue([] {
            return textoBannerImpresion() == QStringLiteral(u"No se encontró la impresora \"ipp://viejo\". "
                                                            u"Elige otra en Impresoras. Se abre el diálogo.");
        }));
    }

    void falloDeLaLista() {
        // The failure comes while listing the printers, before one can be chosen, and its text is
        // carried into the warning.
        falsa_->falloLista = QStringLiteral("sin servicio");
        const bool r = pruebas::esperar(imprimirPdfSistema(QByteArray("pdf"), {}, QStringLiteral("Hoja"),
                                                           QStringLiteral("Caja"), QStringLiteral("u")));
        QVERIFY(!r);
        QCOMPARE(falsa_->dialogos(), 1);
        QVERIFY(pruebas::hastaQue([] {
            return textoBannerImpresion() ==
                   QStringLiteral(u"No se pudo imprimir directo: sin servicio Se abre el diálogo.");
        }));
    }

    void sinUrlDialogoSinAviso() {
        // The name matches a listed printer exactly, but the blank URL rules out direct printing.
        // The dialog opens as the normal path, so no warning is due.
        const bool r =
            pruebas::esperar(imprimirPdfSistema(QByteArray("pdf"), {}, QStringLiteral("Hoja"),
                                                QStringLiteral("Caja Ticket"), QStringLiteral(" ")));
        QVERIFY(!r);
        QCOMPARE(falsa_->directas(), 0);
        QCOMPARE(falsa_->dialogos(), 1);
        QTest::qWait(50);
        QVERIFY(textoBannerImpresion().isEmpty());
    }

private:
    // Shared with the platform while installed; the test keeps its own reference to configure it
    // and to read the calls.
    std::shared_ptr<pruebas::ImpresionSistemaFalsa> falsa_;
    std::unique_ptr<QMainWindow> ventana_;
};

NUVRA_PRUEBA(PruebaImpresionSistema)
#include "prueba_impresion_sistema.moc"
