#include "apoyo/montaje_cliente.h"

#include "config/api_config.h"

namespace nuvra::pruebas {

std::shared_ptr<AlmacenPreferenciasMemoria> MontajeCliente::montarBackend() {
    auto preferencias = reiniciarEntorno();
    backend_ = std::make_unique<BackendFalso>();
    ApiConfig::fijar(backend_->url());
    return preferencias;
}

void MontajeCliente::desmontarBackend() {
    Registro::instancia().limpiar();
    backend_.reset();
}

QStringList clavesDe(const Json& objeto) {
    QStringList r;
    for (auto it = objeto.begin(); it != objeto.end(); ++it)
        r << QString::fromStdString(it.key());
    return r;
}

std::unique_ptr<ClienteHttp> clienteContra(const BackendFalso& backend) {
    OpcionesClienteHttp o;
    o.urlBase = backend.url();
    return std::make_unique<ClienteHttp>(o);
}

} // namespace nuvra::pruebas
