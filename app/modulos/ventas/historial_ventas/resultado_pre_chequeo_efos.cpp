/*
 * Turns the server's answer into plain fields and leaves the default wherever a member is missing,
 * null or not of the expected kind. A block can be signalled in three ways and a warning in two,
 * and the block is settled first because it switches the warning off.
 */
#include "modulos/ventas/historial_ventas/resultado_pre_chequeo_efos.h"

#include "marco/json/json.h"

namespace nuvra {

namespace {

// An absent member and a null one both give an empty text.
QString textoTrimEfos(const Json& j, std::string_view clave) {
    const Json* v = json::campo(j, clave);
    return v && !v->is_null() ? json::textoDe(*v).trimmed() : QString();
}

} // namespace

ResultadoPreChequeoEfos ResultadoPreChequeoEfos::fromJson(const Json& j) {
    ResultadoPreChequeoEfos r;
    if (!j.is_object()) return r;
    const QString severidad = textoTrimEfos(j, "severidad").toLower();
    const Json* code = json::campo(j, "code");
    const bool codigoBloquea =
        code && !code->is_null() && json::textoDe(*code) == QStringLiteral("efos_blocked");
    const Json* bloq = json::campo(j, "bloqueado");
    // One signal is enough. The severity was lowered first, so "BLOQUEA" counts too, while the
    // code must match exactly.
    r.bloqueado = (bloq && bloq->is_boolean() && bloq->get<bool>()) ||
                  severidad == QStringLiteral("bloquea") || codigoBloquea;
    const Json* adv = json::campo(j, "tieneAdvertencia");
    // With severity "bloquea" and tieneAdvertencia true, the result is blocked and without
    // warning.
    r.tieneAdvertencia = !r.bloqueado && ((adv && adv->is_boolean() && adv->get<bool>()) ||
                                          severidad == QStringLiteral("advertencia"));
    r.mensaje = textoTrimEfos(j, "mensaje");
    r.rfcReceptor = textoTrimEfos(j, "rfcReceptor");
    r.rfcEmisor = textoTrimEfos(j, "rfcEmisor");
    if (const Json* alertas = json::campo(j, "alertas"); alertas && alertas->is_array()) {
        for (const Json& a : *alertas) {
            QString t;
            // An alert may be an object with its message or a bare value: " A ", null and an
            // object without message leave a single alert, "A".
            if (a.is_object()) {
                const Json* m = json::campo(a, "mensaje");
                t = m && !m->is_null() ? json::textoDe(*m) : QString();
            } else if (!a.is_null()) {
                t = json::textoDe(a);
            }
            t = t.trimmed();
            if (!t.isEmpty()) r.alertas << t;
        }
    }
    if (const Json* oficios = json::campo(j, "oficios"); oficios && oficios->is_object()) {
        for (auto it = oficios->begin(); it != oficios->end(); ++it) {
            if (it.value().is_null()) continue;
            const QString valor = json::textoDe(it.value()).trimmed();
            if (valor.isEmpty()) continue;
            r.oficios.append({QString::fromStdString(it.key()), valor});
        }
    }
    return r;
}

} // namespace nuvra
