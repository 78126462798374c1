/*
 * Turns the text of a tapped notification into navigation, or into a destination kept for later.
 * abrirDesdePayloadLocal tells agenda notices from routes, and consumirDestinoPendiente takes what
 * was kept, checks permission at that moment and opens it. Both share one in-memory record, which
 * also holds the agenda opener, so a single route waits at a time and is lost when the program
 * closes.
 */
#include "core/push/push_router.h"

#include "core/auth/app_capacidades.h"
#include "core/auth/fuente_capacidades.h"
#include "core/push/payload_aviso_agenda.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

namespace nuvra {

namespace {

struct Pendientes {
    std::optional<QString> ruta;
    std::optional<QString> idAgenda;
    PushRouter::AbridorAgenda abridorAgenda;
};

Pendientes& pendientes() {
    static Pendientes p;
    return p;
}

QString sinConsulta(const QString& ruta) {
    return ruta.section(QLatin1Char('?'), 0, 0).trimmed();
}

// Se queda con la ruta cuando todavía no hay dónde navegar; si hay, la abre después del
// fotograma en curso (el toque puede llegar a mitad de un pintado).
void navegarOPendiente(const QString& ruta) {
    QPointer<Navegador> nav = Navegador::actual();
    if (!nav) {
        pendientes().ruta = ruta;
        return;
    }
    // Si la ventana se va antes de la vuelta del ciclo, el destino queda pendiente.
    QTimer::singleShot(0, qApp, [nav, ruta] {
        // A throw from irA is swallowed and ends like a closed window: the route is kept instead
        // of lost.
        try {
            if (nav) {
                nav->irA(ruta);
                return;
            }
        } catch (...) {
        }
        pendientes().ruta = ruta;
    });
}

} // namespace

bool PushRouter::puedeRuta(const QString& rutaPedida) {
    // With no capabilities service there is nothing to check against, so every route is allowed.
    if (!FuenteCapacidades::hayServicio()) return true;
    const QString ruta = sinConsulta(rutaPedida);
    const AppCapacidades c = FuenteCapacidades::deSesion();
    auto tiene = [&c](const char* codigo) { return c.tiene(QString::fromLatin1(codigo)); };
    // Comparisons are exact: the rule for "/deudas" does not cover its subroutes, which is why
    // "/deudas/cinta" is named too.
    if (ruta == u"/almacen/reportes") return c.puedeReportesAlmacen();
    if (ruta == u"/deudas" || ruta == u"/deudas/cinta") return c.puedeVerDeudas();
    if (ruta == u"/ahorros" || ruta == u"/ahorros/cinta") return c.puedeVerAhorros();
    if (ruta == u"/cobranza/cargos-auto") {
        return tiene("mod.cobranza") || tiene("pag.ventas.cobranza") || tiene("acc.ventas.cobrar");
    }
    if (ruta == u"/articulos-links") return c.puedeVerUrlWebArticulo();
    if (ruta == u"/crm-agenda" || ruta == u"/crm-expediente")
        return tiene("mod.crm") || tiene("pag.crm.agenda");
    if (ruta == u"/historial-ventas" || ruta == u"/menu-principal-ventas") return c.puedeTabVenta();
    if (ruta == u"/crm-tareas") return c.puedeVerTareas();
    if (ruta == u"/flota") return c.puedeVerFlota();
    if (ruta == u"/listar-licencias" || ruta == u"/menu-principal-licencias") {
        return tiene("mod.licencias") || tiene("pag.licencias.listar") || c.rol() == u"ADMINISTRADOR";
    }
    if (ruta == u"/crm-monitoreo") return c.puedeVerMonitoreo();
    // A route without a rule is open to everyone, so a new restricted route needs its own line
    // above.
    return true;
}

QCoro::Task<> PushRouter::abrirDesdePayloadLocal(std::optional<QString> payload) {
    const QString p = payload.value_or(QString()).trimmed();
    if (p.isEmpty()) co_return;

    if (p.startsWith(PayloadAvisoAgenda::prefijo)) {
        // A copy, not a reference: it stays alive in this coroutine even if the opener is replaced
        // during the co_await.
        const auto abridor = pendientes().abridorAgenda;
        if (abridor) {
            auto tarea = abridor(p);
            co_await std::move(tarea);
            co_return;
        }
        // Sin una cita legible no hay nada que abrir después.
        const auto id = PayloadAvisoAgenda::idAgendaDe(p);
        if (!id) co_return;
        // Both fields are written together, because the id is used only alongside this route.
        // "crm-agenda:42" leaves "/crm-agenda" and "42". Permission is checked when they are
        // consumed.
        pendientes().ruta = QStringLiteral("/crm-agenda");
        pendientes().idAgenda = QString::number(*id);
        co_return;
    }
    // Text that is neither an agenda notice nor starts with a slash is ignored. The query is cut
    // before navigating: "/deudas?x=1" opens "/deudas".
    if (p.startsWith(QLatin1Char('/'))) {
        const QString ruta = sinConsulta(p);
        // Una ruta que el usuario no puede abrir se descarta sin aviso.
        if (!puedeRuta(ruta)) co_return;
        navegarOPendiente(ruta);
    }
}

QCoro::Task<> PushRouter::consumirDestinoPendiente() {
    // Emptied before any co_await, so a second call cannot open the same destination. A route the
    // user may not open is therefore dropped here for good.
    const auto ruta = std::exchange(pendientes().ruta, std::nullopt);
    const auto id = std::exchange(pendientes().idAgenda, std::nullopt);
    if (!ruta || ruta->trimmed().isEmpty() || !puedeRuta(*ruta)) co_return;

    if (*ruta == u"/crm-agenda" && id) {
        bool ok = false;
        const qint64 n = id->toLongLong(&ok);
        const auto abridor = pendientes().abridorAgenda;
        if (ok && abridor) {
            auto tarea = abridor(PayloadAvisoAgenda::deId(n));
            co_await std::move(tarea);
            co_return;
        }
    }
    // Also reached by an agenda destination without an opener or a readable id: the agenda route
    // opens without a specific appointment.
    if (auto* nav = Navegador::actual()) {
        nav->irA(*ruta);
    } else {
        // Aún sin dónde navegar: el destino sigue pendiente para la próxima vez.
        pendientes().ruta = ruta;
        pendientes().idAgenda = id;
    }
}

void PushRouter::ponerAbridorAgenda(AbridorAgenda abridor) {
    pendientes().abridorAgenda = std::move(abridor);
}

std::optional<QString> PushRouter::rutaPendiente() {
    return pendientes().ruta;
}

std::optional<QString> PushRouter::idAgendaPendiente() {
    return pendientes().idAgenda;
}

void PushRouter::limpiar() {
    pendientes() = Pendientes{};
}

} // namespace nuvra
