#include "modulos/articulos/listar_articulos/listar_articulos_controller.h"

// El filtro y el orden en el equipo: el catálogo completo, sus hallados y el orden de sus
// posiciones con las reglas de compararPorOrden.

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
// Filtro y orden en el equipo

QList<ArticuloListaItem> ListarArticulosController::articulosFiltrados() const {
    if (modoServidor()) return articulos.value();
    const QList<ArticuloListaItem> cargados = articulos.value();
    QList<ArticuloListaItem> salida;
    const std::vector<qsizetype>& orden = ordenLocal_(cargados);
    salida.reserve(qsizetype(orden.size()));
    for (qsizetype i : orden)
        salida.append(cargados.at(i));
    return salida;
}

QList<ArticuloListaItem> ListarArticulosController::primerosFiltrados_(qsizetype cuantos) const {
    const QList<ArticuloListaItem> cargados = articulos.value();
    if (modoServidor()) return cargados.first(std::min(cuantos, cargados.size()));
    // Con el orden hecho hasta `cuantos` basta: las primeras son las mismas que en el orden entero.
    const std::vector<qsizetype>& orden = ordenLocal_(cargados, cuantos);
    QList<ArticuloListaItem> salida;
    for (size_t k = 0; k < std::min(orden.size(), size_t(cuantos)); ++k)
        salida.append(cargados.at(orden[k]));
    return salida;
}

const std::vector<qsizetype>&
ListarArticulosController::ordenLocal_(const QList<ArticuloListaItem>& cargados, qsizetype hasta) const {
    // La pantalla lee la página, el total y las páginas seguidos: con las mismas filas (la
    // copia guardada impide que otra lista ocupe su lugar) y los mismos filtros, el orden
    // ya hecho vale.
    // Quien lee el orden depende también de qué filas del catálogo se hallaron.
    (void)generacionHallados_.value();
    MemoOrdenLocal& m = memoOrden_;
    const bool mismo = m.valido && mismosDatos(m.filas, cargados) && m.estado == filtroEstado.value() &&
                       m.precio == filtroPrecio.value() && m.depto == filtroDepartamento.value() &&
                       m.orden == orden.value() && m.busqueda == busqueda.value() &&
                       m.etiquetas == etiquetasFiltroAplicadas.value() &&
                       m.grupos.constData() == gruposEtiquetasFiltro.value().constData() &&
                       m.local == listaLocalActiva_ && mismosDatos(m.posiciones, posicionesHalladas_);
    // Un orden hecho solo hasta cierto punto vale para lo que quede dentro de ese punto.
    const bool alcanza = m.hasta < 0 || (hasta >= 0 && hasta <= m.hasta);
    if (mismo && alcanza) return m.resultado;
    m.filas = cargados;
    m.estado = filtroEstado.value();
    m.precio = filtroPrecio.value();
    m.depto = filtroDepartamento.value();
    m.orden = orden.value();
    m.busqueda = busqueda.value();
    m.etiquetas = etiquetasFiltroAplicadas.value();
    m.grupos = gruposEtiquetasFiltro.value();
    m.local = listaLocalActiva_;
    m.posiciones = posicionesHalladas_;
    m.resultado = ordenLocalSinMemo_(cargados, hasta);
    m.hasta = hasta;
    m.valido = true;
    return m.resultado;
}

std::vector<qsizetype>
ListarArticulosController::ordenLocalSinMemo_(const QList<ArticuloListaItem>& cargados,
                                              qsizetype hasta) const {
    const QString q = BusquedaArticulosService::normalizarTexto(busqueda.value());
    QStringList tokens;
    QList<QStringList> grupos;
    if (!q.isEmpty()) {
        tokens = BusquedaArticulosService::tokenizarTexto(q);
        if (auto* b = buscarSiExiste<BusquedaArticulosService>()) grupos = b->expandirTokens(tokens);
    }

    // Las mismas filas (no solo iguales) que dejó la búsqueda en el catálogo.
    const bool indexadas = filasSonHalladas_(cargados);
    std::vector<qsizetype> quedan = filtrarLocal_(cargados);
    ordenarListaLocal_(cargados, quedan, indexadas, q, !q.isEmpty(), tokens, grupos, hasta);
    return quedan;
}

QList<ArticuloListaItem> ListarArticulosController::articulosPagina() const {
    if (modoServidor()) return articulos.value();
    const QList<ArticuloListaItem> cargados = articulos.value();
    const qsizetype tam = std::max(1, porPagina.value());
    const qsizetype desde = qsizetype(paginaActual.value() - 1) * tam;
    // Basta el orden hasta el final de la página.
    const std::vector<qsizetype>& orden = ordenLocal_(cargados, desde + tam);
    const qsizetype total = qsizetype(orden.size());
    if (desde < 0 || desde >= total) return {};
    QList<ArticuloListaItem> pagina;
    for (qsizetype k = desde; k < std::min(total, desde + tam); ++k)
        pagina.append(cargados.at(orden[size_t(k)]));
    return pagina;
}

std::vector<qsizetype>
ListarArticulosController::filtrarLocal_(const QList<ArticuloListaItem>& cargados) const {
    const QString estado = filtroEstado.value();
    const QString precio = filtroPrecio.value();
    const QString depto = filtroDepartamento.value();
    const bool conEtiquetas = !etiquetasFiltroAplicadas.value().isEmpty();
    // Tras una búsqueda en el catálogo solo cuentan las filas halladas.
    const bool hallados = filasSonHalladas_(cargados);
    const qsizetype total = hallados ? posicionesHalladas_.size() : cargados.size();
    std::vector<qsizetype> quedan;
    quedan.reserve(size_t(total));
    // Sin ningún filtro puesto pasan todos, sin leer cada artículo (tras una búsqueda en un
    // catálogo grande son decenas de miles de renglones dispersos en memoria).
    if (estado == kTodos && precio == kTodos && depto.trimmed() == kTodos && !conEtiquetas) {
        if (hallados) {
            quedan.assign(posicionesHalladas_.begin(), posicionesHalladas_.end());
        } else {
            quedan.resize(size_t(total));
            std::iota(quedan.begin(), quedan.end(), qsizetype(0));
        }
        return quedan;
    }
    for (qsizetype k = 0; k < total; ++k) {
        const qsizetype i = hallados ? posicionesHalladas_.at(k) : k;
        const ArticuloListaItem& a = cargados.at(i);
        if (!cumpleFiltroEstado(a, estado) || !cumpleFiltroPrecio(a, precio) ||
            !cumpleFiltroDepartamento(a, depto))
            continue;
        if (conEtiquetas && !articuloCumpleFiltroEtiquetas_(a)) continue;
        quedan.push_back(i);
    }
    return quedan;
}

bool ListarArticulosController::filasSonHalladas_(const QList<ArticuloListaItem>& cargados) const {
    return listaLocalActiva_ && !cargados.isEmpty() && !posicionesHalladas_.isEmpty() &&
           mismosDatos(cargados, catalogoCompleto_);
}

qsizetype ListarArticulosController::cantidadFiltradaLocal_() const {
    // La cantidad no depende del orden: vale cualquier orden ya hecho.
    return qsizetype(ordenLocal_(articulos.value(), 0).size());
}

bool ListarArticulosController::articuloCumpleFiltroEtiquetas_(const ArticuloListaItem& articulo) const {
    const QList<qint64> elegidas = etiquetasFiltroAplicadas.value();
    if (elegidas.isEmpty()) return true;
    QSet<qint64> propias;
    for (const EtiquetaArticulo& e : articulo.etiquetas)
        propias.insert(e.idEtiqueta);
    const QSet<qint64> filtro(elegidas.begin(), elegidas.end());
    for (const GrupoEtiqueta& g : gruposEtiquetasFiltro.value()) {
        bool hayElegida = false;
        bool tieneUna = false;
        for (const Etiqueta& e : g.etiquetas) {
            if (!e.idEtiqueta || !filtro.contains(*e.idEtiqueta)) continue;
            hayElegida = true;
            if (propias.contains(*e.idEtiqueta)) {
                tieneUna = true;
                break;
            }
        }
        if (hayElegida && !tieneUna) return false;
    }
    return true;
}

void ListarArticulosController::ordenarListaLocal_(const QList<ArticuloListaItem>& cargados,
                                                   std::vector<qsizetype>& lista, bool indexadas,
                                                   const QString& consultaNormalizada, bool hayConsulta,
                                                   const QStringList& tokens,
                                                   const QList<QStringList>& grupos, qsizetype hasta) const {
    const QString o = orden.value();
    const bool porRelevancia =
        hayConsulta && !tokens.isEmpty() &&
        (o == QStringLiteral("relevancia") || o == QStringLiteral("recien_agregados") || listaLocalActiva_);
    auto* buscador = buscarSiExiste<BusquedaArticulosService>();
    if (porRelevancia && buscador) {
        // Sin página que ordenar (solo se cuentan) quedan como están.
        if (hasta == 0) return;
        // Sin filtros que quiten alguno, la página ya viene ordenada de la búsqueda: pasa al
        // frente y los que estaban ahí ocupan los lugares que ella deja (los demás no se mueven:
        // el orden vale solo hasta `hasta`). Es trabajo de la página, no de todo lo hallado.
        if (indexadas && hasta > 0 && qsizetype(lista.size()) == posicionesHalladas_.size() &&
            !primerosHallados_.empty() &&
            (size_t(hasta) <= primerosHallados_.size() || primerosHallados_.size() == lista.size())) {
            const size_t k = primerosHallados_.size();
            std::vector<qsizetype> pagina, lugares(primerosHallados_.begin(), primerosHallados_.end());
            pagina.reserve(k);
            for (qsizetype p : primerosHallados_)
                pagina.push_back(lista[size_t(p)]);
            std::sort(lugares.begin(), lugares.end());
            const auto enPagina = [&](size_t t) {
                return std::binary_search(lugares.begin(), lugares.end(), qsizetype(t));
            };
            // Los lugares que deja la página fuera del frente, tantos como los del frente que no
            // son de ella.
            auto libre = std::lower_bound(lugares.begin(), lugares.end(), qsizetype(k));
            for (size_t t = 0; t < k; ++t)
                if (!enPagina(t)) lista[size_t(*libre++)] = lista[t];
            std::copy(pagina.begin(), pagina.end(), lista.begin());
            return;
        }
        // Lo hallado del que la búsqueda solo puntuó la primera página se puntúa ahora, una vez.
        if (indexadas && puntajesPendientes_()) puntajesDeHallados_();
        const bool conHallados = indexadas && puntajesHallados_.size() == posicionesHalladas_.size();
        // Un puntaje por artículo y no dos por comparación: el orden es el mismo.
        QList<int> puntajes;
        if (conHallados) {
            // La búsqueda ya puntuó todo lo hallado; `lista` es parte de eso, en el mismo orden.
            // Con otro texto escrito y su búsqueda aún en camino, lo que se ve sigue siendo lo
            // hallado para el anterior, en su orden: volver a puntuarlo aquí con el texto nuevo
            // sería trabajo del tamaño del catálogo en la ventana, esperando además a que la
            // búsqueda en camino suelte el índice.
            puntajes.reserve(qsizetype(lista.size()));
            qsizetype k = 0;
            for (qsizetype i : lista) {
                while (posicionesHalladas_.at(k) != i)
                    ++k;
                puntajes.append(puntajesHallados_.at(k));
            }
        } else if (indexadas) {
            // Las filas son las del catálogo: su lugar en la lista es su lugar en el índice.
            const QList<qsizetype> enIndice(lista.begin(), lista.end());
            puntajes =
                buscador->puntajesRelevancia(indiceCatalogo_, enIndice, consultaNormalizada, tokens, grupos);
        } else {
            QList<ArticuloListaItem> filas;
            filas.reserve(qsizetype(lista.size()));
            for (qsizetype i : lista)
                filas.append(cargados.at(i));
            puntajes = buscador->puntajesRelevancia(filas, consultaNormalizada, tokens, grupos);
        }
        // El id desempata, así que el orden es total: ordenar solo el principio da el mismo.
        // El principio está entre los de puntaje de al menos el del lugar `hasta`: solo de
        // ellos se leen las fechas y los ids (leerlas de decenas de miles de renglones
        // dispersos costaba más que el orden); los demás siguen detrás, en cualquier orden.
        std::vector<qsizetype> pos, resto;
        if (hasta > 0 && size_t(hasta) < lista.size()) {
            std::vector<int> mayores(puntajes.begin(), puntajes.end());
            std::nth_element(mayores.begin(), mayores.begin() + (hasta - 1), mayores.end(), std::greater<>());
            const int corte = mayores[size_t(hasta - 1)];
            for (qsizetype p = 0; p < qsizetype(lista.size()); ++p)
                (puntajes.at(p) >= corte ? pos : resto).push_back(p);
        } else {
            pos.resize(lista.size());
            std::iota(pos.begin(), pos.end(), qsizetype(0));
        }
        std::vector<qsizetype> elegidos;
        elegidos.reserve(pos.size());
        for (qsizetype p : pos)
            elegidos.push_back(lista[size_t(p)]);
        // Las filas del catálogo entero desempatan con sus rangos ya armados; otras, con sus fechas.
        const std::vector<quint32>* rangos =
            indexadas && rangosRecientes_ && qsizetype(rangosRecientes_->size()) == cargados.size()
                ? rangosRecientes_.get()
                : nullptr;
        std::optional<ClavesRecientesLocal> recientes;
        if (!rangos) recientes.emplace(cargados, elegidos);
        // `x` e `y` son lugares en `pos`, y en `elegidos`, que guarda sus claves en el mismo orden.
        std::vector<size_t> lugares(pos.size());
        std::iota(lugares.begin(), lugares.end(), size_t(0));
        const auto antes = [&](size_t x, size_t y) {
            const int px = puntajes.at(pos[x]);
            const int py = puntajes.at(pos[y]);
            if (px != py) return px > py;
            if (rangos) return (*rangos)[size_t(elegidos[x])] < (*rangos)[size_t(elegidos[y])];
            return recientes->comparar(x, y) < 0;
        };
        // Con muchos empatados en el corte, también entre ellos basta el principio.
        if (hasta > 0 && size_t(hasta) < lugares.size())
            std::partial_sort(lugares.begin(), lugares.begin() + hasta, lugares.end(), antes);
        else
            std::sort(lugares.begin(), lugares.end(), antes);
        std::vector<qsizetype> ordenada;
        ordenada.reserve(lista.size());
        for (size_t l : lugares)
            ordenada.push_back(elegidos[l]);
        for (qsizetype p : resto)
            ordenada.push_back(lista[size_t(p)]);
        lista = std::move(ordenada);
        return;
    }
    ordenarPorClavesLocal(cargados, lista, o);
}

const QList<int>& ListarArticulosController::puntajesDeHallados_() const {
    if (puntajesHallados_.size() == posicionesHalladas_.size()) return puntajesHallados_;
    // Con la consulta que los halló, como los puntuaría la búsqueda misma.
    puntajesHallados_ = buscador_().puntajesDeConsulta(indiceCatalogo_, posicionesHalladas_, consultaHallados_);
    return puntajesHallados_;
}

int ListarArticulosController::compararRecienAgregados(const ArticuloListaItem& a,
                                                       const ArticuloListaItem& b) {
    const std::optional<QDateTime>& fa = a.fechaCreacion;
    const std::optional<QDateTime>& fb = b.fechaCreacion;
    const bool ta = fa && fa->isValid();
    const bool tb = fb && fb->isValid();
    if (ta && tb) {
        const int c = compararEnteros(fb->toMSecsSinceEpoch(), fa->toMSecsSinceEpoch());
        if (c != 0) return c;
    } else if (ta != tb) {
        return ta ? -1 : 1;
    }
    return compararEnteros(b.idArticulo, a.idArticulo);
}

int ListarArticulosController::compararPorOrden(const ArticuloListaItem& a, const ArticuloListaItem& b,
                                                const QString& orden) {
    if (orden == QStringLiteral("nombre_asc")) return compararNombres(a, b);
    if (orden == QStringLiteral("stock_asc") || orden == QStringLiteral("stock_desc")) {
        int c = compararDobles(a.stock, b.stock);
        if (orden == QStringLiteral("stock_desc")) c = -c;
        return c != 0 ? c : compararNombres(a, b);
    }
    if (orden == QStringLiteral("precio_asc") || orden == QStringLiteral("precio_desc")) {
        int c = compararDobles(a.precioVenta, b.precioVenta);
        if (orden == QStringLiteral("precio_desc")) c = -c;
        return c != 0 ? c : compararEnteros(b.idArticulo, a.idArticulo);
    }
    if (orden == QStringLiteral("default")) return compararEnteros(b.idArticulo, a.idArticulo);
    return compararRecienAgregados(a, b);
}

} // namespace nuvra
