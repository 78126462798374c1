/*
 * Turns the server's answers about AI providers, quotas and connection tests into value types, and
 * builds the JSON that saves a change to one provider. Reading runs from the outside in: ConfigIa
 * reads its providers, and each provider reads its suggested models and its help. List elements
 * that are not objects are omitted, and fields without a usable value take a default.
 */
#include "models/config_ia.h"
#include "marco/entero_acotado.h"

#include "services/api_cliente_base.h"
#include "services/api_operaciones_comun.h"

#include <algorithm>
#include <cmath>

namespace nuvra {

namespace {

// Only a JSON true counts. The number 1, the text "true", null and a missing field all give false.
bool soloTrue(const Json& j, std::string_view clave) {
    const Json* v = json::campo(j, clave);
    return v && v->is_boolean() && v->get<bool>();
}

QString textoIa(const Json& j, std::string_view clave) {
    return api::leerTextoPresente(j, clave).value_or(QString());
}

// Un número JSON truncado; si no, el valor dado.
std::optional<qint64> numeroTruncado(const Json& j, std::string_view clave) {
    const Json* v = json::campo(j, clave);
    if (!v || !v->is_number()) return std::nullopt;
    // Integers return before the conversion to double, which cannot represent every integer above
    // 2^53. Only fractions go on to be truncated, such as 7.9 to 7.
    if (v->is_number_integer()) return v->get<qint64>();
    const double d = v->get<double>();
    if (!std::isfinite(d)) return std::nullopt;
    return enteroAcotado<qint64>(std::trunc(d));
}

// Número truncado, o texto leído como entero; si no, 0.
qint64 enteroMetrica(const Json& j, std::string_view clave) {
    if (auto n = numeroTruncado(j, clave)) return *n;
    const Json* v = json::campo(j, clave);
    if (!v || !v->is_string()) return 0;
    bool ok = false;
    // "1500" gives 1500, but "1500.5" is not an integer and gives 0.
    const qint64 n = json::textoDe(*v).trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

} // namespace

ModeloIaSugerido ModeloIaSugerido::fromJson(const Json& j) {
    // The values are assigned by position, so their order must match the fields of the struct.
    // Swapping two texts would still compile.
    return {textoIa(j, "id"), textoIa(j, "etiqueta"), textoIa(j, "ayuda"), textoIa(j, "cuotaAprox"),
            soloTrue(j, "recomendado")};
}

AyudaModeloIa AyudaModeloIa::fromJson(const Json& j) {
    AyudaModeloIa a;
    if (!j.is_object()) return a;
    const QString id = textoIa(j, "id").trimmed();
    // A blank id leaves the optional unset, so whoever reads it never finds an empty id.
    if (!id.isEmpty()) a.id = id;
    a.ayuda = textoIa(j, "ayuda");
    a.cuotaAprox = textoIa(j, "cuotaAprox");
    return a;
}

ConfigIaProveedor ConfigIaProveedor::fromJson(const Json& j) {
    ConfigIaProveedor p;
    p.proveedor = textoIa(j, "proveedor");
    p.modelo = textoIa(j, "modelo");
    p.modeloPorDefecto = textoIa(j, "modeloPorDefecto");
    for (const Json& e :
         api::objetosDeLista(api::miembroLista(j, "modelosSugeridos", api::ElementoNoObjeto::omitir)))
        p.modelosSugeridos.append(ModeloIaSugerido::fromJson(e));
    // A null or any other value that is not an object also ends as empty help.
    if (const Json* a = json::campo(j, "ayudaModelo")) p.ayudaModelo = AyudaModeloIa::fromJson(*a);
    p.activo = soloTrue(j, "activo");
    // A provider without order gets 99, which places it after those with a lower number.
    p.orden = static_cast<int>(numeroTruncado(j, "orden").value_or(99));
    p.tieneLlave = soloTrue(j, "tieneLlave");
    p.origenLlave = textoIa(j, "origenLlave");
    p.llaveBdIlegible = soloTrue(j, "llaveBdIlegible");
    p.llaveEnmascarada = textoIa(j, "llaveEnmascarada");
    p.ultimoResultadoPrueba = textoIa(j, "ultimoResultadoPrueba");
    p.mensajeUltimaPrueba = textoIa(j, "mensajeUltimaPrueba");
    // A missing or invalid date leaves the field unset. The conversion keeps the instant and
    // changes only the zone it is expressed in.
    if (auto f = json::leerFechaHora(j, "fechaUltimaPrueba"); f && f->isValid())
        p.fechaUltimaPrueba = f->toLocalTime();
    return p;
}

// If several are marked, the first in the order received wins.
std::optional<ModeloIaSugerido> ConfigIaProveedor::recomendado() const {
    for (const auto& m : modelosSugeridos)
        if (m.recomendado) return m;
    if (!modelosSugeridos.isEmpty()) return modelosSugeridos.first();
    return std::nullopt;
}

// The id sought is trimmed, but the comparison respects case. A blank id returns at once, so it
// cannot match a suggestion whose own id is empty.
std::optional<ModeloIaSugerido> ConfigIaProveedor::sugeridoPorId(const QString& id) const {
    const QString t = id.trimmed();
    if (t.isEmpty()) return std::nullopt;
    for (const auto& m : modelosSugeridos)
        if (m.id == t) return m;
    return std::nullopt;
}

ConfigIa ConfigIa::fromJson(const Json& j) {
    ConfigIa c;
    for (const Json& e :
         api::objetosDeLista(api::miembroLista(j, "proveedores", api::ElementoNoObjeto::omitir)))
        c.proveedores.push_back(ConfigIaProveedor::fromJson(e));
    // The sort must be stable because providers without order share 99. Orders 99, 1, 99 become 1,
    // 99, 99, with the last two in the order they arrived.
    std::stable_sort(c.proveedores.begin(), c.proveedores.end(),
                     [](const auto& a, const auto& b) { return a.orden < b.orden; });
    c.cifradoDisponible = soloTrue(j, "cifradoDisponible");
    const Json* ocr = json::campo(j, "ocrLocalActivo");
    // The opposite default to soloTrue: only an explicit false turns it off, and a missing field,
    // null or 0 leaves it on.
    c.ocrLocalActivo = !(ocr && ocr->is_boolean() && !ocr->get<bool>());
    c.ocrLocalDisponible = soloTrue(j, "ocrLocalDisponible");
    c.timeoutMs = static_cast<int>(numeroTruncado(j, "timeoutMs").value_or(25000));
    return c;
}

Json ConfigIaProveedorCambio::toJson() const {
    Json j{{"proveedor", proveedor}, {"modelo", modelo}, {"activo", activo}, {"orden", orden}};
    api::ponerTextoSiHay(j, "apiKey", apiKey);
    // The key appears only when deletion is requested; otherwise it is absent, not false.
    if (borrarLlave) j["borrarLlave"] = true;
    return j;
}

MetricaCuotaIa MetricaCuotaIa::fromJson(const Json& j) {
    MetricaCuotaIa m;
    m.etiqueta = textoIa(j, "etiqueta");
    m.limite = enteroMetrica(j, "limite");
    m.restante = enteroMetrica(j, "restante");
    m.usados = enteroMetrica(j, "usados");
    m.reiniciaEnTexto = textoIa(j, "reiniciaEnTexto");
    return m;
}

double MetricaCuotaIa::fraccionUsada() const {
    // Leaving here avoids dividing by zero. Below, both numbers become double because integer
    // division would lose the fraction: 30 of 120 gives 0.25, and 150 of 120 is held at 1.
    if (limite <= 0) return 0.0;
    return std::clamp(double(usados) / double(limite), 0.0, 1.0);
}

CuotaProveedorIa CuotaProveedorIa::fromJson(const Json& j) {
    CuotaProveedorIa c;
    c.proveedor = textoIa(j, "proveedor");
    c.estado = textoIa(j, "estado");
    c.mensaje = textoIa(j, "mensaje");
    c.reiniciaEnTexto = textoIa(j, "reiniciaEnTexto");
    for (const Json& e : api::objetosDeLista(api::miembroLista(j, "metricas", api::ElementoNoObjeto::omitir)))
        c.metricas.append(MetricaCuotaIa::fromJson(e));
    return c;
}

ResultadoPruebaIa ResultadoPruebaIa::fromJson(const Json& j) {
    ResultadoPruebaIa r;
    // An answer without "ok" counts as a failed test.
    r.ok = soloTrue(j, "ok");
    r.mensaje = textoIa(j, "mensaje");
    return r;
}

} // namespace nuvra
