/*
 * Feeds the article search box and decides what it suggests. A change of text clears the old
 * suggestions and restarts a timer; the computation then runs on another thread over shared
 * snapshots, and its result is kept only if the generation number has not moved meanwhile. The
 * full catalogue arrives through a separate coroutine that drops its work when the company
 * changes, and afterwards asks for suggestions again with the current text. Where the search
 * service may be missing from the registry, the lookups answer with nothing, zero or false. Image
 * search ends in the same search flow, by SKU or by name.
 */
#include "core/network/mensajes_error_http.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/avisar_fallo.h"
#include "marco/http/error_http.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "marco/segundo_plano.h"
#include "modulos/articulos/listar_articulos/listar_articulos_controller.h"
#include "modulos/articulos/services/busqueda_articulos_service.h"
#include "modulos/articulos/services/resultado_sugerencias_busqueda.h"
#include "services/api_articulo_service.h"

#include <QPointer>

namespace nuvra {

// ---------------------------------------------------------------------------------------
// Sugerencias del cuadro de búsqueda

void ListarArticulosController::cambiarBusqueda(const QString& texto) {
    textoBuscador = texto;
    actualizarSugerenciasBusqueda_(texto);
}

// Stopping the timer comes first: if the new text is too short, the wait begun by an earlier key
// must not go on. With longer texts the wait is counted again from the last change.
void ListarArticulosController::actualizarSugerenciasBusqueda_(const QString& texto) {
    temporizadorSugerencias_.stop();
    const QString t = texto.trimmed();
    limpiarSugerenciasBusqueda_();
    // The length is measured after trimming: " a " leaves one character and ends here with the
    // suggestions cleared, while "ab" goes on and starts the timer.
    if (t.size() < 2) return;
    textoSugerenciasPendiente_ = t;
    temporizadorSugerencias_.start();
}

// An empty full catalogue counts as not loaded, and the articles of the list stand in for it. The
// result is a reference to a member, so code that leaves this thread must take its own copy, as
// calcularSugerencias_ does in its capture.
const QList<ArticuloListaItem>& ListarArticulosController::catalogoSugerencias() const {
    if (!catalogoCompleto_.isEmpty()) return catalogoCompleto_;
    return articulos.value();
}

void ListarArticulosController::calcularSugerenciasPendientes_() {
    if (!buscarSiExiste<BusquedaArticulosService>() || cerrado()) return;
    lanzar(calcularSugerencias_(), QStringLiteral("ListarArticulosController.calcularSugerencias"));
}

QCoro::Task<> ListarArticulosController::calcularSugerencias_() {
    auto* servicio = buscarSiExiste<BusquedaArticulosService>();
    if (!servicio) co_return;
    // Read before the wait, because the comparison after it is what tells a current result from a
    // late one.
    const quint64 generacion = generacionSugerencias_;
    // Sugerir recorre el catálogo: fuera del hilo de la ventana, con copias de lo que lee
    // (el catálogo y el índice se comparten sin copiarse) y un buscador suelto.
    std::shared_ptr<const BusquedaArticulosService> buscador = servicio->copiaParaOtroHilo();
    // The index belongs to the full catalogue. When the list stands in for it, the search gets a
    // null index instead of one built from other articles.
    const bool conIndice = !catalogoCompleto_.isEmpty();
    // Reactive values are read here, on the calling thread, and captured by value. Only b is a
    // bare pointer: buscador stays in the coroutine's frame during the wait and keeps its target
    // alive.
    auto sugerir = [b = buscador.get(), recientes = servicio->busquedasRecientes.value(),
                    catalogo = catalogoSugerencias(), indice = conIndice ? indiceCatalogo_ : IndiceBusquedaArticulos{},
                    conIndice, descripcion = buscarEnDescripcion.value(), texto = textoSugerenciasPendiente_] {
        return b->calcularSugerenciasBusqueda(recientes, catalogo, descripcion, texto,
                                              conIndice ? &indice : nullptr);
    };
    auto tarea = enSegundoPlano(std::move(sugerir));
    const ResultadoSugerenciasBusqueda r = co_await std::move(tarea);
    // Otra tecla, otra empresa o la lista cerrada: esto ya no es lo que se espera.
    if (generacion != generacionSugerencias_) co_return;
    if (!r.tieneContenido()) {
        limpiarSugerenciasBusqueda_();
        co_return;
    }
    productosSugeridosPorFrase = r.articulosPorFrase;
    frasesSugeridas = r.frases;
    productoSugerido = r.productoSugerido;
}

// Takes no text: the caller must have stored it in textoBuscador beforehand, as the screen does
// when the user confirms.
void ListarArticulosController::confirmarBusquedaDesdeCampo() {
    aplicarBusquedaInmediata(textoBuscador.value());
}

// Says whether this row deserves the highlight: it must be the first filtered result for a
// non-empty search, and its score must stand out from that of the second.
bool ListarArticulosController::esMejorCoincidenciaDestacada(const ArticuloListaItem& articulo) const {
    const QString q = BusquedaArticulosService::normalizarTexto(busqueda.value());
    if (q.isEmpty()) return false;
    auto* buscador = buscarSiExiste<BusquedaArticulosService>();
    if (!buscador) return false;
    // Cada renglón pintado pregunta: solo se leen los dos primeros de lo filtrado.
    const QList<ArticuloListaItem> lista = primerosFiltrados_(2);
    // Rows other than the first leave at this point, before the costlier work of splitting the
    // text and scoring.
    if (lista.isEmpty() || lista.first().idArticulo != articulo.idArticulo) return false;
    const QStringList tokens = BusquedaArticulosService::tokenizarTexto(q);
    if (tokens.isEmpty()) return false;
    const QList<QStringList> grupos = buscador->expandirTokens(tokens);
    const int primero = buscador->puntajeRelevancia(lista.first(), q, tokens, grupos);
    // Stays empty when there is a single result, so that "no rival" is not confused with a rival
    // that scored 0.
    std::optional<int> segundo;
    if (lista.size() > 1) segundo = buscador->puntajeRelevancia(lista.at(1), q, tokens, grupos);
    return BusquedaArticulosService::primeroSobresale(primero, segundo);
}

QStringList ListarArticulosController::busquedasRecientes() const {
    auto* buscador = buscarSiExiste<BusquedaArticulosService>();
    return buscador ? buscador->busquedasRecientes.value() : QStringList();
}

void ListarArticulosController::aplicarBusquedaReciente(const QString& texto) {
    // The stored text is set directly and not through cambiarBusqueda, so picking a recent search
    // does not start the suggestion timer from here.
    BusquedaArticulosService::aplicarBusquedaReciente(texto, [this](const QString& t) {
        textoBuscador = t; // el campo lo sigue con el cursor al final
        aplicarBusquedaInmediata(t);
    });
}

int ListarArticulosController::totalTokensAprendidos() const {
    auto* buscador = buscarSiExiste<BusquedaArticulosService>();
    return buscador ? buscador->totalTokensAprendidos() : 0;
}

int ListarArticulosController::totalSinonimosAprendidos() const {
    auto* buscador = buscarSiExiste<BusquedaArticulosService>();
    return buscador ? buscador->totalSinonimosAprendidos() : 0;
}

void ListarArticulosController::asegurarCatalogoParaCompatibles() {
    if (!catalogoCompleto_.isEmpty()) return;
    lanzar(cargarCatalogoCompletoSilencioso_(),
           QStringLiteral("ListarArticulosController.cargarCatalogoCompletoSilencioso"));
}

// Gives true only when the catalogue was put in place. The company generation is compared after
// both waits, since the company can change during the download or while the index is built. A
// failed request passes on to the caller.
QCoro::Task<bool> ListarArticulosController::leerCatalogoCompleto_() {
    const quint64 empresa = generacionEmpresa_;
    auto pedido = api_().obtenerArticulos();
    QList<ArticuloListaItem> todos = co_await std::move(pedido);
    if (empresa != generacionEmpresa_) co_return false;
    // Preparar el índice de un catálogo grande tarda; se hace fuera del hilo de la ventana.
    // (El trabajo va con nombre: un temporal dentro de co_await se destruye dos veces.)
    auto preparar = [copia = todos] {
        return std::pair{BusquedaArticulosService::prepararIndice(copia), armarRangosRecientes_(copia)};
    };
    auto tarea = enSegundoPlano(std::move(preparar));
    auto [indice, rangos] = co_await std::move(tarea);
    if (empresa != generacionEmpresa_) co_return false;
    // List, index and ranges go in together because the last two were computed from that same
    // list; replacing one alone would leave them out of step.
    ponerCatalogoCompleto_(std::move(todos), std::move(indice), std::move(rangos));
    co_return true;
}

QCoro::Task<> ListarArticulosController::cargarCatalogoCompletoSilencioso_() {
    // Una falla se calla: el catálogo completo se queda como estaba.
    auto lectura = leerCatalogoCompleto_();
    const auto puesto = co_await intentar(lectura);
    // Two ways to stop: the reading failed, or it ended with false because the company changed.
    if (!puesto || !*puesto) co_return;
    auto mantenimiento = buscador_().ejecutarMantenimientoBusquedaAutomatico();
    const auto mantenido = co_await intentar(mantenimiento);
    if (!mantenido) co_return;
    // The text is read now and not before the waits, so the suggestions match what the box holds
    // at this moment and can draw on the full catalogue.
    actualizarSugerenciasBusqueda_(textoBuscador.value());
}

// ---------------------------------------------------------------------------------------
// Búsqueda por imagen

QCoro::Task<std::optional<ResultadoBusquedaImagen>>
ListarArticulosController::buscarPorImagen(QByteArray bytes, QString tipoMedio, QString nombreArchivo) {
    // One image search at a time: a second call gets an empty result at once. The flag is raised
    // before the first wait, so there is no gap for another call to slip through.
    if (buscandoPorImagen.value()) co_return std::nullopt;
    buscandoPorImagen = true;
    const QString titulo = QStringLiteral(u"Búsqueda por imagen");
    auto tarea =
        api_().buscarArticulosPorImagen(std::move(bytes), std::move(tipoMedio), std::move(nombreArchivo));
    auto hallado = co_await intentar(tarea);
    if (!hallado)
        avisarFallo(hallado, {.titulo = titulo,
                              .siNo = QStringLiteral("No se pudo buscar por imagen"),
                              .texto = TextoDeFallo::tecnico});
    // Reached after success and failure alike, because intentar hands the failure back as a value.
    // Left raised, the flag would turn away later searches.
    buscandoPorImagen = false;
    co_return std::move(hallado).comoOpcional();
}

// The SKU is preferred to the name; one made only of spaces trims to nothing and the name is used.
void ListarArticulosController::aplicarCoincidenciaImagen(const CoincidenciaImagenArticulo& coincidencia) {
    QString texto = coincidencia.articulo.sku.trimmed();
    if (texto.isEmpty()) texto = coincidencia.articulo.nombre;
    aplicarBusquedaEscaneada(texto);
}

} // namespace nuvra
