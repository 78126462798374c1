#include "core/offline/fuente_red.h"

#include <QNetworkInformation>

namespace nuvra {

FuenteRedSistema::FuenteRedSistema() {
    if (!QNetworkInformation::instance()) QNetworkInformation::loadDefaultBackend();
    if (auto* info = QNetworkInformation::instance()) {
        connect(info, &QNetworkInformation::reachabilityChanged, this, &FuenteRed::redCambio);
    }
}

bool FuenteRedSistema::hayRed() {
    auto* info = QNetworkInformation::instance();
    if (!info) return true;
    return info->reachability() != QNetworkInformation::Reachability::Disconnected;
}

} // namespace nuvra
