/*
 * Keeps a half-finished document review in the preferences as JSON text, under a key made from the
 * current user and company. Saving goes through `toJson` and loading through `fromJson`, so a
 * field added to one needs its match in the other. Loading turns text that can't be read into "no
 * draft", while saving lets failures through. The choice about costs with IVA lives under a
 * separate key, so clearing a draft leaves it alone.
 */
#include "modulos/proveedores/ingresos_mercancia/precarga_compra_borrador_store.h"

#include "data/auth/auth_session_store.h"
#include "marco/plataforma/almacen_preferencias.h"
#include "marco/registro.h"
#include "marco/reloj.h"
#include "marco/resultado.h"
#include "services/empresa_contexto_service.h"

namespace nuvra {

namespace {

// A missing, null or unreadable date gives nothing instead of failing. A time that carries an
// offset is converted to local time: 14:00Z becomes 08:00 on a machine at UTC-6.
std::optional<QDateTime> fechaBorrador(const Json& j, std::string_view clave) {
    const Json* v = json::campo(j, clave);
    if (!v || v->is_null()) return std::nullopt;
    const QString t = json::textoDe(*v).trimmed();
    QDateTime f = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!f.isValid()) f = QDateTime::fromString(t, Qt::ISODate);
    if (!f.isValid()) {
        const QDate d = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
        if (d.isValid()) return QDateTime(d, QTime(0, 0));
        return std::nullopt;
    }
    return f.toLocalTime();
}

} // namespace

Json BorradorPrecargaCompra::toJson() const {
    Json ls = Json::array();
    for (const auto& l : lineas)
        ls.push_back(l.toJson());
    // A missing supplier or date is written as null, which `fromJson` reads back as missing. The
    // original reading is stored untouched, because `resultado()` interprets it again from there.
    return Json{{"resultado", resultadoJson},
                {"lineas", std::move(ls)},
                {"idProveedor", idProveedor ? Json(*idProveedor) : Json()},
                {"referencia", referencia},
                {"fecha", fecha ? Json(fecha->toString(Qt::ISODateWithMs)) : Json()},
                {"aCredito", aCredito},
                {"registrarConIva", registrarConIva},
                {"guardadoEn", guardadoEn.toString(Qt::ISODateWithMs)}};
}

std::optional<BorradorPrecargaCompra> BorradorPrecargaCompra::fromJson(const Json& j) {
    const Json* r = json::campo(j, "resultado");
    if (!r || !r->is_object()) return std::nullopt;
    BorradorPrecargaCompra b;
    b.resultadoJson = *r;
    if (const Json* ls = json::campo(j, "lineas"); ls && !ls->is_null()) {
        // This throw discards the whole draft when it comes through `cargar()`. A single entry
        // that is not an object is merely skipped, and the other lines survive.
        if (!ls->is_array()) throw ErrorFormato("Campo lineas: se esperaba una lista");
        for (const Json& e : *ls)
            if (e.is_object()) b.lineas.push_back(LineaRevisionPrecarga::fromJson(e));
    }
    if (const Json* p = json::campo(j, "idProveedor"); p && !p->is_null()) {
        if (auto n = json::aEntero(*p)) b.idProveedor = *n;
    }
    if (const Json* t = json::campo(j, "referencia"); t && !t->is_null()) b.referencia = json::textoDe(*t);
    b.fecha = fechaBorrador(j, "fecha");
    const Json* c = json::campo(j, "aCredito");
    // The two flags fall back in opposite directions: credit needs an explicit true, and IVA is
    // turned off only by an explicit false. With both missing, or stored as text, the result is no
    // credit and with IVA.
    b.aCredito = c && c->is_boolean() && c->get<bool>();
    const Json* iva = json::campo(j, "registrarConIva");
    b.registrarConIva = !(iva && iva->is_boolean() && !iva->get<bool>());
    b.guardadoEn = fechaBorrador(j, "guardadoEn").value_or(ahora());
    return b;
}

// User 7 in company 3 gives the prefix followed by "7.3". The dot keeps user 1 with company 23
// apart from user 12 with company 3. Without a session or company service, that part is 0.
QString PrecargaCompraBorradorStore::clave() {
    qint64 usuario = 0;
    if (auto* sesion = buscarSiExiste<AuthSessionStore>()) {
        if (auto d = sesion->datosUsuarioRecord()) usuario = d->idUsuario;
    }
    qint64 empresa = 0;
    if (auto* e = buscarSiExiste<EmpresaContextoService>()) empresa = e->idEmpresaActiva.value();
    return prefijoClave + QString::number(usuario) + QLatin1Char('.') + QString::number(empresa);
}

std::optional<BorradorPrecargaCompra> PrecargaCompraBorradorStore::cargar() const {
    const auto texto = AlmacenPreferencias::actual().texto(clave());
    if (!texto || texto->trimmed().isEmpty()) return std::nullopt;
    // Parsing and field reading run inside `intentarAhora`, so an exception from either ends as an
    // empty result in `valorO`.
    auto leido = intentarAhora([&]() -> std::optional<BorradorPrecargaCompra> {
        const auto j = json::parsear(*texto);
        if (!j || !j->is_object()) return std::nullopt;
        return BorradorPrecargaCompra::fromJson(*j);
    });
    return std::move(leido).valorO(std::nullopt);
}

void PrecargaCompraBorradorStore::guardar(const BorradorPrecargaCompra& borrador) const {
    AlmacenPreferencias::actual().ponerTexto(clave(), QString::fromStdString(borrador.toJson().dump()));
}

void PrecargaCompraBorradorStore::limpiar() const {
    limpiar(clave());
}

void PrecargaCompraBorradorStore::limpiar(const QString& clave) {
    AlmacenPreferencias::actual().quitar(clave);
}

bool PrecargaCompraBorradorStore::leerRegistrarConIva() const {
    // With no stored choice the answer is true, the same default a draft uses.
    return AlmacenPreferencias::actual().booleano(claveConIva).value_or(true);
}

void PrecargaCompraBorradorStore::guardarRegistrarConIva(bool valor) const {
    AlmacenPreferencias::actual().ponerBool(claveConIva, valor);
}

} // namespace nuvra
