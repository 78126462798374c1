#pragma once

#include "core/ui/avisar_fallo.h"
#include "marco/controlador.h"
#include "models/crm_models.h"

#include <QString>
#include <exception>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace nuvra {

struct OpcionesFormularioCitaCrm {
    bool clienteRequerido = true;
    std::optional<CrmAgendaItem> editar{};
    std::optional<qint64> idClienteFijo{};
    std::optional<QString> nombreClienteFijo{};
};

// Lo que da el formulario de una cita: la cita y si cambió su fecha u hora.
struct ResultadoFormularioCitaCrm {
    CrmAgendaItem cita;
    bool cambioFechaHora = false;
};

struct OpcionesNuevaHojaTrabajo {
    std::optional<qint64> idClienteFijo{};
    std::optional<QString> nombreClienteFijo{};
    QString tipoInicial{};
    std::optional<qint64> idUsuarioAsignadoInicial{};
};

// El formulario de hoja nueva: lo pone el módulo de hojas de trabajo al cargarse; mientras no
// esté, cuenta el de FormulariosCrm.
using FormularioNuevaHojaCrm =
    std::function<QCoro::Task<std::optional<CrmServicio>>(QWidget* contexto, OpcionesNuevaHojaTrabajo opciones)>;
void ponerFormularioNuevaHojaTrabajo(FormularioNuevaHojaCrm formulario);

// Los formularios de la agenda y de las hojas de trabajo, y lo que se hace con los avisos y el
// calendario después de guardar una cita. Los módulos de la agenda y de las hojas registran su
// implementación; mientras no haya ninguna, los formularios no dan nada y lo demás no hace nada.
class FormulariosCrm : public Servicio {
    Q_OBJECT
public:
    virtual QCoro::Task<std::optional<ResultadoFormularioCitaCrm>> formularioCita(QWidget* contexto,
                                                                                 OpcionesFormularioCitaCrm opciones) = 0;
    virtual QCoro::Task<std::optional<CrmServicio>> formularioNuevaHoja(QWidget* contexto,
                                                                      OpcionesNuevaHojaTrabajo opciones) = 0;
    virtual QCoro::Task<> trasGuardar(CrmAgendaItem cita) = 0;
    virtual QCoro::Task<> trasCompletarOCancelar(CrmAgendaItem cita) = 0;
};

// Lo que registra el módulo de la agenda; cada entrada puesta va antes que el servicio.
struct EntradasAgendaCrm {
    std::function<QCoro::Task<std::optional<ResultadoFormularioCitaCrm>>(QWidget*, OpcionesFormularioCitaCrm)>
        formularioCita;
    std::function<QCoro::Task<>(CrmAgendaItem)> trasGuardar;
    std::function<QCoro::Task<>(CrmAgendaItem)> trasCompletarOCancelar;
    static EntradasAgendaCrm& actuales();
};

QCoro::Task<std::optional<ResultadoFormularioCitaCrm>> mostrarFormularioCitaCrm(QWidget* contexto,
                                                                               OpcionesFormularioCitaCrm opciones);
QCoro::Task<std::optional<CrmServicio>> mostrarFormularioNuevaHojaTrabajo(QWidget* contexto,
                                                                        OpcionesNuevaHojaTrabajo opciones);
QCoro::Task<> agendaTrasGuardar(CrmAgendaItem cita);
QCoro::Task<> agendaTrasCompletarOCancelar(CrmAgendaItem cita);

// Cómo dice el CRM una falla: la petición con su texto técnico; cualquier otra, con el suyo.
inline ComoAvisarFallo comoAvisarFalloCrm(const QString& titulo) {
    return {.titulo = titulo, .texto = TextoDeFallo::tecnico, .textoPropio = true};
}

// Una acción sobre una cita que falló (completarla, cancelarla, quitarla): la petición con su
// texto técnico; cualquier otra falla con el suyo, tras el prefijo de la acción ("No se pudo
// completar: ").
void avisarFalloAccionCita(const std::exception_ptr& fallo, const QString& titulo, const QString& prefijo);

} // namespace nuvra
