/*
 * Reports a failed image load in two steps: describirExcepcion turns the exception into text for a
 * debug line, then primeraVez decides whether a warning also goes to AppConsoleService.
 */
#include "core/diagnostics/fallo_imagen_remota.h"

#include "core/diagnostics/app_console_service.h"
#include "marco/errores_globales.h"
#include "marco/registro.h"

#include <QDebug>
#include <QMutex>
#include <QSet>

namespace nuvra {

namespace {

// Direcciones ya enviadas a la consola; vive lo que vive el proceso y no se vacía.
bool primeraVez(const QString& url) {
    static QMutex candado;
    static QSet<QString> reportadas;
    // The lock covers both the lookup and the insert, so two threads failing on the same url
    // cannot both get true.
    QMutexLocker bloqueo(&candado);
    if (reportadas.contains(url)) return false;
    reportadas.insert(url);
    return true;
}

} // namespace

void registrarFalloImagenRemota(std::exception_ptr error, const QString& que, const QString& url) noexcept {
    // The function is noexcept, so an exception leaving this block would end the process.
    try {
        const ErrorCapturado e = describirExcepcion(error);
        const QString crudo = e.tipo + QStringLiteral(": ") + e.texto;
        qDebug().noquote() << que + QLatin1Char(' ') + url + QStringLiteral(": ") + crudo;
        if (!primeraVez(url)) return;
        if (auto* consola = buscarSiExiste<AppConsoleService>()) {
            consola->registrarWarning(que + QStringLiteral(" no cargó | url: ") + url +
                                          QStringLiteral(" | error crudo: ") + crudo,
                                      QStringLiteral("Imagen"));
        }
    } catch (...) {
    }
}

} // namespace nuvra
