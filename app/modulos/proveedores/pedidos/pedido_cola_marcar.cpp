/*
 * Keeps the unsent checkmarks in the preferences and delivers them to the server. Queueing or
 * dropping a line reads the stored JSON, changes the list and writes it back. Sending walks a
 * snapshot of the queue, lets esRechazo decide which failures settle an entry, and reads the store
 * again before removing what was settled.
 */
#include "modulos/proveedores/pedidos/pedido_cola_marcar.h"

#include "core/network/mensajes_error_http.h"
#include "marco/http/error_http.h"
#include "marco/json/json.h"
#include "marco/plataforma/almacen_preferencias.h"
#include "marco/resultado.h"

#include <QSet>

namespace nuvra {

QList<PedidoColaMarcar::Entrada> PedidoColaMarcar::leer() {
    QList<Entrada> entradas;
    const auto texto = AlmacenPreferencias::actual().texto(clave);
    if (!texto || texto->trimmed().isEmpty()) return entradas;
    // Text that does not parse becomes a null Json and leaves through the not-an-object exit
    // below.
    const Json j = json::parsear(*texto).value_or(Json());
    if (j.is_discarded() || !j.is_object()) return entradas;
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool ok = false;
        const qint64 id = QString::fromStdString(it.key()).toLongLong(&ok, 10);
        if (!ok) continue;
        // A key that is not a whole number is skipped alone, and a value that is not a boolean
        // counts as unmarked.
        entradas.append({id, it.value().is_boolean() && it.value().get<bool>()});
    }
    return entradas;
}

QHash<qint64, bool> PedidoColaMarcar::leerMapa() {
    QHash<qint64, bool> mapa;
    for (const Entrada& e : leer())
        mapa.insert(e.idPedidoDet, e.marcado);
    return mapa;
}

void PedidoColaMarcar::guardar_(const QList<Entrada>& entradas) {
    auto& prefs = AlmacenPreferencias::actual();
    // An empty queue removes the key; leer gives an empty list when the key is absent.
    if (entradas.isEmpty()) {
        prefs.quitar(clave);
        return;
    }
    Json j = Json::object();
    for (const Entrada& e : entradas)
        j[std::to_string(e.idPedidoDet)] = e.marcado;
    prefs.ponerTexto(clave, QString::fromStdString(j.dump()));
}

void PedidoColaMarcar::encolar(qint64 idPedidoDet, bool marcado) {
    QList<Entrada> entradas = leer();
    for (Entrada& e : entradas)
        if (e.idPedidoDet == idPedidoDet) {
            e.marcado = marcado;
            guardar_(entradas);
            return;
        }
    entradas.append({idPedidoDet, marcado});
    guardar_(entradas);
}

void PedidoColaMarcar::quitar(qint64 idPedidoDet) {
    QList<Entrada> entradas = leer();
    const auto antes = entradas.size();
    entradas.removeIf([idPedidoDet](const Entrada& e) { return e.idPedidoDet == idPedidoDet; });
    if (entradas.size() != antes) guardar_(entradas);
}

bool PedidoColaMarcar::esRechazo(std::exception_ptr error) {
    const auto* e = falloDe<ErrorHttp>(error);
    const RespuestaHttp* r = e ? e->respuesta() : nullptr;
    // Without an HTTP response there is no rejection, so the entry stays queued for another round.
    if (!r) return false;
    return r->estado >= 400 && r->estado <= 499 && r->estado != 408 && r->estado != 429;
}

QCoro::Task<PedidoColaMarcar::ResultadoEnvio> PedidoColaMarcar::enviar(Envio envio) {
    ResultadoEnvio resultado;
    const QList<Entrada> pendientes = leer();
    if (pendientes.isEmpty()) co_return resultado;
    QList<Entrada> hechas;
    for (const Entrada& e : pendientes) {
        auto tarea = envio(e.idPedidoDet, e.marcado);
        const auto enviada = co_await intentar(tarea);
        if (enviada) {
            ++resultado.aceptadas;
            hechas << e;
        } else if (esRechazo(enviada.fallo())) {
            ++resultado.rechazadas;
            hechas << e;
            if (resultado.motivoRechazo.isEmpty())
                if (const auto* error = enviada.falloDe<ErrorHttp>())
                    resultado.motivoRechazo = mensajeUsuarioDesdeDio(*error);
        }
    }
    QList<Entrada> quedan = leer();
    // Entries match by id and state: if 7 was sent as true and queued as false meanwhile, the
    // stored 7 with false stays.
    quedan.removeIf([&hechas](const Entrada& e) { return hechas.contains(e); });
    guardar_(quedan);
    co_return resultado;
}

} // namespace nuvra
