#pragma once

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

// Las credenciales que usa un trabajo de segundo plano, leídas de lo guardado: en ese
// proceso no corrió nada del arranque normal.
struct BackgroundAuthCredentials {
    QString token;
    qint64 idEmpresa = 0;
};

class BackgroundAuthHeaders {
public:
    // Sin token guardado (o vacío), nada.
    static QCoro::Task<std::optional<BackgroundAuthCredentials>> leer();
};

} // namespace nuvra
