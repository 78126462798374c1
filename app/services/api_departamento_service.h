#pragma once

#include "models/departamento.h"
#include "services/api_catalogo_comun.h"
#include "services/api_cliente_base.h"

#include <QList>
#include <qcoro/qcorotask.h>

namespace nuvra {

// Cliente de los departamentos del catálogo.
class ApiDepartamentoService : public ApiClienteBase {
    Q_OBJECT
public:
    ApiDepartamentoService();

    QCoro::Task<QList<Departamento>> obtenerDepartamentos(bool incluirOcultos = false);
    QCoro::Task<Departamento> crearDepartamento(Departamento departamento, QString idempotencyKey);
    QCoro::Task<Departamento> actualizarDepartamento(qint64 idDepartamento, Departamento departamento);
    QCoro::Task<Departamento> ocultarDepartamento(qint64 idDepartamento);
    // Solo un 204 cuenta como borrado.
    QCoro::Task<> eliminarDepartamentoPermanente(qint64 idDepartamento);
};

} // namespace nuvra
