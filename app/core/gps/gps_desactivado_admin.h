#pragma once

#include <QString>
#include <qcoro/qcorotask.h>

namespace nuvra {

// El administrador apagó el reporte GPS de su propio equipo: una preferencia del equipo que
// solo obedece la sesión de un administrador (o un equipo donde aún no se sabe el rol).
class GpsDesactivadoAdmin {
public:
    GpsDesactivadoAdmin() = delete;

    static inline const QString clave = QStringLiteral("nuvra_gps_desactivado_admin_v1");

    // Un almacén que falla llega a quien pregunta.
    static QCoro::Task<bool> aplica();
    static QCoro::Task<bool> preferenciaGuardada();
    static QCoro::Task<> guardar(bool desactivado);
};

} // namespace nuvra
