/*
 * Exercises the path a sale document takes from a VentaTicket to the system: draw the PDF, then
 * open, save or share it, with a progress dialog and a busy flag along the way. The drawing is
 * replaced by a class whose delay the tests set, and the system by one that records requests, so a
 * test can act while a drawing is still pending. init wires both into the shared registry and
 * platform, and cleanup puts the shared limits back to zero. The tests are largely about timing: a
 * delay, a limit and a wait are chosen together, and changing one of them can empty a check of its
 * meaning.
 */
#include "apoyo/backend_falso.h"
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/prueba.h"
#include "core/pdf/imagen_pdf.h"
#include "core/platform/plataforma_archivos.h"
#include "core/settings/app_settings_service.h"
#include "core/ui/app_banner.h"
#include "core/ui/control_dialogo_progreso.h"
#include "core/ui/texto_lineas.h"
#include "marco/http/peticiones_en_curso.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "models/venta_documento.h"
#include "modulos/ventas/pdf/pdf_compra_credito_carta_service.h"
#include "modulos/ventas/pdf/pdf_cotizacion_service.h"
#include "modulos/ventas/pdf/pdf_ticket_service.h"
#include "modulos/ventas/pdf/pdf_ticket_venta_service.h"
#include "modulos/ventas/pdf/share_ticket_service.h"
#include "modulos/ventas/services/venta_documento_salida_service.h"

#include <QDir>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <qcoro/qcorotimer.h>

using namespace nuvra;

namespace {

// El visor y la hoja de compartir del sistema: anotan lo que se les pide.
class SistemaArchivosSalida : public PlataformaArchivos {
public:
    QStringList abiertos;
    QList<QList<ArchivoCompartir>> compartidos;
    // Un equipo sin visor de PDF, y lo que se pidió guardar (nombre propuesto y bytes).
    bool sinVisor = false;
    QList<QPair<QString, QByteArray>> guardados;

    QCoro::Task<> compartir(QList<ArchivoCompartir> archivos, QString, QString) override {
        compartidos << archivos;
        co_return;
    }
    QCoro::Task<ResultadoAbrirArchivo> abrirArchivo(QString ruta, QString) override {
        // The path is recorded before the outcome is decided, so a request counts as an attempt
        // even when sinVisor makes it fail.
        abiertos << ruta;
        ResultadoAbrirArchivo r;
        if (sinVisor) r.tipo = ResultadoAbrirArchivo::Tipo::sinAplicacion;
        co_return r;
    }
    bool abrirUrl(const QUrl&) override { return true; }
    QCoro::Task<QStringList> elegirArchivos(QStringList, bool) override { co_return QStringList{}; }
    QCoro::Task<std::optional<QString>> guardarArchivo(QString, QString nombre, QStringList,
                                                       QByteArray bytes) override {
        guardados << qMakePair(nombre, bytes);
        // Nothing is written to disk; the returned path is made up and tells the caller that the
        // user chose a place and the save succeeded.
        co_return QStringLiteral("/documentos/") + nombre;
    }
};

// Un ticket que tarda lo que la prueba diga, o (con `real`) el dibujo de verdad.
class TicketLentoSalida : public PdfTicketVentaService {
public:
    // Read when the drawing starts, so a test must set it before asking for the document. It has
    // no effect while real is true.
    int retrasoMs = 150;
    bool real = false;
    QCoro::Task<QByteArray> generarPdfBytes(VentaTicket ticket, bool conImagenes,
                                            int anchoMm) const override {
        if (real) {
            // The qualified name calls the base drawing directly; an unqualified call would come
            // back to this override and recurse without end.
            auto dibujo = PdfTicketVentaService::generarPdfBytes(std::move(ticket), conImagenes, anchoMm);
            co_return co_await std::move(dibujo);
        }
        // The timer is a local of the coroutine, so it lives in the coroutine's frame across the
        // suspension and goes away with it.
        QTimer espera;
        espera.setSingleShot(true);
        espera.start(retrasoMs);
        auto fin = qCoro(espera).waitForTimeout();
        co_await std::move(fin);
        // Just enough for a check that the bytes start with %PDF; there is no page inside, so a
        // test that needs one must draw a real ticket.
        co_return QByteArray("%PDF-1.4\n%%EOF\n");
    }
};

QString textoBannerSalida() {
    auto* b = AppBanner::actual();
    if (!b) return {};
    auto* m = b->findChild<TextoLineas*>(QStringLiteral("mensajeBanner"));
    return m ? m->texto() : QString();
}

DialogoProgreso* dialogoSalida() {
    // Looks among the top-level windows first, then among the remaining widgets, because a dialog
    // embedded in another window is not listed as top level. A hidden dialog counts as none, and
    // the result is then null.
    for (auto* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<DialogoProgreso*>(w); d && d->isVisible()) return d;
    for (auto* d : QApplication::allWidgets())
        if (auto* p = qobject_cast<DialogoProgreso*>(d); p && p->isVisible()) return p;
    return nullptr;
}

VentaTicket ticketSalida() {
    VentaTicket t;
    t.idVenta = 5;
    // The file name comes from the folio: V-5 gives ticket_V-5.pdf, which several tests compare
    // against.
    t.folio = QStringLiteral("V-5");
    t.tipoDocumento = QStringLiteral("VENTA");
    return t;
}

} // namespace

class PruebaSalidaDocumento : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() {
        pruebas::reiniciarEntorno();
        sistema_ = std::make_shared<SistemaArchivosSalida>();
        PlataformaArchivos::reemplazar(sistema_);
        auto& r = Registro::instancia();
        r.crear<AppSettingsService>();
        ticket_ = new TicketLentoSalida;
        // The unique_ptr built here takes ownership of the object made one line above; ticket_
        // stays behind as a plain handle through which tests change the delay.
        r.crear<PdfTicketService>(std::make_unique<PdfCotizacionService>(), std::unique_ptr<PdfTicketVentaService>(ticket_),
                                  std::make_unique<PdfCompraCreditoCartaService>());
        r.crear<ShareTicketService>();
        ventana_ = std::make_unique<QMainWindow>();
        ventana_->resize(600, 500);
        ventana_->show();
        QVERIFY(QTest::qWaitForWindowExposed(ventana_.get()));
        // Zero does not cut a drawing off: the default 150 ms ticket still completes under it. The
        // test of the limit sets its own value.
        VentaDocumentoSalidaService::ponerLimiteGeneracion(std::chrono::milliseconds(0));
    }
    void cleanup() {
        AppBanner::cerrarActual();
        ventana_.reset();
        PlataformaArchivos::reemplazar(nullptr);
        // Both limits are set through functions that belong to no test object, so a value left
        // behind would carry over into the next test.
        VentaDocumentoSalidaService::ponerLimiteGeneracion(std::chrono::milliseconds(0));
        ponerLimiteDescargaImagenPdf(std::chrono::milliseconds(0));
    }

    void dosPedidosSeguidosAbrenUnaVez() {
        auto& salida = VentaDocumentoSalidaService::asegurar();
        // Both requests are launched without waiting, so the second arrives while the first is
        // still drawing and has to be turned away by the busy flag.
        lanzar(salida.generarPdfYAbrir(ticketSalida()));
        lanzar(salida.generarPdfYAbrir(ticketSalida()));
        QVERIFY(salida.ocupado.value());
        QVERIFY(pruebas::hastaQue([&] { return sistema_->abiertos.size() == 1; }));
        // Twice the 150 ms drawing delay: had the second request been accepted, its opening would
        // show up before the count is compared again.
        QTest::qWait(300);
        QCOMPARE(sistema_->abiertos.size(), 1);
        QVERIFY(!salida.ocupado.value());
        QVERIFY(salida.archivoPdf.value().endsWith(QStringLiteral("ticket_V-5.pdf")));
        QVERIFY(!dialogoSalida());
    }

    // Sin visor de PDF se ofrece guardarlo donde el usuario elija; "Ahora no" no guarda nada.
    void sinVisorOfreceGuardar_data() {
        // The column holds the objectName of the button to press, not its visible text.
        QTest::addColumn<QString>("boton");
        QTest::addColumn<bool>("guarda");
        QTest::newRow("guardar") << "confirmar" << true;
        QTest::newRow("ahora no") << "cancelar" << false;
    }
    void sinVisorOfreceGuardar() {
        QFETCH(QString, boton);
        QFETCH(bool, guarda);
        sistema_->sinVisor = true;
        auto& salida = VentaDocumentoSalidaService::asegurar();
        // The request finishes before a button is pressed, so the offer to save stays on screen
        // after the operation itself is over.
        pruebas::esperar(salida.generarPdfYAbrir(ticketSalida()));
        QPushButton* b = nullptr;
        QVERIFY(pruebas::hastaQue([&] {
            // The cast to QPushButton in the condition is what makes the static_cast valid. Hidden
            // widgets with the same name are passed over.
            for (auto* w : QApplication::allWidgets())
                if (w->objectName() == boton && w->isVisible() && qobject_cast<QPushButton*>(w))
                    b = static_cast<QPushButton*>(w);
            return b != nullptr;
        }));
        b->click();
        if (guarda) {
            QVERIFY(pruebas::hastaQue([&] { return sistema_->guardados.size() == 1; }));
            QCOMPARE(sistema_->guardados.first().first, QStringLiteral("ticket_V-5.pdf"));
            QVERIFY(sistema_->guardados.first().second.startsWith("%PDF"));
        } else {
            // An absence cannot be polled for, so the test gives an unwanted save 200 ms to appear
            // before checking that there is none.
            QTest::qWait(200);
            QVERIFY(sistema_->guardados.isEmpty());
        }
    }

    void cancelarNoAbreNada() {
        // The three times depend on one another: the drawing takes 400 ms, the cancelled task must
        // end within 300 ms, and the later 500 ms wait outlasts the drawing, so a result that
        // arrives late would still be caught.
        ticket_->retrasoMs = 400;
        auto& salida = VentaDocumentoSalidaService::asegurar();
        bool hecho = false;
        // The coroutine reads its captures through this lambda object, so correr, hecho and salida
        // must outlive the task. Launching a temporary lambda instead would leave the captures
        // dangling after the first suspension.
        auto correr = [&]() -> QCoro::Task<> {
            auto op = salida.generarPdfYAbrir(ticketSalida());
            co_await std::move(op);
            hecho = true;
        };
        lanzar(correr());
        QVERIFY(pruebas::hastaQue([] { return dialogoSalida() != nullptr; }));
        Q_EMIT dialogoSalida()->capa()->cancelar();
        QVERIFY(pruebas::hastaQue([&] { return hecho; }, 300));
        QVERIFY(!salida.ocupado.value());
        QTest::qWait(500);
        QVERIFY(sistema_->abiertos.isEmpty());
        QVERIFY(salida.archivoPdf.value().isEmpty());
        QVERIFY(textoBannerSalida().isEmpty());
    }

    // Cancelar mientras el dibujo espera una descarga que el servidor nunca contesta (el logo,
    // o una foto que sale después de esperar el logo) la corta en la red: nada queda en
    // curso, no sale aviso ni se abre nada.
    void cancelarCortaLaDescargaQueSeEspera_data() {
        // callada is the path that gets no answer. In the photo rows the logo is answered first,
        // so cancelling hits the second download; in the logo rows it hits the first.
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<bool>("carta");
        QTest::addColumn<bool>("conFotos");
        QTest::addColumn<QString>("callada");
        QTest::newRow("logo del ticket") << "VENTA" << false << false << "/logo.png";
        QTest::newRow("foto del ticket") << "VENTA" << false << true << "/foto.png";
        QTest::newRow("foto de la cotización") << "COTIZACION" << false << true << "/foto.png";
        QTest::newRow("logo de la carta") << "VENTA" << true << false << "/logo.png";
    }
    void cancelarCortaLaDescargaQueSeEspera() {
        QFETCH(QString, tipo);
        QFETCH(bool, carta);
        QFETCH(bool, conFotos);
        QFETCH(QString, callada);
        pruebas::BackendFalso backend;
        const QByteArray png = pruebas::RespuestaFalsa::pngLiso(QSize(32, 32), Qt::red);
        backend.responder(QStringLiteral("GET"), QStringLiteral("/logo.png"),
                          pruebas::RespuestaFalsa::png(png));
        backend.responder(QStringLiteral("GET"), QStringLiteral("/foto.png"),
                          pruebas::RespuestaFalsa::png(png));
        // Comes after the answers registered above, one of which is for the same path; from here
        // on that request is received but left hanging.
        backend.callar(QStringLiteral("GET"), callada);
        // Muy por encima de lo que la prueba espera: solo el corte la termina a tiempo.
        ponerLimiteDescargaImagenPdf(std::chrono::milliseconds(30000));
        auto& ajustes = buscar<AppSettingsService>();
        ajustes.empresaLogoUrl = backend.url() + QStringLiteral("/logo.png");
        ajustes.pdfConImagenesProductos = conFotos;
        ticket_->real = true;
        VentaTicket t = ticketSalida();
        t.tipoDocumento = tipo;
        VentaLinea linea;
        linea.nombreArticulo = QStringLiteral("Tornillo");
        linea.cantidad = 1;
        linea.precioUnitario = 10;
        linea.imagenUrl = backend.url() + QStringLiteral("/foto.png");
        t.items << linea;

        auto& salida = VentaDocumentoSalidaService::asegurar();
        bool hecho = false;
        auto correr = [&]() -> QCoro::Task<> {
            auto op = carta ? salida.generarPdfCompraCreditoCartaYAbrir(t) : salida.generarPdfYAbrir(t);
            co_await std::move(op);
            hecho = true;
        };
        lanzar(correr());
        // With photos the logo and the photo are both requested, so two arrivals are expected;
        // without them, just the logo. In either case one request must still be pending, and that
        // is the silent one.
        QVERIFY(backend.esperarPeticiones(conFotos ? 2 : 1));
        QCOMPARE(backend.cuantas(QStringLiteral("GET"), callada), 1);
        QCOMPARE(peticionesHttpEnCurso(), 1);
        DialogoProgreso* d = dialogoSalida();
        QVERIFY(d);
        QElapsedTimer reloj;
        reloj.start();
        // Presses the real button, so the link from the button to the cancellation is covered too;
        // cancelarNoAbreNada emits the signal directly instead.
        QTest::mouseClick(d->findChild<QToolButton*>(QStringLiteral("cancelar")), Qt::LeftButton);
        QVERIFY(pruebas::hastaQue([&] { return hecho; }, 1000));
        QVERIFY(pruebas::hastaQue([] { return peticionesHttpEnCurso() == 0; }, 3000));
        // The clock spans both waits above. Their separate limits add up to 4000 ms, so this check
        // is the tighter one, and it is still far below the 30 s download limit.
        QVERIFY2(reloj.elapsed() < 3000, qPrintable(QString::number(reloj.elapsed())));
        QVERIFY(!salida.ocupado.value());
        QTest::qWait(200);
        QVERIFY(sistema_->abiertos.isEmpty());
        QVERIFY(salida.archivoPdf.value().isEmpty());
        QVERIFY2(textoBannerSalida().isEmpty(), qPrintable(textoBannerSalida()));
    }

    void limiteDeGeneracion() {
        ticket_->retrasoMs = 400;
        // 50 ms against a 400 ms drawing, so the limit expires first. Unlike a cancellation, which
        // stays silent, this ending must show a banner.
        VentaDocumentoSalidaService::ponerLimiteGeneracion(std::chrono::milliseconds(50));
        auto& salida = VentaDocumentoSalidaService::asegurar();
        pruebas::esperar(salida.generarPdfYAbrir(ticketSalida()));
        QVERIFY(pruebas::hastaQue([] { return !textoBannerSalida().isEmpty(); }));
        QCOMPARE(textoBannerSalida(), QStringLiteral("No se pudo abrir el PDF automaticamente. Reintenta y permite popups."));
        QVERIFY(!salida.ocupado.value());
        QVERIFY(sistema_->abiertos.isEmpty());
    }

    void inactivaDuranteLaGeneracionConservaElDialogo() {
        ticket_->retrasoMs = 300;
        auto& salida = VentaDocumentoSalidaService::asegurar();
        lanzar(salida.generarPdfYAbrir(ticketSalida()));
        QVERIFY(pruebas::hastaQue([] { return dialogoSalida() != nullptr; }));
        // Leaving and returning while a drawing is pending must not release the busy flag or hide
        // the dialog; both go when the drawing ends.
        salida.alCambiarEstadoAplicacion(Qt::ApplicationInactive);
        salida.alCambiarEstadoAplicacion(Qt::ApplicationActive);
        QVERIFY(dialogoSalida());
        QVERIFY(salida.ocupado.value());
        QVERIFY(pruebas::hastaQue([&] { return sistema_->abiertos.size() == 1; }));
        QVERIFY(!salida.ocupado.value());
    }

    void volverTrasTerminarSueltaLoQueQuedo() {
        auto& salida = VentaDocumentoSalidaService::asegurar();
        // Raises the flag by hand with no operation behind it, to imitate a leftover. Going
        // inactive keeps it; becoming active clears it, since nothing is running.
        salida.ocupado = true;
        salida.alCambiarEstadoAplicacion(Qt::ApplicationInactive);
        QVERIFY(salida.ocupado.value());
        salida.alCambiarEstadoAplicacion(Qt::ApplicationActive);
        QVERIFY(!salida.ocupado.value());
        // Y el siguiente pedido corre.
        lanzar(salida.generarPdfYAbrir(ticketSalida()));
        QVERIFY(pruebas::hastaQue([&] { return sistema_->abiertos.size() == 1; }));
    }

    void compartirLlevaLaVistaPreviaPrimero() {
        ticket_->retrasoMs = 0;
        // A separate, undelayed drawing service: the preview image is painted from the first page,
        // so the file needs a real one.
        PdfTicketVentaService real;
        VentaTicket t = ticketSalida();
        const QByteArray pdf = pruebas::esperar(real.generarPdfBytes(t, false));
        const QString ruta = QDir(pruebas::carpetaArchivos()).filePath(QStringLiteral("ticket_V-5.pdf"));
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(pdf);
        // Closing flushes the bytes to disk, which must happen before the share service reads the
        // file by its path.
        f.close();
        pruebas::esperar(buscar<ShareTicketService>().compartirArchivoPdf(ruta, QStringLiteral("hola")));
        QCOMPARE(sistema_->compartidos.size(), 1);
        const auto lista = sistema_->compartidos.first();
        // The order matters: the JPEG preview comes first and the PDF second. The preview's name
        // is the PDF's with previo_ in front and .jpg at the end.
        QCOMPARE(lista.size(), 2);
        QVERIFY(lista.at(0).ruta.endsWith(QStringLiteral("previo_ticket_V-5.jpg")));
        QCOMPARE(lista.at(0).mime, QStringLiteral("image/jpeg"));
        QCOMPARE(lista.at(1).mime, QStringLiteral("application/pdf"));

        // Sin primera página que pintar, el PDF va solo.
        QFile roto(ruta);
        // WriteOnly on its own truncates, so nothing of the earlier PDF survives under the same
        // name.
        QVERIFY(roto.open(QIODevice::WriteOnly));
        roto.write("no es pdf");
        roto.close();
        pruebas::esperar(buscar<ShareTicketService>().compartirArchivoPdf(ruta));
        QCOMPARE(sistema_->compartidos.last().size(), 1);
    }

    void whatsAppCompartePasadaLaPausa() {
        ticket_->retrasoMs = 0;
        auto& salida = VentaDocumentoSalidaService::asegurar();
        pruebas::esperar(salida.enviarDocumentoPorWhatsApp(ticketSalida()));
        QCOMPARE(sistema_->compartidos.size(), 1);
        // The share request is checked at once, but the banner is polled for, since it may appear
        // after the task has finished.
        QVERIFY(pruebas::hastaQue([] { return !textoBannerSalida().isEmpty(); }));
        QCOMPARE(textoBannerSalida(), QStringLiteral("Seleccione WhatsApp y el chat del cliente."));
        QVERIFY(!salida.ocupado.value());
    }

private:
    std::shared_ptr<SistemaArchivosSalida> sistema_;
    // Not an owner: the drawing belongs to the PdfTicketService in the registry, so this pointer
    // is good just for as long as that service exists, and init renews it.
    TicketLentoSalida* ticket_ = nullptr;
    std::unique_ptr<QMainWindow> ventana_;
};

NUVRA_PRUEBA(PruebaSalidaDocumento)
#include "prueba_salida_documento.moc"
