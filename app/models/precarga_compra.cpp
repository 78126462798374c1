#include "models/precarga_compra.h"
#include "marco/entero_acotado.h"

#include "marco/json/json.h"

#include <QRegularExpression>
#include <QTimeZone>
#include <cmath>

namespace nuvra {

namespace {

const Json* valorPrecarga(const Json& j, std::string_view clave) {
    const Json* v = json::campo(j, clave);
    return v && !v->is_null() ? v : nullptr;
}

// Entero: el número truncado hacia cero; otra cosa, su texto como entero decimal.
std::optional<qint64> aIntPrecarga(const Json* v) {
    if (!v || v->is_null()) return std::nullopt;
    if (v->is_number_integer() || v->is_number_unsigned()) return v->get<qint64>();
    if (v->is_number_float()) {
        const double d = v->get<double>();
        if (!std::isfinite(d)) return std::nullopt;
        return enteroAcotado<qint64>(std::trunc(d));
    }
    bool ok = false;
    const qint64 n = json::textoDe(*v).trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

std::optional<qint64> enteroPrecarga(const Json& j, std::string_view clave) {
    return aIntPrecarga(valorPrecarga(j, clave));
}

std::optional<double> numeroPrecarga(const Json& j, std::string_view clave) {
    const Json* v = valorPrecarga(j, clave);
    if (!v) return std::nullopt;
    if (v->is_number()) return v->get<double>();
    bool ok = false;
    const double d = json::textoDe(*v).trimmed().toDouble(&ok);
    return ok && std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
}

std::optional<QDateTime> fechaPrecarga(const Json& j, std::string_view clave) {
    const Json* v = valorPrecarga(j, clave);
    if (!v) return std::nullopt;
    const QString t = json::textoDe(*v).trimmed();
    static const QRegularExpression soloDia(QStringLiteral(R"(^(\d{4})-(\d{2})-(\d{2})$)"));
    if (soloDia.match(t).hasMatch()) {
        const QDate d = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
        if (!d.isValid()) return std::nullopt;
        return QDateTime(d, QTime(0, 0));
    }
    QDateTime f = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!f.isValid()) f = QDateTime::fromString(t, Qt::ISODate);
    if (!f.isValid()) return std::nullopt;
    return f.toLocalTime();
}

QString textoPlanoPrecarga(const Json& j, std::string_view clave) {
    const Json* v = valorPrecarga(j, clave);
    return v ? json::textoDe(*v) : QString();
}

std::optional<QString> textoOpcionalPrecarga(const Json& j, std::string_view clave) {
    const QString t = textoPlanoPrecarga(j, clave).trimmed();
    return t.isEmpty() ? std::nullopt : std::optional<QString>(t);
}

bool verdaderoPrecarga(const Json& j, std::string_view clave) {
    const Json* v = valorPrecarga(j, clave);
    return v && v->is_boolean() && v->get<bool>();
}

// Una clave que debe traer una lista: ausente o nula da vacía; otra cosa hace fallar.
const Json& listaPrecarga(const Json& j, std::string_view clave) {
    static const Json vacia = Json::array();
    const Json* v = valorPrecarga(j, clave);
    if (!v) return vacia;
    if (!v->is_array()) throw ErrorFormato(std::string("Campo ") + std::string(clave) + ": se esperaba una lista");
    return *v;
}

QList<PrecargaArticulo> candidatosPrecarga(const Json& j) {
    QList<PrecargaArticulo> r;
    for (const Json& e : listaPrecarga(j, "candidatos"))
        if (e.is_object()) r.push_back(PrecargaArticulo::fromJson(e));
    return r;
}

Json opcionalJson(const std::optional<QString>& t) {
    return t ? Json(*t) : Json();
}
Json opcionalJson(const std::optional<double>& d) {
    return d ? Json(*d) : Json();
}

double factorValido(std::optional<double> f) {
    return f && *f > 0 ? *f : 1.0;
}

} // namespace

double redondearPrecarga(double valor, int decimales) {
    const double escala = std::pow(10.0, decimales);
    return std::round(valor * escala) / escala;
}

QString numeroCortoPrecarga(double valor) {
    if (std::isfinite(valor) && valor == std::trunc(valor)) return QString::number(static_cast<qint64>(valor));
    QString t = QString::number(redondearPrecarga(valor, 4), 'f', 4);
    while (t.endsWith(QLatin1Char('0')))
        t.chop(1);
    if (t.endsWith(QLatin1Char('.'))) t.chop(1);
    return t;
}

PrecargaArticulo PrecargaArticulo::fromJson(const Json& j) {
    PrecargaArticulo a;
    a.idArticulo = enteroPrecarga(j, "idArticulo").value_or(0);
    a.nombreArticulo = textoPlanoPrecarga(j, "nombreArticulo");
    a.sku = textoPlanoPrecarga(j, "sku");
    a.skuProveedor = textoPlanoPrecarga(j, "skuProveedor");
    a.precioCompra = numeroPrecarga(j, "precioCompra");
    a.imagenUrl = textoOpcionalPrecarga(j, "imagenUrl");
    a.stock = enteroPrecarga(j, "stock").value_or(0);
    const Json* s = valorPrecarga(j, "esServicio");
    a.esServicio = s && ((s->is_boolean() && s->get<bool>()) || (s->is_number() && s->get<double>() == 1.0));
    return a;
}

Json PrecargaArticulo::toJson() const {
    return Json{{"idArticulo", idArticulo},
                {"nombreArticulo", nombreArticulo},
                {"sku", sku},
                {"skuProveedor", skuProveedor},
                {"precioCompra", opcionalJson(precioCompra)},
                {"imagenUrl", opcionalJson(imagenUrl)},
                {"stock", stock},
                {"esServicio", esServicio}};
}

PrecargaDocumentoLeido PrecargaDocumentoLeido::fromJson(const Json& j) {
    PrecargaDocumentoLeido d;
    d.proveedorTexto = textoPlanoPrecarga(j, "proveedorTexto");
    d.rfcEmisor = textoOpcionalPrecarga(j, "rfcEmisor");
    d.folio = textoOpcionalPrecarga(j, "folio");
    d.uuid = textoOpcionalPrecarga(j, "uuid");
    d.fecha = fechaPrecarga(j, "fecha");
    d.preciosIncluyenIva = verdaderoPrecarga(j, "preciosIncluyenIva");
    d.total = numeroPrecarga(j, "total");
    return d;
}

PrecargaProveedorSugerido PrecargaProveedorSugerido::fromJson(const Json& j) {
    return PrecargaProveedorSugerido{enteroPrecarga(j, "idProveedor").value_or(0)};
}

PrecargaIngresoDuplicado PrecargaIngresoDuplicado::fromJson(const Json& j) {
    return PrecargaIngresoDuplicado{enteroPrecarga(j, "idIngresoMercancia").value_or(0),
                                    fechaPrecarga(j, "fechaIngreso")};
}

PrecargaLineaLeida PrecargaLineaLeida::fromJson(const Json& j) {
    PrecargaLineaLeida l;
    l.codigo = textoPlanoPrecarga(j, "codigo");
    l.descripcion = textoPlanoPrecarga(j, "descripcion");
    l.cantidad = numeroPrecarga(j, "cantidad").value_or(1);
    l.unidad = textoPlanoPrecarga(j, "unidad");
    l.claveProdServ = textoOpcionalPrecarga(j, "claveProdServ");
    l.claveUnidad = textoOpcionalPrecarga(j, "claveUnidad");
    l.costoUnitario = numeroPrecarga(j, "costoUnitario").value_or(0);
    l.tasaIva = numeroPrecarga(j, "tasaIva");
    if (const Json* s = valorPrecarga(j, "articuloSugerido"); s && s->is_object())
        l.articuloSugerido = PrecargaArticulo::fromJson(*s);
    l.candidatos = candidatosPrecarga(j);
    if (valorPrecarga(j, "confianza")) l.confianza = textoPlanoPrecarga(j, "confianza");
    l.factorConversion = factorValido(numeroPrecarga(j, "factorConversion"));
    if (const Json* u = valorPrecarga(j, "unidadProveedor")) l.unidadProveedor = json::textoDe(*u);
    return l;
}

ResultadoPrecargaCompra ResultadoPrecargaCompra::fromJson(const Json& j) {
    ResultadoPrecargaCompra r;
    r.motor = textoPlanoPrecarga(j, "motor");
    r.nombreMotor = valorPrecarga(j, "nombreMotor") ? textoPlanoPrecarga(j, "nombreMotor") : r.motor;
    const Json* doc = valorPrecarga(j, "documento");
    r.documento = PrecargaDocumentoLeido::fromJson(doc && doc->is_object() ? *doc : Json::object());
    if (const Json* p = valorPrecarga(j, "proveedorSugerido"); p && p->is_object())
        r.proveedorSugerido = PrecargaProveedorSugerido::fromJson(*p);
    if (const Json* d = valorPrecarga(j, "duplicado"); d && d->is_object()) {
        if (const Json* u = valorPrecarga(*d, "porUuid"); u && u->is_object())
            r.duplicadoPorUuid = PrecargaIngresoDuplicado::fromJson(*u);
        if (const Json* f = valorPrecarga(*d, "porFolio"); f && f->is_object())
            r.duplicadoPorFolio = PrecargaIngresoDuplicado::fromJson(*f);
    }
    for (const Json& id : listaPrecarga(j, "idsRecursoDocumento"))
        if (auto n = aIntPrecarga(&id); n && *n > 0) r.idsRecursoDocumento.push_back(*n);
    for (const Json& e : listaPrecarga(j, "lineas"))
        if (e.is_object()) r.lineas.push_back(PrecargaLineaLeida::fromJson(e));
    for (const Json& e : listaPrecarga(j, "advertencias")) {
        const QString t = e.is_null() ? QString() : json::textoDe(e);
        if (!t.trimmed().isEmpty()) r.advertencias.push_back(t);
    }
    r.json = j.is_object() ? j : Json::object();
    return r;
}

EstadoTrabajoPrecarga EstadoTrabajoPrecarga::fromJson(const Json& j) {
    EstadoTrabajoPrecarga e;
    e.estado = textoPlanoPrecarga(j, "estado");
    e.mensajeEstado = textoPlanoPrecarga(j, "mensajeEstado");
    e.errorMsg = textoPlanoPrecarga(j, "errorMsg");
    if (e.estado == QStringLiteral("listo") && valorPrecarga(j, "lineas")) e.resultado = ResultadoPrecargaCompra::fromJson(j);
    return e;
}

Json AliasPrecargaLinea::toJson() const {
    return Json{{"codigo", codigo},
                {"descripcion", descripcion},
                {"idArticulo", idArticulo},
                {"unidadProveedor", opcionalJson(unidadProveedor)},
                {"factorConversion", factorConversion}};
}

LineaRevisionPrecarga LineaRevisionPrecarga::desdeLeida(qint64 uid, const PrecargaLineaLeida& l) {
    LineaRevisionPrecarga r;
    r.uid = uid;
    r.codigo = l.codigo;
    r.descripcion = l.descripcion;
    r.unidad = l.unidad;
    r.claveProdServ = l.claveProdServ;
    r.claveUnidad = l.claveUnidad;
    r.candidatos = l.candidatos;
    r.cantidadDocumento = l.cantidad;
    r.costoDocumento = l.costoUnitario;
    r.tasaIva = l.tasaIva;
    r.factorConversion = l.factorConversion;
    r.confianza = l.confianza;
    if (l.unidadProveedor)
        r.unidadProveedor = l.unidadProveedor;
    else if (!l.unidad.isEmpty())
        r.unidadProveedor = l.unidad;
    if (l.articuloSugerido) {
        r.idArticulo = l.articuloSugerido->idArticulo;
        r.tituloArticulo = l.articuloSugerido->nombreArticulo;
        r.skuArticulo = l.articuloSugerido->sku;
        r.imagenUrl = l.articuloSugerido->imagenUrl;
    }
    return r;
}

bool LineaRevisionPrecarga::cantidadEsEntera() const {
    const double q = cantidadDocumento * factorConversion;
    if (!std::isfinite(q) || q <= 0) return false;
    return std::abs(q - std::round(q)) < 0.0001;
}

qint64 LineaRevisionPrecarga::cantidadInventario() const {
    return enteroAcotado<qint64>(std::round(cantidadDocumento * factorConversion));
}

EstadoLineaPrecarga LineaRevisionPrecarga::estado() const {
    if (!tieneArticulo()) return EstadoLineaPrecarga::rojo;
    if (!cantidadEsEntera()) return EstadoLineaPrecarga::rojo;
    if (!confirmadaPorUsuario && confianza != QStringLiteral("alta")) return EstadoLineaPrecarga::amarillo;
    return EstadoLineaPrecarga::verde;
}

double LineaRevisionPrecarga::costoInventario(bool preciosIncluyenIva, bool registrarConIva) const {
    const double t = tasaIva.value_or(0.16);
    double c = costoDocumento;
    if (preciosIncluyenIva && !registrarConIva)
        c = c / (1 + t);
    else if (!preciosIncluyenIva && registrarConIva)
        c = c * (1 + t);
    c = c / (factorConversion > 0 ? factorConversion : 1.0);
    return redondearPrecarga(c, 4);
}

void LineaRevisionPrecarga::asignarArticulo(qint64 id, std::optional<QString> imagen, QString skuNuevo,
                                            QString titulo) {
    idArticulo = id;
    imagenUrl = std::move(imagen);
    skuArticulo = std::move(skuNuevo);
    tituloArticulo = std::move(titulo);
    confirmadaPorUsuario = true;
}

Json LineaRevisionPrecarga::toJson() const {
    Json cand = Json::array();
    for (const auto& c : candidatos)
        cand.push_back(c.toJson());
    return Json{{"uid", uid},
                {"codigo", codigo},
                {"descripcion", descripcion},
                {"unidad", unidad},
                {"cantidadDocumento", cantidadDocumento},
                {"costoDocumento", costoDocumento},
                {"tasaIva", opcionalJson(tasaIva)},
                {"factorConversion", factorConversion},
                {"unidadProveedor", opcionalJson(unidadProveedor)},
                {"confianza", confianza},
                {"candidatos", std::move(cand)},
                {"idArticulo", idArticulo ? Json(*idArticulo) : Json()},
                {"tituloArticulo", tituloArticulo},
                {"skuArticulo", skuArticulo},
                {"imagenUrl", opcionalJson(imagenUrl)},
                {"confirmadaPorUsuario", confirmadaPorUsuario},
                {"claveProdServ", opcionalJson(claveProdServ)},
                {"claveUnidad", opcionalJson(claveUnidad)}};
}

LineaRevisionPrecarga LineaRevisionPrecarga::fromJson(const Json& j) {
    LineaRevisionPrecarga l;
    l.uid = enteroPrecarga(j, "uid").value_or(0);
    l.codigo = textoPlanoPrecarga(j, "codigo");
    l.descripcion = textoPlanoPrecarga(j, "descripcion");
    l.unidad = textoPlanoPrecarga(j, "unidad");
    l.tituloArticulo = textoPlanoPrecarga(j, "tituloArticulo");
    l.skuArticulo = textoPlanoPrecarga(j, "skuArticulo");
    l.cantidadDocumento = numeroPrecarga(j, "cantidadDocumento").value_or(1);
    l.costoDocumento = numeroPrecarga(j, "costoDocumento").value_or(0);
    l.tasaIva = numeroPrecarga(j, "tasaIva");
    l.factorConversion = numeroPrecarga(j, "factorConversion").value_or(1);
    l.unidadProveedor = textoOpcionalPrecarga(j, "unidadProveedor");
    l.imagenUrl = textoOpcionalPrecarga(j, "imagenUrl");
    l.claveProdServ = textoOpcionalPrecarga(j, "claveProdServ");
    l.claveUnidad = textoOpcionalPrecarga(j, "claveUnidad");
    if (valorPrecarga(j, "confianza")) l.confianza = textoPlanoPrecarga(j, "confianza");
    l.candidatos = candidatosPrecarga(j);
    l.idArticulo = enteroPrecarga(j, "idArticulo");
    l.confirmadaPorUsuario = verdaderoPrecarga(j, "confirmadaPorUsuario");
    return l;
}

std::optional<double> diferenciaTotalDocumento(const PrecargaDocumentoLeido& documento,
                                               const QList<LineaRevisionPrecarga>& lineas) {
    if (!documento.total || *documento.total <= 0 || lineas.isEmpty()) return std::nullopt;
    double s = 0;
    for (const auto& l : lineas) {
        double p = l.cantidadDocumento * l.costoDocumento;
        if (!documento.preciosIncluyenIva) p *= 1 + l.tasaIva.value_or(0.16);
        s += p;
    }
    const double total = *documento.total;
    const double tolerancia = std::max(1.0, 0.01 * total);
    const double d = s - total;
    if (std::abs(d) > tolerancia) return redondearPrecarga(d, 2);
    return std::nullopt;
}

} // namespace nuvra
