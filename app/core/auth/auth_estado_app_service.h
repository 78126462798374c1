#pragma once

#include "marco/controlador.h"

#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

namespace nuvra {

// Prepara lo que pertenece a una sesión al iniciarla y lo deja limpio al cerrarla, antes
// de que se abra el inicio de sesión. No tiene estado.
class AuthEstadoAppService : public Servicio {
    Q_OBJECT
public:
    static inline const QString rutaLogin = QStringLiteral("/auth-usuarios");

    // Los controladores y servicios de la sesión, en el orden en que se quitan.
    static const QStringList& tiposDeSesion();

    QCoro::Task<> prepararTrasNuevoLogin();
    QCoro::Task<> limpiarTrasCierreSesion();
    QCoro::Task<> navegarAlLogin();
};

} // namespace nuvra
