#pragma once

#include "apoyo/montaje_offline.h"
#include "core/diagnostics/app_console_service.h"
#include "marco/plataforma/almacen_preferencias.h"
#include "marco/registro.h"

#include <QString>
#include <QStringList>

namespace nuvra::pruebas {

// Dónde quedó escrito un secreto: una entrada de la consola, una preferencia, una fila de la
// cola o de la caché HTTP de la base abierta. Vacío cuando no quedó en ninguna.
inline QString dondeQuedoSecreto(const QString& secreto) {
    if (auto* consola = buscarSiExiste<AppConsoleService>())
        for (const auto& e : consola->entradas.value())
            if (e.msg.contains(secreto) || e.st.value_or(QString()).contains(secreto))
                return QStringLiteral("consola: ") + e.msg;
    auto& prefs = AlmacenPreferencias::actual();
    for (const QString& k : prefs.claves())
        if (prefs.leer(k).value_or(QVariant()).toString().contains(secreto))
            return QStringLiteral("preferencia ") + k;
    const QVariantList patron{QStringLiteral("%") + secreto + QStringLiteral("%")};
    if (consultar(QStringLiteral("SELECT COUNT(*) FROM outbox WHERE payloadJson LIKE ?"), patron).toInt() > 0)
        return QStringLiteral("cola de salida");
    if (consultar(QStringLiteral("SELECT COUNT(*) FROM http_cache WHERE json LIKE ?"), patron).toInt() > 0)
        return QStringLiteral("caché HTTP");
    return {};
}

} // namespace nuvra::pruebas
