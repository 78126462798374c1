#include "models/balance_operativo.h"

#include <cmath>

namespace nuvra {

namespace {

double decimal(const Json& j, std::string_view clave) {
    const Json* v = json::campo(j, clave);
    if (!v || v->is_null()) return 0;
    if (v->is_number()) return v->get<double>();
    bool ok = false;
    const double d = json::textoDe(*v).trimmed().toDouble(&ok);
    return ok ? d : 0;
}

qint64 entero(const Json& j, std::string_view clave) {
    const Json* v = json::campo(j, clave);
    if (!v || v->is_null()) return 0;
    if (v->is_number_integer()) return v->get<qint64>();
    if (v->is_number_unsigned()) return static_cast<qint64>(v->get<quint64>());
    if (v->is_number_float()) {
        const double d = v->get<double>();
        return std::isfinite(d) ? static_cast<qint64>(std::trunc(d)) : 0;
    }
    bool ok = false;
    const qint64 n = json::textoDe(*v).trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

QString texto(const Json& j, std::string_view clave, const QString& porOmision = {}) {
    const Json* v = json::campo(j, clave);
    return v && !v->is_null() ? json::textoDe(*v) : porOmision;
}

Json seccion(const Json& j, std::string_view clave) {
    const Json* v = json::campo(j, clave);
    if (!v || v->is_null()) return Json::object();
    if (!v->is_object()) throw ErrorFormato("La sección " + std::string(clave) + " no es objeto");
    return *v;
}

} // namespace

BalanceOperativoMasVendido BalanceOperativoMasVendido::fromJson(const Json& j) {
    return {texto(j, "nombreArticulo"), texto(j, "sku"), decimal(j, "totalCantidad"),
            decimal(j, "totalImporte")};
}

BalanceOperativo BalanceOperativo::fromJson(const Json& j) {
    BalanceOperativo b;
    b.fechaDesde = texto(j, "fechaDesde");
    b.fechaHasta = texto(j, "fechaHasta");
    b.alcance = texto(j, "alcance", QStringLiteral("empresa"));
    const Json ventas = seccion(j, "ventas");
    const Json cxc = seccion(j, "cuentasPorCobrar");
    const Json proveedores = seccion(j, "deudaProveedores");
    const Json acreedores = seccion(j, "deudaAcreedores");
    const Json inventario = seccion(j, "inventario");
    b.totalDocumentos = entero(ventas, "totalDocumentos");
    b.totalImporte = decimal(ventas, "totalImporte");
    b.costoEstimado = decimal(ventas, "costoEstimado");
    b.utilidadBruta = decimal(ventas, "utilidadBruta");
    b.totalSaldoPendiente = decimal(cxc, "totalSaldoPendiente");
    b.totalClientesConDeuda = entero(cxc, "totalClientesConDeuda");
    b.totalDeuda = decimal(proveedores, "totalDeuda");
    b.totalProveedoresConDeuda = entero(proveedores, "totalProveedoresConDeuda");
    b.totalDeudaAcreedores = decimal(acreedores, "total");
    b.cantidadAcreedores = entero(acreedores, "cantidad");
    b.totalArticulos = entero(inventario, "totalArticulos");
    b.unidadesStock = decimal(inventario, "unidadesStock");
    b.valorCosto = decimal(inventario, "valorCosto");
    b.valorVenta = decimal(inventario, "valorVenta");
    if (const Json* m = json::campo(j, "masVendidos"); m && m->is_array()) {
        for (const Json& e : *m) {
            if (e.is_object()) b.masVendidos.push_back(BalanceOperativoMasVendido::fromJson(e));
        }
    }
    return b;
}

bool BalanceOperativo::esAlcancePropio() const {
    return alcance.toLower() == u"propio";
}

} // namespace nuvra
