// Los abonos a la cinta de un proveedor o acreedor que salieron y se quedaron sin respuesta,
// repetidos con su misma clave por el cliente de cuentas por pagar: las filas "abono_cinta"
// del outbox.
#include "core/offline/registro_tipos_sync.h"
#include "marco/registro.h"
#include "services/api_cuentas_cxp_service.h"
#include "services/tipos_sync_app.h"

namespace nuvra {

namespace {

QCoro::Task<FilaRepetidaSync> repetirAbonoCinta(OutboxItem fila, ZonaSinColaHttp zona) {
    if (fila.op != u"abonar") repeticion_sync::fallar(QStringLiteral("Operación de abono no soportada: ") + fila.op);
    auto tarea = buscar<ApiCuentasCxpService>().repetirAbono(fila.payload(), OpcionesEnvio{zona});
    co_await std::move(tarea);
    co_return FilaRepetidaSync{};
}

} // namespace

void registrarTiposSyncCuentasCxp() {
    TipoFilaSync abono;
    abono.entityType = QStringLiteral("abono_cinta");
    abono.repetir = &repetirAbonoCinta;
    RegistroTiposSync::instancia().registrarEntidad(std::move(abono), {"abonar"},
                                                    [] { return registrado<ApiCuentasCxpService>(); });
}

} // namespace nuvra
