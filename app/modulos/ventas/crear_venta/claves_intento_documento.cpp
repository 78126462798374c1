/*
 * Keeps the keys of one document write the same across retries and sorts failures into answered or
 * uncertain. empezar() has to run first, because it ties the keys to a signature; alta() and
 * confirmar() then make a key the first time and return the stored one afterwards. concluir()
 * drops everything unless the outcome is uncertain, and the JSON pair carries that state into a
 * later run.
 */
#include "modulos/ventas/crear_venta/claves_intento_documento.h"

#include "core/network/claves_en_duda.h"
#include "marco/alcance.h"

namespace nuvra {

ResultadoIntentoDocumento clasificarFalloIntentoDocumento(const std::exception_ptr& fallo) {
    // Cortada por el cierre de la sesión o del programa: el servidor pudo haberla escrito.
    if (desenlaceIncierto(fallo) || esCancelacionPorCierre(fallo)) return ResultadoIntentoDocumento::incierto;
    return ResultadoIntentoDocumento::contestado;
}

void ClavesIntentoDocumento::empezar(const QString& firma) {
    // An equal signature is a retry and keeps its keys; a different one drops them all, even after
    // an uncertain attempt.
    if (firma_ && *firma_ == firma) return;
    olvidar();
    firma_ = firma;
}

ClavesIntentoDocumento::Alta ClavesIntentoDocumento::alta(const FabricaClave& nuevaClave,
                                                          const std::function<QString()>& nuevoUuid) {
    // Key and UUID are made together, so a retry cannot pair an old key with a new UUID.
    if (!alta_) alta_ = Alta{nuevaClave(), nuevoUuid()};
    return *alta_;
}

QString ClavesIntentoDocumento::confirmar(qint64 idCotizacion, const FabricaClave& nuevaClave) {
    const auto it = confirmaciones_.constFind(idCotizacion);
    if (it != confirmaciones_.cend()) return *it;
    const QString clave = nuevaClave();
    confirmaciones_.insert(idCotizacion, clave);
    return clave;
}

void ClavesIntentoDocumento::concluir(ResultadoIntentoDocumento resultado) {
    if (resultado != ResultadoIntentoDocumento::incierto) olvidar();
}

Json ClavesIntentoDocumento::toJson() const {
    Json j = Json::object();
    if (!firma_) return j;
    j["firma"] = *firma_;
    if (alta_) {
        j["idempotencyKey"] = alta_->idempotencyKey;
        j["uuid"] = alta_->uuid;
    }
    Json confirmaciones = Json::object();
    // JSON object keys are text, so id 42 is written as "42" and fromJson() parses it back.
    for (auto it = confirmaciones_.cbegin(); it != confirmaciones_.cend(); ++it)
        confirmaciones[QString::number(it.key()).toStdString()] = it.value();
    j["confirmaciones"] = std::move(confirmaciones);
    return j;
}

ClavesIntentoDocumento ClavesIntentoDocumento::fromJson(const Json& j) {
    ClavesIntentoDocumento c;
    if (!j.is_object()) return c;
    const QString firma = json::leerTexto(j, "firma");
    if (firma.isEmpty()) return c;
    c.firma_ = firma;
    const QString clave = json::leerTexto(j, "idempotencyKey");
    if (!clave.isEmpty()) c.alta_ = Alta{clave, json::leerTexto(j, "uuid")};
    if (const auto it = j.find("confirmaciones"); it != j.end() && it->is_object()) {
        for (auto e = it->begin(); e != it->end(); ++e) {
            bool ok = false;
            const qint64 id = QString::fromStdString(e.key()).toLongLong(&ok);
            // An entry with a non-numeric id or a non-text key is skipped and the rest still load.
            if (ok && e->is_string()) c.confirmaciones_.insert(id, QString::fromStdString(e->get<std::string>()));
        }
    }
    return c;
}

void ClavesIntentoDocumento::olvidar() {
    firma_.reset();
    alta_.reset();
    confirmaciones_.clear();
}

} // namespace nuvra
