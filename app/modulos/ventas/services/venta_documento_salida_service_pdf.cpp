// Los PDF del documento: generar y abrir, la carta de compra a crédito, los bytes ya hechos
// y el envío por WhatsApp, bajo el diálogo de progreso que se puede cancelar.

#include "core/platform/archivo_temporal_helper_io.h"
#include "core/platform/plataforma_archivos.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/confirmacion_dialogo.h"
#include "core/ui/control_dialogo_progreso.h"
#include "marco/http/error_http.h"
#include "marco/lanzar.h"
#include "marco/limite_tiempo.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "models/venta_documento.h"
#include "modulos/ventas/crear_venta/forma_pago_venta_dialogo.h"
#include "modulos/ventas/pdf/pdf_ticket_service.h"
#include "modulos/ventas/pdf/share_ticket_service.h"
#include "modulos/ventas/services/venta_documento_salida_service.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTimer>
#include <qcoro/qcorotimer.h>

namespace nuvra {

namespace {

// Gives a reference to one process-wide value: ponerLimiteGeneracion writes through it and
// esperarGeneracionSalida reads it when starting its timer, so a new limit does not alter a wait
// already under way.
std::chrono::milliseconds& limiteGeneracionSalida() {
    static std::chrono::milliseconds limite{60000};
    return limite;
}

// Espera la generación hasta su límite o hasta que el usuario cancele, lo que llegue antes, y
// da lo que generó o por qué no (OperacionCanceladaPorUsuario, ErrorTiempoAgotado o su falla);
// la generación que se deja atrás termina sola y su resultado se descarta. Quien llama la
// arranca dentro de control.cancelable(): al cancelar, las descargas que espera (logo,
// fotos) se cortan en la red en lugar de seguir hasta su límite.
template <class T>
QCoro::Task<Resultado<T>> esperarGeneracionSalida(QCoro::Task<T> tarea, ControlDialogoProgreso& control) {
    // Ownership is shared with the running generation, so one that is left behind can still store
    // its result after this coroutine has returned.
    auto estado = std::make_shared<detalle::EstadoLimite<T>>();
    detalle::completar<T>(std::move(tarea), estado);
    // With the result already in, or the cancellation already marked, there may be no further
    // signal to wake the wait, which would then last until the limit.
    if (!estado->hecho && !control.cancelado()) {
        QTimer tope;
        tope.setSingleShot(true);
        // Completion, timeout and cancellation all wake the wait through the same signal, so
        // waking says nothing about the cause; the checks after the wait work it out.
        QObject::connect(&tope, &QTimer::timeout, &estado->aviso, &AvisoTerminado::terminado);
        tope.start(limiteGeneracionSalida());
        QMetaObject::Connection alCancelar;
        if (auto* d = control.dialogo()) {
            AvisoTerminado* aviso = &estado->aviso;
            // En la vuelta siguiente: el control marca la cancelación después de esta señal.
            alCancelar = QObject::connect(d->capa(), &CapaProgreso::cancelar, aviso, [aviso] {
                QTimer::singleShot(0, aviso, [aviso] { Q_EMIT aviso->terminado(); });
            });
        }
        auto senal = qCoro(&estado->aviso, &AvisoTerminado::terminado);
        co_await std::move(senal);
        // The abandoned generation may keep the state alive, so a later cancel must no longer
        // reach it. Without a dialog the connection is empty and disconnecting it does nothing.
        QObject::disconnect(alCancelar);
    }
    // Cancellation is checked first and wins even over a finished result, so a PDF that arrives
    // just as the user cancels is not opened. The value is read last, once the work is known to be
    // done and without error.
    if (control.cancelado())
        co_return Resultado<T>::conFallo(std::make_exception_ptr(OperacionCanceladaPorUsuario()));
    if (!estado->hecho) co_return Resultado<T>::conFallo(std::make_exception_ptr(ErrorTiempoAgotado()));
    if (estado->error) co_return Resultado<T>::conFallo(estado->error);
    co_return std::move(*estado->valor);
}

enum class FalloSalida { cancelado, tiempo, http, otro };

// Reduces a failure to the four cases the notices distinguish. mensajeHttp may be null and is
// written only for an HTTP failure; it is trimmed, so a message of only spaces becomes empty and
// the callers use their own text.
FalloSalida clasificarFalloSalida(const std::exception_ptr& e, QString* mensajeHttp) {
    if (falloDe<OperacionCanceladaPorUsuario>(e)) return FalloSalida::cancelado;
    if (falloDe<ErrorTiempoAgotado>(e)) return FalloSalida::tiempo;
    if (const auto* h = falloDe<ErrorHttp>(e)) {
        if (mensajeHttp) *mensajeHttp = h->mensaje().trimmed();
        return FalloSalida::http;
    }
    return FalloSalida::otro;
}

void bannerPdfSalida(const QString& mensaje) {
    AppSnackbar::banner(QStringLiteral("PDF"), mensaje);
}

const QString& tiempoConPopupsSalida() {
    static const QString t = QStringLiteral("No se pudo abrir el PDF automaticamente. Reintenta y permite popups.");
    return t;
}

// La apertura no la espera la operación: su fallo tiene su propio aviso.
QCoro::Task<> abrirPdfTrasCerrarProgreso(QString archivo) {
    // The path is taken by value because this task is launched on its own and may outlive the
    // operation that produced it. Without a registered PDF service it ends with no notice.
    auto* pdf = buscarSiExiste<PdfTicketService>();
    if (!pdf) co_return;
    auto apertura = pdf->abrirPdf(archivo);
    const auto abierto = co_await intentar(apertura);
    if (abierto) co_return;
    // Sin visor ya avisó el kit, con dónde quedó el PDF; aquí llega lo demás, como un visor que no contesta.
    bannerPdfSalida(clasificarFalloSalida(abierto.fallo(), nullptr) == FalloSalida::tiempo
                        ? QStringLiteral(u"No se pudo abrir el PDF automáticamente. Reintenta.")
                        : QStringLiteral("No se pudo abrir el PDF"));
}

} // namespace

void VentaDocumentoSalidaService::ponerLimiteGeneracion(std::chrono::milliseconds limite) {
    // Zero and negative limits both restore the default: 200 ms stays 200, while -5 becomes 60000.
    limiteGeneracionSalida() = limite.count() > 0 ? limite : std::chrono::milliseconds(60000);
}

void VentaDocumentoSalidaService::onInit() {
    // The state signal belongs to QGuiApplication, so under a plain QCoreApplication the cast
    // gives null and nothing is connected.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::applicationStateChanged, this,
                [this](Qt::ApplicationState estado) { alCambiarEstadoAplicacion(estado); });
}

void VentaDocumentoSalidaService::onClose() {
    // Removes every connection from the application to this service, so no state change arrives
    // after closing.
    if (auto* app = QCoreApplication::instance()) disconnect(app, nullptr, this, nullptr);
    if (progreso_) lanzar(progreso_->cerrar(), QStringLiteral("PDF"));
}

void VentaDocumentoSalidaService::alCambiarEstadoAplicacion(Qt::ApplicationState estado) {
    // En el escritorio la aplicación queda inactiva con cualquier otra ventana al frente,
    // también a mitad de una generación: ese diálogo (y su cancelar) se queda.
    if (enCurso_) return;
    // Reached only with no operation running, so a control still held here is a leftover. The
    // close is launched rather than awaited because this method is not a coroutine.
    if (progreso_) {
        auto cierre = progreso_->cerrar();
        lanzar(std::move(cierre), QStringLiteral("PDF"));
        progreso_.reset();
    }
    // Only coming back to the foreground frees ocupado; the other states leave it as it was.
    if (estado == Qt::ApplicationActive) ocupado = false;
}

QCoro::Task<> VentaDocumentoSalidaService::conProgreso_(QString mensaje, PasoSalida_ paso,
                                                        std::function<void(std::exception_ptr)> avisar) {
    // Checked and raised with no suspension in between, so two calls on the same thread cannot
    // both get through. The second one returns silently; it is not queued.
    if (ocupado.value()) co_return;
    ocupado = true;
    enCurso_ = true;
    // The local pointer keeps the control alive for the whole operation, since the step works on a
    // plain reference to it, whatever happens to progreso_ meanwhile.
    auto control = std::make_shared<ControlDialogoProgreso>();
    progreso_ = control;
    auto trabajo = mostrarYCorrer_(*control, mensaje, paso);
    // Whatever is thrown becomes a result, so the close and the flags below are still reached.
    // There are two levels: the outer one holds what was thrown, the inner one the failure the
    // step returned.
    const auto hecho = co_await intentar(trabajo);
    // Successful steps have already closed the dialog by themselves and this covers those that
    // stopped earlier, so cerrar has to accept a second call.
    auto cierre = control->cerrar();
    co_await std::move(cierre);
    // Lo que lanzó el paso, o por qué no dio lo que esperaba.
    if (const std::exception_ptr& fallo = hecho ? hecho->fallo() : hecho.fallo()) avisar(fallo);
    // Clears the member only while it still points to this operation's control.
    if (progreso_ == control) progreso_.reset();
    enCurso_ = false;
    ocupado = false;
}

QCoro::Task<Resultado<void>> VentaDocumentoSalidaService::mostrarYCorrer_(ControlDialogoProgreso& control,
                                                                          QString mensaje, PasoSalida_ paso) {
    // Showing the dialog belongs to the same task as the step, so a failure here also reaches the
    // intentar in conProgreso_.
    auto muestra = control.mostrar(mensaje);
    co_await std::move(muestra);
    auto cuerpo = paso(control);
    co_return co_await std::move(cuerpo);
}

QCoro::Task<Resultado<void>> VentaDocumentoSalidaService::generarYAbrirPdf_(ControlDialogoProgreso& control,
                                                                            VentaTicket ticket,
                                                                            bool cartaCredito) {
    // The lambda captures by reference, which holds because ticket and cartaCredito live in this
    // coroutine's frame until the wait ends. Both documents come back as a file path and share
    // everything that follows.
    auto generacion = esperarGeneracionSalida(control.cancelable([&] {
        auto& pdf = buscar<PdfTicketService>();
        return cartaCredito ? pdf.generarPdfCompraCreditoCarta(ticket) : pdf.generarPdfTicket(ticket);
    }),
                                              control);
    const auto archivo = co_await std::move(generacion);
    // Passes the reason on without throwing; archivoPdf keeps the previous path when the
    // generation fails or is cancelled.
    if (!archivo) co_return Resultado<void>::sinValorDe(archivo);
    archivoPdf = *archivo;
    // The dialog goes before the viewer is launched. The opening is not awaited, so ocupado can be
    // freed while the viewer is still starting, and a failure there is not reported by the
    // operation's own avisar.
    auto cierre = control.cerrar();
    co_await std::move(cierre);
    lanzar(abrirPdfTrasCerrarProgreso(*archivo), QStringLiteral("PDF"));
    co_return Resultado<void>{};
}

QCoro::Task<Resultado<void>> VentaDocumentoSalidaService::abrirBytes_(ControlDialogoProgreso& control,
                                                                      QByteArray bytes,
                                                                      QString nombreArchivo) {
    // The only cancellation check in this step. It comes before the write, so a cancelled preview
    // leaves archivoPdf untouched.
    control.verificarNoCancelado();
    auto cierre = control.cerrar();
    co_await std::move(cierre);
    // The write is synchronous and has no time limit; if it throws, conProgreso_ picks it up and
    // the caller's avisar reports it.
    const QString archivo = escribirBytesTemp(bytes, nombreArchivo);
    archivoPdf = archivo;
    lanzar(abrirPdfTrasCerrarProgreso(archivo), QStringLiteral("PDF"));
    co_return Resultado<void>{};
}

QCoro::Task<QByteArray> VentaDocumentoSalidaService::generarPdfBytes(VentaTicket ticket) {
    // Runs without dialog, time limit or ocupado, and shows no notice: a failure is thrown to
    // whoever awaits the bytes.
    auto generacion = buscar<PdfTicketService>().generarPdfTicketBytes(ticket);
    co_return co_await std::move(generacion);
}

QCoro::Task<> VentaDocumentoSalidaService::generarPdfYAbrir(VentaTicket ticket) {
    // Copies the ticket into the step; false selects the ticket PDF rather than the credit letter.
    auto paso = [this, ticket](ControlDialogoProgreso& control) { return generarYAbrirPdf_(control, ticket, false); };
    auto avisar = [](std::exception_ptr e) {
        QString http;
        // Cancelling is the user's own choice and stays silent. For an HTTP failure the message it
        // carries is preferred, and the fixed text appears only when that is empty.
        switch (clasificarFalloSalida(e, &http)) {
        case FalloSalida::cancelado: return;
        case FalloSalida::tiempo: bannerPdfSalida(tiempoConPopupsSalida()); return;
        case FalloSalida::http:
            AppSnackbar::banner(QStringLiteral("Error"), http.isEmpty() ? QStringLiteral("No se pudo obtener ticket") : http);
            return;
        case FalloSalida::otro: bannerPdfSalida(QStringLiteral("No se pudo generar/abrir el PDF")); return;
        }
    };
    auto operacion = conProgreso_(QStringLiteral(u"Generando PDF…"), paso, avisar);
    co_await std::move(operacion);
}

QCoro::Task<> VentaDocumentoSalidaService::generarPdfCompraCreditoCartaYAbrir(VentaTicket ticket) {
    auto paso = [this, ticket](ControlDialogoProgreso& control) { return generarYAbrirPdf_(control, ticket, true); };
    auto avisar = [](std::exception_ptr e) {
        // Timeout, HTTP and other failures share one notice here, so the HTTP message is not
        // requested.
        if (clasificarFalloSalida(e, nullptr) == FalloSalida::cancelado) return;
        bannerPdfSalida(QStringLiteral("No se pudo generar el PDF carta"));
    };
    auto operacion = conProgreso_(QStringLiteral(u"Generando carta…"), paso, avisar);
    co_await std::move(operacion);
}

QCoro::Task<> VentaDocumentoSalidaService::ofrecerComprobanteCredito(VentaTicket ticket, QWidget* context) {
    auto pregunta = SalidaComprobanteCreditoDialogo::mostrar(context);
    const std::optional<SalidaComprobanteCredito> r = co_await std::move(pregunta);
    // No value means nothing was chosen, so neither document is generated.
    if (!r) co_return;
    // Choosing ambos enters both blocks, ticket first and letter second. They must be awaited in
    // turn, because conProgreso_ drops an operation that arrives while ocupado is set. A ticket
    // that is cancelled or fails does not stop the letter, since conProgreso_ handles that failure
    // itself.
    if (*r == SalidaComprobanteCredito::ticket || *r == SalidaComprobanteCredito::ambos) {
        auto ticketPdf = generarPdfYAbrir(ticket);
        co_await std::move(ticketPdf);
    }
    if (*r == SalidaComprobanteCredito::carta || *r == SalidaComprobanteCredito::ambos) {
        auto carta = generarPdfCompraCreditoCartaYAbrir(ticket);
        co_await std::move(carta);
    }
}

QCoro::Task<> VentaDocumentoSalidaService::abrirPdfBytesGenerados(QByteArray bytes, QString nombreArchivo) {
    auto paso = [this, bytes, nombreArchivo](ControlDialogoProgreso& control) {
        return abrirBytes_(control, bytes, nombreArchivo);
    };
    auto avisar = [](std::exception_ptr e) {
        // HTTP and other failures fall together into the default notice.
        switch (clasificarFalloSalida(e, nullptr)) {
        case FalloSalida::cancelado: return;
        case FalloSalida::tiempo: bannerPdfSalida(tiempoConPopupsSalida()); return;
        default: bannerPdfSalida(QStringLiteral("No se pudo abrir el PDF")); return;
        }
    };
    auto operacion = conProgreso_(QStringLiteral(u"Generando previa…"), paso, avisar);
    co_await std::move(operacion);
}

QCoro::Task<> VentaDocumentoSalidaService::enviarDocumentoPorWhatsApp(VentaTicket ticket) {
    // This lambda is itself a coroutine, so ticket lives in the closure and not in the coroutine
    // frame. mostrarYCorrer_ holds its own copy of paso until the step ends, which keeps the
    // ticket valid across the waits. The service is not captured, so archivoPdf does not change
    // when sending.
    auto paso = [ticket](ControlDialogoProgreso& control) -> QCoro::Task<Resultado<void>> {
        auto generacion = esperarGeneracionSalida(
            control.cancelable([&] { return buscar<PdfTicketService>().generarPdfTicket(ticket); }), control);
        const auto archivo = co_await std::move(generacion);
        if (!archivo) co_return Resultado<void>::sinValorDe(archivo);
        auto cierre = control.cerrar();
        co_await std::move(cierre);
        // La hoja de compartir se abre cuando el diálogo ya se fue.
        QTimer pausa;
        pausa.setSingleShot(true);
        // Leaves 150 ms between the closing of the dialog and the share sheet.
        pausa.start(150);
        auto espera = qCoro(pausa).waitForTimeout();
        co_await std::move(espera);
        // Unlike the viewer, sharing is awaited: ocupado stays set until it returns, and its
        // failure reaches the avisar below.
        auto compartir = buscar<ShareTicketService>().compartirPdfPorWhatsApp(*archivo);
        co_await std::move(compartir);
        co_return Resultado<void>{};
    };
    auto avisar = [](std::exception_ptr e) {
        QString http;
        switch (clasificarFalloSalida(e, &http)) {
        case FalloSalida::cancelado: return;
        case FalloSalida::tiempo:
            AppSnackbar::banner(QStringLiteral("WhatsApp"), QStringLiteral(u"La operación tardó demasiado. Intente de nuevo."));
            return;
        case FalloSalida::http:
            AppSnackbar::banner(QStringLiteral("Error"), http.isEmpty() ? QStringLiteral(u"No se pudo preparar el envío") : http);
            return;
        case FalloSalida::otro:
            AppSnackbar::banner(QStringLiteral("WhatsApp"), QStringLiteral("No se pudo enviar el documento"));
            return;
        }
    };
    auto operacion = conProgreso_(QStringLiteral(u"Preparando envío por WhatsApp…"), paso, avisar);
    co_await std::move(operacion);
}

} // namespace nuvra
