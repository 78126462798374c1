/*
 * Converts customers, their branches, the paged listing and the data of a fiscal certificate
 * between JSON and value types. Customer fields go through the readers of json::porTipo, where a
 * wrong type invalidates the record, while branches and certificates go through comoTexto, entero
 * and numero, which convert what they can and fall back to a default. The queries on a customer or
 * branch trim and fold case when asked, because most fields keep the text as it was received.
 */
#include "models/cliente.h"
#include "marco/entero_acotado.h"

#include "marco/json/json.h"
#include "services/api_cliente_base.h"

#include <cmath>

namespace nuvra {

namespace lectura_cliente {

std::optional<qint64> entero(const Json* v) {
    if (!v || v->is_null()) return std::nullopt;
    if (v->is_number_integer()) return v->get<qint64>();
    if (v->is_number_unsigned()) return static_cast<qint64>(v->get<quint64>());
    if (v->is_number_float()) {
        const double d = v->get<double>();
        // NaN and infinity leave here because they have no integer part. For the rest trunc cuts
        // towards zero, so 12.9 gives 12 and -2.7 gives -2.
        if (!std::isfinite(d)) return std::nullopt;
        return enteroAcotado<qint64>(std::trunc(d));
    }
    bool ok = false;
    // Text is parsed directly as an integer, without passing through double, so long ids keep all
    // their digits. " 12 " gives 12, but "12.0" gives no value.
    const qint64 n = json::textoDe(*v).trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

std::optional<double> numero(const Json* v) {
    if (!v || v->is_null()) return std::nullopt;
    if (v->is_number()) return v->get<double>();
    bool ok = false;
    const double d = json::textoDe(*v).trimmed().toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

std::optional<QDateTime> fechaHora(const Json* v) {
    if (!v || v->is_null()) return std::nullopt;
    const QString s = json::textoDe(*v).trimmed();
    if (s.isEmpty()) return std::nullopt;
    QDateTime d = QDateTime::fromString(s, Qt::ISODateWithMs);
    if (!d.isValid()) {
        // Second attempt, for text that is only a date. startOfDay gives the first instant of that
        // day in local time, which is not 00:00 where a clock change skips midnight.
        const QDate f = QDate::fromString(s, Qt::ISODate);
        if (f.isValid()) d = f.startOfDay();
    }
    return d.isValid() ? std::optional<QDateTime>(d) : std::nullopt;
}

} // namespace lectura_cliente

namespace {

using lectura_cliente::entero;
using lectura_cliente::fechaHora;
using lectura_cliente::numero;

// The default stands in only for a missing or null field. Any other value is handed to textoDe
// whatever its type, so no type check happens here.
QString comoTexto(const Json& j, std::string_view clave, const QString& porOmision = {}) {
    const Json* v = json::campo(j, clave);
    if (!v || v->is_null()) return porOmision;
    return json::textoDe(*v);
}

} // namespace

namespace {

// Los campos del cliente, que también baja la descarga del catálogo, se leen por su tipo: un
// nombre que es un objeto o una deuda "NaN" hacen inválido al cliente entero (la lista lo
// omite y lo cuenta), no un cliente con el JSON del objeto por nombre o con deuda 0.
QString textoDeCliente(const Json& j, std::string_view clave, const QString& porOmision = {}) {
    return json::porTipo::texto(j, clave).value_or(porOmision);
}

// Stricter than textoDeCliente: a value that is neither text nor null, such as the number 55,
// throws and names the field. Missing and null still go on to the default.
QString soloTextoDeCliente(const Json& j, std::string_view clave, const QString& porOmision = {}) {
    const Json* v = json::campo(j, clave);
    if (v && !v->is_null() && !v->is_string())
        throw RegistroInvalido("El campo " + std::string(clave) + " no es texto");
    return textoDeCliente(j, clave, porOmision);
}

// A field without a value counts as false.
bool banderaDeCliente(const Json& j, std::string_view clave) {
    return json::porTipo::bandera(j, clave, {u"S", u"Y", u"TRUE", u"1"}).value_or(false);
}

std::optional<QDateTime> fechaHoraDeCliente(const Json& j, std::string_view clave) {
    const auto t = json::porTipo::texto(j, clave);
    if (!t) return std::nullopt;
    // fechaHora takes a pointer to Json, so the text already checked by type is wrapped in a local
    // that lives through the call. Text that is not a date gives no value and does not invalidate
    // the customer.
    const Json texto(*t);
    return fechaHora(&texto);
}

} // namespace

bool Cliente::interpretarBanderaSiNo(const Json& valor) {
    // The loose value is wrapped in an object with one key so that it is read by the same rule as
    // the flags in fromJson.
    const Json envoltura{{"v", valor}};
    return banderaDeCliente(envoltura, "v");
}

// Name, address, telephone and deletion mark must be text or null; the other texts use the reader
// by type. An exception in any field discards the whole customer, since nothing is returned until
// the end.
Cliente Cliente::fromJson(const Json& j) {
    // Lo lee también la caché sin conexión, fuera de api::leerLista.
    json::exigirRegistroCuerdo(j);
    Cliente c;
    c.idCliente = json::porTipo::entero(j, "idCliente");
    c.nombreCliente = soloTextoDeCliente(j, "nombreCliente");
    c.aliasCliente = textoDeCliente(j, "aliasCliente");
    c.nombreFacturacion = textoDeCliente(j, "nombreFacturacion");
    c.direccionCliente = soloTextoDeCliente(j, "direccionCliente");
    c.telefonoCliente = soloTextoDeCliente(j, "telefonoCliente");
    c.notasActivasCliente = json::porTipo::entero(j, "notasActivasCliente").value_or(0);
    c.eliminadoCliente = soloTextoDeCliente(j, "eliminadoCliente", QStringLiteral("N"));
    c.deudaCliente = json::porTipo::numero(j, "deudaCliente").value_or(0);
    c.creditoCliente = json::porTipo::numero(j, "creditoCliente").value_or(0);
    c.rfcCliente = textoDeCliente(j, "rfcCliente");
    c.regimenFiscalCliente = textoDeCliente(j, "regimenFiscalCliente");
    c.codigoPostalFiscal = textoDeCliente(j, "codigoPostalFiscal");
    c.usoCfdiCliente = textoDeCliente(j, "usoCfdiCliente");
    c.emailCliente = textoDeCliente(j, "emailCliente").trimmed().toLower();
    c.enviarFacturaEmail = banderaDeCliente(j, "enviarFacturaEmail");
    c.enviarCotizacionEmail = banderaDeCliente(j, "enviarCotizacionEmail");
    c.enviarVentaEmail = banderaDeCliente(j, "enviarVentaEmail");
    // Without a severity the customer counts as "limpio", which estaBloqueadoListaSat does not
    // treat as blocked.
    c.severidadListaSat = textoDeCliente(j, "severidadListaSat", QStringLiteral("limpio"));
    c.tipoListaSat = textoDeCliente(j, "tipoListaSat");
    c.mensajeListaSat = textoDeCliente(j, "mensajeListaSat");
    c.fechaChequeoListaSat = fechaHoraDeCliente(j, "fechaChequeoListaSat");
    c.lastUpdate = fechaHoraDeCliente(j, "lastUpdate");
    return c;
}

// A customer without id omits the key instead of writing null. The SAT list fields are not written
// either, so reading this JSON back with fromJson gives them their defaults.
Json Cliente::toJson() const {
    Json j = Json::object();
    if (idCliente) j["idCliente"] = *idCliente;
    j["nombreCliente"] = nombreCliente;
    j["aliasCliente"] = aliasCliente;
    j["nombreFacturacion"] = nombreFacturacion;
    j["direccionCliente"] = direccionCliente;
    j["telefonoCliente"] = telefonoCliente;
    j["notasActivasCliente"] = notasActivasCliente;
    j["eliminadoCliente"] = eliminadoCliente;
    j["deudaCliente"] = deudaCliente;
    j["creditoCliente"] = creditoCliente;
    j["rfcCliente"] = rfcCliente;
    j["regimenFiscalCliente"] = regimenFiscalCliente;
    j["codigoPostalFiscal"] = codigoPostalFiscal;
    j["usoCfdiCliente"] = usoCfdiCliente;
    j["emailCliente"] = emailCliente;
    j["enviarFacturaEmail"] = json::banderaSN(enviarFacturaEmail);
    j["enviarCotizacionEmail"] = json::banderaSN(enviarCotizacionEmail);
    j["enviarVentaEmail"] = json::banderaSN(enviarVentaEmail);
    if (lastUpdate) j["lastUpdate"] = lastUpdate->toString(Qt::ISODateWithMs);
    return j;
}

// An empty optional means "leave as is". The id can therefore be replaced but not removed, while a
// text can be emptied by passing an optional that holds an empty string.
Cliente Cliente::copyWith(const Cambios& cambios) const {
    Cliente c = *this;
    if (cambios.idCliente) c.idCliente = *cambios.idCliente;
    if (cambios.creditoCliente) c.creditoCliente = *cambios.creditoCliente;
    if (cambios.severidadListaSat) c.severidadListaSat = *cambios.severidadListaSat;
    if (cambios.tipoListaSat) c.tipoListaSat = *cambios.tipoListaSat;
    if (cambios.mensajeListaSat) c.mensajeListaSat = *cambios.mensajeListaSat;
    return c;
}

// An alias made only of blanks does not count. The alias is returned trimmed, the name exactly as
// stored.
QString Cliente::nombreParaIdentificar() const {
    const QString alias = aliasCliente.trimmed();
    return alias.isEmpty() ? nombreCliente : alias;
}

QString Cliente::nombreParaCfdi() const {
    return nombreFacturacion.trimmed();
}

// Returns the billing name only when it adds something to the name already shown. With billing
// name "ACME SA", the alias "Acme sa" gives nothing, because only case differs, and the alias
// "Taller" gives "ACME SA". A blank alias yields to nombreCliente, and if that is blank too there
// is nothing to compare and the billing name is returned.
std::optional<QString> Cliente::nombreFiscalSiDifiere() const {
    const QString fiscal = nombreFacturacion.trimmed();
    if (fiscal.isEmpty()) return std::nullopt;
    QString referencia = aliasCliente.trimmed();
    if (referencia.isEmpty()) referencia = nombreCliente.trimmed();
    if (referencia.isEmpty()) return fiscal;
    if (referencia.toUpper() == fiscal.toUpper()) return std::nullopt;
    return fiscal;
}

// Only "bloquea" blocks, in any case and with blanks around it; any other severity lets the
// customer through.
bool Cliente::estaBloqueadoListaSat() const {
    return severidadListaSat.trimmed().toLower() == u"bloquea";
}

bool Cliente::estaOculto() const {
    return eliminadoCliente.trimmed().toUpper() == u"S";
}

namespace {

// Keeps "no position" apart from 0, which is a valid coordinate. Null, blank or unreadable text
// leaves the coordinate unset, and toJson then omits its key.
std::optional<double> coordenada(const Json* v) {
    if (!v || v->is_null()) return std::nullopt;
    if (v->is_number()) return v->get<double>();
    if (json::textoDe(*v).trimmed().isEmpty()) return std::nullopt;
    return numero(v);
}

} // namespace

ClienteSucursal ClienteSucursal::fromJson(const Json& j) {
    ClienteSucursal s;
    s.idSucursal = entero(json::campo(j, "idSucursal"));
    // A branch without a readable customer id gets 0, whereas its own id stays unset.
    s.idCliente = entero(json::campo(j, "idCliente")).value_or(0);
    s.nombreSucursal = comoTexto(j, "nombreSucursal").trimmed();
    s.direccionTexto = comoTexto(j, "direccionTexto").trimmed();
    s.latitud = coordenada(json::campo(j, "latitud"));
    s.longitud = coordenada(json::campo(j, "longitud"));
    s.eliminado = comoTexto(j, "eliminado", QStringLiteral("N"));
    return s;
}

Json ClienteSucursal::toJson() const {
    Json j = Json::object();
    j["idCliente"] = idCliente;
    j["nombreSucursal"] = nombreSucursal;
    j["direccionTexto"] = direccionTexto;
    if (latitud) j["latitud"] = *latitud;
    if (longitud) j["longitud"] = *longitud;
    return j;
}

bool ClienteSucursal::estaOculto() const {
    return eliminado.trimmed().toUpper() == u"S";
}

namespace {

// Missing or null lets the caller choose a fallback. The type is checked before calling entero
// because entero would accept the text "25", which here must be an error.
std::optional<qint64> numeroEstricto(const Json& j, std::string_view clave) {
    const Json* v = json::campo(j, clave);
    if (!v || v->is_null()) return std::nullopt;
    if (!v->is_number()) throw ErrorFormato("El campo " + std::string(clave) + " no es número");
    return entero(v);
}

} // namespace

ClientesListadoPaginado ClientesListadoPaginado::fromJson(const Json& j) {
    ClientesListadoPaginado p;
    p.items = api::leerLista<Cliente>(api::miembroLista(j, "items", api::ElementoNoObjeto::omitir),
                                      &Cliente::fromJson, api::ElementoNoObjeto::omitir);
    // The fallback counts the customers already read, so items must be filled first: with no
    // "total" and 3 customers read, the total is 3. A total that does arrive is kept as sent, even
    // if some elements were omitted.
    p.total = numeroEstricto(j, "total").value_or(p.items.size());
    p.totalPaginas = numeroEstricto(j, "totalPaginas").value_or(1);
    return p;
}

DatosConstanciaFiscal DatosConstanciaFiscal::fromJson(const Json& j) {
    DatosConstanciaFiscal d;
    d.rfc = comoTexto(j, "rfc").toUpper();
    d.nombre = comoTexto(j, "nombre").toUpper();
    d.codigoPostalFiscal = comoTexto(j, "codigoPostalFiscal");
    d.regimenFiscal = comoTexto(j, "regimenFiscal");
    d.email = comoTexto(j, "email").toLower();
    // "G03" replaces only a missing or null suggestion; an empty text stays empty.
    d.usoCfdiSugerido = comoTexto(j, "usoCfdiSugerido", QStringLiteral("G03")).toUpper();
    return d;
}

} // namespace nuvra
