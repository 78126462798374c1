/*
 * Loads the ranking into two observable properties, the list and a loading flag, and supplies the
 * header text and badge colours. Loads may overlap; a turn counter lets the newest one alone write
 * the results.
 */
#include "modulos/ventas/mas_vendidos/mas_vendidos_controller.h"

#include "core/theme/app_theme.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/avisar_fallo.h"
#include "marco/http/error_http.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "services/api_ventas_service.h"
#include "services/empresa_contexto_service.h"

#include <QPointer>
#include <exception>

namespace nuvra {

void MasVendidosController::onInit() {
    if (auto* empresa = buscarSiExiste<EmpresaContextoService>()) {
        // The step looks the controller up again instead of capturing this, so it does nothing
        // once the controller is gone.
        empresa->ponerPaso(PasoEmpresa::masVendidos, [](qint64) -> QCoro::Task<> {
            if (auto* m = buscarSiExiste<MasVendidosController>()) co_await m->cargarMasVendidos();
        });
    }
    lanzar(cargarMasVendidos(), QStringLiteral("MasVendidosController"));
}

void MasVendidosController::onClose() {
    if (auto* empresa = buscarSiExiste<EmpresaContextoService>()) empresa->quitarPaso(PasoEmpresa::masVendidos);
}

QCoro::Task<> MasVendidosController::cargarMasVendidos() {
    // If load 2 starts while load 1 is waiting, load 1 resumes with 1 against 2: its list is
    // dropped and the flag stays up for load 2.
    const quint64 vuelta = ++vuelta_;
    cargando = true;
    auto tareaLista = nuvra::buscar<ApiVentasService>().obtenerMasVendidos();
    auto lista = co_await intentar(tareaLista);
    if (!lista)
        avisarFallo(lista, {.siNo = QStringLiteral("No se pudo cargar el reporte de más vendidos"),
                            .texto = TextoDeFallo::tecnico,
                            .comoError = true});
    else if (vuelta == vuelta_)
        items = std::move(lista).valor();
    // Also reached after a failure, which leaves the previous items in place.
    if (vuelta == vuelta_) cargando = false;
}

QString MasVendidosController::textoEncabezado(int cuantos) {
    return QString::number(cuantos) + QStringLiteral(" producto") + (cuantos == 1 ? QString() : QStringLiteral("s")) +
           QStringLiteral(" en el top");
}

// Places outside 1 to 3 read the current theme on each call.
EstiloPuesto MasVendidosController::estiloPuesto(int puesto) {
    switch (puesto) {
    case 1: return {QColor(0xE8, 0xC5, 0x47), QColor(0x3D, 0x32, 0x00)};
    case 2: return {QColor(0xC8, 0xCC, 0xD4), QColor(0x2A, 0x2E, 0x34)};
    case 3: return {QColor(0xD4, 0x95, 0x6A), QColor(0x3D, 0x26, 0x10)};
    default: {
        const auto& col = AppTheme::actual().colores;
        return {col.primary, col.onPrimary};
    }
    }
}

} // namespace nuvra
