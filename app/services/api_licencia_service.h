#pragma once

#include "models/licencia.h"
#include "services/api_cliente_base.h"

#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

// Filtros de la lista de licencias; cada uno va recortado y solo cuando no queda vacío.
struct FiltrosLicencias {
    std::optional<QString> estado{};
    // "S" o "N".
    std::optional<QString> usada{};
    std::optional<QString> q{};
    std::optional<QString> tipo{};
    // "vencida" o "por_vencer".
    std::optional<QString> vencimiento{};
};

// Cliente del inventario de licencias de software que el negocio vende.
class ApiLicenciaService : public ApiClienteBase {
    Q_OBJECT
public:
    ApiLicenciaService();

    // Un elemento que no es objeto hace fallar toda la lista.
    QCoro::Task<QList<Licencia>> listar(FiltrosLicencias filtros = {});
    QCoro::Task<Licencia> obtenerPorId(qint64 id);
    // La clave la arma el formulario de la licencia.
    QCoro::Task<Licencia> crear(Licencia licencia, QString idempotencyKey);
    QCoro::Task<Licencia> actualizar(qint64 id, Licencia licencia);
    QCoro::Task<Licencia> ocultar(qint64 id);
    QCoro::Task<Licencia> descartar(qint64 id);
    QCoro::Task<Licencia> reactivar(qint64 id);
    QCoro::Task<> eliminarPermanente(qint64 id);
    QCoro::Task<LicenciaAlertas> obtenerAlertas();
};

} // namespace nuvra
