#include "core/gps/herramientas_mapa_gps.h"

#include "core/gps/recorrido_gps_servidor.h"
#include "core/services/enlace_servicio.h"
#include "marco/plataforma/almacen_preferencias.h"
#include "marco/registro.h"

#include <QNetworkInformation>
#include <stdexcept>

namespace nuvra {

namespace {

std::shared_ptr<HerramientasMapaGps>& herramientasActuales() {
    static std::shared_ptr<HerramientasMapaGps> h;
    return h;
}

} // namespace

HerramientasMapaGps& HerramientasMapaGps::actual() {
    auto& h = herramientasActuales();
    if (!h) h = std::make_shared<HerramientasMapaGpsEscritorio>();
    return *h;
}

void HerramientasMapaGps::reemplazar(std::shared_ptr<HerramientasMapaGps> herramientas) {
    herramientasActuales() = std::move(herramientas);
}

QCoro::Task<qint64> HerramientasMapaGpsEscritorio::tamanoCacheBytes() {
    co_return 0;
}

QCoro::Task<std::optional<ZonaMapaGuardada>> HerramientasMapaGpsEscritorio::zonaGuardada() {
    co_return std::nullopt;
}

QCoro::Task<ResultadoDescargaZona> HerramientasMapaGpsEscritorio::descargarZona(double, double, int, int, double,
                                                                               std::function<void(int, int)>) {
    throw std::runtime_error("Los mapas sin conexión no están disponibles en este equipo.");
    co_return {};
}

QCoro::Task<> HerramientasMapaGpsEscritorio::vaciarCache() {
    co_return;
}

QCoro::Task<PosicionGps> HerramientasMapaGpsEscritorio::posicionActual() {
    throw std::runtime_error("Activa el GPS del dispositivo");
    co_return {};
}

QList<TipoConexion> HerramientasMapaGpsEscritorio::tiposConexion() {
    // La red de hoy según el sistema; sin su información no se sabe y no se pregunta nada.
    if (!QNetworkInformation::instance() && !QNetworkInformation::loadDefaultBackend()) return {};
    auto* info = QNetworkInformation::instance();
    if (!info) return {};
    if (info->reachability() == QNetworkInformation::Reachability::Disconnected) return {TipoConexion::ninguna};
    switch (info->transportMedium()) {
    case QNetworkInformation::TransportMedium::WiFi:
        return {TipoConexion::wifi};
    case QNetworkInformation::TransportMedium::Ethernet:
        return {TipoConexion::ethernet};
    case QNetworkInformation::TransportMedium::Cellular:
        return {TipoConexion::movil};
    default:
        return {TipoConexion::otra};
    }
}

QCoro::Task<QString> HerramientasMapaGpsEscritorio::descargarMiRecorridoTxt(QString dia) {
    auto* servidor = EnlaceServicio<RecorridoGpsServidor>::actual();
    if (!servidor) throw ErrorNoRegistrado("No registrado: RecorridoGpsServidor");
    auto descarga = servidor->descargarMiRecorridoTxt(std::move(dia));
    co_return co_await std::move(descarga);
}

bool HerramientasMapaGpsEscritorio::gpsDesactivadoAdminGuardado() {
    return AlmacenPreferencias::actual().booleano(QStringLiteral("nuvra_gps_desactivado_admin_v1")).value_or(false);
}

} // namespace nuvra
