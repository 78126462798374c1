/*
 * Checks the home controller and the list of home cards against a fake backend and a fixed clock.
 * Before each test the backend is mounted, the services are registered and default answers are set
 * for the sales and alert routes. A test then sets the role, builds a controller and looks at its
 * fields, at the routes the backend received, or at both. Other tests write the controller's
 * fields directly to check sums and filters without a request. The card tests need no controller:
 * they turn a set of capabilities into card titles.
 */
#include "apoyo/backend_falso.h"
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "core/settings/app_settings_service.h"
#include "data/auth/auth_session_store.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "modulos/home/home_binding.h"
#include "modulos/home/home_controller.h"
#include "modulos/home/home_pantalla.h"
#include "services/api_cliente_service.h"
#include "services/api_empresa_service.h"
#include "services/api_garantia_compostura_service.h"
#include "services/api_licencia_service.h"
#include "services/api_ventas_service.h"
#include "services/capacidades_service.h"
#include "services/empresa_contexto_service.h"

#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// A collector of 0 means none: the field then keeps the value the struct gives it, so payments
// with and without a collector can both be built.
VentaAbonoHistorial abono(double monto, const QString& tipo, double descuento = 0, qint64 cobrador = 0) {
    VentaAbonoHistorial a;
    a.abono.montoAbono = monto;
    a.abono.tipoMovimiento = tipo;
    a.abono.montoDescuento = descuento;
    if (cobrador > 0) a.idUsuarioCobrador = cobrador;
    return a;
}

// Keeps the order of arrival, which lets the tests compare the sequence of calls and not just
// which calls were made.
QStringList rutasSin(const QList<PeticionRecibida>& peticiones, const QString& quitar) {
    QStringList r;
    for (const auto& p : peticiones)
        if (p.ruta != quitar) r << p.ruta;
    return r;
}

// Builds the capabilities from a role and an explicit list of codes, so each data row states its
// own permissions. The administrator test goes through desdeRol instead.
AppCapacidades conCodigos(const QString& rol, const QStringList& codigos) {
    AppCapacidades::Datos d;
    d.rol = rol;
    for (const auto& c : codigos)
        d.permisos.insert(c);
    return AppCapacidades(d);
}

} // namespace

// Qt Test runs the private slots as tests, apart from init, cleanup and the _data functions. A
// helper such as responderCapacidades has to stay outside that section or it would be taken for a
// test.
class PruebaHomeController : public QObject, protected MontajeCliente {
    Q_OBJECT

    void responderCapacidades(const Json& cuerpo) {
        // init() sets no answer for this route, so a test that reads capabilities has to call this
        // first.
        backend_->responder("GET", "/capacidades/me", 200, cuerpo);
    }

private Q_SLOTS:
    // Runs before each test and also before each data row, so registrations and answers are set up
    // anew each time. A test may replace an answer afterwards, as the company change test does
    // with the sales summary.
    void init() {
        montarBackend();
        // Dates sent in requests come out as 2026-12-15 under this clock, which the payments query
        // check relies on.
        instalarRelojFalso();
        auto& r = Registro::instancia();
        r.crear<AppSettingsService>();
        r.crear<AuthSessionStore>();
        r.crear<CapacidadesService>();
        r.crear<ApiVentasService>();
        r.crear<ApiClienteService>();
        r.crear<ApiLicenciaService>();
        r.crear<ApiGarantiaComposturaService>();
        backend_->responder(
            "GET", "/ventas/resumen/hoy", 200,
            Json{{"totalDocumentos", 4},
                 {"totalContado", 100.0},
                 {"totalCredito", 40.0},
                 {"porCobrador", Json::array({Json{{"usuario", "ana"}, {"cobrado", 100.0}}})}});
        // The figures agree with each other: 100 in sales plus 70.5 in payments give the 170.5
        // pending. Savings have more withdrawn (50) than deposited (30), so the net has to come
        // out negative.
        backend_->responder("GET", "/ventas/entrega-caja/hoy", 200,
                            Json{{"ventas", 100.0},
                                 {"abonos", 70.5},
                                 {"pendiente", 170.5},
                                 {"ahorroDepositosCaja", 30.0},
                                 {"ahorroRetirosCaja", 50.0}});
        backend_->responder("GET", "/ventas/entrega-caja/equipo/hoy", 200,
                            Json{{"totales", {{"pendiente", 10.0}}}, {"porUsuario", Json::array()}});
        // The first payment carries no movement type and the second says ABONO; together they add
        // up to the 70.5 of the cash delivery above.
        backend_->responder(
            "GET", "/ventas/abonos", 200,
            Json::array({Json{{"idVenta", 1}, {"montoAbono", 50.5}},
                         Json{{"idVenta", 2}, {"montoAbono", 20.0}, {"tipoMovimiento", "ABONO"}}}));
        backend_->responder("GET", "/clientes/alertas-lista-sat", 200, Json::array());
        // The two totals differ, so a value stored in the wrong field would show.
        backend_->responder("GET", "/licencias/alertas", 200, Json{{"total", 7}});
        backend_->responder("GET", "/garantias-composturas/resumen-vencidas", 200, Json{{"total", 2}});
    }
    void cleanup() { desmontarBackend(); }

    // Capacidades, cifras en su orden y luego los tres avisos.
    void unaEntradaPideEnOrden() {
        responderCapacidades(Json{{"rol", "ADMINISTRADOR"}, {"permisos", Json::array()}});
        HomeController c;
        esperar(c.alEntrarAInicioAsync());
        // Eight is one read of capabilities, four of figures and three of alerts. The wait is
        // needed because the alerts may still be on their way when the entry task ends.
        QVERIFY(backend_->esperarPeticiones(8));
        const QStringList rutas = rutasSin(backend_->peticiones(), {});
        QCOMPARE(rutas.mid(0, 5),
                 (QStringList{"/capacidades/me", "/ventas/resumen/hoy", "/ventas/entrega-caja/hoy",
                              "/ventas/entrega-caja/equipo/hoy", "/ventas/abonos"}));
        // The last three are compared as a set because their order among themselves is not part of
        // the rule; only the first five have a fixed sequence.
        QCOMPARE(QSet<QString>(rutas.begin() + 5, rutas.end()),
                 (QSet<QString>{"/clientes/alertas-lista-sat", "/licencias/alertas",
                                "/garantias-composturas/resumen-vencidas"}));
        const auto abonos = backend_->peticiones("GET", "/ventas/abonos").first();
        // Both ends of the range are the same day, so the query asks for today alone.
        QCOMPARE(abonos.parametro("fechaInicio"), QStringLiteral("2026-12-15"));
        QCOMPARE(abonos.parametro("fechaFin"), QStringLiteral("2026-12-15"));
        QCOMPARE(abonos.parametro("soloActivos"), QStringLiteral("1"));
        QCOMPARE(abonos.parametro("despuesCorte"), QStringLiteral("1"));
        QCOMPARE(c.totalDocumentosHoy.value(), 4);
        // 30 deposited minus 50 withdrawn gives -20: the net is signed and is not cut at zero.
        QCOMPARE(c.cajaAhorroNeto.value(), -20.0);
        QVERIFY(c.cajaEquipo.value().has_value());
        QVERIFY(hastaQue([&] { return c.alertasLicencias.value().total == 7; }));
        QVERIFY(hastaQue([&] { return c.garantiasVencidas.value().total == 2; }));
    }

    // Sin la pestaña de ventas ni cobranza: ceros, sin equipo, solo la entrega; los
    // abonos se quedan como estaban.
    void sinPestanaVentasSoloLaEntrega() {
        responderCapacidades(Json{{"rol", "VENDEDOR"}, {"permisos", Json::array({"mod.clientes"})}});
        HomeController c;
        // Both fields start with leftovers so the test can tell a reset from a value left alone:
        // the 55 must become 0, while the single payment must survive.
        c.totalContadoHoy = 55;
        c.abonosHoy = QList<VentaAbonoHistorial>{abono(12, "ABONO")};
        esperar(c.alEntrarAInicioAsync());
        QVERIFY(backend_->esperarPeticiones(3));
        // A fourth request would arrive late, if at all. The pause gives it time to show up before
        // the exact list is compared.
        QTest::qWait(50);
        QCOMPARE(rutasSin(backend_->peticiones(), {}),
                 (QStringList{"/capacidades/me", "/ventas/entrega-caja/hoy", "/clientes/alertas-lista-sat"}));
        QCOMPARE(c.totalContadoHoy.value(), 0.0);
        QCOMPARE(c.totalDocumentosHoy.value(), 0);
        QVERIFY(!c.cajaEquipo.value().has_value());
        QCOMPARE(c.abonosHoy.value().size(), 1);
        QCOMPARE(c.cajaPendiente.value(), 170.5);
    }

    // Real money is cash sales plus payments. The 50.50 and the 20 count although the second has
    // no ABONO type, while the adjustments and the 99 of type OTRO stay out: 100 + 50.50 + 20 =
    // 170.50.
    void dineroRealYAjustes() {
        HomeController c;
        c.totalContadoHoy = 100;
        c.abonosHoy = QList<VentaAbonoHistorial>{abono(50.50, "ABONO"), abono(20, ""), abono(0, "AJUSTE", 30),
                                                 abono(-15, " ajuste "), abono(99, "OTRO")};
        QCOMPARE(c.totalAbonosHoy(), 70.5);
        QCOMPARE(c.totalCobradoEfectivoHoy(), 170.50);
        // An adjustment with no amount counts by its discount (30), and a negative amount counts
        // by its size (15), which gives 45. The type is matched without regard to case or outer
        // spaces.
        QCOMPARE(c.totalAjustesHoyFiltrado(), 45.0);
        // 0.125 is exact in binary, so this is a true tie at two decimals and it must round up to
        // 0.13.
        c.totalContadoHoy = 0.125;
        c.abonosHoy = QList<VentaAbonoHistorial>{};
        QCOMPARE(c.totalCobradoEfectivoHoy(), 0.13);
    }

    // A sale belongs to whoever closed it, and to its creator only if nobody closed it. For user 5
    // that gives the closed sale and the created one; user 8 gets none, because the sale they
    // created was closed by 5.
    void filtroPorUsuario() {
        HomeController c;
        VentaDocumentoResumen cerrada;
        cerrada.idUsuarioCierre = 5;
        cerrada.idUsuarioCreador = 8;
        VentaDocumentoResumen creada;
        creada.idUsuarioCreador = 5;
        VentaDocumentoResumen nadie;
        c.ventasHoyDetalle = QList<VentaDocumentoResumen>{cerrada, creada, nadie};
        c.abonosHoy = QList<VentaAbonoHistorial>{abono(10, "ABONO", 0, 5), abono(3, "ABONO", 0, 8)};
        c.seleccionarUsuarioCaja(5);
        QCOMPARE(c.ventasHoyDetalleFiltradas().size(), 2);
        QCOMPARE(c.totalAbonosHoyFiltrado(), 10.0);
        c.seleccionarUsuarioCaja(8);
        QCOMPARE(c.ventasHoyDetalleFiltradas().size(), 0);
        // Choosing the same user again clears the choice, so the third sale, which has no user, is
        // listed again.
        c.seleccionarUsuarioCaja(8);
        QVERIFY(!c.usuarioCajaSeleccionado.value());
        QCOMPARE(c.ventasHoyDetalleFiltradas().size(), 3);

        // With no team summary loaded the list is empty rather than an error.
        QVERIFY(c.usuariosCajaFiltrados().isEmpty());
        CajaEquipoResumen equipo;
        for (const auto& [id, nombre, usuario] :
             {std::tuple{112, "Ana", "ana"}, std::tuple{3, "Luis 12", "luis"}, std::tuple{4, "Eva", "eva12"},
              std::tuple{5, "Sol", "sol"}}) {
            CajaUsuarioResumen u;
            u.idUsuario = id;
            u.nombre = QString::fromUtf8(nombre);
            u.usuario = QString::fromUtf8(usuario);
            equipo.porUsuario.append(u);
        }
        c.cajaEquipo = equipo;
        // The search text is trimmed and looked up in the id, the name and the login: 112, "Luis
        // 12" and "eva12" each match through a different field, and Sol does not.
        c.busquedaUsuarioCaja = QStringLiteral(" 12 ");
        QCOMPARE(c.usuariosCajaFiltrados().size(), 3);
    }

    // Una respuesta lenta de la empresa anterior no queda puesta tras el cambio.
    void respuestaViejaTrasCambioDeEmpresa() {
        responderCapacidades(Json{{"rol", "ADMINISTRADOR"}, {"permisos", Json::array()}});
        backend_->responder("GET", "/empresa", 200, Json{{"empresa", {{"idEmpresa", 9}}}});
        // The answer depends on the company header: company 9 gets 900 at once, and any other gets
        // 300 after half a second, so the old answer arrives last.
        backend_->responderCon("GET", "/ventas/resumen/hoy", [](const PeticionRecibida& p) {
            if (p.cabecera("X-Id-Empresa") == u"9")
                return RespuestaFalsa::json(200, Json{{"totalContado", 900.0}});
            return RespuestaFalsa::json(200, Json{{"totalContado", 300.0}}).conRetraso(500);
        });
        auto& r = Registro::instancia();
        r.crear<ApiEmpresaService>();
        auto& empresas = r.crear<EmpresaContextoService>();
        HomeBinding().dependencies();
        auto& c = buscar<HomeController>();
        esperar(c.refrescarCapacidades());
        // Launched without waiting, because the request has to be still in flight when the company
        // changes.
        lanzar(c.cargarResumenVentasHoy());
        // The switch must come after the backend has received the old request; otherwise there
        // would be no late answer to discard.
        QVERIFY(hastaQue([&] { return backend_->cuantas("GET", "/ventas/resumen/hoy") >= 1; }));
        Empresa nueva;
        nueva.idEmpresa = 9;
        nueva.nombreEmpresa = QStringLiteral("Norte");
        esperar(empresas.cambiarEmpresa(nueva));
        QCOMPARE(c.totalContadoHoy.value(), 900.0);
        // 700 ms is longer than the 500 ms delay, so a late 300 would have overwritten the 900 by
        // now.
        QTest::qWait(700);
        QCOMPARE(c.totalContadoHoy.value(), 900.0);
    }

    // The titles are compared as an ordered list, so moving a card breaks a row as surely as
    // adding or removing one. Configuración appears even with a code that grants nothing.
    void tarjetasPorCapacidades_data() {
        QTest::addColumn<QString>("rol");
        QTest::addColumn<QStringList>("codigos");
        QTest::addColumn<QStringList>("titulos");
        QTest::newRow("sin derechos: solo Configuración")
            << "VENDEDOR" << QStringList{"x.nada"} << QStringList{"Configuración"};
        QTest::newRow("ventas y artículos")
            << "VENDEDOR" << QStringList{"pag.ventas.crear", "mod.articulos"}
            << QStringList{"Nueva Venta", "Historial de ventas", "Productos", "Configuración",
                           "Impresoras",  "Etiquetas",           "Lector"};
        QTest::newRow("cobranza y WhatsApp")
            << "COBRADOR" << QStringList{"mod.cobranza", "pag.whatsapp.config"}
            << QStringList{"Cobranza", "Configuración", "WhatsApp"};
    }
    void tarjetasPorCapacidades() {
        QFETCH(QString, rol);
        QFETCH(QStringList, codigos);
        QFETCH(QStringList, titulos);
        QStringList r;
        for (const auto& t : HomePantalla::tarjetasPara(conCodigos(rol, codigos), 0, 0))
            r << t.titulo;
        QCOMPARE(r, titulos);
    }

    // The two numbers passed in are badge counts: 7 lands on the second card and 100 on the card
    // at index 18. The fixed positions mean that inserting a card requires updating these indexes
    // as well as the total.
    void administradorVeLas28() {
        const auto t =
            HomePantalla::tarjetasPara(AppCapacidades::desdeRol(QStringLiteral("ADMINISTRADOR")), 7, 100);
        QCOMPARE(t.size(), 28);
        QCOMPARE(t.first().titulo, QStringLiteral("Clientes"));
        QCOMPARE(t.at(1).cuenta, 7);
        QCOMPARE(t.at(18).titulo, QStringLiteral("Garantías Composturas"));
        QCOMPARE(t.at(18).cuenta, 100);
        QCOMPARE(t.last().titulo, QStringLiteral("Correo"));
        QVERIFY(t.at(26).iconoWhatsapp);
    }
};

// The class is declared in a .cpp with Q_OBJECT, so the moc output has to be included after it.
NUVRA_PRUEBA(PruebaHomeController)
#include "prueba_home_controller.moc"
