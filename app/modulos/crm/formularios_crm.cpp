#include "modulos/crm/formularios_crm.h"

#include "marco/registro.h"

namespace nuvra {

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
    if (auto* f = buscarSiExiste<FormulariosCrm>()) co_await f->trasGuardar(std::move(cita));
}

QCoro::Task<> agendaTrasCompletarOCancelar(CrmAgendaItem cita) {
    if (auto* f = buscarSiExiste<FormulariosCrm>()) co_await f->trasCompletarOCancelar(std::move(cita));
}

} // namespace nuvra
