#include "models/pedido_proveedor.h"

#include "models/lectores_modelo.h"
#include "modulos/ventas/services/venta_pedido_proveedor_service.h"

#include <algorithm>

namespace nuvra {

namespace {

std::optional<qint64> idPositivo(const Json& j, std::string_view clave) {
    const auto id = json::leerEnteroOpcional(j, clave);
    if (!id || *id < 1) return std::nullopt;
    return id;
}

std::optional<QDateTime> fechaLocal(const Json& j, std::string_view clave) {
    auto d = modelo::fechaHoraIso(j, clave);
    if (d) d = d->toLocalTime();
    return d;
}

bool marcadoDe(const Json& j) {
    const Json* v = json::campo(j, "marcado");
    if (!v) return false;
    if (v->is_boolean()) return v->get<bool>();
    return v->is_string() && json::textoDe(*v) == QStringLiteral("S");
}

template <class L> double costo(const L& lineas) {
    double total = 0;
    for (const auto& l : lineas)
        total += l.cantidad * l.costoUnitario;
    return total;
}

template <class L> int marcadas(const L& lineas) {
    return static_cast<int>(
        std::count_if(lineas.begin(), lineas.end(), [](const auto& l) { return l.marcado; }));
}

} // namespace

PedidoProveedorResumen PedidoProveedorResumen::fromJson(const Json& j) {
    PedidoProveedorResumen r;
    r.idPedido = json::leerEntero(j, "idPedido");
    r.titulo = json::leerTexto(j, "titulo");
    r.estado = modelo::texto(j, "estado", QStringLiteral("ABIERTO"));
    r.creadoEn = fechaLocal(j, "creadoEn");
    r.totalLineas = json::leerEntero(j, "totalLineas");
    r.lineasMarcadas = json::leerEntero(j, "lineasMarcadas");
    r.totalProveedores = json::leerEntero(j, "totalProveedores");
    r.costoEstimado = json::leerDoble(j, "costoEstimado");
    return r;
}

PedidoProveedorLinea PedidoProveedorLinea::fromJson(const Json& j) {
    PedidoProveedorLinea l;
    l.idPedidoDet = json::leerEntero(j, "idPedidoDet");
    l.idArticulo = json::leerEntero(j, "idArticulo");
    l.idProveedor = idPositivo(j, "idProveedor");
    l.nombreProveedor = json::leerTexto(j, "nombreProveedor");
    l.telefonoProveedor = json::leerTexto(j, "telefonoProveedor");
    l.nombreArticulo = json::leerTexto(j, "nombreArticulo");
    l.sku = json::leerTexto(j, "sku");
    l.skuProveedor = json::leerTexto(j, "skuProveedor");
    l.imagenUrl = modelo::textoOpcional(j, "imagenUrl");
    l.stock = json::leerEntero(j, "stock");
    l.stockMinimo = json::leerEntero(j, "stockMinimo");
    l.cantidad = json::leerDoble(j, "cantidad");
    l.costoUnitario = json::leerDoble(j, "costoUnitario");
    l.marcado = marcadoDe(j);
    return l;
}

double PedidoProveedorGrupo::costoEstimado() const {
    return costo(lineas);
}

double PedidoProveedorGrupo::piezas() const {
    double total = 0;
    for (const auto& l : lineas)
        total += l.cantidad;
    return total;
}

int PedidoProveedorGrupo::lineasMarcadas() const {
    return marcadas(lineas);
}

bool PedidoProveedorGrupo::todoMarcado() const {
    return !lineas.isEmpty() && lineasMarcadas() == lineas.size();
}

PedidoProveedorDetalle PedidoProveedorDetalle::fromJson(const Json& j) {
    PedidoProveedorDetalle d;
    d.idPedido = json::leerEntero(j, "idPedido");
    d.titulo = json::leerTexto(j, "titulo");
    d.notas = json::leerTexto(j, "notas");
    d.estado = modelo::texto(j, "estado", QStringLiteral("ABIERTO"));
    if (const Json* lineas = json::campo(j, "lineas"); lineas && lineas->is_array()) {
        for (const Json& e : *lineas)
            if (e.is_object()) d.lineas.push_back(PedidoProveedorLinea::fromJson(e));
    }
    return d;
}

double PedidoProveedorDetalle::costoEstimado() const {
    return costo(lineas);
}

int PedidoProveedorDetalle::lineasMarcadas() const {
    return marcadas(lineas);
}

bool PedidoProveedorDetalle::todoMarcado() const {
    return !lineas.isEmpty() && lineasMarcadas() == lineas.size();
}

QList<PedidoProveedorGrupo> PedidoProveedorDetalle::grupos() const {
    return agruparLineasPedido(lineas);
}

Json LineaNuevaPedido::toJson() const {
    Json j{{"idArticulo", idArticulo}, {"cantidad", cantidad}};
    if (idProveedor) {
        j["idProveedor"] = *idProveedor;
    } else if (!proveedorAutomatico) {
        j["idProveedor"] = 0;
    }
    return j;
}

ArticuloSugeridoPedido ArticuloSugeridoPedido::fromJson(const Json& j) {
    ArticuloSugeridoPedido a;
    a.idArticulo = json::leerEntero(j, "idArticulo");
    a.nombreArticulo = json::leerTexto(j, "nombreArticulo");
    a.sku = json::leerTexto(j, "sku");
    a.skuProveedor = json::leerTexto(j, "skuProveedor");
    a.stock = json::leerEntero(j, "stock");
    a.stockMinimo = json::leerEntero(j, "stockMinimo");
    a.idProveedor = idPositivo(j, "idProveedor");
    a.nombreProveedor = json::leerTexto(j, "nombreProveedor");
    a.cantidadSugerida = json::leerEntero(j, "cantidadSugerida");
    return a;
}

QList<PedidoProveedorGrupo> agruparLineasPedido(const QList<PedidoProveedorLinea>& lineas) {
    QList<PedidoProveedorGrupo> grupos;
    for (const auto& l : lineas) {
        const qint64 clave = l.idProveedor.value_or(0);
        auto it = std::find_if(grupos.begin(), grupos.end(),
                               [clave](const PedidoProveedorGrupo& g) { return g.idProveedor == clave; });
        if (it == grupos.end()) {
            PedidoProveedorGrupo g;
            g.idProveedor = clave;
            if (clave == 0) {
                g.nombre = QStringLiteral("Sin proveedor");
            } else {
                g.nombre = l.nombreProveedor.isEmpty()
                               ? QStringLiteral("Proveedor #") + QString::number(clave)
                               : l.nombreProveedor;
            }
            g.telefono = l.telefonoProveedor;
            grupos.push_back(std::move(g));
            it = std::prev(grupos.end());
        }
        it->lineas.push_back(l);
    }
    // Comparación por código de carácter, no según el idioma: el orden no cambia de un
    // equipo a otro.
    std::stable_sort(grupos.begin(), grupos.end(),
                     [](const PedidoProveedorGrupo& a, const PedidoProveedorGrupo& b) {
                         if ((a.idProveedor == 0) != (b.idProveedor == 0)) return b.idProveedor == 0;
                         return a.nombre.toLower() < b.nombre.toLower();
                     });
    return grupos;
}

QString nombreArchivoTxtPedido(qint64 idPedido, const QString& nombre) {
    QString limpio;
    bool enHueco = false;
    for (const QChar c : nombre.toLower()) {
        const bool valido = (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
        if (valido) {
            limpio.append(c);
            enHueco = false;
        } else if (!enHueco) {
            limpio.append(u'_');
            enHueco = true;
        }
    }
    while (limpio.startsWith(u'_'))
        limpio.remove(0, 1);
    while (limpio.endsWith(u'_'))
        limpio.chop(1);
    if (limpio.isEmpty()) limpio = QStringLiteral("grupo");
    if (limpio.size() > 40) limpio.truncate(40);
    return QStringLiteral("pedido_") + QString::number(idPedido) + u'_' + limpio + QStringLiteral(".txt");
}

QString contenidoTxtPedido(const QList<PedidoProveedorLinea>& lineas) {
    QList<LineaCodigoProveedor> codigos;
    codigos.reserve(lineas.size());
    for (const auto& l : lineas)
        codigos.push_back({l.cantidad, l.sku, l.skuProveedor});
    return VentaPedidoProveedorService::construirContenidoTxtDesdeCodigos(codigos);
}

} // namespace nuvra
