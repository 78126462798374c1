#include "modulos/articulos/agregar_articulos/articulo_borrador.h"

#include "data/auth/auth_session_store.h"
#include "marco/entero_acotado.h"
#include "marco/json/json.h"
#include "marco/plataforma/almacen_preferencias.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "services/empresa_contexto_service.h"

#include <cmath>
#include <exception>

namespace nuvra {

namespace {

Json textoBorradorArticulo(const QString& t) {
    return t.toStdString();
}

Json idBorradorArticulo(const std::optional<qint64>& id) {
    return id ? Json(*id) : Json();
}

Json listaBorradorArticulo(const QList<std::optional<QString>>& l) {
    Json a = Json::array();
    for (const auto& e : l)
        a.push_back(e ? Json(e->toStdString()) : Json());
    return a;
}

QString leerTextoBorradorArticulo(const Json& j, std::string_view clave, const QString& porOmision = {}) {
    const Json* v = json::campo(j, clave);
    return v && !v->is_null() ? json::textoDe(*v) : porOmision;
}

// Un número se toma como está; cualquier otra cosa se lee como texto entero.
std::optional<qint64> leerIdBorradorArticulo(const Json& j, std::string_view clave) {
    const Json* v = json::campo(j, clave);
    if (!v || v->is_null()) return std::nullopt;
    if (v->is_number_integer()) return v->get<qint64>();
    if (v->is_number()) {
        const double d = v->get<double>();
        if (!std::isfinite(d)) return std::nullopt;
        return enteroAcotado<qint64>(std::trunc(d));
    }
    bool ok = false;
    const qint64 n = json::textoDe(*v).trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

double leerStockBorradorArticulo(const Json& j) {
    const Json* v = json::campo(j, "stock");
    if (!v || v->is_null()) return 0;
    if (v->is_number()) {
        const double d = v->get<double>();
        return std::isfinite(d) ? d : 0;
    }
    bool ok = false;
    const double d = json::textoDe(*v).trimmed().toDouble(&ok);
    return ok && std::isfinite(d) ? d : 0;
}

QList<std::optional<QString>> leerListaBorradorArticulo(const Json& j, std::string_view clave) {
    QList<std::optional<QString>> l;
    const Json* v = json::campo(j, clave);
    if (!v || !v->is_array()) return l;
    for (const Json& e : *v)
        l.push_back(e.is_null() ? std::nullopt : std::optional<QString>(json::textoDe(e)));
    return l;
}

} // namespace

Json ArticuloBorradorDatos::toJson() const {
    Json j = Json::object();
    j["idArticulo"] = idBorradorArticulo(idArticulo);
    j["nombre"] = textoBorradorArticulo(nombre);
    j["descripcionHtml"] = textoBorradorArticulo(descripcionHtml);
    j["notasInternas"] = textoBorradorArticulo(notasInternas);
    j["urlWeb"] = textoBorradorArticulo(urlWeb);
    j["sku"] = textoBorradorArticulo(sku);
    j["skuProveedor"] = textoBorradorArticulo(skuProveedor);
    j["codigoBarras"] = textoBorradorArticulo(codigoBarras);
    j["claveProdServ"] = textoBorradorArticulo(claveProdServ);
    j["claveUnidad"] = textoBorradorArticulo(claveUnidad);
    j["objetoImp"] = textoBorradorArticulo(objetoImp);
    j["precioCompra"] = textoBorradorArticulo(precioCompra);
    j["precioVenta"] = textoBorradorArticulo(precioVenta);
    j["stock"] = std::isfinite(stock) ? stock : 0.0;
    j["stockDecimalTexto"] = textoBorradorArticulo(stockDecimalTexto);
    j["unidadMedida"] = textoBorradorArticulo(unidadMedida);
    j["permiteDecimales"] = permiteDecimales;
    j["stockMinimo"] = textoBorradorArticulo(stockMinimo);
    j["ubicacion"] = textoBorradorArticulo(ubicacion);
    j["idDepartamento"] = idBorradorArticulo(idDepartamento);
    j["idCategoria"] = idBorradorArticulo(idCategoria);
    j["idSubCategoria"] = idBorradorArticulo(idSubCategoria);
    j["rutasImagenLocal"] = listaBorradorArticulo(rutasImagenLocal);
    j["urlsImagenRemota"] = listaBorradorArticulo(urlsImagenRemota);
    return j;
}

ArticuloBorradorDatos ArticuloBorradorDatos::fromJson(const Json& j) {
    ArticuloBorradorDatos d;
    d.idArticulo = leerIdBorradorArticulo(j, "idArticulo");
    d.nombre = leerTextoBorradorArticulo(j, "nombre");
    d.descripcionHtml = leerTextoBorradorArticulo(j, "descripcionHtml");
    d.notasInternas = leerTextoBorradorArticulo(j, "notasInternas");
    d.urlWeb = leerTextoBorradorArticulo(j, "urlWeb");
    d.sku = leerTextoBorradorArticulo(j, "sku");
    d.skuProveedor = leerTextoBorradorArticulo(j, "skuProveedor");
    d.codigoBarras = leerTextoBorradorArticulo(j, "codigoBarras");
    d.claveProdServ = leerTextoBorradorArticulo(j, "claveProdServ");
    d.claveUnidad = leerTextoBorradorArticulo(j, "claveUnidad", QStringLiteral("H87"));
    d.objetoImp = leerTextoBorradorArticulo(j, "objetoImp", QStringLiteral("02"));
    d.precioCompra = leerTextoBorradorArticulo(j, "precioCompra");
    d.precioVenta = leerTextoBorradorArticulo(j, "precioVenta");
    d.stock = leerStockBorradorArticulo(j);
    d.stockDecimalTexto = leerTextoBorradorArticulo(j, "stockDecimalTexto", QStringLiteral("0"));
    d.unidadMedida = leerTextoBorradorArticulo(j, "unidadMedida", QStringLiteral("PIEZA"));
    const Json* decimales = json::campo(j, "permiteDecimales");
    d.permiteDecimales = decimales && decimales->is_boolean() && decimales->get<bool>();
    d.stockMinimo = leerTextoBorradorArticulo(j, "stockMinimo", QStringLiteral("0"));
    d.ubicacion = leerTextoBorradorArticulo(j, "ubicacion");
    d.idDepartamento = leerIdBorradorArticulo(j, "idDepartamento");
    d.idCategoria = leerIdBorradorArticulo(j, "idCategoria");
    d.idSubCategoria = leerIdBorradorArticulo(j, "idSubCategoria");
    d.rutasImagenLocal = leerListaBorradorArticulo(j, "rutasImagenLocal");
    d.urlsImagenRemota = leerListaBorradorArticulo(j, "urlsImagenRemota");
    return d;
}

QString ArticuloBorradorStore::clave(const QString& parte) const {
    qint64 idUsuario = 0;
    if (auto* sesion = buscarSiExiste<AuthSessionStore>()) {
        if (const auto datos = sesion->datosUsuarioRecord()) idUsuario = datos->idUsuario;
    }
    qint64 idEmpresa = 0;
    if (auto* empresa = buscarSiExiste<EmpresaContextoService>()) idEmpresa = empresa->idEmpresaActiva.value();
    return prefijo + QString::number(idUsuario) + u'.' + QString::number(idEmpresa) + u'.' + parte;
}

QString ArticuloBorradorStore::claveDe(std::optional<qint64> idArticulo) const {
    return clave(idArticulo ? QString::number(*idArticulo) : QStringLiteral("nuevo"));
}

std::optional<ArticuloBorradorDatos> ArticuloBorradorStore::cargar(std::optional<qint64> idArticulo) const {
    const auto valor = AlmacenPreferencias::actual().leer(claveDe(idArticulo));
    if (!valor) return std::nullopt;
    const QString texto = valor->toString();
    if (texto.trimmed().isEmpty()) return std::nullopt;
    const auto j = json::parsear(texto);
    if (!j || !j->is_object()) return std::nullopt;
    // Un borrador que ya no se puede leer cuenta como sin borrador.
    return intentarAhora([&] { return ArticuloBorradorDatos::fromJson(*j); }).comoOpcional();
}

void ArticuloBorradorStore::guardar(const ArticuloBorradorDatos& datos) const {
    AlmacenPreferencias::actual().ponerTexto(claveDe(datos.idArticulo), json::aTexto(datos.toJson()));
}

void ArticuloBorradorStore::limpiar(std::optional<qint64> idArticulo) const {
    AlmacenPreferencias::actual().quitar(claveDe(idArticulo));
}

} // namespace nuvra
