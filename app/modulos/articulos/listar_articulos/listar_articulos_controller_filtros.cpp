/*
 * Holds the state, order and price filters of the article list and derives from them its chips,
 * counters and summary text. Each filter change waits its turn in esperarPuntajes_, updates its
 * property and then reloads the list. Counters come from server values in server mode and
 * otherwise from local rows, scanned once and remembered in memoBase_ until the base list changes.
 * The merge of the catalogue with the current page uses that same memory to avoid copying the
 * catalogue when the page adds nothing new.
 */
#include "modulos/articulos/listar_articulos/listar_articulos_controller.h"

// Los filtros, el orden, los chips y los contadores de la lista.

#include "core/escaner/codigo_escaneado.h"
#include "core/network/mensajes_error_http.h"
#include "core/offline/offline_cache_repository.h"
#include "core/settings/app_settings_service.h"
#include "core/ui/ancho_ventana.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/confirmacion_dialogo.h"
#include "core/ui/ventana_overlay.h"
#include "marco/http/error_http.h"
#include "marco/lanzar.h"
#include "marco/misma_lista.h"
#include "marco/navegacion/navegador.h"
#include "marco/plataforma/almacen_preferencias.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "marco/segundo_plano.h"
#include "models/departamento.h"
#include "modulos/articulos/compartido/grupo_etiqueta_util.h"
#include "modulos/articulos/compartido/selector_etiquetas_articulo.h"
#include "modulos/articulos/dialogos_resultado_escaneo.h"
#include "modulos/articulos/etiqueta_rapida_helper.h"
#include "modulos/articulos/listar_articulos/enlaces_articulos.h"
#include "modulos/articulos/listar_articulos/listar_articulos_controller_piezas.h"
#include "modulos/articulos/listar_articulos/widgets/selector_cantidad_rapida_sheet.h"
#include "modulos/articulos/services/carrito_local_service.h"
#include "modulos/articulos/services/resolver_escaneo_articulo.h"
#include "services/api_articulo_service.h"
#include "services/api_categoria_articulo_service.h"
#include "services/api_departamento_service.h"
#include "services/api_grupo_etiqueta_service.h"
#include "services/capacidades_service.h"
#include "services/empresa_contexto_service.h"

#include <QDebug>
#include <QPointer>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>
#include <vector>

namespace nuvra {

using namespace lista_articulos_interno;

// ---------------------------------------------------------------------------------------
// Filtros, orden, chips y contadores

void ListarArticulosController::cambiarFiltrosEstado(const QString& estado) {
    if (esperarPuntajes_(true, [this, estado] { cambiarFiltrosEstado(estado); })) return;
    filtroEstado = estado;
    recargarTrasCambioFiltro_();
}

void ListarArticulosController::cambiarRangoPrecio() {
    // El siguiente sale del rango que haya al aplicarse: dos toques seguidos avanzan dos.
    if (esperarPuntajes_(true, [this] { cambiarRangoPrecio(); })) return;
    const QString actual = filtroPrecio.value();
    // The cycle runs from all prices to 0-100, 101-500, 501+ and back to all. Starting from kTodos
    // means the last range, and any unknown value, returns to no price filter.
    QString siguiente = kTodos;
    if (actual == kTodos)
        siguiente = QStringLiteral("0-100");
    else if (actual == QStringLiteral("0-100"))
        siguiente = QStringLiteral("101-500");
    else if (actual == QStringLiteral("101-500"))
        siguiente = QStringLiteral("501+");
    filtroPrecio = siguiente;
    recargarTrasCambioFiltro_();
}

void ListarArticulosController::cambiarFiltroDepartamento(const QString& departamento) {
    if (esperarPuntajes_(true, [this, departamento] { cambiarFiltroDepartamento(departamento); })) return;
    // The department is set before the load starts because cargarGruposEtiquetasFiltro reads the
    // property, not an argument; in the opposite order it could ask for the groups of the previous
    // department.
    filtroDepartamento = departamento;
    lanzar(cargarGruposEtiquetasFiltro(),
           QStringLiteral("ListarArticulosController.cargarGruposEtiquetasFiltro"));
    recargarTrasCambioFiltro_();
}

void ListarArticulosController::cambiarOrden(const QString& nuevo) {
    // Lo hallado va siempre por relevancia: otro orden no pide los puntajes, solo su turno.
    if (esperarPuntajes_(false, [this, nuevo] { cambiarOrden(nuevo); })) return;
    orden = nuevo;
    recargarTrasCambioFiltro_();
}

// Goes straight to no price filter, whereas cambiarRangoPrecio would only advance to the next
// range. The price chip uses it.
void ListarArticulosController::quitarFiltroPrecio_() {
    if (esperarPuntajes_(true, [this] { quitarFiltroPrecio_(); })) return;
    filtroPrecio = kTodos;
    recargarTrasCambioFiltro_();
}

// An order other than the newest-first default also counts as an active filter, in line with the
// chips. A search of only spaces does not.
bool ListarArticulosController::hayFiltrosActivos() const {
    return !busqueda.value().trimmed().isEmpty() || filtroEstado.value() != kTodos ||
           filtroPrecio.value() != kTodos || filtroDepartamento.value() != kTodos ||
           !etiquetasFiltroAplicadas.value().isEmpty() || orden.value() != QStringLiteral("recien_agregados");
}

// Unknown keys are labelled as the unfiltered state, so a new state needs its line here to show
// its own name.
QString ListarArticulosController::etiquetaFiltroEstado(const QString& clave) {
    if (clave == QStringLiteral("agotados")) return QStringLiteral("Agotados");
    if (clave == QStringLiteral("negativos")) return QStringLiteral("Negativos");
    if (clave == QStringLiteral("bajos")) return QStringLiteral("Bajo stock");
    if (clave == QStringLiteral("sat_error")) return QStringLiteral("Error SAT");
    if (clave == QStringLiteral("sin_costo")) return QStringLiteral("Sin costo");
    return QStringLiteral("Todos");
}

QList<std::pair<QString, QString>> ListarArticulosController::opcionesOrdenDisponibles() const {
    QList<std::pair<QString, QString>> opciones;
    // Relevance is offered only while there is search text, because without a search there is
    // nothing to rank against.
    if (!busqueda.value().trimmed().isEmpty())
        opciones.append({QStringLiteral("relevancia"), QStringLiteral("Relevancia")});
    opciones.append({QStringLiteral("recien_agregados"), QStringLiteral(u"Recién agregados")});
    opciones.append({QStringLiteral("nombre_asc"), QStringLiteral("Nombre A-Z")});
    opciones.append({QStringLiteral("stock_asc"), QStringLiteral(u"Stock ↑")});
    opciones.append({QStringLiteral("stock_desc"), QStringLiteral(u"Stock ↓")});
    opciones.append({QStringLiteral("precio_asc"), QStringLiteral(u"Precio ↑")});
    opciones.append({QStringLiteral("precio_desc"), QStringLiteral(u"Precio ↓")});
    opciones.append({QStringLiteral("default"), QStringLiteral("ID reciente")});
    return opciones;
}

// Names the order actually in effect, which can differ from the stored one during a search. A key
// outside the table falls back to the label of the default order.
QString ListarArticulosController::etiquetaOrden_() const {
    const QString efectivo = ordenEfectivoParaUi();
    if (efectivo == QStringLiteral("relevancia")) return QStringLiteral("Relevancia");
    static const QList<std::pair<QString, QString>> tabla{
        {QStringLiteral("nombre_asc"), QStringLiteral("Nombre A-Z")},
        {QStringLiteral("stock_asc"), QStringLiteral(u"Stock ↑")},
        {QStringLiteral("stock_desc"), QStringLiteral(u"Stock ↓")},
        {QStringLiteral("precio_asc"), QStringLiteral(u"Precio ↑")},
        {QStringLiteral("precio_desc"), QStringLiteral(u"Precio ↓")},
        {QStringLiteral("default"), QStringLiteral("ID reciente")},
    };
    for (const auto& [clave, etiqueta] : tabla)
        if (clave == efectivo) return etiqueta;
    return QStringLiteral(u"Recién agregados");
}

// Builds one chip for each active filter, with its text and the action that removes it. Tag chips
// follow the order of the loaded groups, not the order in which the tags were chosen.
QList<ChipFiltroActivoArticulo> ListarArticulosController::chipsFiltrosActivos() const {
    QList<ChipFiltroActivoArticulo> chips;
    // The chips may outlive the controller, so their actions hold a guarded pointer and do nothing
    // once it is destroyed. The const_cast is needed because this method is const while the
    // actions change filters.
    QPointer<ListarArticulosController> yo(const_cast<ListarArticulosController*>(this));
    const QString texto = busqueda.value().trimmed();
    if (!texto.isEmpty()) {
        chips.append({QStringLiteral(u"Búsqueda: ") + texto, [yo] {
                          if (!yo) return;
                          // The text in the search box and the applied search are separate state,
                          // so both are cleared; otherwise the box would keep showing the removed
                          // search.
                          yo->textoBuscador = QString();
                          yo->aplicarBusquedaInmediata(QString());
                      }});
    }
    if (filtroEstado.value() != kTodos) {
        chips.append({etiquetaFiltroEstado(filtroEstado.value()), [yo] {
                          if (yo) yo->cambiarFiltrosEstado(kTodos);
                      }});
    }
    if (filtroPrecio.value() != kTodos) {
        chips.append({QStringLiteral("Precio: ") + filtroPrecio.value(), [yo] {
                          if (yo) yo->quitarFiltroPrecio_();
                      }});
    }
    if (filtroDepartamento.value() != kTodos) {
        const QString d = filtroDepartamento.value();
        chips.append({QStringLiteral("Depto: ") +
                          (d == QStringLiteral("sin_departamento") ? QStringLiteral("Sin depto") : d),
                      [yo] {
                          if (yo) yo->cambiarFiltroDepartamento(kTodos);
                      }});
    }
    if (orden.value() != QStringLiteral("recien_agregados")) {
        chips.append({QStringLiteral("Orden: ") + etiquetaOrden_(), [yo] {
                          if (yo) yo->cambiarOrden(QStringLiteral("recien_agregados"));
                      }});
    }
    const ConjuntoIdsEtiquetas aplicadas = etiquetasFiltroAplicadas.value();
    for (const GrupoEtiqueta& g : gruposEtiquetasFiltro.value()) {
        for (const Etiqueta& e : g.etiquetas) {
            // Names are taken from the loaded groups, so an applied id that is not among them
            // produces no chip.
            if (!e.idEtiqueta || !aplicadas.contains(*e.idEtiqueta)) continue;
            // The id is copied for the lambda because the loop reference no longer exists when the
            // chip is pressed.
            const qint64 id = *e.idEtiqueta;
            chips.append({g.nombreGrupo + QStringLiteral(": ") + e.nombreEtiqueta, [yo, id] {
                              if (yo) yo->quitarEtiquetaFiltro(id);
                          }});
        }
    }
    return chips;
}

// Gives the full catalogue when there is one and the current page otherwise. The reference is only
// good until the chosen list is replaced, so callers use it at once or keep a copy.
const QList<ArticuloListaItem>& ListarArticulosController::itemsParaConteosYDepartamentos_() const {
    if (!catalogoCompleto_.isEmpty()) return catalogoCompleto_;
    // La propiedad guarda la lista; su referencia vive mientras no se reemplace.
    return articulos.value();
}

// Returns the remembered results for the current base list, starting afresh when the list is
// another. Callers fill in the departments, counts or page check they need, and all of these
// expire together.
ListarArticulosController::MemoBaseLocal& ListarArticulosController::memoBaseActual_() const {
    const QList<ArticuloListaItem>& base = itemsParaConteosYDepartamentos_();
    // Comparing address and size avoids comparing every row. It works because the memo keeps its
    // own shared copy: the old buffer cannot be freed and its address reused, and a write to the
    // original detaches it to a new address.
    if (memoBase_.base.constData() != base.constData() || memoBase_.base.size() != base.size()) {
        memoBase_ = MemoBaseLocal{};
        memoBase_.base = base;
    }
    return memoBase_;
}

QStringList ListarArticulosController::departamentosFiltroDisponibles() const {
    MemoBaseLocal& memo = memoBaseActual_();
    if (memo.departamentos) return *memo.departamentos;
    const QList<ArticuloListaItem>& base = memo.base;
    QStringList nombres;
    QSet<QString> vistos;
    bool haySinDepartamento = false;
    // Names are compared after trimming but with their case, so "Hogar" and "hogar" are two
    // entries. Blank names are not listed; they only record that some article has no department.
    for (const ArticuloListaItem& a : base) {
        const QString n = a.nombreDepartamento.value_or(QString()).trimmed();
        if (n.isEmpty()) {
            haySinDepartamento = true;
            continue;
        }
        if (vistos.contains(n)) continue;
        vistos.insert(n);
        nombres.append(n);
    }
    // Sorting ignores case, and being stable it leaves names that differ only in case in the order
    // they appeared.
    std::stable_sort(nombres.begin(), nombres.end(),
                     [](const QString& a, const QString& b) { return a.toLower() < b.toLower(); });
    // The two special entries are added after sorting so they stay at the ends: all first, and no
    // department last, only when some article needs it.
    nombres.prepend(kTodos);
    if (haySinDepartamento) nombres.append(QStringLiteral("sin_departamento"));
    memo.departamentos = nombres;
    return nombres;
}

// Without the capabilities service the answer is no, so the missing-cost filter stays hidden until
// the permission to see purchase prices is known.
bool ListarArticulosController::puedeVerFiltroSinCosto() const {
    if (!registrado<CapacidadesService>()) return false;
    auto* capacidades = buscarSiExiste<CapacidadesService>();
    return capacidades && capacidades->capacidades.value().verPrecioCompra();
}

// Position k in claves is also position k in the counters, so both must keep the same order and
// length. For example, "bajos" is at index 3 and reads the fourth counter.
qint64 ListarArticulosController::contarLocal_(const QString& filtro) const {
    MemoBaseLocal& memo = memoBaseActual_();
    static const QStringList claves{kTodos,
                                    QStringLiteral("agotados"),
                                    QStringLiteral("negativos"),
                                    QStringLiteral("bajos"),
                                    QStringLiteral("sat_error"),
                                    QStringLiteral("sin_costo")};
    if (!memo.conteos) {
        // Los seis de una pasada: la pantalla los muestra juntos.
        std::array<qint64, 6> c{};
        for (const ArticuloListaItem& a : std::as_const(memo.base)) {
            // Counter 0 takes every row, while an article can add to several others, so the
            // remaining counters need not sum to the total.
            ++c[0];
            for (size_t k = 1; k < c.size(); ++k)
                if (cumpleFiltroEstado(a, claves.at(qsizetype(k)))) ++c[k];
        }
        memo.conteos = c;
    }
    // A key that is not in the table gives the total of all articles instead of an error.
    const qsizetype k = claves.indexOf(filtro);
    return k < 0 ? memo.conteos->at(0) : memo.conteos->at(size_t(k));
}

qint64 ListarArticulosController::totalArticulos() const {
    return modoServidor() ? conteoTodos.value() : contarLocal_(kTodos);
}

qint64 ListarArticulosController::totalAgotados() const {
    return modoServidor() ? conteoAgotados.value() : contarLocal_(QStringLiteral("agotados"));
}

qint64 ListarArticulosController::totalNegativos() const {
    return modoServidor() ? conteoNegativos.value() : contarLocal_(QStringLiteral("negativos"));
}

qint64 ListarArticulosController::totalBajos() const {
    return modoServidor() ? conteoBajos.value() : contarLocal_(QStringLiteral("bajos"));
}

qint64 ListarArticulosController::totalSatError() const {
    return modoServidor() ? conteoSatError.value() : contarLocal_(QStringLiteral("sat_error"));
}

qint64 ListarArticulosController::totalSinCosto() const {
    // Checked before choosing the source, so without the permission neither the server nor the
    // local count is revealed.
    if (!puedeVerFiltroSinCosto()) return 0;
    return modoServidor() ? conteoSinCosto.value() : contarLocal_(QStringLiteral("sin_costo"));
}

// Counts what the current filters leave, across all pages, while totalArticulos counts without
// regard to them.
qint64 ListarArticulosController::totalFiltradoVisible() const {
    return modoServidor() ? totalRegistros.value() : cantidadFiltradaLocal_();
}

QString ListarArticulosController::textoResumenContexto() const {
    const qint64 n = totalFiltradoVisible();
    const QStringList partes{
        QString::number(n) + QStringLiteral(u" artículo") + (n == 1 ? QString() : QStringLiteral("s")),
        QStringLiteral(u"Pág. ") + QString::number(paginaActual.value()) + QStringLiteral("/") +
            QString::number(totalPaginas()),
        QStringLiteral("Filtro: ") + etiquetaFiltroEstado(filtroEstado.value()),
        QStringLiteral("Orden: ") + etiquetaOrden_(),
    };
    return partes.join(QStringLiteral(u" · "));
}

std::optional<ArticuloListaItem> ListarArticulosController::articuloSeleccionadoPanel() const {
    const std::optional<qint64> id = idArticuloSeleccionado.value();
    if (!id) return std::nullopt;
    const auto conId = [&](const ArticuloListaItem& a) { return a.idArticulo == *id; };
    const QList<ArticuloListaItem> pagina = articulos.value();
    // The page is searched first because its rows win over those of the catalogue in the merge, so
    // the panel shows the same data as the list.
    if (const auto it = std::find_if(pagina.cbegin(), pagina.cend(), conId); it != pagina.cend()) return *it;
    // Sin el id en la página, la fusión con el catálogo da la primera fila del catálogo con él:
    // se busca ahí mismo, sin copiar el catálogo entero para leer un renglón.
    const QList<ArticuloListaItem>& base = itemsParaConteosYDepartamentos_();
    if (const auto it = std::find_if(base.cbegin(), base.cend(), conId); it != base.cend()) return *it;
    return std::nullopt;
}

// Tells whether merging the page would leave the catalogue unchanged. The base must be the list
// from itemsParaConteosYDepartamentos_, since the remembered answer is tied to that list and is
// dropped when it changes.
bool ListarArticulosController::paginaYaEnCatalogo_(const QList<ArticuloListaItem>& base,
                                                    const QList<ArticuloListaItem>& pagina) const {
    MemoBaseLocal& memo = memoBaseActual_();
    if (memo.paginaFusionada && mismosDatos(*memo.paginaFusionada, pagina)) return memo.paginaEnCatalogo;
    // La fusión pone cada fila de la página en el último lugar del catálogo con su id.
    QHash<qint64, qsizetype> ultimo;
    // Only ids on the page enter the table, starting at -1, and the pass over the catalogue keeps
    // the last index. With catalogue ids 7, 8, 7 and a page row 7, the index ends at 2 and only
    // that row is compared.
    ultimo.reserve(pagina.size());
    for (const ArticuloListaItem& fila : pagina)
        ultimo.insert(fila.idArticulo, -1);
    for (qsizetype i = 0; i < base.size(); ++i)
        if (const auto it = ultimo.find(base.at(i).idArticulo); it != ultimo.end()) *it = i;
    bool enCatalogo = true;
    for (const ArticuloListaItem& fila : pagina) {
        const qsizetype lugar = ultimo.value(fila.idArticulo, -1);
        // A place of -1 means the merge would append the row, and a differing row means it would
        // replace one; either is enough to require a real merge.
        if (lugar < 0 || !(base.at(lugar) == fila)) {
            enCatalogo = false;
            break;
        }
    }
    // Negative answers are remembered too, so asking again about the same page skips the scan of
    // the catalogue.
    memo.paginaFusionada = pagina;
    memo.paginaEnCatalogo = enCatalogo;
    return enCatalogo;
}

// Returns the catalogue with the page rows placed over their matches by id and unknown ones added
// at the end. The catalogue order is kept, and the stored lists are not modified.
QList<ArticuloListaItem> ListarArticulosController::catalogoFusionadoConPaginaActual() const {
    const QList<ArticuloListaItem>& base = itemsParaConteosYDepartamentos_();
    const QList<ArticuloListaItem> pagina = articulos.value();
    // With an empty page, or when the page itself is the base, there is nothing to merge and the
    // list is shared without a copy.
    if (pagina.isEmpty() || mismosDatos(pagina, base)) return base;
    // Casi siempre la página trae las mismas filas que el catálogo ya tiene: poner cada una
    // sobre la suya da el mismo catálogo, y se comparte en vez de hacer una segunda copia
    // de todos los artículos para cada vista que lo pide.
    if (paginaYaEnCatalogo_(base, pagina)) return base;
    QList<ArticuloListaItem> copia = base;
    QHash<qint64, qsizetype> posicion;
    posicion.reserve(copia.size());
    // For a repeated id the later insert overwrites the earlier one, leaving the last position.
    // paginaYaEnCatalogo_ depends on this same rule; changing one without the other would make its
    // shortcut return a different result.
    for (qsizetype i = 0; i < copia.size(); ++i)
        posicion.insert(copia.at(i).idArticulo, i);
    for (const ArticuloListaItem& fila : pagina) {
        const auto it = posicion.constFind(fila.idArticulo);
        if (it != posicion.constEnd()) {
            copia[*it] = fila;
        } else {
            // The size is read before appending because it is the index the new row will take:
            // with 3 rows, the new one goes to 3. Recording it lets a repeated id later in the
            // page replace this row instead of adding another.
            posicion.insert(fila.idArticulo, copia.size());
            copia.append(fila);
        }
    }
    return copia;
}

bool ListarArticulosController::vistaCompacta() const {
    auto* ajustes = buscarSiExiste<AppSettingsService>();
    return ajustes && ajustes->vistaCompactaArticulos.value();
}

// Never suspends; it is a coroutine only in form. Without the settings service there is nowhere to
// keep the choice, so nothing changes.
QCoro::Task<> ListarArticulosController::alternarVistaCompacta() {
    if (auto* ajustes = buscarSiExiste<AppSettingsService>())
        ajustes->guardarVistaCompactaArticulos(!vistaCompacta());
    co_return;
}

// A value given to the controller overrides the saved setting even when it is false, because the
// test is for presence. With neither a value nor the settings service, availability is not shown.
bool ListarArticulosController::compartirMostrarDisponibilidad() const {
    if (compartirMostrarDisponibilidadArg_) return *compartirMostrarDisponibilidadArg_;
    auto* ajustes = buscarSiExiste<AppSettingsService>();
    return ajustes && ajustes->compartirMostrarDisponibilidad.value();
}

// Follows the same precedence as compartirMostrarDisponibilidad, with its own value and setting,
// so the description and the availability can be shared independently.
bool ListarArticulosController::compartirMostrarDescripcion() const {
    if (compartirMostrarDescripcionArg_) return *compartirMostrarDescripcionArg_;
    auto* ajustes = buscarSiExiste<AppSettingsService>();
    return ajustes && ajustes->compartirMostrarDescripcion.value();
}

} // namespace nuvra
