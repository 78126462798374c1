#pragma once

#include "models/articulo_lista_item.h"
#include "models/resultado_escaneo_articulo.h"

#include <QList>
#include <QString>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <utility>

namespace nuvra {

class BusquedaArticulosService;
enum class CampoCodigoArticulo : int;

// De un código escaneado a sus artículos. Primero pregunta al servidor, cuya respuesta
// vale aunque venga vacía; 401 y 403 pasan tal cual a quien llama; cualquier otra falla
// del cliente HTTP resuelve en el catálogo del equipo: código de barras, clave (SKU y luego
// SKU del proveedor) y por último el nombre.
class ResolverEscaneoArticulo {
public:
    ResolverEscaneoArticulo();
    ~ResolverEscaneoArticulo();

    // Sin `catalogoLocal`, el respaldo lee el catálogo guardado en el equipo.
    QCoro::Task<ResultadoEscaneoArticulo>
    resolver(QString codigo, std::optional<QList<ArticuloListaItem>> catalogoLocal = std::nullopt);

    static ResultadoEscaneoArticulo resolverEnCatalogo(const QString& codigo,
                                                       const QList<ArticuloListaItem>& catalogo,
                                                       const BusquedaArticulosService& busqueda);

private:
    const BusquedaArticulosService& busquedaResuelta_();
    static QCoro::Task<QList<ArticuloListaItem>> catalogoOffline_();
    static QCoro::Task<QList<ArticuloListaItem>>
    porCodigosOffline_(QList<std::pair<CampoCodigoArticulo, QString>> codigos);
    QCoro::Task<ResultadoEscaneoArticulo> resolverEnCacheOffline_(QString codigo);

    std::unique_ptr<BusquedaArticulosService> propia_;
};

} // namespace nuvra
