/*
 * Keeps the label screen's catalogue, the copies asked for per article, and the print job in
 * progress. Articles come from process memory, the offline cache or the server, and pass through
 * one preparation step that builds the lookup tables. Copies arrive from navigation arguments,
 * manual edits or scans and end in one map keyed by article id; labels with no catalogue row
 * travel apart as extras. Printing gathers both, splits large batches for the system printer if
 * the user agrees, and then watches the job until it ends.
 */
#include "modulos/etiquetas/etiquetas_controller.h"

#include "core/escaner/codigo_escaneado.h"
#include "core/escaner/lector_codigo_service.h"
#include "core/offline/contexto_offline.h"
#include "core/offline/offline_cache_repository.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/avisar_fallo.h"
#include "core/ui/confirmacion_dialogo.h"
#include "marco/lanzar.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"
#include "marco/reloj.h"
#include "marco/resultado.h"
#include "marco/segundo_plano.h"
#include "modulos/articulos/dialogos_resultado_escaneo.h"
#include "modulos/articulos/services/resolver_escaneo_articulo.h"
#include "services/api_articulo_service.h"

#include <QDebug>
#include <QPointer>
#include <QTimer>
#include <algorithm>

namespace nuvra {

namespace {

// The same ceiling limits the copies typed in the table and those written into a label, so the two
// cannot disagree.
constexpr int maximoCopias = EtiquetasImpresionService::maximoCopiasLinea;

void aviso(const QString& mensaje) {
    AppSnackbar::banner(EtiquetasController::tituloAviso, mensaje);
}

// La falla tras `prefijo`, con su propio texto.
void avisarFalloEtiquetas(const std::exception_ptr& fallo, const QString& prefijo) {
    avisarFallo(
        fallo,
        {.titulo = EtiquetasController::tituloAviso, .texto = TextoDeFallo::propio, .prefijo = prefijo});
}

// El último catálogo leído del servidor, para no volver a pedirlo al reabrir la pantalla.
// Se guarda por usuario y empresa: tras un cambio de empresa no se muestran los nombres ni
// los precios de la anterior.
struct CatalogoEnMemoria {
    std::optional<qint64> usuario;
    std::optional<qint64> empresa;
    QList<ArticuloListaItem> articulos;
    QDateTime cargado;
};

// One entry for the whole process. It outlives the controller, which is recreated with the route,
// and lasts until it is replaced or `olvidarCatalogoEnMemoria` clears it.
std::optional<CatalogoEnMemoria>& memoria() {
    static std::optional<CatalogoEnMemoria> m;
    return m;
}

// Los elementos de una lista de argumentos que son de tipo T; los demás se saltan.
template <class T> QList<T> elementosDe(const QVariant& valor) {
    // The exact type is compared as well because `canConvert` also accepts lists that merely can
    // be converted. A generic QVariantList is then filtered element by element: one article and
    // one string give a list with one article.
    if (valor.canConvert<QList<T>>() && valor.metaType() == QMetaType::fromType<QList<T>>())
        return valor.value<QList<T>>();
    QList<T> r;
    if (valor.typeId() == QMetaType::QVariantList)
        for (const QVariant& v : valor.toList())
            if (v.metaType() == QMetaType::fromType<T>()) r << v.value<T>();
    return r;
}

} // namespace

// A label made here has at least one copy: 0 becomes 1. Callers for whom zero means "do not print"
// must drop the article first, as `etiquetasAImprimir` does.
DatosEtiquetaArticulo etiquetaDesdeArticulo(const ArticuloListaItem& a, int copias) {
    return {a.nombre,    a.sku, a.codigoBarras, a.precioVenta, std::clamp(copias, 1, maximoCopias),
            a.idArticulo};
}

EtiquetasController::EtiquetasController()
    : temporizador_(new QTimer(this)) {
    // Each keystroke restarts this single-shot timer. Keys at 0 ms and 100 ms cause one filter
    // pass, at about 350 ms.
    temporizador_->setSingleShot(true);
    temporizador_->setInterval(250);
    connect(temporizador_, &QTimer::timeout, this, [this] { aplicarFiltro(textoBusqueda_); });
    // The question about printing in parts is held in a replaceable function; the dialog is only
    // its initial value.
    confirmarPartes = &EtiquetasController::confirmarPartesDialogo;
}

EtiquetasController::~EtiquetasController() = default;

void EtiquetasController::onInit() {
    // The arguments go first so that their articles are already pending when `cargarCatalogo`
    // reconciles them against the list.
    if (auto* nav = Navegador::actual()) aplicarArgumentos(nav->argumentos());
    lanzar(cargarCatalogo(), QStringLiteral("Etiquetas"));
}

void EtiquetasController::onClose() {
    temporizador_->stop();
    // Releasing the notifier means that a later change in the job no longer calls into this
    // controller.
    vigiaTrabajo_ = {};
}

void EtiquetasController::olvidarCatalogoEnMemoria() {
    memoria().reset();
}

// --- Catálogo ---

EtiquetasController::CatalogoPreparado EtiquetasController::prepararCatalogo_(QList<ArticuloListaItem> lista) {
    CatalogoPreparado p;
    // Services leave the list before the tables are built, so neither the table nor `articulo`
    // knows them. `buscarYSumar` relies on this.
    lista.removeIf([](const ArticuloListaItem& a) { return a.esServicio; });
    p.porId.reserve(lista.size());
    p.textos.reserve(lista.size());
    for (const auto& a : lista) {
        // If an id is repeated, the last article wins in both tables, although the list keeps
        // every row.
        p.porId.insert(a.idArticulo, a);
        // The text is lowercased once here, so filtering is a plain `contains`. The filter must
        // therefore be lowercase too, or it finds nothing.
        p.textos.insert(a.idArticulo,
                        QStringList{a.nombre, a.sku, a.skuProveedor, a.codigoBarras}.join(u' ').toLower());
    }
    p.lista = std::move(lista);
    return p;
}

void EtiquetasController::ponerCatalogo_(CatalogoPreparado preparado) {
    // Las tablas anteriores se sueltan en otro hilo: son tantas entradas como artículos.
    soltarEnSegundoPlano(CatalogoPreparado{sacarDePropiedad(catalogo), std::exchange(articuloPorId_, {}),
                                           std::exchange(textoBusquedaPorId_, {})});
    // Both tables are filled before `catalogo`, because assigning the property notifies its
    // observers, and these may call `articulo` or `esVisible` straight away.
    articuloPorId_ = std::move(preparado.porId);
    textoBusquedaPorId_ = std::move(preparado.textos);
    catalogo = std::move(preparado.lista);
}

void EtiquetasController::asignarCatalogo(QList<ArticuloListaItem> lista) {
    ponerCatalogo_(prepararCatalogo_(std::move(lista)));
}

QCoro::Task<> EtiquetasController::asignarCatalogoFueraDeLaVentana_(QList<ArticuloListaItem> lista) {
    // The job owns its list and captures no `this`: preparation touches no member. The properties
    // are written only after the wait, in `ponerCatalogo_`.
    auto preparar = [lista = std::move(lista)]() mutable { return prepararCatalogo_(std::move(lista)); };
    auto tarea = enSegundoPlano(std::move(preparar));
    CatalogoPreparado preparado = co_await std::move(tarea);
    ponerCatalogo_(std::move(preparado));
}

QCoro::Task<> EtiquetasController::cargarCatalogo(bool forzar) {
    // User and company are read before the first wait and kept as copies. The memory entry is thus
    // filed under those in force when the load began.
    const auto usuario = ContextoOffline::usuarioActual();
    const auto empresa = ContextoOffline::empresaActiva();
    const auto& m = memoria();
    // The remembered catalogue serves for five minutes: read at 10:00:00, it is reused at
    // 10:04:59, but at 10:05:00 the server is asked again. `forzar` skips it entirely.
    if (!forzar && m && m->usuario == usuario && m->empresa == empresa &&
        m->cargado.msecsTo(ahora()) < 300 * 1000) {
        auto asignar = asignarCatalogoFueraDeLaVentana_(m->articulos);
        co_await std::move(asignar);
        reconciliarArgumentos_();
        co_return;
    }
    errorCarga = std::nullopt;
    avisoSinConexion = std::nullopt;
    // `hayDatos` decides how the rest looks: with rows on screen the load is a discreet update and
    // a failure only a notice; without them it is a full load and a full error.
    bool hayDatos = !catalogo.value().isEmpty();
    if (!hayDatos) {
        if (auto* cache = buscarSiExiste<OfflineCacheRepository>()) {
            // La caché se lee en el hilo de la base: mientras tanto la pantalla ya carga.
            cargando = true;
            auto lectura = cache->listarArticulosGuardados();
            auto filas = co_await intentar(lectura);
            if (!filas) {
                // A cache failure is only logged, since the server is asked next anyway.
                qDebug().noquote() << QStringLiteral("[etiquetas] caché no disponible: ") +
                                          textoDeFallo(filas.fallo(), QString(), TextoDeFallo::propio);
            } else if (!filas->isEmpty() && catalogo.value().isEmpty()) {
                // The catalogue was checked again after the wait, so cached rows never replace a
                // list that arrived in the meantime.
                auto asignar = asignarCatalogoFueraDeLaVentana_(std::move(*filas));
                co_await std::move(asignar);
                hayDatos = true;
            }
        }
    }
    // Exactly one of the two flags is raised while the server answers.
    cargando = !hayDatos;
    actualizando = hayDatos;
    auto lectura = buscar<ApiArticuloService>().obtenerArticulos();
    auto lista = co_await intentar(lectura);
    if (lista) {
        auto asignar = asignarCatalogoFueraDeLaVentana_(std::move(*lista));
        co_await std::move(asignar);
        // Only a successful reply is remembered, and with services already removed. After a
        // failure the previous entry stays with its old time.
        memoria() = CatalogoEnMemoria{usuario, empresa, catalogo.value(), ahora()};
    } else {
        qDebug().noquote() << QStringLiteral("[etiquetas] no se pudo cargar el catálogo: ") +
                                  textoDeFallo(lista.fallo(), QString(), TextoDeFallo::propio);
        if (hayDatos)
            avisoSinConexion = QStringLiteral(u"Sin conexión: se muestra el catálogo guardado");
        else
            errorCarga = QStringLiteral(u"No se pudo cargar el catálogo");
    }
    cargando = false;
    actualizando = false;
    // This also runs after a failure, because cached rows are enough to reconcile; with no rows at
    // all it does nothing.
    reconciliarArgumentos_();
}

// The pointer looks into the table and is valid only until the next `ponerCatalogo_`. Copy what is
// needed before any `co_await`.
const ArticuloListaItem* EtiquetasController::articulo(qint64 id) const {
    const auto it = articuloPorId_.constFind(id);
    return it == articuloPorId_.constEnd() ? nullptr : &*it;
}

void EtiquetasController::aplicarArgumentos(const QVariant& argumentos) {
    // Arguments of any other type are ignored and leave the screen as it was.
    if (argumentos.typeId() != QMetaType::QVariantMap) return;
    const QVariantMap mapa = argumentos.toMap();
    bool tomado = false;
    for (const auto& a : elementosDe<ArticuloListaItem>(mapa.value(QStringLiteral("articulos")))) {
        // The pending map keeps one label per id while the copies add up in `copias`. Article 7
        // sent once as an article and once as a label with 3 copies ends with 4 copies and the
        // label as its pending data.
        pendientesArgumentos_.insert(a.idArticulo, etiquetaDesdeArticulo(a));
        fijarCopias(a.idArticulo, copiasDe(a.idArticulo) + 1);
        tomado = true;
    }
    for (const auto& e : elementosDe<DatosEtiquetaArticulo>(mapa.value(QStringLiteral("etiquetas")))) {
        tomado = true;
        // Without an id there is no row to attach the copies to, so the label goes directly to the
        // extras with its own count.
        if (!e.idArticulo) {
            QList<DatosEtiquetaArticulo> lista = extras.value();
            lista << e;
            extras = lista;
            continue;
        }
        pendientesArgumentos_.insert(*e.idArticulo, e);
        fijarCopias(*e.idArticulo, copiasDe(*e.idArticulo) + e.copias);
    }
    // The table opens showing just what was asked for, but only if some argument was actually
    // taken.
    if (tomado) soloMarcadas = true;
}

void EtiquetasController::reconciliarArgumentos_() {
    // An empty catalogue proves nothing about what is missing; going on would turn every pending
    // article into an extra.
    if (pendientesArgumentos_.isEmpty() || catalogo.value().isEmpty()) return;
    QList<DatosEtiquetaArticulo> nuevosExtras = extras.value();
    QMap<qint64, int> c = copias.value();
    for (auto it = pendientesArgumentos_.begin(); it != pendientesArgumentos_.end();) {
        // Articles that are present stay pending, so a later reload that lacks them can still
        // rescue their copies.
        if (articuloPorId_.contains(it.key())) {
            ++it;
            continue;
        }
        // The current count is used, not the one that came in the arguments, because the user may
        // have edited it. If article 7 is absent and has 3 copies, it becomes an extra with 3 and
        // leaves `copias`; with 0 it is simply discarded.
        const int n = c.value(it.key(), 0);
        if (n > 0) nuevosExtras << it.value().conCopias(n);
        c.remove(it.key());
        it = pendientesArgumentos_.erase(it);
    }
    copias = c;
    extras = nuevosExtras;
}

// --- Lectura ---

bool EtiquetasController::esVisible(const ArticuloListaItem& a) const {
    // Both conditions must hold: the mark filter first, then the text.
    if (soloMarcadas.value() && copiasDe(a.idArticulo) < 1) return false;
    const QString& f = filtro.value();
    return f.isEmpty() || textoBusquedaPorId_.value(a.idArticulo).contains(f);
}

QList<ArticuloListaItem> EtiquetasController::visibles() const {
    // With no filter the shared list is returned as it is, which avoids walking the whole
    // catalogue.
    if (filtro.value().isEmpty() && !soloMarcadas.value()) return catalogo.value();
    QList<ArticuloListaItem> r;
    for (const auto& a : catalogo.value())
        if (esVisible(a)) r << a;
    return r;
}

QList<DatosEtiquetaArticulo> EtiquetasController::etiquetasAImprimir() const {
    QList<DatosEtiquetaArticulo> r;
    // Only visible rows are printed, while extras are always added. With 2 copies on a row hidden
    // by the filter and 3 extra labels, the result is 3 labels.
    for (const auto& a : visibles())
        if (const int n = copiasDe(a.idArticulo); n > 0) r << etiquetaDesdeArticulo(a, n);
    r << extras.value();
    return r;
}

int EtiquetasController::totalEtiquetas() const {
    return EtiquetasImpresionService::totalEtiquetas(etiquetasAImprimir());
}

bool EtiquetasController::destinoEsSistema() const {
    return EtiquetasImpresionService::tipoEfectivo(config()) == QLatin1String("SISTEMA");
}

DatosEtiquetaArticulo EtiquetasController::etiquetaDePrueba() const {
    // A selected id may no longer be in the catalogue; in that case the generic test label is
    // used.
    if (seleccionado.value())
        if (const auto* a = articulo(*seleccionado.value())) return etiquetaDesdeArticulo(*a, 1);
    return etiquetaPrueba();
}

// --- Edición ---

void EtiquetasController::fijarCopias(qint64 id, int n) {
    // Zero removes the key, so the map holds only counts from 1 to the maximum. The edit is made
    // on a copy and assigned back whole, which is what notifies the observers.
    n = std::clamp(n, 0, maximoCopias);
    QMap<qint64, int> c = copias.value();
    if (n == 0)
        c.remove(id);
    else
        c.insert(id, n);
    copias = c;
}

void EtiquetasController::limpiarCantidades() {
    // Pending arguments may remain, but with no copies left the next reconciliation discards those
    // that are absent instead of adding them to the extras.
    copias = QMap<qint64, int>();
    extras = QList<DatosEtiquetaArticulo>();
    soloMarcadas = false;
}

// --- Búsqueda ---

void EtiquetasController::cambiarBusqueda(const QString& texto) {
    // The text is stored at once and only the filter waits, so Enter always works with the latest
    // text.
    textoBusqueda_ = texto;
    temporizador_->start();
}

std::optional<ArticuloListaItem> EtiquetasController::coincidenciaExacta(const QString& texto) const {
    const PartesCodigoEscaneado partes = CodigoEscaneado::partir(texto);
    if (partes.texto.isEmpty()) return std::nullopt;
    const QString codigo = partes.texto.toUpper();
    // Accepts a match only if it is the only one: a second article that fits gives no result
    // rather than an arbitrary choice.
    const auto unica = [this](auto&& cumple) -> std::optional<ArticuloListaItem> {
        std::optional<ArticuloListaItem> r;
        for (const auto& a : catalogo.value()) {
            if (!cumple(a)) continue;
            if (r) return std::nullopt;
            r = a;
        }
        return r;
    };
    // A plain code is tried as a barcode first. If it matches none, or more than one, the search
    // goes on by SKU. QR codes skip this step.
    if (!partes.esQr) {
        const auto porBarras =
            unica([&](const ArticuloListaItem& a) { return a.codigoBarras.trimmed().toUpper() == codigo; });
        if (porBarras) return porBarras;
    }
    // The key inside the code has priority. Without it, a plain text such as "ab-1" is compared
    // whole, as "AB-1", and a QR gives an empty key.
    const QString clave = partes.clave.value_or(partes.esQr ? QString() : codigo).trimmed().toUpper();
    // An empty key would match an article that has no SKU, so it stops here.
    if (clave.isEmpty()) return std::nullopt;
    return unica([&](const ArticuloListaItem& a) { return a.sku.trimmed().toUpper() == clave; });
}

void EtiquetasController::sumarEscaneado_(const ArticuloListaItem& a) {
    sumar(a.idArticulo, 1);
    seleccionar(a.idArticulo);
}

bool EtiquetasController::enterEnBusqueda() {
    const QString texto = textoBusqueda_.trimmed();
    if (texto.isEmpty()) return false;
    // Enter filters by itself, so the pending timer would only repeat the work.
    temporizador_->stop();
    if (const auto a = coincidenciaExacta(texto)) {
        sumarEscaneado_(*a);
        textoBusqueda_.clear();
        Q_EMIT busquedaReemplazada(QString());
        aplicarFiltro(QString());
        return true;
    }
    // Without an exact match the text stays and filters immediately. The false return tells the
    // caller that no label was added.
    aplicarFiltro(texto);
    return false;
}

QCoro::Task<> EtiquetasController::escanear(QWidget* contexto) {
    auto lectura = LectorCodigoService::leer(contexto, QStringLiteral("Escanear para etiqueta"));
    const std::optional<QString> codigo = co_await std::move(lectura);
    if (!codigo) co_return;
    auto busqueda = buscarYSumar(*codigo);
    co_await std::move(busqueda);
}

// The code is taken by value because the coroutine may still need it after the caller's string is
// gone.
QCoro::Task<> EtiquetasController::buscarYSumar(QString codigo) {
    if (const auto a = coincidenciaExacta(codigo)) {
        sumarEscaneado_(*a);
        co_return;
    }
    // Exact matches in the catalogue are added even during a search; only the slower resolution is
    // limited to one at a time. The flag object lives until the coroutine ends, choice dialog
    // included.
    if (buscando.value()) co_return;
    BanderaOcupado ocupado(buscando);
    ResolverEscaneoArticulo resolvedor;
    auto resolucion = resolvedor.resolver(codigo, catalogo.value());
    const auto r = co_await intentar(resolucion);
    if (!r) {
        avisarFalloEtiquetas(r.fallo(), QStringLiteral("No se pudo buscar: "));
        co_return;
    }
    std::optional<ArticuloListaItem> elegido;
    if (r->sinResultados())
        aviso(QStringLiteral(u"No se encontró \"") + codigo + u'"');
    else if (r->esExactoUnico())
        elegido = r->articulos.first();
    else {
        auto eleccion = DialogosResultadoEscaneo::elegir(r->articulos);
        const auto elegida = co_await intentar(eleccion);
        if (!elegida) {
            avisarFalloEtiquetas(elegida.fallo(), QStringLiteral("No se pudo buscar: "));
            co_return;
        }
        elegido = *elegida;
    }
    if (elegido) {
        // The article is looked up again by id so that only catalogue rows receive copies.
        // Services were left out of the tables, hence the notice.
        if (const auto* a = articulo(elegido->idArticulo))
            sumarEscaneado_(*a);
        else
            aviso(elegido->nombre + QStringLiteral(" es un servicio"));
    }
}

// --- Impresión ---

void EtiquetasController::irAConfigurarImpresora() {
    aviso(QStringLiteral("Configura la impresora de etiquetas para imprimir"));
    if (auto* nav = Navegador::actual())
        nav->irA(QStringLiteral("/modulo-impresoras-bluetooth"),
                 QVariantMap{{QStringLiteral("seccion"), QStringLiteral("etiquetas")}});
}

QCoro::Task<> EtiquetasController::imprimirTabla() {
    QList<DatosEtiquetaArticulo> etiquetas = etiquetasAImprimir();
    if (etiquetas.isEmpty()) {
        aviso(QStringLiteral("Indica cuántas etiquetas en la columna Etiquetas (mayor a 0)"));
        co_return;
    }
    auto impresion = imprimir_(std::move(etiquetas), QStringLiteral("etiquetas"));
    co_await std::move(impresion);
}

QCoro::Task<> EtiquetasController::imprimirActual() {
    const ArticuloListaItem* a = seleccionado.value() ? articulo(*seleccionado.value()) : nullptr;
    if (!a) {
        aviso(QStringLiteral(u"Selecciona un artículo en la tabla"));
        co_return;
    }
    // An article with no copies marked still prints one label; with 5 marked it prints 5.
    const int n = std::max(1, copiasDe(a->idArticulo));
    auto impresion = imprimir_({etiquetaDesdeArticulo(*a, n)}, QStringLiteral("etiqueta_") + a->sku);
    co_await std::move(impresion);
}

QCoro::Task<> EtiquetasController::imprimirFila(qint64 id) {
    // `imprimirActual` reads the selection, so the row has to be selected before calling it.
    seleccionar(id);
    auto impresion = imprimirActual();
    co_await std::move(impresion);
}

QCoro::Task<> EtiquetasController::imprimirPrueba() {
    if (!destinoConfigurado()) {
        irAConfigurarImpresora();
        co_return;
    }
    auto impresion = imprimir_({etiquetaDePrueba()}, QStringLiteral("prueba_etiqueta"));
    co_await std::move(impresion);
}

// The figure 2000 is fixed in this text, while `imprimir_` compares against `maximoPorParte`; a
// change of limit has to touch both.
QCoro::Task<bool> EtiquetasController::confirmarPartesDialogo(int total, int partes) {
    auto dialogo = ConfirmacionDialogo::mostrar(
        QStringLiteral(
            "Son %1 etiquetas. El PDF admite 2000 por documento, así que se imprimirán en %2 partes (un "
            "diálogo de impresión por parte).")
            .arg(total)
            .arg(partes),
        QStringLiteral("Imprimir en %1 partes").arg(partes), QStringLiteral("Muchas etiquetas"));
    co_return co_await std::move(dialogo);
}

QCoro::Task<> EtiquetasController::imprimir_(QList<DatosEtiquetaArticulo> etiquetas, QString titulo) {
    // A new print is ignored while another is being generated or its job is still being followed.
    if (generando.value() || trabajo.value()) co_return;
    if (!destinoConfigurado()) {
        irAConfigurarImpresora();
        co_return;
    }
    const int total = EtiquetasImpresionService::totalEtiquetas(etiquetas);
    // By default the whole batch is a single part. It is divided only for the system printer and
    // above the limit, and declining the question prints nothing.
    QList<QList<DatosEtiquetaArticulo>> partes{etiquetas};
    if (destinoEsSistema() && total > EtiquetasImpresionService::maximoPorParte) {
        partes = EtiquetasImpresionService::partirEnLotes(etiquetas);
        auto pregunta = confirmarPartes(total, int(partes.size()));
        const bool si = co_await std::move(pregunta);
        if (!si) co_return;
    }
    generando = true;
    for (qsizetype k = 0; k < partes.size(); ++k) {
        // A single part keeps the title; three parts of "etiquetas" end in "_parte_1", "_parte_2"
        // and "_parte_3".
        const QString t =
            partes.size() == 1 ? titulo : titulo + QStringLiteral("_parte_") + QString::number(k + 1);
        auto impresion = servicio.imprimir(partes[k], t);
        const auto j = co_await intentar(impresion);
        if (!j) {
            avisarFalloEtiquetas(j.fallo(), QStringLiteral("No se pudo imprimir: "));
            // The remaining parts are abandoned, though those already sent are not undone. Leaving
            // with `break` still reaches the line that lowers `generando`.
            break;
        }
        // A null job means there is nothing to follow. The total passed is that of the whole
        // batch, not of this part.
        if (*j) seguirTrabajo(*j, total);
    }
    generando = false;
}

void EtiquetasController::seguirTrabajo(TrabajoImpresionPtr t, int total) {
    vigiaTrabajo_ = {};
    trabajo = t;
    totalTrabajo = total;
    if (!t) return;
    // The notifier reports only later changes, so a job that has already finished must be closed
    // here or it would stay as the current one.
    if (!t->activo()) {
        terminarTrabajo_(t);
        return;
    }
    // The notifier holds the job weakly and so does not keep it alive on its own. The deferred
    // call does hold it, until `terminarTrabajo_` has run.
    std::weak_ptr<TrabajoImpresion> debil = t;
    vigiaTrabajo_ = t->estado.addNotifier([this, debil] {
        const auto j = debil.lock();
        if (!j || j->activo()) return;
        // Fuera del aviso: soltar al vigía desde su propia llamada no es seguro.
        QTimer::singleShot(0, this, [this, j] { terminarTrabajo_(j); });
    });
}

void EtiquetasController::terminarTrabajo_(const TrabajoImpresionPtr& t) {
    vigiaTrabajo_ = {};
    // The call arrives deferred, and another job may have taken the place by then; only the job
    // that ended is cleared.
    if (trabajo.value() == t) trabajo = TrabajoImpresionPtr();
    // The state is tidied even when the screen is closed, but no notice is shown.
    if (cerrado()) return;
    if (t->estado.value() == EstadoTrabajoImpresion::terminado)
        aviso(QStringLiteral("Impresas %1 etiquetas").arg(totalTrabajo));
    else if (t->estado.value() == EstadoTrabajoImpresion::cancelado)
        aviso(QStringLiteral(u"Impresión cancelada"));
}

void EtiquetasController::cancelarImpresion() {
    const auto t = trabajo.value();
    auto* cola = buscarSiExiste<ColaImpresionService>();
    // `trabajo` is not cleared here: that happens in `terminarTrabajo_`, once the job's state says
    // it is no longer active.
    if (t && cola) cola->cancelar(t);
}

} // namespace nuvra
