/*
 * Turns a scanned code into articles by asking the server first and, when the HTTP client fails
 * with anything but 401 or 403, by searching local data. The local search goes from barcode to key
 * to name and stops at the first step that finds something. It is written twice, over a list in
 * memory and over the offline cache, so a change to the order or conditions of one has to be made
 * in the other for both to agree. Finding nothing is a normal, empty result and not an error.
 */
#include "modulos/articulos/services/resolver_escaneo_articulo.h"

#include "core/escaner/codigo_escaneado.h"
#include "core/offline/codigos_articulo_cache.h"
#include "core/offline/offline_cache_repository.h"
#include "marco/http/error_http.h"
#include "marco/json/json.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "modulos/articulos/services/busqueda_articulos_service.h"
#include "services/api_articulo_service.h"

#include <QDebug>

namespace nuvra {

namespace {

// El campo coincide con la clave igual sin mayúsculas o, si la clave compactada no queda
// vacía, con las dos compactadas ("ab-12.3" y "AB123").
bool campoCoincideClaveEscaneo(const QString& campo, const QString& clave, const QString& claveCompacta) {
    // The key must arrive already trimmed; only the field is trimmed here. Without the empty check
    // on the compacted key, a key such as "-." would compact to nothing and match any other field
    // that also compacts to nothing.
    const QString f = campo.trimmed();
    if (f.isEmpty()) return false;
    if (f.compare(clave, Qt::CaseInsensitive) == 0) return true;
    return !claveCompacta.isEmpty() &&
           BusquedaArticulosService::compactarCodigoModeloArticulo(f) == claveCompacta;
}

// `campo` picks which text of the article is compared, so one loop serves both the SKU and the
// supplier's SKU. Matches keep the catalogue's order, duplicates included, and a blank key matches
// nothing.
QList<ArticuloListaItem> articulosPorClaveEscaneo(const QList<ArticuloListaItem>& catalogo,
                                                  QString ArticuloListaItem::*campo,
                                                  const QString& claveCruda) {
    QList<ArticuloListaItem> salida;
    const QString clave = claveCruda.trimmed();
    if (clave.isEmpty()) return salida;
    const QString compacta = BusquedaArticulosService::compactarCodigoModeloArticulo(clave);
    for (const ArticuloListaItem& a : catalogo)
        if (campoCoincideClaveEscaneo(a.*campo, clave, compacta)) salida.append(a);
    return salida;
}

} // namespace

// Both are defined here because the header only forward-declares BusquedaArticulosService, and
// unique_ptr needs the complete type to destroy `propia_`.
ResolverEscaneoArticulo::ResolverEscaneoArticulo() = default;
ResolverEscaneoArticulo::~ResolverEscaneoArticulo() = default;

// The registry is asked on every call, so an instance registered later takes over from the own
// one. The own one is created once, on first need, and a reference to it is good only while this
// resolver lives.
const BusquedaArticulosService& ResolverEscaneoArticulo::busquedaResuelta_() {
    if (auto* registrada = buscarSiExiste<BusquedaArticulosService>()) return *registrada;
    if (!propia_) propia_ = std::make_unique<BusquedaArticulosService>();
    return *propia_;
}

QCoro::Task<QList<ArticuloListaItem>> ResolverEscaneoArticulo::catalogoOffline_() {
    auto* cache = buscarSiExiste<OfflineCacheRepository>();
    // Without a cache the catalogue counts as empty, so the search ends with no result and does
    // not fail.
    if (!cache) co_return QList<ArticuloListaItem>{};
    auto lectura = cache->listarArticulosGuardados();
    co_return co_await std::move(lectura);
}

QCoro::Task<QList<ArticuloListaItem>>
ResolverEscaneoArticulo::porCodigosOffline_(QList<std::pair<CampoCodigoArticulo, QString>> codigos) {
    // An empty list means "not found here", also when there is no cache, and the caller moves on
    // to its next step.
    QList<ArticuloListaItem> salida;
    auto* cache = buscarSiExiste<OfflineCacheRepository>();
    if (!cache) co_return salida;
    auto lectura = cache->articulosCachePorCodigo(std::move(codigos));
    const QList<Json> guardados = co_await std::move(lectura);
    for (const Json& j : guardados) {
        // Una fila que ya no pasa como artículo (un precio negativo guardado antes) no se ofrece.
        auto articulo = intentarAhora([&] { return ApiArticuloService::mapearArticuloJson(j); });
        if (articulo) salida.append(std::move(*articulo));
    }
    co_return salida;
}

// Los mismos pasos que resolverEnCatalogo, con cada código buscado en el índice de la caché
// en lugar de recorrer el catálogo. Solo el nombre, el último recurso, lee el catálogo.
QCoro::Task<ResultadoEscaneoArticulo> ResolverEscaneoArticulo::resolverEnCacheOffline_(QString codigo) {
    using C = CampoCodigoArticulo;
    const PartesCodigoEscaneado partes = CodigoEscaneado::partir(codigo);
    const QString texto = partes.texto;
    if (texto.isEmpty()) co_return ResultadoEscaneoArticulo{};
    // Only simple text can be a barcode or be tried whole as a key: "7501" is simple, "7501 A" is
    // not, and neither is anything read from a QR.
    const bool simple = !partes.esQr && !texto.contains(QLatin1Char(' '));

    if (simple) {
        auto tarea = porCodigosOffline_({{C::barras, texto}});
        QList<ArticuloListaItem> porBarras = co_await std::move(tarea);
        // A barcode hit ends the search, so the same text is not looked up as a SKU of another
        // article.
        if (!porBarras.isEmpty()) co_return ResultadoEscaneoArticulo{ViaEscaneo::barras, std::move(porBarras)};
    }

    // At most two keys, the parsed one first. With key "A1" and simple text "A1" the list holds
    // just "A1"; with simple text "A1-X" it holds "A1" and then "A1-X".
    QStringList claves;
    if (partes.clave) claves.append(*partes.clave);
    if (simple && (!partes.clave || texto != *partes.clave)) claves.append(texto);
    for (const QString& cruda : claves) {
        const QString clave = cruda.trimmed();
        if (clave.isEmpty()) continue;
        // Asks for the exact and the compacted form together, the counterpart of the two tests in
        // campoCoincideClaveEscaneo. The supplier's SKU is consulted only if this finds nothing,
        // and both are tried for one key before the next.
        auto tarea = porCodigosOffline_({{C::sku, clave}, {C::skuCompacto, clave}});
        QList<ArticuloListaItem> hallados = co_await std::move(tarea);
        if (hallados.isEmpty()) {
            auto tarea2 = porCodigosOffline_({{C::skuProveedor, clave}, {C::skuProveedorCompacto, clave}});
            hallados = co_await std::move(tarea2);
        }
        if (!hallados.isEmpty())
            co_return ResultadoEscaneoArticulo{partes.esQr ? ViaEscaneo::qr : ViaEscaneo::clave, std::move(hallados)};
    }

    // Only a missing name is replaced by the text: "Taladro|10" becomes "Taladro 10". A name that
    // is present but empty stays empty and stops at the length check below, before the catalogue
    // is read.
    QString nombre = partes.nombre.value_or(QString());
    if (!partes.nombre) nombre = QString(texto).replace(QLatin1Char('|'), QLatin1Char(' ')).trimmed();
    if (nombre.size() < 2) co_return ResultadoEscaneoArticulo{};
    // El nombre admite errores de dedo: no hay índice que lo acote, se filtra el catálogo
    // (leído en el hilo de la base).
    auto lectura = catalogoOffline_();
    const QList<ArticuloListaItem> catalogo = co_await std::move(lectura);
    QList<ArticuloListaItem> porNombre = busquedaResuelta_().filtrarCatalogoPorTexto(catalogo, nombre, false);
    if (porNombre.isEmpty()) co_return ResultadoEscaneoArticulo{};
    co_return ResultadoEscaneoArticulo{ViaEscaneo::nombre, std::move(porNombre)};
}

QCoro::Task<ResultadoEscaneoArticulo>
ResolverEscaneoArticulo::resolver(QString codigo, std::optional<QList<ArticuloListaItem>> catalogoLocal) {
    // Lives outside the try because the fallback runs after the handler: C++ does not allow
    // co_await inside a catch.
    QString motivo;
    // a mano: el resolvedor es de varias pantallas y falla lanzando; solo la falta de servidor
    // cae al catálogo local, y la falta de permiso sigue tal cual hacia quien llama.
    try {
        auto tarea = buscar<ApiArticuloService>().resolverEscaneo(codigo);
        co_return co_await std::move(tarea);
    } catch (const ErrorHttp& e) { // a mano: solo la falta de servidor cae al catálogo local
        const int estado = e.estadoHttp();
        if (estado == 401 || estado == 403) throw;
        // A status above zero is logged as its number, such as "503"; without one, the kind of
        // error is named.
        motivo = estado > 0 ? QString::number(estado) : nombreTipoErrorHttp(e.tipo());
    }
    qDebug().noquote() << QStringLiteral("ResolverEscaneoArticulo: servidor no disponible (") + motivo +
                              QStringLiteral("); se usa catálogo local");
    // A list that was passed in is used even if empty; the cache is read only when none was given.
    if (catalogoLocal) co_return resolverEnCatalogo(codigo, *catalogoLocal, busquedaResuelta_());
    auto tarea = resolverEnCacheOffline_(codigo);
    co_return co_await std::move(tarea);
}

ResultadoEscaneoArticulo
ResolverEscaneoArticulo::resolverEnCatalogo(const QString& codigo, const QList<ArticuloListaItem>& catalogo,
                                            const BusquedaArticulosService& busqueda) {
    const PartesCodigoEscaneado partes = CodigoEscaneado::partir(codigo);
    const QString& texto = partes.texto;
    if (texto.isEmpty()) return {};
    const bool simple = !partes.esQr && !texto.contains(QLatin1Char(' '));

    if (simple) {
        const QString buscado = texto.toUpper();
        QList<ArticuloListaItem> porBarras;
        // Articles without a barcode are skipped, and the rest must equal the whole text, ignoring
        // case.
        for (const ArticuloListaItem& a : catalogo)
            if (!a.codigoBarras.isEmpty() && a.codigoBarras.toUpper() == buscado) porBarras.append(a);
        if (!porBarras.isEmpty()) return {ViaEscaneo::barras, porBarras};
    }

    QStringList claves;
    if (partes.clave) claves.append(*partes.clave);
    if (simple && (!partes.clave || texto != *partes.clave)) claves.append(texto);
    for (const QString& clave : claves) {
        QList<ArticuloListaItem> hallados =
            articulosPorClaveEscaneo(catalogo, &ArticuloListaItem::sku, clave);
        if (hallados.isEmpty())
            hallados = articulosPorClaveEscaneo(catalogo, &ArticuloListaItem::skuProveedor, clave);
        // The route tells how the code was read, not which SKU matched: a supplier's SKU from a QR
        // also gives `qr`.
        if (!hallados.isEmpty()) return {partes.esQr ? ViaEscaneo::qr : ViaEscaneo::clave, hallados};
    }

    QString nombre = partes.nombre.value_or(QString());
    if (!partes.nombre) nombre = QString(texto).replace(QLatin1Char('|'), QLatin1Char(' ')).trimmed();
    if (nombre.size() < 2) return {};
    QList<ArticuloListaItem> porNombre = busqueda.filtrarCatalogoPorTexto(catalogo, nombre, false);
    if (porNombre.isEmpty()) return {};
    return {ViaEscaneo::nombre, porNombre};
}

} // namespace nuvra
