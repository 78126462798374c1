/*
 * Runs a query through the sqlite3 functions that Qt's own SQLite plugin has already loaded, on
 * the same connection a QSqlDatabase holds, and hands the rows to a callback. apiLista supplies
 * the connection and the function table; recorrer then prepares, binds and steps, and the row
 * object it passes on is only a view of the statement's current row. If the connection or the
 * functions can't be confirmed, or a value can't be bound, the read ends with false before the
 * first row. The table is resolved once per process and shared by later reads, and one atomic
 * switch can turn this path off.
 */
#include "core/offline/lectura_sqlite_directa.h"

#include "core/offline/errores_offline.h"
#include "core/offline/offline_comun.h"

#include <QByteArray>
#include <QSqlDriver>
#include <atomic>

#if defined(Q_OS_LINUX)
#include <dlfcn.h>
#include <sqlite3.h>
#define NUVRA_LECTURA_DIRECTA 1
#endif

namespace nuvra {

namespace {
// Atomic, so one thread can flip it while another reads. apiLista looks at it once at the start of
// a read, and a read already under way runs to its end.
std::atomic<bool> desactivadaParaPruebas{false};
} // namespace

void LecturaSqliteDirecta::desactivar(bool desactivada) { desactivadaParaPruebas = desactivada; }

#if defined(NUVRA_LECTURA_DIRECTA)

namespace {

// Las funciones de SQLite que usa la lectura, tomadas de la biblioteca del complemento de Qt.
struct ApiSqlite {
    // decltype takes only the signature from sqlite3.h. Calls go through these pointers, filled at
    // run time, so they reach the plugin's SQLite and not another copy.
    decltype(&sqlite3_prepare16_v2) prepare = nullptr;
    decltype(&sqlite3_step) step = nullptr;
    decltype(&sqlite3_finalize) finalize = nullptr;
    decltype(&sqlite3_bind_null) bindNull = nullptr;
    decltype(&sqlite3_bind_int64) bindInt64 = nullptr;
    decltype(&sqlite3_bind_text16) bindText16 = nullptr;
    decltype(&sqlite3_column_type) columnType = nullptr;
    decltype(&sqlite3_column_int64) columnInt64 = nullptr;
    decltype(&sqlite3_column_double) columnDouble = nullptr;
    decltype(&sqlite3_column_text) columnText = nullptr;
    decltype(&sqlite3_column_text16) columnText16 = nullptr;
    decltype(&sqlite3_column_bytes16) columnBytes16 = nullptr;
    decltype(&sqlite3_column_blob) columnBlob = nullptr;
    decltype(&sqlite3_column_bytes) columnBytes = nullptr;
    decltype(&sqlite3_errmsg) errmsg = nullptr;
    decltype(&sqlite3_extended_errcode) errcode = nullptr;
};

// La función que ve el complemento: la de su propia biblioteca (él y lo que cargó), que tiene que
// ser también la única que ve el resto del proceso. Si el proceso ve otra, no se sabe cuál usa
// el complemento, y no se usa ninguna.
template <typename F> bool tomar(void* complemento, const char* nombre, F& destino) {
    void* propia = dlsym(complemento, nombre);
    if (!propia) return false;
    void* delProceso = dlsym(RTLD_DEFAULT, nombre);
    // A null delProceso is accepted: a library loaded with local visibility doesn't show its
    // symbols in the global scope. Only a different address is a reason to refuse.
    if (delProceso && delProceso != propia) return false;
    destino = reinterpret_cast<F>(propia);
    return true;
}

// Se resuelve una vez por proceso con el controlador de la primera conexión: el de SQLite es
// siempre el mismo complemento.
std::optional<ApiSqlite> resolverApi(const QSqlDriver* driver) {
    // metaObject() is virtual and returns the static meta-object of the driver's real class, whose
    // address lies inside the library that defines it. dladdr turns that address into the
    // library's file name.
    Dl_info info{};
    if (!dladdr(static_cast<const void*>(driver->metaObject()), &info) || !info.dli_fname) return std::nullopt;
    // Sin RTLD_NOLOAD podría cargar otro archivo; con él solo da el que ya está cargado, y el
    // complemento queda cargado mientras dure el proceso (las funciones tomadas siguen valiendo).
    void* complemento = dlopen(info.dli_fname, RTLD_NOLOAD | RTLD_LAZY);
    if (!complemento) return std::nullopt;
    ApiSqlite api;
    // All or nothing: the && chain stops at the first function that fails, and a table with null
    // pointers is never returned.
    const bool todas = tomar(complemento, "sqlite3_prepare16_v2", api.prepare) &&
                       tomar(complemento, "sqlite3_step", api.step) &&
                       tomar(complemento, "sqlite3_finalize", api.finalize) &&
                       tomar(complemento, "sqlite3_bind_null", api.bindNull) &&
                       tomar(complemento, "sqlite3_bind_int64", api.bindInt64) &&
                       tomar(complemento, "sqlite3_bind_text16", api.bindText16) &&
                       tomar(complemento, "sqlite3_column_type", api.columnType) &&
                       tomar(complemento, "sqlite3_column_int64", api.columnInt64) &&
                       tomar(complemento, "sqlite3_column_double", api.columnDouble) &&
                       tomar(complemento, "sqlite3_column_text", api.columnText) &&
                       tomar(complemento, "sqlite3_column_text16", api.columnText16) &&
                       tomar(complemento, "sqlite3_column_bytes16", api.columnBytes16) &&
                       tomar(complemento, "sqlite3_column_blob", api.columnBlob) &&
                       tomar(complemento, "sqlite3_column_bytes", api.columnBytes) &&
                       tomar(complemento, "sqlite3_errmsg", api.errmsg) &&
                       tomar(complemento, "sqlite3_extended_errcode", api.errcode);
    if (!todas) {
        // Gives back only the reference taken by dlopen above; Qt keeps its own. On success the
        // reference is kept on purpose.
        dlclose(complemento);
        return std::nullopt;
    }
    return api;
}

const ApiSqlite* apiDe(const QSqlDriver* driver) {
    // The static is initialised once, even with several threads arriving together, and a failure
    // is remembered too: after a nullopt, later calls return nullptr without trying again.
    static const std::optional<ApiSqlite> api = resolverApi(driver);
    return api ? &*api : nullptr;
}

// La conexión de SQLite del controlador, si es uno de SQLite y está abierta.
sqlite3* conexionDe(const QSqlDatabase& db) {
    const QSqlDriver* driver = db.driver();
    if (!driver || !driver->isOpen()) return nullptr;
    const QVariant v = driver->handle();
    // The type name is checked before the cast, because handle() gives a different type for each
    // database driver. The variant stores the pointer itself, so constData() points to a sqlite3*
    // and has to be dereferenced once.
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0) return nullptr;
    return *static_cast<sqlite3* const*>(v.constData());
}

// The connection is checked before apiDe runs, so the single resolution is never spent on a closed
// driver or on one for another database.
const ApiSqlite* apiLista(const QSqlDatabase& db, sqlite3*& conexion) {
    if (desactivadaParaPruebas) return nullptr;
    conexion = conexionDe(db);
    if (!conexion) return nullptr;
    return apiDe(db.driver());
}

// Finalizes the statement however recorrer ends: normal end, a value that can't be bound, or an
// exception from SQLite or from the callback. If prepare fails, s stays null and there is nothing
// to finalize.
struct Sentencia {
    const ApiSqlite& api;
    sqlite3_stmt* s = nullptr;
    ~Sentencia() {
        if (s) api.finalize(s);
    }
};

// Message and code belong to the connection's latest call, so they are read here, before unwinding
// finalizes the statement. fromUtf8 copies the text, which SQLite may overwrite later.
[[noreturn]] void lanzarError(const ApiSqlite& api, sqlite3* conexion) {
    throw ErrorSqlOffline(QString::fromUtf8(api.errmsg(conexion)), api.errcode(conexion));
}

// Como liga el controlador de Qt los valores que usan las lecturas; otro tipo no se liga aquí.
bool ligar(const ApiSqlite& api, sqlite3_stmt* s, int i, const QVariant& v) {
    if (!v.isValid() || v.isNull()) return api.bindNull(s, i) == SQLITE_OK;
    switch (v.typeId()) {
    case QMetaType::QString: {
        const QString* t = static_cast<const QString*>(v.constData());
        // In Qt 6 a QVariant holding a null QString isn't itself null, so the string has to be
        // checked as well. An empty but non-null string goes on and is bound as text of 0 bytes.
        if (t->isNull()) return api.bindNull(s, i) == SQLITE_OK;
        // The length is in bytes, not characters: "abc" gives 6. SQLITE_TRANSIENT makes SQLite
        // copy the text during the call, so the QVariant needn't outlive it.
        return api.bindText16(s, i, t->utf16(), static_cast<int>(t->size() * sizeof(QChar)), SQLITE_TRANSIENT) ==
               SQLITE_OK;
    }
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Bool:
        return api.bindInt64(s, i, v.toLongLong()) == SQLITE_OK;
    default:
        // A double or a QByteArray, for example, ends here, and recorrer then gives up before
        // reading a row.
        return false;
    }
}

sqlite3_stmt* comoSentencia(void* s) { return static_cast<sqlite3_stmt*>(s); }

// ORs all the bytes together, so one high bit anywhere survives to the end: "año" contains 0xC3
// and gives false. Empty text leaves 0 and counts as ASCII.
bool esAscii(const char* p, qsizetype n) {
    unsigned char o = 0;
    for (qsizetype i = 0; i < n; ++i)
        o |= static_cast<unsigned char>(p[i]);
    return o < 0x80;
}

} // namespace

QVariant FilaSqliteDirecta::valor(int c) const {
    const ApiSqlite& api = *static_cast<const ApiSqlite*>(api_);
    sqlite3_stmt* s = comoSentencia(sentencia_);
    // The type is asked for before any value is read: SQLite leaves it undefined once a column
    // read has converted the value.
    switch (api.columnType(s, c)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qint64>(api.columnInt64(s, c)));
    case SQLITE_FLOAT:
        return QVariant(api.columnDouble(s, c));
    case SQLITE_NULL:
        // A null that still carries the QString type; it converts to an empty text or to 0.
        return QVariant(QMetaType::fromType<QString>());
    case SQLITE_BLOB:
        // QByteArray copies the bytes, since SQLite's pointer stops being valid at the next step.
        return QVariant(QByteArray(static_cast<const char*>(api.columnBlob(s, c)), api.columnBytes(s, c)));
    default:
        return QVariant(QString(static_cast<const QChar*>(api.columnText16(s, c)),
                                api.columnBytes16(s, c) / static_cast<int>(sizeof(QChar))));
    }
}

qint64 FilaSqliteDirecta::entero(int c) const {
    const ApiSqlite& api = *static_cast<const ApiSqlite*>(api_);
    sqlite3_stmt* s = comoSentencia(sentencia_);
    switch (api.columnType(s, c)) {
    case SQLITE_INTEGER:
        return api.columnInt64(s, c);
    case SQLITE_NULL:
        return 0;
    default:
        // Text and decimals take the long way through the QVariant, so the text "12" gives 12 just
        // as it would through the driver.
        return valor(c).toLongLong();
    }
}

QString FilaSqliteDirecta::texto(int c) const { return texto(c, QString()); }

QString FilaSqliteDirecta::texto(int c, const QString& anterior) const {
    const ApiSqlite& api = *static_cast<const ApiSqlite*>(api_);
    sqlite3_stmt* s = comoSentencia(sentencia_);
    switch (api.columnType(s, c)) {
    case SQLITE_TEXT: {
        // Casi todo es ASCII: se lee como lo guarda SQLite, sin que lo convierta a UTF-16 en
        // una copia suya. Lo demás, convertido por SQLite como lo lee el controlador de Qt.
        const auto* bytes = reinterpret_cast<const char*>(api.columnText(s, c));
        // Asked for after columnText, so it is the length of the UTF-8 form, without the
        // terminator.
        const qsizetype largo = api.columnBytes(s, c);
        if (bytes && esAscii(bytes, largo)) {
            const QLatin1StringView vista(bytes, largo);
            // Returning anterior only adds a reference to its data. The isNull check matters for
            // empty text, which compares equal to a null QString: without it, an empty column
            // would come back as null.
            if (!anterior.isNull() && anterior == vista) return anterior;
            return QString(vista);
        }
        return QString(static_cast<const QChar*>(api.columnText16(s, c)),
                       api.columnBytes16(s, c) / static_cast<int>(sizeof(QChar)));
    }
    case SQLITE_NULL:
        return QString();
    default:
        return valor(c).toString();
    }
}

std::optional<qint64> FilaSqliteDirecta::enteroOpcional(int c) const {
    const ApiSqlite& api = *static_cast<const ApiSqlite*>(api_);
    sqlite3_stmt* s = comoSentencia(sentencia_);
    switch (api.columnType(s, c)) {
    case SQLITE_INTEGER:
        return api.columnInt64(s, c);
    case SQLITE_NULL:
        return std::nullopt;
    default:
        return offline::enteroOpcional(valor(c));
    }
}

bool FilaSqliteDirecta::nulo(int c) const {
    const ApiSqlite& api = *static_cast<const ApiSqlite*>(api_);
    return api.columnType(comoSentencia(sentencia_), c) == SQLITE_NULL;
}

std::optional<QString> FilaSqliteDirecta::textoOpcional(int c) const {
    if (nulo(c)) return std::nullopt;
    return texto(c);
}

// Checks the switch, the connection and the functions, but not the values: recorrer can still
// return false for a parameter type that ligar doesn't know.
bool LecturaSqliteDirecta::disponible(const QSqlDatabase& db) {
    sqlite3* conexion = nullptr;
    return apiLista(db, conexion) != nullptr;
}

// False is returned only before the first step, when porFila hasn't been called, so the caller can
// run the whole query again another way without repeating rows. An exception, by contrast, may
// arrive after some rows were delivered.
bool LecturaSqliteDirecta::recorrer(const QSqlDatabase& db, const QString& sql, const QVariantList& valores,
                                    const std::function<void(const FilaSqliteDirecta&)>& porFila) {
    sqlite3* conexion = nullptr;
    const ApiSqlite* api = apiLista(db, conexion);
    if (!api) return false;
    Sentencia sentencia{*api};
    if (api->prepare(conexion, sql.utf16(), static_cast<int>(sql.size() * sizeof(QChar)), &sentencia.s, nullptr) !=
        SQLITE_OK)
        lanzarError(*api, conexion);
    // SQLite numbers parameters from 1 and the list from 0: valores[0] goes to the first "?".
    for (int i = 0; i < valores.size(); ++i)
        if (!ligar(*api, sentencia.s, i + 1, valores.at(i))) return false;
    // One object serves the whole loop and shows whichever row the statement is on, so the
    // callback must take its values during the call and not keep the reference.
    const FilaSqliteDirecta fila(sentencia.s, api);
    for (;;) {
        const int r = api->step(sentencia.s);
        if (r == SQLITE_DONE) break;
        if (r != SQLITE_ROW) lanzarError(*api, conexion);
        porFila(fila);
    }
    return true;
}

#else

// These bodies only satisfy the linker: rows are created by recorrer alone, and here it creates
// none.
QVariant FilaSqliteDirecta::valor(int) const { return {}; }
qint64 FilaSqliteDirecta::entero(int) const { return 0; }
QString FilaSqliteDirecta::texto(int) const { return {}; }
QString FilaSqliteDirecta::texto(int, const QString&) const { return {}; }
std::optional<qint64> FilaSqliteDirecta::enteroOpcional(int) const { return std::nullopt; }
std::optional<QString> FilaSqliteDirecta::textoOpcional(int) const { return std::nullopt; }
bool FilaSqliteDirecta::nulo(int) const { return true; }
bool LecturaSqliteDirecta::disponible(const QSqlDatabase&) { return false; }
bool LecturaSqliteDirecta::recorrer(const QSqlDatabase&, const QString&, const QVariantList&,
                                    const std::function<void(const FilaSqliteDirecta&)>&) {
    return false;
}

#endif

} // namespace nuvra
