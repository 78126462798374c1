// El programa cerrado a la fuerza (kill -9) a media descarga del catálogo, entre la
// respuesta de la subida y su confirmación en la base, tras vender mientras otro programa
// leía la base, y la luz que se va mientras se vende sin red. La prueba se lanza a sí misma como
// proceso hijo con el papel en el entorno; el hijo trabaja sobre la base de la prueba y el
// padre lo mata y mira cómo quedó la base al abrirla otra vez.
#include "apoyo/backend_falso.h"
#include "apoyo/prueba.h"
#include "config/api_config.h"
#include "core/network/crear_cliente_dio_api.h"
#include "core/offline/apoyo_offline.h"
#include "core/offline/diario_escrituras.h"
#include "core/offline/offline_articulo_repository.h"
#include "core/offline/offline_cache_pull_service.h"
#include "core/offline/sync_engine.h"
#include "marco/http/interceptor_http.h"
#include "marco/sesion_usuario.h"
#include "modulos/ventas/services/venta_documento_operaciones_service.h"
#include "services/api_articulo_service.h"
#include "services/api_cliente_service.h"
#include "services/api_cuentas_cxp_service.h"
#include "services/api_ingreso_mercancia_service.h"
#include "services/api_sync_service.h"
#include "services/api_ventas_service.h"
#include "vfs_prueba.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QSet>
#include <QSqlDriver>
#include <QTest>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <sqlite3.h>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

constexpr int kPorPagina = 500;
constexpr int kPaginas = 400;
constexpr int kOperaciones = 600;
const char* const kPapel = "NUVRA_PRUEBA_PAPEL_HIJO";
const char* const kBase = "NUVRA_PRUEBA_BASE_HIJO";
const char* const kEnviadas = "NUVRA_PRUEBA_ENVIADAS_HIJO";
const char* const kCorte = "NUVRA_PRUEBA_CORTE_HIJO";

QString papelHijo() {
    return qEnvironmentVariable(kPapel);
}

Json articulo(int i) {
    return Json{{"idArticulo", i},
                {"nombre", "Tornillo " + std::to_string(i)},
                {"sku", "SKU-" + std::to_string(i)},
                {"codigoBarras", "750" + std::to_string(1000000 + i)},
                {"precioVenta", 12.9},
                {"stock", i % 40},
                {"eliminado", "N"}};
}

QByteArray paginaPull(int pagina) {
    Json items = Json::array();
    const int inicio = pagina * kPorPagina + 1;
    for (int i = inicio; i < inicio + kPorPagina; ++i)
        items.push_back(articulo(i));
    Json r = Json::object();
    r["items"] = std::move(items);
    r["cursor"] = Json{{"desde", "2026-12-15T10:00:00"}, {"desdeId", inicio + kPorPagina - 1}};
    r["hayMas"] = pagina + 1 < kPaginas;
    return json::aBytes(r);
}

void registrarCapa(const QString& ruta, const QString& url) {
    ApiConfig::fijar(url);
    ContextoOffline::ponerConsultaEmpresa([] { return 1; });
    abrirBaseOffline(ruta);
    Registro::instancia().poner(std::make_unique<ConnectivityService>(nullptr));
    registrarRepositoriosOffline();
    Registro::instancia().crear<ApiSyncService>();
}

void responderSubida(BackendFalso& backend, QStringList* enviadas, std::function<void()> alContestar) {
    backend.responderCon("POST", "/sync/push", [enviadas, alContestar](const PeticionRecibida& p) {
        Json resultados = Json::array();
        const Json cuerpo = p.json();
        for (const Json& op : cuerpo["operaciones"]) {
            resultados.push_back(Json{{"opUuid", op["opUuid"]}, {"estado", "ok"}, {"idEntidad", 1}});
            *enviadas << json::textoDe(op["opUuid"]);
        }
        if (alContestar) alContestar();
        return RespuestaFalsa::json(200, Json{{"resultados", resultados}});
    });
}

// Una venta de contado de un foco, con las claves de su alta.
DatosVentaConfirmada ventaDeUnFoco() {
    DatosVentaConfirmada d;
    d.formaPago = QStringLiteral("CONTADO");
    d.nombreCliente = QStringLiteral("PUBLICO GENERAL");
    VentaLinea l;
    l.idArticulo = 10;
    l.nombreArticulo = QStringLiteral("FOCO");
    l.precioUnitario = 100;
    l.cantidad = 1;
    d.items = {l};
    d.idempotencyKeyCrear = QStringLiteral("venta-cotizar-10-1");
    d.uuid = QStringLiteral("0190a0b0-c0d0-7e0f-8a1b-2c3d4e5f6a7b");
    return d;
}

// Termina el proceso en el acto, sin limpiar nada, como kill -9 (en Windows, TerminateProcess).
[[noreturn]] void morirYa() {
#ifdef Q_OS_WIN
    // Con un código de excepción de Windows (el de un proceso cortado con Ctrl+C), que QProcess
    // cuenta como caída; 137 lo daría por una salida normal.
    ::TerminateProcess(::GetCurrentProcess(), 0xC000013A);
#else
    std::raise(SIGKILL);
#endif
    std::_Exit(137);
}

void marcar(const QString& ruta);
bool esperarMarca(const QString& ruta);

// Mata el proceso en cuanto SQLite vaya a confirmar algo después de que el servidor contestó:
// las filas ya aceptadas por el servidor quedan sin confirmar en el equipo.
int matarAlConfirmar(void* contestado) {
    if (static_cast<std::atomic<bool>*>(contestado)->load()) morirYa();
    return 0;
}

sqlite3* conexionSqlite(OfflineDb& db) {
    const QVariant manija = db.db().driver()->handle();
    if (!manija.isValid() || qstrcmp(manija.typeName(), "sqlite3*") != 0) return nullptr;
    return *static_cast<sqlite3* const*>(manija.constData());
}

// El hijo: descarga el catálogo hasta que lo maten.
void hijoDescarga() {
    BackendFalso backend;
    backend.responderCon("GET", "/sync/pull", [](const PeticionRecibida& p) {
        RespuestaFalsa r;
        r.cabeceras << qMakePair(QByteArray("Content-Type"), QByteArray("application/json"));
        if (p.parametro(QStringLiteral("entidad")) != u"articulos") {
            r.cuerpo = R"({"items":[],"hayMas":false})";
            return r;
        }
        r.cuerpo =
            paginaPull(static_cast<int>(p.parametro(QStringLiteral("desdeId")).toLongLong() / kPorPagina));
        return r;
    });
    registrarCapa(qEnvironmentVariable(kBase), backend.url());
    auto& pull = Registro::instancia().crear<OfflineCachePullService>();
    esperar(pull.pullSiOnline(), 600000);
}

// El hijo: sube las operaciones y cae entre la respuesta del servidor y la confirmación.
void hijoSubida() {
    BackendFalso backend;
    QStringList enviadas;
    std::atomic<bool> contestado = false;
    // El lote siguiente puede llegar mientras el anterior se confirma, y el corte, caer mientras
    // se escribe: el archivo se reemplaza de una vez y nunca queda vacío o a medias.
    responderSubida(backend, &enviadas, [&] {
        QSaveFile f(qEnvironmentVariable(kEnviadas));
        if (f.open(QIODevice::WriteOnly)) {
            f.write(enviadas.join(QLatin1Char('\n')).toUtf8());
            f.commit();
        }
        contestado = true;
    });
    registrarCapa(qEnvironmentVariable(kBase), backend.url());
    // Los estados de un lote se confirman en la conexión del hilo de la base o en la de la
    // ventana: el corte llega en la primera de las dos que confirme tras la respuesta.
    sqlite3* conexion = conexionSqlite(buscar<OfflineDb>());
    if (!conexion) QFAIL("sin la conexión de SQLite");
    sqlite3_commit_hook(conexion, &matarAlConfirmar, &contestado);
    auto enganchar = [&contestado](OfflineDb& w) {
        sqlite3* deTrabajo = conexionSqlite(w);
        if (deTrabajo) sqlite3_commit_hook(deTrabajo, &matarAlConfirmar, &contestado);
        return deTrabajo != nullptr;
    };
    if (!esperar(buscar<OfflineDb>().enTrabajador(enganchar)))
        QFAIL("sin la conexión de SQLite del hilo de la base");
    Registro::instancia().crear<SyncEngine>();
    esperar(buscar<SyncEngine>().subirPendientesAhora(false), 600000);
}

// El hijo muere (kill -9) en cuanto le llega ese POST, antes de contestarlo, y deja en el
// archivo la clave con que se mandó.
void morirAlRecibirClave(BackendFalso& backend, const QString& ruta) {
    backend.responderCon("POST", ruta, [](const PeticionRecibida& p) {
        QFile f(qEnvironmentVariable(kEnviadas));
        if (f.open(QIODevice::WriteOnly)) f.write(p.cabecera(QStringLiteral("Idempotency-Key")).toUtf8());
        f.close();
        morirYa();
        return RespuestaFalsa::silencio();
    });
}

// El hijo: cobra una venta y muere (kill -9) en cuanto su alta llega al servidor, antes de
// la respuesta. Deja en el archivo la clave con que se mandó.
void hijoVenta() {
    BackendFalso backend;
    morirAlRecibirClave(backend, QStringLiteral("/ventas/cotizar"));
    registrarCapa(qEnvironmentVariable(kBase), backend.url());
    Registro::instancia().crear<ApiVentasService>();
    auto& operaciones = Registro::instancia().crear<VentaDocumentoOperacionesService>();
    DatosVentaConfirmada d = ventaDeUnFoco();
    esperar(lanzandoSuFalla(operaciones.crearVentaConfirmada(std::move(d))), 60000);
}

// Muere (kill -9) al ver pasar la respuesta del alta de una venta por la cadena del cliente: la
// respuesta ya se tomó, pero nada de lo que sigue (la confirmación, su nota) ha corrido.
class MorirTrasElAlta : public InterceptorHttp {
public:
    QCoro::Task<DecisionHttp> alResponder(const PeticionHttp& p, RespuestaHttp&) override {
        if (p.ruta.endsWith(QStringLiteral("/ventas/cotizar"))) morirYa();
        co_return DecisionHttp::seguir();
    }
};

// El hijo: cobra una venta; el alta contesta y el proceso muere en cuanto toma la respuesta,
// antes de mandar la confirmación.
void hijoVentaTrasElAlta() {
    BackendFalso backend;
    backend.responder("POST", "/ventas/cotizar", 200,
                      Json{{"idVenta", 31},
                           {"folio", "V-31"},
                           {"tipoDocumento", "COTIZACION"},
                           {"estadoDocumento", "ABIERTA"},
                           {"formaPago", "CONTADO"},
                           {"total", 100}});
    ponerFabricaInterceptorOffline([] { return std::make_shared<MorirTrasElAlta>(); });
    registrarCapa(qEnvironmentVariable(kBase), backend.url());
    Registro::instancia().crear<ApiVentasService>();
    auto& operaciones = Registro::instancia().crear<VentaDocumentoOperacionesService>();
    DatosVentaConfirmada d = ventaDeUnFoco();
    d.claveConfirmar = [](qint64 id) { return QStringLiteral("venta-confirmar-%1-1").arg(id); };
    esperar(lanzandoSuFalla(operaciones.crearVentaConfirmada(std::move(d))), 60000);
}

// El hijo: otro programa sobre la misma base. Espera la señal y repone lo que haya en duda,
// deja en su archivo cuántas repuso y termina.
void hijoReponer() {
    const QString marcas = qEnvironmentVariable(kEnviadas);
    registrarCapa(qEnvironmentVariable(kBase), QStringLiteral("http://127.0.0.1:9"));
    SesionUsuario::abrir(7);
    marcar(marcas + QStringLiteral(".listo.") + QString::number(QCoreApplication::applicationPid()));
    if (!esperarMarca(marcas + QStringLiteral(".ya"))) QFAIL("el padre no dio la señal");
    const int repuestas = esperar(DiarioEscrituras::reponerEnDuda(), 60000);
    QSaveFile f(marcas + QStringLiteral(".repuestas.") + QString::number(QCoreApplication::applicationPid()));
    if (f.open(QIODevice::WriteOnly)) {
        f.write(QByteArray::number(repuestas));
        f.commit();
    }
    std::_Exit(0);
}

// El hijo: guarda un ingreso de mercancía y muere (kill -9) en cuanto llega al servidor, antes
// de la respuesta. Deja en el archivo el UUID con que se mandó.
void hijoIngreso() {
    BackendFalso backend;
    backend.responderCon("POST", "/ingresos-mercancia", [](const PeticionRecibida& p) {
        QFile f(qEnvironmentVariable(kEnviadas));
        if (f.open(QIODevice::WriteOnly)) f.write(json::leerTexto(p.json(), "uuid").toUtf8());
        f.close();
        morirYa();
        return RespuestaFalsa::silencio();
    });
    registrarCapa(qEnvironmentVariable(kBase), backend.url());
    auto& ingresos = Registro::instancia().crear<ApiIngresoMercanciaService>();
    IngresoMercanciaPayload p;
    p.referencia = QStringLiteral("F-12");
    p.fechaIngreso = QDateTime(QDate(2026, 3, 5), QTime(9, 7));
    p.lineas.push_back({10, 2.0, 12.5, {}});
    esperar(ingresos.crearIngreso(std::move(p), QString(), QStringLiteral("ingreso-mercancia-1")), 60000);
}

// Lo comprometido fuera de la cola genérica que el diario repone, por su papel de hijo: las
// altas con su propia copia en el equipo (un cliente, un artículo) y lo que no tiene copia (el
// abono con comprobante a una cinta, el timbrado de una venta).
struct AltaCortada {
    QString ruta;
    QString clave;
    Json respuesta;
    // Lo que la repetición debe dejar: su petición y lo guardado en el equipo.
    std::function<void(const PeticionRecibida&)> revisar;
};

const QByteArray kRecibo("\x89PNG recibo", 11);

// La copia del equipo quedó ligada al id del servidor.
std::function<void(const PeticionRecibida&)> ligadaAlServidor(const QString& tabla, int idServidor) {
    return [tabla, idServidor](const PeticionRecibida&) {
        QCOMPARE(
            consultar(QStringLiteral("SELECT COUNT(*) FROM ") + tabla + QStringLiteral(" WHERE serverId = ?"),
                      {idServidor})
                .toInt(),
            1);
    };
}

AltaCortada altaCortada(const QString& papel) {
    if (papel == u"alta-cliente")
        return {QStringLiteral("/clientes"), QStringLiteral("cliente-alta-0001"),
                Json{{"idCliente", 12}, {"nombreCliente", "ROSA MEDINA"}, {"telefonoCliente", "5512345678"}},
                ligadaAlServidor(QStringLiteral("cliente_cache"), 12)};
    if (papel == u"alta-articulo")
        return {QStringLiteral("/articulos"), QStringLiteral("articulo-alta-0001"),
                Json{{"idArticulo", 50}, {"nombreArticulo", "CABLE UTP"}, {"sku", "CAB-1"}},
                ligadaAlServidor(QStringLiteral("articulo_cache"), 50)};
    if (papel == u"alta-timbrado")
        return {QStringLiteral("/ventas/10/facturar"), QStringLiteral("nuvra-venta-10"),
                Json{{"uuid", "UUID-1"}, {"estadoFactura", "TIMBRADA"}}, [](const PeticionRecibida& p) {
                    QCOMPARE(json::leerTexto(p.json(), "formaPagoSat"), QStringLiteral("01"));
                    QCOMPARE(json::leerTexto(p.json(), "usoCfdi"), QStringLiteral("S01"));
                }};
    // El abono vuelve con sus campos y su comprobante, byte por byte.
    return {QStringLiteral("/cuentas-cxp/acreedor/7/abono"), QStringLiteral("cxp-abono-0001"),
            Json{{"cinta", Json{{"tipo", "ACREEDOR"}, {"idTitular", 7}, {"saldo", 50}}}},
            [](const PeticionRecibida& p) {
                const QList<PeticionRecibida::Parte> partes = p.partes();
                const auto parte = [&partes](const QString& nombre) {
                    for (const auto& x : partes)
                        if (x.nombre == nombre) return x;
                    return PeticionRecibida::Parte{};
                };
                QCOMPARE(parte(QStringLiteral("monto")).datos, QByteArray("50.00"));
                QCOMPARE(parte(QStringLiteral("comprobante")).datos, kRecibo);
                QCOMPARE(parte(QStringLiteral("comprobante")).nombreArchivo, QStringLiteral("recibo.png"));
            }};
}

// El hijo: manda el alta, el abono o el timbrado de su papel y muere (kill -9) en cuanto llega
// al servidor, antes de la respuesta. Deja en el archivo la clave con que se mandó.
void hijoAlta() {
    const AltaCortada alta = altaCortada(papelHijo());
    BackendFalso backend;
    morirAlRecibirClave(backend, alta.ruta);
    registrarCapa(qEnvironmentVariable(kBase), backend.url());
    auto& r = Registro::instancia();
    if (papelHijo() == u"alta-cliente") {
        Cliente c;
        c.nombreCliente = QStringLiteral("ROSA MEDINA");
        c.telefonoCliente = QStringLiteral("5512345678");
        esperar(r.crear<ApiClienteService>().crearCliente(c, alta.clave), 60000);
    } else if (papelHijo() == u"alta-abono") {
        esperar(r.crear<ApiCuentasCxpService>().abonar(
                    TipoTitularCxp::acreedor, 7, 50, QStringLiteral("EFECTIVO"), QStringLiteral("CAJA"),
                    QString(), std::nullopt,
                    ComprobanteArchivo{kRecibo, QStringLiteral("recibo.png"), QStringLiteral("image/png")},
                    alta.clave),
                60000);
    } else if (papelHijo() == u"alta-timbrado") {
        DatosTimbrarVenta d;
        d.idVenta = 10;
        d.formaPagoSat = QStringLiteral("01");
        d.usoCfdi = QStringLiteral("S01");
        d.idempotencyKey = alta.clave;
        esperar(r.crear<ApiVentasService>().timbrarVenta(d), 60000);
    } else {
        DatosArticulo d;
        d.nombreArticulo = QStringLiteral("CABLE UTP");
        d.sku = QStringLiteral("CAB-1");
        d.claveProdServ = QStringLiteral("43223300");
        d.claveUnidad = QStringLiteral("H87");
        d.objetoImp = QStringLiteral("02");
        d.precioVenta = 10;
        esperar(r.crear<ApiArticuloService>().crearArticulo(d, alta.clave), 60000);
    }
}

void venderEnHijo(OfflineDb& db, int desde, int hasta) {
    for (int i = desde; i < hasta; ++i) {
        TransaccionOffline t(db);
        db.ejecutar(
            QStringLiteral("INSERT INTO venta_local (localId, folio, tipoDocumento, estadoSync, payloadJson, "
                           "createdAt, updatedAt) VALUES (?, ?, 'VENTA', 'pendiente', ?, 'c', 'u')"),
            {QStringLiteral("v%1").arg(i), QStringLiteral("OFF-%1").arg(i), QString(2000, u'p')});
        t.confirmar();
    }
}

void marcar(const QString& ruta) {
    QFile f(ruta);
    if (f.open(QIODevice::WriteOnly)) f.write("1");
}

bool esperarMarca(const QString& ruta) {
    return hastaQue([&] { return QFile::exists(ruta); }, kPlazoEsperarMs);
}

// El hijo: vende con las dos conexiones abiertas (la de la ventana y la del hilo de la base),
// espera a que otro programa lea la base, vende más y espera a que lo maten.
void hijoCandado() {
    const QString marcas = qEnvironmentVariable(kEnviadas);
    auto& db = abrirBaseOffline(qEnvironmentVariable(kBase));
    if (!esperar(db.enTrabajador([](OfflineDb&) { return true; }))) QFAIL("sin el hilo de la base");
    venderEnHijo(db, 0, 7);
    marcar(marcas + QStringLiteral(".vendidas1"));
    if (!esperarMarca(marcas + QStringLiteral(".leida"))) QFAIL("el padre no leyó la base");
    venderEnHijo(db, 7, 14);
    marcar(marcas + QStringLiteral(".vendidas2"));
    for (;;)
        QTest::qWait(100);
}

// Un corte de luz: lo que se escribió y no se forzó al disco no está al volver. La base y su
// -wal llevan al lado su copia "como quedó en el disco" (<archivo>.endisco), que se pone al
// día con lo escrito en cada sincronización; la de la base empieza como la dejó el padre. En la
// operación de disco número `corteEn` tras armarlo (una escritura, un truncado o una
// sincronización, de cualquier conexión) el proceso muere en el acto, y si era una
// sincronización deja en la copia solo una parte de lo suyo, al azar, como un disco al que se le
// va la luz a media escritura. Matar el proceso desde fuera también es un corte. Después, en el
// padre, volverLaLuz() pone las copias en lugar de los archivos.
class VfsCorteDeLuz : public VfsPrueba {
public:
    static QString copiaEnDisco(const QString& ruta) { return ruta + QStringLiteral(".endisco"); }

    static void volverLaLuz(const QString& ruta) {
        const QString wal = ruta + QStringLiteral("-wal");
        if (QFile::exists(copiaEnDisco(ruta))) {
            QFile::remove(ruta);
            QFile::rename(copiaEnDisco(ruta), ruta);
        }
        QFile::remove(wal);
        if (QFile::exists(copiaEnDisco(wal))) QFile::rename(copiaEnDisco(wal), wal);
        // El índice en memoria compartida se rehace al abrir.
        QFile::remove(ruta + QStringLiteral("-shm"));
    }

    VfsCorteDeLuz(qint64 corteEn, quint32 semilla)
        : corteEn_(corteEn)
        , azar_(semilla) {}

    // Desde ahora se cuentan las operaciones hasta el corte.
    void armar() { armado_ = true; }

    int abrir(Archivo& a, int, int*) override {
        if (!seguido(a)) return SQLITE_OK;
        std::lock_guard l(m_);
        auto [it, nuevo] = sucios_.try_emplace(a.ruta);
        const QString ruta = QString::fromUtf8(a.ruta);
        // Lo que ya estaba al abrir lo dejó el padre cerrado: está en el disco.
        if (nuevo && !QFile::exists(copiaEnDisco(ruta)) && QFileInfo(ruta).size() > 0)
            QFile::copy(ruta, copiaEnDisco(ruta));
        return SQLITE_OK;
    }
    // El tramo se anota y se escribe con el candado tomado: la sincronización de otra conexión
    // (el volcado copia el WAL mientras la ventana escribe en él) no ve un tramo anotado que aún
    // no está en el archivo, lo copia viejo y lo da por puesto al día para siempre.
    int escribir(Archivo& a, const void* datos, int n, sqlite3_int64 desde) override {
        if (!seguido(a)) return VfsPrueba::escribir(a, datos, n, desde);
        std::lock_guard l(m_);
        contar(a, false);
        const int rc = VfsPrueba::escribir(a, datos, n, desde);
        if (rc == SQLITE_OK) sucios_[a.ruta].push_back({desde, n});
        return rc;
    }
    int truncar(Archivo& a, sqlite3_int64 tamano) override {
        if (!seguido(a)) return VfsPrueba::truncar(a, tamano);
        std::lock_guard l(m_);
        contar(a, false);
        return VfsPrueba::truncar(a, tamano);
    }
    int sincronizar(Archivo& a, int flags) override {
        const int rc = VfsPrueba::sincronizar(a, flags);
        if (rc == SQLITE_OK && seguido(a)) {
            std::lock_guard l(m_);
            contar(a, true);
            ponerAlDia(a.ruta, sucios_[a.ruta], true);
        }
        return rc;
    }
    int borrar(const char* ruta, int sincronizarCarpeta) override {
        {
            std::lock_guard l(m_);
            sucios_.erase(ruta);
            QFile::remove(copiaEnDisco(QString::fromUtf8(ruta)));
        }
        return VfsPrueba::borrar(ruta, sincronizarCarpeta);
    }

private:
    struct Tramo {
        qint64 desde;
        qint64 n;
    };

    static bool seguido(const Archivo& a) {
        return a.tipo == SQLITE_OPEN_MAIN_DB || a.tipo == SQLITE_OPEN_WAL;
    }

    // Con el candado tomado.
    void contar(const Archivo& a, bool sincronizando) {
        if (!armado_ || ++operaciones_ != corteEn_) return;
        // La sincronización a medias: unos tramos sí, otros no.
        if (sincronizando) ponerAlDia(a.ruta, sucios_[a.ruta], false);
        std::fflush(stdout);
        morirYa();
    }

    // La copia en el disco con lo escrito en el archivo (o solo una parte, si `todo` es falso).
    void ponerAlDia(const std::string& ruta, std::vector<Tramo>& tramos, bool todo) {
        const QString real = QString::fromStdString(ruta);
        QFile origen(real);
        QFile copia(copiaEnDisco(real));
        if (!origen.open(QIODevice::ReadOnly) || !copia.open(QIODevice::ReadWrite)) return;
        const qint64 tamano = origen.size();
        for (const Tramo& t : tramos) {
            if (!todo && azar_.bounded(2) == 0) continue;
            if (t.desde >= tamano) continue;
            origen.seek(t.desde);
            const QByteArray bytes = origen.read(std::min(t.n, tamano - t.desde));
            copia.seek(t.desde);
            copia.write(bytes);
        }
        if (todo) {
            copia.resize(tamano);
            tramos.clear();
        }
    }

    std::mutex m_;
    std::map<std::string, std::vector<Tramo>> sucios_;
    std::atomic<bool> armado_{false};
    qint64 operaciones_ = 0;
    qint64 corteEn_;
    QRandomGenerator azar_;
};

constexpr const char* kVendida = "VENDIDA ";
constexpr const char* kQuieta = "QUIETA";
// El controlador de Qt no usa la biblioteca de SQLite del proceso: el corte no se puede armar.
constexpr const char* kSinVfs = "SIN_VFS";

// El hijo: vende sin red hasta que se va la luz (la operación de disco de su papel) y, en el
// papel "quieta", tras vender unas ventas se queda sin hacer nada hasta que lo matan. Cada
// venta que el programa dio por guardada sale por la salida estándar antes de la siguiente.
void hijoCorteDeLuz() {
    const QStringList corte = qEnvironmentVariable(kCorte).split(QLatin1Char(','));
    VfsCorteDeLuz vfs(corte.value(0).toLongLong(), corte.value(1).toUInt());
    ContextoOffline::ponerConsultaEmpresa([] { return 1; });
    auto& db = abrirBaseOffline(qEnvironmentVariable(kBase));
    if (vfs.abiertasBase.load() == 0) {
        std::printf("%s\n", kSinVfs);
        std::fflush(stdout);
        morirYa();
    }
    registrarRepositoriosOffline();
    if (papelHijo() == u"luz-con-hilo" && !esperar(db.enTrabajador([](OfflineDb&) { return true; })))
        QFAIL("sin el hilo de la base");
    auto& ventas = buscar<OfflineVentaRepository>();
    vfs.armar();
    for (int i = 1;; ++i) {
        DatosVentaOffline d;
        d.esVentaConfirmada = true;
        d.formaPago = QStringLiteral("CONTADO");
        d.nombreCliente = QStringLiteral("PUBLICO GENERAL");
        d.items = {Json{{"idArticulo", 10 + i % 7},
                        {"nombreArticulo", "FOCO"},
                        {"precioUnitario", 35.5},
                        {"cantidad", 1}}};
        const Json documento = esperar(ventas.guardarCotizacionOVentaOffline(std::move(d)));
        std::printf("%s%s\n", kVendida, qPrintable(json::leerTexto(documento, "folio")));
        std::fflush(stdout);
        if (papelHijo() == u"luz-quieta" && i == 12) {
            std::printf("%s\n", kQuieta);
            std::fflush(stdout);
            for (;;)
                QTest::qWait(100);
        }
    }
}

QProcess* lanzarHijo(const QString& papel, const QString& ruta, const QString& enviadas = {},
                     const QString& corte = {}) {
    auto* p = new QProcess;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QString::fromLatin1(kPapel), papel);
    entorno.insert(QString::fromLatin1(kBase), ruta);
    entorno.insert(QString::fromLatin1(kEnviadas), enviadas);
    entorno.insert(QString::fromLatin1(kCorte), corte);
    p->setProcessEnvironment(entorno);
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p->start(QCoreApplication::applicationFilePath(),
             {QStringLiteral("PruebaCorteForzado"), QStringLiteral("procesoHijo")});
    return p;
}

} // namespace

class PruebaCorteForzado : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() {
        reiniciarEntorno();
        reiniciarContextoOffline();
    }

    // Solo hace algo lanzada por las otras pruebas de esta clase, como proceso hijo.
    void procesoHijo() {
        if (papelHijo().isEmpty()) QSKIP("es el proceso hijo de las pruebas de corte forzado");
        if (papelHijo() == u"descarga") hijoDescarga();
        if (papelHijo() == u"subida") hijoSubida();
        if (papelHijo() == u"venta") hijoVenta();
        if (papelHijo() == u"venta-tras-alta") hijoVentaTrasElAlta();
        if (papelHijo() == u"reponer") hijoReponer();
        if (papelHijo() == u"ingreso") hijoIngreso();
        if (papelHijo().startsWith(u"alta-")) hijoAlta();
        if (papelHijo() == u"candado") hijoCandado();
        if (papelHijo().startsWith(u"luz-")) hijoCorteDeLuz();
        QFAIL("el hijo terminó sin que lo cortaran");
    }

    void descargaCortadaDejaLaCacheComoAntesDeLaPagina() {
        if (!papelHijo().isEmpty()) QSKIP("solo en el proceso padre");
        const QString ruta = rutaBaseOffline(QStringLiteral("corte_descarga.db"));
        {
            OfflineDb db(ruta);
            esperar(db.init());
        }
        std::unique_ptr<QProcess> hijo(lanzarHijo(QStringLiteral("descarga"), ruta));
        QVERIFY(hijo->waitForStarted());
        // Se mira la base con una conexión aparte hasta que lleve unas páginas, y se corta.
        {
            QSqlDatabase mirar =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("mirar_corte"));
            mirar.setDatabaseName(ruta);
            mirar.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
            QVERIFY(mirar.open());
            QDeadlineTimer plazo(60000);
            int guardados = 0;
            while (guardados < 3 * kPorPagina && !plazo.hasExpired() && hijo->state() == QProcess::Running) {
                QSqlQuery q(mirar);
                if (q.exec(QStringLiteral("SELECT COUNT(*) FROM articulo_cache")) && q.next())
                    guardados = q.value(0).toInt();
                QTest::qWait(5);
            }
            mirar.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("mirar_corte"));
        QCOMPARE(hijo->state(), QProcess::Running);
        hijo->kill();
        QVERIFY(hijo->waitForFinished(10000));
        QCOMPARE(hijo->exitStatus(), QProcess::CrashExit);

        abrirBaseOffline(ruta);
        QCOMPARE(consultar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        const int guardados = consultar(QStringLiteral("SELECT COUNT(*) FROM articulo_cache")).toInt();
        QVERIFY(guardados >= 3 * kPorPagina);
        // Páginas enteras: cada artículo con su id y sus códigos, ninguno a medias.
        QCOMPARE(guardados % kPorPagina, 0);
        QCOMPARE(consultar(QStringLiteral("SELECT MAX(serverId) FROM articulo_cache")).toInt(), guardados);
        QCOMPARE(
            consultar(QStringLiteral("SELECT COUNT(*) FROM id_map WHERE entityType = 'articulo'")).toInt(),
            guardados);
        QCOMPARE(consultar(QStringLiteral("SELECT COUNT(*) FROM articulo_codigo WHERE campo = 1")).toInt(),
                 guardados);
        // El cursor va una página detrás a lo más: la siguiente descarga la trae otra vez.
        const QString cursor =
            consultar(QStringLiteral("SELECT valor FROM sync_estado WHERE clave LIKE 'cursor.articulos.%'"))
                .toString();
        const int desdeId = cursor.section(QLatin1Char('|'), -1).toInt();
        QVERIFY2(desdeId == guardados || desdeId == guardados - kPorPagina, qPrintable(cursor));
    }

    // Otro programa que abre y cierra la base con SQLite (una copia de respaldo, un lector)
    // mientras el programa la tiene abierta no borra su -wal: ninguna venta confirmada se
    // pierde al caer el programa.
    void lectorAjenoNoSeLlevaLasVentas() {
        if (!papelHijo().isEmpty()) QSKIP("solo en el proceso padre");
        const QString ruta = rutaBaseOffline(QStringLiteral("candado.db"));
        const QString marcas = rutaBaseOffline(QStringLiteral("marca"));
        {
            OfflineDb db(ruta);
            esperar(db.init());
        }
        std::unique_ptr<QProcess> hijo(lanzarHijo(QStringLiteral("candado"), ruta, marcas));
        QVERIFY(hijo->waitForStarted());
        QVERIFY(esperarMarca(marcas + QStringLiteral(".vendidas1")));
        {
            sqlite3* otro = nullptr;
            QCOMPARE(sqlite3_open(QFile::encodeName(ruta).constData(), &otro), SQLITE_OK);
            QCOMPARE(sqlite3_exec(otro, "SELECT COUNT(*) FROM venta_local", nullptr, nullptr, nullptr),
                     SQLITE_OK);
            QCOMPARE(sqlite3_close(otro), SQLITE_OK);
        }
        // El lector no fue el último en cerrar: el -wal del programa sigue ahí.
        QVERIFY(QFile::exists(ruta + QStringLiteral("-wal")));
        marcar(marcas + QStringLiteral(".leida"));
        QVERIFY(esperarMarca(marcas + QStringLiteral(".vendidas2")));
        hijo->kill();
        QVERIFY(hijo->waitForFinished(10000));
        QCOMPARE(hijo->exitStatus(), QProcess::CrashExit);

        abrirBaseOffline(ruta);
        QCOMPARE(consultar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        QCOMPARE(consultar(QStringLiteral("SELECT COUNT(*) FROM venta_local")).toInt(), 14);
    }

    // Se va la luz mientras se vende sin red, a media escritura de cualquier conexión o con el
    // programa quieto: toda venta que el programa dio por guardada está al volver, con su
    // operación por subir, y la base está entera.
    void laLuzNoSeLlevaLoVendido_data() {
        QTest::addColumn<QString>("papel");
        QTest::addColumn<qint64>("corteEn");
        QTest::addColumn<quint32>("semilla");
        QRandomGenerator azar(187);
        for (int i = 0; i < 6; ++i) {
            const qint64 corte = 20 + azar.bounded(400);
            QTest::addRow("vendiendo, operación %lld", corte)
                << QStringLiteral("luz-vendiendo") << corte << azar.generate();
        }
        const qint64 corte = 20 + azar.bounded(400);
        QTest::addRow("con el hilo de la base, operación %lld", corte)
            << QStringLiteral("luz-con-hilo") << corte << azar.generate();
        // Sin corte en una operación: se mata al programa ya quieto.
        QTest::newRow("quieto tras vender") << QStringLiteral("luz-quieta") << qint64(-1) << quint32(1);
    }
    void laLuzNoSeLlevaLoVendido() {
        if (!papelHijo().isEmpty()) QSKIP("solo en el proceso padre");
        QFETCH(QString, papel);
        QFETCH(qint64, corteEn);
        QFETCH(quint32, semilla);
        const QString ruta = rutaBaseOffline(QStringLiteral("corte_luz.db"));
        {
            OfflineDb db(ruta);
            esperar(db.init());
        }
        std::unique_ptr<QProcess> hijo(
            lanzarHijo(papel, ruta, {}, QStringLiteral("%1,%2").arg(corteEn).arg(semilla)));
        QStringList vendidas;
        bool quieta = false;
        bool sinVfs = false;
        QByteArray pendiente;
        const auto leer = [&] {
            pendiente += hijo->readAllStandardOutput();
            qsizetype fin;
            while ((fin = pendiente.indexOf('\n')) >= 0) {
                // En Windows la salida del hijo es de texto: cada renglón termina en \r\n.
                const QString linea = QString::fromUtf8(pendiente.left(fin)).trimmed();
                pendiente.remove(0, fin + 1);
                if (linea.startsWith(QLatin1String(kVendida)))
                    vendidas << linea.mid(int(std::strlen(kVendida)));
                if (linea == QLatin1String(kQuieta)) quieta = true;
                if (linea == QLatin1String(kSinVfs)) sinVfs = true;
            }
        };
        QDeadlineTimer plazo(kPlazoEsperarMs);
        while (hijo->state() != QProcess::NotRunning && !quieta && !plazo.hasExpired()) {
            hijo->waitForReadyRead(100);
            leer();
        }
        if (quieta) hijo->kill();
        if (hijo->state() != QProcess::NotRunning) QVERIFY(hijo->waitForFinished(10000));
        leer();
        if (sinVfs) QSKIP("el controlador de Qt no usa la biblioteca de SQLite del proceso");
        QCOMPARE(hijo->exitStatus(), QProcess::CrashExit);
        QVERIFY2(!vendidas.isEmpty(), "el corte llegó antes de la primera venta");

        VfsCorteDeLuz::volverLaLuz(ruta);
        abrirBaseOffline(ruta);
        QCOMPARE(consultar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        QSet<QString> guardadas;
        buscar<OfflineDb>().recorrer(QStringLiteral("SELECT folio FROM venta_local"), {},
                                     [&](const QSqlQuery& q) { guardadas.insert(q.value(0).toString()); });
        for (const QString& folio : std::as_const(vendidas))
            QVERIFY2(guardadas.contains(folio),
                     qPrintable(QStringLiteral("se perdió %1 de %2 vendidas (%3 en la base)")
                                    .arg(folio)
                                    .arg(vendidas.size())
                                    .arg(guardadas.size())));
        // Cada venta con su operación: nada a medias.
        QCOMPARE(consultar(QStringLiteral("SELECT COUNT(*) FROM outbox WHERE op = 'venta.crear'")).toInt(),
                 guardadas.size());
    }

    void subidaCortadaTrasLaRespuestaSeRepiteConLaMismaClave() {
        if (!papelHijo().isEmpty()) QSKIP("solo en el proceso padre");
        const QString ruta = rutaBaseOffline(QStringLiteral("corte_subida.db"));
        const QString archivoEnviadas = rutaBaseOffline(QStringLiteral("enviadas.txt"));
        {
            ContextoOffline::ponerConsultaEmpresa([] { return 1; });
            abrirBaseOffline(ruta);
            registrarRepositoriosOffline();
            auto& ops = buscar<OfflineOperacionesRepository>();
            for (int i = 0; i < kOperaciones; ++i) {
                OpcionesOperacionOffline o;
                o.deltasStock = {{1 + i % 50, -1}};
                esperar(ops.encolar(
                    QStringLiteral("Ajuste %1").arg(i),
                    Json{{"body", {{"idArticulo", 1 + i % 50}, {"delta", -1}, {"motivo", "merma"}}}},
                    QStringLiteral("inventario.ajuste"), o));
            }
            Registro::instancia().limpiar();
        }
        std::unique_ptr<QProcess> hijo(lanzarHijo(QStringLiteral("subida"), ruta, archivoEnviadas));
        QVERIFY(hijo->waitForFinished(120000));
        QCOMPARE(hijo->exitStatus(), QProcess::CrashExit);
        QFile f(archivoEnviadas);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QStringList primeras =
            QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY(!primeras.isEmpty());

        // Nada de lo que el servidor contestó quedó a medias: el lote sigue por subir entero,
        // con sus cambios de existencias.
        BackendFalso backend;
        QStringList enviadas;
        responderSubida(backend, &enviadas, {});
        registrarCapa(ruta, backend.url());
        QCOMPARE(consultar(QStringLiteral("SELECT COUNT(*) FROM outbox WHERE estado = 'hecho'")).toInt(), 0);
        QCOMPARE(consultar(QStringLiteral("SELECT COUNT(*) FROM outbox WHERE estado = 'pendiente'")).toInt(),
                 kOperaciones);
        QCOMPARE(consultar(QStringLiteral("SELECT COUNT(*) FROM stock_delta_local")).toInt(), kOperaciones);

        Registro::instancia().crear<SyncEngine>();
        esperar(buscar<SyncEngine>().subirPendientesAhora(false), 60000);
        QCOMPARE(consultar(QStringLiteral("SELECT COUNT(*) FROM outbox WHERE estado = 'hecho'")).toInt(),
                 kOperaciones);
        QCOMPARE(consultar(QStringLiteral("SELECT COUNT(*) FROM stock_delta_local")).toInt(), 0);
        // Lo que el hijo ya había mandado vuelve con las mismas claves.
        const QSet<QString> segunda(enviadas.cbegin(), enviadas.cend());
        for (const QString& clave : primeras)
            QVERIFY2(segunda.contains(clave), qPrintable(clave));
        QCOMPARE(segunda.size(), kOperaciones);
    }

    // kill -9 con el alta de una venta ya en el servidor y sin respuesta: el siguiente
    // arranque la sube una sola vez, con la clave con que se mandó.
    void ventaCortadaEnElAltaSeSubeUnaVezConSuClave() {
        if (!papelHijo().isEmpty()) QSKIP("solo en el proceso padre");
        const QString ruta = rutaBaseOffline(QStringLiteral("corte_venta.db"));
        const QString archivoClave = rutaBaseOffline(QStringLiteral("clave_venta.txt"));
        {
            OfflineDb db(ruta);
            esperar(db.init());
        }
        std::unique_ptr<QProcess> hijo(lanzarHijo(QStringLiteral("venta"), ruta, archivoClave));
        QVERIFY(hijo->waitForFinished(60000));
        QCOMPARE(hijo->exitStatus(), QProcess::CrashExit);
        QFile f(archivoClave);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString clave = QString::fromUtf8(f.readAll());
        QCOMPARE(clave, QStringLiteral("venta-cotizar-10-1"));

        BackendFalso backend;
        QStringList enviadas;
        responderSubida(backend, &enviadas, {});
        registrarCapa(ruta, backend.url());
        QCOMPARE(DiarioEscrituras::anotadas(), 1);
        Registro::instancia().crear<SyncEngine>();
        esperar(buscar<SyncEngine>().subirPendientesAhora(false), 60000);
        QCOMPARE(DiarioEscrituras::anotadas(), 0);
        QCOMPARE(enviadas.size(), 1);
        QCOMPARE(consultar(QStringLiteral("SELECT COUNT(*) FROM outbox WHERE op = 'venta.crear'")).toInt(),
                 1);
        const Json fila =
            json::parsear(consultar(QStringLiteral("SELECT payloadJson FROM outbox WHERE op = 'venta.crear'"))
                              .toString())
                .value_or(Json::object());
        QCOMPARE(json::leerTexto(fila, "idempotencyKey"), clave);
        // Otra sincronización no la repite.
        esperar(buscar<SyncEngine>().subirPendientesAhora(false), 60000);
        QCOMPARE(enviadas.size(), 1);
    }

    // kill -9 con la cotización ya contestada y antes de su confirmación: lo que quedó en duda es
    // la confirmación (la nota cambió en el paso que tomó la respuesta), y el siguiente arranque
    // sube solo eso. Una venta, confirmada; ninguna segunda alta.
    void ventaCortadaTrasLaRespuestaDelAltaSeConfirmaUnaVez() {
        if (!papelHijo().isEmpty()) QSKIP("solo en el proceso padre");
        const QString ruta = rutaBaseOffline(QStringLiteral("corte_venta_alta.db"));
        {
            OfflineDb db(ruta);
            esperar(db.init());
        }
        std::unique_ptr<QProcess> hijo(lanzarHijo(QStringLiteral("venta-tras-alta"), ruta));
        QVERIFY(hijo->waitForFinished(60000));
        QCOMPARE(hijo->exitStatus(), QProcess::CrashExit);

        BackendFalso backend;
        QStringList tipos;
        backend.responderCon("POST", "/sync/push", [&tipos](const PeticionRecibida& p) {
            Json resultados = Json::array();
            const Json cuerpo = p.json();
            for (const Json& op : cuerpo["operaciones"]) {
                tipos << json::textoDe(op["tipo"]);
                resultados.push_back(Json{{"opUuid", op["opUuid"]}, {"estado", "ok"}, {"idEntidad", 31}});
            }
            return RespuestaFalsa::json(200, Json{{"resultados", resultados}});
        });
        registrarCapa(ruta, backend.url());
        QCOMPARE(DiarioEscrituras::anotadas(), 1);
        QCOMPARE(consultar(QStringLiteral("SELECT tipo FROM escritura_en_duda")).toString(),
                 DiarioEscrituras::tipoVentaConfirmar);
        Registro::instancia().crear<SyncEngine>();
        esperar(buscar<SyncEngine>().subirPendientesAhora(false), 60000);
        QCOMPARE(DiarioEscrituras::anotadas(), 0);
        QVERIFY2(
            tipos == QStringList{QStringLiteral("venta.confirmar")},
            qPrintable(consultar(QStringLiteral(
                                     "SELECT op || ' ' || estado || ' ' || IFNULL(error, '') FROM outbox"))
                           .toString()));
        QCOMPARE(consultar(QStringLiteral("SELECT COUNT(*) FROM outbox WHERE op = 'venta.crear'")).toInt(),
                 0);
        const Json fila =
            json::parsear(
                consultar(QStringLiteral("SELECT payloadJson FROM outbox WHERE op = 'venta.confirmar'"))
                    .toString())
                .value_or(Json::object());
        QCOMPARE(json::leerTexto(fila, "idempotencyKey"), QStringLiteral("venta-confirmar-31-1"));
        QCOMPARE(json::leerEntero(fila.value("payload", Json::object()), "idVenta"), qint64(31));
        // Otra sincronización no la repite.
        esperar(buscar<SyncEngine>().subirPendientesAhora(false), 60000);
        QCOMPARE(tipos.size(), 1);
    }

    // Dos programas sobre la misma base reponen a la vez lo que quedó en duda de uno que murió:
    // cada nota la toma uno solo, la cola tiene una fila por operación, y lo que un tercero (este
    // proceso) anotó y aún espera no lo toca ninguno.
    void dosProgramasSobreLaMismaBaseReponenUnaVez() {
        if (!papelHijo().isEmpty()) QSKIP("solo en el proceso padre");
        constexpr int kEnDuda = 40;
        const QString ruta = rutaBaseOffline(QStringLiteral("dos_programas.db"));
        const QString marcas = rutaBaseOffline(QStringLiteral("reponer"));
        registrarCapa(ruta, QStringLiteral("http://127.0.0.1:9"));
        SesionUsuario::abrir(7);
        auto& db = buscar<OfflineDb>();
        for (int i = 0; i < kEnDuda; ++i) {
            const QString opUuid = QStringLiteral("op-muerta-%1").arg(i);
            const Json cuerpo{{"opUuid", opUuid},
                              {"descripcion", QStringLiteral("Abono %1").arg(i)},
                              {"tipo", "venta.abono"},
                              {"payload", Json{{"idVenta", 31}, {"body", Json{{"montoAbono", 10}}}}},
                              {"deltasStock", Json::array()},
                              {"deltasSaldo", Json::array()}};
            db.ejecutar(QStringLiteral(
                            "INSERT INTO escritura_en_duda (clave, tipo, cuerpo, corrida, creada, idEmpresa, "
                            "idUsuario) VALUES (?, 'operacion', ?, 'muerta', ?, 1, 7)"),
                        {DiarioEscrituras::claveOperacion(opUuid), json::aTexto(cuerpo),
                         QStringLiteral("2026-03-05T09:00:%1").arg(i, 2, 10, QLatin1Char('0'))});
        }
        // La de este proceso, que aún espera su respuesta.
        DiarioEscrituras::anotar(DiarioEscrituras::tipoFila, QStringLiteral("abono-vivo"),
                                 DiarioEscrituras::notaFila(QStringLiteral("abono_cinta"),
                                                            QStringLiteral("abonar"), Json{{"monto", 50}}));

        std::unique_ptr<QProcess> uno(lanzarHijo(QStringLiteral("reponer"), ruta, marcas));
        std::unique_ptr<QProcess> otro(lanzarHijo(QStringLiteral("reponer"), ruta, marcas));
        QVERIFY(uno->waitForStarted() && otro->waitForStarted());
        const qint64 pids[] = {uno->processId(), otro->processId()};
        for (const qint64 pid : pids)
            QVERIFY(esperarMarca(marcas + QStringLiteral(".listo.") + QString::number(pid)));
        marcar(marcas + QStringLiteral(".ya"));
        QVERIFY(uno->waitForFinished(60000) && otro->waitForFinished(60000));
        QCOMPARE(uno->exitCode(), 0);
        QCOMPARE(otro->exitCode(), 0);
        int repuestas = 0;
        for (const qint64 pid : pids) {
            QFile f(marcas + QStringLiteral(".repuestas.") + QString::number(pid));
            QVERIFY(f.open(QIODevice::ReadOnly));
            repuestas += f.readAll().toInt();
        }
        QCOMPARE(repuestas, kEnDuda);
        QCOMPARE(consultar(QStringLiteral("SELECT COUNT(*) FROM outbox")).toInt(), kEnDuda);
        QCOMPARE(consultar(QStringLiteral("SELECT COUNT(DISTINCT opUuid) FROM outbox")).toInt(), kEnDuda);
        QCOMPARE(consultar(QStringLiteral("SELECT COUNT(*) FROM abono_local")).toInt(), kEnDuda);
        // Solo queda la de este proceso, que nadie tomó.
        QCOMPARE(DiarioEscrituras::anotadas(), 1);
        QCOMPARE(consultar(QStringLiteral("SELECT clave FROM escritura_en_duda")).toString(),
                 QStringLiteral("abono-vivo"));
    }

    // Lo mismo con una operación que se guarda en la cola sin red (un ingreso de mercancía): el
    // siguiente arranque la sube una sola vez con el UUID con que salió, y su cambio de
    // existencias pendiente vuelve con ella.
    void operacionCortadaSeSubeUnaVezConSuUuid() {
        if (!papelHijo().isEmpty()) QSKIP("solo en el proceso padre");
        const QString ruta = rutaBaseOffline(QStringLiteral("corte_ingreso.db"));
        const QString archivoUuid = rutaBaseOffline(QStringLiteral("uuid_ingreso.txt"));
        {
            OfflineDb db(ruta);
            esperar(db.init());
        }
        std::unique_ptr<QProcess> hijo(lanzarHijo(QStringLiteral("ingreso"), ruta, archivoUuid));
        QVERIFY(hijo->waitForFinished(60000));
        QCOMPARE(hijo->exitStatus(), QProcess::CrashExit);
        QFile f(archivoUuid);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString uuid = QString::fromUtf8(f.readAll());
        QVERIFY(!uuid.isEmpty());

        BackendFalso backend;
        QStringList enviadas;
        responderSubida(backend, &enviadas, {});
        registrarCapa(ruta, backend.url());
        QCOMPARE(DiarioEscrituras::anotadas(), 1);
        // Vuelve a la cola con la existencia que dejó el ingreso, hasta que suba.
        QCOMPARE(esperar(DiarioEscrituras::reponerEnDuda()), 1);
        QCOMPARE(consultar(QStringLiteral("SELECT SUM(delta) FROM stock_delta_local WHERE idArticulo = 10"))
                     .toDouble(),
                 2.0);
        Registro::instancia().crear<SyncEngine>();
        esperar(buscar<SyncEngine>().subirPendientesAhora(false), 60000);
        QCOMPARE(DiarioEscrituras::anotadas(), 0);
        QCOMPARE(enviadas, QStringList{uuid});
        QCOMPARE(consultar(QStringLiteral("SELECT COUNT(*) FROM outbox WHERE op = 'ingreso.crear'")).toInt(),
                 1);
        esperar(buscar<SyncEngine>().subirPendientesAhora(false), 60000);
        QCOMPARE(enviadas, QStringList{uuid});
    }

    // Y con un alta que tiene su propia copia sin red (un cliente, un artículo), o con lo que no
    // tiene copia (un abono con comprobante, un timbrado): el siguiente arranque la pone en la
    // cola y la sube una sola vez, con la clave con que salió; el id del servidor de un alta
    // queda ligado a su copia en el equipo.
    void altaCortadaSeSubeUnaVezConSuClave_data() {
        QTest::addColumn<QString>("papel");
        QTest::newRow("cliente") << QStringLiteral("alta-cliente");
        QTest::newRow("articulo") << QStringLiteral("alta-articulo");
        QTest::newRow("abono con comprobante") << QStringLiteral("alta-abono");
        QTest::newRow("timbrado") << QStringLiteral("alta-timbrado");
    }
    void altaCortadaSeSubeUnaVezConSuClave() {
        if (!papelHijo().isEmpty()) QSKIP("solo en el proceso padre");
        QFETCH(QString, papel);
        const AltaCortada alta = altaCortada(papel);
        const QString ruta = rutaBaseOffline(QStringLiteral("corte_") + papel + QStringLiteral(".db"));
        const QString archivoClave =
            rutaBaseOffline(QStringLiteral("clave_") + papel + QStringLiteral(".txt"));
        {
            OfflineDb db(ruta);
            esperar(db.init());
        }
        std::unique_ptr<QProcess> hijo(lanzarHijo(papel, ruta, archivoClave));
        QVERIFY(hijo->waitForFinished(60000));
        QCOMPARE(hijo->exitStatus(), QProcess::CrashExit);
        QFile f(archivoClave);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(f.readAll()), alta.clave);

        BackendFalso backend;
        backend.responder("POST", alta.ruta, 200, alta.respuesta);
        registrarCapa(ruta, backend.url());
        Registro::instancia().crear<ApiClienteService>();
        Registro::instancia().crear<ApiArticuloService>();
        Registro::instancia().crear<OfflineArticuloRepository>();
        Registro::instancia().crear<ApiCuentasCxpService>();
        if (!Registro::instancia().registrado<ApiVentasService>())
            Registro::instancia().crear<ApiVentasService>();
        QCOMPARE(DiarioEscrituras::anotadas(), 1);
        Registro::instancia().crear<SyncEngine>();
        esperar(buscar<SyncEngine>().subirPendientesAhora(false), 60000);
        QCOMPARE(DiarioEscrituras::anotadas(), 0);
        const QList<PeticionRecibida> subidas = backend.peticiones("POST", alta.ruta);
        QCOMPARE(subidas.size(), 1);
        QCOMPARE(subidas.first().cabecera("Idempotency-Key"), alta.clave);
        alta.revisar(subidas.first());
        // Otra sincronización no la repite.
        esperar(buscar<SyncEngine>().subirPendientesAhora(false), 60000);
        QCOMPARE(backend.cuantas("POST", alta.ruta), 1);
    }
};

NUVRA_PRUEBA(PruebaCorteForzado)

#include "prueba_corte_forzado.moc"
