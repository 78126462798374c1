#include "models/corte_caja.h"

#include <cmath>

namespace nuvra {

namespace {

const Json* valor(const Json& j, std::string_view clave) {
    const Json* v = json::campo(j, clave);
    return v && !v->is_null() ? v : nullptr;
}

std::optional<double> decimalOpcional(const Json& j, std::string_view clave) {
    const Json* v = valor(j, clave);
    if (!v) return std::nullopt;
    if (!v->is_number()) throw ErrorFormato("La cifra " + std::string(clave) + " no es número");
    return v->get<double>();
}

double decimal(const Json& j, std::string_view clave) {
    return decimalOpcional(j, clave).value_or(0);
}

qint64 entero(const Json& j, std::string_view clave) {
    const Json* v = valor(j, clave);
    if (!v) return 0;
    if (!v->is_number()) throw ErrorFormato("La cifra " + std::string(clave) + " no es número");
    if (v->is_number_float()) return static_cast<qint64>(std::trunc(v->get<double>()));
    return v->get<qint64>();
}

QString texto(const Json& j, std::string_view clave) {
    const Json* v = valor(j, clave);
    return v ? json::textoDe(*v) : QString();
}

template <class T> QList<T> filas(const Json& j, std::string_view clave) {
    QList<T> salida;
    const Json* v = json::campo(j, clave);
    if (!v || !v->is_array()) return salida;
    for (const Json& e : *v) {
        if (e.is_object()) salida.push_back(T::fromJson(e));
    }
    return salida;
}

QString primeroNoVacio(const QString& a, const QString& b) {
    const QString x = a.trimmed();
    if (!x.isEmpty()) return x;
    const QString y = b.trimmed();
    return y.isEmpty() ? QStringLiteral("Usuario") : y;
}

// La base sobre la que se ponen las claves que mandó el servidor.
Json encima(Json base, const Json& j) {
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it)
            base[it.key()] = it.value();
    }
    return base;
}

} // namespace

CajaUsuarioResumen CajaUsuarioResumen::fromJson(const Json& j) {
    CajaUsuarioResumen r;
    r.idUsuario = entero(j, "idUsuario");
    r.nombre = texto(j, "nombre");
    r.usuario = texto(j, "usuario");
    r.documentos = entero(j, "documentos");
    r.contado = decimal(j, "contado");
    r.abonos = decimal(j, "abonos");
    r.cobrado = decimal(j, "cobrado");
    r.entregado = decimal(j, "entregado");
    r.reserva = decimal(j, "reserva");
    r.pagosDeuda = decimal(j, "pagosDeuda");
    r.ahorroDepositosCaja = decimal(j, "ahorroDepositosCaja");
    r.ahorroRetirosCaja = decimal(j, "ahorroRetirosCaja");
    r.pendiente = decimal(j, "pendiente");
    return r;
}

QString CajaUsuarioResumen::etiquetaCorta() const {
    return primeroNoVacio(usuario, nombre);
}

QString CajaUsuarioResumen::nombreParaIdentificar() const {
    const QString n = nombre.trimmed();
    return n.isEmpty() ? etiquetaCorta() : n;
}

CajaEquipoResumen CajaEquipoResumen::fromJson(const Json& j) {
    CajaEquipoResumen r;
    const Json base{{"idUsuario", 0}, {"nombre", "Equipo"}};
    const Json* t = json::campo(j, "totales");
    r.totales = CajaUsuarioResumen::fromJson(t && t->is_object() ? encima(base, *t) : base);
    r.porUsuario = filas<CajaUsuarioResumen>(j, "porUsuario");
    return r;
}

EntregaCajaResumen EntregaCajaResumen::fromJson(const Json& j) {
    EntregaCajaResumen r;
    r.ventas = decimal(j, "ventas");
    r.abonos = decimal(j, "abonos");
    r.cobrado = decimalOpcional(j, "cobrado").value_or(r.ventas + r.abonos);
    r.entregado = decimal(j, "entregado");
    r.reserva = decimal(j, "reserva");
    r.pagosDeuda = decimal(j, "pagosDeuda");
    r.ahorroDepositosCaja = decimal(j, "ahorroDepositosCaja");
    r.ahorroRetirosCaja = decimal(j, "ahorroRetirosCaja");
    r.pendiente = decimal(j, "pendiente");
    if (const Json* m = json::campo(j, "movimientos"); m && m->is_array()) {
        for (const Json& e : *m) {
            if (e.is_object()) r.movimientos.push_back(e);
        }
    }
    return r;
}

VentaHoyCobrador VentaHoyCobrador::fromJson(const Json& j) {
    return {texto(j, "nombre"), texto(j, "usuario"), decimal(j, "cobrado")};
}

QString VentaHoyCobrador::etiquetaCorta() const {
    return primeroNoVacio(usuario, nombre);
}

VentasHoyResumen VentasHoyResumen::fromJson(const Json& j) {
    VentasHoyResumen r;
    r.totalDocumentos = entero(j, "totalDocumentos");
    r.totalImporte = decimal(j, "totalImporte");
    r.porCobrador = filas<VentaHoyCobrador>(j, "porCobrador");
    if (const auto contado = decimalOpcional(j, "totalContado")) {
        r.totalContado = *contado;
    } else {
        for (const auto& c : r.porCobrador)
            r.totalContado += c.cobrado;
    }
    if (const auto credito = decimalOpcional(j, "totalCredito")) {
        r.totalCredito = *credito;
    } else {
        r.totalCredito = std::max(0.0, std::round((r.totalImporte - r.totalContado) * 100) / 100);
    }
    return r;
}

CorteCaja CorteCaja::fromJson(const Json& j) {
    CorteCaja c;
    c.idCorte = entero(j, "idCorte");
    c.folio = entero(j, "folio");
    c.fecha = texto(j, "fecha");
    if (const Json* v = valor(j, "cerradoEn")) c.cerradoEn = json::textoDe(*v);
    c.nombreUsuarioCierre = texto(j, "nombreUsuarioCierre");
    c.usuarioCierre = texto(j, "usuarioCierre");
    c.documentos = entero(j, "documentos");
    c.contado = decimal(j, "contado");
    c.abonos = decimal(j, "abonos");
    c.cobrado = decimal(j, "cobrado");
    c.entregado = decimal(j, "entregado");
    c.reserva = decimal(j, "reserva");
    c.pagosDeuda = decimal(j, "pagosDeuda");
    c.ahorroDepositosCaja = decimal(j, "ahorroDepositosCaja");
    c.ahorroRetirosCaja = decimal(j, "ahorroRetirosCaja");
    c.pendiente = decimal(j, "pendiente");
    c.totalCredito = decimal(j, "totalCredito");
    c.totalImporte = decimal(j, "totalImporte");
    c.material = decimal(j, "material");
    c.reinversion = decimal(j, "reinversion");
    c.gananciaCasa = decimal(j, "gananciaCasa");
    c.personal = decimal(j, "personal");
    c.observaciones = texto(j, "observaciones");
    c.totalTerminalMp = decimal(j, "totalTerminalMp");
    c.comisionTerminalMp = decimal(j, "comisionTerminalMp");
    c.netoTerminalMp = decimal(j, "netoTerminalMp");
    c.cobrosTerminalMp = entero(j, "cobrosTerminalMp");
    c.porUsuario = filas<CajaUsuarioResumen>(j, "porUsuario");
    return c;
}

QString CorteCaja::etiquetaUsuarioCierre() const {
    return primeroNoVacio(nombreUsuarioCierre, usuarioCierre);
}

ListaCortesCaja ListaCortesCaja::fromJson(const Json& j) {
    ListaCortesCaja l;
    l.items = filas<CorteCaja>(j, "items");
    l.total = valor(j, "total") ? entero(j, "total") : l.items.size();
    return l;
}

} // namespace nuvra
