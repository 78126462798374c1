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
        if (!std::isfinite(d)) return std::nullopt;
        return enteroAcotado<qint64>(std::trunc(d));
    }
    bool ok = false;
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

QString comoTexto(const Json& j, std::string_view clave, const QString& porOmision = {}) {
    const Json* v = json::campo(j, clave);
    if (!v || v->is_null()) return porOmision;
    return json::textoDe(*v);
}

QString textoEstricto(const Json& j, std::string_view clave, const QString& porOmision = {}) {
    const Json* v = json::campo(j, clave);
    if (!v || v->is_null()) return porOmision;
    if (!v->is_string()) throw ErrorFormato("El campo " + std::string(clave) + " no es texto");
    return json::textoDe(*v);
}

bool bandera(const Json& j, std::string_view clave) {
    const Json* v = json::campo(j, clave);
    return Cliente::interpretarBanderaSiNo(v ? *v : Json());
}

} // namespace

bool Cliente::interpretarBanderaSiNo(const Json& valor) {
    if (valor.is_null()) return false;
    if (valor.is_boolean()) return valor.get<bool>();
    if (valor.is_number()) return valor.get<double>() != 0;
    const QString s = json::textoDe(valor).trimmed().toUpper();
    return s == u"S" || s == u"Y" || s == u"TRUE" || s == u"1";
}

Cliente Cliente::fromJson(const Json& j) {
    // Lo lee también la caché sin conexión, fuera de api::leerLista.
    json::exigirRegistroCuerdo(j);
    Cliente c;
    c.idCliente = entero(json::campo(j, "idCliente"));
    c.nombreCliente = textoEstricto(j, "nombreCliente");
    c.aliasCliente = comoTexto(j, "aliasCliente");
    c.nombreFacturacion = comoTexto(j, "nombreFacturacion");
    c.direccionCliente = textoEstricto(j, "direccionCliente");
    c.telefonoCliente = textoEstricto(j, "telefonoCliente");
    c.notasActivasCliente = entero(json::campo(j, "notasActivasCliente")).value_or(0);
    c.eliminadoCliente = textoEstricto(j, "eliminadoCliente", QStringLiteral("N"));
    c.deudaCliente = numero(json::campo(j, "deudaCliente")).value_or(0);
    c.creditoCliente = numero(json::campo(j, "creditoCliente")).value_or(0);
    c.rfcCliente = comoTexto(j, "rfcCliente");
    c.regimenFiscalCliente = comoTexto(j, "regimenFiscalCliente");
    c.codigoPostalFiscal = comoTexto(j, "codigoPostalFiscal");
    c.usoCfdiCliente = comoTexto(j, "usoCfdiCliente");
    c.emailCliente = comoTexto(j, "emailCliente").trimmed().toLower();
    c.enviarFacturaEmail = bandera(j, "enviarFacturaEmail");
    c.enviarCotizacionEmail = bandera(j, "enviarCotizacionEmail");
    c.enviarVentaEmail = bandera(j, "enviarVentaEmail");
    c.severidadListaSat = comoTexto(j, "severidadListaSat", QStringLiteral("limpio"));
    c.tipoListaSat = comoTexto(j, "tipoListaSat");
    c.mensajeListaSat = comoTexto(j, "mensajeListaSat");
    c.fechaChequeoListaSat = fechaHora(json::campo(j, "fechaChequeoListaSat"));
    c.lastUpdate = fechaHora(json::campo(j, "lastUpdate"));
    return c;
}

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

Cliente Cliente::copyWith(const Cambios& cambios) const {
    Cliente c = *this;
    if (cambios.idCliente) c.idCliente = *cambios.idCliente;
    if (cambios.creditoCliente) c.creditoCliente = *cambios.creditoCliente;
    if (cambios.severidadListaSat) c.severidadListaSat = *cambios.severidadListaSat;
    if (cambios.tipoListaSat) c.tipoListaSat = *cambios.tipoListaSat;
    if (cambios.mensajeListaSat) c.mensajeListaSat = *cambios.mensajeListaSat;
    return c;
}

QString Cliente::nombreParaIdentificar() const {
    const QString alias = aliasCliente.trimmed();
    return alias.isEmpty() ? nombreCliente : alias;
}

QString Cliente::nombreParaCfdi() const {
    return nombreFacturacion.trimmed();
}

std::optional<QString> Cliente::nombreFiscalSiDifiere() const {
    const QString fiscal = nombreFacturacion.trimmed();
    if (fiscal.isEmpty()) return std::nullopt;
    QString referencia = aliasCliente.trimmed();
    if (referencia.isEmpty()) referencia = nombreCliente.trimmed();
    if (referencia.isEmpty()) return fiscal;
    if (referencia.toUpper() == fiscal.toUpper()) return std::nullopt;
    return fiscal;
}

bool Cliente::estaBloqueadoListaSat() const {
    return severidadListaSat.trimmed().toLower() == u"bloquea";
}

bool Cliente::estaOculto() const {
    return eliminadoCliente.trimmed().toUpper() == u"S";
}

namespace {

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
    d.usoCfdiSugerido = comoTexto(j, "usoCfdiSugerido", QStringLiteral("G03")).toUpper();
    return d;
}

} // namespace nuvra
