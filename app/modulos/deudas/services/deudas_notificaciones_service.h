#pragma once

#include "models/cuenta_cxp.h"
#include "modulos/ahorros/services/aviso_diario_ahorro.h"

#include <QList>

namespace nuvra {

// "Hoy vence": las deudas con saldo cuyo próximo vencimiento es hoy.
class DeudasNotificacionesService : public AvisoDiarioAhorro {
    Q_OBJECT
public:
    explicit DeudasNotificacionesService(std::shared_ptr<NotificadorLocal> notificador);

    // Las de más de medio centavo que vencen `hoy`, la mayor primero.
    static QList<TitularCxp> vencenHoy(const ResumenCxp& resumen, const QString& hoy);
    static std::optional<TextoAvisoDiario> textoAviso(const QList<TitularCxp>& titulares);
};

} // namespace nuvra
