/*
 * Exercises the fleet assignments tab at several levels: the plain function that builds the cards,
 * the tab's widgets, and the requests and banners that come out of the controller. A test
 * registers canned replies on backend_, acts through real clicks or by calling the controller,
 * then reads back the recorded requests, the list model and the banner text. Replies have to be
 * registered before the action that sends the request. The window and the backend are shared
 * through the fixture and set up anew around every test, so nothing carries over from one to the
 * next.
 */
#include "apoyo/avisos_prueba.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/montaje_offline.h"
#include "apoyo/prueba.h"
#include "apoyo_flota.h"
#include "core/auth/app_capacidades.h"
#include "core/network/crear_cliente_dio_api.h"
#include "core/offline/connectivity_service.h"
#include "core/offline/contexto_offline.h"
#include "core/offline/interceptor_offline_generico.h"
#include "core/ui/app_banner.h"
#include "core/ui/confirmacion_dialogo.h"
#include "core/ui/texto_lineas.h"
#include "marco/json/json.h"
#include "marco/registro.h"
#include "marco/reloj.h"
#include "modulos/flota/flota_asignaciones_tab.h"
#include "modulos/flota/flota_controller.h"
#include "modulos/flota/flota_pantalla.h"
#include "modulos/flota/flota_recorridos_tab.h"
#include "services/api_flota_service.h"
#include "services/capacidades_service.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// Has the shape of an item in the "/flota/unidades" reply, so the same helper feeds both canned
// replies and controller fields.
Json unidad(qint64 id, const char* nombre) {
    return Json{{"idUnidad", id}, {"nombre", nombre}};
}

// The id is a Json rather than an integer so that rows can pass 7, "8", "x" or 3.5 and check how
// each one is read.
Json chofer(Json id, const char* nombre) {
    return Json{{"idUsuario", std::move(id)},
                {"nombre", nombre},
                {"usuario", "u"},
                {"rol", "CHOFER"},
                {"telefono", ""}};
}

// Keeps the order of the options, so comparing the result checks the order in the menu as well as
// its content.
QStringList etiquetas(const TarjetaAsignacionFlota& t) {
    QStringList e;
    for (const auto& o : t.opciones)
        e << o.etiqueta;
    return e;
}

// Searches the whole application because a dialog's button need not hang from the tab. Hidden
// buttons with the same name are skipped. Returns null while there is no match, which lets callers
// poll it until the dialog appears.
QPushButton* botonVisible(const QString& nombre) {
    for (QWidget* w : QApplication::allWidgets())
        if (auto* b = qobject_cast<QPushButton*>(w); b && b->isVisible() && b->objectName() == nombre)
            return b;
    return nullptr;
}

// Gives null both when no popup is open and when the active popup is not a menu, so it can be
// polled too.
QMenu* menuAbierto() {
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

} // namespace

class PruebaFlotaAsignaciones : public QObject, protected MontajeCliente {
    Q_OBJECT

    std::unique_ptr<QWidget> ventana_;

    // Fills the controller by hand instead of loading it, so no reply is needed for the starting
    // state. Row 0 is unit 1, driven by Ana. Row 1 is unit 2, with no driver and not in the freed
    // set, so its card starts as "Sin chofer". The tests act on row 1 for that reason.
    FlotaController& controlador() {
        auto& c = ponerControladorFlota(*backend_);
        c.fechaAsignaciones = QStringLiteral("2024-03-05");
        c.unidades = QList<Json>{unidad(1, "Camioneta 1"), unidad(2, "Camioneta 2")};
        c.usuarios = QList<Json>{chofer(7, "Ana"), chofer(8, "Beto")};
        c.asignaciones = QList<Json>{Json{{"idUnidad", 1}, {"idUsuarioChofer", 7}, {"nombreChofer", "Ana"}}};
        c.unidadesLiberadas = QSet<qint64>{};
        return c;
    }

    FlotaAsignacionesTab* abrirTab(FlotaController& c) {
        return mostrarPestanaFlota<FlotaAsignacionesTab>(c, ventana_.get());
    }

    // Toca el desplegable de la tarjeta `fila` y elige la opción de nombre `accion`.
    void elegir(FlotaAsignacionesTab* tab, int fila, const QString& accion) {
        // The dropdown is located by geometry, not as a child widget: the delegate computes its
        // rectangle from the row's rectangle. visualRect() answers in viewport coordinates, so the
        // click must go to the viewport and not to the list itself.
        auto* lista = tab->findChild<QListView*>(QStringLiteral("listaAsignaciones"));
        const QRect r = lista->visualRect(lista->model()->index(fila, 0));
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {},
                          DelegadoAsignacionesFlota::rectDesplegable(r).center());
        QTRY_VERIFY(menuAbierto());
        auto* a = menuAbierto()->findChild<QAction*>(accion);
        QVERIFY2(a, qPrintable(accion));
        a->trigger();
        // trigger() runs the action without dismissing the menu. Left open, it would remain the
        // active popup and the next menuAbierto() could return this old menu.
        menuAbierto()->close();
    }

    // The date matches the one controlador() sets. Without the second argument no unit is reported
    // as free.
    void respuestaAsignaciones(Json items, Json liberadas = Json::array()) {
        backend_->responder(
            "GET", "/flota/asignaciones", 200,
            Json{{"fecha", "2024-03-05"}, {"items", std::move(items)}, {"liberadas", std::move(liberadas)}});
    }

private Q_SLOTS:
    // The backend is mounted before the services that send requests are registered.
    void init() {
        ventana_ = std::make_unique<QWidget>();
        ventana_->resize(720, 700);
        ventana_->show();
        montarBackend();
        servicio<CapacidadesService>();
        servicio<ApiFlotaService>();
    }
    // The window goes before the backend, so the tabs and their controller connections are gone by
    // the time the backend is dismounted.
    void cleanup() {
        AppBanner::cerrarActual();
        ventana_.reset();
        desmontarBackend();
    }

    // Quien asigna choferes abre "/flota", toca "Asignaciones" y luego "Recorridos" y ve cada pestaña.
    void chipsAbrenLasPestanas() {
        backend_->responder(
            "GET", "/capacidades/me", 200,
            Json{{"rol", "SUPERVISOR"}, {"permisos", Json::array({"mod.flota", "acc.flota.asignar"})}});
        backend_->responder("GET", "/flota/unidades", 200,
                            Json{{"items", Json::array({unidad(1, "Camioneta 1")})}});
        backend_->responder("GET", "/flota/recorridos/resumen", 200, Json{{"items", Json::array()}});
        // Unit 1 has no assignment and is listed as free, which is what produces the "Libre
        // (taller / no sale)" text expected below.
        respuestaAsignaciones(Json::array(), Json::array({1}));
        AppCapacidades::Datos d;
        d.rol = QStringLiteral("SUPERVISOR");
        d.permisos.insert(QStringLiteral("mod.flota"));
        d.permisos.insert(QStringLiteral("acc.flota.asignar"));
        // The permissions are also put straight into the service, so the screen finds them when it
        // is built and does not depend on the capabilities request having finished.
        buscar<CapacidadesService>().capacidades = AppCapacidades(d);
        // Registered without controlador(), so here the data has to arrive through the replies
        // above.
        auto& c = Registro::instancia().poner(std::make_unique<FlotaController>());
        auto* p = new FlotaPantalla(ventana_.get());
        p->resize(ventana_->size());
        p->show();
        // The assignments are requested once on opening the screen, before any chip is clicked.
        QTRY_COMPARE(backend_->cuantas("GET", "/flota/asignaciones"), 1);
        p->findChild<QPushButton*>(QStringLiteral("chipAsignaciones"))->click();
        QTRY_VERIFY(qobject_cast<FlotaAsignacionesTab*>(p->cuerpoVisible()));
        auto* lista = p->cuerpoVisible()->findChild<QListView*>(QStringLiteral("listaAsignaciones"));
        QTRY_COMPARE(lista->model()->rowCount(), 1);
        // Qt::UserRole carries the card's subtitle; the other tests read it the same way.
        QTRY_COMPARE(lista->model()->index(0, 0).data(Qt::UserRole).toString(),
                     QStringLiteral("Libre (taller / no sale)"));
        p->findChild<QPushButton*>(QStringLiteral("chipRecorridos"))->click();
        QTRY_VERIFY(qobject_cast<FlotaRecorridosTab*>(p->cuerpoVisible()));
        // Opening the routes tab leaves the end of the range at today, measured with the
        // application's clock ahora().
        QCOMPARE(c.recorridosHasta.value(), ahora().date().toString(QStringLiteral("yyyy-MM-dd")));
    }

    // Lo que dice cada tarjeta según las asignaciones, las unidades libres y los usuarios.
    void tarjetas_data() {
        QTest::addColumn<Json>("asignaciones");
        QTest::addColumn<QList<qint64>>("liberadas");
        QTest::addColumn<Json>("usuarios");
        QTest::addColumn<QString>("subtitulo");
        QTest::addColumn<QString>("desplegable");
        QTest::addColumn<QStringList>("opciones");
        // Beto's id is the text "8" while assignments below use the number 8, so the rows also
        // check that both forms match.
        const Json dos = Json::array({chofer(7, "Ana"), chofer("8", "Beto")});
        // A unit that is already free is not offered "Dejar libre" again. The next row has the
        // same data without the freed mark, and there the option appears.
        QTest::newRow("libre en taller")
            << Json::array() << QList<qint64>{5} << dos << QStringLiteral("Libre (taller / no sale)")
            << QStringLiteral("Libre") << QStringList{"Ana", "Beto"};
        QTest::newRow("sin chofer") << Json::array() << QList<qint64>{} << dos << QStringLiteral("Sin chofer")
                                    << QStringLiteral("Chofer") << QStringList{"Ana", "Beto", "Dejar libre"};
        // Subtitle and dropdown come from different places. With no nombreChofer the subtitle
        // falls back to usuarioChofer, "beto", while the dropdown finds user 8 in the list and
        // shows "Beto". The unit id arrives as the text "5" and still matches.
        QTest::newRow("sin nombreChofer")
            << Json::array({Json{{"idUnidad", "5"}, {"idUsuarioChofer", 8}, {"usuarioChofer", "beto"}}})
            << QList<qint64>{} << dos << QStringLiteral("beto") << QStringLiteral("Beto")
            << QStringList{"Ana", "Beto", "Dejar libre"};
        // Asignada cuenta más que liberada; de dos asignaciones de la unidad vale la última.
        QTest::newRow("asignada y en liberadas")
            << Json::array({Json{{"idUnidad", 5}, {"idUsuarioChofer", 7}, {"nombreChofer", "Ana"}},
                            Json{{"idUnidad", 5}, {"idUsuarioChofer", "8"}, {"nombreChofer", "Beto"}}})
            << QList<qint64>{5} << dos << QStringLiteral("Beto") << QStringLiteral("Beto")
            << QStringList{"Ana", "Beto", "Dejar libre"};
        // Driver 99 is not among the users, so the dropdown falls back to "Chofer", yet the
        // subtitle keeps the name that came with the assignment.
        QTest::newRow("chofer que no está en usuarios")
            << Json::array({Json{{"idUnidad", 5}, {"idUsuarioChofer", 99}, {"nombreChofer", "Carla"}}})
            << QList<qint64>{} << dos << QStringLiteral("Carla") << QStringLiteral("Chofer")
            << QStringList{"Ana", "Beto", "Dejar libre"};
        // With no users there is nobody to choose, but an assigned unit can still be freed.
        QTest::newRow("sin usuarios")
            << Json::array({Json{{"idUnidad", 5}, {"idUsuarioChofer", 7}, {"nombreChofer", "Ana"}}})
            << QList<qint64>{} << Json::array() << QStringLiteral("Ana") << QStringLiteral("Chofer")
            << QStringList{"Dejar libre"};
        // Neither id gives an option: "x" is not a number, and 3.5 is discarded rather than cut
        // down to 3.
        QTest::newRow("ids de usuario que no son números")
            << Json::array() << QList<qint64>{5} << Json::array({chofer("x", "Nadie"), chofer(3.5, "Medio")})
            << QStringLiteral("Libre (taller / no sale)") << QStringLiteral("Libre") << QStringList{};
    }
    void tarjetas() {
        QFETCH(Json, asignaciones);
        QFETCH(QList<qint64>, liberadas);
        QFETCH(Json, usuarios);
        QFETCH(QString, subtitulo);
        QFETCH(QString, desplegable);
        QFETCH(QStringList, opciones);
        // Needs no tab, controller or backend. The unit is fixed as number 5, so the data rows
        // must use 5 in their assignments and freed lists.
        const auto t = tarjetasAsignacionesFlota(
            {unidad(5, "Camioneta")}, QList<Json>(asignaciones.begin(), asignaciones.end()),
            QSet<qint64>(liberadas.begin(), liberadas.end()), QList<Json>(usuarios.begin(), usuarios.end()));
        QCOMPARE(t.size(), 1);
        QCOMPARE(t[0].subtitulo, subtitulo);
        QCOMPARE(t[0].textoDesplegable(), desplegable);
        QCOMPARE(etiquetas(t[0]), opciones);
    }

    // La pestaña con su fecha, la explicación y una tarjeta por unidad; sin unidades, solo el texto.
    void pestanaMuestraFechaYTarjetas() {
        auto& c = controlador();
        auto* tab = abrirTab(c);
        QCOMPARE(tab->findChild<QLabel*>(QStringLiteral("fechaAsignaciones"))->text(),
                 QStringLiteral("Fecha: 2024-03-05"));
        QVERIFY(tab->findChild<QLabel*>(QStringLiteral("explicacionAsignaciones"))
                    ->text()
                    .contains(QStringLiteral("Usa \"Dejar libre\" si la unidad está en taller o no sale.")));
        auto* lista = tab->findChild<QListView*>(QStringLiteral("listaAsignaciones"));
        QCOMPARE(lista->model()->rowCount(), 2);
        // Assigning the field is enough for the tab to refresh, with no further call. The same
        // list and model lookup is polled because the change may arrive later.
        c.unidades = QList<Json>{};
        QTRY_COMPARE(lista->model()->rowCount(), 0);
    }

    // "Dejar libre" y luego "Cancelar" no manda nada; confirmado, manda la liberación con su
    // clave, recarga y avisa.
    void dejarLibrePideConfirmar() {
        auto& c = controlador();
        auto* tab = abrirTab(c);
        elegir(tab, 1, QStringLiteral("dejarLibre"));
        QPushButton* botonCancelar = nullptr;
        // The assignment inside the condition is repeated on each poll, so the pointer ends up
        // holding the button that was found. The extra parentheses mark it as intended.
        QTRY_VERIFY((botonCancelar = botonVisible(QStringLiteral("cancelar"))));
        TextoLineas* mensaje = nullptr;
        // Starts from the top-level window that holds the button, so the text read belongs to this
        // dialog. Hidden labels with the same name are ignored.
        for (TextoLineas* l : botonCancelar->window()->findChildren<TextoLineas*>(QStringLiteral("mensaje")))
            if (l->isVisible()) mensaje = l;
        QVERIFY(mensaje);
        QCOMPARE(mensaje->texto(),
                 QStringLiteral("Camioneta 2 quedará sin chofer (taller o no sale). Seguirá libre los "
                                "días siguientes hasta que le asignes un chofer."));
        botonCancelar->click();
        // Lets pending events run first; otherwise a request queued by the click would not be
        // counted yet and the zero would prove nothing.
        QCoreApplication::processEvents();
        QCOMPARE(backend_->cuantas("POST", "/flota/asignaciones/liberar"), 0);

        backend_->responder("POST", "/flota/asignaciones/liberar", 200, Json::object());
        // The reply lists unit 2 as free with its id as text, so the final check also covers text
        // ids in "liberadas".
        respuestaAsignaciones(Json::array({Json{{"idUnidad", 1}, {"idUsuarioChofer", 7}}}),
                              Json::array({"2"}));
        elegir(tab, 1, QStringLiteral("dejarLibre"));
        QPushButton* confirmar = nullptr;
        QTRY_VERIFY((confirmar = botonVisible(QStringLiteral("confirmarDejarLibre"))));
        QCOMPARE(confirmar->text(), QStringLiteral("Dejar libre"));
        confirmar->click();
        QTRY_COMPARE(mensajeDelAviso(), QStringLiteral("Unidad libre (sin chofer)"));
        const auto envio = backend_->peticiones("POST", "/flota/asignaciones/liberar").first();
        QCOMPARE(clavesDe(envio.json()), (QStringList{"fecha", "idUnidad"}));
        // The id must travel as a number, not as text.
        QCOMPARE(envio.json().at("idUnidad"), Json(2));
        QVERIFY(envio.tieneCabecera(QStringLiteral("Idempotency-Key")));
        // One request in the whole test: neither opening the tab nor cancelling reloads, and the
        // confirmed release does so once.
        QCOMPARE(backend_->cuantas("GET", "/flota/asignaciones"), 1);
        QTRY_COMPARE(tab->findChild<QListView*>(QStringLiteral("listaAsignaciones"))
                         ->model()
                         ->index(1, 0)
                         .data(Qt::UserRole)
                         .toString(),
                     QStringLiteral("Libre (taller / no sale)"));
    }

    // Elegir un chofer manda el PUT con sus claves en orden; la tarjeta cambia solo con la
    // recarga. Un rechazo no recarga; una recarga fallida no quita el aviso de éxito.
    void asignarChofer() {
        auto& c = controlador();
        auto* tab = abrirTab(c);
        auto* lista = tab->findChild<QListView*>(QStringLiteral("listaAsignaciones"));
        backend_->responder("PUT", "/flota/asignaciones", 200, Json::object());
        respuestaAsignaciones(
            Json::array({Json{{"idUnidad", 1}, {"idUsuarioChofer", 7}, {"nombreChofer", "Ana"}},
                         Json{{"idUnidad", 2}, {"idUsuarioChofer", 8}, {"nombreChofer", "Beto"}}}));
        // The delay leaves a gap between the accepted PUT and the reload, in which the card can be
        // seen still unchanged.
        backend_->retrasar("GET", "/flota/asignaciones", 300);
        // Driver actions are named with the user's id, so "chofer_8" is Beto.
        elegir(tab, 1, QStringLiteral("chofer_8"));
        QTRY_COMPARE(backend_->cuantas("PUT", "/flota/asignaciones"), 1);
        const Json cuerpo = backend_->peticiones("PUT", "/flota/asignaciones").first().json();
        // The key order is compared apart from the values, which the next line checks.
        QCOMPARE(clavesDe(cuerpo), (QStringList{"fecha", "idUnidad", "idUsuarioChofer"}));
        QVERIFY(cuerpo == (Json{{"fecha", "2024-03-05"}, {"idUnidad", 2}, {"idUsuarioChofer", 8}}));
        // Checked without polling, because it must hold right now, while the reload is still on
        // its way.
        QCOMPARE(lista->model()->index(1, 0).data(Qt::UserRole).toString(), QStringLiteral("Sin chofer"));
        QTRY_COMPARE(mensajeDelAviso(), QStringLiteral("Chofer asignado"));
        QTRY_COMPARE(lista->model()->index(1, 0).data(Qt::UserRole).toString(), QStringLiteral("Beto"));

        // Closes the success banner and forgets the earlier requests, so the checks below see the
        // message and the count of the rejected attempt alone.
        AppBanner::cerrarActual();
        backend_->olvidarPeticiones();
        backend_->responder("PUT", "/flota/asignaciones", 409,
                            Json{{"mensaje", "El chofer ya tiene unidad"}});
        // Calls the controller directly; esperar() returns once the operation has finished, so the
        // checks that follow need no polling.
        esperar(c.asignar(2, 7));
        QVERIFY(mensajeDelAviso().startsWith(QStringLiteral("No se pudo asignar: ")));
        QCOMPARE(backend_->cuantas("GET", "/flota/asignaciones"), 0);

        AppBanner::cerrarActual();
        backend_->responder("PUT", "/flota/asignaciones", 200, Json::object());
        // The PUT succeeds and the reload fails with 500, so an error from the reload would show
        // up in the banner compared below.
        backend_->responder("GET", "/flota/asignaciones", 500, Json{{"mensaje", "caído"}});
        esperar(c.asignar(2, 7));
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Chofer asignado"));
    }

    // Sin red, la liberación queda en la cola con su clave y el aviso es el de la cola, sin
    // "No se pudo…" delante y sin recargar.
    void sinRedQuedaEnColaConSuClave() {
        abrirBaseOffline(rutaBaseOffline(QStringLiteral("nuvra_offline_flota.db")));
        ContextoOffline::ponerConsultaEmpresa([] { return qint64(1); });
        registrarConectividadFalsa();
        registrarRepositoriosOffline();
        ponerFabricaInterceptorOffline([] { return std::make_shared<InterceptorOfflineGenerico>(); });
        // The service from init() was created before the interceptor factory was set. It is
        // removed and created again so that its requests go through the offline interceptor.
        Registro::instancia().quitar<ApiFlotaService>(QString(), true);
        servicio<ApiFlotaService>();
        buscar<ConnectivityService>().online = false;
        auto& c = controlador();
        esperar(c.liberarUnidad(2));
        QCOMPARE(consultar(QStringLiteral("SELECT COUNT(*) FROM outbox")).toInt(), 1);
        const Json payload =
            *json::parsear(consultar(QStringLiteral("SELECT payloadJson FROM outbox")).toString());
        // Checks the prefix alone, leaving the rest of the key free to vary.
        QVERIFY(json::textoDe(payload["idempotencyKey"]).startsWith(QStringLiteral("flota-liberar")));
        QVERIFY(!mensajeDelAviso().isEmpty());
        QVERIFY(!mensajeDelAviso().startsWith(QStringLiteral("No se pudo")));
        QCOMPARE(backend_->cuantas("GET", "/flota/asignaciones"), 0);
    }
};

// The class uses Q_OBJECT inside a .cpp, so the moc output must be included in this same file,
// after the class definition.
NUVRA_PRUEBA(PruebaFlotaAsignaciones)
#include "prueba_flota_asignaciones.moc"
