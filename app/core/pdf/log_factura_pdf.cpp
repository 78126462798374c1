/*
 * Writes one line per event to the debug output and, when the diagnostic console is registered, to
 * that console at the level chosen in the options.
 */
#include "core/pdf/log_factura_pdf.h"

#include "core/diagnostics/app_console_service.h"
#include "marco/errores_globales.h"
#include "marco/json/json.h"
#include "marco/registro.h"

#include <QDebug>

namespace nuvra {

// Swallows every exception, so a logging failure cannot interrupt the caller, catch blocks
// included.
void logFacturaPdf(const QString& texto, const OpcionesLogFacturaPdf& opciones) noexcept {
    try {
        if (texto.trimmed().isEmpty()) return;
        QString linea = texto;
        if (opciones.error) {
            const ErrorCapturado e = describirExcepcion(opciones.error);
            linea += QStringLiteral(" | error=") + e.tipo + QStringLiteral(": ") + e.texto;
        }
        // The prefix belongs to the debug output; the console receives the bare line and the
        // source name separately.
        qDebug().noquote() << QStringLiteral("[Factura PDF] ") + linea;
        auto* consola = buscarSiExiste<AppConsoleService>();
        if (!consola) return;
        const QString fuente = QStringLiteral("Factura PDF");
        // Error wins if both flags are set, and the stack is passed on at this level alone.
        if (opciones.esError) consola->registrarError(linea, fuente, opciones.stack);
        else if (opciones.esAviso) consola->registrarWarning(linea, fuente);
        else consola->registrarInfo(linea, fuente);
    } catch (...) {
    }
}

QString resumenCfdiParaLog(int conceptos, const QString& folio, const QString& uuid, double total) {
    // Just the first 8 characters of the uuid are logged.
    return QStringLiteral("CFDI folio=") + folio + QStringLiteral(" uuid=") + uuid.left(8) +
           QStringLiteral(u"… conceptos=") + QString::number(conceptos) + QStringLiteral(" total=") +
           json::numeroComoTexto(total);
}

} // namespace nuvra
