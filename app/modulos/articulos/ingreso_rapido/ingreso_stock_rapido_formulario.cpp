/*
 * Answers two questions about what the quick entry captured: how much stock it moves, and whether
 * it differs from the article it was opened on. The current stock arrives as an argument, because
 * the form doesn't keep it. An increase splits into received goods and correction, and both parts
 * add up to the change asked for. Comparisons trim text and treat a missing value as an empty one,
 * so reopening and saving without edits counts as nothing to save.
 */
#include "modulos/articulos/ingreso_rapido/ingreso_stock_rapido_formulario.h"

#include "modulos/articulos/compartido/selector_etiquetas_articulo.h"

#include <QHash>
#include <QSet>
#include <utility>

namespace nuvra {

namespace {

// Missing, empty and blank text all become the same empty string, so none of them counts as a
// change against another.
QString recortado(const std::optional<QString>& v) {
    return v.value_or(QString()).trimmed();
}

using ParGrupos = std::pair<std::optional<qint64>, std::optional<qint64>>;

// Keyed by article, so list order doesn't matter. insert() replaces, so of two rows for the same
// article the last one counts.
QHash<qint64, ParGrupos> mapaRelacionesFormulario(const QList<ArticuloRelacionAgrupada>& relaciones) {
    QHash<qint64, ParGrupos> mapa;
    for (const auto& r : relaciones)
        mapa.insert(r.idArticulo, {r.idGrupoCompatibilidad, r.idGrupoCompatibilidadInverso});
    return mapa;
}

} // namespace

IngresoStockRapidoFormulario
IngresoStockRapidoFormulario::copiarConDescripcion(const QString& descripcion) const {
    IngresoStockRapidoFormulario copia = *this;
    copia.descripcionHtml = descripcion;
    return copia;
}

IngresoStockRapidoFormulario
IngresoStockRapidoFormulario::copiarConImagenes(const std::array<std::optional<qint64>, 3>& idsRecurso,
                                                const std::array<std::optional<QString>, 3>& urls,
                                                std::optional<QList<ImagenArticulo>> lista) const {
    IngresoStockRapidoFormulario copia = *this;
    copia.idRecursoImagen = idsRecurso[0];
    copia.idRecursoImagen2 = idsRecurso[1];
    copia.idRecursoImagen3 = idsRecurso[2];
    copia.imagenUrl = urls[0];
    copia.imagenUrl2 = urls[1];
    copia.imagenUrl3 = urls[2];
    copia.imagenes = std::move(lista);
    return copia;
}

// The three single fields take the first photos and `imagenes` takes the whole list: with five
// photos, three fill the fields and all five go in the list. An empty list clears the three fields
// and still leaves `imagenes` present, which means replace them with none.
IngresoStockRapidoFormulario
IngresoStockRapidoFormulario::copiarConListaImagenes(const QList<ImagenArticulo>& lista) const {
    std::array<std::optional<qint64>, 3> ids{};
    std::array<std::optional<QString>, 3> urls{};
    for (int i = 0; i < 3 && i < lista.size(); ++i) {
        ids[static_cast<size_t>(i)] = lista[i].idRecurso;
        urls[static_cast<size_t>(i)] = lista[i].url;
    }
    return copiarConImagenes(ids, urls, lista);
}

// Adjusting from 5 to 20 receives 15, from 10 to 4 receives 0, and from -3 to 10 receives 10,
// because the base is 0 and not -3.
double IngresoStockRapidoFormulario::cantidadEntrada(double stockActual) const {
    if (modo == ModoInventarioIngresoRapido::ingresarCantidad) return cantidadIngreso;
    const double objetivo = stockObjetivo.value_or(stockActual);
    const double base = stockActual >= 0 ? stockActual : 0.0;
    const double diferencia = objetivo - base;
    return diferencia > 0 ? diferencia : 0.0;
}

// What cantidadEntrada() leaves over. From -3 to 10 it is 10 + 3 - 10 = 3, and from 10 to 4 it is
// -6. Without a target it is 0.
double IngresoStockRapidoFormulario::deltaAjusteCorreccion(double stockActual) const {
    if (modo == ModoInventarioIngresoRapido::ingresarCantidad) return 0;
    return stockObjetivo.value_or(stockActual) - stockActual - cantidadEntrada(stockActual);
}

bool IngresoStockRapidoFormulario::requiereProveedor(double stockActual) const {
    return cantidadEntrada(stockActual) > 0;
}

bool IngresoStockRapidoFormulario::tieneAlgoQueGuardar(bool datosOFotosCambiaron, double stockActual) const {
    if (modo == ModoInventarioIngresoRapido::ingresarCantidad && cantidadIngreso > 0) return true;
    if (modo == ModoInventarioIngresoRapido::ajustarStock &&
        stockObjetivo.value_or(stockActual) != stockActual)
        return true;
    if (relacionadosCambiaron()) return true;
    return datosOFotosCambiaron;
}

// The plain ids decide only when neither side has relations with groups. Otherwise a changed group
// in either direction counts, even with the same articles. Equal sizes plus every current key
// found among the originals prove that nothing was removed.
bool IngresoStockRapidoFormulario::relacionadosCambiaron() const {
    if (relaciones.isEmpty() && relacionesOriginales.isEmpty()) {
        const QSet<qint64> actuales(idsRelacionados.begin(), idsRelacionados.end());
        const QSet<qint64> originales(idsRelacionadosOriginales.begin(), idsRelacionadosOriginales.end());
        return actuales != originales;
    }
    const auto actuales = mapaRelacionesFormulario(relaciones);
    const auto originales = mapaRelacionesFormulario(relacionesOriginales);
    if (actuales.size() != originales.size()) return true;
    for (auto it = actuales.cbegin(); it != actuales.cend(); ++it) {
        const auto o = originales.constFind(it.key());
        if (o == originales.cend() || *o != it.value()) return true;
    }
    return false;
}

// Leaves out stock movement and related products, which tieneAlgoQueGuardar() checks by itself. A
// missing `urlWeb` or `ubicacion` is skipped, not compared as empty.
bool IngresoStockRapidoFormulario::datosArticuloCambiaron(const ArticuloListaItem& a) const {
    if (a.nombre.trimmed() != nombre.trimmed()) return true;
    if (recortado(a.descripcion) != descripcionHtml.trimmed()) return true;
    if (recortado(a.notasInternas) != notasInternas.trimmed()) return true;
    if (urlWeb && recortado(a.urlWeb) != urlWeb->trimmed()) return true;
    if (a.sku.trimmed() != sku.trimmed()) return true;
    if (a.skuProveedor.trimmed() != skuProveedor.trimmed()) return true;
    if (a.codigoBarras.trimmed().toUpper() != codigoBarras.trimmed().toUpper()) return true;
    if (a.claveProdServ.trimmed() != claveProdServ.trimmed()) return true;
    if (a.claveUnidad.trimmed() != claveUnidad.trimmed()) return true;
    if (a.objetoImp.trimmed() != objetoImp.trimmed()) return true;
    // Wrapped in an optional, so an article without a department differs from any id, 0 included.
    if (a.idDepartamento != std::optional<qint64>(idDepartamento)) return true;
    if (a.idCategoriaArticulo != idCategoriaArticulo) return true;
    if (a.precioVenta != precioVenta || a.precioCompra != precioCompra) return true;
    if (a.excluirMasVendidos != excluirMasVendidos) return true;
    if (a.stockMinimo != stockMinimo) return true;
    if (ubicacion && a.ubicacion.trimmed().toUpper() != ubicacion->trimmed().toUpper()) return true;

    ConjuntoIdsEtiquetas elegidas;
    for (qint64 id : idsEtiquetas)
        if (!elegidas.contains(id)) elegidas.push_back(id);
    if (!conjuntosEtiquetasIguales(idsEtiquetasDesdeArticulo(a.etiquetas), elegidas)) return true;

    // A present list settles the answer alone, order included; the three single fields are
    // compared only without it.
    if (imagenes) return a.imagenes() != *imagenes;
    const std::pair<std::optional<qint64>, std::optional<QString>> delArticulo[] = {
        {a.idRecursoImagen, a.imagenUrl},
        {a.idRecursoImagen2, a.imagenUrl2},
        {a.idRecursoImagen3, a.imagenUrl3}};
    const std::pair<std::optional<qint64>, std::optional<QString>> delFormulario[] = {
        {idRecursoImagen, imagenUrl}, {idRecursoImagen2, imagenUrl2}, {idRecursoImagen3, imagenUrl3}};
    for (int i = 0; i < 3; ++i) {
        if (delArticulo[i].first != delFormulario[i].first) return true;
        if (recortado(delArticulo[i].second) != recortado(delFormulario[i].second)) return true;
    }
    return false;
}

} // namespace nuvra
