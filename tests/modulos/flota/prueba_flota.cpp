/*
 * Exercises the fleet screen, its controller, the unit form and the detail tab against a fake HTTP
 * backend, with real mouse and key events where the interface matters. init programs default
 * answers and opens a window with a navigator; a test that needs the controller first sets the
 * role, because the startup loads depend on it. Asynchronous work is polled with hastaQue or
 * awaited with esperar before results are compared. Request counts show what ran, so tests often
 * note a count and check how it moved. cleanup takes the interface down before the services it
 * uses.
 */
#include "apoyo/archivos_falsos.h"
#include "apoyo/avisos_prueba.h"
#include "apoyo/entorno.h"
#include "apoyo/prueba.h"
#include "core/auth/app_capacidades.h"
#include "core/diagnostics/app_console_service.h"
#include "core/formato/formato_fecha.h"
#include "core/offline/connectivity_service.h"
#include "core/settings/app_settings_service.h"
#include "core/ui/app_banner.h"
#include "core/ui/app_bar_accion_principal.h"
#include "core/ui/app_modal_pantalla_completa.h"
#include "core/ui/app_textfield_redondeado.h"
#include "core/ui/app_titulo_appbar.h"
#include "core/ui/ventana_prueba.h"
#include "core/ui/visor_imagen_acciones.h"
#include "data/auth/auth_session_store.h"
#include "data/auth/auth_token_provider.h"
#include "marco/navegacion/navegador.h"
#include "modulos/flota/flota_hoja_tab.h"
#include "modulos/flota/flota_controller.h"
#include "modulos/flota/flota_detalle_tab.h"
#include "modulos/flota/flota_imagen.h"
#include "modulos/flota/flota_pantalla.h"
#include "modulos/flota/flota_unidad_formulario.h"
#include "modulos/flota/flota_unidades_tab.h"
#include "modulos/home/home_pantalla.h"
#include "routes/app_pages.h"
#include "services/api_empresa_service.h"
#include "services/api_flota_service.h"
#include "services/api_usuarios_service.h"
#include "services/capacidades_service.h"
#include "services/empresa_contexto_service.h"
#include "services/ventas/apoyo_ventas.h"

#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QUrl>

using namespace nuvra;
using namespace nuvra::pruebas;
using namespace std::chrono_literals;

namespace {

// The values are chosen for later checks: 150.0 is a double so its text keeps the decimal,
// alertaAfinacion is a real boolean, and servicios has no field in the form, which lets the edit
// test prove that keys the form does not know survive a save.
Json unidadVersa() {
    return Json{{"idUnidad", 1},
                {"nombre", "Versa reparto"},
                {"marca", "Nissan"},
                {"modelo", "Versa"},
                {"placas", "ABC-123"},
                {"color", "Blanco"},
                {"tipoCarroceria", "SEDAN"},
                {"condicion", "BUENO"},
                {"odometroKm", 150.0},
                {"consumoLPor100", 7.5},
                {"alertaAfinacion", true},
                {"servicios", Json::array({Json{{"idServicio", 4}}})}};
}

// The loosely typed counterpart of the Versa: the id is the text "2", the plates are only spaces,
// and alertaAceite is the text "true", which must not count as an alert. Body type, odometer and
// consumption are left out so that defaults show.
Json unidadCamioneta() {
    return Json{{"idUnidad", "2"},       {"nombre", "Camioneta"}, {"marca", "Ford"},
                {"modelo", "Ranger"},    {"placas", "   "},       {"condicion", "FUERA_SERVICIO"},
                {"alertaAceite", "true"}};
}

// The units endpoint wraps its list in "items", unlike the users answer in init, which is a bare
// array.
Json listaUnidades(const Json& unidades) {
    return Json{{"items", unidades}};
}

// Gives null when nothing is open and also when the topmost dialog is of another type, so a null
// result means only that no modal page is on top.
PaginaModal* paginaArriba() {
    return qobject_cast<PaginaModal*>(DialogoKit::tope());
}

// Matches the object name of the inner editor, not of the field around it, and returns the first
// match. Callers use the result directly, so the name must exist under raiz.
AppTextfieldRedondeado* campoEn(QWidget* raiz, const QString& nombre) {
    for (auto* f : raiz->findChildren<AppTextfieldRedondeado*>())
        if (f->editor() && f->editor()->objectName() == nombre) return f;
    return nullptr;
}

// Una foto de verdad del largo pedido (completada con ceros tras su final).
QString escribirArchivo(const QString& nombre, qint64 bytes) {
    // The content has to be a real JPEG because the form refuses files that are not images; this
    // way only the length decides whether the photo is taken.
    return escribirImagenPrueba(nombre, "JPEG", bytes);
}

} // namespace

// backend_ comes from the MontajeVentas base. QObject must stay first in the list of bases, since
// moc requires it.
class PruebaFlota : public QObject, protected MontajeVentas {
    Q_OBJECT

    std::unique_ptr<QMainWindow> ventana_;
    // Works on a QStackedWidget owned by the window, so it has to be reset before ventana_.
    std::unique_ptr<Navegador> nav_;
    // Holds the real attachment of the "/" route between init and cleanup. The route table is
    // static, so the blank label used here would otherwise stay for whatever runs next in the
    // process.
    AppPages::Adjunto previo_;
    // Shared with PlataformaArchivos: the tests keep this handle to choose the files a picker
    // returns, to catch opened addresses and to read what was saved.
    std::shared_ptr<PlataformaArchivosFalsa> archivos_;

    // Looked up again on each call, because the controller exists only after the route or
    // registrarControlador registers it and is destroyed when the navigator leaves the fleet.
    FlotaController& c() { return buscar<FlotaController>(); }

    // El controlador como lo registra la ruta; se arma (y arranca su carga) al pedirlo.
    FlotaController& registrarControlador() {
        // perezoso stores just the factory; the c() call after it runs the constructor.
        // Permissions and programmed answers that the startup should see must therefore be in
        // place before this method is called.
        Registro::instancia().perezoso<FlotaController>([] { return std::make_unique<FlotaController>(); },
                                                        true);
        return c();
    }

    // Writes the capabilities straight into the service, with no request. A new Datos replaces the
    // old value whole, so codes from an earlier call do not add up with these.
    void permisos(const QString& rol, const QStringList& codigos) {
        AppCapacidades::Datos d;
        d.rol = rol;
        for (const QString& codigo : codigos)
            d.permisos.insert(codigo);
        buscar<CapacidadesService>().capacidades = AppCapacidades(d);
    }

    // Abre la flota desde la tarjeta del inicio y espera a que pida sus capacidades.
    FlotaPantalla* abrirDesdeInicio() {
        // A null result covers two cases: the role gets no "Flota" card, or the card was opened
        // but the navigator did not reach /flota in time.
        bool hay = false;
        for (const auto& t :
             HomePantalla::tarjetasPara(buscar<CapacidadesService>().capacidades.value(), 0, 0))
            if (t.titulo == u"Flota") {
                hay = true;
                HomePantalla::abrirDestino(t.destino);
            }
        if (!hay || !hastaQue([&] { return nav_->nombreActual() == u"/flota"; })) return nullptr;
        auto* p = qobject_cast<FlotaPantalla*>(nav_->tope()->pantalla.data());
        // The first capabilities request shows that the startup has begun, not that its loads are
        // over. Callers wait for the particular request or value they depend on.
        if (p) hastaQue([&] { return backend_->cuantas("GET", "/capacidades/me") >= 1; });
        return p;
    }

    FlotaPantalla* abrirComoAdministrador() {
        permisos(QStringLiteral("ADMINISTRADOR"), {});
        auto* p = abrirDesdeInicio();
        // Lets the administrator's startup get as far as the assignments, so that later counts
        // start from a known point. The result of the wait is not checked here; the page is
        // returned either way.
        if (p) hastaQue([&] { return backend_->cuantas("GET", "/flota/asignaciones") == 1; });
        return p;
    }

    // The tab exists before the units arrive, so finding it is not enough: visualRect on an empty
    // model would give no row to click. If time runs out, the last tab found is returned, or null
    // if there was none.
    UnidadesTab* tabUnidades(FlotaPantalla* p) {
        UnidadesTab* t = nullptr;
        hastaQue([&] {
            t = p->findChild<UnidadesTab*>();
            return t && t->lista()->model()->rowCount() > 0;
        });
        return t;
    }

    // f is worked out again on each poll, so null means that the page on top holds no form.
    // Calling it again after a refused save and comparing pointers shows that the same form is
    // still open.
    FormularioUnidad* formularioAbierto() {
        FormularioUnidad* f = nullptr;
        hastaQue([&] {
            auto* pagina = paginaArriba();
            f = pagina ? pagina->findChild<FormularioUnidad*>() : nullptr;
            return f != nullptr;
        });
        return f;
    }

    // Uses key events rather than setText so that the field goes through its normal editing path.
    // An empty texto just clears the field, which is how the tests produce blank numbers.
    void teclear(QWidget* raiz, const QString& nombre, const QString& texto) {
        auto* l = campoEn(raiz, nombre)->lineaEdicion();
        l->selectAll();
        l->del();
        QTest::keyClicks(l, texto);
    }

    // Elige la foto del formulario como lo haría el selector de archivos.
    void elegirFoto(FormularioUnidad* f, const QString& ruta) {
        // The fake platform hands back this path where a real picker would open a dialog. esperar
        // then holds the test until the form has read the file, so the bytes or the notice can be
        // checked right after the call.
        archivos_->elegidos = {ruta};
        esperar(f->elegirImagen());
    }

private Q_SLOTS:
    void init() {
        montarVentas();
        // The clock must be set before a controller is built, because its default dates come from
        // it; lectoresDeRespuestas compares them with 15 December 2026.
        instalarRelojFalso(QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
        archivos_ = std::make_shared<PlataformaArchivosFalsa>();
        PlataformaArchivos::reemplazar(archivos_);
        auto& r = Registro::instancia();
        r.crear<AppConsoleService>();
        r.crear<AppSettingsService>();
        r.crear<AuthSessionStore>();
        r.crear<AuthTokenProvider>().establecerTokenEnMemoria(QStringLiteral("tok"));
        r.crear<CapacidadesService>();
        r.crear<ApiFlotaService>();
        r.crear<ApiUsuariosService>();
        // These are default answers. Programming the same method and route again inside a test
        // replaces them, which is how later steps switch from success to failure.
        backend_->responder("GET", "/flota/unidades", 200,
                            listaUnidades(Json::array({unidadVersa(), unidadCamioneta()})));
        backend_->responder("GET", "/flota/unidades/1", 200, unidadVersa());
        // Mixed on purpose: unit 1 appears twice, one id is not a number and one entry is not an
        // object. Only the last entry for unit 1 should survive, with km "0.4".
        backend_->responder(
            "GET", "/flota/recorridos/resumen", 200,
            Json{{"items",
                  Json::array({Json{{"idUnidad", 1}, {"km", 9}}, Json{{"idUnidad", "x"}, {"km", 1}},
                               "no es objeto", Json{{"idUnidad", 1}, {"km", "0.4"}, {"litros", nullptr}}})}});
        backend_->responder("GET", "/flota/asignaciones", 200,
                            Json{{"items", Json::array()}, {"liberadas", Json::array()}});
        // The second user has an empty full name and no phone or role, so the reader has to fall
        // back to the user name and to empty text.
        backend_->responder(
            "GET", "/usuarios", 200,
            Json::array({Json{{"idUsuario", 5},
                              {"usuario", "ana"},
                              {"nombreCompleto", "Ana López"},
                              {"rol", "INSTALADOR"},
                              {"telefono", "5512345678"}},
                         Json{{"idUsuario", 7}, {"usuario", "beto"}, {"nombreCompleto", ""}}}));

        ventana_ = abrirVentanaPrueba(1280, 800);
        // A plain label stands in for the home page, so starting at "/" does not build the real
        // one or send its requests.
        previo_ = AppPages::reemplazarAdjunto(QStringLiteral("/"),
                                              AppPages::Adjunto{[] { return new QLabel; }, {}});
        auto* pila = new QStackedWidget(ventana_.get());
        ventana_->setCentralWidget(pila);
        nav_ = std::make_unique<Navegador>(*pila, AppPages::paginas());
        // Opening "/" first gives the navigator a page under the fleet, and a place to return to
        // when a test needs the fleet page and its controller destroyed.
        nav_->reemplazarTodoCon(QStringLiteral("/"));
    }
    void cleanup() {
        // The order matters: dialogs go first because they lie over the window, then the navigator
        // because it uses the stack inside the window, and then the window itself.
        borrarDialogosPrueba();
        nav_.reset();
        ventana_.reset();
        AppBanner::cerrarActual();
        // Objects released with deleteLater are freed only when their deferred delete event is
        // handled. Forcing it here destroys them while the services still exist, before
        // desmontarVentas.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        AppPages::reemplazarAdjunto(QStringLiteral("/"), std::move(previo_));
        // Drops the fake platform so that its chosen files and hooks do not carry over; init
        // installs a new one for the next test.
        PlataformaArchivos::reemplazar(nullptr);
        desmontarVentas();
    }

    // ------------------------------------------------------------ arranque por rol

    void arranquePorRol_data() {
        QTest::addColumn<QString>("rol");
        QTest::addColumn<QStringList>("codigos");
        QTest::addColumn<QStringList>("chips");
        // The index counts positions among the chips that the role sees, not in a fixed list of
        // five.
        QTest::addColumn<int>("indice");
        QTest::addColumn<bool>("pideUnidades");
        QTest::addColumn<bool>("pideAsignaciones");
        QTest::addColumn<bool>("accionUnidad");
        const QStringList todos{"Unidades", "Detalle", "Asignaciones", "Recorridos", "Hoja del día"};
        // With mod.flota alone the day sheet is the single chip, so it sits at 0, and neither
        // units nor assignments should be requested.
        QTest::newRow("solo hoja") << "INSTALADOR" << QStringList{"mod.flota"} << QStringList{"Hoja del día"}
                                   << 0 << false << false << false;
        // Without unit administration "Detalle" is left out and the later chips move up: Unidades
        // 0, Asignaciones 1, Recorridos 2, Hoja del día 3. Index 2 is therefore Recorridos in this
        // row, while in the administrator's full list it is Asignaciones.
        QTest::newRow("asigna sin administrar")
            << "INSTALADOR" << QStringList{"mod.flota", "acc.flota.asignar"}
            << QStringList{"Unidades", "Asignaciones", "Recorridos", "Hoja del día"} << 2 << true << true
            << false;
        // pag.flota.unidades brings "Detalle" and the new unit action, but not the assignments
        // chip or its request.
        QTest::newRow("administra unidades")
            << "INSTALADOR" << QStringList{"pag.flota.unidades"}
            << QStringList{"Unidades", "Detalle", "Recorridos", "Hoja del día"} << 0 << true << false << true;
        QTest::newRow("administrador")
            << "ADMINISTRADOR" << QStringList{} << todos << 0 << true << true << true;
    }
    // La tarjeta del inicio abre la flota con los chips del rol, pide solo lo que el rol ve y
    // cae en su chip de inicio; "Actualizar" no vuelve a pedir los usuarios ni mueve el chip.
    void arranquePorRol() {
        QFETCH(QString, rol);
        QFETCH(QStringList, codigos);
        QFETCH(QStringList, chips);
        QFETCH(int, indice);
        QFETCH(bool, pideUnidades);
        QFETCH(bool, pideAsignaciones);
        QFETCH(bool, accionUnidad);
        permisos(rol, codigos);
        auto* p = abrirDesdeInicio();
        QVERIFY(p);
        // The waits follow the row's flags, since a role that cannot see a section never sends its
        // request and waiting for it would only run out of time.
        if (pideAsignaciones)
            QVERIFY(hastaQue([&] { return backend_->cuantas("GET", "/flota/asignaciones") == 1; }));
        if (pideUnidades) QVERIFY(hastaQue([&] { return backend_->cuantas("GET", "/usuarios") == 1; }));
        QVERIFY(hastaQue([&] { return c().indiceTab.value() == indice; }));
        // Lo que el rol no ve no se pide.
        QTest::qWait(30);
        // Polling cannot prove that something did not happen, so the short pause before this gives
        // a stray request time to show up. Exact counts then catch both requests the role should
        // not make and repeated ones.
        QCOMPARE(backend_->cuantas("GET", "/flota/unidades"), pideUnidades ? 1 : 0);
        QCOMPARE(backend_->cuantas("GET", "/usuarios"), pideUnidades ? 1 : 0);
        QCOMPARE(backend_->cuantas("GET", "/flota/asignaciones"), pideAsignaciones ? 1 : 0);

        QStringList etiquetas;
        for (const FlotaTab& t : p->tabs())
            etiquetas << t.etiqueta;
        QCOMPARE(etiquetas, chips);
        QCOMPARE(p->indiceVisible(), indice);
        // A chip button carries its tab's clave as object name, which ties the button to the entry
        // in tabs().
        auto* chip = p->findChild<QPushButton*>(p->tabs().at(indice).clave);
        QVERIFY(chip->isChecked());
        auto* accion = p->findChild<AppBarAccionPrincipal*>(QStringLiteral("nuevaUnidad"));
        QCOMPARE(accion->isVisible(), accionUnidad);

        QTest::mouseClick(p->findChild<QToolButton*>(QStringLiteral("actualizarFlota")), Qt::LeftButton);
        // The refresh brings capabilities from 1 request to 2, and units and assignments likewise
        // where the role sees them. Users were read at startup and must stay at 1, so they are
        // compared after one more pause.
        QVERIFY(hastaQue([&] { return backend_->cuantas("GET", "/capacidades/me") == 2; }));
        if (pideUnidades) QVERIFY(hastaQue([&] { return backend_->cuantas("GET", "/flota/unidades") == 2; }));
        if (pideAsignaciones)
            QVERIFY(hastaQue([&] { return backend_->cuantas("GET", "/flota/asignaciones") == 2; }));
        QTest::qWait(30);
        QCOMPARE(backend_->cuantas("GET", "/usuarios"), pideUnidades ? 1 : 0);
        QCOMPARE(c().indiceTab.value(), indice);
    }

    // Sin ningún permiso de ver la flota, la página lo dice; un índice fuera de la lista muestra
    // el último chip; elegir otro chip cambia el cuerpo y muestra "Unidad" solo en el primero.
    void sinPermisosYChipAcotado() {
        // Permission to assign does not by itself let the user see anything; in arranquePorRol the
        // same code gives chips only together with mod.flota.
        permisos(QStringLiteral("INSTALADOR"), {QStringLiteral("acc.flota.asignar")});
        // The pages in this test are built by hand instead of through the route, so the controller
        // has to be registered before they ask for it.
        registrarControlador();
        {
            // The block destroys this first page before the permissions change, so the second one
            // is built under the new role with nothing left of the old.
            FlotaPantalla p;
            auto* aviso = p.findChild<QLabel*>(QStringLiteral("sinPermisosFlota"));
            QVERIFY(aviso);
            QCOMPARE(aviso->text(), QStringLiteral("Sin permisos de flota"));
            QVERIFY(p.tabs().isEmpty());
            QVERIFY(!p.findChild<QPushButton*>(QStringLiteral("chipUnidades")));
        }
        permisos(QStringLiteral("INSTALADOR"), {QStringLiteral("pag.flota.unidades")});
        auto otraVentana = abrirVentanaPrueba(1280, 800);
        auto* p = new FlotaPantalla;
        otraVentana->setCentralWidget(p);
        // This role has four chips, at 0 to 3, so index 7 must show the one at 3, the day sheet,
        // rather than an empty body.
        c().indiceTab = 7;
        QVERIFY(
            hastaQue([&] { return p->findChild<QPushButton*>(QStringLiteral("chipHoja"))->isChecked(); }));
        QCOMPARE(p->indiceVisible(), 3);
        QVERIFY(qobject_cast<FlotaHojaTab*>(p->cuerpoVisible()));
        auto* accion = p->findChild<AppBarAccionPrincipal*>(QStringLiteral("nuevaUnidad"));
        QVERIFY(!accion->isVisible());
        QTest::mouseClick(p->findChild<QPushButton*>(QStringLiteral("chipUnidades")), Qt::LeftButton);
        // The click writes the controller's shared index, and the page then changes its body in
        // answer to it; that is why the index is compared at once and the body is polled.
        QCOMPARE(c().indiceTab.value(), 0);
        QVERIFY(hastaQue([&] { return qobject_cast<UnidadesTab*>(p->cuerpoVisible()) != nullptr; }));
        QVERIFY(accion->isVisible());
        // Tocar otra vez el chip elegido no lo desmarca.
        QTest::mouseClick(p->findChild<QPushButton*>(QStringLiteral("chipUnidades")), Qt::LeftButton);
        QVERIFY(p->findChild<QPushButton*>(QStringLiteral("chipUnidades"))->isChecked());
        // A 420 px la acción queda en su icono, con la etiqueta como ayuda.
        otraVentana->resize(420, 800);
        // The action switches to its compact form when the new width reaches it through the
        // layout, which happens in the event loop, hence the poll.
        QVERIFY(hastaQue([&] { return !accion->muestraEtiqueta(); }));
        QCOMPARE(accion->botonIcono()->toolTip(), QStringLiteral("Unidad"));
    }

    // ------------------------------------------------------------ lectores

    // El resumen por unidad se queda con la última entrada de cada id y salta las que no
    // tienen uno entero; las asignaciones sin fecha conservan la pedida; los usuarios sin
    // nombre completo van con su usuario.
    void lectoresDeRespuestas() {
        permisos(QStringLiteral("ADMINISTRADOR"), {});
        registrarControlador();
        auto& ctl = c();
        // With the clock at 2026-12-15 the assignments, the sheet and the end of the routes range
        // take that day. The range starts on the 9th: seven days counting both ends.
        QCOMPARE(ctl.fechaAsignaciones.value(), QStringLiteral("2026-12-15"));
        QCOMPARE(ctl.fechaHoja.value(), QStringLiteral("2026-12-15"));
        QCOMPARE(ctl.recorridosHasta.value(), QStringLiteral("2026-12-15"));
        QCOMPARE(ctl.recorridosDesde.value(), QStringLiteral("2026-12-09"));
        // Month and day are padded with zeros, so 5 January gives 01-05.
        QCOMPARE(fechaYmd(QDate(2025, 1, 5)), QStringLiteral("2025-01-05"));
        QVERIFY(
            hastaQue([&] { return !ctl.resumenHoy.value().isEmpty() && ctl.usuarios.value().size() == 2; }));
        // The startup's own assignments request has to be out before new answers are programmed.
        // Otherwise it could take one of them, or land on top of the values loaded below.
        QVERIFY(hastaQue([&] { return backend_->cuantas("GET", "/flota/asignaciones") == 1; }));

        const QMap<qint64, Json> resumen = ctl.resumenHoy.value();
        // Four entries go in and one key comes out: id "x" and the plain text are skipped, and the
        // second entry for unit 1 replaces the first, so km is "0.4", still as text, and not 9.
        QCOMPARE(resumen.keys(), (QList<qint64>{1}));
        QCOMPARE(json::textoDe(resumen.value(1)["km"]), QStringLiteral("0.4"));

        const QList<Json> usuarios = ctl.usuarios.value();
        // Comparing the whole text also settles the shape of a stored user: nombreCompleto becomes
        // nombre, and the keys keep this order.
        QCOMPARE(
            json::aTexto(usuarios.at(0)),
            QStringLiteral(
                R"({"idUsuario":5,"nombre":"Ana López","usuario":"ana","rol":"INSTALADOR","telefono":"5512345678"})"));
        // beto's full name is empty, so his user name takes its place; the phone he lacks reads as
        // empty text.
        QCOMPARE(json::textoDe(usuarios.at(1)["nombre"]), QStringLiteral("beto"));
        QCOMPARE(json::textoDe(usuarios.at(1)["telefono"]), QString());

        backend_->responder("GET", "/flota/asignaciones", 200,
                            Json{{"items", Json::array({Json{{"idUnidad", 1}}, 3})},
                                 {"liberadas", Json::array({"3", 4, "x"})}});
        // The number 3 among the items is not an object and is dropped, leaving one assignment. In
        // liberadas "3" and 4 both become ids and "x" is skipped, giving {3, 4}. With no fecha in
        // the answer the requested date stays.
        esperar(ctl.cargarAsignaciones());
        QCOMPARE(backend_->ultima().parametro(QStringLiteral("fecha")), QStringLiteral("2026-12-15"));
        QCOMPARE(ctl.fechaAsignaciones.value(), QStringLiteral("2026-12-15"));
        QCOMPARE(ctl.asignaciones.value().size(), 1);
        QCOMPARE(ctl.unidadesLiberadas.value(), (QSet<qint64>{3, 4}));

        backend_->responder("GET", "/flota/asignaciones", 200,
                            Json{{"fecha", "2026-12-16"}, {"liberadas", "no"}});
        // When the answer does carry a date, it replaces the one that was asked for. The absent
        // items and a liberadas that is not a list are read as empty, clearing the earlier values
        // without an error.
        esperar(ctl.cargarAsignaciones());
        QCOMPARE(ctl.fechaAsignaciones.value(), QStringLiteral("2026-12-16"));
        QVERIFY(ctl.asignaciones.value().isEmpty());
        QVERIFY(ctl.unidadesLiberadas.value().isEmpty());

        // Un fallo avisa y deja lo que había; el de los usuarios los vacía sin aviso.
        backend_->responder("GET", "/flota/asignaciones", 500, Json{{"mensaje", "caído"}});
        esperar(ctl.cargarAsignaciones());
        // The date from the last good answer survives the failure, so the screen does not jump to
        // another day.
        QCOMPARE(ctl.fechaAsignaciones.value(), QStringLiteral("2026-12-16"));
        QCOMPARE(tituloDelAviso(), QStringLiteral("Flota"));
        QVERIFY(mensajeDelAviso().startsWith(QStringLiteral("No se cargaron asignaciones: ")));
        backend_->responder("GET", "/flota/unidades", 500, Json{{"mensaje", "caído"}});
        esperar(ctl.cargarUnidades());
        // The two units from the startup stay on show after the 500. cargando must also come down
        // on this path, or the tab would go on as if a load were running.
        QCOMPARE(ctl.unidades.value().size(), 2);
        QVERIFY(mensajeDelAviso().startsWith(QStringLiteral("No se pudieron cargar unidades: ")));
        QVERIFY(!ctl.cargando.value());
    }

    // ------------------------------------------------------------ formulario

    void valoresIniciales_data() {
        QTest::addColumn<QString>("unidad");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("condicion");
        QTest::addColumn<QString>("notas");
        QTest::addColumn<QString>("consumo");
        QTest::addColumn<QString>("odometro");
        // An empty text stands for "no unit" and becomes nullopt in the test, so this row gives
        // the form's starting values for a new unit: HATCH, BUENO, 8.5 and 0.
        QTest::newRow("nueva") << QString() << "HATCH"
                               << "BUENO"
                               << ""
                               << "8.5"
                               << "0";
        // Codes are matched regardless of case and end up in capitals, as the combo boxes store
        // them.
        QTest::newRow("minúsculas") << R"({"idUnidad":3,"tipoCarroceria":"suv","condicion":"malo"})"
                                    << "SUV"
                                    << "MALO"
                                    << ""
                                    << "8.5"
                                    << "0";
        // "camioneta" is not a known body type, so the value falls back to HATCH instead of going
        // through unchanged.
        QTest::newRow("tipo desconocido") << R"({"idUnidad":3,"tipoCarroceria":"camioneta"})"
                                          << "HATCH"
                                          << "BUENO"
                                          << ""
                                          << "8.5"
                                          << "0";
        // Notes that come as a list are not text for the notes box, so it starts blank. The
        // numbers keep the form they had in the JSON: the integer 9 gives "9" and the double gives
        // "150.0".
        QTest::newRow("notas antiguas en lista")
            << R"({"idUnidad":3,"notas":[{"texto":"x"}],"consumoLPor100":9,"odometroKm":150.0})"
            << "HATCH"
            << "BUENO"
            << ""
            << "9"
            << "150.0";
        QTest::newRow("notas con espacios") << R"({"idUnidad":3,"notas":"  frenos  "})"
                                            << "HATCH"
                                            << "BUENO"
                                            << "frenos"
                                            << "8.5"
                                            << "0";
    }
    void valoresIniciales() {
        QFETCH(QString, unidad);
        QFETCH(QString, tipo);
        QFETCH(QString, condicion);
        QFETCH(QString, notas);
        QFETCH(QString, consumo);
        QFETCH(QString, odometro);
        const std::optional<Json> u = unidad.isEmpty() ? std::nullopt : json::parsear(unidad);
        const auto v = ValoresFormularioUnidad::desde(u);
        QCOMPARE(v.tipoCarroceria, tipo);
        QCOMPARE(v.condicion, condicion);
        QCOMPARE(v.notas, notas);
        QCOMPARE(v.consumo, consumo);
        QCOMPARE(v.odometro, odometro);
        // The id is what tells an edit from a new unit, so it must be present exactly when a unit
        // was given.
        QCOMPARE(v.idUnidad.has_value(), u.has_value());
    }

    void lecturaDeNumeros_data() {
        QTest::addColumn<QString>("anio");
        QTest::addColumn<QString>("consumo");
        QTest::addColumn<QString>("odometro");
        QTest::addColumn<QString>("cuerpo");
        // The expected text holds year, consumption and odometer in that order. A blank
        // consumption is read as 10.0, although a new form opens showing 8.5; a blank year stays
        // without a value and a blank odometer becomes 0.0.
        QTest::newRow("vacíos") << ""
                                << ""
                                << ""
                                << R"(null 10.0 0.0)";
        // El año pasa por el lector de números tecleados, como el consumo y el odómetro.
        QTest::newRow("año con letra, odómetro con miles") << "2019a"
                                                          << " 7.25 "
                                                          << "1,200"
                                                          << R"(2019 7.25 1200.0)";
        // At this level words simply give no year. It is the form that refuses them on saving, as
        // altaDesdeElFormulario checks, so they are not sent as a unit without a year.
        QTest::newRow("año con palabras") << "dos mil" << "" << "" << R"(null 10.0 0.0)";
        QTest::newRow("con espacios") << " 2019 "
                                      << "8"
                                      << " 1200.5 "
                                      << R"(2019 8.0 1200.5)";
    }
    void lecturaDeNumeros() {
        QFETCH(QString, anio);
        QFETCH(QString, consumo);
        QFETCH(QString, odometro);
        QFETCH(QString, cuerpo);
        ValoresFormularioUnidad v;
        v.anio = anio;
        v.consumo = consumo;
        v.odometro = odometro;
        v.nombre = QStringLiteral("  Versa  ");
        const UnidadRapida r = unidadRapidaDe(v, Json::object());
        // The doubles are written through the JSON writer, so the comparison shows 10.0 and not
        // 10, just as the body would carry them.
        const QString leido = (r.anio ? QString::number(*r.anio) : QStringLiteral("null")) +
                              QLatin1Char(' ') + json::aTexto(Json(r.consumoLPor100)) + QLatin1Char(' ') +
                              json::aTexto(Json(r.odometroKm));
        QCOMPARE(leido, cuerpo);
        QCOMPARE(r.nombre, QStringLiteral("Versa"));
    }

    // La imagen de la unidad, de la galería: lo que no es una imagen no se toma y queda su aviso.
    void imagenDeUnidadQueNoSirve_data() { filasImagenesQueNoSirven(); }
    void imagenDeUnidadQueNoSirve() {
        QFETCH(QString, nombre);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, aviso);
        auto ventana = std::make_unique<QWidget>();
        // The form is a child of the local window, which deletes it when the test ends; there is
        // no modal page around it.
        auto* f = new FormularioUnidad(ValoresFormularioUnidad{}, nullptr, ventana.get());
        ventana->show();
        const QString ruta = carpetaArchivos() + QLatin1Char('/') + nombre;
        QDir().mkpath(carpetaArchivos());
        QFile archivo(ruta);
        QVERIFY(archivo.open(QIODevice::WriteOnly));
        archivo.write(bytes);
        // Close before choosing the file, so that the bytes are flushed and the form reads the
        // full content.
        archivo.close();
        elegirFoto(f, ruta);
        QCOMPARE(mensajeDelAviso(), aviso);
        QVERIFY(f->bytesImagen().isEmpty());
        // "Subir imagen" is the button's text while no photo is held; after one is accepted it
        // becomes "Cambiar imagen".
        QCOMPARE(f->findChild<QPushButton*>(QStringLiteral("elegirImagenUnidad"))->text(), QStringLiteral("Subir imagen"));
    }

    // El alta desde "Unidad": la foto de más de 10 MB se rechaza y queda la anterior, la de
    // 10 MB justos se acepta; el cuerpo va en su orden con los números leídos y la clave de
    // idempotencia; la foto sube con el id de la respuesta y luego se recargan lista y unidad.
    void altaDesdeElFormulario() {
        auto* p = abrirComoAdministrador();
        QVERIFY(p);
        // The new id arrives as the text "31". It has to be understood as an id, because the photo
        // upload and the reload of the unit build their routes from it.
        backend_->responder("POST", "/flota/unidades", 200, Json{{"idUnidad", "31"}, {"nombre", "Nueva"}});
        backend_->responder("POST", "/flota/unidades/31/foto", 200, Json{{"fotoUrl", "x"}});
        backend_->responder("GET", "/flota/unidades/31", 200, Json{{"idUnidad", 31}, {"nombre", "Nueva"}});
        auto* accion = p->findChild<AppBarAccionPrincipal*>(QStringLiteral("nuevaUnidad"));
        QTest::mouseClick(accion->botonConEtiqueta(), Qt::LeftButton);
        auto* f = formularioAbierto();
        QVERIFY(f);
        QCOMPARE(paginaArriba()->barra()->etiquetaTitulo()->text(), QStringLiteral("Nueva unidad"));
        auto* elegir = f->findChild<QPushButton*>(QStringLiteral("elegirImagenUnidad"));
        QCOMPARE(elegir->text(), QStringLiteral("Subir imagen"));

        // One byte over the limit is refused, with no photo held before. The next call uses
        // exactly the limit and is accepted, so the bound itself is allowed.
        elegirFoto(f,
                   escribirArchivo(QStringLiteral("grande.jpg"), FormularioUnidad::kMaximoBytesImagen + 1));
        QCOMPARE(mensajeDelAviso(), QStringLiteral("La imagen supera 10 MB"));
        QVERIFY(f->bytesImagen().isEmpty());
        QCOMPARE(elegir->text(), QStringLiteral("Subir imagen"));
        elegirFoto(f, escribirArchivo(QStringLiteral("frente.jpg"), FormularioUnidad::kMaximoBytesImagen));
        QCOMPARE(f->bytesImagen().size(), FormularioUnidad::kMaximoBytesImagen);
        QCOMPARE(elegir->text(), QStringLiteral("Cambiar imagen"));
        elegirFoto(f, escribirArchivo(QStringLiteral("otra.jpg"), FormularioUnidad::kMaximoBytesImagen + 1));
        // A refused file must not touch the photo already chosen: the name is still that of the
        // accepted one, and that is the file uploaded later.
        QCOMPARE(f->nombreArchivo(), QStringLiteral("frente.jpg"));

        // The spaces around the name and the small letters in the plates are deliberate: the body
        // is expected to carry "Nueva" and "XYZ-9".
        teclear(f, QStringLiteral("nombreUnidad"), QStringLiteral(" Nueva "));
        teclear(f, QStringLiteral("placasUnidad"), QStringLiteral("xyz-9"));
        // Un año escrito con palabras no se manda como «sin año».
        teclear(f, QStringLiteral("anioUnidad"), QStringLiteral("dos mil diecinueve"));
        teclear(f, QStringLiteral("consumoUnidad"), QString());
        // Un odómetro que no es número se marca y no se manda como 0.
        teclear(f, QStringLiteral("odometroUnidad"), QStringLiteral("mucho"));
        QTest::mouseClick(paginaArriba()->findChild<QPushButton*>(QStringLiteral("guardarUnidad")),
                          Qt::LeftButton);
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Escribe un número válido"));
        // Both wrong fields are marked in the same attempt, not just the first. The blank
        // consumption is not an error, since blank has a default.
        QVERIFY(campoEn(f, QStringLiteral("odometroUnidad"))->enError());
        QVERIFY(campoEn(f, QStringLiteral("anioUnidad"))->enError());
        QVERIFY(!campoEn(f, QStringLiteral("consumoUnidad"))->enError());
        // The refused save keeps the same form open with what was typed, and nothing reaches the
        // backend.
        QCOMPARE(formularioAbierto(), f);
        QCOMPARE(backend_->cuantas("POST", "/flota/unidades"), 0);
        teclear(f, QStringLiteral("odometroUnidad"), QString());
        // The year must be a whole number, so 2019.5 is refused although it is a valid number. The
        // emptied odometer is now acceptable and has to lose the mark it got in the earlier
        // attempt.
        teclear(f, QStringLiteral("anioUnidad"), QStringLiteral("2019.5"));
        QTest::mouseClick(paginaArriba()->findChild<QPushButton*>(QStringLiteral("guardarUnidad")),
                          Qt::LeftButton);
        QVERIFY(campoEn(f, QStringLiteral("anioUnidad"))->enError());
        QVERIFY(!campoEn(f, QStringLiteral("odometroUnidad"))->enError());
        QCOMPARE(backend_->cuantas("POST", "/flota/unidades"), 0);
        teclear(f, QStringLiteral("anioUnidad"), QStringLiteral("2019"));
        auto* tipo = f->findChild<QComboBox*>(QStringLiteral("tipoCarroceriaUnidad"));
        // Chosen by the stored code rather than by the visible text, which can differ:
        // FUERA_SERVICIO is shown with a space.
        tipo->setCurrentIndex(tipo->findData(QStringLiteral("PICKUP")));
        auto* condicion = f->findChild<QComboBox*>(QStringLiteral("condicionUnidad"));
        QCOMPARE(condicion->itemText(condicion->findData(QStringLiteral("FUERA_SERVICIO"))),
                 QStringLiteral("FUERA SERVICIO"));
        // The startup has already read the list, so the reload after saving is measured from here.
        const int antesLista = backend_->cuantas("GET", "/flota/unidades");
        QTest::mouseClick(paginaArriba()->findChild<QPushButton*>(QStringLiteral("guardarUnidad")),
                          Qt::LeftButton);
        // Reading unit 31 is the last request of the save, after the photo and the list. ocupado
        // is awaited as well, because it comes down only once that answer has been handled.
        QVERIFY(hastaQue([&] { return backend_->cuantas("GET", "/flota/unidades/31") == 1; }));
        QVERIFY(hastaQue([&] { return !c().ocupado.value(); }));

        const auto alta = backend_->peticiones("POST", "/flota/unidades").first();
        // The comparison covers order as well as presence. Fields left blank, such as niv or
        // notas, still have their key, and no idUnidad is sent for a new unit.
        QCOMPARE(clavesDe(alta.json()),
                 (QStringList{"nombre", "marca", "modelo", "placas", "niv", "numeroMotor", "color",
                              "tipoCarroceria", "condicion", "consumoLPor100", "odometroKm", "anio", "notas",
                              "activo"}));
        const Json cuerpo = alta.json();
        QCOMPARE(json::textoDe(cuerpo["nombre"]), QStringLiteral("Nueva"));
        QCOMPARE(json::textoDe(cuerpo["placas"]), QStringLiteral("XYZ-9"));
        QCOMPARE(json::textoDe(cuerpo["tipoCarroceria"]), QStringLiteral("PICKUP"));
        QCOMPARE(json::textoDe(cuerpo["condicion"]), QStringLiteral("BUENO"));
        // The cleared consumption travels as the default 10.0 and the cleared odometer as 0.
        QCOMPARE(json::aTexto(cuerpo["consumoLPor100"]), QStringLiteral("10.0"));
        QCOMPARE(cuerpo["odometroKm"].get<double>(), 0.0);
        QCOMPARE(cuerpo["anio"], Json(2019));
        QCOMPARE(json::textoDe(cuerpo["activo"]), QStringLiteral("S"));
        // Only the start of the key is compared, made from the operation and the unit's name; the
        // rest differs between runs.
        QVERIFY(alta.cabecera(QStringLiteral("Idempotency-Key"))
                    .startsWith(QStringLiteral("flota-unidad-Nueva-")));

        const auto foto = backend_->peticiones("POST", "/flota/unidades/31/foto").first();
        QCOMPARE(foto.partes().size(), 1);
        QCOMPARE(foto.partes().first().nombre, QStringLiteral("file"));
        QCOMPARE(foto.partes().first().nombreArchivo, QStringLiteral("frente.jpg"));
        QCOMPARE(foto.partes().first().datos.size(), FormularioUnidad::kMaximoBytesImagen);
        // Primero el alta, luego la foto, luego la lista y la unidad.
        QStringList orden;
        for (const auto& r : backend_->peticiones())
            if (r.ruta.startsWith(QStringLiteral("/flota/unidades")))
                orden << r.metodo + QLatin1Char(' ') + r.ruta;
        // The list also holds the reads made at startup, so it is cut at the first element equal
        // to the POST of the unit. The photo's route is a different text and cannot be taken for
        // it.
        QCOMPARE(orden.mid(orden.indexOf(QStringLiteral("POST /flota/unidades"))),
                 (QStringList{"POST /flota/unidades", "POST /flota/unidades/31/foto", "GET /flota/unidades",
                              "GET /flota/unidades/31"}));
        QCOMPARE(backend_->cuantas("GET", "/flota/unidades"), antesLista + 1);
        QCOMPARE(json::textoDe((*c().unidadSeleccionada.value())["idUnidad"]), QStringLiteral("31"));
        // Saving selects the new unit but leaves the user on the first chip instead of jumping to
        // the detail.
        QCOMPARE(c().indiceTab.value(), 0);
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Unidad guardada"));
    }

    // Editar desde el lápiz manda el registro de esa unidad con lo del formulario encima, no el
    // del detalle abierto; "Cancelar" no manda nada.
    void edicionMandaSuPropioRegistro() {
        auto* p = abrirComoAdministrador();
        QVERIFY(p);
        auto* tab = tabUnidades(p);
        QVERIFY(tab);
        // Another unit is made the open detail on purpose: if the edit started from the selected
        // unit instead of the clicked row, the request would carry the Camioneta's data.
        c().unidadSeleccionada = std::optional<Json>(unidadCamioneta());
        backend_->responder("PUT", "/flota/unidades/1", 200, Json::object());
        const QRect fila = tab->lista()->visualRect(tab->lista()->model()->index(0, 0));

        // The pencil is reached by its position: zonaEditar works out its area from the row's
        // rectangle, and the click goes to the viewport because visualRect uses viewport
        // coordinates.
        QTest::mouseClick(tab->lista()->viewport(), Qt::LeftButton, {},
                          UnidadesTab::zonaEditar(fila).center());
        QVERIFY(formularioAbierto());
        QTest::mouseClick(paginaArriba()->findChild<QPushButton*>(QStringLiteral("cancelarUnidad")),
                          Qt::LeftButton);
        // The page closes through the event loop, so the test waits for it. Opening the second
        // form too early could find the first one still on top.
        QVERIFY(hastaQue([&] { return paginaArriba() == nullptr; }));
        QCOMPARE(backend_->cuantas("PUT", "/flota/unidades/1"), 0);

        QTest::mouseClick(tab->lista()->viewport(), Qt::LeftButton, {},
                          UnidadesTab::zonaEditar(fila).center());
        auto* f = formularioAbierto();
        QVERIFY(f);
        QCOMPARE(paginaArriba()->barra()->etiquetaTitulo()->text(), QStringLiteral("Editar unidad"));
        // The form shows the odometer as the record had it, with its decimal.
        QCOMPARE(campoEn(f, QStringLiteral("odometroUnidad"))->texto(), QStringLiteral("150.0"));
        QCOMPARE(f->findChild<QComboBox*>(QStringLiteral("tipoCarroceriaUnidad"))->currentData().toString(),
                 QStringLiteral("SEDAN"));
        teclear(f, QStringLiteral("colorUnidad"), QStringLiteral("Rojo"));
        QTest::mouseClick(paginaArriba()->findChild<QPushButton*>(QStringLiteral("guardarUnidad")),
                          Qt::LeftButton);
        // A count of exactly 1 also shows that opening the form did not read the unit: the only
        // read is the one that follows the save.
        QVERIFY(hastaQue(
            [&] { return backend_->cuantas("GET", "/flota/unidades/1") == 1 && !c().ocupado.value(); }));
        const Json enviado = backend_->peticiones("PUT", "/flota/unidades/1").first().json();
        QCOMPARE(json::textoDe(enviado["color"]), QStringLiteral("Rojo"));
        QCOMPARE(json::textoDe(enviado["nombre"]), QStringLiteral("Versa reparto"));
        // The form has no field for servicios, so its presence shows that the changes are laid
        // over the original record instead of replacing it.
        QCOMPARE(enviado["servicios"], unidadVersa()["servicios"]);
        QCOMPARE(enviado["idUnidad"], Json(1));
        QCOMPARE(json::textoDe(enviado["activo"]), QStringLiteral("S"));
        // Unlike the POST for a new unit, the PUT goes out without an idempotency key.
        QVERIFY(!backend_->peticiones("PUT", "/flota/unidades/1")
                     .first()
                     .tieneCabecera(QStringLiteral("Idempotency-Key")));
        // After saving, the edited unit takes the place of the Camioneta as the selected one.
        QCOMPARE(json::textoDe((*c().unidadSeleccionada.value())["idUnidad"]), QStringLiteral("1"));
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Unidad guardada"));
    }

    // Sin el permiso de unidades el botón de alta se esconde y la acción tampoco manda nada.
    void altaSinPermisoNoSeManda() {
        permisos(QStringLiteral("VENDEDOR"), {});
        registrarControlador();
        QVERIFY(!c().puedeAdminUnidades());
        UnidadRapida datos;
        datos.nombre = QStringLiteral("Nueva");
        // Calls the controller directly, because its own check must hold even when the hidden
        // button is not what starts the action.
        esperar(c().guardarUnidadRapida(datos));
        QCOMPARE(tituloDelAviso(), QStringLiteral("Sin permiso"));
        QCOMPARE(backend_->cuantas("POST", "/flota/unidades"), 0);
        // An operation can end up in the outbox instead of being sent, so having no POST is not
        // enough; the table must be empty too.
        QCOMPARE(consultar(QStringLiteral("SELECT COUNT(*) FROM outbox")).toInt(), 0);
    }

    // La unidad quedó dada de alta aunque la foto falle: la lista se recarga, la unidad se
    // vuelve a leer y el aviso dice qué faltó.
    void fotoFallidaTrasElAlta() {
        permisos(QStringLiteral("ADMINISTRADOR"), {});
        registrarControlador();
        // The startup also reads the units, so it has to get past that before the count is noted
        // below.
        QVERIFY(hastaQue([&] { return backend_->cuantas("GET", "/flota/asignaciones") == 1; }));
        backend_->responder("POST", "/flota/unidades", 200, Json{{"idUnidad", 31}});
        backend_->responder("POST", "/flota/unidades/31/foto", 500, Json{{"mensaje", "sin espacio"}});
        backend_->responder("GET", "/flota/unidades/31", 200, Json{{"idUnidad", 31}});
        const int antes = backend_->cuantas("GET", "/flota/unidades");
        UnidadRapida datos;
        datos.nombre = QStringLiteral("Nueva");
        // These bytes are not a real image. The content is checked in the form, so the controller
        // sends them on and the backend's programmed answer decides the outcome.
        datos.bytesImagen = QByteArray("jpeg");
        esperar(c().guardarUnidadRapida(datos));
        // The list and the unit are read once each despite the failed upload, because the unit
        // already exists on the server.
        QCOMPARE(backend_->cuantas("GET", "/flota/unidades"), antes + 1);
        QCOMPARE(backend_->cuantas("GET", "/flota/unidades/31"), 1);
        QVERIFY(c().unidadSeleccionada.value().has_value());
        QCOMPARE(mensajeDelAviso(),
                 QStringLiteral("Unidad guardada; no se subió la foto: sin espacio (HTTP 500)"));
        QVERIFY(!c().ocupado.value());

        // Un alta que falla de verdad no sigue.
        backend_->responder("POST", "/flota/unidades", 422, Json{{"mensaje", "placas repetidas"}});
        // A 422 on the unit itself stops the sequence: the photo count stays at 1 and the list
        // count at antes + 1, both from the first attempt.
        esperar(c().guardarUnidadRapida(datos));
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Error al guardar: placas repetidas (HTTP 422)"));
        QCOMPARE(backend_->cuantas("POST", "/flota/unidades/31/foto"), 1);
        QCOMPARE(backend_->cuantas("GET", "/flota/unidades"), antes + 1);
    }

    // Sin red el alta queda en la cola con su clave y se da por hecha: el aviso es el de la
    // cola (más lo de la foto) y no se sigue con la foto ni la recarga.
    void sinRedElAltaQuedaEnColaComoHecha() {
        permisos(QStringLiteral("ADMINISTRADOR"), {});
        registrarControlador();
        QVERIFY(hastaQue([&] { return backend_->cuantas("GET", "/flota/asignaciones") == 1; }));
        const int antes = backend_->cuantas("GET", "/flota/unidades");
        // Changed only after the startup loads, which still need the connection.
        buscar<ConnectivityService>().online = false;
        UnidadRapida datos;
        datos.nombre = QStringLiteral("Sin red");
        datos.bytesImagen = QByteArray("jpeg");
        esperar(c().guardarUnidadRapida(datos));
        QCOMPARE(consultar(QStringLiteral("SELECT COUNT(*) FROM outbox")).toInt(), 1);
        const Json payload = operacionEnCola();
        // Spaces in the name become hyphens in the key, so "Sin red" gives "Sin-red".
        QVERIFY(json::textoDe(payload["idempotencyKey"]).startsWith(QStringLiteral("flota-unidad-Sin-red-")));
        QCOMPARE(backend_->cuantas("POST", "/flota/unidades"), 0);
        QCOMPARE(tituloDelAviso(), QStringLiteral("Flota"));
        QVERIFY(!mensajeDelAviso().contains(QStringLiteral("Error al guardar")));
        QVERIFY(mensajeDelAviso().contains(QStringLiteral("guardado sin conexión")));
        // Only the unit's data is queued, not the photo, so the notice must tell the user that the
        // photo was left behind.
        QVERIFY(mensajeDelAviso().endsWith(QStringLiteral(" La foto no se subió.")));
        // A reload could not show the queued unit yet, so the list is not requested again. ocupado
        // must still come down, as it does after a normal save.
        QCOMPARE(backend_->cuantas("GET", "/flota/unidades"), antes);
        QVERIFY(!c().ocupado.value());
    }

    // Con la flota abierta, cambiar de empresa recarga las unidades; la respuesta lenta de la
    // empresa anterior, que llega después, ya no se pone encima.
    void cambioDeEmpresaConRespuestaLenta() {
        Registro::instancia().crear<ApiEmpresaService>();
        auto& empresa = Registro::instancia().crear<EmpresaContextoService>();
        // The answer depends on the company header. Company 6 is answered at once and the earlier
        // one 400 ms later, which forces the old answer to arrive after the new one.
        backend_->responderCon("GET", "/flota/unidades", [](const PeticionRecibida& r) {
            if (r.cabecera(QStringLiteral("X-Id-Empresa")) == u"6")
                return RespuestaFalsa::json(
                    200, listaUnidades(Json::array({Json{{"idUnidad", 60}, {"nombre", "B"}}})));
            return RespuestaFalsa::json(200, listaUnidades(Json::array({unidadVersa()}))).conRetraso(400);
        });
        permisos(QStringLiteral("ADMINISTRADOR"), {});
        auto* p = abrirDesdeInicio();
        QVERIFY(p);
        // The slow request has to be on its way before the switch; otherwise there would be no
        // late answer to discard.
        QVERIFY(hastaQue([&] { return backend_->cuantas("GET", "/flota/unidades") == 1; }));
        Empresa otra;
        otra.idEmpresa = 6;
        otra.nombreEmpresa = QStringLiteral("Sucursal");
        esperar(empresa.cambiarEmpresa(otra));
        QCOMPARE(
            backend_->peticiones("GET", "/flota/unidades").last().cabecera(QStringLiteral("X-Id-Empresa")),
            QStringLiteral("6"));
        // La carga de la primera empresa termina y el arranque sigue con los usuarios.
        QVERIFY(hastaQue([&] { return backend_->cuantas("GET", "/usuarios") == 1; }));
        // By now both answers have arrived. The single unit "B" shows that the late one, which
        // carried the Versa, was dropped, and cargando that it still ended its load properly.
        QCOMPARE(c().unidades.value().size(), 1);
        QCOMPARE(json::textoDe(c().unidades.value().first()["nombre"]), QStringLiteral("B"));
        QVERIFY(!c().cargando.value());

        // Al irse la pantalla el paso se quita.
        QPointer<FlotaController> ctl(&c());
        nav_->reemplazarTodoCon(QStringLiteral("/"));
        QVERIFY(hastaQue([&] { return ctl.isNull(); }));
        const int antes = backend_->cuantas("GET", "/flota/unidades");
        otra.idEmpresa = 7;
        esperar(empresa.cambiarEmpresa(otra));
        // With the controller destroyed, another change of company must complete without asking
        // for units; a step left registered would send a request or touch the dead object.
        QCOMPARE(backend_->cuantas("GET", "/flota/unidades"), antes);
    }

    // ------------------------------------------------------------ tarjetas

    void renglonesDeTarjeta_data() {
        QTest::addColumn<QString>("unidad");
        QTest::addColumn<QStringList>("renglones");
        QTest::addColumn<bool>("alerta");
        // The tune-up alert adds a fourth line. The odometer keeps its decimal because the record
        // holds 150.0.
        QTest::newRow("completa con afinación")
            << json::aTexto(unidadVersa())
            << QStringList{"Nissan Versa · ABC-123 · Blanco", "SEDAN · BUENO",
                           "Odómetro: 150.0 km · 7.5 L/100", "⚠ Servicio próximo"}
            << true;
        // Blank plates disappear along with their separator, the absent type reads as HATCH, and
        // the alert given as the text "true" adds no line.
        QTest::newRow("alerta en texto, placas en blanco")
            << json::aTexto(unidadCamioneta())
            << QStringList{"Ford Ranger", "HATCH · FUERA SERVICIO", "Odómetro: 0 km · 0 L/100"} << false;
        // With neither brand nor model, the first line is the single space that goes between them;
        // the lines keep their places even for an empty record.
        QTest::newRow("vacía") << "{}" << QStringList{" ", "HATCH · BUENO", "Odómetro: 0 km · 0 L/100"}
                               << false;
        // A numeric text such as "1200" is shown as it came. The oil alert gives the same last
        // line as the tune-up alert in the first row.
        QTest::newRow("aceite") << R"({"alertaAceite":true,"odometroKm":"1200","consumoLPor100":8})"
                                << QStringList{" ", "HATCH · BUENO", "Odómetro: 1200 km · 8 L/100",
                                               "⚠ Servicio próximo"}
                                << true;
    }
    void renglonesDeTarjeta() {
        QFETCH(QString, unidad);
        QFETCH(QStringList, renglones);
        QFETCH(bool, alerta);
        const Json u = *json::parsear(unidad);
        QCOMPARE(UnidadesTab::renglonesDe(u), renglones);
        QCOMPARE(UnidadesTab::alertaDe(u), alerta);
    }

    void globosDelRecorrido_data() {
        QTest::addColumn<QString>("resumen");
        QTest::addColumn<QString>("km");
        QTest::addColumn<QString>("litros");
        // Values between 0 and 1 get two decimals, so "0.4" reads 0.40 and does not lose detail. A
        // null counts as zero, which is shown with one decimal.
        QTest::newRow("texto y nulo") << R"({"km":"0.4","litros":null})"
                                      << "Hoy 0.40 km"
                                      << "≈ 0.0 L";
        // From 1 upwards one decimal is enough: 12.34 becomes 12.3, while 0.25 keeps both of its
        // digits.
        QTest::newRow("números") << R"({"km":12.34,"litros":0.25})"
                                 << "Hoy 12.3 km"
                                 << "≈ 0.25 L";
        QTest::newRow("sin datos") << R"({"km":"x"})"
                                   << "Hoy 0.0 km"
                                   << "≈ 0.0 L";
        // The boundary: exactly 1 already takes the one-decimal form, and 1.05 rounds up to 1.1.
        QTest::newRow("uno justo") << R"({"km":1,"litros":"1.05"})"
                                   << "Hoy 1.0 km"
                                   << "≈ 1.1 L";
    }
    void globosDelRecorrido() {
        QFETCH(QString, resumen);
        QFETCH(QString, km);
        QFETCH(QString, litros);
        const Json r = *json::parsear(resumen);
        QCOMPARE(BadgesRecorrido::textoKm(r, QStringLiteral("Hoy ")), km);
        QCOMPARE(BadgesRecorrido::textoLitros(r), litros);
    }

    // La rueda solo mientras corre la primera carga sin unidades; F5 recarga dejando la lista;
    // tocar abre el detalle y un detalle que falla deja todo como estaba.
    void listaCargaYDetalle() {
        // The delay keeps the first load running long enough for the wheel to be seen on screen.
        backend_->retrasar("GET", "/flota/unidades", 300);
        permisos(QStringLiteral("ADMINISTRADOR"), {});
        auto* p = abrirDesdeInicio();
        QVERIFY(p);
        auto* girando = p->findChild<QWidget*>(QStringLiteral("cargandoUnidades"));
        QVERIFY(girando);
        QVERIFY(hastaQue([&] { return p->findChild<UnidadesTab*>() && girando->isVisible(); }));
        auto* tab = tabUnidades(p);
        QVERIFY(tab);
        QVERIFY(hastaQue([&] { return tab->lista()->isVisible(); }));
        QCOMPARE(tab->lista()->model()->rowCount(), 2);

        const int antes = backend_->cuantas("GET", "/flota/unidades");
        // The key press goes to the list, so it needs the focus for F5 to act as it would for a
        // user.
        tab->lista()->setFocus();
        QTest::keyClick(tab->lista(), Qt::Key_F5);
        // Catches the reload while it is still running: the list must stay and the wheel must not
        // return, since there are units to show.
        QVERIFY(hastaQue([&] { return c().cargando.value(); }));
        QVERIFY(tab->lista()->isVisible());
        QVERIFY(!girando->isVisible());
        QVERIFY(hastaQue([&] {
            return backend_->cuantas("GET", "/flota/unidades") == antes + 1 && !c().cargando.value();
        }));

        const QRect fila0 = tab->lista()->visualRect(tab->lista()->model()->index(0, 0));
        // A quarter of the row's width left of the centre keeps the click on the body of the row,
        // so it opens the detail and not the editor.
        QTest::mouseClick(tab->lista()->viewport(), Qt::LeftButton, {},
                          fila0.center() - QPoint(fila0.width() / 4, 0));
        QVERIFY(hastaQue([&] { return c().indiceTab.value() == 1; }));
        QCOMPARE(json::textoDe((*c().unidadSeleccionada.value())["nombre"]), QStringLiteral("Versa reparto"));

        c().indiceTab = 0;
        // The Camioneta's id is the text "2" in the list, and it must still lead to the route of
        // unit 2.
        backend_->responder("GET", "/flota/unidades/2", 500, Json{{"mensaje", "no está"}});
        const QRect fila1 = tab->lista()->visualRect(tab->lista()->model()->index(1, 0));
        // Going back to the first chip is not immediate; a click sent while the tab is hidden
        // would not reach the list.
        QVERIFY(hastaQue([&] { return tab->isVisible(); }));
        QTest::mouseClick(tab->lista()->viewport(), Qt::LeftButton, {},
                          fila1.center() - QPoint(fila1.width() / 4, 0));
        QVERIFY(hastaQue(
            [&] { return backend_->cuantas("GET", "/flota/unidades/2") == 1 && !c().cargando.value(); }));
        QCOMPARE(mensajeDelAviso(), QStringLiteral("No se pudo abrir detalle: no está (HTTP 500)"));
        // The chip changes only after a successful read, so the failure leaves the user on the
        // list with the Versa still selected.
        QCOMPARE(c().indiceTab.value(), 0);
        QCOMPARE(json::textoDe((*c().unidadSeleccionada.value())["nombre"]), QStringLiteral("Versa reparto"));
    }

    // Quien asigna sin administrar ve la lista pero no abre ni edita unidades.
    void quienAsignaNoAbreUnidades() {
        permisos(QStringLiteral("INSTALADOR"),
                 {QStringLiteral("mod.flota"), QStringLiteral("acc.flota.asignar")});
        auto* p = abrirDesdeInicio();
        QVERIFY(p);
        // The startup chooses the first chip by itself. Waiting for it keeps that late change from
        // undoing the move to the list on the next line.
        QVERIFY(hastaQue([&] { return c().indiceTab.value() == 2; }));
        c().indiceTab = 0;
        auto* tab = tabUnidades(p);
        QVERIFY(tab);
        QVERIFY(hastaQue([&] { return tab->lista()->isVisible(); }));
        const QRect fila = tab->lista()->visualRect(tab->lista()->model()->index(0, 0));
        // Both ways into a unit are tried, the pencil area and the row itself. The pause after
        // them gives a wrong request or page time to appear.
        QTest::mouseClick(tab->lista()->viewport(), Qt::LeftButton, {},
                          UnidadesTab::zonaEditar(fila).center());
        QTest::mouseClick(tab->lista()->viewport(), Qt::LeftButton, {}, fila.center());
        QTest::qWait(30);
        QVERIFY(!paginaArriba());
        QCOMPARE(backend_->cuantas("GET", "/flota/unidades/1"), 0);
        QCOMPARE(c().indiceTab.value(), 0);
    }

    // La foto firmada que no carga llega a la consola sin su consulta ni su fragmento.
    void fotoFirmadaEnLaConsolaSinSuConsulta() {
        backend_->responder("GET", "/fotos/1.jpg", 404, Json{{"mensaje", "no hay"}});
        Json u = unidadVersa();
        // The leading space checks that the address is trimmed before it is requested. The query
        // and the fragment are what must stay out of the console.
        u["fotoUrl"] =
            (QStringLiteral(" ") + backend_->url("/fotos/1.jpg?firma=secreta&exp=9#frente")).toStdString();
        backend_->responder("GET", "/flota/unidades", 200, listaUnidades(Json::array({u})));
        auto* p = abrirComoAdministrador();
        QVERIFY(p);
        QVERIFY(tabUnidades(p));
        // The list's photo is loaded on its own, apart from the units, so the test waits for its
        // request and then for the console line.
        QVERIFY(hastaQue([&] { return backend_->cuantas("GET", "/fotos/1.jpg") == 1; }));
        auto& consola = buscar<AppConsoleService>();
        QVERIFY(hastaQue([&] {
            for (const auto& e : consola.entradas.value())
                if (e.src == u"Imagen") return true;
            return false;
        }));
        // Looks at the console's entries whatever their source, because the address could also
        // turn up in a line written by something other than the image loader.
        for (const auto& e : consola.entradas.value()) {
            QVERIFY2(!e.msg.contains(QStringLiteral("firma")), qPrintable(e.msg));
            QVERIFY2(!e.msg.contains(QStringLiteral("frente")), qPrintable(e.msg));
        }
        bool conDireccion = false;
        for (const auto& e : consola.entradas.value())
            conDireccion = conDireccion || e.msg.contains(backend_->url("/fotos/1.jpg"));
        // Guards against passing for the wrong reason: a log that left the address out would also
        // lack the query, so the bare address must be there.
        QVERIFY(conDireccion);
        // The fragment comes before the question mark here. Cutting only at "?" would leave "#f",
        // so the cut has to be at whichever mark comes first.
        QCOMPARE(direccionSinConsulta(QStringLiteral("https://x/a.jpg#f?q")),
                 QStringLiteral("https://x/a.jpg"));
    }

    // ------------------------------------------------------------ detalle de la unidad

    void operadorDelDia_data() {
        QTest::addColumn<QString>("asignacion");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("telefono");
        // The assignment is plain text, not an object, and must give two empty results rather than
        // an error.
        QTest::newRow("sin asignación") << R"("ninguna")"
                                        << ""
                                        << "";
        QTest::newRow("nombre y teléfono propios")
            << R"({"nombreChofer":" Ana ","usuarioChofer":"ana","telefonoChofer":" 55 1234 5678 "})"
            << "Ana"
            << "55 1234 5678";
        // With no name the user name is used. The id "7" is text and matches two users: the first
        // has an empty phone, so the search must go on to the second, whose id is text as well.
        QTest::newRow("usuario y teléfono del usuario") << R"({"usuarioChofer":"beto","idUsuarioChofer":"7"})"
                                                        << "beto"
                                                        << "(33) 1234-5678";
        QTest::newRow("solo teléfono") << R"({"telefonoChofer":"5512345678"})"
                                       << ""
                                       << "5512345678";
        // Neither the assignment nor user 5 has a phone, so the result is empty although the name
        // is known.
        QTest::newRow("chofer sin teléfono en ningún lado") << R"({"nombreChofer":"Ana","idUsuarioChofer":5})"
                                                            << "Ana"
                                                            << "";
    }
    void operadorDelDia() {
        QFETCH(QString, asignacion);
        QFETCH(QString, nombre);
        QFETCH(QString, telefono);
        permisos(QStringLiteral("ADMINISTRADOR"), {});
        auto& ctl = registrarControlador();
        // Replaces the users directly. The comparisons run without going back to the event loop,
        // so the startup load cannot put its own list in between.
        ctl.usuarios =
            QList<Json>{Json{{"idUsuario", 5}, {"telefono", ""}}, Json{{"idUsuario", 7}, {"telefono", ""}},
                        Json{{"idUsuario", "7"}, {"telefono", "(33) 1234-5678"}}};
        const Json u{{"nombre", "Versa"}, {"asignacionHoy", *json::parsear(asignacion)}};
        QCOMPARE(ctl.nombreOperadorDeUnidad(u), nombre);
        QCOMPARE(ctl.telefonoOperadorDeUnidad(u), telefono);
    }

    // Sin teléfono se avisa y no se abre nada; con él, el chat lleva el mensaje del fallo o el
    // de la unidad.
    void contactoDelOperador() {
        permisos(QStringLiteral("ADMINISTRADOR"), {});
        auto& ctl = registrarControlador();
        QList<QUrl> abiertas;
        // Records the address and reports success, so no telephone or chat application is opened
        // during the test.
        archivos_->alAbrirUrl = [&](const QUrl& url) {
            abiertas << url;
            return true;
        };
        const Json sinTelefono{{"nombre", "Versa"}, {"asignacionHoy", Json{{"nombreChofer", "Ana"}}}};
        esperar(ctl.llamarOperadorUnidad(sinTelefono));
        QCOMPARE(mensajeDelAviso(), QStringLiteral("El operador no tiene teléfono registrado"));
        esperar(ctl.whatsappOperadorUnidad(sinTelefono));
        // Checked after both the call and the chat, so one empty list covers the two actions.
        QVERIFY(abiertas.isEmpty());

        const Json u{{"nombre", " Versa "}, {"asignacionHoy", Json{{"telefonoChofer", "55-1234-5678"}}}};
        // The texts differ by what is known: a fault with a title is named, an empty fault gives
        // the same message as none, and a unit without a name is called "unidad", which is why the
        // word appears twice in the last case.
        QCOMPARE(FlotaController::mensajeWhatsappOperador(u, Json{{"titulo", " Frenos "}}),
                 QStringLiteral("Hola, te contacto por el fallo \"Frenos\" en Versa."));
        QCOMPARE(FlotaController::mensajeWhatsappOperador(u, Json::object()),
                 QStringLiteral("Hola, te contacto por la unidad Versa."));
        QCOMPARE(FlotaController::mensajeWhatsappOperador(Json::object(), std::nullopt),
                 QStringLiteral("Hola, te contacto por la unidad unidad."));
        esperar(ctl.whatsappOperadorUnidad(u, Json{{"titulo", "Frenos"}}));
        QCOMPARE(abiertas.size(), 1);
        // "55-1234-5678" loses its hyphens and gets 521 in front, giving 5215512345678. The
        // message is percent-encoded in the address, so it is decoded before being compared.
        QVERIFY(abiertas.first().toString().contains(QStringLiteral("5215512345678")));
        QVERIFY(QUrl::fromPercentEncoding(abiertas.first().toEncoded())
                    .contains(QStringLiteral("\"Frenos\" en Versa")));
    }

    // La nota sube con su clave y vuelve a leer la unidad; sin red queda en la cola y se da
    // por hecha; un fallo lo dice.
    void notaDeLaUnidad() {
        permisos(QStringLiteral("ADMINISTRADOR"), {});
        auto& ctl = registrarControlador();
        QVERIFY(hastaQue([&] { return backend_->cuantas("GET", "/flota/asignaciones") == 1; }));
        backend_->responder("POST", "/flota/unidades/1/notas", 200, Json{{"idNota", 3}});
        // An empty text is sent as it is; the controller does not refuse it.
        esperar(ctl.agregarNotaUnidad(1, QString()));
        const auto enviada = backend_->peticiones("POST", "/flota/unidades/1/notas").first();
        QCOMPARE(json::aTexto(enviada.json()), QStringLiteral(R"({"texto":""})"));
        QVERIFY(
            enviada.cabecera(QStringLiteral("Idempotency-Key")).startsWith(QStringLiteral("flota-nota-1-")));
        // A stored note brings one new read of the unit and moves to the detail chip. The count
        // stays at 1 through the two cases below, which shows that neither a failed nor a queued
        // note reads it again.
        QCOMPARE(backend_->cuantas("GET", "/flota/unidades/1"), 1);
        QCOMPARE(ctl.indiceTab.value(), 1);

        backend_->responder("POST", "/flota/unidades/1/notas", 500, Json{{"mensaje", "caído"}});
        esperar(ctl.agregarNotaUnidad(1, QStringLiteral("x")));
        QCOMPARE(mensajeDelAviso(), QStringLiteral("No se agregó la nota: caído (HTTP 500)"));
        QCOMPARE(backend_->cuantas("GET", "/flota/unidades/1"), 1);

        // Offline, the note keeps its idempotency key in the outbox, and the notice must be the
        // queue's and not the one for a failed note.
        buscar<ConnectivityService>().online = false;
        esperar(ctl.agregarNotaUnidad(1, QStringLiteral("Sin red")));
        QCOMPARE(consultar(QStringLiteral("SELECT COUNT(*) FROM outbox")).toInt(), 1);
        QVERIFY(
            json::textoDe(operacionEnCola()["idempotencyKey"]).startsWith(QStringLiteral("flota-nota-1-")));
        QVERIFY(!mensajeDelAviso().startsWith(QStringLiteral("No se agregó")));
        QVERIFY(mensajeDelAviso().contains(QStringLiteral("guardado sin conexión")));
        QCOMPARE(backend_->cuantas("GET", "/flota/unidades/1"), 1);
    }

    // Sin unidad en el detalle no se sube nada; con ella, la foto sube y se recargan la unidad y
    // la lista; si falla, se dice y nada se recarga.
    void fotoDeLaUnidadEnElDetalle() {
        permisos(QStringLiteral("ADMINISTRADOR"), {});
        auto& ctl = registrarControlador();
        QVERIFY(hastaQue([&] { return backend_->cuantas("GET", "/flota/asignaciones") == 1; }));
        // No unit is selected yet, so the controller has only a notice to give; there is no id to
        // build the route from.
        esperar(ctl.subirFotoUnidadActual(QByteArray("jpeg"), QStringLiteral("a.jpg")));
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Selecciona una unidad"));
        ctl.unidadSeleccionada = std::optional<Json>(unidadVersa());
        backend_->responder("POST", "/flota/unidades/1/foto", 200, Json::object());
        const int lista = backend_->cuantas("GET", "/flota/unidades");
        // An empty file name is replaced with "unidad.jpg", so the uploaded part always has one.
        esperar(ctl.subirFotoUnidadActual(QByteArray("jpeg"), QString()));
        QCOMPARE(
            backend_->peticiones("POST", "/flota/unidades/1/foto").first().partes().first().nombreArchivo,
            QStringLiteral("unidad.jpg"));
        QCOMPARE(backend_->cuantas("GET", "/flota/unidades/1"), 1);
        QCOMPARE(backend_->cuantas("GET", "/flota/unidades"), lista + 1);
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Foto actualizada"));
        backend_->responder("POST", "/flota/unidades/1/foto", 413, Json{{"mensaje", "muy grande"}});
        esperar(ctl.subirFotoUnidadActual(QByteArray("jpeg"), QStringLiteral("a.jpg")));
        QCOMPARE(mensajeDelAviso(), QStringLiteral("No se pudo subir la foto: muy grande (HTTP 413)"));
        // Still 1, from the successful upload before. ocupado must be down again after the failure
        // too.
        QCOMPARE(backend_->cuantas("GET", "/flota/unidades/1"), 1);
        QVERIFY(!ctl.ocupado.value());
    }

    // La foto del expediente: sin dirección no hay marco; la que no carga deja la marca rota y
    // su línea en la consola; la que carga va entera en un marco 16:9 que no pasa de su ancho
    // máximo, y tocarla abre el visor con el nombre de la unidad (sin nombre, su id).
    void fotoDelExpediente() {
        permisos(QStringLiteral("ADMINISTRADOR"), {});
        auto& ctl = registrarControlador();
        Json u = unidadVersa();
        // Only spaces counts as no address, so the frame is not created at all instead of being
        // shown broken.
        u["fotoUrl"] = "   ";
        ctl.unidadSeleccionada = std::optional<Json>(u);
        // Built by hand as a child of the test window, which owns it; the tab follows the
        // controller's selected unit, so the steps below only change that value.
        auto* tab = new DetalleTab(ctl, {}, ventana_.get());
        tab->resize(ventana_->size());
        tab->show();
        QVERIFY(hastaQue([&] { return tab->findChild<QLabel*>(QStringLiteral("nombreUnidadDetalle")); }));
        QVERIFY(!tab->findChild<MarcoFotoUnidad*>());

        backend_->responder("GET", "/fotos/rota.jpg", 404, Json{{"mensaje", "no hay"}});
        u["fotoUrl"] = (QStringLiteral(" ") + backend_->url("/fotos/rota.jpg")).toStdString();
        ctl.unidadSeleccionada = std::optional<Json>(u);
        MarcoFotoUnidad* marco = nullptr;
        // The assignment inside the condition is intended. Changing the unit can replace the
        // frame, so the pointer is looked up on each poll rather than kept from an earlier one.
        QVERIFY(hastaQue([&] { return (marco = tab->findChild<MarcoFotoUnidad*>()) && marco->rota(); }));
        QVERIFY(!marco->cargada());
        auto& consola = buscar<AppConsoleService>();
        QVERIFY(hastaQue([&] {
            for (const auto& e : consola.entradas.value())
                if (e.src == u"Imagen" && e.msg.contains(backend_->url("/fotos/rota.jpg"))) return true;
            return false;
        }));

        // A square photo, so a 16:9 frame cannot be the result of simply copying the picture's
        // proportions.
        backend_->responder("GET", "/fotos/1.png", RespuestaFalsa::png(RespuestaFalsa::pngLiso(QSize(400, 400), Qt::darkCyan)));
        // Without a name the viewer is titled "Unidad", and the file offered on saving starts with
        // the unit's id.
        u.erase("nombre");
        u["fotoUrl"] = backend_->url("/fotos/1.png").toStdString();
        ctl.unidadSeleccionada = std::optional<Json>(u);
        QVERIFY(hastaQue([&] { return (marco = tab->findChild<MarcoFotoUnidad*>()) && marco->cargada(); }));
        QVERIFY(!marco->rota());
        // The width settles with the layout, so it is polled; the height is then compared at once,
        // as it follows from the width.
        QVERIFY(hastaQue([&] { return marco->width() == MarcoFotoUnidad::kAnchoMaximo; }));
        QCOMPARE(marco->height(), MarcoFotoUnidad::kAnchoMaximo * 9 / 16);
        QTest::mouseClick(marco, Qt::LeftButton);
        VisorImagenDialogo* visor = nullptr;
        QVERIFY(hastaQue([&] { return (visor = qobject_cast<VisorImagenDialogo*>(DialogoKit::tope())); }));
        QCOMPARE(visor->accessibleName(), QStringLiteral("Unidad"));
        // The viewer loads the picture by itself after opening. Saving before it has one would
        // leave nothing to compare below.
        QVERIFY(hastaQue([&] { return visor->estadoImagen() == u"imagen"; }));
        visor->guardar();
        QVERIFY(hastaQue([&] { return !archivos_->guardados.isEmpty(); }));
        QVERIFY2(archivos_->guardados.first().nombrePropuesto.startsWith(QStringLiteral("unidad_1")),
                 qPrintable(archivos_->guardados.first().nombrePropuesto));
    }

    void textosDelResumen_data() {
        QTest::addColumn<QString>("unidades");
        QTest::addColumn<QString>("cantidad");
        QTest::addColumn<QString>("chip");
        QTest::newRow("ninguna") << "[]"
                                 << "0 unidades"
                                 << "Sin alertas";
        // The count and the chip have separate singular forms: "1 unidad" here and "0 unidades" in
        // the row above.
        QTest::newRow("una con alerta") << R"([{"alertaAceite":true}])"
                                        << "1 unidad"
                                        << "1 con alerta";
        // Faults come before service alerts: of the two units with something to report, only the
        // one with a fault is counted and the other is not mentioned.
        QTest::newRow("fallo y alerta")
            << R"([{"alertaFallo":true,"alertaAceite":true},{"alertaAfinacion":true},{}])"
            << "3 unidades"
            << "1 con fallo";
        // The third unit has the text "true", which is not a boolean and does not count, so the
        // chip says two and not three, in the plural.
        QTest::newRow("dos con fallo")
            << R"([{"alertaFallo":true},{"alertaFallo":true},{"alertaFallo":"true"}])"
            << "3 unidades"
            << "2 con fallos";
    }
    void textosDelResumen() {
        QFETCH(QString, unidades);
        QFETCH(QString, cantidad);
        QFETCH(QString, chip);
        QList<Json> lista;
        const Json todas = *json::parsear(unidades);
        for (const Json& u : todas)
            lista.append(u);
        QCOMPARE(DetalleTab::textoCantidadUnidades(static_cast<int>(lista.size())), cantidad);
        QCOMPARE(DetalleTab::textoChipResumen(lista), chip);
    }

    // Las tarjetas y el expediente leen las claves con sus valores por omisión.
    void textosDelExpediente() {
        // The fault hides the oil service that is due as well, and a fault without a count is
        // shown as 0. The blank model leaves no gap after the brand.
        QCOMPARE(DetalleTab::subtituloTarjeta(leerJson(R"({"marca":"Ford","placas":" X1 ","alertaFallo":true,
                                                               "alertaAceite":true,"odometroKm":12.0})")),
                 QStringLiteral("Ford · Placas X1 · Odómetro 12.0 km · 0 fallos reportados hoy"));
        // The count is ignored unless alertaFallo is set, so the service alert is shown here. In
        // the next case the text "1" is read as a number and takes the singular.
        QCOMPARE(DetalleTab::subtituloTarjeta(leerJson(R"({"alertaAfinacion":true,"fallosHoyCount":"1"})")),
                 QStringLiteral("Odómetro 0 km · Servicio próximo"));
        QCOMPARE(DetalleTab::subtituloTarjeta(leerJson(R"({"alertaFallo":true,"fallosHoyCount":"1"})")),
                 QStringLiteral("Odómetro 0 km · 1 fallo reportado hoy"));
        // Most empty fields show a dash so that the record keeps its lines, while type, odometer
        // and consumption show their defaults. The underscore in the condition becomes a space,
        // and the notes are trimmed.
        QCOMPARE(
            DetalleTab::lineasVehiculo(leerJson(
                R"({"marca":"Nissan","modelo":"Versa","anio":2019,"niv":"  ","condicion":"FUERA_SERVICIO",
                        "kmProximoAceite":5000,"notas":" revisar "})")),
            (QStringList{"Nissan Versa (2019)", "Placas: —", "NIV: —", "Núm. motor: —", "Color: —",
                         "Tipo: HATCH", "Condición: FUERA SERVICIO", "Odómetro: 0 km", "Consumo: 0 L/100 km",
                         "Próx. aceite: 5000 km", "Próx. afinación: — km", "Notas: revisar"}));
        // A cost of 0 is real data and is shown, whereas the null in the next case leaves the part
        // out. The blank mechanic is skipped, and only the object among the two documents is
        // counted.
        QCOMPARE(DetalleTab::subtituloServicio(leerJson(
                     R"({"fecha":"2026-01-05","costo":0,"garantiaHasta":"2027-01-05","mecanico":" ",
                        "documentos":[{"idDocumento":1},"x"],"notas":"cambio"})")),
                 QStringLiteral(
                     "2026-01-05 · Odómetro 0 km · Costo: $0 · Garantía pieza: 2027-01-05 · 1 documento(s) · "
                     "cambio"));
        QCOMPARE(DetalleTab::subtituloServicio(leerJson(R"({"costo":null,"odometroKm":"100"})")),
                 QStringLiteral("Odómetro 100 km"));
        const Json ambas = leerJson(R"({"notas":"texto","notasBitacora":[{"texto":"a"},3,{"texto":"b"}]})");
        // The text in notas and the list in notasBitacora are separate things: the log yields its
        // two objects, skipping the 3, and the text still gets its own last line.
        QCOMPARE(DetalleTab::notasDe(ambas).size(), 2);
        QCOMPARE(DetalleTab::lineasVehiculo(ambas).last(), QStringLiteral("Notas: texto"));
        // In records with the older shape notas is itself the log, so it must appear as notes and
        // not also as a "Notas" line.
        const Json enLista = leerJson(R"({"notas":[{"texto":"vieja"}]})");
        QCOMPARE(DetalleTab::notasDe(enLista).size(), 1);
        QVERIFY(!DetalleTab::lineasVehiculo(enLista).last().startsWith(QStringLiteral("Notas")));
    }

    // El chip "Detalle": con una sola unidad no hay "Cambiar unidad"; tocar la tarjeta abre su
    // expediente; un operador con solo teléfono deja los botones apagados; "Flotilla" regresa.
    void chipDetalleDeUnaUnidad() {
        Json u = unidadVersa();
        // List and detail answer with the same record, so the operator's phone is still there
        // after the unit is read again on opening it.
        u["asignacionHoy"] = Json{{"telefonoChofer", "5512345678"}};
        backend_->responder("GET", "/flota/unidades", 200, listaUnidades(Json::array({u})));
        backend_->responder("GET", "/flota/unidades/1", 200, u);
        auto* p = abrirComoAdministrador();
        QVERIFY(p);
        QTest::mouseClick(p->findChild<QPushButton*>(QStringLiteral("chipDetalle")), Qt::LeftButton);
        DetalleTab* tab = nullptr;
        QVERIFY(hastaQue([&] {
            tab = qobject_cast<DetalleTab*>(p->cuerpoVisible());
            // The three conditions go together: the right body is showing, its model has the unit
            // and the list is laid out. Without them the click below would have no valid row.
            return tab && tab->listaUnidades()->model()->rowCount() == 1 && tab->listaUnidades()->isVisible();
        }));
        QCOMPARE(tab->findChild<QLabel*>(QStringLiteral("cantidadUnidades"))->text(),
                 QStringLiteral("1 unidad"));
        QCOMPARE(tab->findChild<QLabel*>(QStringLiteral("chipResumenFlotilla"))->text(),
                 QStringLiteral("1 con alerta"));
        const QRect fila = tab->listaUnidades()->visualRect(tab->listaUnidades()->model()->index(0, 0));
        QTest::mouseClick(tab->listaUnidades()->viewport(), Qt::LeftButton, {}, fila.center());
        QVERIFY(hastaQue([&] {
            auto* n = tab->findChild<QLabel*>(QStringLiteral("nombreOperador"));
            return n && n->isVisible();
        }));
        // The record opens inside the same tab instead of in a new one, so the tab pointer is
        // still good for the checks that follow.
        QVERIFY(hastaQue([&] { return qobject_cast<DetalleTab*>(p->cuerpoVisible()) == tab; }));
        QVERIFY(!tab->findChild<QComboBox*>(QStringLiteral("cambiarUnidad")));
        QCOMPARE(tab->findChild<QLabel*>(QStringLiteral("nombreOperador"))->text(),
                 QStringLiteral("Sin operador asignado hoy"));
        QCOMPARE(tab->findChild<QLabel*>(QStringLiteral("telefonoOperador"))->text(),
                 QStringLiteral("5512345678"));
        // A phone alone does not enable the buttons: it is shown, but with no name the operator
        // counts as not assigned.
        QVERIFY(!tab->findChild<QPushButton*>(QStringLiteral("llamarOperador"))->isEnabled());
        QVERIFY(!tab->findChild<QPushButton*>(QStringLiteral("whatsappOperador"))->isEnabled());
        QTest::mouseClick(tab->findChild<QPushButton*>(QStringLiteral("volverFlotilla")), Qt::LeftButton);
        QVERIFY(hastaQue([&] { return tab->listaUnidades()->isVisible(); }));
        // "Flotilla" works by clearing the selected unit, which makes the tab show its list again;
        // the chip stays on "Detalle".
        QVERIFY(!c().unidadSeleccionada.value());
        QCOMPARE(c().indiceTab.value(), 1);
    }
};

// The .moc file has to be included after the class because a class with Q_OBJECT is declared in
// this .cpp and not in a header.
NUVRA_PRUEBA(PruebaFlota)
#include "prueba_flota.moc"
