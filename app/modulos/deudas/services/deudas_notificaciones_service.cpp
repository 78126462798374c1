/*
 * Builds the daily notice of debts due today from a summary of debt holders. The configuration
 * handed to the base class carries the permission check, the client check and a reader that awaits
 * the summary and returns a function producing the text. That function chains the two static
 * steps: pick the holders due today, then word the notice. No text results when nobody with a
 * balance is due.
 */
#include "modulos/deudas/services/deudas_notificaciones_service.h"

#include "core/auth/app_capacidades.h"
#include "core/formato/formato_moneda.h"
#include "marco/registro.h"
#include "services/api_cuentas_cxp_service.h"

#include <algorithm>

namespace nuvra {

namespace {

// The comparison is inclusive: a balance of 0.005 is dropped and 0.01 stays; negative balances are
// dropped too.
constexpr double kSaldoAvisoDeuda = 0.005;

QString nombreAvisoDeuda(const TitularCxp& t) {
    const QString n = t.nombre.trimmed();
    return n.isEmpty() ? QStringLiteral("Deuda") : n;
}

// Takes the list by value, so the caller's copy keeps its order. Largest balance first; equal
// balances keep their incoming order because the sort is stable.
QList<TitularCxp> conSaldoOrdenados(QList<TitularCxp> titulares) {
    titulares.removeIf([](const TitularCxp& t) { return t.saldo <= kSaldoAvisoDeuda; });
    std::stable_sort(titulares.begin(), titulares.end(),
                     [](const TitularCxp& a, const TitularCxp& b) { return a.saldo > b.saldo; });
    return titulares;
}

ConfigAvisoDiario configDeudas() {
    ConfigAvisoDiario c;
    c.primeraRevisionMs = 20000;
    c.permitido = [](const AppCapacidades& cap) { return cap.puedeVerDeudas(); };
    c.clienteRegistrado = [] { return Registro::instancia().registrado<ApiCuentasCxpService>(); };
    // The lambda captures nothing and takes `hoy` by value, so the coroutine still owns the date
    // after suspending.
    c.leer = [](qint64, QString hoy) -> QCoro::Task<std::function<std::optional<TextoAvisoDiario>()>> {
        auto lectura = buscar<ApiCuentasCxpService>().resumen();
        const ResumenCxp resumen = co_await std::move(lectura);
        // Summary and date are copied into the closure, which can therefore run after this
        // coroutine has ended.
        co_return [resumen, hoy] {
            return DeudasNotificacionesService::textoAviso(
                DeudasNotificacionesService::vencenHoy(resumen, hoy));
        };
    };
    c.prefijoMarca = QStringLiteral("deudas.aviso_vence_hoy");
    c.baseId = 730000;
    c.canal = QStringLiteral("deudas_vencimiento");
    c.payload = QStringLiteral("/deudas");
    c.prefijoFallo = QStringLiteral("Deudas aviso vence hoy: ");
    c.prefijoFalloNativo = QStringLiteral(u"Deudas notificación local: ");
    return c;
}

} // namespace

DeudasNotificacionesService::DeudasNotificacionesService(std::shared_ptr<NotificadorLocal> notificador)
    : AvisoDiarioAhorro(configDeudas(), std::move(notificador)) {}

QList<TitularCxp> DeudasNotificacionesService::vencenHoy(const ResumenCxp& resumen, const QString& hoy) {
    QList<TitularCxp> r;
    // Dates match as text, so both must share one format; a holder without a due date is skipped.
    for (const TitularCxp& t : resumen.titulares)
        if (t.proximoVencimiento && *t.proximoVencimiento == hoy) r << t;
    return conSaldoOrdenados(r);
}

std::optional<TextoAvisoDiario> DeudasNotificacionesService::textoAviso(const QList<TitularCxp>& entrada) {
    // Filters and sorts again because callers may pass any list directly.
    const QList<TitularCxp> titulares = conSaldoOrdenados(entrada);
    if (titulares.isEmpty()) return std::nullopt;
    if (titulares.size() == 1) {
        const TitularCxp& t = titulares.first();
        const QString nombre = nombreAvisoDeuda(t);
        return TextoAvisoDiario{QStringLiteral("Hoy vence: ") + nombre,
                                nombre + QStringLiteral(" por ") + formatoMoneda(t.saldo) +
                                    QStringLiteral(". Toca para ver tus deudas.")};
    }
    double suma = 0;
    for (const TitularCxp& t : titulares)
        suma += t.saldo;
    QStringList partes;
    // With five debts, the body names the three largest and ends in " y 2 más", while the title
    // counts and sums all five.
    for (int i = 0; i < std::min<qsizetype>(3, titulares.size()); ++i)
        partes << nombreAvisoDeuda(titulares.at(i)) + QLatin1Char(' ') + formatoMoneda(titulares.at(i).saldo);
    QString cuerpo = partes.join(QStringLiteral(u" · "));
    if (titulares.size() > 3)
        cuerpo += QStringLiteral(" y ") + QString::number(titulares.size() - 3) + QStringLiteral(u" más");
    return TextoAvisoDiario{QStringLiteral("Hoy vencen ") + QString::number(titulares.size()) +
                                QStringLiteral(u" deudas · ") + formatoMoneda(suma),
                            cuerpo};
}

} // namespace nuvra
