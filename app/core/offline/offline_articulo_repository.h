#pragma once

#include "marco/controlador.h"
#include "marco/json/json.h"
#include "marco/trabajo_comprometido.h"

#include <QList>
#include <QString>
#include <array>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

// Lo que solo el formulario completo del artículo conoce. Quien no lo manda (el ingreso
// rápido) deja en el servidor lo que ya tenía.
struct InventarioArticuloOffline {
    double stockMinimo = 0;
    bool separarGananciaInventario = false;
    bool esServicio = false;
    bool excluirMasVendidos = false;
    std::optional<qint64> idProveedorPreferido;
    // Los del almacén, solo en un alta o cuando el formulario los editó.
    std::optional<QString> unidadMedida;
    std::optional<bool> permiteDecimales;
    std::optional<QString> ubicacion;
    std::optional<bool> controlaSerie;
};

// Lo que el formulario de artículo entrega al crear o editar sin conexión.
struct DatosArticuloOffline {
    QString claveProdServ;
    QString claveUnidad;
    QString codigoBarras;
    QString descripcion;
    std::optional<qint64> idCategoriaArticulo;
    std::optional<qint64> idDepartamento;
    double precioCompra = 0;
    double precioVenta = 0;
    QList<qint64> idEtiquetas;
    QString nombre;
    QString notasInternas;
    QString objetoImp;
    QString sku;
    QString skuProveedor;
    // Con decimales donde la empresa vende a granel: 12.5 kilos se guardan y suben como 12.5.
    double stock = 0;
    std::optional<QString> urlWeb;
    // Imágenes elegidas por casilla (0, 1, 2); vacía = sin imagen nueva.
    std::array<QString, 3> imagenes;
    std::optional<InventarioArticuloOffline> inventario;
};

// Lo que cambió en una edición campo por campo.
struct EdicionArticuloPorCampos {
    Json body = Json::object();
    QStringList camposModificados;
    Json valoresBase = Json::object();
};

// Compara la fila de caché antes y después de editar, con los nombres del servidor.
EdicionArticuloPorCampos edicionArticuloPorCampos(const Json& antes, const Json& despues);

// Altas y ediciones de artículos sin red: el artículo queda en la caché del catálogo (las
// listas y las ventas lo ven ya), sus imágenes se copian a la carpeta de datos y el
// trabajo queda para el motor de sincronización: subidas de imagen y filas del artículo,
// o, al editar uno que el servidor ya conoce, operaciones tipadas solo con lo que cambió
// y un ajuste de existencias.
class OfflineArticuloRepository : public Servicio {
    Q_OBJECT
public:
    // El artículo nuevo en la forma de la fila de la lista de artículos, con su id temporal.
    QCoro::Task<Json> crearArticuloOffline(DatosArticuloOffline datos);
    // El alta que salió en línea con esa clave y se quedó sin respuesta, guardada como el alta
    // sin red: `fila` es la del catálogo con lo que se mandó (sus fotos ya subidas). La fila
    // del outbox lleva la clave y el id local sale de ella: guardarla otra vez no deja otra.
    QCoro::Task<QString> guardarAltaEnviada(Json fila, QString idempotencyKey,
                                            std::optional<IdentidadSesion> dueno = std::nullopt);
    // Verdadero cuando el cambio se guardó campo por campo (artículo del servidor sin fotos
    // nuevas): esa forma no lleva el inventario de `datos`.
    QCoro::Task<bool> actualizarArticuloOffline(qint64 id, DatosArticuloOffline datos);
    // La foto subida por la repetición de su fila: la fila de imagen queda hecha con su
    // dirección y la fila del artículo la recibe en su casilla.
    QCoro::Task<> aplicarUrlImagenSubida(QString articuloLocalId, qint64 idRecurso, QString imagenLocalId, int slot,
                                         QString url);

private:
    static QString copiarImagenLocal_(const QString& origen, const QString& articuloLocalId, int slot);
    // Copia la imagen, guarda su fila y encola su subida; devuelve la ruta de la copia.
    QCoro::Task<QString> guardarImagen_(QString origen, QString articuloLocalId, int slot);
};

} // namespace nuvra
