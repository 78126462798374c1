#pragma once

#include "marco/json/json.h"

#include <QList>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

// Un destinatario tal como lo lista el puerto; de él solo se usa el teléfono.
struct DestinatarioWhatsapp {
    qint64 idDestinatario = 0;
    QString telefono;
    QString nombreContacto;
    qint64 orden = 0;
};

struct ResultadoAccionWhatsapp {
    bool exito = false;
};

// Parámetros posicionales de un procedimiento: un JSON nulo es un valor ausente.
using ParametrosSpWhatsapp = QList<Json>;

// El acceso a datos del módulo de WhatsApp, en forma de procedimientos con nombre. Las
// filas son objetos JSON.
class PuertoDatosWhatsapp {
public:
    virtual ~PuertoDatosWhatsapp() = default;
    virtual QCoro::Task<ResultadoAccionWhatsapp> ejecutarAccionSp(QString nombre, ParametrosSpWhatsapp parametros) = 0;
    virtual QCoro::Task<QList<Json>> consultarProcedimiento(QString nombre, ParametrosSpWhatsapp parametros) = 0;
    virtual QCoro::Task<std::optional<Json>> consultarPrimeraFila(QString nombre, ParametrosSpWhatsapp parametros) = 0;
};

} // namespace nuvra
