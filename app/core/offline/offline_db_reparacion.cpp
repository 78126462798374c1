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
#include <QTemporaryFile>
#include <QtEndian>
#include <atomic>

namespace nuvra {

namespace {

const QString kMemoria = QStringLiteral(":memory:");
const QString kDiarios[] = {QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")};

// El diario WAL (-wal) que SQLite aplicaría al abrir, leído como lo lee SQLite: su cabecera y
// sus marcos válidos (las sales de la cabecera y la suma acumulada de cada marco). De lo que
// se confirmó, las páginas de la base que trae y el identificador de la base (application_id)
// de cada copia de la página 1. Un diario ilegible o sin marcos válidos SQLite lo descarta solo:
// queda con `pagina` en 0.
struct DiarioWal {
    qint64 pagina = 0;
    QSet<quint32> paginas;
    QList<quint32> idsPaginaUno;
};

DiarioWal leerDiario(const QString& ruta) {
    constexpr qint64 kCabeceraWal = 32, kCabeceraMarco = 24;
    DiarioWal leido;
    QFile diario(ruta + QStringLiteral("-wal"));
    if (!diario.open(QIODevice::ReadOnly) || diario.size() < kCabeceraWal) return leido;
    const QByteArray cabecera = diario.read(kCabeceraWal);
    const auto* w = reinterpret_cast<const uchar*>(cabecera.constData());
    const quint32 magia = qFromBigEndian<quint32>(w);
    if ((magia & 0xfffffffe) != 0x377f0682 || qFromBigEndian<quint32>(w + 4) != 3007000) return leido;
    const bool granEndian = (magia & 1) != 0;
    auto palabra = [granEndian](const uchar* p) {
        return granEndian ? qFromBigEndian<quint32>(p) : qFromLittleEndian<quint32>(p);
    };
    auto sumar = [&](const uchar* p, qint64 n, quint32& s0, quint32& s1) {
        for (qint64 i = 0; i + 8 <= n; i += 8) {
            s0 += palabra(p + i) + s1;
            s1 += palabra(p + i + 4) + s0;
        }
    };
    quint32 s0 = 0, s1 = 0;
    sumar(w, 24, s0, s1);
    if (s0 != qFromBigEndian<quint32>(w + 24) || s1 != qFromBigEndian<quint32>(w + 28)) return leido;
    qint64 pagina = qFromBigEndian<quint32>(w + 8);
    if (pagina == 1) pagina = 65536;
    if (pagina < 512 || pagina > 65536 || (pagina & (pagina - 1)) != 0) return leido;
    const QByteArray sales = cabecera.mid(16, 8);

    // Lo visto desde la última confirmación: cuenta solo al confirmarse.
    std::optional<quint32> idSinConfirmar;
    QSet<quint32> sinConfirmar;
    bool hayMarcos = false;
    for (;;) {
        const QByteArray marco = diario.read(kCabeceraMarco + pagina);
        if (marco.size() < kCabeceraMarco + pagina) break;
        const auto* m = reinterpret_cast<const uchar*>(marco.constData());
        if (marco.mid(8, 8) != sales) break;
        sumar(m, 8, s0, s1);
        sumar(m + kCabeceraMarco, pagina, s0, s1);
        if (s0 != qFromBigEndian<quint32>(m + 16) || s1 != qFromBigEndian<quint32>(m + 20)) break;
        hayMarcos = true;
        const quint32 numero = qFromBigEndian<quint32>(m);
        sinConfirmar.insert(numero);
        if (numero == 1) idSinConfirmar = qFromBigEndian<quint32>(m + kCabeceraMarco + 68);
        if (qFromBigEndian<quint32>(m + 4) != 0) { // marco que confirma
            if (idSinConfirmar) leido.idsPaginaUno << *idSinConfirmar;
            idSinConfirmar.reset();
            leido.paginas.unite(sinConfirmar);
            sinConfirmar.clear();
        }
    }
    if (hayMarcos) leido.pagina = pagina;
    return leido;
}

// Por qué el archivo no es una base de SQLite entera; nullopt si lo parece. Lee la cabecera (los
// primeros 100 bytes); `diario` es su -wal, que cuenta solo si el archivo es más corto de lo que
// ella dice.
std::optional<QString> danoEnCabecera(const QString& ruta, const DiarioWal& diario) {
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
    if (cuentaValida && paginas > 0 && tamano < qint64(paginas) * pagina) {
        // Un volcado del WAL cortado a medias (el programa cerrado a la fuerza, la luz) deja así
        // la base: su página 1 ya con el tamaño nuevo y las siguientes aún sin copiar. En Windows
        // SQLite no alarga el archivo antes de copiarlas, como en Linux. Si el -wal trae
        // confirmada cada página que falta, SQLite la lee de ahí y termina el volcado: la base
        // está entera. Un -wal de otra base (con otro identificador en su página 1) no la
        // completa: se apartará sin aplicarse.
        const quint32 idBase = qFromBigEndian<quint32>(b + 68);
        bool completa = diario.pagina == pagina;
        for (const quint32 id : diario.idsPaginaUno)
            if (id != 0 && idBase != 0 && id != idBase) completa = false;
        for (quint32 p = quint32(tamano / pagina) + 1; completa && p <= paginas; ++p)
            completa = diario.paginas.contains(p);
        if (!completa) return QStringLiteral("el archivo está cortado");
    }
    return std::nullopt;
}

// Lo que SQLite dice al leer el esquema con una conexión propia: "no es una base" o
// "imagen dañada" (códigos 26 y 11) cuentan como archivo dañado; lo demás (bloqueada,
// sin permiso) lo dirá la apertura de siempre. También la versión de su esquema (0 si no se
// pudo leer).
struct LecturaEsquema {
    std::optional<QString> dano;
    int version = 0;
};

LecturaEsquema leerEsquema(const QString& ruta, int esperaOcupadaMs) {
    static std::atomic<int> contador{0};
    const QString nombre = QStringLiteral("nuvra_offline_revision_%1").arg(++contador);
    LecturaEsquema lectura;
    {
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nombre);
        d.setDatabaseName(ruta);
        d.setConnectOptions(
            QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=%1").arg(esperaOcupadaMs));
        if (d.open()) {
            QSqlQuery q(d);
            if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"))) {
                const int codigo = q.lastError().nativeErrorCode().toInt() & 0xff;
                if (codigo == 26 || codigo == 11) lectura.dano = q.lastError().databaseText();
            } else if (q.exec(QStringLiteral("PRAGMA user_version")) && q.next()) {
                lectura.version = q.value(0).toInt();
            }
            q.finish();
            d.close();
        }
    }
    QSqlDatabase::removeDatabase(nombre);
    return lectura;
}

// Un diario que no es de esta base (copiado de otra, o el de la base anterior a una
// restauración) se aplicaría sin más sobre sus páginas: si su tamaño de página no es el de la
// base, o una de sus páginas 1 confirmadas dice otra base, no es suyo.
std::optional<QString> diarioAjeno(const QString& ruta, const DiarioWal& diario) {
    QFile base(ruta);
    if (!base.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray cabeceraBase = base.read(100);
    base.close();
    if (cabeceraBase.size() < 100) return std::nullopt; // base nueva: todo está en el diario
    const auto* b = reinterpret_cast<const uchar*>(cabeceraBase.constData());
    qint64 paginaBase = qFromBigEndian<quint16>(b + 16);
    if (paginaBase == 1) paginaBase = 65536;
    const quint32 idBase = qFromBigEndian<quint32>(b + 68);

    if (diario.pagina == 0) return std::nullopt;
    if (diario.pagina != paginaBase)
        return QStringLiteral(u"sus páginas son de %1 bytes y las de la base de %2")
            .arg(diario.pagina)
            .arg(paginaBase);
    // Una página 1 sin identificador es de antes de que esta base lo tuviera (el diario de una
    // base nueva empieza así, y sigue así tras un volcado que ya dejó el identificador en la
    // base): no dice de quién es. Una base aún sin identificador (de antes, o el diario tiene
    // justo el cambio que se lo pone) no dice nada: se aplica como siempre.
    if (idBase == 0) return std::nullopt;
    for (const quint32 id : diario.idsPaginaUno)
        if (id != 0 && id != idBase) return QStringLiteral(u"es de otra base de datos");
    return std::nullopt;
}

// nuvra_offline.db → nuvra_offline-danada-20261215-100000.db (o con la etiqueta dada), sin
// pisar uno anterior ni su diario.
QString rutaApartada(const QString& ruta, const QString& etiqueta = QStringLiteral("danada")) {
    const QFileInfo info(ruta);
    const QString base = info.absolutePath() + QLatin1Char('/') + info.completeBaseName() + QLatin1Char('-') +
                         etiqueta + QLatin1Char('-') + ahora().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString extension = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    auto ocupado = [](const QString& destino) {
        if (QFileInfo(destino).exists() || QFileInfo(destino).isSymLink()) return true;
        for (const QString& diario : kDiarios)
            if (QFileInfo(destino + diario).exists()) return true;
        return false;
    };
    QString destino = base + extension;
    for (int n = 2; ocupado(destino); ++n)
        destino = base + QStringLiteral("-%1").arg(n) + extension;
    return destino;
}

// Aparta el archivo y su diario (un -wal viejo se aplicaría sobre la base nueva).
QString apartar(const QString& ruta, const QString& motivo,
                const QString& etiqueta = QStringLiteral("danada")) {
    const QString destino = rutaApartada(ruta, etiqueta);
    QFile archivo(ruta);
    if (!archivo.rename(destino)) {
        throw ErrorEstadoOffline(
            QStringLiteral(u"la base local no se pudo apartar (%1): %2").arg(motivo, archivo.errorString()));
    }
    for (const QString& diario : kDiarios) {
        if (QFile::exists(ruta + diario)) QFile::rename(ruta + diario, destino + diario);
    }
    qDebug().noquote() << QStringLiteral("OfflineDb: base apartada (%1) en %2").arg(motivo, destino);
    return destino;
}

// Aparta solo el diario (y su índice -shm, que es de ese diario): la base queda como estaba.
QString apartarDiario(const QString& ruta, const QString& motivo) {
    const QString destino = rutaApartada(ruta) + QStringLiteral("-wal");
    QFile diario(ruta + QStringLiteral("-wal"));
    if (!diario.rename(destino)) {
        throw ErrorEstadoOffline(
            QStringLiteral(u"el diario de la base local no es suyo (%1) y no se pudo apartar: %2")
                .arg(motivo, diario.errorString()));
    }
    const QString indice = ruta + QStringLiteral("-shm");
    if (QFileInfo(indice).exists()) QFile::rename(indice, destino.chopped(4) + QStringLiteral("-shm"));
    qDebug().noquote() << QStringLiteral("OfflineDb: diario ajeno (%1) apartado en %2").arg(motivo, destino);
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

// Si el código de SQLite dice que la unidad no da candados de archivo o memoria compartida
// (los extendidos de SQLITE_IOERR que da un candado o el índice del WAL).
bool esFalloDeUnidad(int codigoExtendido) {
    switch (codigoExtendido) {
    case 3850: // SQLITE_IOERR_LOCK
    case 2314: // SQLITE_IOERR_RDLOCK
    case 2058: // SQLITE_IOERR_UNLOCK
    case 3594: // SQLITE_IOERR_CHECKRESERVEDLOCK
    case 4618: // SQLITE_IOERR_SHMOPEN
    case 4874: // SQLITE_IOERR_SHMSIZE
    case 5130: // SQLITE_IOERR_SHMLOCK
    case 5386: // SQLITE_IOERR_SHMMAP
        return true;
    default:
        return false;
    }
}

// Si en la carpeta SQLite puede tomar sus candados de archivo y mapear la memoria compartida del
// WAL. En una unidad de red o de FUSE sin candados, el sistema contesta ENOLCK, que SQLite da
// por "ocupada": esperarla no sirve de nada (el arranque se quedaba segundos esperando) y
// reintentarla tampoco. Se prueba con una base propia de nombre nuevo, que ningún otro programa
// puede tener tomada, sin esperar a nadie: cualquier negativa ahí es de la unidad. Lo que no sea
// eso (no se pudo ni crear) lo dirá la apertura de siempre.
void probarUnidadDeDatos(const QString& carpeta) {
    QTemporaryFile archivo(carpeta + QStringLiteral("/.sondeo-nuvra-XXXXXX"));
    if (!archivo.open()) return;
    const QString ruta = archivo.fileName();
    archivo.close();
    static std::atomic<int> contador{0};
    const QString nombre = QStringLiteral("nuvra_offline_sondeo_%1").arg(++contador);
    bool sinCandados = false;
    {
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nombre);
        d.setDatabaseName(ruta);
        d.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
        if (d.open()) {
            QSqlQuery q(d);
            // Nada de esto tiene que llegar al disco: el archivo se borra al terminar.
            for (const char* sql :
                 {"PRAGMA synchronous=OFF", "PRAGMA journal_mode=WAL", "CREATE TABLE sondeo (x)"}) {
                if (q.exec(QLatin1String(sql))) continue;
                const int codigo = q.lastError().nativeErrorCode().toInt();
                sinCandados = (codigo & 0xff) == 5 || (codigo & 0xff) == 6 || esFalloDeUnidad(codigo);
                break;
            }
            q.finish();
            d.close();
        }
    }
    QSqlDatabase::removeDatabase(nombre);
    for (const QString& diario : kDiarios)
        QFile::remove(ruta + diario);
    QFile::remove(ruta);
    if (sinCandados) throw ErrorUnidadOffline(ErrorUnidadOffline::causa());
}

} // namespace

std::optional<QString> revisarArchivoBaseOffline(const QString& ruta, int esperaOcupadaMs) {
    if (ruta.isEmpty() || ruta == kMemoria) return std::nullopt;
    const QString carpeta = QFileInfo(ruta).absolutePath();
    if (const auto fallo = probarEscrituraEnCarpeta(carpeta)) {
        if (fallo->discoLleno) throw ErrorEstadoOffline(QStringLiteral(u"el disco está lleno"));
        throw ErrorEstadoOffline(
            QStringLiteral("no se puede escribir en la carpeta de datos %1 (%2)").arg(carpeta, fallo->causa));
    }
    // SQLite abre la ruta siguiendo enlaces y escribe donde apunten: la base y sus diarios
    // son archivos del usuario o no se abren.
    for (const QString& archivo : {ruta, ruta + kDiarios[0], ruta + kDiarios[1], ruta + kDiarios[2]}) {
        if (const auto fallo = revisarArchivoPropio(archivo)) throw ErrorEstadoOffline(fallo->causa);
    }
    probarUnidadDeDatos(carpeta);
    if (!QFileInfo(ruta).isFile()) return std::nullopt;
    QStringList avisos;
    // El -wal se lee una vez: lo miran la cabecera de una base cortada y la revisión de su dueño.
    const DiarioWal diario = leerDiario(ruta);
    std::optional<QString> dano = danoEnCabecera(ruta, diario);
    if (!dano) {
        if (const auto ajeno = diarioAjeno(ruta, diario)) {
            const QString destino = apartarDiario(ruta, *ajeno);
            avisos << QStringLiteral(
                          u"El diario de la base de datos sin conexión no era suyo (%1): quedó aparte "
                          u"en %2 sin aplicarse, y la base sigue con lo que tenía.")
                          .arg(*ajeno, destino);
        }
    }
    LecturaEsquema lectura;
    if (!dano) lectura = leerEsquema(ruta, esperaOcupadaMs);
    if (!dano) dano = lectura.dano;
    if (dano) {
        const QString destino = apartar(ruta, *dano);
        avisos << QStringLiteral(u"La base de datos sin conexión estaba dañada (%1): quedó aparte en %2 y se "
                                 u"empezó una nueva. Lo que no se había subido está en ese archivo.")
                      .arg(*dano, destino);
    } else if (lectura.version > OfflineDb::versionEsquema) {
        // Rebajarla de versión la dejaría con un esquema que su programa ya no reconoce; usarla
        // tal cual, escribiendo sin lo que esa versión añadió, podría romperle sus reglas.
        const QString motivo = QStringLiteral(u"versión %1 del esquema").arg(lectura.version);
        const QString destino = apartar(ruta, motivo, QStringLiteral("version%1").arg(lectura.version));
        avisos << QStringLiteral(
                      u"La base de datos sin conexión es de una versión más nueva del programa "
                      u"(esquema %1; esta versión usa el %2): quedó aparte, sin cambios, en %3 y se "
                      u"empezó una nueva. Lo que no se había subido está en ese archivo.")
                      .arg(lectura.version)
                      .arg(OfflineDb::versionEsquema)
                      .arg(destino);
    }
    if (avisos.isEmpty()) return std::nullopt;
    return avisos.join(QLatin1Char(' '));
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

namespace {

QString causaDeSqlite(int extendido, const QString& texto) {
    // Por el código cuando lo hay; por el texto de SQLite si no (un error sin código del
    // controlador, o uno guardado como texto).
    const int codigo = extendido & 0xff;
    auto es = [&](int c, const char* frase) { return codigo == c || texto.contains(QLatin1String(frase)); };
    // Antes que "el disco falló": la base abrió y la unidad negó después un candado o la memoria
    // compartida del WAL.
    if (esFalloDeUnidad(extendido)) return ErrorUnidadOffline::causa();
    if (es(13, "disk is full")) return QStringLiteral(u"el disco está lleno");
    if (es(5, "database is locked") || es(6, "table is locked"))
        return QStringLiteral(u"otro programa tiene ocupada la base local");
    if (es(8, "readonly database")) return QStringLiteral(u"la carpeta de datos es de solo lectura");
    if (es(14, "unable to open database file"))
        return QStringLiteral(u"no se puede abrir la carpeta de datos o el archivo de la base local");
    if (es(11, "malformed") || es(26, "not a database")) return QStringLiteral(u"la base local está dañada");
    if (es(10, "disk I/O error")) return QStringLiteral(u"el disco falló al leer o escribir la base local");
    if (es(3, "access permission denied") || es(23, "authorization denied"))
        return QStringLiteral(u"no hay permiso para usar la base local");
    return QStringLiteral(u"la base local falló (el detalle quedó en la consola)");
}

} // namespace

QString causaLegibleOffline(std::exception_ptr error) {
    try {
        if (error) std::rethrow_exception(error);
    } catch (const ErrorEstadoOffline& e) {
        return e.mensaje();
    } catch (const ErrorSqlOffline& e) {
        const QString texto = QString::fromUtf8(e.what());
        // El texto técnico es para quien revise la consola, no para quien vende.
        qDebug().noquote()
            << QStringLiteral("OfflineDb: SQLite (%1): %2").arg(e.codigoExtendido()).arg(texto);
        return causaDeSqlite(e.codigoExtendido(), texto);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return QStringLiteral("error desconocido");
}

bool esErrorOffline(std::exception_ptr error) {
    try {
        if (error) std::rethrow_exception(error);
    } catch (const ErrorEstadoOffline&) {
        return true;
    } catch (const ErrorSqlOffline&) {
        return true;
    } catch (...) {
    }
    return false;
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
