#pragma once

#include "core/offline/falla_sync.h"
#include "core/offline/outbox_item.h"
#include "core/offline/registro_tipos_sync.h"
#include "core/offline/zona_sin_cola_http.h"
#include "marco/controlador.h"
#include "marco/http/cliente_http.h"
#include "marco/json/json.h"

#include <QDateTime>
#include <QList>
#include <QMetaObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

struct ResultadoOperacionSync;

// Lo que deja una pasada de subida (operaciones tipadas o peticiones guardadas).
struct ResultadoPasoSync {
    // La corrida termina sus pasadas ya: sin red, sesión rechazada o versión rechazada.
    bool detener = false;
    // El último fallo de la pasada.
    std::optional<QString> error;
};

// La descarga del catálogo tras una corrida completa. Devuelve la frase del fallo cuando
// la descarga falló de forma que la corrida deba contarlo; nada si salió bien (o no aplica).
using DescargaCatalogoSync = std::function<QCoro::Task<std::optional<QString>>()>;

// El PDF (en Base64) del documento de una venta ya subida, para un correo guardado sin red.
using GeneradorPdfCorreoVenta = std::function<QCoro::Task<QString>(qint64 idVenta, QString pdfVenta)>;

// El único que sube lo que el programa guardó sin red: altas y cambios de artículos,
// imágenes, clientes, ventas y CRM; las operaciones tipadas, por empresa y en lotes; y las
// peticiones HTTP guardadas, en su orden. Tras una corrida completa pide la descarga del
// catálogo. Una corrida a la vez por proceso, y entre procesos con el turno de
// sincronización.
//
// Cada fila se sube solo con la sesión del usuario que la hizo: las de otro usuario
// esperan a que él vuelva a entrar (subirlas con la sesión de quien entre después le
// atribuiría ventas y cobros ajenos). Las filas sin usuario anotado se suben con
// cualquiera. Las de entidad suben con la empresa activa, así que esperan a la suya.
class SyncEngine : public Servicio {
    Q_OBJECT
public:
    static constexpr int maximoPasadas = 5;
    static constexpr int tamanoLote = 200;
    static constexpr int segundosPeriodo = 900;
    // Lo menos entre dos subidas por la vuelta del servidor.
    static constexpr qint64 msEntreVueltas = 10'000;

    SyncEngine();
    ~SyncEngine() override;

    QCoro::Task<SyncEngine*> init();
    // Corrida completa: sube y luego descarga el catálogo.
    QCoro::Task<> sincronizarAhora();
    // Solo sube. Quien ya tiene el turno (la subida en segundo plano) pasa false.
    QCoro::Task<> subirPendientesAhora(bool adquirirLock = true);
    // Lo que pide el usuario ("Sincronizar", "Subir pendientes"): además de lo vencido sube ya
    // lo que espera su reintento. Sin catálogo, solo sube.
    QCoro::Task<> sincronizarAPedido(bool descargarCatalogo = true);
    void onClose() override;

    bool enCurso() const { return enCurso_; }
    // Termina cuando no hay corrida en marcha (o el motor se fue). Un pedido del usuario la
    // espera antes de correr el suyo: si no, volvería sin subir nada mientras la automática sube.
    QCoro::Task<> esperarCorridaEnCurso();
    // La corrida que se programa para cuando vence la espera más corta de la cola: así una
    // venta guardada mientras el servidor no contestaba sube sola poco después de que vuelve,
    // sin esperar otra fila, un cambio de la conexión ni el periodo largo. Nulo si nada espera.
    QTimer* temporizadorReintento() const {
        return reintento_ && reintento_->isActive() ? reintento_.get() : nullptr;
    }
    // Hasta cuándo no se le manda nada al servidor porque se negó a recibir (502, 503, 504, 408,
    // 429); nada si no hay que esperarlo.
    std::optional<QDateTime> esperaServidorHasta() const;

    static void ponerDescargaCatalogo(DescargaCatalogoSync descarga);
    static void ponerGeneradorPdfCorreoVenta(GeneradorPdfCorreoVenta generador);
    static bool hayGeneradorPdfCorreoVenta();

    // Lo que queda anotado en una petición guardada cuya contraseña cifrada ya no se deja
    // abrir (el almacén seguro perdió la clave del equipo).
    static QString mensajeSecretoIlegible();

    static int prioridad(const OutboxItem& fila);
    // Por rango del tipo y luego por id de fila.
    static QList<OutboxItem> ordenarOperacionesSync(QList<OutboxItem> filas);
    static int rangoOperacionSync(const QString& tipo);

    // Expuestos para las pruebas de sus reglas.
    QCoro::Task<Json> cuerpoOperacion(OutboxItem fila);
    QCoro::Task<std::optional<QString>> resolverRutaOffline(QString ruta);
    static Json fusionarArticuloOutboxYCache(const Json& payload, const Json& fila);
    static std::optional<QString> urlRemotaONull(const Json& valor);

Q_SIGNALS:
    // Una corrida subió (o descartó) filas: lo que las pantallas mostraban como pendiente de
    // subir ya puede estar en el servidor.
    void filasSubidas();
    // La corrida en marcha terminó (con o sin error).
    void corridaTerminada();

private:
    // `aPedido`: lo pidió el usuario, que no espera el aplazamiento propio pero sí lo que el
    // servidor pidió con Retry-After.
    QCoro::Task<> ejecutarSync_(bool descargarCatalogo, bool adquirirLock, bool aPedido = false);
    // Una negativa del servidor durante la corrida en marcha.
    void anotarNegativa_(const FallaSync& falla);
    // ¿Esperar al servidor impide la corrida? Quita la espera que `aPedido` o la vuelta del
    // servidor pueden adelantar.
    bool esperandoServidor_(bool aPedido);
    // Lo que deja la corrida que termina en la espera del servidor; devuelve el aviso si la hay.
    std::optional<QString> cerrarEsperaServidor_();
    QCoro::Task<> programarReintento_();
    void alVolverServidor_();
    void alEmpezarSesion_();
    // Las filas debidas que esta corrida puede subir.
    QCoro::Task<QList<OutboxItem>> listarSubibles_();
    bool subible_(const OutboxItem& fila) const;

    QCoro::Task<FilaRepetidaSync> procesar_(OutboxItem fila, ZonaSinColaHttp zona);
    // Devuelve si la corrida termina sus pasadas (lo dijo la clase de una fila que falló).
    QCoro::Task<bool> procesarEntidades_(QList<OutboxItem> filas, ZonaSinColaHttp zona, bool& huboError,
                                         std::optional<QString>& ultimoMensaje);
    QCoro::Task<ResultadoPasoSync> subirOperacionesSync_(QList<OutboxItem> filas);
    QCoro::Task<ResultadoPasoSync> subirHttpGenerico_(QList<OutboxItem> filas);

    ClienteHttp& dioReplay_();

    bool enCurso_ = false;
    std::unique_ptr<QTimer> temporizador_;
    std::unique_ptr<QTimer> reintento_;
    QMetaObject::Connection vuelta_;
    std::optional<QDateTime> ultimaVuelta_;
    std::shared_ptr<void> reaccionOnline_;
    std::shared_ptr<void> reaccionSesion_;
    std::unique_ptr<ClienteHttp> clienteReplay_;

    // Un servidor que se niega a recibir no se llama una y otra vez: cada negativa seguida dobla
    // la espera antes de volver a mandarle algo (la de las filas: 30 s, 60 s… hasta una hora), y
    // un Retry-After la alarga a lo que pidió (a lo más una hora). La corrida que él contesta sin
    // negarse la quita.
    struct EsperaServidor {
        int negativas = 0;
        std::optional<QDateTime> hasta;
        // La pidió el servidor: ni el usuario ni la vuelta del servidor la adelantan.
        bool pedida = false;
        // La vuelta del servidor ya la adelantó una vez en esta racha de negativas.
        bool adelantada = false;
    };
    EsperaServidor esperaServidor_;
    // La negativa de la corrida en marcha (la de la espera más larga).
    std::optional<FallaSync> negativaEnCorrida_;
};

} // namespace nuvra
