/*
 * Tests the worksheet controller, its list screen and the new-sheet form against a fake backend
 * that gives canned answers and records the requests it receives. init mounts the backend, the
 * stored user and the services; each test then sets its permissions, usually before it creates the
 * controller or the form. Dialogs are replaced by coroutines assigned to the controller's hooks,
 * such as confirmar or elegirDia. Loads are asynchronous, so tests wait for the recorded request
 * count to reach a number before they look at parameters, and that count runs from the start of
 * the test.
 */
#include "apoyo/avisos_prueba.h"
#include "apoyo/entorno.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/montaje_offline.h"
#include "apoyo/prueba.h"
#include "core/auth/app_capacidades.h"
#include "core/auth/ganchos_sesion.h"
#include "core/network/crear_cliente_dio_api.h"
#include "core/offline/connectivity_service.h"
#include "core/offline/contexto_offline.h"
#include "core/offline/interceptor_offline_generico.h"
#include "core/settings/app_settings_service.h"
#include "core/ui/app_banner.h"
#include "core/ui/app_textfield_redondeado.h"
#include "data/auth/auth_session_store.h"
#include "data/auth/auth_token_provider.h"
#include "marco/json/json.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"
#include "marco/reloj.h"
#include "models/empresa.h"
#include "modulos/crm/hojas_trabajo/hojas_trabajo_controller.h"
#include "modulos/crm/hojas_trabajo/hojas_trabajo_lista_pantalla.h"
#include "modulos/crm/hojas_trabajo/nueva_hoja_trabajo_formulario.h"
#include "modulos/crm/servicio/crm_servicio_detalle_pantalla.h"
#include "modulos/home/home_pantalla.h"
#include "routes/app_pages.h"
#include "services/api_cliente_service.h"
#include "services/api_crm_service.h"
#include "services/api_empresa_service.h"
#include "services/api_usuarios_service.h"
#include "services/api_ventas_service.h"
#include "services/capacidades_service.h"
#include "services/empresa_contexto_service.h"

#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// Builds a sheet as the server would send it. Without a branch the key idSucursal is left out,
// while a branch of 0 is written as 0; agrupacion relies on that difference.
Json hojaLista(qint64 id, qint64 cliente, std::optional<qint64> sucursal, Json extra = Json::object()) {
    Json j{{"idServicio", id},
           {"idCliente", cliente},
           {"titulo", "Hoja"},
           {"tipo", "SERVICIOS"},
           {"estado", "ABIERTA"}};
    if (sucursal) j["idSucursal"] = *sucursal;
    // Applied last, so an extra key can replace a default as well as add a new one.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        j[it.key()] = it.value();
    return j;
}

// Goes through fromJson so that sheets set by hand are read the same way as those built from JSON
// anywhere else.
CrmServicio hojaDe(const Json& j) {
    return CrmServicio::fromJson(j);
}

} // namespace

class PruebaHojasTrabajo : public QObject, protected MontajeCliente {
    Q_OBJECT

    std::shared_ptr<AlmacenPreferenciasMemoria> prefs_;
    std::unique_ptr<QMainWindow> ventana_;

    // Replaces the whole set of capabilities, so a later call does not add to an earlier one. The
    // page permission is granted in both cases; the argument decides whether the team one joins
    // it.
    void permisosEquipo(bool equipo) {
        QStringList codigos{QStringLiteral("pag.crm.hojas")};
        if (equipo) codigos << QStringLiteral("pag.crm.hojas.equipo");
        AppCapacidades::Datos d;
        d.rol = QStringLiteral("INSTALADOR");
        for (const auto& c : codigos)
            d.permisos.insert(c);
        auto* caps = Registro::instancia().buscarSiExiste<CapacidadesService>();
        // Reuses the registered service if there is one, so whoever already holds it sees the new
        // permissions.
        if (!caps) caps = &servicio<CapacidadesService>();
        caps->capacidades = AppCapacidades(d);
    }
    // Registers a controller that does not load on creation, so request counts start at zero and a
    // test can prepare its answers first. A list screen built afterwards works with this same
    // registered instance.
    HojasTrabajoController& controlador() {
        auto& c = Registro::instancia().poner(
            std::make_unique<HojasTrabajoController>(OpcionesHojasTrabajo{.iniciarAlCrear = false}));
        // Answers yes without a dialog; a test that needs a refusal assigns its own.
        c.confirmar = [](QString, QString, QString) -> QCoro::Task<bool> { co_return true; };
        return c;
    }

private Q_SLOTS:
    void init() {
        ventana_ = std::make_unique<QMainWindow>();
        ventana_->resize(900, 800);
        ventana_->show();
        prefs_ = montarBackend();
        // This id is the one the tests expect in idUsuarioAsignado when a user sees their own
        // sheets.
        prefs_->ponerEntero(QStringLiteral("usuario_id"), 4);
        prefs_->ponerTexto(QStringLiteral("usuario_nombre"), QStringLiteral("tecnico"));
        servicio<AuthSessionStore>();
        servicio<ApiClienteService>();
        servicio<ApiVentasService>();
        servicio<ApiCrmService>();
        servicio<ApiUsuariosService>();
        // Default answers: an empty list and two users, the current one and a colleague to assign
        // to. A test that calls responder again for the same route replaces the answer.
        backend_->responder("GET", "/crm/servicios", 200, Json::array());
        backend_->responder("GET", "/usuarios", 200,
                            Json::array({Json{{"idUsuario", 4}, {"usuario", "yo"}},
                                         Json{{"idUsuario", 9}, {"usuario", "beto"}}}));
    }
    // Undoes what single tests install, such as the fixed clock and the offline interceptor
    // factory, so the next test does not inherit them. The window goes before the backend, so its
    // widgets are gone by the time the services are dismantled.
    void cleanup() {
        Reloj::reemplazar(nullptr);
        AppBanner::cerrarActual();
        ventana_.reset();
        ponerFabricaInterceptorOffline({});
        desmontarBackend();
    }

    // ------------------------------------------------------------ controlador

    void alcanceDeEquipo() {
        permisosEquipo(true);
        auto& c = controlador();
        esperar(c.inicializarAlcance());
        QCOMPARE(c.tituloHojas(), QStringLiteral("Mis hojas de trabajo"));
        auto p = backend_->ultima();
        QCOMPARE(p.parametro("idUsuarioAsignado"), QStringLiteral("4"));
        QVERIFY(!p.tieneParametro("todos"));
        QCOMPARE(p.parametro("estado"), QStringLiteral("ACTIVAS"));
        c.filtrarUsuario(std::nullopt);
        QVERIFY(hastaQue([&] { return backend_->cuantas("GET", "/crm/servicios") == 2; }));
        QCOMPARE(backend_->ultima().parametro("todos"), QStringLiteral("1"));
        QVERIFY(!backend_->ultima().tieneParametro("idUsuarioAsignado"));
        QCOMPARE(c.tituloHojas(), QStringLiteral("Hojas de todos"));
        // Cada carga llega antes de pedir la siguiente: dos en vuelo pueden llegar al revés.
        c.filtrarEstado(QStringLiteral("CERRADA"));
        QVERIFY(hastaQue([&] { return backend_->cuantas("GET", "/crm/servicios") == 3; }));
        c.filtrarHoy();
        QVERIFY(c.esFiltroHoy());
        QVERIFY(hastaQue([&] { return backend_->cuantas("GET", "/crm/servicios") == 4; }));
        // Clearing goes back to the starting scope, not to an unfiltered list: active sheets, user
        // 4, no dates.
        c.limpiarFiltros();
        QVERIFY(hastaQue([&] { return backend_->cuantas("GET", "/crm/servicios") == 5; }));
        p = backend_->ultima();
        QCOMPARE(p.parametro("estado"), QStringLiteral("ACTIVAS"));
        QCOMPARE(p.parametro("idUsuarioAsignado"), QStringLiteral("4"));
        QVERIFY(!p.tieneParametro("fechaDesde"));
    }

    // Without the team permission the title is neutral and the user list is not even requested,
    // since there is nobody to choose. The request counts below go 1 for the start, 2 for today, 3
    // for its removal and 4 for the chosen day.
    void sinEquipo() {
        permisosEquipo(false);
        auto& c = controlador();
        esperar(c.inicializarAlcance());
        QCOMPARE(c.tituloHojas(), QStringLiteral("Hojas de trabajo"));
        QCOMPARE(backend_->ultima().parametro("idUsuarioAsignado"), QStringLiteral("4"));
        QCOMPARE(backend_->cuantas("GET", "/usuarios"), 0);
        const auto hoy = QDate::currentDate();
        c.filtrarHoy();
        QVERIFY(hastaQue([&] { return backend_->cuantas("GET", "/crm/servicios") == 2; }));
        // Today is sent as a closed range in local time with no zone, from the first second to the
        // last.
        QCOMPARE(backend_->ultima().parametro("fechaDesde"),
                 hoy.toString(Qt::ISODate) + QStringLiteral("T00:00:00"));
        QCOMPARE(backend_->ultima().parametro("fechaHasta"),
                 hoy.toString(Qt::ISODate) + QStringLiteral("T23:59:59"));
        // The same call works as a switch: with today already set it removes the filter and loads
        // again.
        c.filtrarHoy();
        QVERIFY(!c.esFiltroHoy());
        QVERIFY(hastaQue([&] { return backend_->cuantas("GET", "/crm/servicios") == 3; }));
        // Un día elegido a mano: "Hasta" toma su último segundo; cancelar no carga nada.
        c.elegirDia = [](QWidget*, QDate) -> QCoro::Task<std::optional<QDate>> {
            co_return QDate(2024, 7, 3);
        };
        esperar(c.elegirFechaHasta(nullptr));
        QCOMPARE(c.fechaHasta.value(),
                 std::optional<QDateTime>(QDateTime(QDate(2024, 7, 3), QTime(23, 59, 59))));
        QVERIFY(hastaQue([&] { return backend_->cuantas("GET", "/crm/servicios") == 4; }));
        // An empty result means the calendar was cancelled.
        c.elegirDia = [](QWidget*, QDate) -> QCoro::Task<std::optional<QDate>> { co_return std::nullopt; };
        esperar(c.elegirFechaDesde(nullptr));
        QVERIFY(!c.fechaDesde.value());
        // Gives an unwanted load time to reach the backend; checking at once would pass even if
        // one were on its way.
        QTest::qWait(20);
        QCOMPARE(backend_->cuantas("GET", "/crm/servicios"), 4);
    }

    // Dos búsquedas que contestan al revés: se queda la lista de la segunda.
    void gananLaUltimaCarga() {
        permisosEquipo(false);
        auto& c = controlador();
        // The answer depends on the search text: "uno" returns sheet 1 after 300 ms, anything else
        // returns sheet 2 at once, so the first request is the last to finish.
        backend_->responderCon("GET", "/crm/servicios", [](const PeticionRecibida& p) {
            if (p.parametro("q") == u"uno")
                return RespuestaFalsa::json(200, Json::array({hojaLista(1, 7, std::nullopt)}))
                    .conRetraso(300);
            return RespuestaFalsa::json(200, Json::array({hojaLista(2, 7, std::nullopt)}));
        });
        // The text is trimmed before it is stored, and typing starts a 500 ms timer instead of
        // loading straight away.
        c.onCambioBusqueda(QStringLiteral(" uno "));
        QCOMPARE(c.busqueda.value(), QStringLiteral("uno"));
        QVERIFY(c.temporizadorBusqueda().isActive());
        QCOMPARE(c.temporizadorBusqueda().interval(), 500);
        // Calls cargar directly instead of waiting for the timer. A QCoro task starts running when
        // it is called, so this load sets off while the search is still "uno".
        auto primera = c.cargar();
        c.onCambioBusqueda(QStringLiteral("dos"));
        // Typing started the timer again; left running, it could launch a third load in the middle
        // of the check.
        c.temporizadorBusqueda().stop();
        auto segunda = c.cargar();
        esperar(std::move(segunda));
        // The loading flag follows the newest load: it is already off although the first one has
        // yet to answer.
        QVERIFY(c.cargando.value() == false);
        // Waits for the late answer to arrive, since that is the moment when it could overwrite
        // the list.
        esperar(std::move(primera));
        QCOMPARE(c.hojas.value().size(), 1);
        QCOMPARE(c.hojas.value().first().idServicio, std::optional<qint64>(2));
    }

    // Sheets are grouped by client and branch, in order of first appearance. Sheet 3 joins sheet 1
    // although sheet 2 lies between them, and it needs no names of its own because the group's
    // title is already set.
    void agrupacion() {
        permisosEquipo(false);
        auto& c = controlador();
        c.hojas = QList<CrmServicio>{
            hojaDe(hojaLista(1, 12, 3, Json{{"nombreCliente", "Taller"}, {"nombreSucursal", "Norte"}})),
            hojaDe(hojaLista(2, 0, std::nullopt)), hojaDe(hojaLista(3, 12, 3)),
            hojaDe(hojaLista(4, 5, 0, Json{{"nombreCliente", "Ana"}})),
            hojaDe(hojaLista(5, 5, std::nullopt))};
        const auto filas = c.filasAgrupadasCon(false);
        QStringList vistos;
        // Flattens the rows into text to compare order and content at once. f.hoja is a position
        // in the list of sheets, not an id.
        for (const auto& f : filas) {
            if (f.esTitulo()) {
                vistos << f.titulo;
            } else {
                vistos << QString::number(c.hojas.value().at(f.hoja).idServicio.value_or(0));
            }
        }
        QCOMPARE(vistos, (QStringList{QStringLiteral(u"Taller · Norte"), "1", "3",
                                      QStringLiteral(u"PUBLICO GENERAL · Sin sucursal"), "2",
                                      QStringLiteral(u"Ana · Sin sucursal"), "4", "5"}));
    }

    void etiquetasDeFecha() {
        // The reference day is passed in, so the result does not depend on the date of the run.
        const QDate hoy(2026, 5, 1);
        // The filter label drops the year when it matches the reference day's: 3 July 2024 reads
        // "3/7/24" and 3 July 2026 reads "3/7". With no date the given name is shown.
        QCOMPARE(
            textoFechaFiltroHoja(QDateTime(QDate(2024, 7, 3), QTime(0, 0)), QStringLiteral("Desde"), hoy),
            QStringLiteral("3/7/24"));
        QCOMPARE(
            textoFechaFiltroHoja(QDateTime(QDate(2026, 7, 3), QTime(0, 0)), QStringLiteral("Desde"), hoy),
            QStringLiteral("3/7"));
        QCOMPARE(textoFechaFiltroHoja(std::nullopt, QStringLiteral("Hasta"), hoy), QStringLiteral("Hasta"));
        CrmServicio s = hojaDe(hojaLista(1, 7, std::nullopt));
        s.fechaProgramada = QDateTime(QDate(2024, 7, 3), QTime(10, 0));
        // The card, unlike the filter, pads day and month and writes the full year.
        QCOMPARE(textoFechaCardHoja(s), QStringLiteral("03/07/2024"));
        // The state is read ignoring case and outer spaces, and an unknown one falls back to the
        // generic "Estado".
        QCOMPARE(etiquetaEstadoFiltroHoja(QStringLiteral(" pendientes ")), QStringLiteral("Activas"));
        QCOMPARE(etiquetaEstadoFiltroHoja(QStringLiteral("en_proceso")), QStringLiteral("En proceso"));
        QCOMPARE(etiquetaEstadoFiltroHoja(QStringLiteral("raro")), QStringLiteral("Estado"));
    }

    // La asignación lee la hoja antes y manda lo que tiene el servidor ahora.
    void asignacion() {
        permisosEquipo(true);
        auto& c = controlador();
        esperar(c.inicializarAlcance());
        // The server's copy says "nuevo" and the row on screen says "viejo". The body of the PUT
        // shows which of the two was used, so a stale list cannot overwrite a newer report.
        backend_->responder("GET", "/crm/servicios/8", 200,
                            hojaLista(8, 7, 2, Json{{"informe", "<p>nuevo</p>"}, {"idUsuarioAsignado", 4}}));
        backend_->responder("PUT", "/crm/servicios/8", 200, hojaLista(8, 7, 2));
        QList<QList<OpcionAsignarHoja>> ofrecidas;
        // Records the options offered and picks user 9. The list is captured by reference and must
        // outlive the hook's calls.
        c.elegirAsignado = [&ofrecidas](QString,
                                        QList<OpcionAsignarHoja> o) -> QCoro::Task<std::optional<qint64>> {
            ofrecidas << o;
            co_return qint64(9);
        };
        const CrmServicio fila =
            hojaDe(hojaLista(8, 7, 2, Json{{"informe", "<p>viejo</p>"}, {"idUsuarioAsignado", 4}}));
        esperar(c.menuAsignarHoja(fila));
        // The current user comes first and is marked as the present assignee, since the sheet
        // belongs to user 4.
        QCOMPARE(ofrecidas.first().first().nombre, QStringLiteral("yo (yo)"));
        QVERIFY(ofrecidas.first().first().actual);
        const Json cuerpo = backend_->peticiones("PUT", "/crm/servicios/8").first().json();
        QCOMPARE(cuerpo.at("informe"), Json("<p>nuevo</p>"));
        QCOMPARE(cuerpo.at("idUsuarioAsignado"), Json(9));
        // The client is left out of the body: reassigning a sheet does not resend it.
        QVERIFY(!cuerpo.contains("idCliente"));
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Hoja asignada a beto"));

        CrmServicio cerrada = fila;
        // Written in mixed case on purpose for the check: the closed state is recognised whatever
        // its capitals.
        cerrada.estado = QStringLiteral("Cerrada");
        esperar(c.menuAsignarHoja(cerrada));
        QCOMPARE(mensajeDelAviso(),
                 QStringLiteral(u"No se puede reasignar una hoja cerrada. Reábrela primero."));
        // Picks the user who already has the sheet; the canned GET still reports user 4.
        c.elegirAsignado = [](QString, QList<OpcionAsignarHoja>) -> QCoro::Task<std::optional<qint64>> {
            co_return qint64(4);
        };
        esperar(c.menuAsignarHoja(fila));
        QCOMPARE(mensajeDelAviso(), QStringLiteral(u"Ya está asignada a ese usuario"));
        // Of the three attempts just the first reached the server; the closed sheet and the
        // repeated user stop before the PUT.
        QCOMPARE(backend_->cuantas("PUT", "/crm/servicios/8"), 1);
    }

    // Ocultar quita la fila sin recargar; una falla la deja.
    void ocultar() {
        permisosEquipo(false);
        auto& c = controlador();
        // The list is set by hand, which is why the test can end by asking for zero list requests.
        c.hojas =
            QList<CrmServicio>{hojaDe(hojaLista(1, 7, std::nullopt)), hojaDe(hojaLista(2, 7, std::nullopt))};
        backend_->responder("PATCH", "/crm/servicios/1/ocultar", 500, Json{{"mensaje", "no"}});
        // confirmar says yes, so the 500 is what makes this return false and leaves both rows in
        // place.
        QVERIFY(!esperar(c.eliminarHoja(c.hojas.value().first())));
        QCOMPARE(c.hojas.value().size(), 2);
        backend_->responder("PATCH", "/crm/servicios/1/ocultar", 200, Json::object());
        QVERIFY(esperar(c.eliminarHoja(c.hojas.value().first())));
        QCOMPARE(c.hojas.value().size(), 1);
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Hoja eliminada"));
        QCOMPARE(backend_->cuantas("GET", "/crm/servicios"), 0);
    }

    // La píldora de una fecha de otro año lleva el año corto; la de este año, no.
    void pildorasDeFecha() {
        permisosEquipo(false);
        // Fixes the current year at 2026 before the screen exists, so that the labels come out the
        // same in any real year.
        instalarRelojFalso(QDateTime(QDate(2026, 5, 1), QTime(9, 0)));
        auto& c = controlador();
        c.fechaDesde = QDateTime(QDate(2024, 7, 3), QTime(0, 0));
        c.fechaHasta = QDateTime(QDate(2026, 7, 3), QTime(23, 59, 59));
        // Takes no controller as argument: it shows the dates set above on the registered one.
        auto* pantalla = new HojasTrabajoListaPantalla;
        ventana_->setCentralWidget(pantalla);
        auto* desde = pantalla->findChild<QPushButton*>(QStringLiteral("pildoraDesde"));
        auto* hasta = pantalla->findChild<QPushButton*>(QStringLiteral("pildoraHasta"));
        // The labels may be refreshed after the event loop runs, hence the retry here and after
        // the change below.
        QTRY_COMPARE(desde->text(), QStringLiteral("3/7/24"));
        QCOMPARE(hasta->text(), QStringLiteral("3/7"));
        QVERIFY(desde->property("activa").toBool());
        // Removing the date must restore both the name of the pill and its inactive look.
        c.fechaDesde = std::nullopt;
        QTRY_COMPARE(desde->text(), QStringLiteral("Desde"));
        QVERIFY(!desde->property("activa").toBool());
    }

    // Las tarjetas se miden por su ancho: angostar la pantalla hace crecer la del título largo,
    // y la lista entera (más de una tanda) termina con lugar para la última tarjeta.
    void altoDeTarjetasPorAncho() {
        permisosEquipo(false);
        auto& c = controlador();
        QList<CrmServicio> hojas;
        for (int i = 1; i <= 150; ++i) {
            // One client and no branch for the 150 sheets makes a single group: row 0 is its title
            // and rows 1 to 150 are the cards, 151 in total.
            CrmServicio s = hojaDe(hojaLista(i, 7, std::nullopt, Json{{"nombreCliente", "Taller"}}));
            // Just the first card gets a title long enough to wrap when the window narrows; the
            // others serve as the reference height.
            if (i == 1)
                s.titulo =
                    QStringLiteral("Revisión de las cámaras del estacionamiento, la entrada principal y "
                                   "la bodega de refacciones del segundo piso");
            hojas << s;
        }
        c.hojas = hojas;
        auto* pantalla = new HojasTrabajoListaPantalla;
        ventana_->setCentralWidget(pantalla);
        ventana_->resize(1280, 800);
        auto* vista = pantalla->vista();
        const auto alto = [&](int fila) {
            return vista->visualRect(pantalla->modelo()->index(fila, 0)).height();
        };
        QTRY_COMPARE(pantalla->modelo()->rowCount(), 151);
        // The last row has a valid rectangle once the view has laid out the final batch, so this
        // waits for the whole list.
        QTRY_VERIFY(vista->visualRect(pantalla->modelo()->index(150, 0)).isValid());
        // Holds the height of the long card in the wide window, despite the name, to compare with
        // the narrow one.
        const int ancho = alto(1);
        QCOMPARE(alto(2), alto(3));
        ventana_->resize(420, 800);
        // Retried because the cards are measured again some time after the resize.
        QTRY_VERIFY(alto(1) > ancho);
        QVERIFY(alto(1) > alto(2));
        // Checked again because the new width forces a new layout, which must also reach the last
        // card.
        QTRY_VERIFY(vista->visualRect(pantalla->modelo()->index(150, 0)).isValid());
    }

    // ------------------------------------------------------------ formulario de hoja nueva

    void tipoInicial_data() {
        // The requested type is trimmed and put in capitals, so " camaras " becomes CAMARAS; an
        // unknown or empty one falls back to SOFTWARE.
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("inicial");
        QTest::newRow("espacios") << " camaras "
                                  << "CAMARAS";
        QTest::newRow("otro") << "visita"
                              << "SOFTWARE";
        QTest::newRow("vacío") << ""
                               << "SOFTWARE";
    }
    void tipoInicial() {
        QFETCH(QString, tipo);
        QFETCH(QString, inicial);
        QCOMPARE(FormularioNuevaHojaTrabajo::tipoInicialDe(tipo), inicial);
    }

    // Una letra más tras el nombre del cliente lo suelta junto con su sucursal y sus órdenes.
    void clienteSeSueltaAlEscribir() {
        permisosEquipo(false);
        backend_->responder(
            "GET", "/clientes/7/sucursales", 200,
            Json::array({Json{{"idSucursal", 3}, {"idCliente", 7}, {"nombreSucursal", "Matriz"}}}));
        backend_->responder("GET", "/crm/servicios", 200, Json::array({hojaLista(1, 7, 3)}));
        // The outer optional tells whether the form has finished and the inner one whether it did
        // so with a sheet.
        std::optional<std::optional<CrmServicio>> fin;
        auto* f = new FormularioNuevaHojaTrabajo(
            OpcionesNuevaHojaTrabajo{.tipoInicial = QStringLiteral(" camaras ")},
            [&fin](std::optional<CrmServicio> h) { fin = h; }, ventana_.get());
        f->show();
        QCOMPARE(f->tipo(), QStringLiteral("CAMARAS"));
        Cliente c;
        c.idCliente = 7;
        c.nombreCliente = QStringLiteral("Taller Norte");
        f->seleccionarCliente(c);
        // Selecting the client starts loading its branches and its previous sheets. Both must have
        // arrived, or the checks for empty lists at the end would prove nothing.
        QVERIFY(hastaQue([&] { return !f->sucursales().isEmpty() && !f->historial().isEmpty(); }));
        f->seleccionarSucursal(f->sucursales().first());
        QCOMPARE(f->idSucursal(), std::optional<qint64>(3));
        auto* campo = f->findChild<QLineEdit*>(QStringLiteral("buscarCliente"));
        campo->setFocus();
        // Puts the cursor at the end without selecting, so the key is added to the name instead of
        // replacing it.
        campo->end(false);
        // Typed key by key like a user: QLineEdit emits textEdited for this but not for setText.
        QTest::keyClicks(campo, QStringLiteral("x"));
        QVERIFY(!f->idCliente());
        QVERIFY(!f->idSucursal());
        QVERIFY(f->historial().isEmpty());
        QVERIFY(f->sucursales().isEmpty());
        // Deleted here, while the local that its callback writes to still exists.
        delete f;
    }

    // Sin nombre de sucursal pero con ubicación: el nombre sale de la dirección (57 y "…"); una
    // sucursal elegida sin cambios ni ubicación se usa sin pedir nada.
    void sucursalAlCrear() {
        permisosEquipo(false);
        backend_->responder(
            "GET", "/clientes/7/sucursales", 200,
            Json::array({Json{{"idSucursal", 3}, {"idCliente", 7}, {"nombreSucursal", "Matriz"}}}));
        // The created branch gets id 11, different from the existing 3, so the sheet's body
        // reveals which one was used.
        backend_->responder("POST", "/clientes/7/sucursales", 200,
                            Json{{"idSucursal", 11}, {"idCliente", 7}});
        backend_->responder("POST", "/crm/servicios", 200, hojaLista(50, 7, 11));
        std::optional<std::optional<CrmServicio>> fin;
        // The fixed client comes with a blank name, so the form makes one up from the id: "Cliente
        // #7".
        auto* f = new FormularioNuevaHojaTrabajo(
            OpcionesNuevaHojaTrabajo{.idClienteFijo = 7, .nombreClienteFijo = QStringLiteral(" ")},
            [&fin](std::optional<CrmServicio> h) { fin = h; }, ventana_.get());
        f->show();
        QCOMPARE(f->nombreCliente(), QStringLiteral("Cliente #7"));
        // The form has to finish its initial loads before it can create.
        QVERIFY(hastaQue([&] { return f->listo(); }));
        f->findChild<QLineEdit*>(QStringLiteral("tituloHoja"))->setText(QStringLiteral("  Revisión "));
        // At 70 characters it is too long for a branch name: the first 57 are kept and "…" is
        // added, 58 in total.
        const QString direccion = QString(70, u'a');
        f->ponerPosicion(PosicionMapa{19.4, -99.1}, direccion);
        esperar(f->crear());
        QVERIFY(fin && *fin);
        const Json suc = backend_->peticiones("POST", "/clientes/7/sucursales").first().json();
        QCOMPARE(suc.at("nombreSucursal"), Json(QString(57, u'a') + u'…'));
        const auto crear = backend_->peticiones("POST", "/crm/servicios").first();
        // The branch is created first and its new id goes into the sheet, so the order of the two
        // requests matters.
        QCOMPARE(crear.json().at("idSucursal"), Json(11));
        QCOMPARE(crear.json().at("estado"), Json("ABIERTA"));
        QCOMPARE(crear.json().at("titulo"), Json("Revisión"));
        QCOMPARE(crear.json().at("informe"), Json(""));
        // The creation carries an idempotency key in its header, and the prefix names the
        // operation.
        QVERIFY(crear.cabecera(QStringLiteral("Idempotency-Key"))
                    .startsWith(QStringLiteral("crm-servicio-crear")));
        delete f;

        // Forgets the recorded requests but keeps the canned answers, so the counts below belong
        // to the second form alone.
        backend_->olvidarPeticiones();
        fin.reset();
        f = new FormularioNuevaHojaTrabajo(
            OpcionesNuevaHojaTrabajo{.idClienteFijo = 7}, [&fin](std::optional<CrmServicio> h) { fin = h; },
            ventana_.get());
        QVERIFY(hastaQue([&] { return !f->sucursales().isEmpty(); }));
        f->seleccionarSucursal(f->sucursales().first());
        QVERIFY(hastaQue([&] { return f->listo(); }));
        f->findChild<QLineEdit*>(QStringLiteral("tituloHoja"))->setText(QStringLiteral("Otra"));
        esperar(f->crear());
        // The chosen branch is neither created again nor updated; its id 3 goes straight into the
        // sheet.
        QCOMPARE(backend_->cuantas("POST", "/clientes/7/sucursales"), 0);
        QCOMPARE(backend_->cuantas("PUT", "/clientes/sucursales/3"), 0);
        QCOMPARE(backend_->ultima().json().at("idSucursal"), Json(3));
        delete f;
    }

    void tituloObligatorio() {
        permisosEquipo(false);
        auto* f = new FormularioNuevaHojaTrabajo({}, {}, ventana_.get());
        // A title of spaces counts as empty, so the form warns and sends nothing.
        f->findChild<QLineEdit*>(QStringLiteral("tituloHoja"))->setText(QStringLiteral("   "));
        esperar(f->crear());
        QCOMPARE(mensajeDelAviso(), QStringLiteral(u"El título es obligatorio"));
        QCOMPARE(backend_->cuantas("POST", "/crm/servicios"), 0);
        delete f;
    }

    // Sin conexión, un "Crear" guarda una sola creación con su clave y el formulario se cierra.
    void sinConexionGuardaUnaConSuClave() {
        permisosEquipo(false);
        abrirBaseOffline(rutaBaseOffline(QStringLiteral("nuvra_offline_hojas.db")));
        // The offline context needs a company; this one is fixed at 1.
        ContextoOffline::ponerConsultaEmpresa([] { return qint64(1); });
        registrarConectividadFalsa();
        registrarRepositoriosOffline();
        // The factory goes in before the service is created again: the ApiCrmService from init was
        // built without it, and its requests would not pass through the interceptor.
        ponerFabricaInterceptorOffline([] { return std::make_shared<InterceptorOfflineGenerico>(); });
        Registro::instancia().quitar<ApiCrmService>(QString(), true);
        servicio<ApiCrmService>();
        buscar<ConnectivityService>().online = false;
        // Counts the calls instead of keeping a flag, so that a form that finished twice would be
        // noticed.
        int terminados = 0;
        std::optional<CrmServicio> hoja;
        auto* f = new FormularioNuevaHojaTrabajo(
            OpcionesNuevaHojaTrabajo{.idClienteFijo = 7},
            [&](std::optional<CrmServicio> h) {
                ++terminados;
                hoja = h;
            },
            ventana_.get());
        f->findChild<QLineEdit*>(QStringLiteral("tituloHoja"))->setText(QStringLiteral("Sin red"));
        esperar(f->crear());
        QCOMPARE(terminados, 1);
        // The form closes without a sheet, because no server has given it one yet; the creation
        // waits in the outbox.
        QVERIFY(!hoja);
        QCOMPARE(tituloDelAviso(), QStringLiteral("Hoja"));
        QCOMPARE(consultar(QStringLiteral("SELECT COUNT(*) FROM outbox")).toInt(), 1);
        const Json payload =
            *json::parsear(consultar(QStringLiteral("SELECT payloadJson FROM outbox")).toString());
        // The key is stored with the queued creation, so it is still there when the request is
        // finally sent.
        QVERIFY(json::textoDe(payload["idempotencyKey"]).startsWith(QStringLiteral("crm-servicio-crear")));
        delete f;
    }

    // ------------------------------------------------------------ pantalla y ruta

    // La tarjeta del inicio lleva a la lista; volver de una hoja la recarga una sola vez; otra
    // empresa la recarga. Deslizar hacia el final nunca quita la tarjeta.
    void rutaRecargasYGestos() {
        auto& r = Registro::instancia();
        // The token, the settings and the company service are needed just by this test, which
        // walks through real screens and routes.
        r.crear<AuthTokenProvider>().establecerTokenEnMemoria(QStringLiteral("tok"));
        r.crear<AppSettingsService>();
        permisosEquipo(false);
        r.crear<ApiEmpresaService>();
        auto& empresa = r.crear<EmpresaContextoService>();
        backend_->responder("GET", "/crm/servicios", 200,
                            Json::array({hojaLista(42, 7, std::nullopt, Json{{"nombreCliente", "Taller"}})}));
        // The detail screen opened later asks for the sheet and for its lock, so both need an
        // answer.
        backend_->responder("GET", "/crm/servicios/42", 200, hojaLista(42, 7, std::nullopt));
        backend_->responder("POST", "/crm/servicios/42/bloqueo", 200, Json{{"idServicio", 42}});
        auto* pila = new QStackedWidget(ventana_.get());
        ventana_->setCentralWidget(pila);
        Navegador nav(*pila, AppPages::paginas());
        // Se entra como el usuario: por la tarjeta "Hojas de trabajo" del inicio.
        bool tarjeta = false;
        // Uses the cards that the permissions allow, so the test also fails if the home page stops
        // offering the list.
        for (const auto& t :
             HomePantalla::tarjetasPara(buscar<CapacidadesService>().capacidades.value(), 0, 0))
            if (t.titulo == u"Hojas de trabajo") {
                tarjeta = true;
                HomePantalla::abrirDestino(t.destino);
            }
        QVERIFY(tarjeta);
        QTRY_VERIFY(qobject_cast<HojasTrabajoListaPantalla*>(nav.pantallaActual()));
        auto* pantalla = qobject_cast<HojasTrabajoListaPantalla*>(nav.pantallaActual());
        // Two rows: the group's title and the card of sheet 42.
        QVERIFY(hastaQue([&] { return pantalla->modelo()->rowCount() == 2; }));
        QCOMPARE(backend_->cuantas("GET", "/crm/servicios"), 1);

        // This controller was created by the route and not by controlador(), so it loaded by
        // itself and its hooks are replaced here.
        auto& c = pantalla->controlador();
        c.verMateriales = [](QString, MaterialesHojaVista) -> QCoro::Task<> { co_return; };
        int confirmaciones = 0;
        // Says no, so the swipe that asks for removal must leave the card where it was.
        c.confirmar = [&confirmaciones](QString, QString, QString) -> QCoro::Task<bool> {
            ++confirmaciones;
            co_return false;
        };
        auto* vista = pantalla->vista();
        const QRect fila = vista->visualRect(pantalla->modelo()->index(1, 0));
        // Drags from the middle of the card by dx pixels in one move. The event is built by hand
        // so that it carries the left button as held.
        const auto deslizar = [&](int dx) {
            QTest::mousePress(vista->viewport(), Qt::LeftButton, {}, fila.center());
            QMouseEvent mover(QEvent::MouseMove, QPointF(fila.center() + QPoint(dx, 0)),
                              QPointF(vista->viewport()->mapToGlobal(fila.center() + QPoint(dx, 0))),
                              Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(vista->viewport(), &mover);
            QTest::mouseRelease(vista->viewport(), Qt::LeftButton, {}, fila.center() + QPoint(dx, 0));
        };
        // To the right it requests the sheet, here with a viewer that does nothing; to the left it
        // asks for confirmation.
        deslizar(200);
        QVERIFY(hastaQue([&] { return backend_->cuantas("GET", "/crm/servicios/42") == 1; }));
        QCOMPARE(pantalla->modelo()->rowCount(), 2);
        deslizar(-200);
        QVERIFY(hastaQue([&] { return confirmaciones == 1; }));
        QCOMPARE(pantalla->modelo()->rowCount(), 2);

        // Abrir y volver de la hoja.
        const int antes = backend_->cuantas("GET", "/crm/servicios");
        // Clicks a quarter of the width to the left of the centre, on the body of the card.
        QTest::mouseClick(vista->viewport(), Qt::LeftButton, {}, fila.center() - QPoint(fila.width() / 4, 0));
        QVERIFY(hastaQue(
            [&] { return qobject_cast<CrmServicioDetallePantalla*>(nav.pantallaActual()) != nullptr; }));
        nav.volver();
        // Lo que hace la aplicación al volver a la ruta.
        GanchosSesion::actuales().recargasAlEntrarRuta.value(QStringLiteral("/hojas-trabajo"))();
        QVERIFY(hastaQue([&] { return backend_->cuantas("GET", "/crm/servicios") == antes + 1; }));
        // Leaves time for a second reload to show up, since both the return from the sheet and the
        // route's hook could ask for one.
        QTest::qWait(30);
        QCOMPARE(backend_->cuantas("GET", "/crm/servicios"), antes + 1);

        Empresa otra;
        otra.idEmpresa = 6;
        otra.nombreEmpresa = QStringLiteral("Sucursal");
        // Changing company must reload the list, and the new request must already carry the new
        // company's id in its header.
        esperar(empresa.cambiarEmpresa(otra));
        QVERIFY(hastaQue([&] { return backend_->cuantas("GET", "/crm/servicios") == antes + 2; }));
        QCOMPARE(
            backend_->peticiones("GET", "/crm/servicios").last().cabecera(QStringLiteral("X-Id-Empresa")),
            QStringLiteral("6"));
        // The window gives up the stack first, so it can be deleted here while the backend and the
        // services are still mounted.
        ventana_->takeCentralWidget();
        delete pila;
    }
};

// As Q_OBJECT is used in a .cpp, the generated .moc has to be included after the class.
NUVRA_PRUEBA(PruebaHojasTrabajo)
#include "prueba_hojas_trabajo.moc"
