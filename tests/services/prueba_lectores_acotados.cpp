/*
 * Sends records that break a length or number limit to seven families of services, and checks that
 * a list loses only the bad row while a reply with a single record is rejected whole. familias()
 * is the table of paths, envelopes and readers, fila() builds a record with one chosen defect, and
 * datosPorFamilia() crosses the two into test rows. Another test passes a 30 MB name through the
 * offline interceptor and measures how long the event loop stalls. The last one scans the
 * application sources for reader calls made outside the shared helpers.
 */
#include "apoyo/backend_falso.h"
#include "apoyo/esperar.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/montaje_offline.h"
#include "apoyo/prueba.h"
#include "core/diagnostics/app_console_service.h"
#include "core/network/crear_cliente_dio_api.h"
#include "core/offline/contexto_offline.h"
#include "core/offline/interceptor_offline_generico.h"
#include "models/articulo_lista_item.h"
#include "models/cliente.h"
#include "services/api_almacen_service.h"
#include "services/api_cliente_service.h"
#include "services/api_crm_service.h"
#include "services/api_flota_service.h"
#include "services/api_proveedor_service.h"
#include "services/api_ventas_service.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <functional>
#include <set>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// Una familia de registros del servidor, leída por su servicio: una lista (con la fila mala
// entre las buenas) y un registro suelto. Cada lector devuelve el nombre que leyó de cada
// registro, para ver que lo bien formado sale igual.
struct Familia {
    const char* nombre;
    QString rutaLista;
    // Puts the rows in the envelope that the endpoint uses: a bare array, or an object that holds
    // them under a key.
    std::function<Json(Json filas)> envolverLista;
    // A function and not a ready task, because the table is built once and outlives each test: the
    // service has to be looked up at every call, among those registered by the current init().
    std::function<QCoro::Task<QStringList>()> leerLista;
    QString metodoUno;
    QString rutaUno;
    std::function<Json(Json fila)> envolverUno;
    std::function<QCoro::Task<QString>()> leerUno;
    // Keys where fila() writes the id, a field held to the name limit and a field held to the
    // longer text limit. They differ per family: in crm the "name" is `tipo`.
    std::string claveId, claveNombre, claveTexto;
};

Json tal(Json j) {
    return j;
}
// Keeps the pointer and not a copy of the key, so `clave` must outlive the returned function; the
// table passes string literals.
std::function<Json(Json)> bajo(const char* clave) {
    return [clave](Json j) { return Json{{clave, std::move(j)}}; };
}

// Both parameters are taken by value so that they live in the coroutine frame until the list
// arrives; a reference to a temporary would be gone after the first suspension.
template <class T, class F> QCoro::Task<QStringList> nombres(QCoro::Task<QList<T>> tarea, F nombre) {
    const QList<T> lista = co_await std::move(tarea);
    QStringList salida;
    for (const T& r : lista)
        salida << nombre(r);
    co_return salida;
}

const QList<Familia>& familias() {
    // Built on the first call and kept until the program ends, so tests can hold references to its
    // entries.
    static const QList<Familia> f{
        {"ventas", "/ventas", tal,
         [] {
             return nombres(buscar<ApiVentasService>().obtenerHistorial(),
                            [](const VentaDocumentoResumen& v) { return v.nombreCliente; });
         },
         "GET", "/ventas/7", tal,
         []() -> QCoro::Task<QString> {
             auto t = buscar<ApiVentasService>().obtenerVentaPorId(7);
             co_return (co_await std::move(t)).nombreCliente;
         },
         "idVenta", "nombreCliente", "descripcion"},
        {"clientes", "/clientes",
         [](Json filas) {
             return Json{{"items", std::move(filas)}, {"total", 2}};
         },
         [] {
             auto t = buscar<ApiClienteService>().obtenerClientesPaginado({});
             // The task goes in as a parameter, which moves it into the coroutine frame. As a
             // capture it would be destroyed with this temporary lambda when the expression ends,
             // while the coroutine may still be waiting.
             return [](QCoro::Task<ClientesListadoPaginado> t) -> QCoro::Task<QStringList> {
                 QStringList s;
                 for (const Cliente& c : (co_await std::move(t)).items)
                     s << c.aliasCliente;
                 co_return s;
             }(std::move(t));
         },
         "GET", "/clientes/7", tal,
         []() -> QCoro::Task<QString> {
             auto t = buscar<ApiClienteService>().obtenerClientePorId(7);
             co_return (co_await std::move(t)).aliasCliente;
         },
         "idCliente", "aliasCliente", "notasCliente"},
        {"proveedores", "/proveedores", tal,
         [] {
             return nombres(buscar<ApiProveedorService>().obtenerProveedores(false),
                            [](const Proveedor& p) { return p.nombreProveedor; });
         },
         "GET", "/proveedores/7", tal,
         []() -> QCoro::Task<QString> {
             auto t = buscar<ApiProveedorService>().obtenerProveedorPorId(7);
             co_return (co_await std::move(t)).nombreProveedor;
         },
         "idProveedor", "nombreProveedor", "direccionProveedor"},
        {"almacén", "/almacen/devoluciones", bajo("devoluciones"),
         [] {
             return nombres(buscar<ApiAlmacenService>().obtenerDevoluciones({}, {}),
                            [](const DevolucionProveedor& d) { return d.nombreProveedor; });
         },
         "GET", "/almacen/devoluciones/7", bajo("devolucion"),
         []() -> QCoro::Task<QString> {
             auto t = buscar<ApiAlmacenService>().obtenerDevolucion(7);
             co_return (co_await std::move(t)).nombreProveedor;
         },
         "idDevolucion", "nombreProveedor", "motivo"},
        {"crm", "/crm/actividades", tal,
         [] {
             return nombres(buscar<ApiCrmService>().listarActividades(),
                            [](const CrmActividad& a) { return a.tipo; });
         },
         "POST", "/crm/actividades", tal,
         []() -> QCoro::Task<QString> {
             // The content sent does not matter: the record under test is the one the backend
             // returns as the reply to the creation.
             auto t = buscar<ApiCrmService>().crearActividad(CrmActividad{});
             co_return (co_await std::move(t)).tipo;
         },
         "idCliente", "tipo", "detalle"},
        {"flota", "/flota/unidades", bajo("items"),
         [] {
             // This service hands out raw Json instead of a model, so the limits must already have
             // been applied before the rows reach this lambda.
             return nombres(buscar<ApiFlotaService>().listarUnidades(),
                            [](const Json& u) { return json::leerTexto(u, "placas"); });
         },
         "GET", "/flota/unidades/7", tal,
         []() -> QCoro::Task<QString> {
             auto t = buscar<ApiFlotaService>().obtenerUnidad(7);
             co_return json::leerTexto(co_await std::move(t), "placas");
         },
         "idUnidad", "placas", "notas"},
        {"facturas", "/conceptos-facturables", bajo("conceptos"),
         [] {
             return nombres(buscar<ApiVentasService>().listarConceptosFacturables(),
                            [](const ConceptoFacturable& c) { return c.claveProdServ; });
         },
         "POST", "/conceptos-facturables", bajo("concepto"),
         []() -> QCoro::Task<QString> {
             // As in crm, the record under test is the reply to a creation, here wrapped under
             // "concepto".
             auto t = buscar<ApiVentasService>().crearConceptoFacturable({});
             co_return (co_await std::move(t)).claveProdServ;
         },
         "idConcepto", "claveProdServ", "descripcion"},
    };
    return f;
}

// El registro de la familia con el defecto pedido.
Json fila(const Familia& f, qint64 id, const QString& nombre, const QString& defecto) {
    // A defect that matches no branch, such as "ninguno" or the empty text used for the good row,
    // leaves the record well formed.
    Json j{{f.claveId, id}, {f.claveNombre, nombre}, {f.claveTexto, "Texto común"}};
    // One character past the limit, the shortest name that has to be refused; the text case below
    // does the same with its own limit.
    if (defecto == u"nombre") j[f.claveNombre] = std::string(json::largoMaximoNombre + 1, 'n');
    if (defecto == u"texto") j[f.claveTexto] = std::string(json::largoMaximoTexto + 1, 't');
    // This is 2^63, one more than the largest qint64 (9223372036854775807). It still fits in an
    // unsigned 64-bit number, so a plain conversion would turn it into a negative id instead of
    // failing.
    if (defecto == u"id") j[f.claveId] = Json::parse("9223372036854775808");
    // The same check for an id sent as text, this time below the smallest qint64.
    if (defecto == u"id en texto") j[f.claveId] = "-99999999999999999999";
    // The three usual fields stay valid and the long name sits inside an object in an array, so
    // the check has to walk the whole record and not just its top level.
    if (defecto == u"anidado")
        j["extra"] = Json::array({Json{{"nombre", std::string(json::largoMaximoNombre + 1, 'n')}}});
    return j;
}

bool consolaDice(const QString& texto) {
    // Looks through all the entries for a fragment, so the wording around it may change without
    // breaking the tests.
    for (const auto& e : buscar<AppConsoleService>().entradas.value())
        if (e.msg.contains(texto)) return true;
    return false;
}

} // namespace

class PruebaLectoresAcotados : public QObject, protected MontajeCliente {
    Q_OBJECT

    static void datosPorFamilia() {
        // Declared outside the slots section so that QTest does not run it as a test; the two
        // _data slots call it.
        QTest::addColumn<int>("familia");
        QTest::addColumn<QString>("defecto");
        // Seven families by six defects give 42 rows, named like "ventas: id en texto". The row
        // stores the index of the family, which the test looks up again in the table.
        for (int i = 0; i < familias().size(); ++i) {
            for (const char* d : {"ninguno", "nombre", "texto", "id", "id en texto", "anidado"})
                QTest::newRow(
                    qPrintable(QStringLiteral("%1: %2").arg(QString::fromUtf8(familias()[i].nombre), d)))
                    << i << QString::fromUtf8(d);
        }
    }

private Q_SLOTS:
    void init() {
        montarBackend();
        // The readers of familias() and consolaDice() find these with buscar<>(), so a new family
        // needs its service added here. ApiVentasService serves two families, ventas and facturas.
        servicio<AppConsoleService>();
        servicio<ApiVentasService>();
        servicio<ApiClienteService>();
        servicio<ApiProveedorService>();
        servicio<ApiAlmacenService>();
        servicio<ApiCrmService>();
        servicio<ApiFlotaService>();
    }
    void cleanup() {
        // Takes away the factory that the large page test installs. cleanup() also runs after a
        // failed check, so the interceptor does not reach the clients of later tests.
        ponerFabricaInterceptorOffline({});
        desmontarBackend();
    }

    // QTest pairs a data slot with its test by name, the test's name plus _data, so both must be
    // renamed together.
    void filaFueraDeLimitesSeOmite_data() { datosPorFamilia(); }
    void registroFueraDeLimitesSeRechaza_data() { datosPorFamilia(); }

    // En una lista, la fila que pasa un límite se omite y se cuenta en la consola; las demás
    // salen como siempre.
    void filaFueraDeLimitesSeOmite() {
        QFETCH(int, familia);
        QFETCH(QString, defecto);
        const Familia& f = familias()[familia];
        const Json filas = Json::array(
            {fila(f, 1, QStringLiteral("Bueno"), {}), fila(f, 2, QStringLiteral("Otro"), defecto)});
        backend_->responder("GET", f.rutaLista, 200, f.envolverLista(filas));

        const QStringList leidos = esperar(f.leerLista());
        const bool limpio = defecto == u"ninguno";
        QCOMPARE(leidos, limpio ? QStringList({"Bueno", "Otro"}) : QStringList({"Bueno"}));
        // Checked in both directions: the notice must appear when a row is dropped and must be
        // absent when both are good. The number is part of the text, so dropping two rows would
        // not pass either.
        QCOMPARE(consolaDice(QStringLiteral("Se omitieron 1 registros inválidos")), !limpio);
    }

    // Una respuesta de un solo registro que pasa un límite se rechaza como una mal formada.
    void registroFueraDeLimitesSeRechaza() {
        QFETCH(int, familia);
        QFETCH(QString, defecto);
        const Familia& f = familias()[familia];
        backend_->responder(f.metodoUno, f.rutaUno, 200,
                            f.envolverUno(fila(f, 7, QStringLiteral("Único"), defecto)));

        // The sound record goes through the same path and must return its name, so a rejection in
        // the other rows can be put down to the defect.
        if (defecto == u"ninguno") {
            QCOMPARE(esperar(f.leerUno()), QStringLiteral("Único"));
        } else {
            QVERIFY(fallaCon<ErrorFormato>(f.leerUno()));
        }
    }

    // Un nombre de 30 MB en una página de clientes, con la copia sin conexión de por medio: la
    // fila se omite, la página no se guarda y la ventana sigue atendiendo mientras llega.
    void nombreEnormeEnPaginaNoDetieneLaVentana() {
        ContextoOffline::ponerConsultaUsuario({});
        ContextoOffline::ponerConsultaEmpresa([] { return qint64(1); });
        abrirBaseOffline(rutaBaseOffline(QStringLiteral("nuvra_lectores.db")));
        registrarConectividadFalsa();
        registrarRepositoriosOffline();
        ponerFabricaInterceptorOffline([] { return std::make_shared<InterceptorOfflineGenerico>(); });
        // The service created in init() predates the factory set just above. It is removed and
        // created again so that the one under test is built with the interceptor available.
        Registro::instancia().quitar<ApiClienteService>();
        auto& api = servicio<ApiClienteService>();
        const Json filas = Json::array({Json{{"idCliente", 1}, {"nombreCliente", "Ana"}},
                                        Json{{"idCliente", 2}, {"nombreCliente", std::string(30 * 1024 * 1024, 'x')}}});
        backend_->responder("GET", "/clientes", 200, Json{{"items", filas}, {"total", 2}});

        QElapsedTimer desdeUltimo;
        desdeUltimo.start();
        qint64 paradaMasLarga = 0;
        QTimer latido;
        latido.setInterval(10);
        // Each tick runs on the event loop and restart() returns the milliseconds since the
        // previous one, so the maximum is the longest gap. If reading the page blocked the loop
        // for 500 ms, the next tick would come late and record about 500 instead of 10.
        QObject::connect(&latido, &QTimer::timeout,
                         [&] { paradaMasLarga = std::max(paradaMasLarga, desdeUltimo.restart()); });
        latido.start();
        const ClientesListadoPaginado p = esperar(api.obtenerClientesPaginado({}));
        latido.stop();

        QCOMPARE(p.items.size(), 1);
        QCOMPARE(p.items[0].nombreCliente, QStringLiteral("Ana"));
        QVERIFY(consolaDice(QStringLiteral("Se omitieron 1 registros inválidos")));
        // The whole table must be empty: not even the shortened page with only Ana is kept, so an
        // incomplete list cannot be served later as if it were the full one.
        QCOMPARE(consultar(QStringLiteral("SELECT COUNT(*) FROM http_cache")).toInt(), 0);
        qInfo().noquote() << QStringLiteral("parada más larga de la ventana: %1 ms").arg(paradaMasLarga);
        // The limit is 2000 ms multiplied by lentitudPruebas(), so it stretches with the slowness
        // factor of the test run.
        QVERIFY2(paradaMasLarga < 2000 * lentitudPruebas(), qPrintable(QString::number(paradaMasLarga)));
    }

    // Lo que entra del servidor a los servicios pasa por json::leerRegistro, json::leerPagina o
    // api::leerLista. Un lector nuevo llamado a mano sin ellos hace fallar esta prueba.
    void ningunLectorDeFueraSeSaltaLosLimites() {
        // Los que miden por su cuenta (los lee también la caché sin conexión) y los que leen lo
        // que el programa mismo guardó (la cola sin conexión, las preferencias).
        const std::set<QString> propios{QStringLiteral("ArticuloListaItem"), QStringLiteral("Cliente"),
                                        QStringLiteral("ArticulosListadoPaginado")};
        // A type in either set is let through in all the scanned files, so adding one here
        // switches the scan off for that type everywhere.
        const std::set<QString> locales{QStringLiteral("CrmAgendaItem"), QStringLiteral("CrmTarea"),
                                        QStringLiteral("RegistroEtiquetaCablePendiente")};
        // The path is fixed when compiling, so the source tree must still be there when the test
        // runs.
        const QString raiz = QStringLiteral(NUVRA_FUENTES_APP);
        // Captures the type and the function of a call such as `Cliente::fromJson(`. The
        // lookbehind skips `&Cliente::fromJson` and matches that start in the middle of a word,
        // and the final parenthesis leaves out functions passed by name.
        static const QRegularExpression llamada(
            QStringLiteral(R"((?<![&\w])([A-Z]\w*)::(fromJson|desdeMapa)\()"));
        // Comments are removed first so that a reader mentioned in prose is not counted and a ';'
        // inside one does not split a statement.
        static const QRegularExpression comentario(QStringLiteral("//[^\n]*"));
        static const QRegularExpression conKit(QStringLiteral(R"(\b(leerRegistro|leerPagina|leerLista)<)"));
        QStringList saltados;
        int archivos = 0;
        for (const QString& carpeta :
             {QStringLiteral("services"), QStringLiteral("data"), QStringLiteral("geovia/src/api")}) {
            QDirIterator it(raiz + u'/' + carpeta, {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                            QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                QFile archivo(it.next());
                QVERIFY(archivo.open(QIODevice::ReadOnly));
                ++archivos;
                const QString texto = QString::fromUtf8(archivo.readAll()).remove(comentario);
                // A helper excuses only the readers in the same piece between semicolons. A reader
                // inside a lambda, after an inner ';', is therefore judged on its own.
                for (const QString& sentencia : texto.split(u';')) {
                    if (sentencia.contains(conKit)) continue;
                    for (auto m = llamada.globalMatch(sentencia); m.hasNext();) {
                        const auto c = m.next();
                        const QString tipo = c.captured(1);
                        // A parameter list that starts with `const Json` marks the definition of
                        // the reader and not a call to it.
                        if (sentencia.contains(tipo + QStringLiteral("::") + c.captured(2) +
                                               QStringLiteral("(const Json")))
                            continue;
                        if (propios.count(tipo) || locales.count(tipo)) continue;
                        saltados << it.fileName() + QStringLiteral(": ") + tipo;
                    }
                }
            }
        }
        // With a wrong path or a renamed folder the scan would find nothing and the list of
        // offenders would be empty, so the test would pass without having looked at anything. This
        // minimum prevents that.
        QVERIFY(archivos > 50);
        QVERIFY2(saltados.isEmpty(), qPrintable(saltados.join(QStringLiteral(", "))));

        // Los que miden por su cuenta lo hacen de verdad.
        const Json largo{{"idArticulo", 1},
                         {"idCliente", 1},
                         {"nombre", std::string(json::largoMaximoNombre + 1, 'n')},
                         {"nombreCliente", std::string(json::largoMaximoNombre + 1, 'n')}};
        QVERIFY_THROWS_EXCEPTION(RegistroInvalido, ArticuloListaItem::fromJson(largo));
        QVERIFY_THROWS_EXCEPTION(RegistroInvalido, Cliente::fromJson(largo));
    }
};

NUVRA_PRUEBA(PruebaLectoresAcotados)
#include "prueba_lectores_acotados.moc"
