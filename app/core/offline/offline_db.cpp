#include "core/offline/offline_db.h"

#include "core/offline/codigos_articulo_cache.h"
#include "core/offline/errores_offline.h"
#include "core/offline/offline_comun.h"
#include "core/offline/offline_db_reparacion.h"
#include "core/offline/tipo_operacion_sync.h"
#include "marco/lanzar.h"
#include "marco/plataforma/carpetas_app.h"
#include "marco/registro.h"
#include "marco/resultado.h"

#include <QDebug>
#include <QPointer>
#include <QRandomGenerator>
#include <QSqlError>
#include <atomic>

namespace nuvra {

namespace {

QString nuevoNombreConexion() {
    static std::atomic<int> contador{0};
    return QStringLiteral("nuvra_offline_%1").arg(++contador);
}

const QString kCrearIdMap = QStringLiteral(
    "CREATE TABLE id_map (entityType TEXT NOT NULL, localId TEXT NOT NULL, serverId INTEGER NOT NULL, "
    "PRIMARY KEY (entityType, localId))");
const QString kCrearOutbox = QStringLiteral(
    "CREATE TABLE outbox (id INTEGER PRIMARY KEY AUTOINCREMENT, entityType TEXT NOT NULL, "
    "localId TEXT NOT NULL, op TEXT NOT NULL, payloadJson TEXT NOT NULL, estado TEXT NOT NULL, "
    "intentos INTEGER NOT NULL DEFAULT 0, error TEXT, createdAt TEXT NOT NULL, updatedAt TEXT NOT NULL)");
const QString kCrearArticuloCache = QStringLiteral(
    "CREATE TABLE articulo_cache (localId TEXT PRIMARY KEY, serverId INTEGER, json TEXT NOT NULL, "
    "dirty INTEGER NOT NULL DEFAULT 0, pendingDelete INTEGER NOT NULL DEFAULT 0, updatedAt TEXT NOT NULL)");
const QString kCrearArticuloImagenLocal = QStringLiteral(
    "CREATE TABLE articulo_imagen_local (localId TEXT PRIMARY KEY, articuloLocalId TEXT NOT NULL, "
    "slot INTEGER NOT NULL, filePath TEXT NOT NULL, fileName TEXT, estado TEXT NOT NULL, serverUrl TEXT, "
    "idRecurso INTEGER, createdAt TEXT NOT NULL)");
const QString kCrearClienteCache = QStringLiteral(
    "CREATE TABLE cliente_cache (localId TEXT PRIMARY KEY, serverId INTEGER, json TEXT NOT NULL, "
    "dirty INTEGER NOT NULL DEFAULT 0, updatedAt TEXT NOT NULL)");
const QString kCrearVentaLocal = QStringLiteral(
    "CREATE TABLE venta_local (localId TEXT PRIMARY KEY, serverId INTEGER, folio TEXT NOT NULL, "
    "tipoDocumento TEXT NOT NULL, estadoSync TEXT NOT NULL, payloadJson TEXT NOT NULL, error TEXT, "
    "createdAt TEXT NOT NULL, updatedAt TEXT NOT NULL)");

std::atomic<qint64> esperaReintentoMs{30000};

// Lo que otro programa tenga ocupada la base se espera al arrancar (la subida en segundo plano
// la toma un momento); en un reintento, poco: la ventana no se detiene por él.
std::atomic<int> esperaOcupadaArranqueMs{5000};
constexpr int kEsperaOcupadaReintento = 200;

const QString kRutaEnMemoria = QStringLiteral(":memory:");

// El tope del WAL tras cada vuelta al principio: el espacio que ocupó una racha de escrituras
// vuelve al disco, que puede estar casi lleno.
const QString kLimiteDiario = QStringLiteral("PRAGMA journal_size_limit=4194304");

const QString kSincroniaCompleta = QStringLiteral("PRAGMA synchronous=FULL");
const QString kSincroniaDiferida = QStringLiteral("PRAGMA synchronous=NORMAL");

// Se deja al subir de versión una base con catálogo: sus códigos se llenan fuera del hilo
// de la ventana, y si el programa cae a medias se llenan en la siguiente apertura.
const QString kCodigosPendientes = QStringLiteral("pendiente.codigos.articulo");

} // namespace

QString OfflineDb::rutaPorOmision() {
    return CarpetasApp::datos() + QLatin1Char('/') + nombreArchivo();
}

OfflineDb* OfflineDb::abiertaEnRegistro() {
    auto* db = buscarSiExiste<OfflineDb>();
    return db && db->abierta() ? db : nullptr;
}

OfflineDb::OfflineDb(QString ruta)
    : ruta_(std::move(ruta)) {}

OfflineDb::~OfflineDb() {
    cerrar_();
}

std::unique_ptr<OfflineDb> OfflineDb::conexionDeTrabajo(QString ruta) {
    auto db = std::make_unique<OfflineDb>(std::move(ruta));
    db->deTrabajo_ = true;
    db->abrir_();
    return db;
}

QCoro::Task<OfflineDb*> OfflineDb::init() {
    iniciada_ = true;
    abrir_();
    if (abierta_) {
        auto llenado = llenarCodigosPendientes_();
        co_await std::move(llenado);
    }
    co_return this;
}

void OfflineDb::ponerEsperaReintento(std::chrono::milliseconds espera) {
    esperaReintentoMs = espera.count();
}

void OfflineDb::ponerEsperaOcupadaArranque(std::chrono::milliseconds espera) {
    esperaOcupadaArranqueMs = static_cast<int>(espera.count());
}

QCoro::Task<bool> OfflineDb::reintentarApertura() {
    if (abierta_) co_return true;
    if (!iniciada_ || deTrabajo_) co_return false;
    abrir_();
    if (!abierta_) co_return false;
    if (reintento_) reintento_->stop();
    auto llenado = llenarCodigosPendientes_();
    co_await std::move(llenado);
    co_return abierta_;
}

QCoro::Task<bool> OfflineDb::reintentarRegistrada() {
    auto* db = buscarSiExiste<OfflineDb>();
    if (!db) co_return false;
    auto tarea = db->reintentarApertura();
    co_return co_await std::move(tarea);
}

void OfflineDb::programarReintento_() {
    if (!iniciada_ || deTrabajo_ || rutaEfectiva_ == kRutaEnMemoria) return;
    if (!reintento_) {
        reintento_ = std::make_unique<QTimer>();
        reintento_->setSingleShot(true);
        connect(reintento_.get(), &QTimer::timeout, this,
                [this] {
                    // Cerrada la base, la corrutina ya no se ligaría: no se arranca.
                    if (!cerrado()) lanzar(reintentarPorTemporizador_(), QStringLiteral("Offline"));
                });
    }
    reintento_->start(std::chrono::milliseconds(esperaReintentoMs.load()));
}

QCoro::Task<> OfflineDb::reintentarPorTemporizador_() {
    auto tarea = reintentarApertura();
    const bool abierta = co_await std::move(tarea);
    if (abierta) Q_EMIT reabiertaPorReintento();
}

TrabajadorBaseOffline& OfflineDb::trabajador_() {
    if (!trabajadorBase_) trabajadorBase_ = std::make_unique<TrabajadorBaseOffline>(rutaEfectiva_);
    return *trabajadorBase_;
}

void OfflineDb::pedirVolcado_() {
    // El hilo del volcado va con el de la base, y nace aquí si nada lo pidió antes: sin él, lo
    // que se vende antes de la primera descarga o subida llenaba el WAL hasta el volcado de
    // quien confirma, a las mil páginas (unas sesenta ventas).
    if (deTrabajo_ || !abierta_ || rutaEfectiva_ == kRutaEnMemoria) return;
    trabajador_().avisarVolcado();
}

QCoro::Task<> OfflineDb::llenarCodigosPendientes_() {
    if (valor(QStringLiteral("SELECT valor FROM sync_estado WHERE clave = ?"), {kCodigosPendientes}).isNull()) {
        co_return;
    }
    try {
        auto llenar = [](OfflineDb& db) {
            TransaccionOffline t(db);
            codigos_articulo::llenarTodos(db);
            db.ejecutar(QStringLiteral("DELETE FROM sync_estado WHERE clave = ?"), {kCodigosPendientes});
            t.confirmar();
        };
        auto tarea = enTrabajador(std::move(llenar));
        co_await std::move(tarea);
    } catch (const std::exception& e) {
        // La base sigue abierta: el escaneo sin red no hallará los códigos aún no guardados,
        // y la siguiente apertura lo vuelve a intentar.
        qDebug().noquote() << QStringLiteral("OfflineDb: no se llenaron los códigos de artículos: ") +
                                  QString::fromUtf8(e.what());
    }
}

QSqlDatabase OfflineDb::db() const {
    if (!abierta_) throw ErrorEstadoOffline(ErrorEstadoOffline::sinBaseLocal());
    return QSqlDatabase::database(nombreConexion_, false);
}

void OfflineDb::onClose() {
    if (reintento_) reintento_->stop();
    iniciada_ = false;
    cerrar_();
}

void OfflineDb::abrir_() {
    if (abierta_) return;
    problema_.clear();
    try {
        if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE"))) {
            throw ErrorSqlOffline(QStringLiteral("el controlador QSQLITE no está disponible"));
        }
        rutaEfectiva_ = ruta_.isEmpty() ? rutaPorOmision() : ruta_;
        const bool reintento = !problemaAvisado_.isEmpty();
        const int esperaOcupada = reintento ? kEsperaOcupadaReintento : esperaOcupadaArranqueMs.load();
        // Las conexiones de trabajo abren con la de la ventana ya abierta: revisar el archivo
        // entonces (abrirlo y cerrarlo) soltaría los candados de SQLite de todo el proceso.
        std::optional<QString> apartada;
        if (!deTrabajo_) apartada = revisarArchivoBaseOffline(rutaEfectiva_, esperaOcupada);
        nombreConexion_ = nuevoNombreConexion();
        {
            QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nombreConexion_);
            d.setDatabaseName(rutaEfectiva_);
            // Otro proceso (la subida en segundo plano) puede tener la base ocupada un momento.
            d.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(esperaOcupada));
            if (!d.open())
                throw ErrorSqlOffline(d.lastError().text(), d.lastError().nativeErrorCode().toInt());
        }
        abierta_ = true;
        if (deTrabajo_) {
            // La otra conexión ya dejó la base en WAL y con su esquema al día. Lo que escribe este
            // hilo (la descarga del catálogo, los estados de la subida) nadie lo espera fila por
            // fila: con NORMAL llega al disco en cada volcado, sin un fsync por página o lote; un
            // corte de luz solo lo hace bajar o subir otra vez, con las mismas claves.
            ejecutar(kLimiteDiario);
            ejecutar(kSincroniaDiferida);
            ejecutar(QStringLiteral("PRAGMA cache_size=-32000"));
            valor(QStringLiteral("PRAGMA mmap_size=268435456"));
            // Las sentencias de un lote (tomar las filas, anotar sus estados, sus filas locales)
            // cambian cientos de filas cada una: SQLite abre para cada una un diario de la
            // sentencia o una tabla intermedia, y en disco eran un archivo creado, escrito y
            // borrado por sentencia, casi una quinta parte del tiempo de este hilo en la subida.
            // Son del tamaño de un lote y duran lo que la sentencia.
            ejecutar(QStringLiteral("PRAGMA temp_store=MEMORY"));
            return;
        }
        valor(QStringLiteral("PRAGMA journal_mode=WAL"));
        // Lo que esta conexión confirma es lo que el programa da por guardado (una venta sin red,
        // una fila del outbox, una entrada del diario): con FULL cada confirmación lleva el WAL
        // al disco antes de volver, y un corte de luz no se lleva nada de eso. Con NORMAL el WAL
        // llegaba al disco solo en cada volcado, y lo vendido desde el último se perdía con la
        // luz aunque ya tuviera su ticket. Lo que nadie espera ver guardado fila por fila va
        // diferido (ConfirmacionDiferida), y la conexión del hilo de la base sigue en NORMAL.
        ejecutar(kSincroniaCompleta);
        // El catálogo y el outbox se recorren enteros a menudo: que quepan en memoria y se
        // lean mapeados, sin una llamada al sistema por página.
        ejecutar(QStringLiteral("PRAGMA cache_size=-32000"));
        valor(QStringLiteral("PRAGMA mmap_size=268435456"));
        // El volcado del WAL a la base (copiar sus páginas y un fsync) lo hace quien confirma
        // cuando el WAL pasa del límite. Un hilo propio copia antes lo que escriben el hilo de la
        // base y, tras cada transacción, esta conexión (trabajador_base_offline.cpp): al llegar
        // al límite queda poco o nada por copiar. Con el límite de siempre (mil páginas, unos
        // 4 MB) y el tope del WAL, un disco casi lleno no pierde en el WAL lo que se liberó:
        // con diez mil, una semana sin red lo llevaba a 40 MB.
        valor(QStringLiteral("PRAGMA wal_autocheckpoint=1000"));
        ejecutar(kLimiteDiario);
        migrar_();
        completarEsquemaOffline(*this);
        // Cada base lleva su propio identificador en la cabecera: así un -wal de otra base no se
        // toma por el suyo al abrirla (offline_db_reparacion.cpp).
        if (valor(QStringLiteral("PRAGMA application_id")).toInt() == 0) {
            const qint32 id = static_cast<qint32>((QRandomGenerator::global()->generate() & 0x7ffffffe) | 1);
            ejecutar(QStringLiteral("PRAGMA application_id=%1").arg(id));
        }
        ejecutar(QStringLiteral(
                     "UPDATE outbox SET estado = 'pendiente', updatedAt = ? WHERE estado = 'procesando'"),
                 {offline::ahoraIso()});
        if (apartada) {
            avisarBaseOffline(QStringLiteral("Aviso"), *apartada);
        } else if (reintento) {
            avisarBaseOffline(QStringLiteral("Aviso"),
                              QStringLiteral(u"El modo sin conexión vuelve a funcionar."));
        }
        problemaAvisado_.clear();
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("OfflineDb init falló: ") + QString::fromUtf8(e.what());
        cerrar_();
        problema_ = causaLegibleOffline(std::current_exception());
        if (rutaEfectiva_ != kRutaEnMemoria && !deTrabajo_) {
            // Cada reintento fallido con la misma causa no vuelve a avisar.
            if (problema_ != problemaAvisado_)
                avisarBaseOffline(QStringLiteral("Error"), textoBaseOfflineApagada(problema_));
            problemaAvisado_ = problema_;
            // Una unidad sin candados no los tendrá en 30 s: no se reintenta sola (lo hacen la
            // corrida de sincronización y "Sincronizar", que también la prueban antes de esperar).
            if (!falloDe<ErrorUnidadOffline>(std::current_exception())) programarReintento_();
        }
    }
}

void OfflineDb::migrar_() {
    if (valor(QStringLiteral("PRAGMA user_version")).toInt() == versionEsquema) return;
    ejecutar(QStringLiteral("BEGIN EXCLUSIVE"));
    try {
        const int version = valor(QStringLiteral("PRAGMA user_version")).toInt();
        // La revisión del archivo aparta una base más nueva; si no pudo leer su versión (estaba
        // ocupada), la base no se abre: marcarla más vieja la dejaría con un esquema que no es
        // el que dice, y el siguiente intento la aparta.
        if (version > versionEsquema)
            throw ErrorEstadoOffline(
                QStringLiteral(u"la base local es de una versión más nueva del programa"));
        if (version == 0) {
            crearVersion1_();
            pasoVersion2_();
            pasoVersion3_();
            pasoVersion4_();
            pasoVersion5_();
            pasoVersion6_();
        } else if (version < versionEsquema) {
            if (version < 2) pasoVersion2_();
            if (version < 3) pasoVersion3_();
            if (version < 4) pasoVersion4_();
            if (version < 5) {
                pasoVersion5_();
                ejecutar(QStringLiteral("INSERT OR REPLACE INTO sync_estado (clave, valor) VALUES (?, '1')"),
                         {kCodigosPendientes});
            }
            if (version < 6) pasoVersion6_();
        }
        ejecutar(QStringLiteral("PRAGMA user_version = %1").arg(versionEsquema));
        ejecutar(QStringLiteral("COMMIT"));
    } catch (...) {
        try {
            ejecutar(QStringLiteral("ROLLBACK"));
        } catch (...) {
        }
        throw;
    }
}

void OfflineDb::crearVersion1_() {
    for (const QString* sql : {&kCrearIdMap, &kCrearOutbox, &kCrearArticuloCache, &kCrearArticuloImagenLocal,
                               &kCrearClienteCache, &kCrearVentaLocal}) {
        ejecutar(*sql);
    }
}

void OfflineDb::pasoVersion2_() {
    for (const char* c : {"opUuid TEXT", "idEmpresa INTEGER", "idUsuario INTEGER", "fechaCliente TEXT",
                          "siguienteIntentoEn TEXT", "conflictosJson TEXT",
                          "requiereRevision INTEGER NOT NULL DEFAULT 0", "respuestaJson TEXT"}) {
        agregarColumna_(QStringLiteral("outbox"), QLatin1String(c));
    }
    for (const char* c : {"uuid TEXT", "idEmpresa INTEGER", "requiereRevision INTEGER NOT NULL DEFAULT 0"}) {
        agregarColumna_(QStringLiteral("venta_local"), QLatin1String(c));
    }
    for (const char* c : {"idEmpresa INTEGER", "lastUpdate TEXT", "imagenLocalPath TEXT"}) {
        agregarColumna_(QStringLiteral("articulo_cache"), QLatin1String(c));
    }
    for (const char* c : {"idEmpresa INTEGER", "lastUpdate TEXT"}) {
        agregarColumna_(QStringLiteral("cliente_cache"), QLatin1String(c));
    }
    ejecutar(QStringLiteral("CREATE TABLE IF NOT EXISTS stock_delta_local (opUuid TEXT NOT NULL, "
                            "idArticulo INTEGER NOT NULL, delta REAL NOT NULL, idEmpresa INTEGER, "
                            "createdAt TEXT NOT NULL, PRIMARY KEY (opUuid, idArticulo))"));
    ejecutar(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS saldo_delta_local (opUuid TEXT NOT NULL, "
        "entidad TEXT NOT NULL, idEntidad INTEGER NOT NULL, delta REAL NOT NULL, "
        "idEmpresa INTEGER, createdAt TEXT NOT NULL, PRIMARY KEY (opUuid, entidad, idEntidad))"));
    ejecutar(QStringLiteral("CREATE TABLE IF NOT EXISTS sync_estado (clave TEXT PRIMARY KEY, valor TEXT)"));
    for (const QString& tabla : TipoOperacionSync::tablasLocales()) {
        ejecutar(
            QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (uuid TEXT PRIMARY KEY, tipo TEXT NOT NULL, "
                           "idEmpresa INTEGER, descripcion TEXT, payloadJson TEXT NOT NULL, "
                           "estado TEXT NOT NULL, idServidor INTEGER, error TEXT, createdAt TEXT NOT NULL, "
                           "updatedAt TEXT NOT NULL)")
                .arg(tabla));
    }
    ejecutar(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_outbox_estado ON outbox (estado, id)"));
}

void OfflineDb::pasoVersion3_() {
    ejecutar(
        QStringLiteral("CREATE TABLE IF NOT EXISTS http_cache (clave TEXT PRIMARY KEY, idUsuario INTEGER, "
                       "json TEXT NOT NULL, updatedAt TEXT NOT NULL)"));
    ejecutar(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_http_cache_fecha ON http_cache (updatedAt)"));
}

void OfflineDb::pasoVersion4_() {
    agregarColumna_(QStringLiteral("cliente_cache"), QStringLiteral("idEmpresa INTEGER"));
    ejecutar(
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_cliente_cache_empresa ON cliente_cache (idEmpresa)"));
}

void OfflineDb::pasoVersion5_() {
    // Las búsquedas de una fila por su clave van por índice: la descarga busca cada artículo
    // por su id de servidor, y el escaneo sin red por sus códigos, sin leer el JSON de todo
    // el catálogo.
    ejecutar(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_id_map_servidor ON id_map (entityType, serverId)"));
    ejecutar(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_articulo_cache_servidor ON articulo_cache (serverId)"));
    // El recuento del catálogo de una empresa, sin leer filas con su JSON.
    ejecutar(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_articulo_cache_empresa ON articulo_cache (idEmpresa)"));
    // Lo pendiente de un registro (al recibir su id de servidor) se pregunta fila por fila
    // en la subida: sin índice, cada pregunta recorre el outbox entero.
    ejecutar(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_outbox_entidad ON outbox (entityType, localId)"));
    ejecutar(QStringLiteral("CREATE TABLE IF NOT EXISTS articulo_codigo (campo INTEGER NOT NULL, codigo TEXT NOT NULL, "
                            "localId TEXT NOT NULL, PRIMARY KEY (campo, codigo, localId)) WITHOUT ROWID"));
    ejecutar(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_articulo_codigo_local ON articulo_codigo (localId)"));
    // Lo pendiente de existencias de unos pocos artículos (los de un escaneo sin red) se suma
    // por su índice. Una base ya en esta versión lo recibe al completar su esquema al abrirse.
    ejecutar(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_stock_delta_articulo ON stock_delta_local (idArticulo)"));
}

void OfflineDb::pasoVersion6_() {
    // Las escrituras comprometidas que esperan respuesta, con quién las hizo: solo se reponen y
    // suben con su usuario y su empresa. La corrida que la anotó la tiene mientras vive; una
    // abandonada (quien esperaba se fue) o una de una corrida muerta la toma quien la repone. La
    // que no se deja leer queda apartada, sin mandarse. Las bases de antes la creaban al usarla.
    ejecutar(QStringLiteral("CREATE TABLE IF NOT EXISTS escritura_en_duda (clave TEXT PRIMARY KEY NOT NULL, "
                            "tipo TEXT NOT NULL, cuerpo TEXT NOT NULL, corrida TEXT NOT NULL, creada TEXT NOT NULL, "
                            "idEmpresa INTEGER, idUsuario INTEGER, idSesion TEXT, "
                            "abandonada INTEGER NOT NULL DEFAULT 0, apartada INTEGER NOT NULL DEFAULT 0)"));
    for (const char* c : {"idEmpresa INTEGER", "idUsuario INTEGER", "idSesion TEXT",
                          "abandonada INTEGER NOT NULL DEFAULT 0", "apartada INTEGER NOT NULL DEFAULT 0"}) {
        agregarColumna_(QStringLiteral("escritura_en_duda"), QLatin1String(c));
    }
    // Antes una abandonada cambiaba su corrida por esta marca.
    ejecutar(QStringLiteral("UPDATE escritura_en_duda SET abandonada = 1 WHERE corrida = 'abandonada'"));
    // Las claves de idempotencia cuyo último intento quedó sin saberse si llegó, por usuario:
    // sobreviven a la salida y al cierre del programa, así el reintento del mismo usuario lleva
    // la misma y el servidor no lo hace dos veces.
    ejecutar(QStringLiteral("CREATE TABLE IF NOT EXISTS clave_en_duda (idUsuario INTEGER NOT NULL, "
                            "accion TEXT NOT NULL, firma TEXT NOT NULL, clave TEXT NOT NULL, creada TEXT NOT NULL, "
                            "PRIMARY KEY (idUsuario, accion, firma))"));
    ejecutar(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_clave_en_duda_clave ON clave_en_duda (clave)"));
    // Una operación tiene una sola fila en la cola. Las repetidas que dejaron versiones de antes
    // (dos reposiciones a la vez) se quitan y queda una: la ya subida si la hay, si no la primera.
    ejecutar(QStringLiteral(
        "DELETE FROM outbox WHERE opUuid IS NOT NULL AND id NOT IN (SELECT COALESCE(MIN(CASE WHEN estado = 'hecho' "
        "THEN id END), MIN(id)) FROM outbox WHERE opUuid IS NOT NULL GROUP BY opUuid)"));
    ejecutar(QStringLiteral(
        "CREATE UNIQUE INDEX IF NOT EXISTS idx_outbox_operacion ON outbox (opUuid) WHERE opUuid IS NOT NULL"));
}

void OfflineDb::agregarColumna_(const QString& tabla, const QString& definicion) {
    const QString nombre = definicion.section(QLatin1Char(' '), 0, 0);
    if (columnas(tabla).contains(nombre)) return;
    ejecutar(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(tabla, definicion));
}

QStringList OfflineDb::columnas(const QString& tabla) {
    QStringList nombres;
    // PRAGMA no admite valores ligados; la tabla siempre es un nombre fijo del esquema.
    recorrer(QStringLiteral("PRAGMA table_info(%1)").arg(tabla), {},
             [&](const QSqlQuery& q) { nombres << q.value(1).toString(); });
    return nombres;
}

QSqlQuery& OfflineDb::preparada_(const QString& sql) {
    auto it = sentencias_.find(sql);
    if (it == sentencias_.end()) {
        auto q = std::make_unique<QSqlQuery>(QSqlDatabase::database(nombreConexion_, false));
        q->setForwardOnly(true);
        if (!q->prepare(sql))
            throw ErrorSqlOffline(q->lastError().text(), q->lastError().nativeErrorCode().toInt());
        it = sentencias_.emplace(sql, std::move(q)).first;
    }
    return *it->second;
}

void OfflineDb::ajustarSincronia_() {
    const bool diferida = sincroniaDiferida_;
    QSqlQuery& q = preparada_(diferida ? kSincroniaDiferida : kSincroniaCompleta);
    if (!q.exec()) {
        const QString texto = q.lastError().text();
        const int codigo = q.lastError().nativeErrorCode().toInt();
        q.finish();
        throw ErrorSqlOffline(texto, codigo);
    }
    q.finish();
    sincroniaEnDiferida_ = diferida;
}

QSqlQuery& OfflineDb::correr_(const QString& sql, const QVariantList& valores) {
    if (!abierta_) throw ErrorEstadoOffline(ErrorEstadoOffline::sinBaseLocal());
    // La conexión vuelve a FULL antes de cualquier otra sentencia tras una confirmación
    // diferida: nada de lo que sigue se confirma sin llegar al disco por descuido.
    if (!deTrabajo_ && profundidadTransaccion_ == 0 && sincroniaEnDiferida_ != sincroniaDiferida_)
        ajustarSincronia_();
    QSqlQuery& q = preparada_(sql);
    for (int i = 0; i < valores.size(); ++i)
        q.bindValue(i, valores.at(i));
    if (!q.exec()) {
        const QString texto = q.lastError().text();
        const int codigo = q.lastError().nativeErrorCode().toInt();
        q.finish();
        throw ErrorSqlOffline(texto, codigo);
    }
    return q;
}

int OfflineDb::ejecutar(const QString& sql, const QVariantList& valores) {
    QSqlQuery& q = correr_(sql, valores);
    const int n = q.numRowsAffected();
    q.finish();
    // Una escritura suelta es su propia transacción: pide el volcado como una confirmada.
    if (n > 0 && profundidadTransaccion_ == 0) pedirVolcado_();
    return n;
}

qint64 OfflineDb::insertar(const QString& sql, const QVariantList& valores) {
    QSqlQuery& q = correr_(sql, valores);
    const qint64 id = q.lastInsertId().toLongLong();
    q.finish();
    if (profundidadTransaccion_ == 0) pedirVolcado_();
    return id;
}

QVariant OfflineDb::valor(const QString& sql, const QVariantList& valores) {
    QSqlQuery& q = correr_(sql, valores);
    QVariant v;
    if (q.next()) v = q.value(0);
    q.finish();
    return v;
}

void OfflineDb::cerrar_() {
    // El hilo de la base termina lo que tenía encargado y cierra su conexión antes que esta.
    trabajadorBase_.reset();
    sentencias_.clear();
    profundidadTransaccion_ = 0;
    // La conexión siguiente empieza en FULL (abrir_).
    sincroniaEnDiferida_ = false;
    if (!nombreConexion_.isEmpty()) {
        {
            QSqlDatabase d = QSqlDatabase::database(nombreConexion_, false);
            if (d.isOpen()) d.close();
        }
        QSqlDatabase::removeDatabase(nombreConexion_);
        nombreConexion_.clear();
    }
    abierta_ = false;
}

TransaccionOffline::TransaccionOffline(OfflineDb& db)
    : db_(db)
    , nivel_(db.profundidadTransaccion_) {
    if (nivel_ == 0) {
        // IMMEDIATE: toma el candado de escritura al empezar y no a media transacción,
        // así dos procesos no se bloquean uno al otro al subir de lectura a escritura.
        db_.ejecutar(QStringLiteral("BEGIN IMMEDIATE"));
    } else {
        db_.ejecutar(QStringLiteral("SAVEPOINT nivel_%1").arg(nivel_));
    }
    ++db_.profundidadTransaccion_;
}

void TransaccionOffline::confirmar() {
    if (terminada_) return;
    if (nivel_ == 0) {
        db_.ejecutar(QStringLiteral("COMMIT"));
        // Lo confirmado en la ventana se vuelca al archivo en el hilo del volcado, no al llegar
        // al límite en esta conexión.
        db_.pedirVolcado_();
    } else {
        db_.ejecutar(QStringLiteral("RELEASE nivel_%1").arg(nivel_));
    }
    terminada_ = true;
    --db_.profundidadTransaccion_;
}

ConfirmacionDiferida::ConfirmacionDiferida(OfflineDb& db)
    : db_(db)
    , anterior_(db.sincroniaDiferida_) {
    // Dentro de una transacción abierta manda la de quien la abrió.
    if (db_.profundidadTransaccion_ == 0) db_.sincroniaDiferida_ = true;
}

ConfirmacionDiferida::~ConfirmacionDiferida() {
    db_.sincroniaDiferida_ = anterior_;
}

TransaccionOffline::~TransaccionOffline() {
    if (terminada_) return;
    --db_.profundidadTransaccion_;
    if (!db_.abierta()) return;
    try {
        if (nivel_ == 0) {
            db_.ejecutar(QStringLiteral("ROLLBACK"));
        } else {
            db_.ejecutar(QStringLiteral("ROLLBACK TO nivel_%1").arg(nivel_));
            db_.ejecutar(QStringLiteral("RELEASE nivel_%1").arg(nivel_));
        }
    } catch (...) {
        // Deshacer no debe lanzar desde un destructor; la conexión queda como SQLite la deje.
    }
}

} // namespace nuvra
