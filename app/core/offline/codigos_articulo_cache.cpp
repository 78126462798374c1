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

// Los cinco de escaneo de lo guardado, en el orden de CampoCodigoArticulo desde `barras`,
// ya en su forma guardada (vacíos incluidos).
std::array<std::pair<CampoCodigoArticulo, QString>, 5> deEscaneo(const Json& g) {
    using C = CampoCodigoArticulo;
    const QString barras = campoTexto(g, "codigoBarras");
    const QString sku = campoTexto(g, "sku");
    const QString proveedor = campoTexto(g, "skuProveedor");
    return {std::pair{C::barras, clave(C::barras, barras)}, std::pair{C::sku, clave(C::sku, sku)},
            std::pair{C::skuCompacto, clave(C::skuCompacto, sku)},
            std::pair{C::skuProveedor, clave(C::skuProveedor, proveedor)},
            std::pair{C::skuProveedorCompacto, clave(C::skuProveedorCompacto, proveedor)}};
}

// Los códigos de una fila, ya en su forma guardada; los vacíos no van.
QList<std::pair<CampoCodigoArticulo, QString>> codigosDe(const QString& localId, const Json& g) {
    QList<std::pair<CampoCodigoArticulo, QString>> codigos;
    codigos.append({CampoCodigoArticulo::idTemporal,
                    QString::number(OfflineCacheRepository::idTemporalDesdeLocalId(localId))});
    if (g.is_object())
        for (auto& c : deEscaneo(g))
            codigos.append(std::move(c));
    codigos.removeIf([](const auto& c) { return c.second.isEmpty(); });
    return codigos;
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
    db.ejecutar(QStringLiteral("DELETE FROM articulo_codigo WHERE localId = ?"), {localId});
    for (const auto& [campo, codigo] : codigosDe(localId, g))
        db.ejecutar(QStringLiteral("INSERT OR IGNORE INTO articulo_codigo (campo, codigo, localId) VALUES (?, ?, ?)"),
                    {static_cast<int>(campo), codigo, localId});
}

std::array<QByteArray, 5> codigosDeEscaneo(const Json& g) {
    std::array<QByteArray, 5> codigos;
    if (!g.is_object()) return codigos;
    const auto textos = deEscaneo(g);
    for (size_t i = 0; i < textos.size(); ++i)
        codigos[i] = textos[i].second.toUtf8();
    return codigos;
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
