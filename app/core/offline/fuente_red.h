#pragma once

#include <QObject>
#include <memory>

class QNetworkInformation;

namespace nuvra {

// Lo que el sistema operativo dice de la red: si hay alguna interfaz conectada y cuándo
// cambia. Solo eso; si el servidor contesta lo averigua el servicio de conectividad.
class FuenteRed : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~FuenteRed() override = default;

    // Hay al menos una red que no es "ninguna". Puede lanzar si el sistema no responde.
    virtual bool hayRed() = 0;

Q_SIGNALS:
    void redCambio();
};

// La del sistema, sobre QNetworkInformation. Sin un backend que cargar en esta
// plataforma no sabe nada de la red y contesta que la hay: decide la sonda al servidor.
class FuenteRedSistema : public FuenteRed {
    Q_OBJECT
public:
    FuenteRedSistema();
    bool hayRed() override;

    static std::unique_ptr<FuenteRed> crear() { return std::make_unique<FuenteRedSistema>(); }

private:
    QNetworkInformation* informacion();
    bool cargado_ = false;
};

} // namespace nuvra
