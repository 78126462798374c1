#pragma once

#include "marco/controlador.h"
#include "marco/json/json_fwd.h"

#include <QDateTime>
#include <QList>
#include <QProperty>
#include <QString>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

// Un renglón de la bitácora de captura del GPS.
struct GpsLogEntrada {
    QDateTime en;
    std::optional<QString> enBd;
    QString ev = QStringLiteral("capturado");
    std::optional<double> lat;
    std::optional<double> lng;
    std::optional<double> acc;
    std::optional<double> velKmh;
    std::optional<QString> d;

    Json toJson() const;
    static GpsLogEntrada fromJson(const Json& j);

    // "HH:MM:SS" de la hora del servidor cuando la hay; si no, la de `en` en UTC.
    QString horaMostrada() const;
    QString lineaResumen() const;

    bool operator==(const GpsLogEntrada&) const = default;
};

// La bitácora de lo que hizo la captura del GPS, por día, en las preferencias. Cualquiera
// escribe con registrarEstatico, con o sin el servicio registrado.
class GpsCaptureLogService : public Servicio {
    Q_OBJECT
public:
    static inline const QString prefijoDia = QStringLiteral("gps_capture_log_");
    static inline const QString claveDias = QStringLiteral("gps_capture_log_dias");
    static constexpr int maxEntradasDia = 800;
    static constexpr int maxDias = 14;

    QProperty<QList<GpsLogEntrada>> entradas;
    // Los días con bitácora, el más nuevo primero.
    QProperty<QStringList> dias;
    QProperty<QString> diaSeleccionado;
    QProperty<bool> cargando{false};

    // Nunca falla. Lee, cambia y escribe el día sin ceder el turno en medio, así dos renglones
    // del mismo proceso no se pisan.
    static QCoro::Task<>
    registrarEstatico(QString detalle, QString evento, std::optional<double> acc = std::nullopt,
                      std::optional<QDateTime> en = std::nullopt, std::optional<QString> enBd = std::nullopt,
                      std::optional<double> lat = std::nullopt, std::optional<double> lng = std::nullopt,
                      std::optional<double> velKmh = std::nullopt);
    // La misma escritura, ya sin corrutina.
    static void registrar(const QString& detalle, const QString& evento,
                          std::optional<double> acc = std::nullopt,
                          std::optional<QDateTime> en = std::nullopt,
                          std::optional<QString> enBd = std::nullopt,
                          std::optional<double> lat = std::nullopt, std::optional<double> lng = std::nullopt,
                          std::optional<double> velKmh = std::nullopt);

    static QString ymdDe(const QDateTime& fecha);
    static QString hoyYmd();

    QCoro::Task<> init();
    QCoro::Task<> cargarIndice();
    QCoro::Task<> cargarDia(QString dia);
    QCoro::Task<> borrarDia(QString dia);
    QString exportarTextoDia(const QString& dia) const;
};

} // namespace nuvra
