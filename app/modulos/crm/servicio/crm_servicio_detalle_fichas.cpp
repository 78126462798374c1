/*
 * Saves the four kinds of technical form on a work sheet, each through its own queue, so that one
 * kind has a single request in flight at a time. The public methods only choose the queue, the API
 * call, the field and the success text; guardarFicha takes a numbered ticket and leaves the form
 * as pending, and bombearCola sends it. A form saved during a request replaces the one still
 * waiting, so only the newest goes out next. Savers wait on the avanzo signal until their number
 * is covered. The queues are shared, which lets the sending outlive the controller.
 */
#include "core/ui/app_snackbar.h"
#include "marco/lanzar.h"
#include "marco/resultado.h"
#include "modulos/crm/servicio/crm_servicio_detalle_controller.h"
#include "modulos/crm/servicio/crm_servicio_fichas_cola.h"
#include "services/api_crm_service.h"

#include <QPointer>
#include <qcoro/qcorosignal.h>

namespace nuvra {

// One queue per form type, so a slow save of one does not hold back the others. Each is a
// shared_ptr because bombearCola keeps its own copy and may still be using it after the controller
// is gone.
struct CrmServicioDetalleController::ColasFicha {
    std::shared_ptr<ColaFicha<CrmFichaComputo>> computo = std::make_shared<ColaFicha<CrmFichaComputo>>();
    std::shared_ptr<ColaFicha<CrmFichaCamaras>> camaras = std::make_shared<ColaFicha<CrmFichaCamaras>>();
    std::shared_ptr<ColaFicha<CrmFichaSoftware>> software = std::make_shared<ColaFicha<CrmFichaSoftware>>();
    std::shared_ptr<ColaFicha<CrmFichaCotizacion>> cotizacion =
        std::make_shared<ColaFicha<CrmFichaCotizacion>>();
};

namespace {

const QString kOrigenFichas = QStringLiteral("CrmServicioFichas");

// What differs between form types, as member pointers: the API method that sends the form, the
// CrmServicio field that receives the reply, and the success text. It lets one template serve all
// four.
template <class T> struct ManejoFicha {
    QCoro::Task<T> (ApiCrmService::*enviar)(T, qint64);
    std::optional<T> CrmServicio::*campo;
    QString exito;
};

// Manda lo que espera en la cola, uno tras otro, hasta que ya no quede nada. Cada respuesta
// pasa a la hoja si el controlador sigue y la hoja es la misma; lo que no llegó se dice aquí,
// una vez por envío, aunque la hoja ya se haya cerrado.
template <class T>
// a mano: lo que se manda es de la sesión y sigue con la hoja cerrada; el controlador solo
// recibe la respuesta si sigue.
QCoro::Task<> bombearCola(QPointer<CrmServicioDetalleController> yo, QPointer<ApiCrmService> crm,
                          std::shared_ptr<ColaFicha<T>> cola, qint64 idServicio, ManejoFicha<T> manejo) {
    cola->enVuelo = true;
    while (cola->pendiente) {
        // The form and its number are taken out before the await, since a save arriving during the
        // request overwrites both pendiente and numeroPendiente.
        T envio = std::move(*cola->pendiente);
        const qint64 numero = cola->numeroPendiente;
        cola->pendiente.reset();
        bool ok = false;
        if (crm) {
            auto tarea = ((*crm).*manejo.enviar)(std::move(envio), idServicio);
            auto respuesta = co_await intentar(tarea);
            if (respuesta) {
                ok = true;
                if (yo) {
                    // The sheet is read again after the await because it may have changed
                    // meanwhile. Only this form's field is replaced, so newer values in the rest
                    // stay, and a reply for another sheet is dropped.
                    if (auto s = yo->servicio.value(); s && s->idServicio && *s->idServicio == idServicio) {
                        (*s).*manejo.campo = std::move(respuesta).valor();
                        yo->servicio = s;
                    }
                }
            } else if (const auto* g = respuesta.guardado()) {
                AppSnackbar::banner(QStringLiteral("Ficha"), g->mensaje());
            } else {
                avisarFallo(respuesta, comoAvisarFalloCrm(QStringLiteral("Ficha")));
            }
        }
        // Set even when the send failed or crm is gone, otherwise the savers would wait forever.
        // Both hecho and ok must be written before the signal, because the woken savers read them.
        cola->hecho = numero;
        cola->ok = ok;
        Q_EMIT cola->avanzo();
    }
    // Nothing suspends between the last look at pendiente and this line, so no save can be left
    // behind: it either gets seen by the loop or finds enVuelo false and starts a new pump.
    cola->enVuelo = false;
}

// Ligada al controlador (su primer parámetro): con la hoja cerrada no avisa; el envío de la
// cola sigue por su cuenta.
template <class T>
QCoro::Task<> guardarFicha(CrmServicioDetalleController& c, ApiCrmService* crm,
                           std::shared_ptr<ColaFicha<T>> cola, T ficha, bool silencioso,
                           ManejoFicha<T> manejo) {
    // A silent save asks only puedeEditarHoja, while one requested by the user goes through
    // exigirEditable. Silent saves also leave guardandoFicha alone and show no success banner.
    if (silencioso ? !c.puedeEditarHoja() : !c.exigirEditable()) co_return;
    const auto s = c.servicio.value();
    if (!s || !s->idServicio) co_return;
    if (!silencioso) c.guardandoFicha = true;
    // The number identifies this save. With 5 in flight, 6 is left pending and then overwritten by
    // 7; when 7 finishes, hecho jumps from 5 to 7 and the saver of 6 is released too, its form
    // superseded.
    const qint64 mio = ++cola->pedidos;
    cola->pendiente = std::move(ficha);
    cola->numeroPendiente = mio;
    // A running pump will pick up the pending form on its next turn, so a second one would break
    // the one-at-a-time order.
    if (!cola->enVuelo)
        lanzar(bombearCola<T>(QPointer<CrmServicioDetalleController>(&c), QPointer<ApiCrmService>(crm), cola,
                              *s->idServicio, manejo),
               kOrigenFichas);
    // Checked before waiting because the pump may already have finished, and again after each
    // signal because avanzo may announce an earlier number.
    while (cola->hecho < mio)
        co_await qCoro(cola.get(), &AvisoColaFicha::avanzo);
    if (!silencioso) {
        if (cola->ok) AppSnackbar::banner(QStringLiteral("Ficha"), manejo.exito);
        c.guardandoFicha = false;
    }
}

} // namespace

CrmServicioDetalleController::ColasFicha& CrmServicioDetalleController::colas_() {
    // Created on the first save and kept, since the counters and the in-flight mark must be the
    // same for later saves.
    if (!colasFicha_) colasFicha_ = std::make_shared<ColasFicha>();
    return *colasFicha_;
}

QCoro::Task<> CrmServicioDetalleController::guardarFichaComputo(CrmFichaComputo ficha, bool silencioso) {
    // Passes the controller by reference but crm_ by address, which guardarFicha wraps in a
    // QPointer so the pump can notice its absence.
    return guardarFicha<CrmFichaComputo>(*this, &crm_, colas_().computo, std::move(ficha), silencioso,
                                         {&ApiCrmService::guardarFichaComputo, &CrmServicio::fichaComputo,
                                          QStringLiteral(u"Recepción de cómputo guardada")});
}

QCoro::Task<> CrmServicioDetalleController::guardarFichaCamaras(CrmFichaCamaras ficha, bool silencioso) {
    return guardarFicha<CrmFichaCamaras>(*this, &crm_, colas_().camaras, std::move(ficha), silencioso,
                                         {&ApiCrmService::guardarFichaCamaras, &CrmServicio::fichaCamaras,
                                          QStringLiteral("Ficha CCTV guardada")});
}

QCoro::Task<> CrmServicioDetalleController::guardarFichaSoftware(CrmFichaSoftware ficha, bool silencioso) {
    return guardarFicha<CrmFichaSoftware>(*this, &crm_, colas_().software, std::move(ficha), silencioso,
                                          {&ApiCrmService::guardarFichaSoftware, &CrmServicio::fichaSoftware,
                                           QStringLiteral("Ficha de software guardada")});
}

QCoro::Task<> CrmServicioDetalleController::guardarFichaCotizacion(CrmFichaCotizacion ficha,
                                                                   bool silencioso) {
    return guardarFicha<CrmFichaCotizacion>(*this, &crm_, colas_().cotizacion, std::move(ficha), silencioso,
                                            {&ApiCrmService::guardarFichaCotizacion,
                                             &CrmServicio::fichaCotizacion,
                                             QStringLiteral(u"Ficha de cotización guardada")});
}

// Registers the action that flushes the quotation form, along with who placed it. A later
// registration replaces the earlier one.
void CrmServicioDetalleController::ponerFlushFichaCotizacion(const QObject* dueno,
                                                             std::function<QCoro::Task<>()> flush) {
    duenoFlush_ = dueno;
    flushFichaCotizacion = std::move(flush);
}

void CrmServicioDetalleController::quitarFlushFichaCotizacion(const QObject* dueno) {
    // Only the current owner can withdraw the action. If view B registers before view A says
    // goodbye, A's call is ignored and B's flush remains. The pointer is just compared here, not
    // dereferenced.
    if (duenoFlush_ != dueno) return;
    duenoFlush_ = nullptr;
    flushFichaCotizacion = nullptr;
}

} // namespace nuvra
