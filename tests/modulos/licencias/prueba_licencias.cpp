/*
 * Covers the licences module from its text helpers to full navigation, with a fake backend, a
 * fixed clock and a chosen set of permissions. The list tests open the controller, wait for its
 * loads and then check filters, counters, card actions and the menu. The form tests fill in the
 * fields, save and inspect the body that was sent and the banner shown. The offline tests rebuild
 * the API service behind an interceptor and look at the outbox. Many checks count requests since
 * init, so an extra or missing load in the controllers changes their numbers.
 */
#include "apoyo/avisos_prueba.h"
#include "apoyo/entorno.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/montaje_offline.h"
#include "apoyo/prueba.h"
#include "core/auth/app_capacidades.h"
#include "core/network/crear_cliente_dio_api.h"
#include "core/offline/cifrado_local.h"
#include "core/offline/connectivity_service.h"
#include "core/offline/interceptor_offline_generico.h"
#include "core/ui/app_banner.h"
#include "core/ui/app_bar_accion_principal.h"
#include "data/auth/auth_token_provider.h"
#include "marco/lanzar.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"
#include "modulos/home/home_pantalla.h"
#include "modulos/licencias/agregar_licencia/agregar_licencia_controller.h"
#include "modulos/licencias/agregar_licencia/agregar_licencia_pantalla.h"
#include "modulos/licencias/listar_licencias/listar_licencias_controller.h"
#include "modulos/licencias/listar_licencias/listar_licencias_pantalla.h"
#include "modulos/licencias/menu_principal/menu_principal_licencias_controller.h"
#include "modulos/licencias/menu_principal/menu_principal_licencias_pantalla.h"
#include "routes/app_pages.h"
#include "services/api_licencia_service.h"
#include "services/capacidades_service.h"
#include "services/operaciones/apoyo_operaciones.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QListView>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

// Needed so that etiquetaDeEstado_data can keep a whole licence in a data column.
Q_DECLARE_METATYPE(nuvra::Licencia)

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// The backend counts these two paths apart. Opening the list makes two GETs on the first, the
// listing and the count of free licences, and one on the second.
const QString kRutaLicencias = QStringLiteral("/licencias");
const QString kRutaAlertas = QStringLiteral("/licencias/alertas");
// The two permissions are independent: holding kEditar alone does not allow creating, as
// sinPermisoDeCrear checks.
const QString kEditar = QStringLiteral("acc.licencias.mutar");
const QString kCrear = QStringLiteral("acc.licencias.crear");

// A minimal licence as the server would send it, with no dates, seats, client or account. Tests
// that need those add them to the result.
Json licenciaJson(qint64 id, const QString& nombre, const QString& estado = QStringLiteral("DISPONIBLE")) {
    return Json{{"idLicencia", id},
                {"tipo", "WINDOWS"},
                {"nombreProducto", nombre.toStdString()},
                {"claveProducto", "AAAA-BBBB"},
                {"estado", estado.toStdString()}};
}

// Replaces the current capabilities with exactly this set, so permissions granted by init do not
// add up. Tests call it before building the screen or controller whose behaviour depends on it.
void ponerPermisos(QSet<QString> permisos) {
    AppCapacidades::Datos d;
    d.rol = QStringLiteral("VENDEDOR");
    d.permisos = std::move(permisos);
    Registro::instancia().crear<CapacidadesService>().capacidades = AppCapacidades(d);
}

Licencia licenciaConVence(std::optional<QDate> vence, const QString& estado = QStringLiteral("DISPONIBLE"),
                          const QString& usada = QStringLiteral("N"), qint64 asientos = 0) {
    // Without a date the expiry stays unset. With one it is set at midnight, which matters for the
    // "vence hoy" row: at the fixed 10:00 that moment has already passed.
    Licencia l;
    l.idLicencia = 1;
    l.tipo = QStringLiteral("WINDOWS");
    if (vence) l.fechaVencimiento = QDateTime(*vence, QTime(0, 0));
    l.estado = estado;
    l.usada = usada;
    l.asientosUsados = asientos;
    return l;
}

} // namespace

// The screen under test is held in a member so that cleanup can destroy it before the controllers
// are removed, even when a check leaves the test early.
class PruebaLicencias : public QObject, protected MontajeCliente {
    Q_OBJECT

    std::unique_ptr<QWidget> pantalla_;
    // A visible window for the banners of tests that build no screen of their own.
    std::unique_ptr<QMainWindow> ventanaAvisos_;

    // Puts a list controller in the registry and waits until its opening requests are made and the
    // load has ended. Tests that count requests start from two list GETs and one alerts GET. The
    // wait is not wrapped in QVERIFY because that macro returns without a value, which a function
    // returning a reference cannot do.
    ListarLicenciasController& abrirLista() {
        auto& c = Registro::instancia().poner(std::make_unique<ListarLicenciasController>());
        hastaQue([&] {
            return backend_->cuantas("GET", kRutaLicencias) >= 2 && !c.cargando.value() &&
                   backend_->cuantas("GET", kRutaAlertas) >= 1;
        });
        return c;
    }

    // The number is the total since init, not how many more to wait for. After abrirLista has made
    // two, one filter change is awaited with 3.
    void esperarCargas(ListarLicenciasController& c, int cuantas) {
        QVERIFY(hastaQue(
            [&] { return backend_->cuantas("GET", kRutaLicencias) >= cuantas && !c.cargando.value(); }));
    }

    // Opens the form for a new licence, or for editing when the arguments carry a usable id. The
    // step that opens the list after saving is replaced by a counter, so no navigation is needed.
    AgregarLicenciaController& abrirFormulario(QVariant argumentos = {}) {
        AgregarLicenciaController::Opciones o;
        o.argumentos = std::move(argumentos);
        auto& c = Registro::instancia().poner(std::make_unique<AgregarLicenciaController>(o));
        c.abrirListaTrasGuardar = [this] { ++listasAbiertas_; };
        // Only editing reads from the server. Waiting for a GET on a new licence would run until
        // the time limit.
        if (c.editando())
            hastaQue([&] {
                return !c.cargando.value() &&
                       backend_->cuantas("GET", QStringLiteral("/licencias/%1").arg(*c.idLicencia)) >= 1;
            });
        return c;
    }

    // Needs at least one recorded request for that method and path, since last() on an empty list
    // is not valid. Callers check the count or the success banner first.
    Json ultimoCuerpo(const char* metodo, const QString& ruta) {
        return backend_->peticiones(metodo, ruta).last().json();
    }

    // Qt Test runs every case on the same object, so init sets this back to zero.
    int listasAbiertas_ = 0;

private Q_SLOTS:
    void init() {
        montarBackend();
        // Expiry labels depend on today, so the clock is fixed. The date has to match the one used
        // in etiquetaDeEstado_data.
        pruebas::instalarRelojFalso(QDateTime(QDate(2026, 3, 9), QTime(10, 0)));
        servicio<ApiLicenciaService>();
        // Default permissions allow both editing and creating; the tests about missing permissions
        // replace them.
        ponerPermisos({kEditar, kCrear});
        backend_->responder("GET", kRutaLicencias, 200, Json::array());
        backend_->responder("GET", kRutaAlertas, 200,
                            Json{{"vencidas", 3}, {"porVencer", 120}, {"total", 123}});
        listasAbiertas_ = 0;
        ventanaAvisos_ = std::make_unique<QMainWindow>();
        ventanaAvisos_->resize(800, 600);
        ventanaAvisos_->show();
    }
    void cleanup() {
        // The screen goes first because it works on the controllers removed next, and the banner
        // is closed before the window that hosts it is destroyed.
        pantalla_.reset();
        Registro::instancia().quitar<ListarLicenciasController>(QString(), true);
        Registro::instancia().quitar<AgregarLicenciaController>(QString(), true);
        AppBanner::cerrarActual();
        ventanaAvisos_.reset();
        // These two settings are global, so they are emptied after each case. Otherwise the
        // offline interceptor and the test key would remain for the following tests.
        ponerFabricaInterceptorOffline({});
        CifradoLocal::ponerProveedorClave({});
        desmontarBackend();
    }

    // La lista abre en "Disponible" y manda solo lo que no está en blanco; las cuentas
    // vienen al inicio con las libres pedidas aparte.
    void arrancaEnDisponiblesYCuentaLasLibres() {
        // The listing and the free count use the same path, so both receive these two rows. That
        // is where the 2 in totalLibres comes from.
        backend_->responder("GET", kRutaLicencias, 200,
                            Json::array({licenciaJson(1, "A"), licenciaJson(2, "B")}));
        auto& c = abrirLista();
        QCOMPARE(c.filtroEstado.value(), QStringLiteral("DISPONIBLE"));
        QCOMPARE(textoChipLicencia(ChipLicencia::estado, c.filtroEstado.value()),
                 QStringLiteral("Estado: Disponible"));
        // The "available" state alone is not the "libres" shortcut, which also needs the use
        // filter set to "N".
        QCOMPARE(c.presetRapido(), QString());
        QVERIFY(hastaQue([&] { return c.totalLibres.value() == 2; }));
        QCOMPARE(c.alertas.value().porVencer, 120);
        const auto peticiones = backend_->peticiones("GET", kRutaLicencias);
        bool hayCarga = false, hayLibres = false;
        // The order of the two opening requests is not fixed, so each is recognised by its query.
        // The listing must have exactly one parameter, which proves that blank filters are left
        // out.
        for (const auto& p : peticiones) {
            if (p.consulta ==
                QList<QPair<QString, QString>>{{QStringLiteral("estado"), QStringLiteral("DISPONIBLE")}})
                hayCarga = true;
            if (p.parametro(QStringLiteral("usada")) == u"N" &&
                p.parametro(QStringLiteral("estado")) == u"DISPONIBLE")
                hayLibres = true;
        }
        QVERIFY(hayCarga);
        QVERIFY(hayLibres);

        // The search text is only spaces and must not be sent as q. Changing the type starts the
        // load that proves it, the third GET after the two on opening.
        c.busqueda = QStringLiteral("   ");
        c.cambiarTipo(QStringLiteral("OFFICE"));
        esperarCargas(c, 3);
        const auto ultima = backend_->peticiones("GET", kRutaLicencias).last();
        QCOMPARE(ultima.parametro(QStringLiteral("tipo")), QStringLiteral("OFFICE"));
        QVERIFY(!ultima.tieneParametro(QStringLiteral("q")));
        // Un cambio de filtro no vuelve a contar.
        QCOMPARE(backend_->cuantas("GET", kRutaAlertas), 1);

        // Las cuentas fallidas no avisan y conservan su número.
        backend_->responder("GET", kRutaAlertas, RespuestaFalsa::texto(500, QStringLiteral("caído")));
        esperar(c.cargarContadores());
        QCOMPARE(c.alertas.value().porVencer, 120);
        QCOMPARE(c.totalLibres.value(), 2);
    }

    // Each row is a sequence of steps applied to a new controller, followed by the state, use and
    // shortcut that must result. A step is either a shortcut name or "field:value", and nothing
    // after the colon clears the field.
    void filtrosYAtajos_data() {
        QTest::addColumn<QStringList>("pasos");
        QTest::addColumn<QString>("estado");
        QTest::addColumn<QString>("usada");
        QTest::addColumn<QString>("preset");
        QTest::newRow("inicio") << QStringList{} << "DISPONIBLE"
                                << ""
                                << "";
        // Used and available contradict each other, so choosing used licences drops the state the
        // list opens with.
        QTest::newRow("usadas quita disponible") << QStringList{"uso:S"} << ""
                                                 << "S"
                                                 << "";
        // Choosing free licences with no state fills in "DISPONIBLE", and the pair is recognised
        // as the shortcut although it was built by hand.
        QTest::newRow("libres pone disponible") << QStringList{"estado:", "uso:N"} << "DISPONIBLE"
                                                << "N"
                                                << "libres";
        // A state chosen by the user is respected. The use filter does not overwrite "EN_USO", and
        // the combination matches no shortcut.
        QTest::newRow("libres con otro estado") << QStringList{"estado:EN_USO", "uso:N"} << "EN_USO"
                                                << "N"
                                                << "";
        QTest::newRow("atajo libres") << QStringList{"libres"} << "DISPONIBLE"
                                      << "N"
                                      << "libres";
        // The type does not take part in recognising a shortcut, so it can be narrowed without
        // losing the highlight. The expiry filter in the row below does break it.
        QTest::newRow("libres y tipo") << QStringList{"libres", "tipo:OFFICE"} << "DISPONIBLE"
                                       << "N"
                                       << "libres";
        QTest::newRow("libres y vigentes") << QStringList{"libres", "vence:vigente"} << "DISPONIBLE"
                                           << "N"
                                           << "";
        // For "por vencer" the state is not part of the match: changing it keeps the shortcut
        // active. The use filter does count for "vencidas", as its second row shows.
        QTest::newRow("por vencer y estado") << QStringList{"porVencer", "estado:DESCARTADA"} << "DESCARTADA"
                                             << ""
                                             << "por_vencer";
        QTest::newRow("vencidas") << QStringList{"vencidas"} << ""
                                  << ""
                                  << "vencidas";
        QTest::newRow("vencidas y uso") << QStringList{"vencidas", "uso:S"} << ""
                                        << "S"
                                        << "";
        // Clearing does not leave everything blank; it goes back to the opening filter,
        // "DISPONIBLE".
        QTest::newRow("limpiar") << QStringList{"porVencer", "tipo:OTRO", "limpiar"} << "DISPONIBLE"
                                 << ""
                                 << "";
    }
    void filtrosYAtajos() {
        QFETCH(QStringList, pasos);
        QFETCH(QString, estado);
        QFETCH(QString, usada);
        QFETCH(QString, preset);
        ListarLicenciasController c(ListarLicenciasController::Opciones{false});
        for (const QString& paso : pasos) {
            // Takes everything after the first colon. Shortcut names have no colon, and their
            // branches ignore this value.
            const QString valor = paso.section(u':', 1);
            if (paso == u"libres")
                c.aplicarRapidoLibres();
            else if (paso == u"porVencer")
                c.aplicarRapidoPorVencer();
            else if (paso == u"vencidas")
                c.aplicarRapidoVencidas();
            else if (paso == u"limpiar")
                c.limpiarFiltros();
            else if (paso.startsWith(u"tipo:"))
                c.cambiarTipo(valor);
            else if (paso.startsWith(u"estado:"))
                c.cambiarEstado(valor);
            else if (paso.startsWith(u"uso:"))
                c.cambiarUsada(valor);
            else if (paso.startsWith(u"vence:"))
                c.cambiarVencimiento(valor);
        }
        QCOMPARE(c.filtroEstado.value(), estado);
        QCOMPARE(c.filtroUsada.value(), usada);
        QCOMPARE(c.presetRapido(), preset);
        // The steps start loads on a controller that lives on the stack, so they are left to
        // finish before it goes out of scope.
        QVERIFY(hastaQue([&] { return !c.cargando.value(); }));
    }

    void losAtajosVuelvenAContar() {
        auto& c = abrirLista();
        // A shortcut reloads the listing and counts again: list GETs go from 2 to 4 and alerts
        // from 1 to 2. Clearing the filters then only reloads the listing, giving 5 and still 2.
        c.aplicarRapidoPorVencer();
        QVERIFY(hastaQue([&] { return backend_->cuantas("GET", kRutaAlertas) == 2 && !c.cargando.value(); }));
        c.limpiarFiltros();
        esperarCargas(c, 5);
        QCOMPARE(backend_->cuantas("GET", kRutaAlertas), 2);
    }

    // Una carga vieja que contesta al último no pisa la más nueva.
    void laRespuestaViejaNoPisaLaNueva() {
        auto& c = abrirLista();
        // Only the next list request gets this slow answer; later ones use the standing answer.
        backend_->responderUnaVez(
            "GET", kRutaLicencias,
            RespuestaFalsa::json(200, Json::array({licenciaJson(1, "Vieja")})).conRetraso(600));
        lanzar(c.cargar(), QStringLiteral("prueba"));
        // Request number 3 must have reached the backend before anything else changes. Otherwise
        // the filter change could take the slow answer and the race would not happen.
        QVERIFY(hastaQue([&] { return backend_->cuantas("GET", kRutaLicencias) == 3; }));
        backend_->responder("GET", kRutaLicencias, 200, Json::array({licenciaJson(2, "Nueva")}));
        c.cambiarTipo(QStringLiteral("OFFICE"));
        // Four requests are two on opening, the slow one and the new one. The longer limit leaves
        // room for the 600 ms delay.
        QVERIFY(hastaQue([&] { return backend_->cuantas("GET", kRutaLicencias) == 4 && !c.cargando.value(); },
                         8000));
        QCOMPARE(c.licencias.value().size(), 1);
        QCOMPARE(c.licencias.value().first().nombreProducto, QStringLiteral("Nueva"));
    }

    void fallaDeCargaAvisaElCuerpo() {
        backend_->responder("GET", kRutaLicencias, 200, Json::array({licenciaJson(1, "A")}));
        auto& c = abrirLista();
        backend_->responder("GET", kRutaLicencias, RespuestaFalsa::texto(500, QStringLiteral("sin base")));
        esperar(c.cargar());
        // A failed load keeps the rows already shown, and the plain text of the response becomes
        // the banner message.
        QCOMPARE(c.licencias.value().size(), 1);
        QTRY_COMPARE(tituloDelAviso(), QStringLiteral("Error"));
        QCOMPARE(mensajeDelAviso(), QStringLiteral("sin base"));
    }

    void cuentaDeLosAtajos() {
        QCOMPARE(textoCuentaBadgeLicencia(0), QStringLiteral("0"));
        QCOMPARE(textoCuentaBadgeLicencia(99), QStringLiteral("99"));
        // 99 is the last number written in full; from 100 on the badge shows "99+".
        QCOMPARE(textoCuentaBadgeLicencia(100), QStringLiteral("99+"));
    }

    void etiquetaDeEstado_data() {
        QTest::addColumn<Licencia>("licencia");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("usada");
        const QDate hoy(2026, 3, 9);
        // Expiring today is still "Por vencer": the comparison is by day, although midnight has
        // already passed at 10:00. One day earlier is "Vencida".
        QTest::newRow("vence hoy") << licenciaConVence(hoy) << "Por vencer" << false;
        QTest::newRow("venció ayer") << licenciaConVence(hoy.addDays(-1)) << "Vencida" << false;
        // Thirty days is the last day that warns. At 31 the label goes back to the licence's own
        // state.
        QTest::newRow("día 30") << licenciaConVence(hoy.addDays(30)) << "Por vencer" << false;
        QTest::newRow("31 días libre") << licenciaConVence(hoy.addDays(31)) << "Disponible" << false;
        QTest::newRow("31 días en uso")
            << licenciaConVence(hoy.addDays(31), QStringLiteral("EN_USO")) << "En uso" << true;
        // Discarded wins over expired, and the state is recognised in lower case too.
        QTest::newRow("descartada y vencida")
            << licenciaConVence(hoy.addDays(-5), QStringLiteral("descartada")) << "Descartada" << false;
        // One occupied seat is enough to count as used, even though the state says available and
        // the use mark says "N". With no expiry date, the date rules do not apply.
        QTest::newRow("un asiento usado")
            << licenciaConVence(std::nullopt, QStringLiteral("DISPONIBLE"), QStringLiteral("N"), 1)
            << "En uso" << true;
    }
    void etiquetaDeEstado() {
        QFETCH(Licencia, licencia);
        QFETCH(QString, texto);
        QFETCH(bool, usada);
        QCOMPARE(estadoTarjetaLicencia(licencia).texto, texto);
        QCOMPARE(licencia.estaUsada(), usada);
    }

    void lineasDeLaTarjeta() {
        // Starts with every optional part filled in except the purchase date, which shows as a
        // dash instead of disappearing. The client's name is trimmed.
        Licencia l = licenciaConVence(QDate(2027, 1, 2));
        l.esCompartida = QStringLiteral("S");
        l.asientosUsados = 2;
        l.maxAsientos = 5;
        l.clienteNombre = QStringLiteral("  Farmacia Luna ");
        l.proveedorNombre = QStringLiteral("Mayorista");
        l.usuarioCuenta = QStringLiteral("cuenta@correo.mx");
        l.contrasenaCuenta = QStringLiteral("secreta");
        QCOMPARE(lineaMetaLicencia(l),
                 QStringLiteral(u"Windows · 2/5 asientos · Compra — · Vence 2027-01-02 · "
                                u"Farmacia Luna · Prov. Mayorista"));
        // The account line shows the user but must not contain the password.
        QVERIFY(!lineaCuentaLicencia(l).contains(QStringLiteral("secreta")));
        QVERIFY(lineaCuentaLicencia(l).startsWith(QStringLiteral(u"Cuenta cuenta@correo.mx · ")));
        // Once the licence is no longer shared, the seats and the account line go away, although
        // their fields still hold values.
        l.esCompartida = QStringLiteral("N");
        QVERIFY(!lineaMetaLicencia(l).contains(QStringLiteral("asientos")));
        QVERIFY(lineaCuentaLicencia(l).isEmpty());
        const auto asignacion = [](const char* persona, const char* equipo, const char* usuario) {
            LicenciaAsignacion a;
            a.nombrePersona = QString::fromUtf8(persona);
            a.nombreEquipo = QString::fromUtf8(equipo);
            a.usuarioEquipo = QString::fromUtf8(usuario);
            return a;
        };
        // Three seats give two labels. " Ana " with "PC1" becomes "Ana · PC1"; with person and
        // equipment blank the equipment user "caja2" is used; a seat with nothing in it gives no
        // label.
        l.asignaciones = {asignacion(" Ana ", "PC1", ""), asignacion("", "  ", "caja2"),
                          asignacion(" ", "", "")};
        QCOMPARE(etiquetasUsoLicencia(l),
                 (QStringList{QStringLiteral(u"Ana · PC1"), QStringLiteral("caja2")}));
    }

    // Sin el permiso de editar el menú solo comparte y tocar la tarjeta no abre nada; sin el
    // de crear no hay "Agregar licencia".
    void sinPermisoDeEditarSoloComparte() {
        // Replaces the edit and create permissions from init before the controller and the screen
        // are built.
        ponerPermisos({QStringLiteral("pag.licencias.listar")});
        backend_->responder("GET", kRutaLicencias, 200, Json::array({licenciaJson(3, "Office hogar")}));
        auto& c = abrirLista();
        int abiertos = 0;
        // Stands in for opening the form, so a tap that gets through is counted.
        c.abrirFormulario = [&abiertos](QVariant) -> QCoro::Task<QVariant> {
            ++abiertos;
            co_return QVariant();
        };
        auto* p = new ListarLicenciasPantalla;
        pantalla_.reset(p);
        p->resize(1000, 700);
        p->show();
        QVERIFY(!p->findChild<QWidget*>(QStringLiteral("agregarLicencia")));
        QTRY_COMPARE(p->lista()->model()->rowCount(), 1);
        // The rectangle is only meaningful once the model has its row, hence the wait just above.
        const QRect fila = p->lista()->visualRect(p->lista()->model()->index(0, 0));
        // Clicks near the bottom edge of the card, away from the menu button that the next click
        // aims at.
        QTest::mouseClick(p->lista()->viewport(), Qt::LeftButton, {},
                          QPoint(fila.center().x(), fila.bottom() - 10));
        // Something that must not happen cannot be waited for, so a short pause gives a wrongly
        // opened form time to show in the counter.
        QTest::qWait(50);
        QCOMPARE(abiertos, 0);
        QTest::mouseClick(p->lista()->viewport(), Qt::LeftButton, {},
                          DelegadoLicencia::rectMenu(fila).center());
        QMenu* menu = nullptr;
        // The inner parentheses mark the assignment as intended; the macro repeats it until the
        // menu exists.
        QTRY_VERIFY((menu = p->findChild<QMenu*>(QStringLiteral("menuLicencia"))));
        QCOMPARE(menu->actions().size(), 1);
        QCOMPARE(menu->actions().first()->text(), QStringLiteral("Compartir"));
        menu->close();
    }

    void conPermisoElMenuTieneTodo() {
        // A discarded licence, which is why the expected menu offers "Reactivar". The texts are
        // compared in order, so moving an entry also fails.
        backend_->responder("GET", kRutaLicencias, 200,
                            Json::array({licenciaJson(3, "Office", QStringLiteral("DESCARTADA"))}));
        auto& c = abrirLista();
        QVariant argumentos;
        c.abrirFormulario = [&argumentos](QVariant a) -> QCoro::Task<QVariant> {
            argumentos = a;
            co_return QVariant();
        };
        auto* p = new ListarLicenciasPantalla;
        pantalla_.reset(p);
        p->resize(1000, 700);
        p->show();
        QVERIFY(p->findChild<QWidget*>(QStringLiteral("agregarLicencia")));
        QTRY_COMPARE(p->lista()->model()->rowCount(), 1);
        const QRect fila = p->lista()->visualRect(p->lista()->model()->index(0, 0));
        QTest::mouseClick(p->lista()->viewport(), Qt::LeftButton, {},
                          DelegadoLicencia::rectMenu(fila).center());
        QMenu* menu = nullptr;
        QTRY_VERIFY((menu = p->findChild<QMenu*>(QStringLiteral("menuLicencia"))));
        QStringList textos;
        for (QAction* a : menu->actions())
            textos << a->text();
        QCOMPARE(textos, (QStringList{QStringLiteral("Compartir"), QStringLiteral("Editar"),
                                      QStringLiteral("Reactivar"), QStringLiteral("Eliminar (ocultar)"),
                                      QStringLiteral("Eliminar permanente")}));
        // Closed first so that no popup is open when the card itself is clicked.
        menu->close();
        const int antes = backend_->cuantas("GET", kRutaLicencias);
        QTest::mouseClick(p->lista()->viewport(), Qt::LeftButton, {},
                          QPoint(fila.center().x(), fila.bottom() - 10));
        QTRY_COMPARE(argumentos.toMap().value(QStringLiteral("idLicencia")).toLongLong(), 3);
        // Coming back from the form reloads the list exactly once, even when the form returns an
        // empty value.
        QTRY_COMPARE(backend_->cuantas("GET", kRutaLicencias), antes + 1);
    }

    // Ocultar y borrar preguntan; un no no toca nada. Reactivar y descartar actúan sin preguntar.
    void accionesDeLaTarjeta() {
        auto& c = abrirLista();
        const Licencia l = Licencia::fromJson(licenciaJson(5, "A"));
        QStringList preguntas;
        bool respuesta = false;
        c.confirmar = [&](QString titulo, QString, QString, bool) -> QCoro::Task<bool> {
            preguntas << titulo;
            co_return respuesta;
        };
        backend_->responder("PATCH", QStringLiteral("/licencias/5/ocultar"), 200, licenciaJson(5, "A"));
        backend_->responder("DELETE", QStringLiteral("/licencias/5"), 204, Json());
        backend_->responder("PATCH", QStringLiteral("/licencias/5/reactivar"), 200, licenciaJson(5, "A"));
        // With the answer "no", both actions must ask their question and stop there, without a
        // request.
        esperar(c.ocultar(l));
        esperar(c.eliminarPermanente(l));
        QCOMPARE(preguntas,
                 (QStringList{QStringLiteral("Eliminar licencia"), QStringLiteral("Eliminar permanente")}));
        QCOMPARE(backend_->cuantas("PATCH", QStringLiteral("/licencias/5/ocultar")), 0);
        QCOMPARE(backend_->cuantas("DELETE", QStringLiteral("/licencias/5")), 0);

        respuesta = true;
        const int cargas = backend_->cuantas("GET", kRutaLicencias);
        esperar(c.ocultar(l));
        QCOMPARE(backend_->cuantas("PATCH", QStringLiteral("/licencias/5/ocultar")), 1);
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Licencia ocultada"));
        // A successful hide causes exactly one list GET.
        QCOMPARE(backend_->cuantas("GET", kRutaLicencias), cargas + 1);
        esperar(c.eliminarPermanente(l));
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Licencia eliminada"));

        // Emptied so that the check after reactivating sees only questions asked from here on.
        preguntas.clear();
        esperar(c.reactivar(l));
        QVERIFY(preguntas.isEmpty());
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Licencia reactivada"));

        // Una falla avisa su texto y no recarga.
        backend_->responder("PATCH", QStringLiteral("/licencias/5/descartar"),
                            RespuestaFalsa::texto(500, QStringLiteral("x")));
        const int antes = backend_->cuantas("GET", kRutaLicencias);
        esperar(c.descartar(l));
        QCOMPARE(tituloDelAviso(), QStringLiteral("Error"));
        // The banner shows the action's own message here, not the "x" the server sent.
        QCOMPARE(mensajeDelAviso(), QStringLiteral("No se pudo descartar"));
        QCOMPARE(backend_->cuantas("GET", kRutaLicencias), antes);
    }

    void textoParaCompartir() {
        // With no product name the type takes its place as the title, so "Windows" appears twice.
        // Missing fields leave no line at all.
        Licencia sola;
        sola.tipo = QStringLiteral("WINDOWS");
        QCOMPARE(ListarLicenciasController::textoParaCompartir(sola),
                 QStringLiteral("Windows\nTipo: Windows"));
        // Covers the remaining lines: "OTRO" is replaced by the written type, key and notes are
        // trimmed, dates lose their time and a supplier made of spaces is left out. Unlike the
        // card line, the shared text does include the password.
        Licencia l;
        l.tipo = QStringLiteral("OTRO");
        l.tipoOtro = QStringLiteral("Antivirus X");
        l.nombreProducto = QStringLiteral("Suite");
        l.claveProducto = QStringLiteral(" K-1 ");
        l.fechaCompra = QDateTime(QDate(2026, 1, 5), QTime(12, 0));
        l.fechaVencimiento = QDateTime(QDate(2027, 1, 5), QTime(0, 0));
        l.usuarioCuenta = QStringLiteral("u@x.mx");
        l.contrasenaCuenta = QStringLiteral("pw");
        l.clienteNombre = QStringLiteral("Ana");
        l.proveedorNombre = QStringLiteral("  ");
        l.notas = QStringLiteral("nota ");
        QCOMPARE(
            ListarLicenciasController::textoParaCompartir(l),
            QStringLiteral(u"Suite\nClave: K-1\nTipo: Antivirus X\nCompra: 2026-01-05\nVence: 2027-01-05\n"
                           u"Usuario: u@x.mx\nContraseña: pw\nCliente: Ana\nNotas: nota"));
    }

    void compartirCopiaAlPortapapeles() {
        ListarLicenciasController c(ListarLicenciasController::Opciones{false});
        Licencia sola;
        sola.tipo = QStringLiteral("WINDOWS");
        // Emptied first, so text left on the clipboard cannot make the test pass.
        QGuiApplication::clipboard()->clear();
        esperar(c.compartir(sola));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Windows\nTipo: Windows"));
        QCOMPARE(tituloDelAviso(), QStringLiteral("Compartir"));
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Texto copiado al portapapeles"));
    }

    // Sin red ocultar queda en la cola: se avisa "Offline", no "No se pudo ocultar", y no recarga.
    void sinRedOcultarQuedaGuardado() {
        levantarCapaOffline();
        ponerFabricaInterceptorOffline([] { return std::make_shared<InterceptorOfflineGenerico>(); });
        // init created the API service before the interceptor factory was set. It is removed and
        // created again so that its requests go through the offline layer.
        Registro::instancia().quitar<ApiLicenciaService>();
        servicio<ApiLicenciaService>();
        buscar<ConnectivityService>().online = false;
        ListarLicenciasController c(ListarLicenciasController::Opciones{false});
        c.confirmar = [](QString, QString, QString, bool) -> QCoro::Task<bool> { co_return true; };
        esperar(c.ocultar(Licencia::fromJson(licenciaJson(3, "A"))));
        QCOMPARE(tituloDelAviso(), QStringLiteral("Offline"));
        QVERIFY(mensajeDelAviso() != QStringLiteral("No se pudo ocultar"));
        // Exactly one queued operation. The check below also confirms that no list request reached
        // the backend.
        QCOMPARE(consultar(QStringLiteral("SELECT COUNT(*) FROM outbox")).toInt(), 1);
        QCOMPARE(backend_->cuantas("GET", kRutaLicencias), 0);
    }

    // Ids arrive from navigation as numbers or as text. A positive number in either form means
    // editing; zero, negative, unreadable, null or absent all mean a new licence, written here as
    // 0.
    void argumentosDelFormulario_data() {
        QTest::addColumn<QVariant>("argumentos");
        QTest::addColumn<qint64>("id");
        QTest::newRow("texto") << QVariant(QVariantMap{{"idLicencia", "7"}}) << qint64(7);
        QTest::newRow("número") << QVariant(QVariantMap{{"idLicencia", 9}}) << qint64(9);
        QTest::newRow("cero") << QVariant(QVariantMap{{"idLicencia", 0}}) << qint64(0);
        QTest::newRow("negativo") << QVariant(QVariantMap{{"idLicencia", "-3"}}) << qint64(0);
        QTest::newRow("ilegible") << QVariant(QVariantMap{{"idLicencia", "x7"}}) << qint64(0);
        QTest::newRow("nulo") << QVariant(QVariantMap{{"idLicencia", QVariant()}}) << qint64(0);
        QTest::newRow("sin argumentos") << QVariant() << qint64(0);
    }
    void argumentosDelFormulario() {
        QFETCH(QVariant, argumentos);
        QFETCH(qint64, id);
        // Also scripted for id 0, so a mistaken read of "/licencias/0" would be answered and
        // counted by the last check.
        backend_->responder("GET", QStringLiteral("/licencias/%1").arg(id), 200, licenciaJson(id, "L"));
        auto& c = abrirFormulario(argumentos);
        QCOMPARE(c.idLicencia.value_or(0), id);
        QCOMPARE(backend_->cuantas("GET", QStringLiteral("/licencias/%1").arg(id)), id ? 1 : 0);
    }

    // In the last column -1 means the save is stopped and nothing is sent; otherwise it is the
    // number of assignments expected in the body.
    void validacionesAlGuardar_data() {
        QTest::addColumn<QString>("clave");
        QTest::addColumn<bool>("compartida");
        QTest::addColumn<QString>("maximo");
        QTest::addColumn<QStringList>("personas");
        QTest::addColumn<QString>("aviso");
        QTest::addColumn<int>("asientosMandados");
        QTest::newRow("clave en blanco")
            << "   " << false << "5" << QStringList{} << "La clave / key es obligatoria" << -1;
        QTest::newRow("cero asientos")
            << "K" << true << "0" << QStringList{} << "Máximo de asientos inválido" << -1;
        QTest::newRow("máximo que no es número")
            << "K" << true << "muchos" << QStringList{} << "Máximo de asientos inválido" << -1;
        QTest::newRow("máximo vacío vale 1")
            << "K" << true << "" << QStringList{"Ana"} << "Licencia creada" << 1;
        // Three named seats against a maximum of two are refused, while in the next row the third
        // has only spaces: it is dropped before counting and two are sent.
        QTest::newRow("tres sobre dos") << "K" << true << "2" << QStringList{"Ana", "Luis", "Eva"}
                                        << "Más asignaciones que asientos permitidos" << -1;
        QTest::newRow("tercero vacío")
            << "K" << true << "2" << QStringList{"Ana", "Luis", " "} << "Licencia creada" << 2;
        // A licence that is not shared ignores the seat limit, so the 0 that stops a shared one is
        // accepted here. The body carries a maximum of 1.
        QTest::newRow("simple ignora el máximo")
            << "K" << false << "0" << QStringList{} << "Licencia creada" << 0;
    }
    void validacionesAlGuardar() {
        QFETCH(QString, clave);
        QFETCH(bool, compartida);
        QFETCH(QString, maximo);
        QFETCH(QStringList, personas);
        QFETCH(QString, aviso);
        QFETCH(int, asientosMandados);
        backend_->responder("POST", kRutaLicencias, 201, licenciaJson(1, "A"));
        auto& c = abrirFormulario();
        c.claveCtrl.ponerTexto(clave);
        c.esCompartida = compartida;
        // Los asientos se agregan con el máximo holgado y luego se baja.
        c.maxAsientosCtrl.ponerTexto(QStringLiteral("9"));
        for (const QString& p : personas) {
            c.agregarAsignacion();
            c.asignaciones.value().last()->personaCtrl.ponerTexto(p);
        }
        // Lowering the limit afterwards leaves more rows than it allows, a state that
        // agregarAsignacion would have refused to build. This is how the check at save time gets
        // exercised.
        c.maxAsientosCtrl.ponerTexto(maximo);
        esperar(c.guardar());
        QCOMPARE(mensajeDelAviso(), aviso);
        QCOMPARE(backend_->cuantas("POST", kRutaLicencias), asientosMandados < 0 ? 0 : 1);
        QCOMPARE(listasAbiertas_, asientosMandados < 0 ? 0 : 1);
        // A refused save sent nothing, and ultimoCuerpo needs a recorded request.
        if (asientosMandados < 0) return;
        const Json cuerpo = ultimoCuerpo("POST", kRutaLicencias);
        QCOMPARE(int(cuerpo["asignaciones"].size()), asientosMandados);
        QCOMPARE(cuerpo["estado"].get<std::string>(), std::string("DISPONIBLE"));
        if (!compartida) QCOMPARE(cuerpo["maxAsientos"].get<int>(), 1);
        const auto llave =
            backend_->peticiones("POST", kRutaLicencias).last().cabecera(QStringLiteral("Idempotency-Key"));
        // Creating sends an idempotency key with this prefix; on failure the key received is
        // printed.
        QVERIFY2(llave.startsWith(QStringLiteral("lic-")), qPrintable(llave));
    }

    void limiteDeAsientosYSimple() {
        backend_->responder("POST", kRutaLicencias, 201, licenciaJson(1, "A"));
        auto& c = abrirFormulario();
        c.maxAsientosCtrl.ponerTexto(QStringLiteral("2"));
        c.agregarAsignacion();
        c.agregarAsignacion();
        // The third seat goes over the limit of 2, so the list stays as it was and a banner
        // explains why.
        c.agregarAsignacion();
        QCOMPARE(c.asignaciones.value().size(), 2);
        QCOMPARE(tituloDelAviso(), QStringLiteral(u"Límite"));
        QCOMPARE(mensajeDelAviso(), QStringLiteral(u"Máximo 2 asientos"));
        // There are only positions 0 and 1; removing position 5 must do nothing.
        c.quitarAsignacion(5);
        QCOMPARE(c.asignaciones.value().size(), 2);
        // Una simple con solo el equipo manda una asignación; los asientos no van.
        c.claveCtrl.ponerTexto(QStringLiteral("K"));
        c.asignacionEquipoCtrl.ponerTexto(QStringLiteral(" PC-7 "));
        esperar(c.guardar());
        // Two empty seats are still in the form, but the licence is not shared, so the single
        // assignment is built from the equipment field, trimmed to "PC-7".
        const Json a = ultimoCuerpo("POST", kRutaLicencias)["asignaciones"];
        QCOMPARE(int(a.size()), 1);
        QCOMPARE(a[0]["nombreEquipo"].get<std::string>(), std::string("PC-7"));
        QCOMPARE(a[0]["nombrePersona"].get<std::string>(), std::string(""));
    }

    void sinPermisoDeCrear() {
        // The form still opens without the create permission; it is saving that is refused, before
        // any request.
        ponerPermisos({kEditar});
        auto& c = abrirFormulario();
        c.claveCtrl.ponerTexto(QStringLiteral("K"));
        esperar(c.guardar());
        QCOMPARE(tituloDelAviso(), QStringLiteral("Sin permiso"));
        QCOMPARE(mensajeDelAviso(), QStringLiteral("No puedes crear licencias nuevas"));
        QCOMPARE(backend_->cuantas("POST", kRutaLicencias), 0);
    }

    // Editar devuelve los asientos con su id y sus notas; una descartada sigue descartada y
    // conserva su cliente; una en uso se manda disponible.
    void editarConservaLoQueNoSeMuestra_data() {
        QTest::addColumn<QString>("estado");
        QTest::addColumn<QString>("mandado");
        QTest::newRow("descartada") << "DESCARTADA"
                                    << "DESCARTADA";
        QTest::newRow("en uso") << "EN_USO"
                                << "DISPONIBLE";
    }
    void editarConservaLoQueNoSeMuestra() {
        QFETCH(QString, estado);
        QFETCH(QString, mandado);
        // A shared licence with two seats and a client. What the test follows through the save are
        // values such as the assignment ids, the notes and idCliente 44, which must come back in
        // the body.
        Json j = licenciaJson(7, "Win 365", estado);
        j["esCompartida"] = "S";
        j["maxAsientos"] = 3;
        j["idCliente"] = 44;
        j["asignaciones"] =
            Json::array({Json{{"idLicenciaAsignacion", 70}, {"nombrePersona", "Ana"}, {"notas", " turno "}},
                         Json{{"idLicenciaAsignacion", 71}, {"nombreEquipo", "PC2"}}});
        backend_->responder("GET", QStringLiteral("/licencias/7"), 200, j);
        backend_->responder("PUT", QStringLiteral("/licencias/7"), 200, j);
        auto& c = abrirFormulario(QVariantMap{{"idLicencia", 7}});
        QVERIFY(c.esCompartida.value());
        QCOMPARE(c.asignaciones.value().size(), 2);
        QCOMPARE(c.maxAsientosCtrl.texto(), QStringLiteral("3"));
        esperar(c.guardar());
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Licencia actualizada"));
        const Json cuerpo = ultimoCuerpo("PUT", QStringLiteral("/licencias/7"));
        // "EN_USO" is sent as "DISPONIBLE", while a discarded licence must not come back to life
        // just by being edited.
        QCOMPARE(QString::fromStdString(cuerpo["estado"].get<std::string>()), mandado);
        QCOMPARE(cuerpo["idCliente"].get<int>(), 44);
        QCOMPARE(cuerpo["asignaciones"][0]["idLicenciaAsignacion"].get<int>(), 70);
        // The notes return with their outer spaces removed: " turno " is sent as "turno".
        QCOMPARE(cuerpo["asignaciones"][0]["notas"].get<std::string>(), std::string("turno"));
        // Only creation carries the key; an update must not send that header.
        QVERIFY(!backend_->peticiones("PUT", QStringLiteral("/licencias/7"))
                     .last()
                     .tieneCabecera(QStringLiteral("Idempotency-Key")));
    }

    void fallasDeLecturaYGuardado() {
        backend_->responder("GET", QStringLiteral("/licencias/8"),
                            RespuestaFalsa::texto(404, QStringLiteral("no existe")));
        auto& c = abrirFormulario(QVariantMap{{"idLicencia", 8}});
        QCOMPARE(mensajeDelAviso(), QStringLiteral("no existe"));
        // The form stays in edit mode although the read failed. If it fell back to a new licence,
        // the save below would create one instead of sending a PUT.
        QVERIFY(c.editando());
        c.claveCtrl.ponerTexto(QStringLiteral("K"));
        backend_->responder("PUT", QStringLiteral("/licencias/8"), 409, Json{{"mensaje", "Clave repetida"}});
        esperar(c.guardar());
        QCOMPARE(tituloDelAviso(), QStringLiteral("Error"));
        // When the error is JSON the banner shows its "mensaje" field; the earlier 404 was plain
        // text and was shown as it came.
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Clave repetida"));
        QCOMPARE(listasAbiertas_, 0);
        // The saving flag has to be released after a failure, and the list is not opened.
        QVERIFY(!c.guardando.value());
    }

    // Sin red el alta queda en la cola una vez: "Offline" y se abre la lista como tras guardar.
    void sinRedElAltaQuedaGuardada() {
        levantarCapaOffline();
        ponerFabricaInterceptorOffline([] { return std::make_shared<InterceptorOfflineGenerico>(); });
        // As in the other offline test, the service from init is replaced so that the interceptor
        // takes part.
        Registro::instancia().quitar<ApiLicenciaService>();
        servicio<ApiLicenciaService>();
        // La contraseña de la cuenta solo se guarda cifrada: sin clave del equipo no se encola.
        CifradoLocal::ponerProveedorClave([] { return QByteArray(32, '\x3c'); });
        buscar<ConnectivityService>().online = false;
        auto& c = abrirFormulario();
        c.claveCtrl.ponerTexto(QStringLiteral("K-1"));
        // Filling in the password is what makes this save depend on the encryption key set above.
        c.contrasenaCuentaCtrl.ponerTexto(QStringLiteral("pw"));
        esperar(c.guardar());
        QCOMPARE(tituloDelAviso(), QStringLiteral("Offline"));
        // Queuing counts as saved for the user: the list opens once, while the POST has not
        // reached the backend.
        QCOMPARE(listasAbiertas_, 1);
        QCOMPARE(consultar(QStringLiteral("SELECT COUNT(*) FROM outbox")).toInt(), 1);
        QCOMPARE(backend_->cuantas("POST", kRutaLicencias), 0);
    }

    // La tarjeta "Licencias" del inicio abre el menú; sus entradas abren la lista y el
    // formulario, y tras guardar la flecha de la lista nueva vuelve al menú.
    void delInicioAlMenuYDeVuelta() {
        Registro::instancia().crear<AuthTokenProvider>().establecerTokenEnMemoria(QStringLiteral("tok"));
        ponerPermisos({QStringLiteral("mod.licencias"), kCrear, kEditar});
        backend_->responder("POST", kRutaLicencias, 201, licenciaJson(1, "A"));
        // Declared before the navigator on purpose. Locals are destroyed in reverse order, so the
        // navigator goes before the window that owns the stack it refers to.
        QMainWindow ventana;
        auto* pila = new QStackedWidget(&ventana);
        ventana.setCentralWidget(pila);
        ventana.resize(1000, 700);
        Navegador nav(*pila, AppPages::paginas());
        ventana.show();
        QString destino;
        // The destination is taken from the card itself. If the card is missing for these
        // permissions, destino stays empty and the comparison fails.
        for (const auto& t : HomePantalla::tarjetasPara(CapacidadesService::deSesion(), 0, 0))
            if (t.titulo == u"Licencias") destino = t.destino;
        QCOMPARE(destino, QStringLiteral("/menu-principal-licencias"));
        HomePantalla::abrirDestino(destino);
        // Navigation does not have to finish inside the call, so the current page is waited for
        // after each step.
        QTRY_COMPARE(nav.nombreActual(), destino);
        auto* menu = pila->findChild<MenuPrincipalLicenciasPantalla*>();
        QVERIFY(menu);
        menu->findChild<QPushButton*>(QStringLiteral("entradaVerLicencias"))->click();
        QTRY_COMPARE(nav.nombreActual(), QStringLiteral("/listar-licencias"));
        QTRY_VERIFY(pila->findChild<ListarLicenciasPantalla*>());
        // Searches inside the current page and not the whole stack, where earlier pages may still
        // be alive.
        nav.pantallaActual()
            ->findChild<AppBarAccionPrincipal*>(QStringLiteral("agregarLicencia"))
            ->botonConEtiqueta()
            ->click();
        QTRY_COMPARE(nav.nombreActual(), QStringLiteral("/agregar-licencia"));
        // This controller was created by the route, not by abrirFormulario, so its step after
        // saving is the real navigation.
        auto& form = buscar<AgregarLicenciaController>();
        form.claveCtrl.ponerTexto(QStringLiteral("K"));
        esperar(form.guardar());
        QTRY_COMPARE(nav.nombreActual(), QStringLiteral("/listar-licencias"));
        // Before saving, the stack was menu, list and form. Afterwards it must be menu and list,
        // with no form and no second list, so that one step back lands on the menu.
        QCOMPARE(nav.nombres(), (QStringList{QStringLiteral("/menu-principal-licencias"),
                                             QStringLiteral("/listar-licencias")}));
        QVERIFY(nav.volver());
        QTRY_COMPARE(nav.nombreActual(), QStringLiteral("/menu-principal-licencias"));
        // The second entry of the menu goes straight to the form, without passing through the
        // list.
        pila->findChild<MenuPrincipalLicenciasPantalla*>()
            ->findChild<QPushButton*>(QStringLiteral("entradaAgregarLicencia"))
            ->click();
        QTRY_COMPARE(nav.nombreActual(), QStringLiteral("/agregar-licencia"));
        QVERIFY(nav.volver());
    }

    void menuSegunPermisoDeCrear() {
        ponerPermisos({QStringLiteral("pag.licencias.menu")});
        Registro::instancia().poner(std::make_unique<MenuPrincipalLicenciasController>());
        {
            MenuPrincipalLicenciasPantalla p;
            QVERIFY(p.findChild<QPushButton*>(QStringLiteral("entradaVerLicencias")));
            QVERIFY(!p.findChild<QPushButton*>(QStringLiteral("entradaAgregarLicencia")));
        }
        ponerPermisos({QStringLiteral("pag.licencias.menu"), kCrear});
        MenuPrincipalLicenciasPantalla p;
        QVERIFY(p.findChild<QPushButton*>(QStringLiteral("entradaAgregarLicencia")));
        Registro::instancia().quitar<MenuPrincipalLicenciasController>(QString(), true);
    }
};

NUVRA_PRUEBA(PruebaLicencias)
#include "prueba_licencias.moc"
