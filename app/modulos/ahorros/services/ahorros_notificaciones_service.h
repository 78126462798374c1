#pragma once

#include "models/ahorro.h"
#include "modulos/ahorros/services/aviso_diario_ahorro.h"

#include <QList>

namespace nuvra {

// "Hoy toca ahorrar": los ahorros propios (o sin dueño) cuyo próximo recordatorio es hoy.
class AhorrosNotificacionesService : public AvisoDiarioAhorro {
    Q_OBJECT
public:
    explicit AhorrosNotificacionesService(std::shared_ptr<NotificadorLocal> notificador);

    // Las cuentas cuyo próximo recordatorio es `hoy`, en el orden del resumen.
    static QList<CuentaAhorro> tocaHoy(const ResumenAhorro& resumen, const QString& hoy);
    static std::optional<TextoAvisoDiario> textoAviso(const QList<CuentaAhorro>& cuentas);
    // Sin dueño, o del usuario de la sesión.
    static QList<CuentaAhorro> propias(const QList<CuentaAhorro>& cuentas, qint64 idUsuario);
};

} // namespace nuvra
