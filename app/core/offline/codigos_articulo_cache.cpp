#include "core/offline/codigos_articulo_cache.h"

#include "core/formato/codigo_articulo.h"
#include "core/offline/offline_cache_repository.h"
#include "core/offline/offline_db.h"
#include "marco/json/json.h"

#include <QSqlQuery>

namespace nuvra::codigos_articulo {

namespace {

QString campoTexto(const Json& g, std::string_view clave) {
    const Json* v = json::campo(g, clave);
    return v && !v->is_null() ? json::textoDe(*v) : QString();
}

void insertar(OfflineDb& db, const QString& localId, CampoCodigoArticulo campo, const QString& codigo) {
    if (codigo.isEmpty()) return;
    db.ejecutar(QStringLiteral("INSERT OR IGNORE INTO articulo_codigo (campo, codigo, localId) VALUES (?, ?, ?)"),
                {static_cast<int>(campo), codigo, localId});
}

} // namespace

QString clave(CampoCodigoArticulo campo, const QString& texto) {
    switch (campo) {
    case CampoCodigoArticulo::barras:
        return texto.toUpper();
    case CampoCodigoArticulo::sku:
    case CampoCodigoArticulo::skuProveedor:
        return texto.trimmed().toCaseFolded();
    case CampoCodigoArticulo::skuCompacto:
    case CampoCodigoArticulo::skuProveedorCompacto:
        return codigoCompactoArticulo(texto.trimmed());
    case CampoCodigoArticulo::idTemporal:
        return texto;
    }
    return {};
}

void guardar(OfflineDb& db, const QString& localId, const Json& g) {
    using C = CampoCodigoArticulo;
    db.ejecutar(QStringLiteral("DELETE FROM articulo_codigo WHERE localId = ?"), {localId});
    insertar(db, localId, C::idTemporal,
             QString::number(OfflineCacheRepository::idTemporalDesdeLocalId(localId)));
    if (!g.is_object()) return;
    const QString barras = campoTexto(g, "codigoBarras");
    const QString sku = campoTexto(g, "sku");
    const QString proveedor = campoTexto(g, "skuProveedor");
    insertar(db, localId, C::barras, clave(C::barras, barras));
    insertar(db, localId, C::sku, clave(C::sku, sku));
    insertar(db, localId, C::skuCompacto, clave(C::skuCompacto, sku));
    insertar(db, localId, C::skuProveedor, clave(C::skuProveedor, proveedor));
    insertar(db, localId, C::skuProveedorCompacto, clave(C::skuProveedorCompacto, proveedor));
}

void llenarTodos(OfflineDb& db) {
    TransaccionOffline t(db);
    db.ejecutar(QStringLiteral("DELETE FROM articulo_codigo"));
    // Fila por fila, sin tener el catálogo entero en memoria: la lectura y las escrituras
    // van por sentencias distintas de la misma conexión.
    db.recorrer(QStringLiteral("SELECT localId, json FROM articulo_cache"), {}, [&](const QSqlQuery& q) {
        const auto g = json::parsear(q.value(1).toString());
        // Una fila ilegible conserva al menos su id temporal; el escaneo no la hallaría igual.
        guardar(db, q.value(0).toString(), g ? *g : Json());
    });
    t.confirmar();
}

} // namespace nuvra::codigos_articulo
