#pragma once

#include "marco/controlador.h"
#include "models/cliente.h"

#include <QDate>
#include <QString>
#include <qcoro/qcorotask.h>

namespace nuvra {

// El estado de cuenta de un cliente: lee del servidor sus ventas, abonos y renglones de
// cinta del periodo, arma el PDF y lo abre. Quien lo necesita lo busca en el registro; sin
// uno registrado no hay estado de cuenta.
class PdfEstadoCuentaClienteService : public Servicio {
public:
    ~PdfEstadoCuentaClienteService() override = default;

    // `desdeIso` y `hastaIso` son el primer y el último día como año-mes-día; `desde` y
    // `hasta`, los mismos días como fechas. Los fallos llegan a quien llama.
    virtual QCoro::Task<> generarYAbrirDelServidor(Cliente cliente, QString desdeIso, QDate desde,
                                                   QDate hasta, QString hastaIso) = 0;
};

} // namespace nuvra
