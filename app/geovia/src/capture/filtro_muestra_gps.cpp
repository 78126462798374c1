#include "geovia/src/capture/filtro_muestra_gps.h"
#include "marco/entero_acotado.h"

#include <algorithm>
#include <cmath>

namespace nuvra {

namespace {

constexpr double kRadioFiltroGps = 6378137.0;

double radianesFiltroGps(double grados) {
    return grados * M_PI / 180.0;
}

} // namespace

double distanciaFiltroGps(double lat1, double lng1, double lat2, double lng2) {
    const double dLat = radianesFiltroGps(lat2 - lat1);
    const double dLng = radianesFiltroGps(lng2 - lng1);
    const double a = std::sin(dLat / 2) * std::sin(dLat / 2) + std::cos(radianesFiltroGps(lat1)) *
                                                                   std::cos(radianesFiltroGps(lat2)) *
                                                                   std::sin(dLng / 2) * std::sin(dLng / 2);
    return 2 * kRadioFiltroGps * std::atan2(std::sqrt(a), std::sqrt(1 - a));
}

std::optional<int> normalizarIntervaloGps(int s) {
    if (s >= 1 && s <= 59) return 5;
    if (s >= 60 && s <= 900) return s;
    return std::nullopt;
}

bool esTiempoRealGps(int intervaloSeg) {
    return intervaloSeg >= 1 && intervaloSeg <= 59;
}

qint64 gapMinimoEnvioGpsMs(int intervaloSeg) {
    if (esTiempoRealGps(intervaloSeg)) return 2500;
    const qint64 seg = std::clamp<qint64>(std::llround(intervaloSeg * 0.6), 30, 600);
    return seg * 1000;
}

int periodoRespaldoGpsSeg(int intervaloSeg) {
    return esTiempoRealGps(intervaloSeg) ? 5 : std::clamp(intervaloSeg, 60, 900);
}

AjustesFlujoGps ajustesFlujoGps(bool denso) {
    if (denso) return {PrecisionFlujoGps::mejor, 3};
    return {PrecisionFlujoGps::alta, 25};
}

bool calienteTrasLecturaGps(bool caliente, std::optional<double> bat, std::optional<int> estado) {
    const bool estadoCaliente = estado && *estado >= 2;
    if (!caliente) return estadoCaliente || (bat && *bat >= 42.0);
    return estadoCaliente || (bat && *bat > 39.0);
}

QString textoCalorGps(bool caliente, std::optional<double> bat, std::optional<int> estado) {
    const QString b = bat ? QString::number(*bat, 'f', 1) : QStringLiteral("?");
    if (caliente) {
        const QString e = estado ? QString::number(*estado) : QStringLiteral("?");
        return QStringLiteral("teléfono caliente (bat=") + b + QStringLiteral("°C, térmico=") + e +
               QStringLiteral("): GPS sin modo denso");
    }
    return QStringLiteral("teléfono enfriado (bat=") + b + QStringLiteral("°C): GPS normal");
}

bool aceptaMuestraGps(EstadoFiltroGps& e, const FixGps& m, qint64 ahoraMs, const BitacoraFiltroGps& log) {
    const double acc = m.precisionM;
    const bool accFinita = std::isfinite(acc);
    if (accFinita && acc > 50.0 && acc > e.mejorPrecision && e.rechazosPrecision < 5 && e.ancla) {
        ++e.rechazosPrecision;
        if (log) log(QStringLiteral("precision>50.0m"), QStringLiteral("filtrado"), m, acc, std::nullopt);
        return false;
    }
    if (accFinita && acc < e.mejorPrecision) {
        e.mejorPrecision = acc;
        e.rechazosPrecision = 0;
    }
    if (!e.ancla) return true;
    if (e.ultimaAceptadaMs && ahoraMs - *e.ultimaAceptadaMs >= 45000) {
        if (log) {
            log(QStringLiteral("nuevo_tramo tras hueco ") +
                    QString::number((ahoraMs - *e.ultimaAceptadaMs) / 1000) +
                    QStringLiteral("s (ancla anterior descartada)"),
                QStringLiteral("capturado"), m, std::nullopt, std::nullopt);
        }
        return true;
    }
    const double dist = distanciaFiltroGps(e.ancla->lat, e.ancla->lng, m.lat, m.lng);
    const qint64 dtMs = m.tMs - e.ancla->tMs;
    if (dtMs > 0 && dtMs < 10000 && dist > 600) {
        if (log) {
            log(QStringLiteral("salto ") + QString::number(enteroAcotado<qint64>(dist)) + QStringLiteral("m en ") +
                    QString::number(dtMs / 1000) + QStringLiteral("s"),
                QStringLiteral("filtrado"), m, accFinita ? std::optional<double>(acc) : std::nullopt,
                std::nullopt);
        }
        return false;
    }
    const double seg = static_cast<double>(dtMs) / 1000.0;
    if (seg <= 0) return true;
    const double v = dist / seg * 3.6;
    if (v > 180) {
        if (log) {
            log(QStringLiteral("velocidad imposible ") + QString::number(enteroAcotado<qint64>(v)) +
                    QStringLiteral("km/h"),
                QStringLiteral("filtrado"), m, std::nullopt, v);
        }
        return false;
    }
    return true;
}

double velocidadDesdeGps(const EstadoFiltroGps& e, const FixGps& m, std::optional<double> ultimaKmh) {
    std::optional<double> dispositivo;
    if (std::isfinite(m.velocidadMs) && m.velocidadMs >= 0.3) dispositivo = m.velocidadMs * 3.6;
    std::optional<double> calculada;
    if (e.ancla) {
        const double seg = static_cast<double>(m.tMs - e.ancla->tMs) / 1000.0;
        if (seg >= 0.8) {
            const double dist = distanciaFiltroGps(e.ancla->lat, e.ancla->lng, m.lat, m.lng);
            calculada = dist < 1.5 ? 0.0 : std::clamp(dist / seg * 3.6, 0.0, 220.0);
        }
    }
    if (!dispositivo && !calculada) return ultimaKmh.value_or(0.0);
    if (!dispositivo) return *calculada;
    if (!calculada) return *dispositivo;
    if (std::abs(*dispositivo - *calculada) > 5) return *calculada;
    return 0.65 * *dispositivo + 0.35 * *calculada;
}

void marcarPosicionAceptadaGps(EstadoFiltroGps& e, const FixGps& m, qint64 ahoraMs) {
    e.ancla = m;
    e.ultimaAceptadaMs = ahoraMs;
}

} // namespace nuvra
