/*
 * Keeps the rows of a sale and applies the edits made to them. Edits work on a copy of the list
 * and assign it back whole to lineas, so a half-finished change is never stored there. Adding
 * something already present merges it into its row: articles are matched by id and kits by SKU.
 * Changing the quantity of a kit also rescales its components, and an index out of range leaves
 * the list as it was.
 */
#include "modulos/ventas/services/venta_lineas_service.h"

#include "modulos/ventas/services/kit_aplicar.h"

namespace nuvra {

namespace {

// Un renglón de artículo: sin kit y con artículo.
bool esLineaArticulo(const VentaLinea& l) {
    // A row with a kit id is not an article row even if it also has an article id.
    return !l.idKit && l.idArticulo;
}

QString claveKit(const QString& sku) {
    // Makes kit SKUs comparable: " kit-1 " and "KIT-1" are the same key.
    return sku.trimmed().toUpper();
}

// La misma lista de componentes llevada a otra cantidad del renglón; sin componentes, nada.
std::optional<QList<KitComponenteSnapshot>> componentesEscalados(const VentaLinea& l, double nueva) {
    if (!l.componentesKit || l.componentesKit->isEmpty()) return std::nullopt;
    return escalarSnapshotPorCantidad(*l.componentesKit, l.cantidad, nueva);
}

} // namespace

void VentaLineasService::agregarArticuloConCantidad(const ArticuloListaItem& articulo, double cantidad,
                                                    std::optional<double> precioUnitarioPersonalizado,
                                                    const std::optional<QString>& textoPersonalizado) {
    // Zero, negative and not-a-number quantities are ignored.
    if (!(cantidad > 0)) return;
    // A custom price counts only above zero: 0 with a list price of 50 gives 50.
    const double precio = precioUnitarioPersonalizado && *precioUnitarioPersonalizado > 0
                              ? *precioUnitarioPersonalizado
                              : articulo.precioVenta;
    const QString texto = textoPersonalizado ? textoPersonalizado->trimmed() : QString();
    const QString nombre = (texto.isEmpty() ? articulo.nombre : texto).toUpper();
    const std::optional<QString> skuProveedor = articulo.skuProveedor.trimmed().isEmpty()
                                                    ? std::nullopt
                                                    : std::optional<QString>(articulo.skuProveedor);

    QList<VentaLinea> lista = lineas.value();
    for (VentaLinea& l : lista) {
        if (l.idArticulo != articulo.idArticulo) continue;
        // El artículo ya está: la cantidad se suma y el precio y el nombre son los de ahora.
        l.cantidad += cantidad;
        // The new price applies to the whole row, including units added earlier: 2 at 10 plus 3 at
        // 12 becomes 5 at 12.
        l.precioUnitario = precio;
        l.nombreArticulo = nombre;
        // An article without a supplier SKU does not erase the one the row already had.
        if (skuProveedor) l.skuProveedor = skuProveedor;
        l.claveProdServ = articulo.claveProdServ;
        l.claveUnidad = articulo.claveUnidad;
        l.objetoImp = articulo.objetoImp;
        lineas = std::move(lista);
        return;
    }
    VentaLinea nueva;
    nueva.idArticulo = articulo.idArticulo;
    nueva.nombreArticulo = nombre;
    // Keeps the catalogue name as it came, while nombreArticulo may hold custom text and is in
    // upper case.
    nueva.nombreArticuloCatalogo = articulo.nombre;
    nueva.imagenUrl = articulo.primeraImagenDisponible();
    nueva.sku = articulo.sku;
    nueva.skuProveedor = skuProveedor;
    nueva.claveProdServ = articulo.claveProdServ;
    nueva.claveUnidad = articulo.claveUnidad;
    nueva.objetoImp = articulo.objetoImp;
    nueva.precioUnitario = precio;
    nueva.cantidad = cantidad;
    nueva.esDineroPersonal = false;
    lista.push_back(std::move(nueva));
    lineas = std::move(lista);
}

void VentaLineasService::agregarLineaKit(const VentaLinea& linea) {
    const QString clave = claveKit(linea.sku);
    // Without a SKU there is no key to merge by, and the kit is not added.
    if (clave.isEmpty()) return;
    QList<VentaLinea> lista = lineas.value();
    for (VentaLinea& l : lista) {
        // Article rows are skipped so that a kit does not merge into an article that happens to
        // share its SKU.
        if (esLineaArticulo(l) || claveKit(l.sku) != clave) continue;
        const double q0 = l.cantidad;
        const double q1 = linea.cantidad;
        // The existing row's components are preferred; the incoming ones serve only when it has
        // none.
        const QList<KitComponenteSnapshot> base =
            l.componentesKit && !l.componentesKit->isEmpty()
                ? *l.componentesKit
                : linea.componentesKit.value_or(QList<KitComponenteSnapshot>{});
        // Scales from the old quantity to the total, so q0 is read before the row changes: with 2
        // kits plus 1, the list goes from 2 to 3.
        QList<KitComponenteSnapshot> escalados = escalarSnapshotPorCantidad(base, q0, q0 + q1);
        if (escalados.isEmpty()) escalados = linea.componentesKit.value_or(QList<KitComponenteSnapshot>{});
        l.cantidad = q0 + q1;
        l.precioUnitario = linea.precioUnitario;
        l.nombreArticulo = linea.nombreArticulo.toUpper();
        l.componentesKit = escalados.isEmpty() ? std::nullopt : std::optional(escalados);
        // An incoming row without a kit id keeps the existing one.
        if (linea.idKit) l.idKit = linea.idKit;
        l.claveProdServ = linea.claveProdServ;
        l.claveUnidad = linea.claveUnidad;
        l.objetoImp = linea.objetoImp;
        lineas = std::move(lista);
        return;
    }
    VentaLinea nueva = linea;
    nueva.nombreArticulo = linea.nombreArticulo.toUpper();
    lista.push_back(std::move(nueva));
    lineas = std::move(lista);
}

void VentaLineasService::incrementarCantidad(int indice) {
    if (!indiceValido(indice)) return;
    const VentaLinea& l = lineas.value().at(indice);
    const double nueva = l.cantidad + 1;
    // The components are scaled from the quantity still stored in l, which reemplazar_ changes
    // only afterwards.
    reemplazar_(indice, l.copyWith({.cantidad = nueva, .componentesKit = componentesEscalados(l, nueva)}));
}

void VentaLineasService::decrementarCantidad(int indice) {
    if (!indiceValido(indice)) return;
    const VentaLinea& l = lineas.value().at(indice);
    // A quantity of 1 or less removes the row instead of leaving it at zero or below: 1
    // disappears, while 1.5 goes down to 0.5.
    if (!(l.cantidad > 1)) {
        eliminarLinea(indice);
        return;
    }
    const double nueva = l.cantidad - 1;
    reemplazar_(indice, l.copyWith({.cantidad = nueva, .componentesKit = componentesEscalados(l, nueva)}));
}

// Returns the removed row's name; no value means the index was not valid and nothing was removed.
std::optional<QString> VentaLineasService::eliminarLinea(int indice) {
    if (!indiceValido(indice)) return std::nullopt;
    QList<VentaLinea> lista = lineas.value();
    const QString nombre = lista.takeAt(indice).nombreArticulo;
    lineas = std::move(lista);
    return nombre;
}

void VentaLineasService::actualizarLinea(int indice, const VentaLinea& linea) {
    if (!indiceValido(indice)) return;
    reemplazar_(indice, linea);
}

void VentaLineasService::toggleDineroPersonal(int indice) {
    if (!indiceValido(indice)) return;
    const VentaLinea& l = lineas.value().at(indice);
    reemplazar_(indice, l.copyWith({.esDineroPersonal = !l.esDineroPersonal}));
}

// destino is an insertion point from 0 to n, counted before the row is taken out. Moving down
// therefore subtracts one: with n = 4, origin 1 and destination 3 give 2. Origin 1 and destination
// 2 give 1, the same place, so there is no move.
std::optional<int> VentaLineasService::posicionTrasReordenar(int origen, int destino, int n) {
    if (origen < 0 || origen >= n || destino < 0 || destino > n) return std::nullopt;
    if (origen < destino) --destino;
    if (destino == origen || destino < 0 || destino >= n) return std::nullopt;
    return destino;
}

void VentaLineasService::reordenarLinea(int origen, int destino) {
    const auto posicion = posicionTrasReordenar(origen, destino, static_cast<int>(lineas.value().size()));
    if (!posicion) return;
    QList<VentaLinea> lista = lineas.value();
    // QList::move expects the final index, not the insertion point, hence the earlier conversion.
    lista.move(origen, *posicion);
    lineas = std::move(lista);
}

void VentaLineasService::asignarLineas(const QList<VentaLinea>& nuevas) {
    lineas = nuevas;
}

void VentaLineasService::vaciar() {
    lineas = QList<VentaLinea>{};
}

bool VentaLineasService::indiceValido(int indice) const {
    return indice >= 0 && indice < lineas.value().size();
}

// Adds price by quantity over every row, without rounding; kit components and esDineroPersonal do
// not alter the sum. An empty list gives 0.
double VentaLineasService::calcularSubtotal() const {
    double suma = 0;
    for (const VentaLinea& l : lineas.value())
        suma += l.precioUnitario * l.cantidad;
    return suma;
}

// Does not check the index: callers must first pass it through indiceValido.
void VentaLineasService::reemplazar_(int indice, const VentaLinea& linea) {
    QList<VentaLinea> lista = lineas.value();
    lista[indice] = linea;
    lineas = std::move(lista);
}

} // namespace nuvra
