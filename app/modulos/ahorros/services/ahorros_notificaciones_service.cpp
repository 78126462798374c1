/*
 * Decides which savings accounts deserve a reminder today and words the notice, while the base
 * class handles timing, the once-a-day mark and display. The configuration passes the base a
 * reader that fetches the summary and returns a second function. When run, that function narrows
 * the accounts to the user's own, then to those due today, and builds the text. The three static
 * steps depend only on their arguments, so each can be run without a server.
 */
#include "modulos/ahorros/services/ahorros_notificaciones_service.h"

#include "core/auth/app_capacidades.h"
#include "core/formato/formato_moneda.h"
#include "marco/registro.h"
#include "services/api_ahorros_service.h"

namespace nuvra {

namespace {

// A name made only of blanks counts as missing, so the notice does not show empty quotes.
QString nombreAvisoAhorro(const CuentaAhorro& c) {
    const QString n = c.nombre.trimmed();
    return n.isEmpty() ? QStringLiteral("tu ahorro") : n;
}

ConfigAvisoDiario configAhorros() {
    ConfigAvisoDiario c;
    c.primeraRevisionMs = 25000;
    c.permitido = [](const AppCapacidades& cap) { return cap.puedeVerAhorros(); };
    c.clienteRegistrado = [] { return Registro::instancia().registrado<ApiAhorrosService>(); };
    // This lambda captures nothing, so its coroutine does not depend on the closure still existing
    // after it suspends; what it needs arrives as parameters.
    c.leer = [](qint64 idUsuario,
                QString hoy) -> QCoro::Task<std::function<std::optional<TextoAvisoDiario>()>> {
        auto lectura = buscar<ApiAhorrosService>().resumen();
        const ResumenAhorro resumen = co_await std::move(lectura);
        // The returned function runs after this coroutine has ended, so it holds copies of the
        // summary, the user and the date.
        co_return [resumen, idUsuario, hoy] {
            ResumenAhorro propio = resumen;
            // Only the account list is replaced, so tocaHoy still receives a full summary.
            // Ownership is filtered here because tocaHoy looks at dates alone.
            propio.cuentas = AhorrosNotificacionesService::propias(resumen.cuentas, idUsuario);
            return AhorrosNotificacionesService::textoAviso(
                AhorrosNotificacionesService::tocaHoy(propio, hoy));
        };
    };
    c.prefijoMarca = QStringLiteral("ahorros.aviso_recordatorio");
    // The base class adds 0 to 9999 to this, so these notices use ids 740000 to 749999. Another
    // notice needs a base outside that range, or one could replace the other.
    c.baseId = 740000;
    c.canal = QStringLiteral("ahorros_recordatorio");
    c.payload = QStringLiteral("/ahorros");
    c.prefijoFallo = QStringLiteral("Ahorros recordatorio: ");
    c.prefijoFalloNativo = QStringLiteral(u"Ahorros notificación local: ");
    return c;
}

} // namespace

AhorrosNotificacionesService::AhorrosNotificacionesService(std::shared_ptr<NotificadorLocal> notificador)
    : AvisoDiarioAhorro(configAhorros(), std::move(notificador)) {}

QList<CuentaAhorro> AhorrosNotificacionesService::propias(const QList<CuentaAhorro>& cuentas,
                                                          qint64 idUsuario) {
    QList<CuentaAhorro> r;
    // An account without an owner belongs to everybody: for user 7, those with no owner or owner 7
    // stay and one with owner 9 is dropped.
    for (const CuentaAhorro& c : cuentas)
        if (!c.idUsuarioDueno || *c.idUsuarioDueno == idUsuario) r << c;
    return r;
}

QList<CuentaAhorro> AhorrosNotificacionesService::tocaHoy(const ResumenAhorro& resumen, const QString& hoy) {
    QList<CuentaAhorro> r;
    // Dates are compared as text, so both sides must be written yyyy-MM-dd. Only an exact match
    // counts: a reminder dated yesterday is not picked up today.
    for (const CuentaAhorro& c : resumen.cuentas)
        if (c.proximoRecordatorio && *c.proximoRecordatorio == hoy) r << c;
    return r;
}

// No accounts means no notice. One account gets a sentence of its own, while several are summed up
// by count and names.
std::optional<TextoAvisoDiario> AhorrosNotificacionesService::textoAviso(const QList<CuentaAhorro>& cuentas) {
    if (cuentas.isEmpty()) return std::nullopt;
    if (cuentas.size() == 1) {
        const CuentaAhorro& c = cuentas.first();
        const QString nombre = nombreAvisoAhorro(c);
        QString cuerpo = QStringLiteral("Guarda");
        // The amount is optional; without it an account called Viaje reads "Guarda en «Viaje».".
        if (c.recordatorioMonto) cuerpo += QLatin1Char(' ') + formatoMoneda(*c.recordatorioMonto);
        cuerpo += QStringLiteral(u" en «") + nombre + QStringLiteral(u"».");
        // The goal sentence needs a positive goal that is still unmet, so no one is told that
        // nothing is left to save.
        if (c.metaMonto && *c.metaMonto > 0 && !c.metaAlcanzada())
            cuerpo += QStringLiteral(" Te faltan ") + formatoMoneda(c.faltaParaMeta()) +
                      QStringLiteral(" para tu meta.");
        return TextoAvisoDiario{QStringLiteral("Hoy toca ahorrar: ") + nombre, cuerpo};
    }
    QStringList nombres;
    for (int i = 0; i < std::min<qsizetype>(3, cuentas.size()); ++i)
        nombres << nombreAvisoAhorro(cuentas.at(i));
    QString cuerpo = nombres.join(QStringLiteral(u" · "));
    // At most three names are listed. Five accounts A to E give "A · B · C y 2 más", under a title
    // that counts all 5.
    if (cuentas.size() > 3)
        cuerpo += QStringLiteral(" y ") + QString::number(cuentas.size() - 3) + QStringLiteral(u" más");
    return TextoAvisoDiario{QStringLiteral("Hoy toca ahorrar en ") + QString::number(cuentas.size()) +
                                QStringLiteral(" ahorros"),
                            cuerpo};
}

} // namespace nuvra
