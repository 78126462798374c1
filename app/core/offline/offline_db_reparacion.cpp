#include "core/offline/offline_db_reparacion.h"

#include "core/offline/errores_offline.h"
#include "core/offline/offline_db.h"
#include "core/ui/app_snackbar.h"
#include "marco/plataforma/escritura_entera.h"
#include "marco/registro.h"
#include "marco/reloj.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtEndian>
#include <atomic>

namespace nuvra {

namespace {

const QString kMemoria = QStringLiteral(":memory:");
const QString kDiarios[] = {QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")};

// Por qué el archivo no es una base de SQLite entera; nullopt si lo parece. Solo lee la
// cabecera (los primeros 100 bytes), así no crece con los datos.
std::optional<QString> danoEnCabecera(const QString& ruta) {
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly)) return std::nullopt; // lo dirá SQLite al abrir
    const qint64 tamano = archivo.size();
    if (tamano == 0) return std::nullopt; // SQLite toma un archivo vacío por base nueva
    const QByteArray cabecera = archivo.read(100);
    if (cabecera.size() < 100) return QStringLiteral("el archivo está cortado");
    if (!cabecera.startsWith(QByteArrayView("SQLite format 3\0", 16)))
        return QStringLiteral("el archivo no es una base de datos");
    const auto* b = reinterpret_cast<const uchar*>(cabecera.constData());
    qint64 pagina = qFromBigEndian<quint16>(b + 16);
    if (pagina == 1) pagina = 65536;
    const quint32 paginas = qFromBigEndian<quint32>(b + 28);
    // El número de páginas de la cabecera vale solo si lo escribió la misma versión que
    // cambió el archivo por última vez.
    const bool cuentaValida = qFromBigEndian<quint32>(b + 24) == qFromBigEndian<quint32>(b + 92);
    if (pagina < 512 || (pagina & (pagina - 1)) != 0) return QStringLiteral("la cabecera está dañada");
    if (cuentaValida && paginas > 0 && tamano < qint64(paginas) * pagina)
        return QStringLiteral("el archivo está cortado");
    return std::nullopt;
}

// Lo que SQLite dice al leer el esquema con una conexión propia: "no es una base" o
// "imagen dañada" (códigos 26 y 11) cuentan como archivo dañado; lo demás (bloqueada,
// sin permiso) lo dirá la apertura de siempre.
std::optional<QString> danoAlLeerEsquema(const QString& ruta) {
    static std::atomic<int> contador{0};
    const QString nombre = QStringLiteral("nuvra_offline_revision_%1").arg(++contador);
    std::optional<QString> dano;
    {
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nombre);
        d.setDatabaseName(ruta);
        d.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
        if (d.open()) {
            QSqlQuery q(d);
            if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"))) {
                const int codigo = q.lastError().nativeErrorCode().toInt() & 0xff;
                if (codigo == 26 || codigo == 11) dano = q.lastError().databaseText();
            }
            q.finish();
            d.close();
        }
    }
    QSqlDatabase::removeDatabase(nombre);
    return dano;
}

// nuvra_offline.db → nuvra_offline-danada-20261215-100000.db, sin pisar uno anterior.
QString rutaApartada(const QString& ruta) {
    const QFileInfo info(ruta);
    const QString base = info.absolutePath() + QLatin1Char('/') + info.completeBaseName() +
                         QStringLiteral("-danada-") + ahora().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString extension = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    QString destino = base + extension;
    for (int n = 2; QFile::exists(destino); ++n)
        destino = base + QStringLiteral("-%1").arg(n) + extension;
    return destino;
}

// Aparta el archivo y su diario (un -wal viejo se aplicaría sobre la base nueva).
QString apartar(const QString& ruta, const QString& motivo) {
    const QString destino = rutaApartada(ruta);
    QFile archivo(ruta);
    if (!archivo.rename(destino)) {
        throw ErrorEstadoOffline(QStringLiteral(u"la base local está dañada (%1) y no se pudo apartar: %2")
                                     .arg(motivo, archivo.errorString()));
    }
    for (const QString& diario : kDiarios) {
        if (QFile::exists(ruta + diario)) QFile::rename(ruta + diario, destino + diario);
    }
    qDebug().noquote() << QStringLiteral("OfflineDb: base dañada (%1) apartada en %2").arg(motivo, destino);
    return destino;
}

struct Objeto {
    QString tipo, nombre, sql;
};

QList<Objeto> objetosDe(OfflineDb& db) {
    QList<Objeto> lista;
    // Las tablas antes que sus índices.
    db.recorrer(QStringLiteral("SELECT type, name, sql FROM sqlite_master WHERE type IN ('table', 'index') "
                               "AND name NOT LIKE 'sqlite_%' ORDER BY type DESC, rowid"),
                {}, [&](const QSqlQuery& q) {
                    lista.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
                });
    return lista;
}

// La definición de una columna para ALTER TABLE ADD COLUMN, como la tiene la base de
// referencia. SQLite no añade una columna NOT NULL sin valor por omisión: esa vuelve sin la
// restricción (quien inserta siempre la da).
QString definicionColumna(const QSqlQuery& q) {
    QString d = QLatin1Char('"') + q.value(1).toString() + QLatin1Char('"');
    const QString tipo = q.value(2).toString();
    if (!tipo.isEmpty()) d += QLatin1Char(' ') + tipo;
    const QVariant omision = q.value(4);
    if (!omision.isNull()) {
        if (q.value(3).toInt() != 0) d += QStringLiteral(" NOT NULL");
        d += QStringLiteral(" DEFAULT ") + omision.toString();
    }
    return d;
}

} // namespace

std::optional<QString> revisarArchivoBaseOffline(const QString& ruta) {
    if (ruta.isEmpty() || ruta == kMemoria) return std::nullopt;
    const QString carpeta = QFileInfo(ruta).absolutePath();
    if (const auto fallo = probarEscrituraEnCarpeta(carpeta)) {
        if (fallo->discoLleno) throw ErrorEstadoOffline(QStringLiteral(u"el disco está lleno"));
        throw ErrorEstadoOffline(
            QStringLiteral("no se puede escribir en la carpeta de datos %1 (%2)").arg(carpeta, fallo->causa));
    }
    if (!QFileInfo(ruta).isFile()) return std::nullopt;
    std::optional<QString> dano = danoEnCabecera(ruta);
    if (!dano) dano = danoAlLeerEsquema(ruta);
    if (!dano) return std::nullopt;
    const QString destino = apartar(ruta, *dano);
    return QStringLiteral(u"La base de datos sin conexión estaba dañada (%1): quedó aparte en %2 y se "
                          u"empezó una nueva. Lo que no se había subido está en ese archivo.")
        .arg(*dano, destino);
}

void completarEsquemaOffline(OfflineDb& db) {
    if (db.ruta() == kMemoria) return;
    // La base de referencia: la que crean hoy los pasos de la migración desde cero.
    OfflineDb referencia(kMemoria);
    referencia.abrir_();
    if (!referencia.abierta()) return;

    QSet<QString> existentes;
    for (const Objeto& o : objetosDe(db))
        existentes.insert(o.tipo + QLatin1Char(':') + o.nombre);

    QStringList repuesto;
    TransaccionOffline transaccion(db);
    for (const Objeto& o : objetosDe(referencia)) {
        if (o.sql.isEmpty()) continue; // índices automáticos de una clave
        if (!existentes.contains(o.tipo + QLatin1Char(':') + o.nombre)) {
            db.ejecutar(o.sql);
            repuesto << o.nombre;
            continue;
        }
        if (o.tipo != QLatin1String("table")) continue;
        const QStringList tiene = db.columnas(o.nombre);
        QStringList faltan;
        // PRAGMA no admite valores ligados; la tabla es un nombre del propio esquema.
        referencia.recorrer(QStringLiteral("PRAGMA table_info(\"%1\")").arg(o.nombre), {},
                            [&](const QSqlQuery& q) {
                                if (!tiene.contains(q.value(1).toString())) faltan << definicionColumna(q);
                            });
        for (const QString& columna : std::as_const(faltan)) {
            db.ejecutar(QStringLiteral("ALTER TABLE \"%1\" ADD COLUMN %2").arg(o.nombre, columna));
            repuesto << o.nombre + QLatin1Char('.') + columna.section(QLatin1Char('"'), 1, 1);
        }
    }
    transaccion.confirmar();
    if (!repuesto.isEmpty())
        qDebug().noquote() << QStringLiteral("OfflineDb: esquema repuesto: ") + repuesto.join(QStringLiteral(", "));
}

QString textoBaseOfflineApagada(const QString& causa) {
    return QStringLiteral(u"El modo sin conexión queda apagado: %1.").arg(causa);
}

void avisarBaseOffline(const QString& titulo, const QString& texto) {
    AppSnackbar::OpcionesBanner opciones;
    opciones.duration = std::chrono::seconds(10);
    AppSnackbar::banner(titulo, texto, opciones);
}

QString causaFalloOffline(std::exception_ptr error) {
    if (auto* db = buscarSiExiste<OfflineDb>(); db && !db->abierta())
        return db->problema().isEmpty() ? QStringLiteral(u"la base local no está abierta") : db->problema();
    return causaLegibleOffline(error);
}

QString causaLegibleOffline(std::exception_ptr error) {
    try {
        if (error) std::rethrow_exception(error);
    } catch (const ErrorEstadoOffline& e) {
        return e.mensaje();
    } catch (const ErrorSqlOffline& e) {
        const QString texto = QString::fromUtf8(e.what());
        if (texto.contains(QLatin1String("disk is full"))) return QStringLiteral(u"el disco está lleno");
        if (texto.contains(QLatin1String("readonly database")))
            return QStringLiteral(u"la carpeta de datos es de solo lectura");
        if (texto.contains(QLatin1String("malformed")) || texto.contains(QLatin1String("not a database")))
            return QStringLiteral(u"la base local está dañada");
        return QStringLiteral("error de SQLite: ") + texto;
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return QStringLiteral("error desconocido");
}

QString textoGuardadoOfflineFallido(const QString& causa) {
    return QStringLiteral(u"No se pudo guardar sin conexión: %1.").arg(causa);
}

ErrorHttp errorGuardadoOfflineFallido(const ErrorHttp& red, std::exception_ptr local) {
    const QString texto = textoGuardadoOfflineFallido(causaFalloOffline(local));
    return ErrorHttp(red.tipo(), red.peticion(), texto,
                     red.respuesta() ? std::optional<RespuestaHttp>(*red.respuesta()) : std::nullopt,
                     std::make_exception_ptr(ErrorGuardadoOffline(texto)));
}

} // namespace nuvra
