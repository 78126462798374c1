/*
 * Reads the operating balance of a period from nested JSON into one flat record.
 * BalanceOperativo::fromJson first takes out the five sections, then pulls each figure with the
 * small readers above it, and last builds the best-seller list. Absent, null or unreadable figures
 * become 0, so a 0 in the record does not tell whether the figure was sent.
 */
#include "models/balance_operativo.h"
#include "marco/entero_acotado.h"

#include "marco/json/json.h"

#include <cmath>

namespace nuvra {

namespace {

// A JSON number is returned as it is; anything else goes through its text form, so " 12.5 " gives
// 12.5 while "12,5" does not parse and gives 0.
double decimalBalance(const Json& j, std::string_view clave) {
    const Json* v = json::campo(j, clave);
    if (!v || v->is_null()) return 0;
    if (v->is_number()) return v->get<double>();
    bool ok = false;
    const double d = json::textoDe(*v).trimmed().toDouble(&ok);
    return ok ? d : 0;
}

qint64 enteroBalance(const Json& j, std::string_view clave) {
    const Json* v = json::campo(j, clave);
    if (!v || v->is_null()) return 0;
    if (v->is_number_integer()) return v->get<qint64>();
    if (v->is_number_unsigned()) return static_cast<qint64>(v->get<quint64>());
    if (v->is_number_float()) {
        const double d = v->get<double>();
        // The fraction is dropped towards zero, 3.9 to 3 and -3.9 to -3. NaN and infinity have no
        // integer value and give 0.
        return std::isfinite(d) ? enteroAcotado<qint64>(std::trunc(d)) : 0;
    }
    bool ok = false;
    // The text must be a whole number: "12" gives 12 but "12.5" gives 0, unlike the JSON number
    // 12.5, which gives 12.
    const qint64 n = json::textoDe(*v).trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

QString textoBalance(const Json& j, std::string_view clave, const QString& porOmision = {}) {
    const Json* v = json::campo(j, clave);
    // The default replaces only an absent or null value, not an empty text.
    return v && !v->is_null() ? json::textoDe(*v) : porOmision;
}

Json seccion(const Json& j, std::string_view clave) {
    const Json* v = json::campo(j, clave);
    // An empty object lets the readers run on an absent section and give zeros.
    if (!v || v->is_null()) return Json::object();
    if (!v->is_object()) throw ErrorFormato("La sección " + std::string(clave) + " no es objeto");
    return *v;
}

} // namespace

BalanceOperativoMasVendido BalanceOperativoMasVendido::fromJson(const Json& j) {
    // Filled by position, so the order must follow the field declarations; swapping the two
    // amounts would still compile.
    return {textoBalance(j, "nombreArticulo"), textoBalance(j, "sku"), decimalBalance(j, "totalCantidad"),
            decimalBalance(j, "totalImporte")};
}

BalanceOperativo BalanceOperativo::fromJson(const Json& j) {
    BalanceOperativo b;
    b.fechaDesde = textoBalance(j, "fechaDesde");
    b.fechaHasta = textoBalance(j, "fechaHasta");
    b.alcance = textoBalance(j, "alcance", QStringLiteral("empresa"));
    const Json ventas = seccion(j, "ventas");
    const Json cxc = seccion(j, "cuentasPorCobrar");
    const Json proveedores = seccion(j, "deudaProveedores");
    const Json acreedores = seccion(j, "deudaAcreedores");
    const Json inventario = seccion(j, "inventario");
    b.totalDocumentos = enteroBalance(ventas, "totalDocumentos");
    b.totalImporte = decimalBalance(ventas, "totalImporte");
    b.costoEstimado = decimalBalance(ventas, "costoEstimado");
    b.utilidadBruta = decimalBalance(ventas, "utilidadBruta");
    b.totalSaldoPendiente = decimalBalance(cxc, "totalSaldoPendiente");
    b.totalClientesConDeuda = enteroBalance(cxc, "totalClientesConDeuda");
    b.totalDeuda = decimalBalance(proveedores, "totalDeuda");
    b.totalProveedoresConDeuda = enteroBalance(proveedores, "totalProveedoresConDeuda");
    b.totalDeudaAcreedores = decimalBalance(acreedores, "total");
    b.cantidadAcreedores = enteroBalance(acreedores, "cantidad");
    b.totalArticulos = enteroBalance(inventario, "totalArticulos");
    b.unidadesStock = decimalBalance(inventario, "unidadesStock");
    b.valorCosto = decimalBalance(inventario, "valorCosto");
    b.valorVenta = decimalBalance(inventario, "valorVenta");
    if (const Json* m = json::campo(j, "masVendidos"); m && m->is_array()) {
        for (const Json& e : *m) {
            // Elements that are not objects are skipped.
            if (e.is_object()) b.masVendidos.push_back(BalanceOperativoMasVendido::fromJson(e));
        }
    }
    return b;
}

bool BalanceOperativo::esAlcancePropio() const {
    // Case does not matter but spaces do: "PROPIO" matches, " propio " does not.
    return alcance.toLower() == u"propio";
}

} // namespace nuvra
