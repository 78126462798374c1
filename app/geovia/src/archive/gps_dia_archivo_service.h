#pragma once

#include "geovia/src/archive/gps_punto_dia.h"
#include "marco/controlador.h"

#include <QList>
#include <QProperty>
#include <QString>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

// El archivo propio del dispositivo: un archivo de renglones JSON por día del calendario del
// servidor, en "gps_dia" bajo la carpeta de soporte. Los dos escritores son estáticos y corren
// con o sin el servicio registrado; la lista en pantalla solo se toca cuando lo está.
class GpsDiaArchivoService : public Servicio {
    Q_OBJECT
public:
    static inline const QString clavePrefOffset = QStringLiteral("gps_bd_offset_min");
    static inline const QString carpeta = QStringLiteral("gps_dia");
    static constexpr int maxDias = 14;

    // Días con archivo, de menor a mayor.
    QProperty<QStringList> dias;
    QProperty<QString> diaSeleccionado;
    QProperty<QList<GpsPuntoDia>> puntos;
    QProperty<bool> cargando{false};

    // Guarda un punto aceptado; devuelve su id, o nada si no se pudo escribir.
    static QCoro::Task<std::optional<QString>> archivarEstatico(double lat, double lng, qint64 tMs,
                                                                std::optional<double> acc,
                                                                std::optional<double> velKmh, QString origen,
                                                                bool tiempoReal);
    // Anota el nuevo estado de un punto; nunca falla.
    static QCoro::Task<> marcarEstatico(QString id, QString estado,
                                        std::optional<QString> enBd = std::nullopt);

    static std::optional<QString> diaDeBd(const std::optional<QString>& enBd);
    // Hoy en el calendario del servidor (UTC más el desfase aprendido).
    static QCoro::Task<QString> diaActualAsync();
    static QString diaActualSync();
    // Hoy en UTC, sin desfase.
    static QString diaActual();

    QCoro::Task<> init();
    QCoro::Task<> refrescarDias();
    QCoro::Task<> cargarDia(QString dia);
    // Los puntos cuyo día de base es `dia`, juntando el día anterior, el día y el siguiente.
    QCoro::Task<QList<GpsPuntoDia>> cargarDiaConVecinos(QString dia);
    QCoro::Task<QString> exportarCsvDia(QString dia);

    static QStringList diasVecinos(const QString& dia);

    // Carpeta del archivo, creada si falta; vacía cuando no se puede.
    static QString dir();
    // El archivo de un día, o vacío: solo un día de calendario real nombra un archivo.
    static QString archivoDia(const QString& dia);
    static qint64 leerOffsetMin();
    static void aprenderOffsetBd(const QString& enBd);
    static void purgarViejos();

private:
    static QList<GpsPuntoDia> leerArchivo_(const QString& ruta);
};

} // namespace nuvra
