/*
 * Converts warehouse JSON into plain structs and turns codes and quantities into text for display.
 * Each fromJson starts from a default struct and fills it through the small readers that take a
 * key; these find the value, or a shared null, and pass it to the public readers, so a missing key
 * and a null normally read the same. The optional readers break that rule where absence has its
 * own meaning. A supplier return also reads its nested lines and rejects a malformed list, while
 * toJson goes the other way and builds JSON from a captured line.
 */
#include "models/almacen_models.h"
#include "marco/entero_acotado.h"

#include "marco/json/json.h"
#include "models/lectura_tolerante.h"

#include <QHash>
#include <QTimeZone>
#include <cmath>

namespace nuvra {

namespace {

// Returns a reference and never a null pointer, so callers can chain readers without checking. The
// null is static because a local one would dangle after the return; a found value still belongs to
// j, so the reference must not outlive it.
const Json& valorDe(const Json& j, std::string_view clave) {
    static const Json nulo;
    const Json* v = json::campo(j, clave);
    return v ? *v : nulo;
}
QString textoDe(const Json& j, std::string_view clave) {
    return textoAlmacen(valorDe(j, clave));
}
double numDe(const Json& j, std::string_view clave) {
    return numAlmacen(valorDe(j, clave));
}
// Drops the fraction toward zero, so 2.9 gives 2 and -2.9 gives -2. The conversion goes through
// enteroAcotado because a plain cast of a double outside the qint64 range is undefined behaviour.
qint64 enteroDe(const Json& j, std::string_view clave) {
    return enteroAcotado<qint64>(std::trunc(numDe(j, clave)));
}
std::optional<QDateTime> fechaDe(const Json& j, std::string_view clave) {
    return fechaAlmacen(valorDe(j, clave));
}
// Ausente o nulo: sin valor.
std::optional<double> numOpcional(const Json& j, std::string_view clave) {
    const Json* v = json::campo(j, clave);
    if (!v || v->is_null()) return std::nullopt;
    return numAlmacen(*v);
}
// Solo ausente: sin valor; nulo es 0.
std::optional<double> numSiEsta(const Json& j, std::string_view clave) {
    // Presence has to be tested first: numDe goes through valorDe, where a missing key and a null
    // are already the same.
    if (!json::tiene(j, clave)) return std::nullopt;
    return numDe(j, clave);
}

// The code doubles as the default value, so one that is not in the table is shown unchanged
// instead of as a blank.
QString leyenda(const QHash<QString, QString>& tabla, const QString& codigo) {
    return tabla.value(codigo, codigo);
}

} // namespace

QString textoAlmacen(const Json& v) {
    return v.is_null() ? QString() : json::textoDe(v);
}

double numAlmacen(const Json& v) {
    return lecturaTolerante::numero(v);
}

std::optional<qint64> idAlmacen(const Json& v) {
    const qint64 n = enteroAcotado<qint64>(std::trunc(numAlmacen(v)));
    // Ids start at 1, and the test runs after truncation: 0.9 becomes 0 and gives no value, while
    // 1.7 becomes 1 and is accepted.
    if (n < 1) return std::nullopt;
    return n;
}

std::optional<QDateTime> fechaAlmacen(const Json& v) {
    if (v.is_null()) return std::nullopt;
    const QString t = json::textoDe(v).trimmed();
    if (t.isEmpty()) return std::nullopt;
    auto d = lecturaTolerante::momentoIso(t);
    // Changes only how the moment is expressed, not the instant itself. Text that could not be
    // read as a date leaves d empty and is returned that way.
    if (d) d = d->toLocalTime();
    return d;
}

QString cantidadAlmacen(double cantidad) {
    // Whole quantities skip the decimal path. NaN and infinity fail this test, so they never reach
    // the integer conversion.
    if (std::isfinite(cantidad) && cantidad == std::trunc(cantidad)) {
        return QString::number(enteroAcotado<qint64>(cantidad));
    }
    QString t = QString::number(cantidad, 'f', 3);
    // Three fixed decimals guarantee a point in any finite number, so this loop cannot eat zeros
    // of the integer part: 10.0004 becomes "10.000", then "10.", and the next step removes the
    // point to leave "10".
    while (t.endsWith(QLatin1Char('0')))
        t.chop(1);
    if (t.endsWith(QLatin1Char('.'))) t.chop(1);
    // A tiny negative rounds to zero but keeps its sign: -0.0004 passes through "-0.000" and "-0."
    // to "-0", which would look odd on screen.
    if (t == QStringLiteral("-0")) t = QStringLiteral("0");
    return t;
}

ConteoResumen ConteoResumen::fromJson(const Json& j) {
    ConteoResumen c;
    c.idConteo = enteroDe(j, "idConteo");
    c.estado = textoDe(j, "estado");
    c.observaciones = textoDe(j, "observaciones");
    c.nombreDepartamento = textoDe(j, "nombreDepartamento");
    c.nombreUsuario = textoDe(j, "nombreUsuario");
    c.creadoEn = fechaDe(j, "creadoEn");
    c.cerradoEn = fechaDe(j, "cerradoEn");
    c.renglones = enteroDe(j, "renglones");
    c.contados = enteroDe(j, "contados");
    c.conDiferencia = enteroDe(j, "conDiferencia");
    return c;
}

ConteoLinea ConteoLinea::fromJson(const Json& j) {
    ConteoLinea l;
    l.idArticulo = enteroDe(j, "idArticulo");
    l.nombreArticulo = textoDe(j, "nombreArticulo");
    l.sku = textoDe(j, "sku");
    l.codigoBarras = textoDe(j, "codigoBarras");
    l.ubicacion = textoDe(j, "ubicacion");
    l.precioCompra = numDe(j, "precioCompra");
    l.stockSistema = numDe(j, "stockSistema");
    // Kept optional so that a line not counted yet (missing or null) differs from one counted as
    // 0.
    l.stockContado = numOpcional(j, "stockContado");
    l.diferencia = numOpcional(j, "diferencia");
    const Json& d = valorDe(j, "permiteDecimales");
    // Accepts a JSON boolean or a value that reads as exactly 1; 0 or 2 means no. The type is
    // checked before get<bool>() so that it runs only on a real boolean.
    l.permiteDecimales = (d.is_boolean() && d.get<bool>()) || (!d.is_boolean() && numAlmacen(d) == 1.0);
    return l;
}

QString MovimientoInventario::tipoLegible() const {
    static const QHash<QString, QString> tabla{
        {QStringLiteral("SALIDA_VENTA"), QStringLiteral("Venta")},
        {QStringLiteral("CANCELACION_VENTA"), QStringLiteral("Cancelación de venta")},
        {QStringLiteral("INGRESO_COMPRA"), QStringLiteral("Ingreso de mercancía")},
        {QStringLiteral("AJUSTE_MAS"), QStringLiteral("Ajuste (entrada)")},
        {QStringLiteral("AJUSTE_MENOS"), QStringLiteral("Ajuste (salida)")},
        {QStringLiteral("SALIDA_CINTA"), QStringLiteral("Salida a cinta")},
        {QStringLiteral("DEVOLUCION_CINTA"), QStringLiteral("Devolución de cinta")},
        {QStringLiteral("CORRECCION"), QStringLiteral("Corrección al editar")},
        {QStringLiteral("DEVOLUCION_PROVEEDOR"), QStringLiteral("Devolución a proveedor")},
    };
    return leyenda(tabla, tipo);
}

// Shares the lookup rule of leyenda with the other tables. "CORRECCION" is also a movement type
// with a different label there, so the two tables cannot be merged.
QString etiquetaMotivoInventario(const QString& codigo) {
    static const QHash<QString, QString> tabla{
        {QStringLiteral("ROBO_HORMIGA"), QStringLiteral("Robo hormiga")},
        {QStringLiteral("MERMA"), QStringLiteral("Merma")},
        {QStringLiteral("DESECHO"), QStringLiteral("Desecho")},
        {QStringLiteral("NO_SIRVE"), QStringLiteral("No sirve / dañado")},
        {QStringLiteral("HALLAZGO"), QStringLiteral("Hallazgo (sobrante)")},
        {QStringLiteral("CORRECCION"), QStringLiteral("Corrección")},
        {QStringLiteral("CONTEO"), QStringLiteral("Conteo físico")},
        {QStringLiteral("OTRO"), QStringLiteral("Otro")},
    };
    return leyenda(tabla, codigo);
}

QString MovimientoInventario::motivoLegible() const {
    if (motivo.isEmpty()) return {};
    return etiquetaMotivoInventario(motivo);
}

MovimientoInventario MovimientoInventario::fromJson(const Json& j) {
    MovimientoInventario m;
    m.idMovimiento = enteroDe(j, "idMovimiento");
    m.tipo = textoDe(j, "tipo");
    m.motivo = textoDe(j, "motivo");
    m.cantidad = numDe(j, "cantidad");
    m.stockAntes = numDe(j, "stockAntes");
    m.stockDespues = numDe(j, "stockDespues");
    m.nota = textoDe(j, "nota");
    m.nombreUsuario = textoDe(j, "nombreUsuario");
    m.creadoEn = fechaDe(j, "creadoEn");
    return m;
}

DevolucionProveedorLinea DevolucionProveedorLinea::fromJson(const Json& j) {
    DevolucionProveedorLinea l;
    l.nombreArticulo = textoDe(j, "nombreArticulo");
    l.sku = textoDe(j, "sku");
    l.cantidad = numDe(j, "cantidad");
    // Costs keep "not sent" apart from zero: without the key there is no value, so a caller can
    // tell a hidden or unknown cost from a free item.
    l.costoUnitario = numSiEsta(j, "costoUnitario");
    l.costoTotal = numSiEsta(j, "costoTotal");
    l.series = textoDe(j, "series");
    return l;
}

DevolucionProveedor DevolucionProveedor::fromJson(const Json& j) {
    DevolucionProveedor d;
    d.idDevolucion = enteroDe(j, "idDevolucion");
    d.nombreProveedor = textoDe(j, "nombreProveedor");
    d.fecha = fechaDe(j, "fecha");
    d.motivo = textoDe(j, "motivo");
    d.referencia = textoDe(j, "referencia");
    d.totalPiezas = numDe(j, "totalPiezas");
    d.totalCosto = numSiEsta(j, "totalCosto");
    d.aplicadoDeuda = numDe(j, "aplicadoDeuda");
    d.nombreUsuario = textoDe(j, "nombreUsuario");
    const Json& lineas = valorDe(j, "lineas");
    // Three cases: an array is read in order, a missing or null list leaves the return without
    // lines, and any other type throws.
    if (lineas.is_array()) {
        for (const Json& e : lineas) {
            // One bad element aborts the whole return, because skipping it would leave lines that
            // no longer match the totals read above.
            if (!e.is_object()) throw ErrorFormato("Se esperaba un objeto en la lista");
            d.lineas.push_back(DevolucionProveedorLinea::fromJson(e));
        }
    } else if (!lineas.is_null()) {
        throw ErrorFormato("Se esperaba una lista");
    }
    return d;
}

Json DevolucionLineaCaptura::toJson() const {
    Json j{{"idArticulo", idArticulo}, {"cantidad", cantidad}};
    // The key is left out entirely when there are no series, rather than sent as an empty list.
    if (!series.isEmpty()) {
        Json lista = Json::array();
        for (const QString& s : series)
            lista.push_back(s);
        j["series"] = std::move(lista);
    }
    return j;
}

QString SerieArticulo::estadoLegible() const {
    static const QHash<QString, QString> tabla{
        {QStringLiteral("EN_STOCK"), QStringLiteral("En almacén")},
        {QStringLiteral("VENDIDA"), QStringLiteral("Vendida")},
        {QStringLiteral("DEVUELTA_PROVEEDOR"), QStringLiteral("Devuelta a proveedor")},
        {QStringLiteral("BAJA"), QStringLiteral("Baja")},
    };
    return leyenda(tabla, estado);
}

SerieArticulo SerieArticulo::fromJson(const Json& j) {
    SerieArticulo s;
    s.idSerie = enteroDe(j, "idSerie");
    s.serie = textoDe(j, "serie");
    s.estado = textoDe(j, "estado");
    s.nombreArticulo = textoDe(j, "nombreArticulo");
    s.sku = textoDe(j, "sku");
    s.folioVenta = textoDe(j, "folioVenta");
    s.nombreCliente = textoDe(j, "nombreCliente");
    s.fechaVenta = fechaDe(j, "fechaVenta");
    // Uses idAlmacen rather than enteroDe, so 0 or a negative number means no linked return;
    // idSerie, in contrast, keeps such a number.
    s.idDevolucion = idAlmacen(valorDe(j, "idDevolucion"));
    s.mesesGarantia = enteroDe(j, "mesesGarantia");
    s.garantiaVence = textoDe(j, "garantiaVence");
    const Json& g = valorDe(j, "garantiaVigente");
    // Stricter than permiteDecimales: only a JSON true counts, and a 1 or the text "true" reads as
    // not in force.
    s.garantiaVigente = g.is_boolean() && g.get<bool>();
    s.nota = textoDe(j, "nota");
    return s;
}

} // namespace nuvra
