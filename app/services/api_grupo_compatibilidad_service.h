#pragma once

#include "core/network/api_respuestas.h"
#include "core/network/claves_en_duda.h"
#include "models/grupo_compatibilidad.h"
#include "services/api_catalogo_comun.h"
#include "services/api_cliente_base.h"

#include <QList>
#include <qcoro/qcorotask.h>

namespace nuvra {

// Cliente de los grupos de compatibilidad bajo los que se archivan los productos
// relacionados.
class ApiGrupoCompatibilidadService : public ApiClienteBase {
    Q_OBJECT
public:
    ApiGrupoCompatibilidadService();

    QCoro::Task<QList<GrupoCompatibilidad>> obtener(bool incluirOcultos = false);
    QCoro::Task<GrupoCompatibilidad> crear(QString nombre);
    QCoro::Task<GrupoCompatibilidad> actualizar(qint64 idGrupoCompatibilidad, QString nombre);
    QCoro::Task<> ocultar(qint64 idGrupoCompatibilidad);
    // Solo un 204 cuenta como borrado.
    QCoro::Task<> eliminarPermanente(qint64 idGrupoCompatibilidad);

private:
    // Las claves de las altas cuyo envío quedó sin respuesta: el reintento lleva la misma.
    ClavesEnDuda claves_;
};

// Solo lleva su cliente HTTP; aún no ofrece operaciones.
class ApiCategoriaCompatibleService : public ApiClienteBase {
    Q_OBJECT
public:
    ApiCategoriaCompatibleService();
};

} // namespace nuvra
