/*
 * Keeps the terminal charges and refunds whose outcome is still open as one JSON text in the
 * preferences, with an object for each subject. Saving and forgetting both read the whole text,
 * change one entry and write it all back. The preference key is built from the current user and
 * company on each access, so an attempt saved under one session is not found under another.
 */
#include "modulos/mercadopago_config/intentos_terminal_mp.h"

#include "core/diagnostics/app_console_service.h"
#include "core/ui/avisar_fallo.h"
#include "data/auth/auth_session_store.h"
#include "marco/json/json.h"
#include "marco/plataforma/almacen_preferencias.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "services/empresa_contexto_service.h"

#include <cmath>

namespace nuvra {

namespace {

// Missing text, or text that does not parse to an object, reads as an empty object; the next
// guardar then replaces it.
Json intentosGuardadosMp() {
    const std::optional<QString> texto =
        AlmacenPreferencias::actual().texto(IntentosTerminalMp::clavePreferencia());
    if (!texto) return Json::object();
    std::optional<Json> j = json::parsear(*texto);
    return j && j->is_object() ? std::move(*j) : Json::object();
}

void escribirIntentosMp(const Json& todos) {
    auto& almacen = AlmacenPreferencias::actual();
    const QString clave = IntentosTerminalMp::clavePreferencia();
    const auto escrito = intentarAhora([&] {
        // Once the last attempt is forgotten the preference itself is removed, so no empty object
        // stays behind.
        if (todos.empty())
            almacen.quitar(clave);
        else
            almacen.ponerTexto(clave, json::aTexto(todos));
    });
    if (escrito) return;
    // El cobro sigue aunque su copia en el equipo no quede: se deja dicho en la consola.
    if (auto* consola = buscarSiExiste<AppConsoleService>())
        consola->registrarWarning(QStringLiteral("No se guardó el cobro en curso: ") +
                                      textoDeFallo(escrito.fallo(), QStringLiteral("Error desconocido"),
                                                   TextoDeFallo::propio),
                                  QStringLiteral("CobroTerminal"));
}

} // namespace

bool IntentoTerminalMp::esDelMonto(double otro) const {
    // The tolerance absorbs the rounding of doubles: 150.00 matches 150.004 but not 150.01.
    return std::fabs(monto - otro) < 0.005;
}

// Sale 42 charged as "ABONO" gives "cobro:ABONO:42"; without a sale, "VENTA" gives
// "cobro:VENTA:-". Sales that have no id yet therefore share one entry per origin.
QString IntentosTerminalMp::asuntoCobro(const QString& origen, std::optional<qint64> idVenta) {
    return QStringLiteral("cobro:") + origen + u':' +
           (idVenta ? QString::number(*idVenta) : QStringLiteral("-"));
}

QString IntentosTerminalMp::asuntoReembolso(qint64 idPagoTerminal) {
    return QStringLiteral("reembolso:") + QString::number(idPagoTerminal);
}

// User 3 in company 7 gives "mp.intentosEnCurso.3.7". A missing session, user record or company
// service leaves a 0 in its position.
QString IntentosTerminalMp::clavePreferencia() {
    qint64 usuario = 0;
    if (auto* sesion = buscarSiExiste<AuthSessionStore>())
        if (const auto datos = sesion->datosUsuarioRecord()) usuario = datos->idUsuario;
    qint64 empresa = 0;
    if (auto* e = buscarSiExiste<EmpresaContextoService>()) empresa = e->idEmpresaActiva.value();
    return QStringLiteral("mp.intentosEnCurso.%1.%2").arg(usuario).arg(empresa);
}

std::optional<IntentoTerminalMp> IntentosTerminalMp::leer(const QString& asunto) {
    const Json todos = intentosGuardadosMp();
    const Json* j = json::campo(todos, asunto.toStdString());
    if (!j || !j->is_object()) return std::nullopt;
    IntentoTerminalMp i;
    i.clave = json::leerTexto(*j, "clave");
    // An attempt without its key cannot be repeated as the same request, so it is treated as
    // absent.
    if (i.clave.isEmpty()) return std::nullopt;
    i.terminalId = json::leerTexto(*j, "terminalId");
    i.monto = json::leerDoble(*j, "monto");
    i.idPagoTerminal = json::leerEnteroOpcional(*j, "idPagoTerminal");
    return i;
}

void IntentosTerminalMp::guardar(const QString& asunto, const IntentoTerminalMp& intento) {
    Json todos = intentosGuardadosMp();
    Json j = Json::object();
    j["clave"] = intento.clave.toStdString();
    j["terminalId"] = intento.terminalId.toStdString();
    j["monto"] = intento.monto;
    // Left out while unknown, so that leer gives back an empty optional and not an id of zero.
    if (intento.idPagoTerminal) j["idPagoTerminal"] = *intento.idPagoTerminal;
    // An earlier attempt for the same subject is replaced; the other entries are written back
    // unchanged.
    todos[asunto.toStdString()] = std::move(j);
    escribirIntentosMp(todos);
}

void IntentosTerminalMp::olvidar(const QString& asunto) {
    Json todos = intentosGuardadosMp();
    // With nothing to forget, the preference is not rewritten.
    if (!todos.contains(asunto.toStdString())) return;
    todos.erase(asunto.toStdString());
    escribirIntentosMp(todos);
}

} // namespace nuvra
