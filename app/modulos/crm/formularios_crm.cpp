#include "modulos/crm/formularios_crm.h"

#include "marco/registro.h"

namespace nuvra {

EntradasAgendaCrm& EntradasAgendaCrm::actuales() {
    static EntradasAgendaCrm e;
    return e;
}

namespace {
FormularioNuevaHojaCrm& formularioNuevaHoja() {
    static FormularioNuevaHojaCrm f;
    return f;
}
} // namespace

void ponerFormularioNuevaHojaTrabajo(FormularioNuevaHojaCrm formulario) {
    formularioNuevaHoja() = std::move(formulario);
}

QCoro::Task<std::optional<ResultadoFormularioCitaCrm>> mostrarFormularioCitaCrm(QWidget* contexto,
                                                                               OpcionesFormularioCitaCrm opciones) {
    if (const auto e = EntradasAgendaCrm::actuales().formularioCita) co_return co_await e(contexto, std::move(opciones));
    auto* f = buscarSiExiste<FormulariosCrm>();
    if (!f) co_return std::nullopt;
    co_return co_await f->formularioCita(contexto, std::move(opciones));
}

QCoro::Task<std::optional<CrmServicio>> mostrarFormularioNuevaHojaTrabajo(QWidget* contexto,
                                                                        OpcionesNuevaHojaTrabajo opciones) {
    if (const auto& propio = formularioNuevaHoja()) co_return co_await propio(contexto, std::move(opciones));
    auto* f = buscarSiExiste<FormulariosCrm>();
    if (!f) co_return std::nullopt;
    co_return co_await f->formularioNuevaHoja(contexto, std::move(opciones));
}

QCoro::Task<> agendaTrasGuardar(CrmAgendaItem cita) {
    if (const auto e = EntradasAgendaCrm::actuales().trasGuardar) co_return co_await e(std::move(cita));
    if (auto* f = buscarSiExiste<FormulariosCrm>()) co_await f->trasGuardar(std::move(cita));
}

QCoro::Task<> agendaTrasCompletarOCancelar(CrmAgendaItem cita) {
    if (const auto e = EntradasAgendaCrm::actuales().trasCompletarOCancelar) co_return co_await e(std::move(cita));
    if (auto* f = buscarSiExiste<FormulariosCrm>()) co_await f->trasCompletarOCancelar(std::move(cita));
}

} // namespace nuvra
