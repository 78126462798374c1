#pragma once

#include "marco/controlador.h"
#include "marco/json/json_fwd.h"

#include <QList>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

// El recorrido de un día de un empleado.
struct MonitoreoRecorridoRespuesta {
    qint64 idUsuario = 0;
    QString fecha;
    QList<Json> puntos;
    QList<Json> polyline;
    qint64 puntosGps = 0;
    double km = 0;
    double litros = 0;
    double consumoLPor100 = 10;
    bool bitacoraGuardada = false;

    static MonitoreoRecorridoRespuesta fromJson(const Json& j);
};

// La lista del personal con su última posición y los valores de la empresa.
struct MonitoreoEquipoRespuesta {
    QList<Json> items;
    int intervaloSegGlobal = 300;
    double consumoLPor100Global = 10;
    std::optional<QString> hoyYmd;

    static MonitoreoEquipoRespuesta fromJson(const Json& j);
};

// Lo que contesta el servidor a una posición reportada.
struct ReporteUbicacionRespuesta {
    int intervaloSeg = 300;
    std::optional<QString> reportadoEn;
    bool historialInsertado = false;
    std::optional<QString> omitido;

    static ReporteUbicacionRespuesta fromJson(const Json& j);
};

// Verdadero para true, 1, "1" o "S".
bool historialInsertadoDe(const Json* valor);

// El cliente del monitoreo del personal. No guarda estado: cada llamada pide un cliente nuevo
// a la configuración del GPS, y sin ella falla antes de cualquier petición.
class ApiMonitoreoService : public Servicio {
    Q_OBJECT
public:
    QCoro::Task<MonitoreoEquipoRespuesta> listarInstaladores();
    QCoro::Task<MonitoreoRecorridoRespuesta> obtenerRecorrido(QString fecha, qint64 idUsuario);
    QCoro::Task<MonitoreoRecorridoRespuesta> generarBitacora(QString dia, qint64 idUsuario);
    QCoro::Task<> guardarConfig(qint64 idUsuario, int intervaloSeg);
    QCoro::Task<QList<Json>> listarSesionesActivas();
    QCoro::Task<> cerrarSesionRemota(QString idSesion);
    QCoro::Task<int> cerrarSesionesInactivas();
    // 404 o 405: el servidor aún no tiene la ruta.
    QCoro::Task<QList<Json>> obtenerMiRecorrido(QString dia);
    QCoro::Task<QString> descargarMiRecorridoTxt(QString dia);

    // El intervalo de muestreo que quiere el servidor; 300 cuando no lo dice.
    QCoro::Task<int> obtenerMiIntervalo();

    QCoro::Task<ReporteUbicacionRespuesta>
    reportarUbicacion(bool compartiendo, double lat, double lng, std::optional<double> acc = std::nullopt,
                      std::optional<qint64> capturadoEnMs = std::nullopt, bool desdeCola = false,
                      bool tiempoReal = false, std::optional<double> velocidadKmh = std::nullopt);
};

} // namespace nuvra
