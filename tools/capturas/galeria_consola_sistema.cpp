// La consola del sistema con entradas de los tres niveles (una con pila) y vacía. La consola
// de muestra no guarda nada: su registro va a una bitácora en memoria.

#include "core/diagnostics/app_console_service.h"
#include "core/diagnostics/bitacora_consola.h"
#include "galeria.h"
#include "marco/registro.h"
#include "modulos/configuracion/consola_sistema/consola_sistema_controller.h"
#include "modulos/configuracion/consola_sistema/consola_sistema_pantalla.h"

#include <QDateTime>
#include <memory>

using namespace nuvra;
using namespace nuvra::capturas;

namespace {

// Stages the system console for two captures, one holding four sample entries and one with none.
// Both captures go through consolaCaptura, which swaps the global log for an in-memory one,
// replaces the console service and its controller in the shared Registro, and returns a new
// screen. Because Registro outlives a single capture, the old controller and service are taken out
// before new ones go in. The service gets its entries before the controller factory is registered
// and before the screen exists.
AppConsoleEntry entradaMuestra(int id, const QString& hora, AppConsoleLevel nivel, const QString& fuente,
                               const QString& mensaje, std::optional<QString> pila = std::nullopt) {
    AppConsoleEntry e;
    e.id = id;
    // The date is fixed, so the captures show the same timestamps on each run. The hour must have
    // two digits for hours, minutes and seconds: a text that fails to parse gives an invalid
    // QTime, and QDateTime then falls back to midnight.
    e.ts = QDateTime(QDate(2025, 3, 14), QTime::fromString(hora, QStringLiteral("HH:mm:ss")));
    e.level = nivel;
    e.src = fuente;
    e.msg = mensaje;
    e.st = std::move(pila);
    return e;
}

QWidget* consolaCaptura(bool conEntradas) {
    auto& r = Registro::instancia();
    // The log is replaced before the console service is created, so what the service records from
    // then on goes to memory.
    BitacoraConsola::reemplazar(std::make_shared<BitacoraConsolaMemoria>());
    r.quitar<ConsolaSistemaController>(QString(), true);
    r.quitar<AppConsoleService>(QString(), true);
    auto& consola = r.crear<AppConsoleService>();
    if (conEntradas)
        consola.entradas = QList<AppConsoleEntry>{
            entradaMuestra(
                1, QStringLiteral("09:30:05"), AppConsoleLevel::info, QStringLiteral("Sistema"),
                QStringLiteral("Consola de fallos activa | modo: release | persistencia local ON")),
            entradaMuestra(2, QStringLiteral("09:31:12"), AppConsoleLevel::warning, QStringLiteral("HTTP"),
                           QStringLiteral("GET /articulos?pagina=2 → 404 (128 ms)")),
            entradaMuestra(3, QStringLiteral("09:32:40"), AppConsoleLevel::error, QStringLiteral("Ventas"),
                           QStringLiteral("No se pudo guardar la venta [ERROR] de red"),
                           QStringLiteral("at CrearVentaController::guardar\nat QCoro::Task::resume")),
            entradaMuestra(4, QStringLiteral("09:33:02"), AppConsoleLevel::warning, QStringLiteral("Consola"),
                           QStringLiteral("Consola limpiada por el usuario")),
        };
    // The registry receives a factory here, not a finished controller. By this point the service
    // already holds its entries, so the controller meets the sample data whenever it is built.
    r.perezoso<ConsolaSistemaController>([] { return std::make_unique<ConsolaSistemaController>(); }, true);
    return new ConsolaSistemaPantalla;
}

} // namespace

NUVRA_CAPTURA(consolaSistema,
              {QStringLiteral("consola-sistema"), [] { return consolaCaptura(true); }, {}, 640})
NUVRA_CAPTURA(consolaSistemaVacia,
              {QStringLiteral("consola-sistema-vacia"), [] { return consolaCaptura(false); }, {}, 480})
