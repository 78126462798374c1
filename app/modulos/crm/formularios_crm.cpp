/*
 * Routes each CRM form or follow-up request to whoever provides it. A call tries the registered
 * function first, then the FormulariosCrm service if the registry has one, and otherwise ends with
 * nullopt or does nothing. The registered functions live in function-local statics shared by the
 * whole program, so registering must come before the call that should use them.
 */
#include "modulos/crm/formularios_crm.h"

#include "core/ui/avisar_fallo.h"
#include "marco/http/error_http.h"
#include "marco/registro.h"
#include "marco/resultado.h"

namespace nuvra {

// Built on the first call, so code in another file can register during static initialisation
// whatever the order.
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

// A later call replaces the earlier form, and an empty function puts the service back in charge.
void ponerFormularioNuevaHojaTrabajo(FormularioNuevaHojaCrm formulario) {
    formularioNuevaHoja() = std::move(formulario);
}

QCoro::Task<std::optional<ResultadoFormularioCitaCrm>> mostrarFormularioCitaCrm(QWidget* contexto,
                                                                               OpcionesFormularioCitaCrm opciones) {
    // The entry is copied into the coroutine frame, so replacing it while the form is open does
    // not destroy the callable being awaited.
    if (const auto e = EntradasAgendaCrm::actuales().formularioCita) {
        auto tarea = e(contexto, std::move(opciones));
        co_return co_await std::move(tarea);
    }
    auto* f = buscarSiExiste<FormulariosCrm>();
    if (!f) co_return std::nullopt;
    auto tarea2 = f->formularioCita(contexto, std::move(opciones));
    co_return co_await std::move(tarea2);
}

QCoro::Task<std::optional<CrmServicio>> mostrarFormularioNuevaHojaTrabajo(QWidget* contexto,
                                                                        OpcionesNuevaHojaTrabajo opciones) {
    if (const auto& propio = formularioNuevaHoja()) {
        auto tarea = propio(contexto, std::move(opciones));
        co_return co_await std::move(tarea);
    }
    auto* f = buscarSiExiste<FormulariosCrm>();
    // Without a provider the caller gets nullopt, so it must handle an empty result.
    if (!f) co_return std::nullopt;
    auto tarea2 = f->formularioNuevaHoja(contexto, std::move(opciones));
    co_return co_await std::move(tarea2);
}

QCoro::Task<> agendaTrasGuardar(CrmAgendaItem cita) {
    if (const auto e = EntradasAgendaCrm::actuales().trasGuardar) {
        auto tarea = e(std::move(cita));
        co_return co_await std::move(tarea);
    }
    if (auto* f = buscarSiExiste<FormulariosCrm>()) {
        auto tarea2 = f->trasGuardar(std::move(cita));
        co_await std::move(tarea2);
    }
}

QCoro::Task<> agendaTrasCompletarOCancelar(CrmAgendaItem cita) {
    if (const auto e = EntradasAgendaCrm::actuales().trasCompletarOCancelar) {
        auto tarea = e(std::move(cita));
        co_return co_await std::move(tarea);
    }
    if (auto* f = buscarSiExiste<FormulariosCrm>()) {
        auto tarea2 = f->trasCompletarOCancelar(std::move(cita));
        co_await std::move(tarea2);
    }
}

// The prefix goes out in the second branch alone; an ErrorHttp is reported without it.
void avisarFalloAccionCita(const std::exception_ptr& fallo, const QString& titulo, const QString& prefijo) {
    if (falloDe<ErrorHttp>(fallo))
        avisarFallo(fallo, {.titulo = titulo, .texto = TextoDeFallo::tecnico});
    else
        avisarFallo(fallo, {.titulo = titulo, .siNo = QStringLiteral("error desconocido"), .textoPropio = true, .prefijo = prefijo});
}

} // namespace nuvra
