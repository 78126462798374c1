/*
 * Lists clients and lets the user hide, show again or permanently delete one. Both kinds of change
 * follow the same path: check the id, ask for confirmation, ask for authorization where needed,
 * send the request, let seHizo judge the result, and reload the list. A refusal at any step ends
 * the coroutine before the request is sent. The list, the loading flag and the hidden-clients
 * switch are members that these coroutines update.
 */
#include "modulos/clientes/eliminar_cliente/eliminar_cliente_controller.h"

#include "core/ui/app_snackbar.h"
#include "core/ui/avisar_fallo.h"
#include "core/ui/confirmacion_dialogo.h"
#include "marco/http/error_http.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "modulos/whatsapp/lib/services/autorizacion_pin_whatsapp.h"
#include "services/api_cliente_service.h"

namespace nuvra {

namespace {

const QString kOrigenEliminarCliente = QStringLiteral("EliminarCliente");
const QString kSinRedEliminarCliente = QStringLiteral("Error de red");

// Default value of the confirmar member. The texts are taken by value so they stay alive while the
// dialog is open. The destructive option is set for each question, including the one for showing a
// client again.
QCoro::Task<bool> confirmarConDialogoKit(QString mensaje, QString confirmar, QString titulo,
                                         std::optional<QColor> colorConfirmar) {
    ConfirmacionDialogo::Opciones op;
    op.colorConfirmar = colorConfirmar;
    op.destructiva = true;
    auto tarea =
        ConfirmacionDialogo::mostrar(std::move(mensaje), std::move(confirmar), std::move(titulo), op);
    co_return co_await std::move(tarea);
}

// Returns true when the operation must stop, after telling the user why. Both confirm methods call
// it first, and their later dereferences of idCliente depend on it.
bool sinIdEliminarCliente(const Cliente& cliente) {
    if (cliente.idCliente) return false;
    AppSnackbar::banner(QStringLiteral("Cliente"), QStringLiteral("Cliente sin id; recarga la lista"));
    return true;
}

// Requires an id. The number goes in first and the name last, so a "%1" or "%2" inside a client's
// name is not taken for a placeholder.
QString lineaIdEliminarCliente(const Cliente& cliente) {
    return QStringLiteral("#%1 %2")
        .arg(*cliente.idCliente)
        .arg(EliminarClienteController::nombreMostrado(cliente));
}

// Si el cambio se hizo en el servidor; si no, dice por qué.
template <class T> bool seHizo(const Resultado<T>& r) {
    // Sin conexión la capa offline guarda el cambio para mandarlo después. Ocultar es un
    // interruptor en el servidor: si esto se viera como un error, repetirlo encolaría otro
    // cambio que desharía el primero.
    if (const auto* g = r.guardado()) {
        AppSnackbar::banner(QStringLiteral("Offline"), g->mensaje());
        return false;
    }
    // Success is the single case that returns true; the callers show their OK banner and reload
    // just then.
    if (r) return true;
    // Un borrado que el servidor aceptó sin 204 trae cuerpo de éxito: lo que cuenta es el
    // motivo del cliente.
    if (const auto* e = r.template falloDe<ErrorHttp>()) {
        // A 200 with a reason shows that reason as it is. A 500, or a 200 whose message is empty,
        // goes on to the general notice below.
        if (const RespuestaHttp* resp = e->respuesta();
            resp && resp->estado >= 200 && resp->estado < 300 && !e->mensaje().isEmpty()) {
            avisarFallo(r, {.siNo = e->mensaje(), .texto = TextoDeFallo::fijo});
            return false;
        }
    }
    // Una petición fallida con lo que contestó el servidor; cualquier otra, con su texto.
    avisarFallo(r, {.siNo = kSinRedEliminarCliente, .textoPropio = true});
    return false;
}

} // namespace

// The two questions are stored as callable members and the confirm methods go through them, so
// either can be replaced without touching the flow.
EliminarClienteController::EliminarClienteController(OpcionesEliminarCliente opciones)
    : confirmar(confirmarConDialogoKit)
    , autorizar(autorizarConPinSiNoTienePermiso)
    , api_(buscar<ApiClienteService>())
    , opciones_(opciones) {}

EliminarClienteController::~EliminarClienteController() = default;

void EliminarClienteController::onInit() {
    Controlador::onInit();
    // The load is launched and not awaited, because onInit is not a coroutine; the list arrives
    // later.
    if (opciones_.cargarAlIniciar) lanzar(recargarListar(), kOrigenEliminarCliente);
}

// An alias made of spaces counts as empty. " Taller " gives "Taller", while a blank alias gives
// nombreCliente untouched.
QString EliminarClienteController::nombreMostrado(const Cliente& cliente) {
    const QString alias = cliente.aliasCliente.trimmed();
    return alias.isEmpty() ? cliente.nombreCliente : alias;
}

QString EliminarClienteController::lineaSecundaria(const Cliente& cliente) {
    const QString id = cliente.idCliente ? QString::number(*cliente.idCliente) : QString();
    const auto fiscal = cliente.nombreFiscalSiDifiere();
    // No fiscal name that differs, or an empty one, leaves the line with the id and the hidden
    // mark. A client without an id shows an empty id here.
    if (!fiscal || fiscal->isEmpty())
        return QStringLiteral(u"id: %1 — eliminadoCliente: %2").arg(id, cliente.eliminadoCliente);
    // Both values go in one arg call, which replaces them in a single pass, so a "%2" within the
    // fiscal name stays as text.
    return QStringLiteral(u"Factura: %1 · id: %2").arg(*fiscal, id);
}

QString EliminarClienteController::mensajeConfirmarMostrar(const Cliente& cliente) {
    return QStringLiteral(
               u"¿Volver a mostrar a \"%1\" en los listados normales?\n\nQuedará eliminadoCliente = N.")
        .arg(nombreMostrado(cliente));
}

QString EliminarClienteController::mensajeConfirmarOcultar(const Cliente& cliente) {
    return QStringLiteral(u"¿Ocultar a \"%1\"?\n\nQuedará eliminadoCliente = S (borrado lógico).\n"
                          u"Requiere permiso ACL o código WhatsApp.")
        .arg(nombreMostrado(cliente));
}

QString EliminarClienteController::mensajeConfirmarEliminar(const Cliente& cliente) {
    return QStringLiteral(
               u"Borrar definitivamente a \"%1\"?\n\nEsto ejecuta un DELETE y no se puede deshacer "
               u"desde la app.\nRequiere permiso ACL o código WhatsApp.")
        .arg(nombreMostrado(cliente));
}

// Reads with the current value of incluirOcultos. If the read fails, the previous list stays in
// place and a notice is shown.
QCoro::Task<> EliminarClienteController::recargarListar() {
    cargando = true;
    auto lectura = api_.obtenerClientes(incluirOcultos.value());
    auto leidos = co_await intentar(lectura);
    if (leidos)
        clientes = std::move(leidos).valor();
    else
        // Una petición fallida con lo que contestó el servidor; cualquier otra, con su texto.
        avisarFallo(leidos, {.siNo = kSinRedEliminarCliente, .textoPropio = true});
    // Reached after success and after failure alike, so a failed read does not leave the screen
    // loading.
    cargando = false;
}

QCoro::Task<> EliminarClienteController::toggleIncluirOcultos(bool valor) {
    // Must be set before reloading, which takes the switch from this member and not from a
    // parameter.
    incluirOcultos = valor;
    co_await recargarListar();
}

// Takes the client by value because the coroutine waits on dialogs and the network, and the list
// it came from may be replaced meanwhile.
QCoro::Task<> EliminarClienteController::confirmarAlternarVisibilidad(Cliente cliente) {
    if (sinIdEliminarCliente(cliente)) co_return;
    // Chooses the wording and whether a PIN is needed. The request is the same in both directions,
    // since the server flips the state.
    const bool oculto = cliente.estaOculto();
    auto pregunta = oculto ? confirmar(mensajeConfirmarMostrar(cliente), QStringLiteral("Mostrar"),
                                       QStringLiteral("Mostrar cliente"), std::nullopt)
                           : confirmar(mensajeConfirmarOcultar(cliente), QStringLiteral("Ocultar"),
                                       QStringLiteral("Ocultar cliente"), std::nullopt);
    const bool si = co_await std::move(pregunta);
    if (!si) co_return;
    // Hiding needs authorization; showing a client again needs just the confirmation.
    if (!oculto) {
        const QStringList lineas{QStringLiteral("Ocultar cliente"), lineaIdEliminarCliente(cliente)};
        auto pregunta2 = autorizar(lineas, QStringLiteral(u"Ocultar cliente · PIN"));
        if (!co_await std::move(pregunta2)) co_return;
    }
    // Created after the questions, so the busy flag covers the request and the reload but not the
    // time spent in the dialogs.
    BanderaOcupado ocupado(cargando);
    const auto respuesta = co_await intentar(api_.ocultarCliente(*cliente.idCliente));
    if (!seHizo(respuesta)) co_return;
    // The text follows the state the server returned, not the one assumed when asking, so it is
    // right even if the copy in the list was out of date.
    AppSnackbar::banner(QStringLiteral("OK"), respuesta->estaOculto() ? QStringLiteral(u"Cliente oculto (lógicamente)")
                                                                      : QStringLiteral("Cliente visible de nuevo"));
    co_await recargarListar();
}

// Unlike hiding, this has no way back, so it always asks for both confirmation and authorization,
// and a no to either leaves the client untouched.
QCoro::Task<> EliminarClienteController::confirmarEliminarPermanentemente(Cliente cliente) {
    if (sinIdEliminarCliente(cliente)) co_return;
    auto pregunta = confirmar(mensajeConfirmarEliminar(cliente), QStringLiteral("Eliminar"),
                                       QStringLiteral("ELIMINAR PERMANENTEMENTE"), QColor(0xDC, 0x26, 0x26));
    const bool si = co_await std::move(pregunta);
    if (!si) co_return;
    const QStringList lineas{QStringLiteral("Eliminar cliente permanente"), lineaIdEliminarCliente(cliente)};
    auto pregunta2 = autorizar(lineas, QStringLiteral(u"Eliminar cliente · PIN"));
    if (!co_await std::move(pregunta2)) co_return;
    BanderaOcupado ocupado(cargando);
    const auto borrado = co_await intentar(api_.eliminarCliente(*cliente.idCliente));
    if (!seHizo(borrado)) co_return;
    AppSnackbar::banner(QStringLiteral("OK"), QStringLiteral("Cliente eliminado (DELETE)"));
    // Reads the list again instead of removing the row by hand, so the screen shows what the
    // server now holds.
    co_await recargarListar();
}

} // namespace nuvra
