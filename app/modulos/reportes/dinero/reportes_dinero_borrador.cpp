/*
 * Turns the money screen's state into JSON and back, and keeps it in the preferences under a key
 * made from user and company. Saving goes through toJson and clave; loading goes through clave, a
 * parse and fromJson. Reading tolerates missing fields, but a number of the wrong type throws, and
 * cargar turns that into no draft at all.
 */
#include "modulos/reportes/dinero/reportes_dinero_borrador.h"

#include "data/auth/auth_session_store.h"
#include "marco/json/json.h"
#include "marco/plataforma/almacen_preferencias.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "services/empresa_contexto_service.h"

#include <cmath>
#include <exception>
#include <string>

namespace nuvra {

namespace {

// An absent field and an explicit null both read as empty text.
QString textoBorradorDinero(const Json& j, std::string_view clave) {
    const Json* v = json::campo(j, clave);
    return v && !v->is_null() ? json::textoDe(*v) : QString();
}

// Un número o nada (0); cualquier otra cosa hace fallar la lectura.
double numeroBorradorDinero(const Json& j, std::string_view clave) {
    const Json* v = json::campo(j, clave);
    if (!v || v->is_null()) return 0;
    if (!v->is_number()) throw ErrorFormato("Se esperaba un número en " + std::string(clave));
    return v->get<double>();
}

// Elements that are not objects are dropped, and a field that is not an array gives an empty list,
// so damage here does not cost the rest of the draft.
QList<Json> objetosBorradorDinero(const Json& j, std::string_view clave) {
    QList<Json> r;
    const Json* v = json::campo(j, clave);
    if (!v || !v->is_array()) return r;
    for (const Json& e : *v)
        if (e.is_object()) r.append(e);
    return r;
}

Json arregloBorradorDinero(const QList<Json>& l) {
    Json a = Json::array();
    for (const Json& e : l)
        a.push_back(e);
    return a;
}

} // namespace

Json MensajeChatNl::toJson() const {
    return Json{{"rol", rol.toStdString()}, {"texto", texto.toStdString()}, {"horaMs", horaMs}};
}

// A message without a role becomes \"sistema\", a role the controller leaves out of the history it
// sends. The time loses its decimals: 1500.9 reads as 1500.
MensajeChatNl MensajeChatNl::fromJson(const Json& j) {
    MensajeChatNl m;
    const Json* rol = json::campo(j, "rol");
    m.rol = rol && !rol->is_null() ? json::textoDe(*rol) : QStringLiteral("sistema");
    m.texto = textoBorradorDinero(j, "texto");
    m.horaMs = qint64(std::trunc(numeroBorradorDinero(j, "horaMs")));
    return m;
}

ReportesDineroBorradorDatos::ReportesDineroBorradorDatos() = default;
ReportesDineroBorradorDatos::~ReportesDineroBorradorDatos() = default;
ReportesDineroBorradorDatos::ReportesDineroBorradorDatos(const ReportesDineroBorradorDatos&) = default;
ReportesDineroBorradorDatos& ReportesDineroBorradorDatos::operator=(const ReportesDineroBorradorDatos&) = default;

Json ReportesDineroBorradorDatos::toJson() const {
    Json mensajes = Json::array();
    for (const auto& m : mensajesNl)
        mensajes.push_back(m.toJson());
    Json j = Json::object();
    j["pregunta"] = pregunta.toStdString();
    j["resumenNl"] = resumenNl.toStdString();
    // No data is written as null; fromJson accepts only an object here, so the optional comes back
    // empty.
    j["datosNl"] = datosNl ? *datosNl : Json();
    j["mensajesNl"] = std::move(mensajes);
    j["lineasReorden"] = arregloBorradorDinero(lineasReorden);
    j["capitalReorden"] = capitalReorden;
    j["textoPedido"] = textoPedido.toStdString();
    j["alertas"] = arregloBorradorDinero(alertas);
    j["resumenAnomaliasIa"] = resumenAnomaliasIa.toStdString();
    j["indicePestana"] = indicePestana;
    return j;
}

// Starts from the default values and fills in what it can read. Text and lists fall back to empty,
// while capitalReorden, indicePestana and each message's horaMs throw if present with a
// non-numeric value.
ReportesDineroBorradorDatos ReportesDineroBorradorDatos::fromJson(const Json& j) {
    ReportesDineroBorradorDatos b;
    b.pregunta = textoBorradorDinero(j, "pregunta");
    b.resumenNl = textoBorradorDinero(j, "resumenNl");
    if (const Json* d = json::campo(j, "datosNl"); d && d->is_object()) b.datosNl = *d;
    if (const Json* l = json::campo(j, "mensajesNl"); l && l->is_array()) {
        for (const Json& e : *l) {
            if (!e.is_object()) continue;
            MensajeChatNl m = MensajeChatNl::fromJson(e);
            if (m.texto.trimmed().isEmpty()) continue;
            // The limit is checked after blank messages and non-objects are skipped, so those do
            // not use up any of the 50 places.
            if (b.mensajesNl.size() >= kMaxMensajes) break;
            b.mensajesNl.append(std::move(m));
        }
    }
    b.lineasReorden = objetosBorradorDinero(j, "lineasReorden");
    b.capitalReorden = numeroBorradorDinero(j, "capitalReorden");
    b.textoPedido = textoBorradorDinero(j, "textoPedido");
    b.alertas = objetosBorradorDinero(j, "alertas");
    b.resumenAnomaliasIa = textoBorradorDinero(j, "resumenAnomaliasIa");
    b.indicePestana = int(std::trunc(numeroBorradorDinero(j, "indicePestana")));
    return b;
}

// User 7 in company 3 gives app.reportes_dinero.borrador.7.3.activo. Without a session or company
// service that part is 0, so the key depends on who is active at the moment of the call, both when
// saving and when loading.
QString ReportesDineroBorradorStore::clave() {
    qint64 idUsuario = 0;
    if (auto* sesion = buscarSiExiste<AuthSessionStore>()) {
        if (const auto datos = sesion->datosUsuarioRecord()) idUsuario = datos->idUsuario;
    }
    qint64 idEmpresa = 0;
    if (auto* empresa = buscarSiExiste<EmpresaContextoService>()) idEmpresa = empresa->idEmpresaActiva.value();
    return QStringLiteral("app.reportes_dinero.borrador.%1.%2.activo").arg(idUsuario).arg(idEmpresa);
}

// Every early exit means there is no draft: nothing stored, blank text, broken JSON or a root that
// is not an object.
QCoro::Task<std::optional<ReportesDineroBorradorDatos>> ReportesDineroBorradorStore::cargar() {
    const auto valor = AlmacenPreferencias::actual().leer(clave());
    if (!valor) co_return std::nullopt;
    const QString texto = valor->toString();
    if (texto.trimmed().isEmpty()) co_return std::nullopt;
    const auto j = json::parsear(texto);
    if (!j || !j->is_object()) co_return std::nullopt;
    // Un borrador que ya no se puede leer cuenta como sin borrador.
    co_return intentarAhora([&] { return ReportesDineroBorradorDatos::fromJson(*j); }).comoOpcional();
}

// The draft arrives by value, so the coroutine owns its copy whatever the caller does with its
// own.
QCoro::Task<> ReportesDineroBorradorStore::guardar(ReportesDineroBorradorDatos borrador) {
    AlmacenPreferencias::actual().ponerTexto(clave(), json::aTexto(borrador.toJson()));
    co_return;
}

} // namespace nuvra
