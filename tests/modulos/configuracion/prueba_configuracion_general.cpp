/*
 * Drives the general configuration screen and its controller from the outside, with the server,
 * the map and GPS tools and the file platform replaced by fakes that record what they were asked.
 * A test first scripts the answers, then chooses the user, opens the screen through the navigator,
 * and clicks a control or calls the controller directly. It then checks the banner, the dialogs,
 * the recorded requests and the controller's observable state. The fixture is rebuilt before each
 * test function and each data row, so nothing set on a fake carries over. Confirmation answers
 * have to be arranged before the action that opens the confirmation, and waits are needed wherever
 * the result arrives asynchronously.
 */
#include "apoyo/archivos_falsos.h"
#include "apoyo/avisos_prueba.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "core/auth/app_capacidades.h"
#include "core/auth/ganchos_sesion.h"
#include "core/push/push_bootstrap.h"
#include "core/settings/app_settings_service.h"
#include "core/settings/modo_tema.h"
#include "core/ui/app_banner.h"
#include "core/theme/fuentes.h"
#include "core/ui/app_ia_motor_badge.h"
#include "core/ui/app_modal_pantalla_completa.h"
#include "core/ui/dialogo_tarjeta.h"
#include "core/ui/indicador_circular.h"
#include "core/ui/texto_lineas.h"
#include "core/ui/ventana_prueba.h"
#include "data/auth/auth_api_service.h"
#include "data/auth/auth_repository.h"
#include "data/auth/auth_session_store.h"
#include "data/auth/auth_token_provider.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"
#include "core/diagnostics/app_console_service.h"
#include "core/diagnostics/bitacora_consola.h"
#include "modulos/articulos/listar_articulos/listar_articulos_controller.h"
#include "modulos/articulos/services/busqueda_articulos_service.h"
#include "modulos/configuracion/consola_sistema/consola_sistema_pantalla.h"
#include "modulos/configuracion/general/configuracion_binding.h"
#include "modulos/configuracion/general/configuracion_controller.h"
#include "modulos/configuracion/general/configuracion_pantalla.h"
#include "core/gps/herramientas_mapa_gps.h"
#include "modulos/home/home_controller.h"
#include "modulos/home/home_pantalla.h"
#include "nuvra/version.h"
#include "routes/app_pages.h"
#include "services/api_articulo_service.h"
#include "services/api_sistema_service.h"
#include "services/capacidades_service.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPropertyNotifier>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextEdit>
#include <QTest>
#include <QToolButton>
#include <stdexcept>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// Mapas, posición y red de mentira: lo que la prueba deja puesto y lo que se pidió.
class HerramientasFalsas : public HerramientasMapaGps {
public:
    // Size reported by tamanoCacheBytes. A test sets it directly, and vaciarCache puts it back to
    // 0, so the size text after emptying can be told apart from the one before.
    qint64 bytes = 0;
    // Shared between the two sides of the test: a test may place a zone here, descargarZona
    // overwrites it and vaciarCache resets it. An empty optional means that no zone has been
    // saved.
    std::optional<ZonaMapaGuardada> zona;
    // Counts that descargarZona returns. Their sum also decides how many progress steps are
    // reported, so changing a count changes both the final notice and the progress sequence.
    ResultadoDescargaZona resultado;
    // When it holds a text, posicionActual throws with that text in place of returning a position.
    // Leave it empty for the normal case.
    std::optional<QString> falloPosicion;
    // Wi-Fi is the default so that a zone download starts without the mobile data question. A test
    // that wants the question has to replace the whole list.
    QList<TipoConexion> conexiones{TipoConexion::wifi};
    bool desactivadoGuardado = false;
    // Number of times descargarZona was entered. A value of 0 is how tests prove that a cancelled
    // or failed action stopped before the download, since the fields below keep their initial
    // zeros in that case.
    int descargas = 0;
    double latitudPedida = 0;
    double radioPedido = 0;
    int zoomMinPedido = 0;
    int zoomMaxPedido = 0;

    QCoro::Task<qint64> tamanoCacheBytes() override { co_return bytes; }
    QCoro::Task<std::optional<ZonaMapaGuardada>> zonaGuardada() override {
        co_return std::optional<ZonaMapaGuardada>(zona);
    }
    // Records the request, reports progress synchronously and saves a zone before finishing, so a
    // caller that reads zonaGuardada afterwards sees the new one. The longitude is ignored, which
    // is why the tests compare the latitude, the radius and the zoom range.
    QCoro::Task<ResultadoDescargaZona> descargarZona(double lat, double, int zMin, int zMax, double radio,
                                                     std::function<void(int, int)> alProgreso) override {
        ++descargas;
        latitudPedida = lat;
        radioPedido = radio;
        zoomMinPedido = zMin;
        zoomMaxPedido = zMax;
        const int total = resultado.nuevos + resultado.enCache + resultado.errores;
        // Reports the steps 0 to total - 1, and the call after the loop reports the end. With 120
        // tiles in the cache the calls go from (0, 120) to (120, 120), 121 in all. With a total of
        // 0 the loop is skipped and the single call is (0, 0), so the receiver must cope with a
        // zero total.
        for (int i = 0; i < total; ++i)
            alProgreso(i, total);
        alProgreso(total, total);
        // The radius and zoom range come from the request, while the longitude and the date are
        // fixed values. Keeping the date constant makes the resulting zone independent of the
        // clock of the machine that runs the test.
        zona = ZonaMapaGuardada{lat, 0, radio, zMin, zMax, QDateTime(QDate(2026, 1, 2), QTime(9, 3))};
        co_return ResultadoDescargaZona(resultado);
    }
    // Clears both the size and the zone, because the screen shows the two together. If the zone
    // survived, a later request to update the saved zone would still find something to download.
    QCoro::Task<> vaciarCache() override {
        bytes = 0;
        zona.reset();
        co_return;
    }
    QCoro::Task<PosicionGps> posicionActual() override {
        // Thrown inside a coroutine, so the exception is kept in the task and comes out where the
        // caller awaits it, not at the call itself. The text ends up after "No se pudo obtener
        // GPS: " in the notice.
        if (falloPosicion) throw std::runtime_error(falloPosicion->toStdString());
        co_return PosicionGps{19.43, -99.13};
    }
    QList<TipoConexion> tiposConexion() override { return conexiones; }
    // Delegates to the desktop implementation so that the real request reaches the fake backend,
    // where the path, the date parameter and the Accept header can be checked. The local object
    // lives in this coroutine's frame, so it stays alive until the awaited download has finished.
    QCoro::Task<QString> descargarMiRecorridoTxt(QString dia) override {
        // El día se pide al servidor como lo haría la del escritorio.
        HerramientasMapaGpsEscritorio escritorio;
        auto real = escritorio.descargarMiRecorridoTxt(dia);
        co_return co_await std::move(real);
    }
    bool gpsDesactivadoAdminGuardado() override { return desactivadoGuardado; }
};

} // namespace

// Fixture and tests for the configuration screen. The fakes are held by shared pointer both here
// and by the global replacement points, which lets a test change an answer while the screen is
// already using it. The inheritance is protected because the mounting helpers are meant for the
// tests and not for outside callers.
class PruebaConfiguracionGeneral : public QObject, protected MontajeCliente {
    Q_OBJECT

    std::unique_ptr<QMainWindow> ventana_;
    // Works on the stacked widget that is a child of ventana_, so it must be destroyed before the
    // window. The cleanup slot does this explicitly, and the declaration order gives the same
    // result if the object is destroyed without it.
    std::unique_ptr<Navegador> nav_;
    std::shared_ptr<HerramientasFalsas> gps_;
    std::shared_ptr<PlataformaArchivosFalsa> archivos_;
    // Values passed to the hook that stores the GPS switch, in order of arrival. True means that
    // the GPS was turned off, which is the opposite of the state of the check box on the screen.
    QList<bool> gpsGuardado_;
    // When set, that same hook throws with this text before recording anything, so gpsGuardado_
    // grows only after a save that succeeded.
    std::optional<QString> falloGps_;

    // Sets up the two separate sources the screen depends on: the capabilities held in memory, and
    // the profile the server returns from /auth/me. Call it before abrir, because opening the
    // screen requests the profile. With perfilLegible set to false the capabilities remain as
    // given while the profile request fails with 500, which lets a test see which lines depend on
    // each source.
    void comoUsuario(const QString& rol, const QStringList& codigos = {}, bool superAdmin = false,
                     bool perfilLegible = true) {
        AppCapacidades::Datos d;
        d.rol = rol;
        d.esSuperAdmin = superAdmin;
        for (const auto& k : codigos)
            d.permisos.insert(k);
        // Without codes and without the super administrator flag, the capabilities are derived
        // from the role. Otherwise the explicit data is used as it stands. For example, "VENDEDOR"
        // with one code gets exactly that permission in its data, whereas "ADMINISTRADOR" with an
        // empty list gets whatever the role gives.
        buscar<CapacidadesService>().capacidades =
            codigos.isEmpty() && !superAdmin ? AppCapacidades::desdeRol(rol) : AppCapacidades(d);
        if (perfilLegible)
            backend_->responder("GET", "/auth/me", 200,
                                Json{{"usuario", {{"usuario", "ana"}, {"rol", rol.toStdString()}}}});
        else
            backend_->responder("GET", "/auth/me", 500, Json{{"mensaje", "caído"}});
    }
    // Opens the screen by its route and returns it, or nullptr if navigation fails, another screen
    // is shown or the profile is never requested. Callers have to check the result before
    // searching for widgets in it. The pointer belongs to the navigator's side, so it should not
    // be used after leaving the screen.
    QWidget* abrir() {
        if (!nav_->irA(QStringLiteral("/configuracion"))) return nullptr;
        auto* p = qobject_cast<ConfiguracionPantalla*>(nav_->pantallaActual());
        if (!p) return nullptr;
        if (!hastaQue([this] { return backend_->cuantas("GET", "/auth/me") >= 1; })) return nullptr;
        // The wait above ends when the request has been counted, not when its answer has been
        // handled. This short pause runs the event loop so the answer can usually be applied, but
        // tests that need the role still wait for the line or the property itself.
        QTest::qWait(30);
        return p;
    }
    ConfiguracionController& c() { return buscar<ConfiguracionController>(); }
    AppSettingsService& ajustes() { return buscar<AppSettingsService>(); }
    // Looks a widget up by object name and type, and gives nullptr if either does not match. Most
    // callers dereference the result at once, so renaming an object in the screen shows up here as
    // a crash and not as a failed comparison.
    template <class T> T* w(QWidget* p, const char* nombre) {
        return p->findChild<T*>(QString::fromLatin1(nombre));
    }
    // A missing widget counts as not visible. Since isVisible also requires the ancestors to be
    // shown, a line inside a hidden group gives false, and so does one on a page that the stack is
    // not showing. Tests that run while something may cover the page use isVisibleTo in its place.
    bool visible(QWidget* p, const char* nombre) {
        auto* x = w<QWidget>(p, nombre);
        return x && x->isVisible();
    }
    // Cuando aparezca la página de confirmación, toca su botón ("confirmar" o "cancelar").
    void contestarConfirmacion(const QString& boton, QString* mensaje = nullptr) {
        // Leaves the answer prepared, so it must be called before the action that opens the
        // confirmation. The optional message is copied before the click, because the click may
        // close the page. The target string is written later through the pointer and must outlive
        // the reply.
        alAparecer<PaginaModal>([boton, mensaje](PaginaModal* pagina) {
            if (mensaje)
                if (auto* m = pagina->findChild<TextoLineas*>(QStringLiteral("mensaje"))) *mensaje = m->texto();
            pagina->findChild<QPushButton*>(boton)->click();
        });
    }

    // Como administrador, abre la configuración y toca «Cargar SQL» confirmando.
    bool tocarCargarSqlConfirmando() {
        comoUsuario(QStringLiteral("ADMINISTRADOR"));
        auto* p = abrir();
        if (!p || !hastaQue([&] { return visible(p, "cargarSql"); })) return false;
        contestarConfirmacion(QStringLiteral("confirmar"));
        w<QPushButton>(p, "cargarSql")->click();
        return true;
    }
    // El diálogo de texto abierto con ese nombre, su título y su texto.
    DialogoTarjeta* dialogoAbierto(const QString& nombre) {
        auto* d = primeroVisible<DialogoTarjeta>();
        return d && d->objectName() == nombre ? d : nullptr;
    }
    static QString tituloDe(DialogoTarjeta* d) { return d->findChild<QLabel*>(QStringLiteral("titulo"))->text(); }
    static QString textoDe(DialogoTarjeta* d) { return d->findChild<QLabel*>(QStringLiteral("texto"))->text(); }
    // Toca un botón del diálogo y espera a que se cierre.
    bool tocarEnDialogo(DialogoTarjeta* d, const char* boton) {
        // A guarded pointer is needed because closing may delete the dialog. It becomes null in
        // that case, and the wait accepts either a deleted dialog or one that is just hidden.
        // After this call the caller's own raw pointer must be treated as invalid.
        QPointer<DialogoTarjeta> p = d;
        auto* b = d->findChild<QPushButton*>(QString::fromLatin1(boton));
        if (!b) return false;
        b->click();
        return hastaQue([p] { return !p || !p->isVisible(); });
    }
    // Lo que se anotó en la consola desde la fuente del diagnóstico push.
    static QStringList consolaPush() {
        QStringList l;
        for (const auto& e : buscar<AppConsoleService>().entradas.value())
            if (e.src == QStringLiteral("Push FCM")) l << etiquetaNivel(e.level) + u' ' + e.msg;
        return l;
    }
    // Three terms, of which one has an empty list. The expected totals come from the other two:
    // "tornillo" brings 2 synonyms and "taladro" brings 1, which gives 2 terms and 3 synonyms.
    // Changing this map means updating the summary, the list text and the titles that mention 2.
    static Json mapaSinonimos() {
        return Json{{"sinonimosPorTermino",
                     {{"tornillo", {"tornilo", "tornnillo"}}, {"vacio", Json::array()}, {"taladro", {"taladr"}}}}};
    }
    // El diagnóstico abierto desde su línea, ya con el estado leído.
    DialogoTarjeta* abrirDiagnostico(QWidget* p) {
        if (!hastaQue([&] { return visible(p, "probarPushFcm"); })) return nullptr;
        w<QPushButton>(p, "probarPushFcm")->click();
        DialogoTarjeta* d = nullptr;
        hastaQue([&] { return (d = dialogoAbierto(QStringLiteral("dialogoDiagnosticoFcm"))) != nullptr; });
        return d;
    }

private Q_SLOTS:
    // Qt calls this before each test function and before each row of its data, so each row starts
    // with new services, new fakes and a new window. The backend is mounted first and the services
    // are registered before the navigator exists, because the screens look them up in the registry
    // when they open.
    void init() {
        montarBackend();
        auto& r = Registro::instancia();
        r.crear<AppSettingsService>();
        r.crear<AuthSessionStore>();
        // The token is set in memory, which gives the session one from the start without going
        // through a login.
        r.crear<AuthTokenProvider>().establecerTokenEnMemoria(QStringLiteral("tok"));
        r.crear<AuthApiService>();
        r.crear<AuthRepository>();
        r.crear<CapacidadesService>();
        r.crear<ApiSistemaService>();
        // Polls the state of the AI job after 1 ms, so the generation test spends its time on the
        // delay of the scripted answer and not on the pause between polls.
        r.crear<ApiArticuloService>().fijarIntervaloSondeoIa(std::chrono::milliseconds(1));
        // Installed before the console service is created, so the service finds the in-memory log
        // from its first use. In the other order it could pick up the previous log while it is
        // being built.
        BitacoraConsola::reemplazar(std::make_shared<BitacoraConsolaMemoria>());
        r.crear<AppConsoleService>();
        gps_ = std::make_shared<HerramientasFalsas>();
        HerramientasMapaGps::reemplazar(gps_);
        archivos_ = std::make_shared<PlataformaArchivosFalsa>();
        PlataformaArchivos::reemplazar(archivos_);
        gpsGuardado_.clear();
        falloGps_.reset();
        // This lambda is a coroutine, so its captured pointer lives in the closure and not in the
        // coroutine frame. The body finishes without suspending, so the capture is read while the
        // hook is still running. A co_await added before the last use of the members would require
        // keeping the closure alive.
        GanchosSesion::actuales().guardarGpsDesactivadoAdmin = [this](bool desactivado) -> QCoro::Task<> {
            if (falloGps_) throw std::runtime_error(falloGps_->toStdString());
            gpsGuardado_ << desactivado;
            co_return;
        };
        ventana_ = abrirVentanaPrueba(1280, 900);
        // The window takes ownership of the stack when it becomes the central widget, and the
        // navigator just receives a reference to it. The local pointer therefore needs no
        // deletion.
        auto* pila = new QStackedWidget;
        ventana_->setCentralWidget(pila);
        nav_ = std::make_unique<Navegador>(*pila, AppPages::paginas());
        // The banner is reached through a static call and does not belong to this fixture, so one
        // left by an earlier test could still be showing. Closing it here lets a test read an
        // empty message as proof that nothing was announced.
        AppBanner::cerrarActual();
    }
    // Takes things down in the reverse order of use: the navigator before the window that holds
    // its stack, then the floating notices, then the hooks and fakes. The hook captures this
    // object and must not remain installed once the test object is gone. The backend goes last,
    // when the screens that could still be sending requests have been destroyed.
    void cleanup() {
        nav_.reset();
        ventana_.reset();
        AppBanner::cerrarActual();
        AppIaMotorBadge::cerrarActual();
        GanchosSesion::limpiar();
        HerramientasMapaGps::reemplazar(nullptr);
        PlataformaArchivos::reemplazar(nullptr);
        desmontarBackend();
    }

    // Quién ve qué: las líneas de administrador solo con el rol (no con el súper
    // administrador), la IA también con el súper administrador, "Link web" con su código, y
    // nada de administrador si el perfil no se puede leer.
    void visibilidadPorUsuario_data() {
        // Each column is fetched later by this exact name and type, so a change here has to be
        // repeated in the matching QFETCH. The first four columns are inputs for comoUsuario and
        // the last three are the expected visibility.
        QTest::addColumn<QString>("rol");
        QTest::addColumn<QStringList>("codigos");
        QTest::addColumn<bool>("superAdmin");
        QTest::addColumn<bool>("perfilLegible");
        QTest::addColumn<bool>("admin");
        QTest::addColumn<bool>("ia");
        QTest::addColumn<bool>("urlWeb");
        const QStringList ninguno;
        const QStringList conUrl{QStringLiteral("campo.articulos.url_web")};
        const QStringList sinUrl{QStringLiteral("pag.ventas.crear")};
        // With no codes the capabilities come from the role, and both the AI line and the web link
        // are granted. The last row uses the same role and capabilities but a failing profile. It
        // loses the administrator lines and keeps those two, which shows that they are decided
        // from the capabilities and not from the profile.
        QTest::newRow("administrador") << "ADMINISTRADOR" << ninguno << false << true << true << true << true;
        QTest::newRow("vendedor") << "VENDEDOR" << sinUrl << false << true << false << false << false;
        QTest::newRow("vendedor con link web") << "VENDEDOR" << conUrl << false << true << false << false << true;
        QTest::newRow("súper administrador vendedor") << "VENDEDOR" << sinUrl << true << true << false << true << false;
        QTest::newRow("perfil ilegible") << "ADMINISTRADOR" << ninguno << false << false << false << true << true;
    }
    void visibilidadPorUsuario() {
        QFETCH(QString, rol);
        QFETCH(QStringList, codigos);
        QFETCH(bool, superAdmin);
        QFETCH(bool, perfilLegible);
        QFETCH(bool, admin);
        QFETCH(bool, ia);
        QFETCH(bool, urlWeb);
        comoUsuario(rol, codigos, superAdmin, perfilLegible);
        auto* p = abrir();
        QVERIFY(p);
        // This is the one check that waits, because the role arrives with the profile. Once the
        // property has its final value the visibility of the lines is compared directly. For users
        // who are not administrators it may pass at once, and the pause in abrir covers that case.
        QTRY_COMPARE(c().esAdministrador.value(), admin);
        QCOMPARE(visible(p, "grupoGps"), admin);
        QCOMPARE(visible(p, "abrirTerminalMp"), admin);
        QCOMPARE(visible(p, "descargarDatosSql"), admin);
        QCOMPARE(visible(p, "cargarSql"), admin);
        QCOMPARE(visible(p, "abrirIa"), ia);
        QCOMPARE(visible(p, "verUrlWeb"), urlWeb);
        // These lines must be present for each of the users in the table, including the one whose
        // profile fails. The name is passed as the failure message so the report says which line
        // was missing.
        for (const char* siempre : {"verSkuProveedor", "verNotasInternas", "verPrecioCompra", "descargarGpsServidor",
                                    "abrirSincronizacion", "abrirConsola", "abrirConsolaGps", "abrirImpresoras"})
            QVERIFY2(visible(p, siempre), siempre);
    }

    // Sin nada guardado: "Claro", descripción y disponibilidad apagadas, imagen encendida, las
    // cuatro casillas marcadas y el PDF sin imágenes. Lo que cambia fuera se ve en el acto.
    void valoresDeFabricaYCambios() {
        comoUsuario(QStringLiteral("ADMINISTRADOR"));
        auto* p = abrir();
        QVERIFY(p);
        QVERIFY(w<QPushButton>(p, "tema_light")->isChecked());
        QVERIFY(!w<QCheckBox>(p, "incluirDescripcion")->isChecked());
        QVERIFY(!w<QCheckBox>(p, "incluirDisponibilidad")->isChecked());
        QVERIFY(w<QCheckBox>(p, "adjuntarImagen")->isChecked());
        for (const char* caja : {"verSkuProveedor", "verNotasInternas", "verUrlWeb", "verPrecioCompra"})
            QVERIFY2(w<QCheckBox>(p, caja)->isChecked(), caja);
        QVERIFY(!w<QCheckBox>(p, "pdfConImagenes")->isChecked());

        // The clicks check one direction, from the control to the stored setting, for the three
        // kinds of setting changed here. The settings are polled because saving may finish after
        // the click returns.
        w<QPushButton>(p, "tema_dark")->click();
        QTRY_COMPARE(ajustes().modoTema.value(), ModoTema::dark);
        w<QCheckBox>(p, "adjuntarImagen")->click();
        QTRY_VERIFY(!ajustes().compartirAdjuntarImagen.value());
        w<QCheckBox>(p, "verPrecioCompra")->click();
        QTRY_VERIFY(!ajustes().verPrecioCompraArticulos.value());
        // Checks the opposite direction: the value is changed through the service, without
        // touching the screen, and the check box has to follow. Together with the clicks above
        // this covers the two-way link between control and setting.
        ajustes().guardarVerNotasInternasArticulos(false);
        QTRY_VERIFY(!w<QCheckBox>(p, "verNotasInternas")->isChecked());
        QVERIFY(mensajeDelAviso().isEmpty());
        // Puts the light theme back, which is the one the test found at the start.
        w<QPushButton>(p, "tema_light")->click();
    }

    void etiquetaDeVersion_data() {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<qint64>("build");
        QTest::addColumn<QString>("etiqueta");
        // The build number is appended as "-b" plus the number, so "1.4.0" with 37 becomes
        // "1.4.0-b37". A name that already ends in "-b12" is kept and does not receive a second
        // suffix. A build of 0 adds nothing, which also leaves an empty name empty.
        QTest::newRow("con build") << "1.4.0" << qint64(37) << "1.4.0-b37";
        QTest::newRow("ya trae -b") << "1.4.0-b12" << qint64(37) << "1.4.0-b12";
        QTest::newRow("build 0") << "2.0" << qint64(0) << "2.0";
        QTest::newRow("vacío") << "" << qint64(0) << "";
    }
    void etiquetaDeVersion() {
        QFETCH(QString, nombre);
        QFETCH(qint64, build);
        QFETCH(QString, etiqueta);
        QCOMPARE(ConfiguracionController::etiquetaDeVersion(nombre, build), etiqueta);
    }

    // "Acerca de" con la versión del paquete cuando no hay servicio de actualización.
    void versionEnAcercaDe() {
        comoUsuario(QStringLiteral("VENDEDOR"));
        auto* p = abrir();
        QVERIFY(p);
        // The expected text is built with the same function and the package constants, so the test
        // does not have to be edited when the version changes. The format itself is checked
        // separately by etiquetaDeVersion.
        QCOMPARE(w<QLabel>(p, "versionApp")->text(),
                 QStringLiteral("Versión ") +
                     ConfiguracionController::etiquetaDeVersion(QString::fromUtf8(version::kVersion), version::kBuild));
        // A label made of blanks counts as no version at all. The text is compared without
        // waiting, so the label must react to the property at the moment it changes.
        c().etiquetaVersion = QStringLiteral("  ");
        QCOMPARE(w<QLabel>(p, "versionApp")->text(), QStringLiteral("Versión no disponible"));
    }

    // Las dos descargas: el texto se escribe tal cual con su prefijo y se abre; si el sistema
    // no lo abre, el aviso da la ruta.
    void descargasSql_data() {
        QTest::addColumn<QString>("boton");
        QTest::addColumn<QString>("ruta");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("prefijo");
        QTest::addColumn<bool>("seAbre");
        // Each row pairs a download with one opening result, so both outcomes are covered without
        // testing all four combinations. The title column applies to the row that opens, since the
        // other one ends in a different kind of notice.
        QTest::newRow("datos") << "descargarDatosSql" << "/sistema/respaldo-sql/datos" << "Datos SQL" << "nuvra_datos_"
                               << true;
        QTest::newRow("estructura sin aplicación")
            << "descargarEstructuraSql" << "/sistema/respaldo-sql/estructura" << "Estructura SQL"
            << "nuvra_estructura_" << false;
    }
    void descargasSql() {
        QFETCH(QString, boton);
        QFETCH(QString, ruta);
        QFETCH(QString, titulo);
        QFETCH(QString, prefijo);
        QFETCH(bool, seAbre);
        // The sample contains an accented letter and a final line break, so a wrong encoding or a
        // trimmed ending would make the comparison of the saved file fail.
        const QString sql = QStringLiteral(u"INSERT INTO clientes VALUES (1, 'Peña');\n");
        backend_->responderTexto("GET", ruta, 200, sql);
        if (!seAbre) archivos_->respuesta = ResultadoAbrirArchivo{ResultadoAbrirArchivo::Tipo::sinAplicacion, {}};
        comoUsuario(QStringLiteral("ADMINISTRADOR"));
        auto* p = abrir();
        QVERIFY(p);
        QTRY_VERIFY(visible(p, boton.toLatin1().constData()));
        // The answer is arranged before the click on the next line, because the confirmation opens
        // as a result of that click and the download waits for it.
        contestarConfirmacion(QStringLiteral("confirmar"));
        p->findChild<QPushButton*>(boton)->click();
        // The attempt to open the file is the signal that it has already been written, so its name
        // and content can be read from here on. The fake records the path in both rows, including
        // the one where no application can open it.
        QTRY_COMPARE(archivos_->abiertos.size(), 1);
        const QString archivo = archivos_->abiertos.first();
        QVERIFY2(QFileInfo(archivo).fileName().startsWith(prefijo), qPrintable(archivo));
        QVERIFY(archivo.endsWith(QStringLiteral(".sql")));
        QFile f(archivo);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(f.readAll()), sql);
        if (seAbre) {
            QTRY_COMPARE(tituloDelAviso(), titulo);
            QCOMPARE(mensajeDelAviso(), QStringLiteral("Archivo descargado correctamente"));
        } else {
            // Sin programa que lo abra, el aviso del kit dice dónde quedó y ofrece guardarlo.
            QTRY_VERIFY(avisoArchivoNoAbierto().contains(QDir::toNativeSeparators(archivo)));
            QVERIFY(contestarAvisoArchivoNoAbierto(QStringLiteral("cancelar")));
        }
        // Waits for the operation to be released before the test ends, so the coroutine is not
        // still running when cleanup destroys the screen and the services.
        QTRY_VERIFY(!c().operacionSqlEnCurso());
    }

    // Cancelar la confirmación no pide nada ni avisa; un respaldo de puros blancos cuenta como
    // vacío y no deja archivo.
    void descargaCanceladaOVacia() {
        backend_->responderTexto("GET", "/sistema/respaldo-sql/datos", 200, QStringLiteral("  \n\n\t \n"));
        comoUsuario(QStringLiteral("ADMINISTRADOR"));
        auto* p = abrir();
        QVERIFY(p);
        QTRY_VERIFY(visible(p, "descargarDatosSql"));
        // The first half cancels and the second confirms, both by calling the controller directly
        // and waiting for it to finish. Once the call has ended, a count of 0 is conclusive,
        // because no request can still be on its way from it. The same answer stays scripted for
        // both halves.
        contestarConfirmacion(QStringLiteral("cancelar"));
        esperar(c().descargarRespaldoDatosSql());
        QCOMPARE(backend_->cuantas("GET", "/sistema/respaldo-sql/datos"), 0);
        QVERIFY(mensajeDelAviso().isEmpty());

        contestarConfirmacion(QStringLiteral("confirmar"));
        esperar(c().descargarRespaldoDatosSql());
        QCOMPARE(backend_->cuantas("GET", "/sistema/respaldo-sql/datos"), 1);
        QCOMPARE(mensajeDelAviso(), QStringLiteral("El servidor devolvió un archivo vacío"));
        QVERIFY(archivos_->abiertos.isEmpty());
    }

    // Mientras baja el de datos, las otras dos líneas se apagan y la suya gira.
    void unaOperacionSqlALaVez() {
        RespuestaFalsa lenta = RespuestaFalsa::texto(200, QStringLiteral("INSERT 1;"));
        // The delay keeps the download running long enough to inspect the intermediate state. If
        // it were too short, the checks on the disabled lines could run after the operation had
        // already ended.
        lenta.retrasoMs = 400;
        backend_->responder("GET", "/sistema/respaldo-sql/datos", lenta);
        comoUsuario(QStringLiteral("ADMINISTRADOR"));
        auto* p = abrir();
        QVERIFY(p);
        QTRY_VERIFY(visible(p, "descargarDatosSql"));
        contestarConfirmacion(QStringLiteral("confirmar"));
        auto* datos = w<QPushButton>(p, "descargarDatosSql");
        datos->click();
        QTRY_VERIFY(c().descargandoDatosSql.value());
        QVERIFY(!w<QPushButton>(p, "descargarEstructuraSql")->isEnabled());
        QVERIFY(!w<QPushButton>(p, "cargarSql")->isEnabled());
        QVERIFY(!datos->isEnabled());
        QVERIFY(datos->findChild<IndicadorCircular*>(QStringLiteral("girando"))->isVisible());
        // La carga no empieza mientras tanto.
        esperar(c().cargarRespaldoSql());
        QVERIFY(archivos_->extensionesPedidas.isEmpty());
        // When the first download ends the lock must be lifted, not just the spinner hidden.
        // Checking another line, and not the one that was clicked, shows that the block was
        // shared.
        QTRY_VERIFY(!c().descargandoDatosSql.value());
        QVERIFY(w<QPushButton>(p, "cargarSql")->isEnabled());
        QVERIFY(!datos->findChild<IndicadorCircular*>(QStringLiteral("girando"))->isVisible());
    }

    // La carga manda el archivo elegido con su nombre (".sql" al final si no lo trae) y avisa
    // el "mensaje" de la respuesta, o el de siempre.
    void cargaSql_data() {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("enviado");
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<QString>("aviso");
        // The extension is recognised whatever its case, so "respaldo.SQL" is sent unchanged and
        // does not become "respaldo.SQL.sql". In the other row "respaldo" gains the ending. The
        // rows also alternate between an answer without a message, which uses the fixed text, and
        // one with its own message.
        QTest::newRow("mayúsculas") << "respaldo.SQL" << "respaldo.SQL" << "" << "Respaldo importado correctamente";
        QTest::newRow("sin extensión") << "respaldo" << "respaldo.sql" << "Importadas 12 tablas"
                                       << "Importadas 12 tablas";
    }
    void cargaSql() {
        QFETCH(QString, nombre);
        QFETCH(QString, enviado);
        QFETCH(QString, mensaje);
        QFETCH(QString, aviso);
        QTemporaryDir dir;
        const QString ruta = dir.filePath(nombre);
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("CREATE TABLE x (id int);");
        // The file has to be closed before the import starts, so that the content is flushed to
        // disk and what the controller reads is complete.
        f.close();
        archivos_->elegidos = {ruta};
        backend_->responder("POST", "/sistema/respaldo-sql/importar", 200,
                            mensaje.isEmpty() ? Json::object() : Json{{"mensaje", mensaje.toStdString()}});
        comoUsuario(QStringLiteral("ADMINISTRADOR"));
        auto* p = abrir();
        QVERIFY(p);
        QTRY_VERIFY(visible(p, "cargarSql"));
        // Filled by the prepared reply when the confirmation appears. It is checked after the
        // request has been counted, which guarantees that the confirmation has already been
        // answered.
        QString texto;
        contestarConfirmacion(QStringLiteral("confirmar"), &texto);
        w<QPushButton>(p, "cargarSql")->click();
        QTRY_COMPARE(backend_->cuantas("POST", "/sistema/respaldo-sql/importar"), 1);
        QVERIFY(texto.startsWith(QStringLiteral("Selecciona un archivo .sql generado por Nuvra")));
        QCOMPARE(archivos_->extensionesPedidas, QStringList{QStringLiteral("sql")});
        // The upload must be a multipart body with a single part. The field name, file name,
        // content type and bytes are compared one by one, because the server receives them as
        // separate pieces and an error in one of them would not show in the others.
        const auto partes = backend_->peticiones().last().partes();
        QCOMPARE(partes.size(), 1);
        QCOMPARE(partes.first().nombre, QStringLiteral("archivo"));
        QCOMPARE(partes.first().nombreArchivo, enviado);
        QCOMPARE(partes.first().tipoContenido, QStringLiteral("application/sql"));
        QCOMPARE(partes.first().datos, QByteArray("CREATE TABLE x (id int);"));
        QTRY_COMPARE(mensajeDelAviso(), aviso);
        QCOMPARE(tituloDelAviso(), QStringLiteral("Cargar SQL"));
        QTRY_VERIFY(!c().importandoSql.value());
    }

    // Salir de la configuración mientras se importa el respaldo: la falla que llega después no
    // sale sobre la pantalla siguiente.
    void salirMientrasSeImportaNoAvisa() {
        QTemporaryDir dir;
        const QString ruta = dir.filePath(QStringLiteral("respaldo.sql"));
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("CREATE TABLE x (id int);");
        f.close();
        archivos_->elegidos = {ruta};
        backend_->responder("POST", "/sistema/respaldo-sql/importar", 500, Json{{"mensaje", "tarde"}});
        // Holds the failure back for 200 ms, which leaves time to leave the screen while the
        // request is in flight. Without the delay the error could be announced before the
        // navigation and the test would prove nothing.
        backend_->retrasar(QStringLiteral("POST"), QStringLiteral("/sistema/respaldo-sql/importar"), 200);
        QVERIFY(tocarCargarSqlConfirmando());
        QTRY_COMPARE(backend_->cuantas("POST", "/sistema/respaldo-sql/importar"), 1);
        // Any banner already on display is removed, so a "Cargar SQL" title found at the end can
        // only have been produced after this point.
        AppBanner::cerrarActual();
        QVERIFY(nav_->reemplazarTodoCon(QStringLiteral("/")));
        // Waits until no scoped coroutine is left alive, which means that the import has either
        // finished or been cancelled. The zero-length wait that follows processes the events still
        // in the queue, where a late notice could be waiting.
        QVERIFY(hastaQue([] { return corrutinasConAlcanceVivas() == 0; }));
        QTest::qWait(0);
        // La pantalla de inicio puede avisar lo suyo; la de la configuración, ya nada.
        QVERIFY2(tituloDelAviso() != QStringLiteral("Cargar SQL"), qPrintable(mensajeDelAviso()));
    }

    // Un respaldo mayor que el límite se rechaza por su tamaño, sin leerlo ni mandar nada. El
    // archivo es disperso: ocupa su tamaño sin escribirlo.
    void cargaSqlDemasiadoGrandeSeRechazaSinLeerla() {
        QTemporaryDir dir;
        const QString ruta = dir.filePath(QStringLiteral("enorme.sql"));
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // One byte over the limit is the smallest size that must be rejected. It is derived from
        // the service constant, but the notice expected below spells out 512 MB, so changing the
        // limit also means changing that text.
        QVERIFY(f.resize(ApiSistemaService::limiteRespaldoSqlBytes + 1));
        f.close();
        archivos_->elegidos = {ruta};
        backend_->responder("POST", "/sistema/respaldo-sql/importar", 200, Json::object());
        QVERIFY(tocarCargarSqlConfirmando());
        QTRY_COMPARE(mensajeDelAviso(), QStringLiteral("El archivo pesa más de 512 MB, lo más que se puede importar."));
        QCOMPARE(tituloDelAviso(), QStringLiteral("Cargar SQL"));
        // The notice by itself would not show that the upload was avoided, so the request count is
        // checked too. The endpoint has a successful answer scripted, which means that a mistaken
        // upload would be accepted and would be caught here by the count.
        QCOMPARE(backend_->cuantas("POST", "/sistema/respaldo-sql/importar"), 0);
        QVERIFY(!c().importandoSql.value());
    }

    // Las acciones de administrador se revisan en la acción y no solo escondiendo su línea: un
    // vendedor que llega a ellas ve «Sin permiso» y no se pide nada al servidor.
    void accionesDeAdministradorSinElRol_data() {
        // The number is an index into the array of actions in the test body, so both lists must
        // keep the same order. The method and path in the row identify the request that must not
        // be sent by that action.
        QTest::addColumn<int>("accion");
        QTest::addColumn<QString>("metodo");
        QTest::addColumn<QString>("ruta");
        QTest::newRow("datos SQL") << 0 << "GET" << "/sistema/respaldo-sql/datos";
        QTest::newRow("estructura SQL") << 1 << "GET" << "/sistema/respaldo-sql/estructura";
        QTest::newRow("cargar SQL") << 2 << "POST" << "/sistema/respaldo-sql/importar";
        QTest::newRow("diagnóstico push") << 3 << "GET" << "/sistema/fcm/estado";
        QTest::newRow("auditoría push") << 4 << "GET" << "/sistema/fcm/auditoria";
    }
    void accionesDeAdministradorSinElRol() {
        QFETCH(int, accion);
        QFETCH(QString, metodo);
        QFETCH(QString, ruta);
        comoUsuario(QStringLiteral("VENDEDOR"));
        QVERIFY(abrir());
        QTRY_VERIFY(!c().esAdministrador.value());
        // Sin respuesta puesta para la confirmación: si se abriera, la acción no terminaría.
        const std::function<QCoro::Task<>()> acciones[] = {
            [this] { return c().descargarRespaldoDatosSql(); }, [this] { return c().descargarRespaldoEstructuraSql(); },
            [this] { return c().cargarRespaldoSql(); },         [this] { return c().abrirDiagnosticoFcm(); },
            [this] { return c().verAuditoriaFcm(); }};
        esperar(acciones[accion]());
        QCOMPARE(tituloDelAviso(), QStringLiteral("Sin permiso"));
        QVERIFY2(mensajeDelAviso().startsWith(QStringLiteral("Solo un administrador puede ")), qPrintable(mensajeDelAviso()));
        QCOMPARE(backend_->cuantas(metodo, ruta), 0);
        QVERIFY(archivos_->extensionesPedidas.isEmpty());
    }

    // Sin archivo elegido no se manda nada.
    void cargaSinArchivo() {
        comoUsuario(QStringLiteral("ADMINISTRADOR"));
        auto* p = abrir();
        QVERIFY(p);
        // El rol llega con /auth/me: antes de eso la pantalla aún no sabe que es administrador.
        QTRY_VERIFY(visible(p, "cargarSql"));
        contestarConfirmacion(QStringLiteral("confirmar"));
        // Nothing was placed in the list of chosen files, which stands for the user closing the
        // chooser without a selection. That counts as a change of mind and not as an error, so no
        // notice is expected.
        esperar(c().cargarRespaldoSql());
        QCOMPARE(backend_->cuantas("POST", "/sistema/respaldo-sql/importar"), 0);
        QVERIFY2(mensajeDelAviso().isEmpty(), qPrintable(tituloDelAviso() + QStringLiteral(": ") + mensajeDelAviso()));
    }

    // El tamaño y la zona: vacío sin zona, y con una zona guardada.
    void infoDeMapas() {
        comoUsuario(QStringLiteral("VENDEDOR"));
        auto* p = abrir();
        QVERIFY(p);
        QTRY_COMPARE(w<QLabel>(p, "infoMapas")->text(),
                     QStringLiteral("0.0 MB / 200 MB máx.\nSin zona descargada aún"));
        // The size is divided by 1,048,576 and shown with one decimal: 39,216,333 bytes are about
        // 37.3996 MB, which gives "37.4". The button is needed because the fake's values were
        // changed after the screen had read them.
        gps_->bytes = 39216333;
        gps_->zona = ZonaMapaGuardada{19.4, -99.1, 25, 11, 14, QDateTime(QDate(2025, 3, 5), QTime(16, 7))};
        w<QToolButton>(p, "actualizarTamanoMapas")->click();
        QTRY_COMPARE(c().infoTamanoMapas.value(), QStringLiteral("37.4 MB / 200 MB máx."));
        // The radius 25 and the zooms 11 and 14 appear as "25 km" and "z11–14". The date is
        // written day first and the time on a 12-hour clock, so 16:07 becomes "4:07 p. m.".
        QCOMPARE(c().infoZonaMapa.value(), QStringLiteral(u"Zona 25 km · z11–14 · 05/03/2025 4:07 p. m."));
    }

    // Solo con datos móviles se pregunta antes de bajar; con Wi-Fi, Ethernet o sin red no.
    void datosMovilesPreguntan_data() {
        QTest::addColumn<QList<TipoConexion>>("conexiones");
        QTest::addColumn<bool>("pregunta");
        // The first two rows show that an absent network next to the mobile one does not remove
        // the question. Wi-Fi next to mobile does, because the download need not use the data
        // plan.
        QTest::newRow("solo móvil") << QList<TipoConexion>{TipoConexion::movil} << true;
        QTest::newRow("móvil y sin red") << QList<TipoConexion>{TipoConexion::movil, TipoConexion::ninguna} << true;
        QTest::newRow("wifi y móvil") << QList<TipoConexion>{TipoConexion::wifi, TipoConexion::movil} << false;
        QTest::newRow("ethernet") << QList<TipoConexion>{TipoConexion::ethernet} << false;
        QTest::newRow("sin red") << QList<TipoConexion>{TipoConexion::ninguna} << false;
    }
    void datosMovilesPreguntan() {
        QFETCH(QList<TipoConexion>, conexiones);
        QFETCH(bool, pregunta);
        gps_->conexiones = conexiones;
        comoUsuario(QStringLiteral("VENDEDOR"));
        QVERIFY(abrir());
        bool pregunto = false;
        // The reply cancels, so a question that appears stops the download. This gives two signs
        // that must agree: the flag says that the question was shown, and the download counter is
        // 0 with it and 1 without it. The flag is captured by reference and read after the action
        // has ended.
        alAparecer<PaginaModal>([&pregunto](PaginaModal* pagina) {
            pregunto = true;
            pagina->findChild<QPushButton*>(QStringLiteral("cancelar"))->click();
        });
        esperar(c().descargarZonaMapa());
        QCOMPARE(pregunto, pregunta);
        QCOMPARE(gps_->descargas, pregunta ? 0 : 1);
    }

    // Desde la posición: 25 km y zoom 11 a 14; todo en caché da 0 nuevos; el avance queda en 1
    // y el texto de avance se borra. Con el límite, su nota.
    void descargaDeZona_data() {
        QTest::addColumn<bool>("limite");
        QTest::addColumn<QString>("aviso");
        QTest::newRow("todo en caché") << false << "Listo: 0 nuevos, 120 ya en caché, 0 errores";
        QTest::newRow("límite") << true << "Listo: 0 nuevos, 120 ya en caché, 0 errores (detenido: límite de almacenamiento)";
    }
    void descargaDeZona() {
        QFETCH(bool, limite);
        QFETCH(QString, aviso);
        // The three counts add up to 120, so the fake reports progress up to 120 of 120 and the
        // final value is exactly 1.0. The last field is the storage limit mark, which adds the
        // note in brackets without changing the counts.
        gps_->resultado = ResultadoDescargaZona{0, 120, 0, limite};
        comoUsuario(QStringLiteral("VENDEDOR"));
        auto* p = abrir();
        QVERIFY(p);
        w<QPushButton>(p, "descargarZona")->click();
        QTRY_COMPARE(mensajeDelAviso(), aviso);
        QCOMPARE(tituloDelAviso(), QStringLiteral("Mapas"));
        // The latitude can be compared exactly because it passes unchanged from posicionActual to
        // the download, with no arithmetic in between. The radius and zooms below are those chosen
        // by the controller for a new zone.
        QCOMPARE(gps_->latitudPedida, 19.43);
        QCOMPARE(gps_->radioPedido, 25.0);
        QCOMPARE(gps_->zoomMinPedido, 11);
        QCOMPARE(gps_->zoomMaxPedido, 14);
        QTRY_VERIFY(!c().descargandoZonaMapa.value());
        QCOMPARE(c().progresoZonaMapa.value(), 1.0);
        QCOMPARE(c().textoProgresoZonaMapa.value(), QString());
        // Shows that the zone text was read again after the download, since the test started with
        // no zone. The prefix is enough because the date format is covered by infoDeMapas.
        QVERIFY(c().infoZonaMapa.value().startsWith(QStringLiteral("Zona 25 km")));
        QVERIFY(w<QPushButton>(p, "descargarZona")->isEnabled());
    }

    // Vaciar olvida la zona: "Actualizar zona guardada" ya no tiene qué bajar. Sin posición,
    // su aviso.
    void zonaOlvidadaYSinPosicion() {
        // Uses a radius and zooms that differ from the ones used for a new zone, and a size of
        // exactly 1 MB, so the texts checked after emptying cannot be leftovers from before.
        gps_->zona = ZonaMapaGuardada{19.4, -99.1, 10, 12, 15, QDateTime(QDate(2025, 3, 5), QTime(8, 0))};
        gps_->bytes = 1048576;
        comoUsuario(QStringLiteral("VENDEDOR"));
        auto* p = abrir();
        QVERIFY(p);
        w<QPushButton>(p, "vaciarMapas")->click();
        QTRY_COMPARE(mensajeDelAviso(), QStringLiteral("Caché de OpenStreetMap vaciada"));
        QCOMPARE(c().infoTamanoMapas.value(), QStringLiteral("0.0 MB / 200 MB máx."));
        QCOMPARE(c().infoZonaMapa.value(), QStringLiteral("Sin zona descargada aún"));
        // The argument asks for the saved zone to be updated in place of a new one around the
        // current position. There is none after emptying, so the action ends with a notice before
        // looking for a position or downloading.
        esperar(c().descargarZonaMapa(true));
        QCOMPARE(mensajeDelAviso(), QStringLiteral("No hay zona guardada para actualizar"));
        gps_->falloPosicion = QStringLiteral("Sin permiso de ubicación");
        esperar(c().descargarZonaMapa());
        QCOMPARE(mensajeDelAviso(), QStringLiteral("No se pudo obtener GPS: Sin permiso de ubicación"));
        // Covers both failures at once: neither the missing zone nor the missing position reached
        // the download.
        QCOMPARE(gps_->descargas, 0);
    }

    // Apagar el GPS guarda la marca, cambia texto e icono; un fallo lo deja como estaba; a un
    // vendedor no le hace nada.
    void interruptorGps() {
        comoUsuario(QStringLiteral("ADMINISTRADOR"));
        auto* p = abrir();
        QVERIFY(p);
        QTRY_VERIFY(visible(p, "gpsObligatorio"));
        auto* caja = w<QCheckBox>(p, "gpsObligatorio");
        QVERIFY(caja->isChecked());
        caja->click();
        // The box says that the GPS is required, while the stored value says that it is turned
        // off. Clearing the box must therefore save true, and the property below takes that same
        // value.
        QTRY_COMPARE(gpsGuardado_, QList<bool>{true});
        QTRY_VERIFY(c().gpsDesactivadoAdmin.value());
        QVERIFY(!caja->isChecked());
        QCOMPARE(w<QLabel>(p, "gpsObligatorioSub")->text(),
                 QStringLiteral(u"Apagado: no se pide “Permitir todo el tiempo” ni se envía tu ubicación. Solo para "
                                u"administrador."));
        QCOMPARE(w<QLabel>(p, "iconoGps")->property("icono").toString(), QStringLiteral("location_off"));
        QCOMPARE(mensajeDelAviso(),
                 QStringLiteral("GPS desactivado en este teléfono: ya no se pedirá ni se enviará tu ubicación."));

        falloGps_ = QStringLiteral("sin almacén");
        // A click toggles the check box by itself before the save has failed. The checks below
        // make sure that the box is brought back to match the property, which keeps the last value
        // that was saved.
        caja->click();
        QTRY_COMPARE(mensajeDelAviso(), QStringLiteral("No se pudo cambiar: sin almacén"));
        // The wait for the saving flag comes before the two state checks, because the notice may
        // appear while the operation is still finishing and the box has not yet been restored.
        QTRY_VERIFY(!c().guardandoGpsObligatorio.value());
        QVERIFY(c().gpsDesactivadoAdmin.value());
        QVERIFY(!caja->isChecked());
    }
    void gpsDeVendedorNoCambia() {
        comoUsuario(QStringLiteral("VENDEDOR"));
        QVERIFY(abrir());
        // Calls the controller directly, since the line is hidden from this user. Passing false
        // asks for the GPS to be turned off, so an empty list of saved values shows that the role
        // is checked in the action itself.
        esperar(c().cambiarGpsObligatorio(false));
        QVERIFY(gpsGuardado_.isEmpty());
        QVERIFY(!c().gpsDesactivadoAdmin.value());
    }

    // El día del servidor: los puntos son los renglones no vacíos; sin puntos no hay archivo.
    void gpsDelDia_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("aviso");
        QTest::addColumn<bool>("archivo");
        // The text splits into five pieces at the line breaks: a point, an empty one, one with two
        // spaces, another point and an empty one at the end. Two of them have content, which gives
        // "2 puntos". In the next row none has, so the date is named in the notice.
        QTest::newRow("dos puntos") << "19.43,-99.13\n\n  \n19.44,-99.12\n" << "2 puntos descargados" << true;
        QTest::newRow("solo blancos") << " \n\n\t\n" << "Sin coordenadas en servidor para 2026-03-04" << false;
    }
    void gpsDelDia() {
        QFETCH(QString, texto);
        QFETCH(QString, aviso);
        QFETCH(bool, archivo);
        backend_->responderTexto("GET", "/monitoreo/mi-recorrido.txt", 200, texto);
        comoUsuario(QStringLiteral("VENDEDOR"));
        QVERIFY(abrir());
        esperar(c().descargarGpsDia(QDate(2026, 3, 4)));
        // The download is the latest request because the controller call has been awaited to the
        // end. The date is sent in year-month-day form, the same form used in the file name and in
        // the notice for an empty day.
        const auto pedida = backend_->peticiones().last();
        QCOMPARE(pedida.ruta, QStringLiteral("/monitoreo/mi-recorrido.txt"));
        QCOMPARE(pedida.parametro(QStringLiteral("fecha")), QStringLiteral("2026-03-04"));
        QCOMPARE(pedida.cabecera(QStringLiteral("Accept")), QStringLiteral("text/plain"));
        QCOMPARE(mensajeDelAviso(), aviso);
        QCOMPARE(tituloDelAviso(), QStringLiteral("GPS servidor"));
        QCOMPARE(archivos_->abiertos.size(), archivo ? 1 : 0);
        if (archivo) {
            QCOMPARE(QFileInfo(archivos_->abiertos.first()).fileName(), QStringLiteral("gps_recorrido_2026-03-04.txt"));
            QFile f(archivos_->abiertos.first());
            QVERIFY(f.open(QIODevice::ReadOnly));
            // The blank lines left out of the count are still in the file: the saved text must be
            // identical to what the server sent.
            QCOMPARE(QString::fromUtf8(f.readAll()), texto);
        }
        QVERIFY(!c().descargandoGpsServidor.value());
    }

    // Desde el usuario: la acción de ajustes del inicio y de la caja abre esta pantalla, y su
    // línea de la terminal abre la de la terminal de cobro; un vendedor no tiene esa línea.
    void entradasDesdeElUsuario() {
        QString destino;
        // Takes the destination from the card that the home screen would offer, found by its
        // title. If the card were missing the text would stay empty and the comparison below would
        // fail.
        for (const auto& t : HomePantalla::tarjetasPara(AppCapacidades::desdeRol(QStringLiteral("VENDEDOR")), 0, 0))
            if (t.titulo == QStringLiteral("Configuración")) destino = t.destino;
        QCOMPARE(destino, QStringLiteral("/configuracion"));

        comoUsuario(QStringLiteral("ADMINISTRADOR"));
        // Opens the route the way the home screen does, without passing through abrir, so this
        // test has to wait for the screen and for the administrator line by itself.
        HomeController::abrirRuta(QStringLiteral("/configuracion"));
        QTRY_VERIFY(qobject_cast<ConfiguracionPantalla*>(nav_->pantallaActual()));
        auto* p = nav_->pantallaActual();
        QTRY_VERIFY(visible(p, "abrirTerminalMp"));
        w<QPushButton>(p, "abrirTerminalMp")->click();
        QTRY_COMPARE(nav_->rutaActual(), QStringLiteral("/configuracion-mercadopago"));
        nav_->volver();
        QTRY_COMPARE(nav_->rutaActual(), QStringLiteral("/configuracion"));
        // The current screen is asked for again after going back, so the test does not rely on the
        // earlier pointer still being the one on display.
        w<QPushButton>(nav_->pantallaActual(), "abrirImpresoras")->click();
        QTRY_COMPARE(nav_->rutaActual(), QStringLiteral("/modulo-impresoras-bluetooth"));
    }

    // "Ver consola" abre la terminal con lo que se anotó desde el arranque.
    void verConsolaAbreLaTerminal() {
        backend_->responder("GET", "/articulos/aprendizaje-busqueda", 200, mapaSinonimos());
        auto& consola = buscar<AppConsoleService>();
        // Recorded before the configuration or the console screen exists. Finding it in the
        // terminal shows that the screen reads the history kept by the service and not just what
        // arrives while it is open.
        consola.registrarError(QStringLiteral("Timeout al sincronizar"), QStringLiteral("Sync"));
        comoUsuario(QStringLiteral("VENDEDOR"));
        auto* p = abrir();
        QVERIFY(p);
        w<QPushButton>(p, "abrirConsola")->click();
        QTRY_COMPARE(nav_->rutaActual(), QStringLiteral("/consola-sistema"));
        auto* terminal = qobject_cast<ConsolaSistemaPantalla*>(nav_->pantallaActual());
        QVERIFY(terminal);
        QTRY_VERIFY(terminal->registro()->isVisible());
        // The entry must be the last line, with its level and source in brackets. The comparison
        // uses the ending because the time and any earlier entries come before it.
        QVERIFY(terminal->registro()->document()->toPlainText().endsWith(
            QStringLiteral("[ERROR] [Sync] Timeout al sincronizar")));
    }

    // El resumen de lo aprendido: con la lista de artículos abierta lo cuenta su buscador
    // (" sinónimos"); sin ella, lo que dé el servidor (" sinónimos aprendidos"), y ceros si
    // no hay nada o la lectura falla. Un término sin sinónimos no cuenta.
    void resumenDeSinonimos_data() {
        QTest::addColumn<bool>("conLista");
        QTest::addColumn<int>("estado");
        QTest::addColumn<Json>("cuerpo");
        QTest::addColumn<QString>("resumen");
        // The first two rows receive the same map and the same totals, so the different ending of
        // the text is what reveals which source did the counting.
        QTest::newRow("con la lista de artículos") << true << 200 << mapaSinonimos() << "2 términos | 3 sinónimos";
        QTest::newRow("sin la lista") << false << 200 << mapaSinonimos() << "2 términos | 3 sinónimos aprendidos";
        QTest::newRow("nada aprendido") << false << 200 << Json{{"sinonimosPorTermino", Json::object()}}
                                        << "0 términos | 0 sinónimos aprendidos";
        QTest::newRow("lectura fallida") << false << 500 << Json{{"mensaje", "caído"}}
                                         << "0 términos | 0 sinónimos aprendidos";
    }
    void resumenDeSinonimos() {
        QFETCH(bool, conLista);
        QFETCH(int, estado);
        QFETCH(Json, cuerpo);
        QFETCH(QString, resumen);
        backend_->responder("GET", "/articulos/aprendizaje-busqueda", estado, cuerpo);
        // Both services are registered before the screen opens, because the summary is worked out
        // when the configuration loads. Creating them later would leave the server as the source.
        if (conLista) {
            Registro::instancia().crear<BusquedaArticulosService>();
            Registro::instancia().crear<ListarArticulosController>();
        }
        comoUsuario(QStringLiteral("VENDEDOR"));
        auto* p = abrir();
        QVERIFY(p);
        QTRY_COMPARE(c().resumenAprendizaje.value(), resumen);
        // The property is checked first and then the label, which must show the same summary on
        // its last line. This separates a wrong count from a count that did not reach the screen.
        QVERIFY(w<QLabel>(p, "lineaSinonimosIaSub")->text().endsWith(QStringLiteral("\nGuardados: ") + resumen));
        // El resumen no avisa nunca, ni cuando la lectura falla (la lista abierta sí avisa de
        // su propio catálogo, que aquí no se contesta).
        if (!conLista) QVERIFY(mensajeDelAviso().isEmpty());
    }

    // La lista, de un vendedor también: del buscador si está registrado, si no del servidor;
    // los términos en orden, sin los que no tienen sinónimos, y el título cuenta renglones.
    void listaDeSinonimos_data() {
        QTest::addColumn<bool>("conBuscador");
        QTest::addColumn<Json>("cuerpo");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("texto");
        // The lines are in alphabetical order although the map is written with "tornillo" first.
        // The term without synonyms produces no line, so the title counts 2 and not 3. Synonyms of
        // one term are joined with a comma and a space.
        const QString lineas = QStringLiteral(u"taladro → taladr\ntornillo → tornilo, tornnillo");
        QTest::newRow("del servidor") << false << mapaSinonimos() << "Sinónimos guardados (2)" << lineas;
        QTest::newRow("del buscador") << true << mapaSinonimos() << "Sinónimos guardados (2)" << lineas;
        QTest::newRow("ninguno") << false << Json{{"sinonimosPorTermino", {{"vacio", Json::array()}}}}
                                 << "Sinónimos con IA"
                                 << "Aún no hay sinónimos guardados.\nPulsa Generar para pedirlos a Gemini/Groq/OpenAI.";
    }
    void listaDeSinonimos() {
        QFETCH(bool, conBuscador);
        QFETCH(Json, cuerpo);
        QFETCH(QString, titulo);
        QFETCH(QString, texto);
        backend_->responder("GET", "/articulos/aprendizaje-busqueda", 200, cuerpo);
        // Here just the search service is registered, without the list controller used in the
        // summary test. The result must be identical to the server's, so the user cannot tell
        // where the list came from.
        if (conBuscador) Registro::instancia().crear<BusquedaArticulosService>();
        comoUsuario(QStringLiteral("VENDEDOR"));
        auto* p = abrir();
        QVERIFY(p);
        w<QPushButton>(p, "verSinonimosIa")->click();
        DialogoTarjeta* d = nullptr;
        QTRY_VERIFY((d = dialogoAbierto(QStringLiteral("dialogoSinonimosIa"))));
        QCOMPARE(tituloDe(d), titulo);
        QCOMPARE(textoDe(d), texto);
        // The text must be selectable with the mouse, so that the synonyms can be copied from the
        // dialog.
        QVERIFY(d->findChild<QLabel*>(QStringLiteral("texto"))->textInteractionFlags() & Qt::TextSelectableByMouse);
        QVERIFY(tocarEnDialogo(d, "cerrar"));
    }

    // Un vendedor ve el candado en lugar de "Generar", abre la lista tocando la línea y, si
    // llega a pedir la generación, solo recibe el aviso.
    void vendedorConCandado() {
        backend_->responder("GET", "/articulos/aprendizaje-busqueda", 200, mapaSinonimos());
        comoUsuario(QStringLiteral("VENDEDOR"));
        auto* p = abrir();
        QVERIFY(p);
        QVERIFY(visible(p, "candadoSinonimosIa"));
        QVERIFY(!visible(p, "generarSinonimosIa"));
        QVERIFY(!visible(p, "generandoSinonimosIa"));
        w<QPushButton>(p, "lineaSinonimosIa")->click();
        DialogoTarjeta* d = nullptr;
        QTRY_VERIFY((d = dialogoAbierto(QStringLiteral("dialogoSinonimosIa"))));
        QVERIFY(tocarEnDialogo(d, "cerrar"));
        // The button is not available to this user, so the action is called directly. The notice
        // and the POST count of 0 together show that it stops before asking for confirmation or
        // starting a job.
        esperar(c().generarSinonimosBusquedaConIa());
        QCOMPARE(tituloDelAviso(), QStringLiteral("Sinónimos IA"));
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Solo un administrador puede generar sinónimos con IA."));
        QCOMPARE(backend_->cuantas("POST", "/articulos/aprendizaje-busqueda/generar-ia"), 0);
    }

    // La generación de un administrador contra el trabajo del servidor: el indicador mientras
    // corre, el motor, el aviso (el del servidor o los guardados) y luego la lista; una falla
    // del trabajo solo avisa, y cancelar la confirmación no pide nada.
    void generacionConIa_data() {
        QTest::addColumn<bool>("confirma");
        QTest::addColumn<Json>("final");
        QTest::addColumn<QString>("aviso");
        QTest::addColumn<bool>("abreLista");
        // An empty message makes the notice fall back to the number saved, here "Se guardaron 12
        // sinónimo(s).". The next answer carries its own text, which takes precedence over its
        // count of 3, and has no display name for the engine.
        const Json listo12{{"estado", "listo"}, {"guardados", 12}, {"mensaje", ""}, {"motor", "gemini"},
                           {"nombreMotor", "Gemini"}};
        const Json listoConMensaje{{"estado", "listo"}, {"guardados", 3}, {"mensaje", "Listo: 3 nuevos"},
                                   {"motor", "groq"}};
        const Json fallido{{"estado", "error"}, {"errorMsg", "Sin cuota del proveedor"}};
        QTest::newRow("12 sin mensaje") << true << listo12 << "Se guardaron 12 sinónimo(s)." << true;
        QTest::newRow("con mensaje") << true << listoConMensaje << "Listo: 3 nuevos" << true;
        QTest::newRow("trabajo fallido") << true << fallido << "Sin cuota del proveedor" << false;
        QTest::newRow("cancelada") << false << listo12 << "" << false;
    }
    void generacionConIa() {
        QFETCH(bool, confirma);
        QFETCH(Json, final);
        QFETCH(QString, aviso);
        QFETCH(bool, abreLista);
        backend_->responder("GET", "/articulos/aprendizaje-busqueda", 200, mapaSinonimos());
        // The generation takes two steps: the POST returns the job identifier and the GET for that
        // identifier returns its final state. The second one is delayed by 400 ms so that the
        // running indicator can be observed before the result arrives.
        backend_->responder("POST", "/articulos/aprendizaje-busqueda/generar-ia", 200,
                            Json{{"idTrabajo", "t1"}, {"mensajeEstado", "En cola"}});
        backend_->responder("GET", "/articulos/aprendizaje-busqueda/generar-ia/t1",
                            RespuestaFalsa::json(200, final).conRetraso(400));
        comoUsuario(QStringLiteral("ADMINISTRADOR"));
        auto* p = abrir();
        QVERIFY(p);
        QTRY_VERIFY(visible(p, "generarSinonimosIa"));
        QVERIFY(!visible(p, "candadoSinonimosIa"));
        w<QPushButton>(p, "generarSinonimosIa")->click();
        // The confirmation is looked for by hand here, without the prepared reply, because its
        // text has to be checked while it is still open.
        PaginaModal* confirmacion = nullptr;
        QTRY_VERIFY2((confirmacion = primeroVisible<PaginaModal>()), "No apareció la confirmación");
        QVERIFY(confirmacion->findChild<TextoLineas*>(QStringLiteral("mensaje"))
                    ->texto()
                    .startsWith(QStringLiteral("Gemini / Groq / OpenAI leerán una muestra del catálogo")));
        confirmacion->findChild<QPushButton*>(confirma ? QStringLiteral("confirmar") : QStringLiteral("cancelar"))
            ->click();
        if (!confirma) {
            // There is nothing to wait for when a cancellation works, so the test gives the event
            // loop 50 ms in which a mistaken request could go out before counting.
            QTest::qWait(50);
            QCOMPARE(backend_->cuantas("POST", "/articulos/aprendizaje-busqueda/generar-ia"), 0);
            QVERIFY(!c().generandoSinonimosIa.value());
            return;
        }
        // La página puede estar aún tapada por la confirmación que se va: cuenta lo que se
        // mostraría en ella.
        QTRY_VERIFY(w<QWidget>(p, "generandoSinonimosIa")->isVisibleTo(p));
        QVERIFY(!w<QWidget>(p, "generarSinonimosIa")->isVisibleTo(p));
        // Una falla del trabajo llega como la descripción técnica de la petición, con el texto
        // del servidor.
        if (abreLista) QTRY_COMPARE(mensajeDelAviso(), aviso);
        else QTRY_VERIFY2(mensajeDelAviso().contains(aviso), qPrintable(mensajeDelAviso()));
        QCOMPARE(tituloDelAviso(), QStringLiteral("Sinónimos IA"));
        QTRY_VERIFY(!c().generandoSinonimosIa.value());
        QVERIFY(visible(p, "generarSinonimosIa"));
        auto* insignia = AppIaMotorBadge::actual();
        // The engine badge goes with success: it must be present when the job finishes well and
        // absent when it fails. The same column therefore predicts both the badge and the opening
        // of the list.
        QCOMPARE(bool(insignia), abreLista);
        if (insignia) QCOMPARE(insignia->prefijo(), QStringLiteral("Sinónimos con"));
        if (abreLista) {
            DialogoTarjeta* d = nullptr;
            QTRY_VERIFY((d = dialogoAbierto(QStringLiteral("dialogoSinonimosIa"))));
            // The title counts 2 because the list is read again from the scripted map. It is
            // unrelated to the 12 or 3 synonyms that the job says it saved.
            QCOMPARE(tituloDe(d), QStringLiteral("Sinónimos guardados (2)"));
            QVERIFY(tocarEnDialogo(d, "cerrar"));
        } else {
            QTest::qWait(50);
            QVERIFY(!dialogoAbierto(QStringLiteral("dialogoSinonimosIa")));
        }
    }

    // El diagnóstico: el estado del servidor (sin "tokensActivos" son 0), la app siempre
    // apagada, el último registro local de este equipo y su línea en la salida de depuración.
    void diagnosticoPush_data() {
        QTest::addColumn<Json>("estado");
        QTest::addColumn<QStringList>("lineas");
        QTest::addColumn<QString>("depuracion");
        // An absent token count is shown as 0. The two rows hold opposite values for the server
        // and the service account, so swapping one field for the other would be noticed. The last
        // column repeats the same facts in the short form of the debug line.
        QTest::newRow("sin tokensActivos")
            << Json{{"enabled", true}, {"serviceAccountOk", false}}
            << QStringList{"Servidor FCM: encendido", "Service account: no encontrado", "Tokens de tu usuario: 0"}
            << "servidor=on sa=faltante tokens=0";
        QTest::newRow("apagado con tokens")
            << Json{{"enabled", false}, {"serviceAccountOk", true}, {"tokensActivos", 3}}
            << QStringList{"Servidor FCM: apagado", "Service account: OK", "Tokens de tu usuario: 3"}
            << "servidor=off sa=ok tokens=3";
    }
    void diagnosticoPush() {
        QFETCH(Json, estado);
        QFETCH(QStringList, lineas);
        QFETCH(QString, depuracion);
        // Como tras el arranque, que ya intentó registrar este equipo.
        const PushRegistroResultado registro = esperar(PushBootstrap::registerToken());
        backend_->responder("GET", "/sistema/fcm/estado", 200, estado);
        comoUsuario(QStringLiteral("ADMINISTRADOR"));
        auto* p = abrir();
        QVERIFY(p);
        // (QtTest lee el texto en UTF-8; qPrintable lo daría en la página de códigos del sistema.)
        QTest::ignoreMessage(QtDebugMsg, (QStringLiteral("[Push FCM] Diagnóstico: ") + depuracion +
                                          QStringLiteral(" app=apagado ultimo=disabled"))
                                             .toUtf8()
                                             .constData());
        auto* d = abrirDiagnostico(p);
        QVERIFY(d);
        QCOMPARE(tituloDe(d), QStringLiteral("Diagnóstico push FCM"));
        const QStringList texto = textoDe(d).split(u'\n');
        // The dialog text has fixed positions: three lines from the server, one for the
        // application, one for the last local registration, an empty one and then the explanation.
        // Inserting a line means moving all the indexes below it.
        QCOMPARE(texto.mid(0, 3), lineas);
        QCOMPARE(texto.at(3), QStringLiteral("App NUVRA_FCM: APAGADO (este APK no registra tokens)"));
        QCOMPARE(texto.at(4), QStringLiteral("Último registro local: disabled — ") + registro.mensaje);
        QVERIFY(texto.at(5).isEmpty());
        QVERIFY(texto.at(6).startsWith(QStringLiteral("Si ves sin_tokens: ")));
        QStringList botones;
        for (auto* b : d->findChildren<QPushButton*>())
            botones << b->text();
        // The list follows the order of the dialog's children, so it checks both the texts and the
        // order in which the buttons were added.
        QCOMPARE(botones, (QStringList{"Cerrar", "Ver auditoría", "Registrar token", "Enviar prueba"}));
        QVERIFY(tocarEnDialogo(d, "cerrar"));
        // A reading that succeeds leaves no entry in the console under this source, in contrast
        // with a failed one, which is recorded as an error.
        QVERIFY(consolaPush().isEmpty());
    }

    // Sin registro local aún y con un estado vacío o de valores que no son booleanos: todo
    // apagado, 0 tokens y el registro "(aún no intentado)".
    void diagnosticoSinRegistroNiEstado_data() {
        QTest::addColumn<Json>("estado");
        QTest::newRow("vacío") << Json::object();
        // Neither the text "true" nor the number 1 is accepted as a boolean, so both fields are
        // shown as off. A conversion that was more lenient would report the service as on, and one
        // that was stricter could throw.
        QTest::newRow("textos en lugar de booleanos") << Json{{"enabled", "true"}, {"serviceAccountOk", 1}};
    }
    void diagnosticoSinRegistroNiEstado() {
        QFETCH(Json, estado);
        // Builds the dialog content directly from the state, with no screen and no server. This is
        // the way to get the case without any registration, which is passed as an empty optional.
        const QStringList texto = ConfiguracionController::dialogoDiagnosticoFcm(estado, std::nullopt).texto.split(u'\n');
        QCOMPARE(texto.mid(0, 5), (QStringList{"Servidor FCM: apagado", "Service account: no encontrado",
                                               "Tokens de tu usuario: 0",
                                               "App NUVRA_FCM: APAGADO (este APK no registra tokens)",
                                               "Último registro local: (aún no intentado)"}));
    }

    // "Registrar token" cierra el diagnóstico, avisa que este programa no registra tokens y
    // lo anota como aviso; el diagnóstico siguiente lo muestra como el último registro.
    void registrarTokenDesdeElDiagnostico() {
        backend_->responder("GET", "/sistema/fcm/estado", 200, Json{{"enabled", true}});
        comoUsuario(QStringLiteral("ADMINISTRADOR"));
        auto* p = abrir();
        QVERIFY(p);
        auto* d = abrirDiagnostico(p);
        QVERIFY(d);
        QVERIFY(tocarEnDialogo(d, "registrarToken"));
        // Read after the dialog has closed, and held as a copy so that the notice, the console
        // entry and the next dialog can all be compared with the same result.
        const std::optional<PushRegistroResultado> r = PushBootstrap::ultimoResultado();
        QVERIFY(r);
        QCOMPARE(r->estado, QStringLiteral("disabled"));
        QVERIFY(r->mensaje.contains(QStringLiteral("escritorio")));
        QTRY_COMPARE(mensajeDelAviso(), r->mensaje);
        QCOMPARE(tituloDelAviso(), QStringLiteral("Push FCM"));
        QCOMPARE(consolaPush(), QStringList{QStringLiteral(u"WARN Registrar token → disabled: ") + r->mensaje});
        // The dialog is opened a second time because its text is built on opening. The first
        // dialog is already closed, so the pointer has to be replaced by the new one.
        d = abrirDiagnostico(p);
        QVERIFY(d);
        QVERIFY(textoDe(d).contains(QStringLiteral("Último registro local: disabled — ") + r->mensaje));
        QVERIFY(tocarEnDialogo(d, "cerrar"));
    }

    // "Enviar prueba" está bloqueado en este programa: un aviso en la consola, el mensaje que
    // lo explica y la bandera de envío nunca encendida.
    void enviarPruebaBloqueado() {
        backend_->responder("GET", "/sistema/fcm/estado", 200, Json{{"enabled", true}});
        comoUsuario(QStringLiteral("ADMINISTRADOR"));
        auto* p = abrir();
        QVERIFY(p);
        bool encendida = false;
        // The notifier records any change of the property during the test, including a brief one
        // that a final check of the value would miss. It has to be kept in a variable, because the
        // subscription ends when the object is destroyed.
        const QPropertyNotifier vigia = c().enviandoPruebaPush.addNotifier([&] { encendida = true; });
        auto* d = abrirDiagnostico(p);
        QVERIFY(d);
        QVERIFY(tocarEnDialogo(d, "enviarPrueba"));
        QTRY_COMPARE(tituloDelAviso(), QStringLiteral("Push FCM"));
        QVERIFY(mensajeDelAviso().contains(QStringLiteral("NUVRA_FCM")));
        QVERIFY(mensajeDelAviso().contains(QStringLiteral("escritorio")));
        QCOMPARE(consolaPush(), QStringList{QStringLiteral("WARN Enviar prueba bloqueado: APK sin NUVRA_FCM=true")});
        QVERIFY(!encendida);
        // Nada sale hacia el servidor: solo se leyó el estado.
        for (const auto& pedido : backend_->peticiones())
            QVERIFY2(pedido.metodo == QStringLiteral("GET"), qPrintable(pedido.ruta));
    }

    // Las dos formas de fallar del estado: la de una petición con su descripción y cualquier
    // otra con la frase fija; ambas quedan como error en la consola y no abren el diálogo.
    void diagnosticoFallido_data() {
        QTest::addColumn<bool>("peticion");
        QTest::addColumn<QString>("aviso");
        QTest::addColumn<QString>("consola");
        QTest::newRow("petición") << true << "caído (HTTP 500)" << "ERROR Diagnóstico falló: caído (HTTP 500)";
        QTest::newRow("respuesta ilegible") << false << "No se pudo consultar el estado FCM"
                                            << "ERROR Diagnóstico falló: excepción";
    }
    void diagnosticoFallido() {
        QFETCH(bool, peticion);
        QFETCH(QString, aviso);
        QFETCH(QString, consola);
        // The two failures differ in where they arise. The first is an HTTP error whose message
        // reaches the notice with its status code. The second has status 200 and a body that is
        // not JSON, so it fails while being read and gets the fixed sentence.
        if (peticion) backend_->responder("GET", "/sistema/fcm/estado", 500, Json{{"mensaje", "caído"}});
        else backend_->responderTexto("GET", "/sistema/fcm/estado", 200, QStringLiteral("<html>no</html>"));
        comoUsuario(QStringLiteral("ADMINISTRADOR"));
        auto* p = abrir();
        QVERIFY(p);
        QTRY_VERIFY(visible(p, "probarPushFcm"));
        w<QPushButton>(p, "probarPushFcm")->click();
        QTRY_COMPARE(mensajeDelAviso(), aviso);
        QCOMPARE(tituloDelAviso(), QStringLiteral("Push FCM"));
        QCOMPARE(consolaPush(), QStringList{consola});
        QVERIFY(!dialogoAbierto(QStringLiteral("dialogoDiagnosticoFcm")));
    }

    // La auditoría desde el diagnóstico: un bloque por renglón separados por un renglón vacío,
    // sin " — " cuando el detalle está en blanco, la fecha tal como llegó y lo que falta vacío;
    // sin renglones o con una falla, solo el aviso. La línea gira mientras se lee.
    void auditoriaPush_data() {
        QTest::addColumn<int>("estado");
        QTest::addColumn<Json>("cuerpo");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("aviso");
        // Each row covers a different case: a detail made of blanks, a user identifier that
        // arrives as text, and a row whose missing or null fields are left empty. In the last one
        // the block becomes "#9 u  → ok" with an empty date line, so the missing values do not
        // remove the separators.
        const Json filas{{"filas",
                          {{{"idFcmAuditoria", 7}, {"idUsuario", 3}, {"tipo", "prueba"}, {"resultado", "ok"},
                            {"detalle", "  "}, {"createdAt", "2026-12-01 10:00:00"}},
                           {{"idFcmAuditoria", 8}, {"idUsuario", "3"}, {"tipo", "venta"}, {"resultado", "error"},
                            {"detalle", "sin_tokens"}, {"createdAt", "2026-12-01T16:05:00Z"}},
                           {{"idFcmAuditoria", 9}, {"resultado", "ok"}, {"detalle", nullptr}}}}};
        QTest::newRow("tres renglones") << 200 << filas
                                        << QStringLiteral(u"#7 u3 prueba → ok\n2026-12-01 10:00:00\n\n"
                                                          u"#8 u3 venta → error — sin_tokens\n2026-12-01T16:05:00Z\n\n"
                                                          u"#9 u  → ok\n")
                                        << "";
        QTest::newRow("sin renglones") << 200 << Json{{"filas", Json::array()}} << "" << "Sin registros todavía";
        QTest::newRow("falla") << 500 << Json{{"mensaje", "caído"}} << "" << "caído (HTTP 500)";
    }
    void auditoriaPush() {
        QFETCH(int, estado);
        QFETCH(Json, cuerpo);
        QFETCH(QString, texto);
        QFETCH(QString, aviso);
        backend_->responder("GET", "/sistema/fcm/estado", 200, Json{{"enabled", true}});
        // The delay keeps the reading in progress after the first dialog has closed, which is the
        // time in which the spinner can be seen.
        backend_->responder("GET", "/sistema/fcm/auditoria", RespuestaFalsa::json(estado, cuerpo).conRetraso(400));
        comoUsuario(QStringLiteral("ADMINISTRADOR"));
        auto* p = abrir();
        QVERIFY(p);
        auto* d = abrirDiagnostico(p);
        QVERIFY(d);
        QVERIFY(tocarEnDialogo(d, "verAuditoria"));
        auto* gira = w<QWidget>(p, "probarPushFcm")->findChild<IndicadorCircular*>(QStringLiteral("girando"));
        // Visibility is measured relative to the page, so the result does not depend on whether a
        // closing dialog still covers it. The spinner is the one inside the diagnosis line, which
        // also serves the audit because it is started from there.
        QTRY_VERIFY(gira->isVisibleTo(p));
        QTRY_VERIFY(!c().cargandoAuditoriaFcm.value());
        QVERIFY(!gira->isVisibleTo(p));
        if (!aviso.isEmpty()) {
            QTRY_COMPARE(mensajeDelAviso(), aviso);
            QCOMPARE(tituloDelAviso(), QStringLiteral("Auditoría FCM"));
            QVERIFY(!dialogoAbierto(QStringLiteral("dialogoAuditoriaFcm")));
            // With no rows or a failure the test ends here, after confirming that no empty dialog
            // was opened. The rest applies to the row that has content.
            return;
        }
        QTRY_VERIFY((d = dialogoAbierto(QStringLiteral("dialogoAuditoriaFcm"))));
        QCOMPARE(tituloDe(d), QStringLiteral("fcm_auditoria (últimas)"));
        QCOMPARE(textoDe(d), texto);
        QCOMPARE(d->findChild<QLabel*>(QStringLiteral("texto"))->font().family(), familiaMonoespaciada());
        QVERIFY(tocarEnDialogo(d, "cerrar"));
    }
};

// Hands the class to the test runner. The generated moc source is included after it because a
// class with Q_OBJECT that is defined in a .cpp file needs its meta-object code compiled where the
// class definition is visible.
NUVRA_PRUEBA(PruebaConfiguracionGeneral)
#include "prueba_configuracion_general.moc"
