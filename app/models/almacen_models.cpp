#include "models/almacen_models.h"

#include "models/lectura_tolerante.h"

#include <QHash>
#include <QTimeZone>
#include <cmath>

namespace nuvra {

namespace {

const Json& valor(const Json& j, std::string_view clave) {
    static const Json nulo;
    const Json* v = json::campo(j, clave);
    return v ? *v : nulo;
}
QString texto(const Json& j, std::string_view clave) {
    return textoAlmacen(valor(j, clave));
}
double num(const Json& j, std::string_view clave) {
    return numAlmacen(valor(j, clave));
}
qint64 entero(const Json& j, std::string_view clave) {
    return static_cast<qint64>(std::trunc(num(j, clave)));
}
std::optional<QDateTime> fechaDe(const Json& j, std::string_view clave) {
    return fechaAlmacen(valor(j, clave));
}
// Ausente o nulo: sin valor.
std::optional<double> numOpcional(const Json& j, std::string_view clave) {
    const Json* v = json::campo(j, clave);
    if (!v || v->is_null()) return std::nullopt;
    return numAlmacen(*v);
}
// Solo ausente: sin valor; nulo es 0.
std::optional<double> numSiEsta(const Json& j, std::string_view clave) {
    if (!json::tiene(j, clave)) return std::nullopt;
    return num(j, clave);
}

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
    const qint64 n = static_cast<qint64>(std::trunc(numAlmacen(v)));
    if (n < 1) return std::nullopt;
    return n;
}

std::optional<QDateTime> fechaAlmacen(const Json& v) {
    if (v.is_null()) return std::nullopt;
    const QString t = json::textoDe(v).trimmed();
    if (t.isEmpty()) return std::nullopt;
    auto d = lecturaTolerante::momentoIso(t);
    if (d) d = d->toLocalTime();
    return d;
}

QString cantidadAlmacen(double cantidad) {
    if (std::isfinite(cantidad) && cantidad == std::trunc(cantidad)) {
        return QString::number(static_cast<qint64>(cantidad));
    }
    QString t = QString::number(cantidad, 'f', 3);
    while (t.endsWith(QLatin1Char('0')))
        t.chop(1);
    if (t.endsWith(QLatin1Char('.'))) t.chop(1);
    if (t == QStringLiteral("-0")) t = QStringLiteral("0");
    return t;
}

ConteoResumen ConteoResumen::fromJson(const Json& j) {
    ConteoResumen c;
    c.idConteo = entero(j, "idConteo");
    c.estado = texto(j, "estado");
    c.observaciones = texto(j, "observaciones");
    c.nombreDepartamento = texto(j, "nombreDepartamento");
    c.nombreUsuario = texto(j, "nombreUsuario");
    c.creadoEn = fechaDe(j, "creadoEn");
    c.cerradoEn = fechaDe(j, "cerradoEn");
    c.renglones = entero(j, "renglones");
    c.contados = entero(j, "contados");
    c.conDiferencia = entero(j, "conDiferencia");
    return c;
}

ConteoLinea ConteoLinea::fromJson(const Json& j) {
    ConteoLinea l;
    l.idArticulo = entero(j, "idArticulo");
    l.nombreArticulo = texto(j, "nombreArticulo");
    l.sku = texto(j, "sku");
    l.codigoBarras = texto(j, "codigoBarras");
    l.ubicacion = texto(j, "ubicacion");
    l.precioCompra = num(j, "precioCompra");
    l.stockSistema = num(j, "stockSistema");
    l.stockContado = numOpcional(j, "stockContado");
    l.diferencia = numOpcional(j, "diferencia");
    const Json& d = valor(j, "permiteDecimales");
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

QString MovimientoInventario::motivoLegible() const {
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
    if (motivo.isEmpty()) return {};
    return leyenda(tabla, motivo);
}

MovimientoInventario MovimientoInventario::fromJson(const Json& j) {
    MovimientoInventario m;
    m.idMovimiento = entero(j, "idMovimiento");
    m.tipo = texto(j, "tipo");
    m.motivo = texto(j, "motivo");
    m.cantidad = num(j, "cantidad");
    m.stockAntes = num(j, "stockAntes");
    m.stockDespues = num(j, "stockDespues");
    m.nota = texto(j, "nota");
    m.nombreUsuario = texto(j, "nombreUsuario");
    m.creadoEn = fechaDe(j, "creadoEn");
    return m;
}

DevolucionProveedorLinea DevolucionProveedorLinea::fromJson(const Json& j) {
    DevolucionProveedorLinea l;
    l.nombreArticulo = texto(j, "nombreArticulo");
    l.sku = texto(j, "sku");
    l.cantidad = num(j, "cantidad");
    l.costoUnitario = numSiEsta(j, "costoUnitario");
    l.costoTotal = numSiEsta(j, "costoTotal");
    l.series = texto(j, "series");
    return l;
}

DevolucionProveedor DevolucionProveedor::fromJson(const Json& j) {
    DevolucionProveedor d;
    d.idDevolucion = entero(j, "idDevolucion");
    d.nombreProveedor = texto(j, "nombreProveedor");
    d.fecha = fechaDe(j, "fecha");
    d.motivo = texto(j, "motivo");
    d.referencia = texto(j, "referencia");
    d.totalPiezas = num(j, "totalPiezas");
    d.totalCosto = numSiEsta(j, "totalCosto");
    d.aplicadoDeuda = num(j, "aplicadoDeuda");
    d.nombreUsuario = texto(j, "nombreUsuario");
    const Json& lineas = valor(j, "lineas");
    if (lineas.is_array()) {
        for (const Json& e : lineas) {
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
    s.idSerie = entero(j, "idSerie");
    s.serie = texto(j, "serie");
    s.estado = texto(j, "estado");
    s.nombreArticulo = texto(j, "nombreArticulo");
    s.sku = texto(j, "sku");
    s.folioVenta = texto(j, "folioVenta");
    s.nombreCliente = texto(j, "nombreCliente");
    s.fechaVenta = fechaDe(j, "fechaVenta");
    s.idDevolucion = idAlmacen(valor(j, "idDevolucion"));
    s.mesesGarantia = entero(j, "mesesGarantia");
    s.garantiaVence = texto(j, "garantiaVence");
    const Json& g = valor(j, "garantiaVigente");
    s.garantiaVigente = g.is_boolean() && g.get<bool>();
    s.nota = texto(j, "nota");
    return s;
}

} // namespace nuvra
