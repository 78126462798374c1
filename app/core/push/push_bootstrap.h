#pragma once

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

struct PushRegistroResultado {
    // "ok", "disabled", "web", "sin_firebase", "sin_token" o "error".
    QString estado;
    QString mensaje;
    QString token;
};

// Registro del equipo para mensajes push. En el escritorio no hay mensajería push: el
// registro contesta siempre "disabled" y la entrada de segundo plano no hace nada.
class PushBootstrap {
public:
    PushBootstrap() = delete;

    // El arranque de la mensajería; en este programa termina sin hacer nada.
    static QCoro::Task<> iniciar();
    static QCoro::Task<PushRegistroResultado> registerToken();
    // El último resultado del registro (la pantalla de ajustes lo muestra).
    static std::optional<PushRegistroResultado> ultimoResultado();
    // Los mensajes recibidos con el programa en segundo plano.
    static QCoro::Task<> firebaseMessagingBackgroundHandler(QString mensaje);

    // Llena los pasos de la sesión que atienden las notificaciones: registro push tras
    // entrar, destino pendiente tras entrar y avisos de agenda al salir.
    static void instalarGanchos();
};

} // namespace nuvra
