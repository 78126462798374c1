#pragma once

#include "core/escaner/dueno_codigo_barras.h"
#include "models/articulo_lista_item.h"
#include "models/articulo_relacion_agrupada.h"
#include "models/articulos_listado_paginado.h"
#include "models/datos_articulo.h"
#include "models/imagen_articulo.h"
#include "models/resultado_busqueda_imagen.h"
#include "models/resultado_escaneo_articulo.h"
#include "models/sugerencia_articulo.h"
#include "services/api_cliente_base.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

// Las claves SAT de un artículo tal como quedaron guardadas.
struct SatArticuloGuardado {
    QString claveProdServ;
    QString claveUnidad;
    QString objetoImp;
};

struct FiltrosArticulosPaginado {
    int limite = 0;
    int pagina = 1;
    QString estado = QStringLiteral("todos");
    QString depto = QStringLiteral("todos");
    QString precio = QStringLiteral("todos");
    QString orden = QStringLiteral("recien_agregados");
    QList<qint64> idEtiquetasFiltro{};
    std::optional<QString> q{};
    bool buscarEnDescripcion = false;
};

// Término aprendido (en minúsculas) → sus sinónimos.
using SinonimosBusqueda = QMap<QString, QSet<QString>>;

// Cliente de los artículos: catálogo, lectura y guardado, escaneo, validaciones, fotos,
// relaciones, sugerencias y el aprendizaje de la búsqueda. No guarda estado: sin red
// decide la capa sin conexión del cliente HTTP. Al crearse se da a conocer al núcleo como
// su ConsultaDuenoCodigoBarras.
class ApiArticuloService : public ApiClienteBase, public ConsultaDuenoCodigoBarras {
    Q_OBJECT
public:
    ApiArticuloService();

    // Catálogo y registro.
    // Los bytes que acepta obtenerArticulos: el catálogo entero llega en una sola respuesta.
    static constexpr qint64 kLimiteRespuestaCatalogoCompleto = qint64(1024) * 1024 * 1024;
    QCoro::Task<QList<ArticuloListaItem>> obtenerArticulos(std::optional<QString> q = std::nullopt);
    QCoro::Task<ArticulosListadoPaginado> obtenerArticulosPaginado(FiltrosArticulosPaginado filtros,
                                                                   OpcionesEnvio envio = {});
    // La misma página como la contestó el servidor (la descarga del catálogo guarda las filas tal cual).
    QCoro::Task<Json> obtenerArticulosPaginadoJson(FiltrosArticulosPaginado filtros, OpcionesEnvio envio = {});
    QCoro::Task<ArticuloListaItem> obtenerArticuloPorId(qint64 idArticulo, OpcionesEnvio envio = {});
    QCoro::Task<ArticuloListaItem> crearArticulo(DatosArticulo datos,
                                                 std::optional<QString> idempotencyKey = std::nullopt,
                                                 std::optional<QString> uuid = std::nullopt,
                                                 OpcionesEnvio envio = {});
    QCoro::Task<ArticuloListaItem> actualizarArticulo(qint64 idArticulo, DatosArticulo datos,
                                                      bool aplicarStock = true, OpcionesEnvio envio = {});
    QCoro::Task<ArticuloListaItem> ocultarArticulo(qint64 idArticulo);
    QCoro::Task<SatArticuloGuardado> actualizarSatArticulo(qint64 idArticulo, QString claveProdServ,
                                                           QString claveUnidad, QString objetoImp);
    QCoro::Task<ResultadoEscaneoArticulo> resolverEscaneo(QString codigoEscaneado);
    QCoro::Task<bool> existeSku(QString sku, std::optional<qint64> excluirId = std::nullopt);
    QCoro::Task<bool> existeSkuProveedor(QString skuProveedor,
                                         std::optional<qint64> excluirId = std::nullopt);
    QCoro::Task<std::optional<DuenoCodigoBarras>>
    buscarDuenoCodigoBarras(QString codigoBarras, std::optional<qint64> excluirId = std::nullopt) override;
    QCoro::Task<SinonimosBusqueda> obtenerAprendizajeBusquedaArticulos();
    QCoro::Task<qint64> limpiarAprendizajeInvalidoBusquedaArticulos();
    // El lector de renglones, para quien decodifica artículos por su cuenta.
    static ArticuloListaItem mapearArticuloJson(const Json& objeto);

    // Fotos.
    QCoro::Task<ResultadoSubidaImagen> subirImagenArticulo(QByteArray bytes = {}, QString nombreArchivo = {},
                                                           QString rutaArchivo = {}, OpcionesEnvio envio = {});
    QCoro::Task<ResultadoBusquedaImagen> buscarArticulosPorImagen(QByteArray bytes, QString tipoMedio,
                                                                  QString nombreArchivo);

    // Relaciones y sugerencias.
    QCoro::Task<QList<ArticuloRelacionAgrupada>> obtenerRelacionesAgrupadas(qint64 idArticulo);
    QCoro::Task<QList<qint64>> obtenerRelacionados(qint64 idArticulo);
    QCoro::Task<QList<ArticuloRelacionAgrupada>>
    guardarRelacionesAgrupadas(qint64 idArticulo, QList<ArticuloRelacionAgrupada> relaciones);
    QCoro::Task<SugerenciaSkuArticulo> sugerirSku(QString nombre);
    QCoro::Task<SugerenciaClaveSatArticulo> sugerirClaveSat(QString nombre);
    // Arranca el trabajo de sinónimos con IA y lo sigue hasta que termina, falla o se
    // agota la espera. `progreso` recibe los mensajes de estado del servidor.
    QCoro::Task<ResultadoGenerarSinonimosIa>
    generarSinonimosBusquedaConIa(std::function<void(const QString&)> progreso = {});

    // La pausa entre consultas del trabajo de IA (las pruebas la acortan).
    void fijarIntervaloSondeoIa(std::chrono::milliseconds intervalo) { intervaloSondeoIa_ = intervalo; }

private:
    QCoro::Task<bool> existe_(QString ruta, QString clave, QString valor, std::optional<qint64> excluirId);

    std::chrono::milliseconds intervaloSondeoIa_{2000};
};

} // namespace nuvra
