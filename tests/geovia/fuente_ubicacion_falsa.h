#pragma once

#include "geovia/src/capture/fuente_ubicacion_gps.h"

#include <QList>
#include <QTimer>
#include <functional>
#include <memory>

namespace nuvra::pruebas {

// La ubicación del equipo como la prepara la prueba: servicio, permiso, la posición que da (o
// su falla), la última conocida y los flujos abiertos, que la prueba alimenta o rompe.
class FuenteUbicacionFalsa : public FuenteUbicacionGps {
public:
    bool activo = true;
    PermisoUbicacionGps permisoActual = PermisoUbicacionGps::siempre;
    std::optional<FixGps> posicion;
    std::optional<FixGps> ultima;
    int tomas = 0;
    QList<std::chrono::milliseconds> limites;

    struct Flujo {
        PrecisionFlujoGps precision;
        int filtro;
        std::function<void(FixGps)> alFix;
        std::function<void(QString)> alError;
        bool abierto = true;
    };
    QList<std::shared_ptr<Flujo>> flujos;

    QCoro::Task<bool> servicioActivo() override { co_return activo; }
    QCoro::Task<PermisoUbicacionGps> permiso() override { co_return permisoActual; }
    QCoro::Task<PermisoUbicacionGps> pedirPermiso() override { co_return permisoActual; }
    QCoro::Task<FixGps> posicionActual(std::chrono::milliseconds limite) override {
        ++tomas;
        limites << limite;
        if (!posicion) throw ErrorUbicacionGps("sin posición");
        co_return *posicion;
    }
    QCoro::Task<std::optional<FixGps>> ultimaConocida() override { co_return ultima; }
    std::unique_ptr<FlujoUbicacionGps> abrirFlujo(PrecisionFlujoGps precision, int filtro,
                                                  std::function<void(FixGps)> alFix,
                                                  std::function<void(QString)> alError) override {
        auto f = std::make_shared<Flujo>(Flujo{precision, filtro, std::move(alFix), std::move(alError)});
        flujos << f;
        struct Cierre : FlujoUbicacionGps {
            std::shared_ptr<Flujo> f;
            ~Cierre() override { f->abierto = false; }
        };
        auto c = std::make_unique<Cierre>();
        c->f = f;
        return c;
    }
    int abiertos() const {
        int n = 0;
        for (const auto& f : flujos)
            n += f->abierto ? 1 : 0;
        return n;
    }
};

inline FixGps fixPrueba(double lat, double lng, qint64 tMs, double acc = 5, double velMs = std::nan("")) {
    FixGps f;
    f.lat = lat;
    f.lng = lng;
    f.tMs = tMs;
    f.precisionM = acc;
    f.velocidadMs = velMs;
    return f;
}

} // namespace nuvra::pruebas
