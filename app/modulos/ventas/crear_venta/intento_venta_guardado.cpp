/*
 * Keeps a sale attempt's keys and terminal charge as one JSON entry in the preferences store,
 * under clave_. Construction and cambiarClave read the entry through cargar_; concluir closes the
 * attempt in claves and then writes through guardar. With an empty clave_ both reading and writing
 * return at once, so the state stays in memory.
 */
#include "modulos/ventas/crear_venta/intento_venta_guardado.h"

#include "marco/json/json.h"
#include "marco/plataforma/almacen_preferencias.h"

namespace nuvra {

namespace {

Json cobroComoJson(const CobroTerminal& c) {
    Json j = Json::object();
    j["idPagoTerminal"] = c.idPagoTerminal;
    j["origen"] = c.origen;
    j["monto"] = c.monto;
    j["terminalId"] = c.terminalId;
    j["estado"] = c.estado;
    // An absent optional leaves its name out of the object instead of writing a null.
    const auto opcional = [&j](const char* nombre, const std::optional<QString>& v) {
        if (v) j[nombre] = *v;
    };
    opcional("mpOrderId", c.mpOrderId);
    opcional("mpPaymentId", c.mpPaymentId);
    opcional("tipoTarjeta", c.tipoTarjeta);
    opcional("marcaTarjeta", c.marcaTarjeta);
    opcional("last4", c.last4);
    return j;
}

} // namespace

IntentoVentaGuardado::IntentoVentaGuardado(QString clave) : clave_(std::move(clave)) {
    cargar_();
}

void IntentoVentaGuardado::cambiarClave(QString clave) {
    if (clave == clave_) return;
    clave_ = std::move(clave);
    // Memory is emptied before loading because cargar_ returns early when the new key has no
    // readable entry, and the previous draft's keys and charge would otherwise remain under the
    // new key.
    claves.olvidar();
    cobroTerminal.reset();
    cargar_();
}

void IntentoVentaGuardado::concluir(ResultadoIntentoDocumento resultado) {
    claves.concluir(resultado);
    guardar();
}

void IntentoVentaGuardado::guardar() const {
    if (clave_.isEmpty()) return;
    ignorarFallo(intentarAhora([&] {
        auto& prefs = AlmacenPreferencias::actual();
        // Either one alone keeps the entry: an approved charge is still written when no key is
        // pending.
        if (!claves.hayPendiente() && !cobroTerminal) {
            prefs.quitar(clave_);
            return;
        }
        Json j = Json::object();
        j["claves"] = claves.toJson();
        if (cobroTerminal) j["cobroTerminal"] = cobroComoJson(*cobroTerminal);
        prefs.ponerTexto(clave_, json::aTexto(j));
    }),
                 "sin disco queda en memoria: el editor abierto lo sigue usando");
}

void IntentoVentaGuardado::cargar_() {
    if (clave_.isEmpty()) return;
    auto leidoDelAlmacen = intentarAhora([&] { return AlmacenPreferencias::actual().texto(clave_); });
    if (!leidoDelAlmacen) return;
    const std::optional<QString>& texto = *leidoDelAlmacen;
    if (!texto) return;
    const auto leido = json::parsear(*texto);
    if (!leido || !leido->is_object()) return;
    if (const auto it = leido->find("claves"); it != leido->end()) claves = ClavesIntentoDocumento::fromJson(*it);
    if (const auto it = leido->find("cobroTerminal"); it != leido->end() && it->is_object()) {
        CobroTerminal c = CobroTerminal::desdeMapa(*it);
        // A charge whose idPagoTerminal is zero or negative is dropped, while the keys read above
        // stay.
        if (c.idPagoTerminal > 0) cobroTerminal = c;
    }
}

} // namespace nuvra
