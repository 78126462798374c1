/*
 * Keeps the data of the preload form: loads a record or a copy of one, edits its lines, merges in
 * another preload and saves the result. Line edits work on a copy and then write it back, by
 * assigning the whole list or through the base's row helper. Loading fills the same fields and
 * lines that guardar later reads. Rows are addressed by index while the user edits them and by
 * article id when a line has to be found again. The orden values are provisional until guardar
 * numbers the lines by position.
 */
#include "modulos/articulos/precargas/precarga_formulario_controller.h"

#include "core/navigation/app_nav.h"
#include "core/network/mensajes_error_http.h"
#include "core/theme/app_theme.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/avisar_fallo.h"
#include "marco/http/error_http.h"
#include "marco/resultado.h"
#include "modulos/articulos/kits/piezas_formulario_kit.h"
#include "modulos/ventas/services/kit_aplicar.h"
#include "modulos/ventas/services/precarga_aplicar.h"
#include "services/api_precarga_service.h"

#include <QPointer>
#include <QScopeGuard>
#include <QUuid>

namespace nuvra {

PrecargaFormularioController::PrecargaFormularioController()
    : FormularioLineasVentaController({
          .origen = QStringLiteral("PrecargaFormularioController"),
          .claveId = QStringLiteral("idPrecarga"),
          .tituloArticuloAgregado = QStringLiteral("Artículo"),
          .sinPrecargasOrigen = QStringLiteral("No hay otras precargas para usar de base."),
          .encabezadoPrecargasOrigen = QStringLiteral("Usar precarga como base"),
          .ayudaPrecargasOrigen =
              QStringLiteral("Se agregan sus artículos a este kit (si ya están, suma cantidades)."),
      }) {}

QCoro::Task<> PrecargaFormularioController::cargarRegistro_() {
    // La que se edita o, sin ella, la que se copia: con otro nombre y sus líneas numeradas.
    const bool esCopia = !idPrecarga;
    // idPrecarga is another name for the base's idRegistro. If both ids are present the edited
    // record wins; with neither, the form starts blank and nothing is requested.
    const std::optional<qint64> id = esCopia ? clonarDe : idPrecarga;
    if (!id) co_return;
    auto detalle = apiPrecargas_.obtenerPorId(*id);
    const PrecargaVenta p = co_await std::move(detalle);
    nombreCtrl.ponerTexto(esCopia ? QStringLiteral("Copia de ") + p.nombrePrecarga : p.nombrePrecarga);
    notasCtrl.ponerTexto(p.notas);
    QList<PrecargaItem> items = p.items;
    if (esCopia) {
        // A copy is numbered from 1 in the order received: 3, 7, 9 become 1, 2, 3. An edited
        // record keeps its stored numbers until it is saved.
        qint64 orden = 1;
        for (PrecargaItem& i : items)
            i.orden = orden++;
    }
    lineas = items;
}

// Adding an article that is already in the list raises the quantity of its first line by one and
// leaves that line's price and name as the user had them. Only a new line takes both from the
// catalogue.
void PrecargaFormularioController::agregarArticulo(const ArticuloListaItem& articulo) {
    QList<PrecargaItem> l = lineas.value();
    const int i = indiceDeArticulo(articulo.idArticulo);
    if (i >= 0) {
        l[i].cantidad += 1;
    } else {
        PrecargaItem n;
        n.idArticulo = articulo.idArticulo;
        n.cantidad = 1;
        n.precioUnitario = articulo.precioVenta;
        n.nombreLinea = articulo.nombre;
        // The size is read before the append, so with three lines the new one gets 4.
        n.orden = l.size() + 1;
        l << n;
    }
    lineas = l;
    // Text, query and results are separate state; all three are emptied so that the suggestions
    // close and the next search starts from nothing.
    busquedaCtrl.ponerTexto(QString());
    consulta = QString();
    resultadosBusqueda = QList<ArticuloListaItem>();
}

int PrecargaFormularioController::indiceDeArticulo(qint64 idArticulo) const {
    const auto& l = lineas.value();
    for (int i = 0; i < l.size(); ++i)
        if (l.at(i).idArticulo == idArticulo) return i;
    return -1;
}

QCoro::Task<std::optional<int>> PrecargaFormularioController::crearArticuloDesdeBusqueda() {
    auto alta = crearYAgregarArticulo_();
    const std::optional<ArticuloListaItem> nuevo = co_await std::move(alta);
    if (!nuevo) co_return std::nullopt;
    // The row is looked up by article id after the creation, so the result does not depend on
    // where the line ended up in the list.
    const int i = indiceDeArticulo(nuevo->idArticulo);
    if (i < 0) co_return std::nullopt;
    co_return i;
}

void PrecargaFormularioController::actualizarPrecio(int indice, double precio) {
    // The line editor calls this after waiting for its sheet, so the index may no longer exist; in
    // that case nothing changes.
    if (!indiceValido_(indice)) return;
    PrecargaItem l = lineas.value().at(indice);
    l.precioUnitario = precio;
    reemplazarLinea_(indice, l);
}

void PrecargaFormularioController::actualizarNombre(int indice, const QString& texto) {
    if (!indiceValido_(indice)) return;
    PrecargaItem l = lineas.value().at(indice);
    l.nombreLinea = texto;
    reemplazarLinea_(indice, l);
}

void PrecargaFormularioController::reordenarLinea(int desde, int hasta) {
    const int n = int(lineas.value().size());
    // An empty list also stops here, since any desde is then out of range, and so n - 1 below is
    // at least 0. With four lines, moving row 1 to place 9 ends at place 3.
    if (desde < 0 || desde >= n || hasta < 0) return;
    QList<PrecargaItem> l = lineas.value();
    reordenarListaInPlace(l, desde, std::min(hasta, n - 1));
    lineas = l;
}

// Looks only in the loaded catalogue, so callers must cope with an empty result and fall back to
// what the line itself stores.
std::optional<ArticuloListaItem> PrecargaFormularioController::articuloDeLinea(qint64 idArticulo) const {
    return precarga_aplicar::articuloCatalogoPorId(catalogo.value(), idArticulo);
}

void PrecargaFormularioController::sincronizarLineaConCatalogo(int indice,
                                                               const ArticuloListaItem& articulo) {
    if (!indiceValido_(indice)) return;
    PrecargaItem l = lineas.value().at(indice);
    // The row may hold another article by the time the catalogue editor returns, so the id is
    // checked before overwriting. Quantity and orden are kept.
    if (l.idArticulo != articulo.idArticulo) return;
    l.nombreLinea = articulo.nombre;
    l.precioUnitario = articulo.precioVenta;
    reemplazarLinea_(indice, l);
}

QCoro::Task<> PrecargaFormularioController::guardar() {
    // A second tap while a save is running is dropped.
    if (guardando.value()) co_return;
    const QString nombre = nombreCtrl.texto().trimmed();
    if (nombre.isEmpty()) {
        AppSnackbar::banner(QStringLiteral("Precarga"), QStringLiteral("Escribe un nombre"),
                            piezas_kit::avisoAbajo());
        co_return;
    }
    if (lineas.value().isEmpty()) {
        AppSnackbar::banner(QStringLiteral("Precarga"), QStringLiteral("Agrega al menos un artículo"),
                            piezas_kit::avisoAbajo());
        co_return;
    }
    PrecargaVenta p;
    p.nombrePrecarga = nombre;
    p.notas = notasCtrl.texto().trimmed();
    p.eliminado = QStringLiteral("N");
    p.totalItems = 0;
    // The position in the list decides the number sent, whatever gaps or repeats removals and
    // moves have left: 1, 2, 5 go out as 1, 2, 3. The loop works on copies, so the form's own
    // lines are not touched.
    qint64 orden = 1;
    for (PrecargaItem l : lineas.value()) {
        l.orden = orden++;
        p.items << l;
    }
    // Taken only after the checks, so a rejected form never shows as busy. There is no co_await
    // between the test at the top and this line, so two calls cannot both get past it.
    BanderaOcupado ocupado(guardando);
    AppSnackbar::OpcionesBanner error = piezas_kit::avisoAbajo(4000);
    error.backgroundColor = AppTheme::actual().colores.errorContainer;
    const bool alta = !idPrecarga;
    // A creation carries a new text built from a UUID on each call; an update identifies its
    // record by id instead.
    auto envio = alta ? apiPrecargas_.crear(p, QStringLiteral("precarga-") +
                                                   QUuid::createUuid().toString(QUuid::WithoutBraces))
                      : apiPrecargas_.actualizar(*idPrecarga, p);
    const auto hecho = co_await intentar(envio);
    if (!hecho) {
        // Una petición fallida con su frase para el usuario; cualquier otra falla, la de siempre.
        avisarFallo(hecho, {.titulo = QStringLiteral("Error al guardar"),
                            .siNo = QStringLiteral("No se pudo guardar la precarga"),
                            .texto = TextoDeFallo::usuario,
                            .opciones = error});
        co_return;
    }
    // Reached only on success, so after a failure the form stays open with everything typed. The
    // text is the result the screen closes with.
    AppNav::cerrarTope(alta ? QStringLiteral("creada") : QStringLiteral("actualizada"));
}

bool PrecargaFormularioController::admitePrecargaOrigen_(const PrecargaVenta& p) const {
    // A preload without an id is left out. In a new form idPrecarga is empty and differs from any
    // id, so every saved preload is admitted.
    return p.idPrecarga && p.idPrecarga != idPrecarga;
}

void PrecargaFormularioController::aplicarPrecarga_(const PrecargaVenta& p) {
    // The count is taken before the merge because the notice reports new rows, not quantities:
    // going from 3 rows to 5 gives 2, even if the source had 4 items.
    const qsizetype antes = lineas.value().size();
    lineas = fusionarItemsPrecarga(lineas.value(), p.items);
    const qsizetype agregados = lineas.value().size() - antes;
    AppSnackbar::banner(QStringLiteral("Precarga"), textoPrecargaAplicada(p.nombrePrecarga, agregados, p.items.size()),
                        piezas_kit::avisoAbajo(3000));
    // A name the user has already typed is respected; only a blank one is filled in.
    if (nombreCtrl.texto().trimmed().isEmpty())
        nombreCtrl.ponerTexto(QStringLiteral("Copia de ") + p.nombrePrecarga);
}

} // namespace nuvra
