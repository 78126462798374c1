#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

// La zona de mapa que se bajó la última vez.
struct ZonaMapaGuardada {
    double latitud = 0;
    double longitud = 0;
    double radioKm = 0;
    int zoomMinimo = 0;
    int zoomMaximo = 0;
    QDateTime fecha;
};

// Cómo terminó la descarga de una zona.
struct ResultadoDescargaZona {
    int nuevos = 0;
    int enCache = 0;
    int errores = 0;
    bool detenidaPorLimite = false;
};

struct PosicionGps {
    double latitud = 0;
    double longitud = 0;
};

// Por dónde llega el equipo a la red ahora.
enum class TipoConexion { ninguna, wifi, ethernet, movil, otra };

// Lo que la pantalla de configuración usa de los mapas sin conexión, la posición, la red y
// el recorrido GPS guardado en el servidor. Las pruebas ponen su doble con reemplazar().
class HerramientasMapaGps {
public:
    virtual ~HerramientasMapaGps() = default;

    virtual QCoro::Task<qint64> tamanoCacheBytes() = 0;
    virtual QCoro::Task<std::optional<ZonaMapaGuardada>> zonaGuardada() = 0;
    // Baja los tiles que falten de la zona; `alProgreso` recibe (hechos, total).
    virtual QCoro::Task<ResultadoDescargaZona> descargarZona(double latitud, double longitud, int zoomMinimo,
                                                             int zoomMaximo, double radioKm,
                                                             std::function<void(int, int)> alProgreso) = 0;
    // Borra los tiles, el contador y la zona guardada.
    virtual QCoro::Task<> vaciarCache() = 0;
    virtual QCoro::Task<PosicionGps> posicionActual() = 0;
    virtual QList<TipoConexion> tiposConexion() = 0;
    // El texto de un día ("yyyy-MM-dd") del usuario de la sesión, tal como lo da el servidor.
    virtual QCoro::Task<QString> descargarMiRecorridoTxt(QString dia) = 0;
    // La marca guardada de que el administrador apagó el GPS en este equipo.
    virtual bool gpsDesactivadoAdminGuardado() = 0;

    static HerramientasMapaGps& actual();
    // Con nullptr vuelve a la del escritorio.
    static void reemplazar(std::shared_ptr<HerramientasMapaGps> herramientas);
};

// La que queda sin la biblioteca de GPS enlazada (el arranque pone la suya con reemplazar):
// la caché está vacía, sin zona, y bajar una zona o pedir la posición fallan con su aviso.
class HerramientasMapaGpsEscritorio : public HerramientasMapaGps {
public:
    QCoro::Task<qint64> tamanoCacheBytes() override;
    QCoro::Task<std::optional<ZonaMapaGuardada>> zonaGuardada() override;
    QCoro::Task<ResultadoDescargaZona> descargarZona(double latitud, double longitud, int zoomMinimo, int zoomMaximo,
                                                     double radioKm, std::function<void(int, int)> alProgreso) override;
    QCoro::Task<> vaciarCache() override;
    QCoro::Task<PosicionGps> posicionActual() override;
    QList<TipoConexion> tiposConexion() override;
    QCoro::Task<QString> descargarMiRecorridoTxt(QString dia) override;
    bool gpsDesactivadoAdminGuardado() override;
};

} // namespace nuvra
