#include "models/licencia.h"

#include "marco/reloj.h"
#include "models/ahorro.h"

namespace nuvra {

using lecturaAhorro::enteroOpcional;
using lecturaAhorro::fechaHora;

namespace {

QString textoLicencia(const Json& j, std::string_view clave, const QString& porOmision = {}) {
    const Json* v = json::campo(j, clave);
    if (!v || v->is_null()) return porOmision;
    return json::textoDe(*v);
}

Json diaONulo(const std::optional<QDateTime>& d) {
    if (!d) return nullptr;
    const QDate dia = d->date();
    return QStringLiteral("%1-%2-%3")
        .arg(dia.year(), 4, 10, QLatin1Char('0'))
        .arg(dia.month(), 2, 10, QLatin1Char('0'))
        .arg(dia.day(), 2, 10, QLatin1Char('0'));
}

Json enteroONuloLicencia(const std::optional<qint64>& v) {
    return v ? Json(*v) : Json(nullptr);
}

} // namespace

LicenciaAsignacion LicenciaAsignacion::fromJson(const Json& j) {
    LicenciaAsignacion a;
    a.idLicenciaAsignacion = enteroOpcional(j, "idLicenciaAsignacion");
    a.idLicencia = enteroOpcional(j, "idLicencia");
    a.nombrePersona = textoLicencia(j, "nombrePersona");
    a.nombreEquipo = textoLicencia(j, "nombreEquipo");
    a.usuarioEquipo = textoLicencia(j, "usuarioEquipo");
    a.notas = textoLicencia(j, "notas");
    return a;
}

Json LicenciaAsignacion::toJson() const {
    Json j = Json::object();
    if (idLicenciaAsignacion) j["idLicenciaAsignacion"] = *idLicenciaAsignacion;
    if (idLicencia) j["idLicencia"] = *idLicencia;
    j["nombrePersona"] = nombrePersona;
    j["nombreEquipo"] = nombreEquipo;
    j["usuarioEquipo"] = usuarioEquipo;
    j["notas"] = notas;
    return j;
}

bool Licencia::estaUsada() const {
    return usada.toUpper() == QStringLiteral("S") || estado.toUpper() == QStringLiteral("EN_USO") ||
           asientosUsados > 0;
}

bool Licencia::vencida() const {
    return fechaVencimiento && fechaVencimiento->date() < ahora().date();
}

bool Licencia::porVencer() const {
    if (!fechaVencimiento || vencida()) return false;
    return fechaVencimiento->date() <= ahora().date().addDays(30);
}

QString Licencia::etiquetaTipo() const {
    const QString t = tipo.toUpper();
    if (t == QStringLiteral("WINDOWS")) return QStringLiteral("Windows");
    if (t == QStringLiteral("OFFICE")) return QStringLiteral("Office");
    if (t == QStringLiteral("WINDOWS_365")) return QStringLiteral("Windows 365");
    if (t == QStringLiteral("KASPERSKY")) return QStringLiteral("Kaspersky");
    if (t == QStringLiteral("OTRO")) {
        const QString otro = tipoOtro.trimmed();
        return otro.isEmpty() ? QStringLiteral("Otro") : otro;
    }
    return tipo;
}

QString Licencia::tituloCard() const {
    const QString n = nombreProducto.trimmed();
    return n.isEmpty() ? etiquetaTipo() : n;
}

Licencia Licencia::fromJson(const Json& j) {
    Licencia l;
    l.idLicencia = enteroOpcional(j, "idLicencia");
    l.tipo = textoLicencia(j, "tipo", QStringLiteral("OTRO"));
    l.tipoOtro = textoLicencia(j, "tipoOtro");
    l.claveProducto = textoLicencia(j, "claveProducto");
    l.nombreProducto = textoLicencia(j, "nombreProducto");
    l.esCompartida = textoLicencia(j, "esCompartida", QStringLiteral("N"));
    l.maxAsientos = enteroOpcional(j, "maxAsientos").value_or(1);
    l.usuarioCuenta = textoLicencia(j, "usuarioCuenta");
    l.contrasenaCuenta = textoLicencia(j, "contrasenaCuenta");
    l.idCliente = enteroOpcional(j, "idCliente");
    l.clienteNombre = textoLicencia(j, "clienteNombre");
    l.proveedorNombre = textoLicencia(j, "proveedorNombre");
    l.proveedorWeb = textoLicencia(j, "proveedorWeb");
    l.proveedorTelefono = textoLicencia(j, "proveedorTelefono");
    l.fechaCompra = fechaHora(j, "fechaCompra");
    l.fechaActivacion = fechaHora(j, "fechaActivacion");
    l.fechaVencimiento = fechaHora(j, "fechaVencimiento");
    l.estado = textoLicencia(j, "estado", QStringLiteral("DISPONIBLE"));
    l.notas = textoLicencia(j, "notas");
    if (const Json* a = json::campo(j, "asignaciones"); a && a->is_array()) {
        for (const Json& e : *a) {
            if (e.is_object()) l.asignaciones.push_back(LicenciaAsignacion::fromJson(e));
        }
    }
    l.asientosUsados = enteroOpcional(j, "asientosUsados").value_or(l.asignaciones.size());
    l.usada = textoLicencia(j, "usada", QStringLiteral("N"));
    return l;
}

Json Licencia::toJson() const {
    Json j = Json::object();
    if (idLicencia) j["idLicencia"] = *idLicencia;
    j["tipo"] = tipo;
    j["tipoOtro"] = tipoOtro;
    j["claveProducto"] = claveProducto;
    j["nombreProducto"] = nombreProducto;
    j["esCompartida"] = esCompartida;
    j["maxAsientos"] = maxAsientos;
    j["usuarioCuenta"] = usuarioCuenta;
    j["contrasenaCuenta"] = contrasenaCuenta;
    j["idCliente"] = enteroONuloLicencia(idCliente);
    j["clienteNombre"] = clienteNombre;
    j["proveedorNombre"] = proveedorNombre;
    j["proveedorWeb"] = proveedorWeb;
    j["proveedorTelefono"] = proveedorTelefono;
    j["fechaCompra"] = diaONulo(fechaCompra);
    j["fechaActivacion"] = diaONulo(fechaActivacion);
    j["fechaVencimiento"] = diaONulo(fechaVencimiento);
    j["estado"] = estado;
    j["notas"] = notas;
    Json asignados = Json::array();
    for (const auto& a : asignaciones)
        asignados.push_back(a.toJson());
    j["asignaciones"] = std::move(asignados);
    return j;
}

LicenciaAlertas LicenciaAlertas::fromJson(const Json& j) {
    LicenciaAlertas a;
    a.vencidas = enteroOpcional(j, "vencidas").value_or(0);
    a.porVencer = enteroOpcional(j, "porVencer").value_or(0);
    a.total = enteroOpcional(j, "total").value_or(0);
    return a;
}

} // namespace nuvra
