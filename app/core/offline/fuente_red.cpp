#include "core/offline/fuente_red.h"

#include <QNetworkInformation>

namespace nuvra {

FuenteRedSistema::FuenteRedSistema() = default;

// El backend es un complemento de Qt que se carga del disco: se carga la primera vez que
// alguien pregunta por la red, no al crear el servicio durante el arranque.
QNetworkInformation* FuenteRedSistema::informacion() {
    if (!cargado_) {
        cargado_ = true;
        if (!QNetworkInformation::instance()) QNetworkInformation::loadDefaultBackend();
        if (auto* info = QNetworkInformation::instance()) {
            connect(info, &QNetworkInformation::reachabilityChanged, this, &FuenteRed::redCambio);
        }
    }
    return QNetworkInformation::instance();
}

bool FuenteRedSistema::hayRed() {
    auto* info = informacion();
    if (!info) return true;
    return info->reachability() != QNetworkInformation::Reachability::Disconnected;
}

} // namespace nuvra
