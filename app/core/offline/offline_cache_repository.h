#pragma once

#include "marco/controlador.h"
#include "marco/json/json_fwd.h"
#include "marco/trabajo_comprometido.h"
#include "models/articulo_lista_item.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <functional>
#include <optional>
#include <utility>
#include <vector>
#include <qcoro/qcorotask.h>

namespace nuvra {

class OfflineDb;
enum class CampoCodigoArticulo : int;

// Lo que una página de la descarga escribe en la caché: las filas de artículos y los ids
// que dio de baja.
struct LoteArticulosServidor {
    QList<Json> filas;
    QList<qint64> ocultos;
    // Las entradas que el lector rechazó por inválidas (omitidas, no escritas).
    qsizetype invalidas = 0;
};
// Lo mismo de una página de clientes: sus registros y los ids que dio de baja.
using LoteClientesServidor = LoteArticulosServidor;

// Un artículo de la descarga ya en la forma en que se guarda: el texto de su JSON y sus
// códigos de escaneo (código de barras, clave propia y del proveedor, tal cual y
// compactadas), en UTF-8, como quedan en la base; un código vacío no se guarda.
struct ArticuloServidorPreparado {
    qint64 id = 0;
    QByteArray guardado;
    std::array<QByteArray, 5> codigos;
};
// Una página de artículos lista para escribirse: lo que pide procesador (la forma guardada
// de cada fila, su texto y sus códigos) ya está hecho, y al hilo de la base solo le queda
// escribir. Las filas van en el orden de la página; una sin id de servidor (id 0) no se
// escribe.
struct PaginaArticulosPreparada {
    std::vector<ArticuloServidorPreparado> filas;
    QList<qint64> ocultos;
    qsizetype invalidas = 0;
};

// Una página de la caché de artículos. `q` busca, sin distinguir mayúsculas, en el
// nombre, la clave propia, la del proveedor y el código de barras. `limite` 0 = todo.
struct FiltroArticulosCache {
    QString q;
    int desde = 0;
    int limite = 0;
};

// El catálogo sin red: los artículos y clientes del servidor tal como los trae la
// descarga y los cambian los editores sin conexión, con los cambios pendientes de
// existencias y saldos de las operaciones guardadas ya aplicados. Los registros viajan
// como mapas JSON: los artículos con los campos de la fila de la lista de artículos
// (idArticulo, nombre, sku, precioVenta, stock…) y los clientes en la forma que los
// escribe el registro de cliente (idCliente, nombreCliente, aliasCliente, deudaCliente…).
//
// Los registros creados en el equipo tienen por id uno temporal negativo derivado de su
// UUID (idTemporalDesdeLocalId); todos los repositorios offline usan el mismo.
class OfflineCacheRepository : public Servicio {
    Q_OBJECT
public:
    static qint64 idTemporalDesdeLocalId(const QString& localId);
    static QString localIdArticuloServidor(qint64 idArticulo);
    static QString localIdClienteServidor(qint64 idEmpresa, qint64 idCliente);

    // Registros de estado (cursores de descarga y similares).
    QCoro::Task<> guardarEstado(QString clave, QString valor);
    QCoro::Task<std::optional<QString>> leerEstado(QString clave);
    QCoro::Task<> reiniciarCursoresPull();

    // --- Artículos ---
    // Los de la empresa activa (de todas sin empresa activa) que no están ocultos, en el
    // orden de la tabla. Sin filtro, todos. Se leen en el hilo de la base: quien muestra
    // una página pide solo esa (desde, limite).
    QCoro::Task<QList<Json>> listarArticulosCache(FiltroArticulosCache filtro = {});
    // Lo mismo ya en la forma de la lista de artículos: la lectura, el JSON y el paso a
    // ArticuloListaItem corren en el hilo de la base, no en el de la ventana.
    QCoro::Task<QList<ArticuloListaItem>> listarArticulosGuardados(FiltroArticulosCache filtro = {});
    // De cada uno de esos artículos, en el mismo orden, la dirección de su imagen (vacía si
    // no tiene): lo único que pide la precarga de imágenes.
    QCoro::Task<QStringList> listarImagenesArticulosCache();
    // Los mismos artículos que listarArticulosCache, solo los que tienen alguno de los
    // códigos dados (el texto tal como se escaneó; la forma guardada la pone el campo). Una
    // consulta por índice: no lee el resto del catálogo.
    QCoro::Task<QList<Json>> articulosCachePorCodigo(QList<std::pair<CampoCodigoArticulo, QString>> codigos);
    QCoro::Task<int> contarArticulosCache();
    // Sin empresa dada, las filas quedan con la activa. La descarga del catálogo da la
    // suya: un cambio de empresa a media descarga no pasa filas de una a otra. `ocultos`,
    // los que la misma página dio de baja. La página se escribe en el hilo de la base, en
    // una transacción.
    QCoro::Task<> upsertArticulosServidor(QList<Json> articulos, std::optional<qint64> idEmpresa = std::nullopt,
                                          QList<qint64> ocultos = {});
    // La página de la descarga, tal como llegó del servidor, ya separada en filas y bajas
    // (lo que hace una página de clientes con su `separar`) y preparada: la forma guardada de
    // cada artículo, su texto y sus códigos. Solo lee lo que recibe y no toca la base: corre
    // en cualquier hilo (la descarga la arma fuera de la ventana mientras se escribe la
    // página anterior), y ahí mismo se liberan los objetos JSON del lote.
    static PaginaArticulosPreparada prepararArticulosServidor(LoteArticulosServidor lote);
    // Escribe una página preparada en el hilo de la base, en una transacción, con el mismo
    // resultado que upsertArticulosServidor. `cursor` (clave, valor), si se da, se guarda en
    // sync_estado en la misma transacción que la página: el cursor de la descarga nunca pasa
    // a una página que no quedó escrita, y la ventana no escribe nada entre página y página.
    QCoro::Task<> upsertPaginaArticulosPreparada(PaginaArticulosPreparada pagina, std::optional<qint64> idEmpresa,
                                                 std::optional<std::pair<QString, QString>> cursor = std::nullopt);
    QCoro::Task<> marcarArticuloOcultoServidor(qint64 idArticulo);
    QCoro::Task<std::optional<QString>> localIdArticuloPorServerOTemp(qint64 idArticulo);
    QCoro::Task<std::optional<Json>> leerArticuloRaw(QString localId);
    // Sin empresa, la que ya tenía la fila o la activa.
    QCoro::Task<> actualizarArticuloCache(Json articulo, QString localId,
                                          std::optional<qint64> serverId = {},
                                          std::optional<qint64> idEmpresa = {});
    QCoro::Task<> marcarArticuloDirty(QString localId, bool dirty = true);
    QCoro::Task<> marcarArticuloServerId(QString localId, qint64 serverId);
    QCoro::Task<> anularPrecioCompraEnCache();

    // --- Clientes (siempre de la empresa activa) ---
    QCoro::Task<QList<Json>> listarClientesCache(QString q = {});
    QCoro::Task<int> contarClientesCache();
    QCoro::Task<> upsertClientesServidor(QList<Json> clientes, std::optional<qint64> idEmpresa = std::nullopt);
    QCoro::Task<> eliminarClienteOcultoServidor(qint64 idCliente, std::optional<qint64> idEmpresa = std::nullopt);
    // Una página de clientes tal como llegó del servidor, como la de artículos: `separar`
    // la vuelve registros y bajas en el hilo de la base, y ahí se escriben (primero las
    // bajas) con su `cursor` en una sola transacción. La ventana no escribe nada de la
    // descarga: ni filas ni cursor esperan el candado de escritura que tiene una página.
    QCoro::Task<> upsertPaginaClientesServidor(
        QList<Json> entradas, std::function<LoteClientesServidor(QList<Json>)> separar,
        std::optional<qint64> idEmpresa, std::optional<std::pair<QString, QString>> cursor = std::nullopt);
    QCoro::Task<std::optional<QString>> localIdClientePorServerOTemp(qint64 idCliente);
    QCoro::Task<> marcarClienteServerId(QString localId, qint64 serverId);
    // Alta sin red: fila en la caché y su fila de outbox; devuelve el UUID local.
    // Con la clave de idempotencia de un alta que salió y se quedó sin respuesta, la fila del
    // outbox la lleva (el servidor que sí la hizo la reconoce) y su id local sale de ella: la
    // misma alta guardada otra vez no deja otra copia.
    // Sin `dueno`, de ContextoOffline::duenoActual(): la copia de un alta que se quedó sin
    // respuesta lleva el usuario y la empresa de quien la comprometió.
    QCoro::Task<QString> guardarClienteOffline(Json cliente, std::optional<QString> idempotencyKey = std::nullopt,
                                               std::optional<IdentidadSesion> dueno = std::nullopt);
    // El id temporal con que queda en el equipo el alta que salió con esa clave.
    static qint64 idTemporalDeAltaEnviada(const QString& idempotencyKey);
    QCoro::Task<> limpiarClientesSinEmpresa();

private:
    template <class T, class Convertir>
    QCoro::Task<QList<T>> leerArticulosEnTrabajador_(FiltroArticulosCache filtro, Convertir convertir);
    static void repararEmpresaArticulosCache_(OfflineDb& db);
    // Las filas en la forma de la lista, pasadas por `convertir` y en el orden de la tabla. Se
    // leen por tramos, y cada tramo se decodifica, filtra y convierte repartido entre hilos:
    // `convertir` solo lee la fila que recibe.
    template <class T, class Convertir>
    static QList<T> leerArticulos_(OfflineDb& db, std::optional<qint64> empresa,
                                   const FiltroArticulosCache& filtro, const Convertir& convertir);
    static QList<Json> articulosPorCodigo_(OfflineDb& db, std::optional<qint64> empresa,
                                           const QList<std::pair<CampoCodigoArticulo, QString>>& codigos);
    QCoro::Task<> escribirLoteServidor_(std::function<PaginaArticulosPreparada()> armar,
                                        std::optional<qint64> idEmpresa,
                                        std::optional<std::pair<QString, QString>> cursor);
    static void escribirArticulosServidor_(OfflineDb& db, const PaginaArticulosPreparada& pagina,
                                           const QString& ahora, const QVariant& empresa,
                                           const std::optional<std::pair<QString, QString>>& cursor);
    static void escribirTramoServidor_(OfflineDb& db, const ArticuloServidorPreparado* articulos,
                                       qsizetype cuantos, const QString& ahora, const QVariant& empresa);
    static void marcarOculto_(OfflineDb& db, qint64 idArticulo, const QString& ahora);
    static void escribirClientesServidor_(OfflineDb& db, const QList<Json>& clientes,
                                          const QList<qint64>& ocultos, qint64 idEmpresa,
                                          const QString& ahora,
                                          const std::optional<std::pair<QString, QString>>& cursor);
    static void borrarClienteOculto_(OfflineDb& db, qint64 idCliente, qint64 idEmpresa);
    static void guardarEstado_(OfflineDb& db, const QString& clave, const QString& valor);
    static bool tienePendientes_(OfflineDb& db, const QString& entityType, const QString& localId);

    bool reparacionHecha_ = false;
};

} // namespace nuvra
