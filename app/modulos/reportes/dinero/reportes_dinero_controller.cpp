/*
 * Drives the three parts of the money reports screen: questions in a chat, the reorder projection
 * and the anomalies. Each request raises a busy flag, awaits the service and publishes the result
 * in fields the screen can read. The question, reorder loading and anomaly requests share one
 * error field, which each clears on starting. The whole state can be exported as a draft for
 * pending work and applied again when the screen is reopened with the restore argument.
 */
#include "modulos/reportes/dinero/reportes_dinero_controller.h"

#include "core/network/mensajes_error_http.h"
#include "core/tareas_pendientes/guardado_borrador_pendiente.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/avisar_fallo.h"
#include "marco/http/error_http.h"
#include "marco/lanzar.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"
#include "marco/reloj.h"
#include "marco/resultado.h"
#include "marco/texto_editable.h"
#include "services/api_pedido_proveedor_service.h"
#include "services/api_reportes_service.h"

#include <QPointer>
#include <QVariantMap>
#include <algorithm>
#include <cmath>
#include <exception>

namespace nuvra {

namespace {

// El texto técnico de una petición fallida, o el de la falla misma.
QString textoFalloDinero(const std::exception_ptr& fallo) {
    return textoDeFallo(fallo, QString(), TextoDeFallo::tecnico, true);
}

const ComoAvisarFallo kComoAvisarReorden{
    .titulo = QStringLiteral("Reorden"), .texto = TextoDeFallo::tecnico, .textoPropio = true};

// Saving is registered and withdrawn with this same key, so onInit and onClose must both use it.
const QString kRutaReportesDinero = QStringLiteral("/reportes-dinero");

// Stricter than the draft reader: a missing or non-array field gives an empty list, but one
// element that is not an object throws ErrorFormato.
QList<Json> objetosDeRespuestaDinero(const Json& respuesta, std::string_view clave) {
    QList<Json> r;
    const Json* v = json::campo(respuesta, clave);
    if (!v || !v->is_array()) return r;
    for (const Json& e : *v) {
        if (!e.is_object()) throw ErrorFormato("Se esperaba un objeto en " + std::string(clave));
        r.append(e);
    }
    return r;
}

// Absent and null fields give empty text, which the callers treat as nothing to show.
QString textoRespuestaDinero(const Json& respuesta, std::string_view clave) {
    const Json* v = json::campo(respuesta, clave);
    return v && !v->is_null() ? json::textoDe(*v) : QString();
}

// Un número presente o nada; otra cosa hace fallar.
std::optional<double> numeroLineaDinero(const Json& linea, std::string_view clave) {
    const Json* v = json::campo(linea, clave);
    if (!v || v->is_null()) return std::nullopt;
    if (!v->is_number()) throw ErrorFormato("El campo " + std::string(clave) + " no es un número");
    return v->get<double>();
}

// Guarda el borrador ya copiado y da el subtítulo de lo pendiente.
QCoro::Task<QString> guardarBorradorDinero(ReportesDineroBorradorDatos borrador) {
    // guardar receives its own copy, so borrador is still whole for the subtitle afterwards.
    auto guardar = ReportesDineroBorradorStore::guardar(borrador);
    co_await std::move(guardar);
    co_return ReportesDineroController::subtituloPendiente(borrador);
}

} // namespace

// buscar gives a reference, so api_ is set from the start; pregunta_ is a child of the controller
// and is destroyed with it.
ReportesDineroController::ReportesDineroController()
    : api_(&nuvra::buscar<ApiReportesService>())
    , pregunta_(new TextoEditable(QString(), this)) {}

ReportesDineroController::~ReportesDineroController() = default;

void ReportesDineroController::onInit() {
    // El borrador se copia al arrancar el guardado: lo que sigue ya no mira al controlador.
    QPointer<ReportesDineroController> yo(this);
    ponerGuardadoBorradorPendiente(kRutaReportesDinero, [yo] {
        // If the controller is already gone, nothing is saved and the pending item just gets the
        // fixed subtitle.
        if (!yo) return []() -> QCoro::Task<QString> { co_return QStringLiteral("Preguntas, reorden y anomalías"); }();
        return guardarBorradorDinero(yo->exportarBorradorPendiente());
    });
    // The restore is launched without waiting, so onInit returns before a draft that needs loading
    // has to be in place.
    lanzar(intentarRestaurarPendiente_(), QStringLiteral("ReportesDineroController"));
}

void ReportesDineroController::onClose() {
    quitarGuardadoBorradorPendiente(kRutaReportesDinero);
}

// Restores only when the navigation arguments are a map whose restaurarPendiente is a real boolean
// true; the text \"true\" does not pass the type check. Without that flag a stored draft is left
// untouched.
QCoro::Task<> ReportesDineroController::intentarRestaurarPendiente_() {
    auto* nav = Navegador::actual();
    if (!nav) co_return;
    const QVariant argumentos = nav->argumentos();
    if (argumentos.typeId() != QMetaType::QVariantMap) co_return;
    const QVariant bandera = argumentos.toMap().value(QStringLiteral("restaurarPendiente"));
    if (bandera.typeId() != QMetaType::Bool || !bandera.toBool()) co_return;
    auto carga = ReportesDineroBorradorStore::cargar();
    const auto borrador = co_await std::move(carga);
    if (!borrador) co_return;
    aplicarBorradorPendiente(*borrador);
}

// Works on a copy and assigns it once, already trimmed. With 50 messages stored, the new one makes
// 51 and mid(1) drops the oldest.
void ReportesDineroController::agregarMensaje_(const QString& rol, const QString& texto) {
    QList<MensajeChatNl> l = mensajesNl.value();
    l.append(MensajeChatNl{rol, texto, Reloj::actual().ahoraMs()});
    if (l.size() > ReportesDineroBorradorDatos::kMaxMensajes) l = l.mid(l.size() - ReportesDineroBorradorDatos::kMaxMensajes);
    mensajesNl = l;
}

// Sends the typed question with the recent conversation and adds the answer, or the failure text,
// to the chat. On failure the previous datosNl and resumenNl stay as they were.
QCoro::Task<> ReportesDineroController::consultarNl() {
    const QString texto = pregunta_->texto().trimmed();
    // The length is measured after trimming, so \"  ab  \" counts as 2 and is turned away before
    // anything changes.
    if (texto.size() < 3) {
        AppSnackbar::banner(QStringLiteral("Reportes"), QStringLiteral("Escribe una pregunta más completa."));
        co_return;
    }
    // El historial se arma antes de agregar la pregunta; los fallos nunca se mandan.
    QList<MensajeChatNl> conversacion;
    for (const auto& m : mensajesNl.value())
        if (m.rol == u"usuario" || m.rol == u"asistente") conversacion.append(m);
    // Only the last six messages travel: out of nine, the first three are left out.
    if (conversacion.size() > 6) conversacion = conversacion.mid(conversacion.size() - 6);
    Json historial = Json::array();
    for (const auto& m : conversacion)
        historial.push_back(Json{{"rol", m.rol.toStdString()}, {"texto", m.texto.toStdString()}});

    agregarMensaje_(QStringLiteral("usuario"), texto);
    // The field can be emptied now because texto already holds its own copy of the question.
    pregunta_->ponerTexto(QString());
    Q_EMIT scrollAlFinalPedido();
    consultandoNl = true;
    error = QString();
    auto tarea = api_->consultarNl(texto, historial);
    const auto respuesta = co_await intentar(tarea);
    if (respuesta) {
        datosNl = *respuesta;
        const QString resumen = textoRespuestaDinero(*respuesta, "resumen").trimmed();
        resumenNl = resumen;
        // The fallback sentence goes only to the chat; resumenNl stays empty when the service
        // gives no summary.
        agregarMensaje_(QStringLiteral("asistente"),
                        resumen.isEmpty() ? QStringLiteral("Sin datos para esa consulta.") : resumen);
    } else {
        error = textoFalloDinero(respuesta.fallo());
        agregarMensaje_(QStringLiteral("sistema"), error.value());
    }
    // Asked for a second time because the reply has just made the chat longer.
    Q_EMIT scrollAlFinalPedido();
    consultandoNl = false;
}

// Goes through the question field, so an example follows the same length check, history and
// clearing as a typed question.
QCoro::Task<> ReportesDineroController::enviarEjemplo(QString texto) {
    pregunta_->ponerTexto(texto);
    co_await consultarNl();
}

// Clears only the question side and its error; the reorder lines and the anomalies stay.
void ReportesDineroController::vaciarChatNl() {
    mensajesNl = QList<MensajeChatNl>{};
    resumenNl = QString();
    error = QString();
    datosNl = std::nullopt;
    pregunta_->ponerTexto(QString());
}

// Copies everything in one go, without awaiting, so the draft holds a single moment of the screen.
// The question is kept as typed, spaces included.
ReportesDineroBorradorDatos ReportesDineroController::exportarBorradorPendiente() const {
    ReportesDineroBorradorDatos b;
    b.pregunta = pregunta_->texto();
    b.resumenNl = resumenNl.value();
    b.datosNl = datosNl.value();
    b.mensajesNl = mensajesNl.value();
    b.lineasReorden = lineasReorden.value();
    b.capitalReorden = capitalReorden.value();
    b.textoPedido = textoPedido.value();
    b.alertas = alertas.value();
    b.resumenAnomaliasIa = resumenAnomaliasIa.value();
    b.indicePestana = indicePestana.value();
    return b;
}

void ReportesDineroController::aplicarBorradorPendiente(const ReportesDineroBorradorDatos& b) {
    pregunta_->ponerTexto(b.pregunta);
    resumenNl = b.resumenNl;
    datosNl = b.datosNl;
    mensajesNl = b.mensajesNl;
    lineasReorden = b.lineasReorden;
    capitalReorden = b.capitalReorden;
    textoPedido = b.textoPedido;
    alertas = b.alertas;
    resumenAnomaliasIa = b.resumenAnomaliasIa;
    // The draft may hold any integer, so the tab is kept between 0 and 2: 5 becomes 2 and -3
    // becomes 0.
    indicePestana = std::clamp(b.indicePestana, 0, 2);
}

// The first part with content names the pending item: question, then reorder, then anomalies. A
// blank question with four lines gives \"Reorden: 4 artículo(s)\". It looks only at the draft, so
// it needs no live controller.
QString ReportesDineroController::subtituloPendiente(const ReportesDineroBorradorDatos& b) {
    const QString pregunta = b.pregunta.trimmed();
    if (!pregunta.isEmpty()) return pregunta;
    if (!b.lineasReorden.isEmpty())
        return QStringLiteral("Reorden: ") + QString::number(b.lineasReorden.size()) + QStringLiteral(" artículo(s)");
    if (!b.alertas.isEmpty()) return QStringLiteral("Anomalías: ") + QString::number(b.alertas.size());
    return QStringLiteral("Preguntas, reorden y anomalías");
}

QCoro::Task<> ReportesDineroController::cargarReorden() {
    trabajandoReorden = true;
    error = QString();
    auto tarea = api_->proyeccionesReorden();
    const auto respuesta = co_await intentar(tarea);
    if (respuesta) {
        // Lines and total are both read before either is published, so the two shown values come
        // from the same response.
        const QList<Json> lineas = objetosDeRespuestaDinero(*respuesta, "lineas");
        const auto capital = numeroLineaDinero(*respuesta, "capitalTotal");
        lineasReorden = lineas;
        capitalReorden = capital.value_or(0);
        // The order text was written for the earlier lines, so a new projection empties it.
        textoPedido = QString();
    } else {
        error = textoFalloDinero(respuesta.fallo());
        lineasReorden = QList<Json>{};
    }
    trabajandoReorden = false;
}

// Sends the current lines to be written up as an order text. A failure keeps the earlier text and
// is shown as a notice, not through the error field.
QCoro::Task<> ReportesDineroController::redactarPedido() {
    trabajandoReorden = true;
    Json lineas = Json::array();
    for (const Json& l : lineasReorden.value())
        lineas.push_back(l);
    auto tarea = api_->redactarProyeccionReorden(lineas);
    const auto respuesta = co_await intentar(tarea);
    if (respuesta)
        textoPedido = textoRespuestaDinero(*respuesta, "texto");
    else
        avisarFallo(respuesta, kComoAvisarReorden);
    trabajandoReorden = false;
}

// Turns projection lines into order lines and drops those that cannot be ordered. Article 15 with
// 2.5 suggested stays as 2.5; a missing id or quantity reads as 0 and the line is skipped. A field
// present with another type throws.
QList<LineaNuevaPedido> ReportesDineroController::lineasPedidoDesdeProyeccion(const QList<Json>& lineas) {
    QList<LineaNuevaPedido> r;
    for (const Json& l : lineas) {
        const qint64 id = qint64(std::trunc(numeroLineaDinero(l, "idArticulo").value_or(0)));
        const double cantidad = numeroLineaDinero(l, "sugeridoPedir").value_or(0);
        // Written as a negated comparison so that a NaN quantity is dropped too; cantidad <= 0
        // would let it through.
        if (id <= 0 || !(cantidad > 0)) continue;
        LineaNuevaPedido linea;
        linea.idArticulo = id;
        linea.cantidad = cantidad;
        // Sin proveedor: el servidor lo elige.
        linea.proveedorAutomatico = true;
        r.append(linea);
    }
    return r;
}

// Creates a draft order from the projection and opens its detail. The checks run from cheap to
// costly, each with its own notice, and the request is sent only when at least one valid line
// remains.
QCoro::Task<> ReportesDineroController::crearPedidoDesdeProyeccion() {
    const QList<Json> lineas = lineasReorden.value();
    if (lineas.isEmpty()) {
        AppSnackbar::banner(QStringLiteral("Reorden"), QStringLiteral("No hay líneas para pedir."));
        co_return;
    }
    auto* pedidos = buscarSiExiste<ApiPedidoProveedorService>();
    if (!pedidos) {
        AppSnackbar::banner(QStringLiteral("Reorden"), QStringLiteral("Servicio de pedidos no disponible."));
        co_return;
    }
    // This object lives until the coroutine ends, through every exit below and also while the
    // detail screen is awaited.
    BanderaOcupado ocupado(trabajandoReorden);
    const QList<LineaNuevaPedido> lineasPedido = lineasPedidoDesdeProyeccion(lineas);
    if (lineasPedido.isEmpty()) {
        AppSnackbar::banner(QStringLiteral("Reorden"), QStringLiteral("Ninguna cantidad sugerida válida."));
        co_return;
    }
    // The written order text travels as the notes; if none was written, the notes are empty.
    const QString notas = textoPedido.value().trimmed();
    auto tarea = pedidos->crear(QStringLiteral("Reorden proyección"), lineasPedido, notas);
    const auto pedido = co_await intentar(tarea);
    if (!pedido) {
        avisarFallo(pedido, kComoAvisarReorden);
        co_return;
    }
    AppSnackbar::banner(QStringLiteral("Reorden"), QStringLiteral("Pedido borrador creado. Revísalo."));
    // Without a positive id there is no detail to open, though the creation has already been
    // announced.
    if (pedido->idPedido <= 0) co_return;
    if (auto* nav = Navegador::actual()) {
        const QVariantMap argumentos{{QStringLiteral("idPedido"), pedido->idPedido}};
        auto espera = nav->irAYEsperar(QStringLiteral("/pedido-proveedor-detalle"), argumentos);
        co_await std::move(espera);
    }
}

// conIa is passed on to the service as it comes. If the response has no resumenIa, the summary is
// emptied, so it does not keep one from an earlier load beside the new alerts.
QCoro::Task<> ReportesDineroController::cargarAnomalias(bool conIa) {
    cargandoAnomalias = true;
    error = QString();
    auto tarea = api_->anomaliasDinero(conIa);
    const auto respuesta = co_await intentar(tarea);
    if (respuesta) {
        alertas = objetosDeRespuestaDinero(*respuesta, "alertas");
        resumenAnomaliasIa = textoRespuestaDinero(*respuesta, "resumenIa");
    } else {
        error = textoFalloDinero(respuesta.fallo());
        alertas = QList<Json>{};
    }
    cargandoAnomalias = false;
}

} // namespace nuvra
