#pragma once

// Piezas comunes de las pruebas de rendimiento que crecen con los datos: el tamaño leído de
// la línea de órdenes, la detención más larga del hilo de la ventana, la memoria residente,
// los resúmenes de las medidas y el ancla de sqlite3 a secas con que se compara cada figura
// en la misma corrida.
#include "core/formato/codigo_articulo.h"
#include "marco/json/json.h"

#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace nuvra::bench {

// Los tamaños de `--articulos=N[,M...]` (o `--filas=`), quitados de argv antes de que
// los lea Google Benchmark. Sin la opción, `porOmision`.
inline QList<int> tamanosDeLinea(int& argc, char** argv, const char* opcion, QList<int> porOmision) {
    const std::string prefijo = std::string("--") + opcion + "=";
    QList<int> tamanos;
    int escritos = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], prefijo.c_str(), prefijo.size()) == 0) {
            for (const QString& t : QString::fromLatin1(argv[i] + prefijo.size()).split(QLatin1Char(','))) {
                bool ok = false;
                const int n = t.trimmed().toInt(&ok);
                if (!ok || n < 1) throw std::invalid_argument("tamaño inválido en " + prefijo);
                tamanos << n;
            }
            continue;
        }
        argv[escritos++] = argv[i];
    }
    argc = escritos;
    return tamanos.isEmpty() ? porOmision : tamanos;
}

// Un temporizador de 1 ms en el hilo de la ventana: la detención más larga es el mayor
// hueco entre dos de sus disparos mientras se mide.
class MedidorDetencion {
public:
    MedidorDetencion() {
        temporizador_.setInterval(1);
        temporizador_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&temporizador_, &QTimer::timeout, [this] {
            maximoNs_ = std::max(maximoNs_, reloj_.nsecsElapsed());
            reloj_.restart();
        });
    }
    void empezar() {
        maximoNs_ = 0;
        reloj_.start();
        temporizador_.start();
    }
    // El hueco en curso también cuenta: una espera que no volvió al ciclo hasta el final.
    double terminarMs() {
        maximoNs_ = std::max(maximoNs_, reloj_.nsecsElapsed());
        temporizador_.stop();
        return static_cast<double>(maximoNs_) / 1e6;
    }

private:
    QTimer temporizador_;
    QElapsedTimer reloj_;
    qint64 maximoNs_ = 0;
};

// La memoria residente del proceso en KiB (Linux); 0 donde no se puede leer.
inline double memoriaResidenteKiB() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& linea : f.readAll().split('\n'))
        if (linea.startsWith("VmRSS:")) return linea.mid(6).trimmed().split(' ').first().toDouble();
    return 0;
}

// Mediana, percentil 90 y máximo de unas medidas.
struct Resumen {
    double mediana = 0, p90 = 0, maximo = 0;
};
inline Resumen resumir(std::vector<double> v) {
    if (v.empty()) return {};
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v[v.size() * 9 / 10], v.back()};
}

// sqlite3 a secas, sin Qt: el ancla de lo que cuestan las mismas sentencias.
class SqliteCrudo {
public:
    explicit SqliteCrudo(const QString& ruta) {
        if (sqlite3_open(ruta.toUtf8().constData(), &db_) != SQLITE_OK) throw std::runtime_error("sqlite3_open");
        ejecutar("PRAGMA journal_mode=WAL");
        ejecutar("PRAGMA synchronous=NORMAL");
    }
    ~SqliteCrudo() {
        for (auto* s : sentencias_)
            sqlite3_finalize(s);
        sqlite3_close(db_);
    }
    SqliteCrudo(const SqliteCrudo&) = delete;
    SqliteCrudo& operator=(const SqliteCrudo&) = delete;

    void ejecutar(const char* sql) {
        char* error = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
            const std::string texto = error ? error : "?";
            sqlite3_free(error);
            throw std::runtime_error(texto);
        }
    }
    // Preparada una vez; se reinicia en cada uso.
    sqlite3_stmt* preparar(const char* sql) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &s, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db_));
        sentencias_.push_back(s);
        return s;
    }
    static void texto(sqlite3_stmt* s, int i, const QByteArray& t) {
        sqlite3_bind_text(s, i, t.constData(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
    }
    // Corre la sentencia hasta el final; devuelve las filas que dio.
    static int correr(sqlite3_stmt* s) {
        int filas = 0;
        int r = 0;
        while ((r = sqlite3_step(s)) == SQLITE_ROW)
            ++filas;
        sqlite3_reset(s);
        if (r != SQLITE_DONE) throw std::runtime_error("sqlite3_step");
        return filas;
    }

private:
    sqlite3* db_ = nullptr;
    std::vector<sqlite3_stmt*> sentencias_;
};

} // namespace nuvra::bench

namespace nuvra::bench {

// La mediana de una lista de tiempos.
inline double mediana(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

// Un artículo ya escrito como lo guarda la caché, con sus códigos.
struct ArticuloCrudo {
    qint64 id = 0;
    QByteArray localId;
    QByteArray json;
    QByteArray barras;
    QByteArray sku;
    QByteArray skuCompacto;
    QByteArray proveedor;
    QByteArray proveedorCompacto;
};

// Un artículo de ferretería como lo manda el servidor, el mismo en cada prueba.
inline Json articuloDeFerreteria(int i) {
    static const char* nombres[] = {"Tornillo", "Tuerca", "Rondana", "Clavo", "Taquete", "Broca", "Lija", "Pegamento"};
    return Json{{"idArticulo", i},
                {"nombre", std::string(nombres[i % 8]) + " " + std::to_string(i)},
                {"descripcion", "Artículo de ferretería"},
                {"sku", "SKU-" + std::to_string(i)},
                {"skuProveedor", "PRV-" + std::to_string(i)},
                {"codigoBarras", "750" + std::to_string(1000000 + i)},
                {"precioCompra", 7.5},
                {"precioVenta", 12.9},
                {"stock", i % 40},
                {"unidadMedida", "PIEZA"},
                {"idDepartamento", 4},
                {"nombreDepartamento", "Ferretería"},
                {"imagenUrl", "https://img.nuvra.mx/a/" + std::to_string(i) + ".jpg"},
                {"eliminado", "N"}};
}

// Lo que el ancla escribe de un artículo: su JSON y sus códigos ya en la forma guardada.
inline ArticuloCrudo articuloCrudo(const Json& a) {
    ArticuloCrudo c;
    c.id = json::leerEntero(a, "idArticulo");
    c.localId = "srv-art-" + QByteArray::number(c.id);
    c.json = json::aBytes(a);
    const QString sku = json::leerTexto(a, "sku");
    const QString proveedor = json::leerTexto(a, "skuProveedor");
    c.barras = json::leerTexto(a, "codigoBarras").toUpper().toUtf8();
    c.sku = sku.toCaseFolded().toUtf8();
    c.skuCompacto = codigoCompactoArticulo(sku).toUtf8();
    c.proveedor = proveedor.toCaseFolded().toUtf8();
    c.proveedorCompacto = codigoCompactoArticulo(proveedor).toUtf8();
    return c;
}

// Las sentencias que escribe la descarga por página, con sqlite3 a secas sobre una base con
// el mismo esquema: buscar el id en id_map, guardarlo si es nuevo, la fila y sus códigos, una
// transacción por página.
class UpsertCrudo {
public:
    explicit UpsertCrudo(SqliteCrudo& db)
        : db_(db)
        , buscar_(db.preparar("SELECT m.localId, c.dirty FROM id_map m LEFT JOIN articulo_cache c ON c.localId = "
                              "m.localId WHERE m.entityType = 'articulo' AND m.serverId = ?"))
        , mapa_(db.preparar("INSERT OR REPLACE INTO id_map (entityType, localId, serverId) VALUES ('articulo', ?, ?)"))
        , sucia_(db.preparar("SELECT dirty FROM articulo_cache WHERE localId = ?"))
        , fila_(db.preparar("INSERT OR REPLACE INTO articulo_cache (localId, serverId, json, dirty, pendingDelete, "
                            "updatedAt, idEmpresa) VALUES (?, ?, ?, 0, 0, '2026-12-15T10:00:00.000', 1)"))
        , borrar_(db.preparar("DELETE FROM articulo_codigo WHERE localId = ?"))
        , codigo_(db.preparar("INSERT OR IGNORE INTO articulo_codigo (campo, codigo, localId) VALUES (?, ?, ?)")) {}

    void pagina(const std::vector<ArticuloCrudo>& articulos) {
        db_.ejecutar("BEGIN IMMEDIATE");
        for (const auto& a : articulos) {
            sqlite3_bind_int64(buscar_, 1, a.id);
            const bool conocido = sqlite3_step(buscar_) == SQLITE_ROW;
            sqlite3_reset(buscar_);
            if (!conocido) {
                SqliteCrudo::texto(mapa_, 1, a.localId);
                sqlite3_bind_int64(mapa_, 2, a.id);
                SqliteCrudo::correr(mapa_);
                SqliteCrudo::texto(sucia_, 1, a.localId);
                SqliteCrudo::correr(sucia_);
            }
            SqliteCrudo::texto(fila_, 1, a.localId);
            sqlite3_bind_int64(fila_, 2, a.id);
            SqliteCrudo::texto(fila_, 3, a.json);
            SqliteCrudo::correr(fila_);
            SqliteCrudo::texto(borrar_, 1, a.localId);
            SqliteCrudo::correr(borrar_);
            int campo = 0;
            for (const QByteArray* c : {&a.barras, &a.sku, &a.skuCompacto, &a.proveedor, &a.proveedorCompacto}) {
                ++campo;
                if (c->isEmpty()) continue;
                sqlite3_bind_int(codigo_, 1, campo);
                SqliteCrudo::texto(codigo_, 2, *c);
                SqliteCrudo::texto(codigo_, 3, a.localId);
                SqliteCrudo::correr(codigo_);
            }
            sqlite3_bind_int(codigo_, 1, 6);
            SqliteCrudo::texto(codigo_, 2, QByteArrayLiteral("-1"));
            SqliteCrudo::texto(codigo_, 3, a.localId);
            SqliteCrudo::correr(codigo_);
        }
        db_.ejecutar("COMMIT");
    }

private:
    SqliteCrudo& db_;
    sqlite3_stmt* buscar_;
    sqlite3_stmt* mapa_;
    sqlite3_stmt* sucia_;
    sqlite3_stmt* fila_;
    sqlite3_stmt* borrar_;
    sqlite3_stmt* codigo_;
};

} // namespace nuvra::bench

namespace nuvra::bench {

// El ancla de la descarga: las páginas escritas con sqlite3 a secas en la base vacía `ruta`;
// devuelve cuánto tardó, en milisegundos.
inline double anclaUpsert(const QString& ruta, const std::vector<std::vector<ArticuloCrudo>>& paginas) {
    SqliteCrudo crudo(ruta);
    UpsertCrudo upsert(crudo);
    QElapsedTimer reloj;
    reloj.start();
    for (const auto& p : paginas)
        upsert.pagina(p);
    return static_cast<double>(reloj.nsecsElapsed()) / 1e6;
}

} // namespace nuvra::bench
