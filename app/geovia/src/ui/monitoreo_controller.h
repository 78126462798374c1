#pragma once

#include "geovia/src/maps/mapa_vista.h"
#include "marco/controlador.h"
#include "marco/json/json_fwd.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QProperty>
#include <QSet>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace nuvra {

class ApiMonitoreoService;
struct MonitoreoRecorridoRespuesta;

// Cómo cargar el recorrido de un día: en qué cámara encuadrarlo, de quién (por omisión el
// enfocado), si se encuadra y si calla sus avisos.
struct OpcionesCargaRecorrido {
    MapaController* mapCtrl = nullptr;
    std::optional<qint64> idUsuario;
    bool ajustarVista = false;
    bool silencioso = false;
};

// El estado y las acciones del mapa del personal: la lista del equipo con su última posición,
// la señal de cada uno y sus avisos, la cámara, el sondeo, los rastros del día y el recorrido
// de un día del empleado enfocado. En escritorio no hay canal en vivo: todo llega por el
// sondeo. Vive con su ruta: al quitarla, sus corrutinas ya no vuelven a correr.
class MonitoreoController : public Controlador {
    Q_OBJECT
public:
    enum class EstadoCicloApp { resumed, inactive, paused, detached, hidden };

    static inline const QString prefLat = QStringLiteral("monitoreo_mapa_lat");
    static inline const QString prefLng = QStringLiteral("monitoreo_mapa_lng");
    static inline const QString prefZoom = QStringLiteral("monitoreo_mapa_zoom");
    static inline const QString prefAvisarEnLinea = QStringLiteral("monitoreo_avisar_en_linea_ids");
    // Las opciones del intervalo de captura en minutos; 0 es tiempo real (5 s).
    static inline const QList<int> opcionesMinutos{0, 1, 5, 8, 10, 15};

    MonitoreoController();
    ~MonitoreoController() override;

    // --- Estado que miran las pantallas ---
    ApiMonitoreoService& api() const;
    QProperty<QList<Json>> equipo;
    QProperty<bool> cargandoEquipo{false};
    QProperty<int> intervaloSegGlobal{300};
    QProperty<double> consumoLPor100{10};
    QProperty<std::optional<qint64>> guardandoIntervaloDe;
    QProperty<std::optional<qint64>> seleccionado;
    // La cámara del mapa incrustado (la pantalla le adjunta su MapaVista) y la del mapa a
    // pantalla completa mientras esté abierto.
    MapaController* mapaIncrustado() const { return mapaIncrustado_.data(); }
    QPointer<MapaController> mapaPantallaCompleta;
    QProperty<LatLng> centroMapa{LatLng{19.4326, -99.1332}};
    QProperty<double> zoomMapa{12};
    QProperty<bool> mapaListo{false};
    // "yyyy-MM-dd" del recorrido mostrado; vacío es hoy.
    QProperty<QString> fecha;
    std::optional<QString> hoyServidor;
    QProperty<QList<LatLng>> recorrido;
    QProperty<double> km{0};
    QProperty<double> litros{0};
    QProperty<int> puntosGps{0};
    QProperty<bool> bitacoraGuardada{false};
    QProperty<bool> cargandoRecorrido{false};
    std::optional<QDateTime> ultimaCargaRecorrido;
    bool equipoListo = false;
    // Puntos en vivo que llegaron antes de la primera lista; en escritorio nadie los llena.
    QMap<qint64, Json> livePendiente;
    QProperty<bool> mostrarRastros{true};
    QProperty<QMap<qint64, QList<LatLng>>> rastros;
    std::optional<QString> fechaRastros;
    bool mapaAdminIntentado = false;
    int periodoSeg = 15;
    // Sube cada vez que los mapas deben volver a pintarse (la edad de cada estado avanza).
    QProperty<int> tic{0};
    std::optional<QDateTime> ultimoEncuadre;
    QHash<qint64, bool> senalPorId;
    bool senalInicializada = false;
    QHash<qint64, qint64> ultimoAvisoEnLinea;
    QHash<qint64, qint64> ultimoAvisoSinSenal;
    bool enPausa = false;
    QProperty<QSet<qint64>> avisarEnLineaIds;

    // Los temporizadores en marcha (nullptr si no hay): el sondeo y el segundero.
    QTimer* timerSondeo() const { return timerSondeo_.data(); }
    QTimer* timerTic() const { return timerTic_.data(); }

    // El calendario del día de la bitácora; las pruebas ponen el suyo.
    std::function<QCoro::Task<std::optional<QDate>>(QWidget* contexto, QDate minimo, QDate maximo,
                                                    QDate inicial)>
        elegirDia;

    // --- Ciclo de vida ---
    void onInit() override;
    void onClose() override;
    void didChangeAppLifecycleState(EstadoCicloApp estado);

    // --- Mapa ---
    void onMapaMontado(bool encuadrarTodos, MapaController* controller = nullptr);
    void forzarCargaTiles(MapaController* controller = nullptr);
    void ajustarCamara(MapaController* controller = nullptr, bool encuadrarTodos = false);
    QList<LatLng> puntosVisiblesEnMapa() const;
    // Una marca por empleado con posición, en el orden de la lista; tocarla llama a `alTocar`
    // con su id (nada si no tiene).
    QList<MarcadorMapa> construirMarkers_(std::optional<qint64> idSeleccionado,
                                          std::function<void(std::optional<qint64>)> alTocar) const;
    // Las líneas de los rastros en vivo, la del enfocado encima.
    QList<PolilineaMapa> polilineasRastrosVivos(std::optional<qint64> idSeleccionado) const;
    void limpiarRastrosVivos();
    static QColor colorRastroDe(qint64 idUsuario);

    // --- Carga ---
    bool esAdmin() const;
    QCoro::Task<> cargarMapaAdmin(bool encuadrarTodos);
    void seleccionarEmpleado(std::optional<qint64> idUsuario);
    QCoro::Task<> cargarRecorridoDia(OpcionesCargaRecorrido opciones = {});
    void limpiarRecorrido();
    bool hayTiempoRealSeg() const;
    // La entrada de un canal en vivo (en escritorio no hay ninguno).
    void aplicarLiveEnLista_(const Json& punto);
    // Pone una respuesta ya recibida como el recorrido a la vista (las cargas y las mediciones).
    void aplicarRecorrido_(const MonitoreoRecorridoRespuesta& r);

    // --- Bitácora ---
    bool puedeGenerarBitacora() const;
    QCoro::Task<> generarBitacoraDia(std::optional<qint64> idUsuario = std::nullopt,
                                     MapaController* mapCtrl = nullptr);
    QCoro::Task<> elegirFechaBitacora(QWidget* contexto, MapaController* mapCtrl = nullptr);
    QCoro::Task<> abrirMapaPantallaCompleta(QWidget* contexto);

    // --- Intervalo de captura ---
    QCoro::Task<> setIntervaloUsuario(qint64 idUsuario, int minutos);
    int intervaloSegDeUsuario(qint64 idUsuario) const;
    static int minutosDeSeg(int segundos);

    // --- Aviso de vuelta en línea ---
    void setAvisarEnLinea(qint64 idUsuario, bool activo);
    bool quiereAvisoEnLinea(std::optional<qint64> idUsuario) const;

    // --- Textos y valores de un empleado (la pantalla y los mapas los comparten) ---
    static QString subtituloEquipo(const Json& item);
    static QString sufijoOrigen_(const Json& item);
    QString hoyYmd_() const;
    static QString hoyYmdLocal_();
    // Suma días de calendario a "yyyy-MM-dd"; un texto que no es fecha vuelve igual.
    static QString ymdSumarDias_(const QString& ymd, int dias);
    static std::optional<qint64> idDe_(const Json& item);
    static std::optional<LatLng> puntoDe_(const Json& item);
    static bool estaCompartiendo_(const Json& item);
    static std::optional<qint64> haceSegundosDe(const Json& item);
    static int umbralSenalDe(const Json& item);
    static bool senalFresca(const Json& item);
    static QString nombreDe(const Json& item);
    static QString ultimaConexionTxt(const Json& item);
    static QString estadoDe(const Json& item);
    static QString estadoOffline_(const Json& item);
    // Pone la base de la edad: `haceSegundos` (el dado, o 0 si faltaba) y la hora de ahora.
    static void marcarHaceBase_(Json& item, std::optional<qint64> hace = std::nullopt);
    // Distancia geodésica en metros enteros; NaN si no se puede calcular.
    static double distancia_(LatLng a, LatLng b);

private:
    friend class MonitoreoPantalla;
    friend class MapaEquipoFullscreen;
    QCoro::Task<> restaurar_();
    void intentarCargarMapaAdmin_();
    void sincronizarCentroConSenalViva_();
    void conectarWsMonitor_() {}
    QCoro::Task<> refrescoSuave_(bool porReanudacion = false);
    void refrescarRecorridoSiCorresponde_(bool porReanudacion);
    void asegurarTimersMapa_(bool forzarPeriodo = false);
    void revisarSenalEquipo_();
    void avisarEmpleadoSinSenal_(qint64 id, const QString& nombre, const QString& ultima);
    void avisarEmpleadoEnLinea_(qint64 id, const QString& nombre);
    QList<Json> fusionarConSenalMasFresca_(const QList<Json>& nuevos) const;
    void actualizarRastrosVivos_();
    void vaciarLivePendiente_();
    void appendRecorridoEnVivoSiCorresponde_(qint64 id, LatLng punto);
    void sembrarRastroDesdeRecorrido_(const MonitoreoRecorridoRespuesta& r);
    void seguirVistaEnVivo_(std::optional<qint64> idMovido = std::nullopt,
                            std::optional<LatLng> punto = std::nullopt);
    void encuadrarFlotaSiCorresponde_();
    void seguirEnfocadoSiHayPunto_(std::optional<LatLng> punto);
    void fitPuntos_(const QList<LatLng>& puntos, MapaController* camara);
    void guardarZonaMapa_(LatLng centro, double zoom);
    void despuesDelFotograma_(std::function<void()> accion);
    MapaController* camaraActiva_() const;
    // El día que se muestra: `fecha` recortada, o hoy.
    QString diaMostrado_() const;
    // Un pedido de recorrido o de bitácora: de quién, de qué día y su número; nada (con su
    // aviso, si no calla) cuando no se puede ver al equipo o no hay a quién.
    struct PedidoRecorrido {
        qint64 miembro;
        QString dia;
        quint64 generacion;
    };
    std::optional<PedidoRecorrido> empezarPedidoRecorrido_(std::optional<qint64> idUsuario, bool silencioso);
    // Una respuesta de recorrido vale solo si es la última pedida y sigue enfocado el mismo
    // empleado y el mismo día.
    bool recorridoVigente_(quint64 generacion, qint64 idUsuario, const QString& dia) const;
    std::optional<LatLng> posicionDe_(qint64 idUsuario) const;

    QPointer<MapaController> mapaIncrustado_;
    QPointer<QTimer> timerSondeo_;
    QPointer<QTimer> timerTic_;
    QPropertyNotifier observadorCambios_;
    QMetaObject::Connection conexionCiclo_;
    quint64 generacionRecorrido_ = 0;
};

// Enlace de "/crm-monitoreo": el controlador se crea al primer uso y de nuevo después de
// quitarse; el cierre de sesión lo quita.
class MonitoreoBinding {
public:
    void dependencies();
};

} // namespace nuvra
