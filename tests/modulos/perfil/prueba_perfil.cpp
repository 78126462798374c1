/*
 * Exercises the profile controller and its screen on top of real session services, a fake HTTP
 * backend and in-memory preferences. Before a test, init registers the services, a default profile
 * reply and finally the profile binding; tests then obtain the controller through cargado(), which
 * waits until the server's profile has been applied. Results are read from the controller's
 * observable values, the current banner and the requests the backend recorded. A test that needs
 * another reply registers it before the action that triggers the request.
 */
#include "apoyo/archivos_falsos.h"
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/prueba.h"
#include "core/auth/ganchos_sesion.h"
#include "core/diagnostics/app_console_service.h"
#include "core/offline/offline_db.h"
#include "core/platform/selector_imagen_galeria.h"
#include "core/settings/app_settings_service.h"
#include "core/ui/app_banner.h"
#include "core/ui/texto_lineas.h"
#include "core/ui/ventana_prueba.h"
#include "data/auth/auth_api_service.h"
#include "data/auth/auth_repository.h"
#include "data/auth/auth_session_store.h"
#include "data/auth/auth_token_provider.h"
#include "marco/lanzar.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"
#include "modulos/perfil/perfil_binding.h"
#include "modulos/perfil/perfil_controller.h"
#include "modulos/perfil/perfil_pantalla.h"
#include "routes/app_pages.h"
#include "services/ventas/apoyo_ventas.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// Distinctive texts, because the password test later searches logs, preferences and database rows
// for them and a common word could match by chance.
const QString kClaveActualPerfil = QStringLiteral("Actual-Secreta-1");
const QString kClaveNuevaPerfil = QStringLiteral("Nueva-Secreta-22");

// Gives title first and message second. Both are empty without a banner, so a comparison fails
// plainly instead of dereferencing null.
std::pair<QString, QString> avisoPerfil() {
    auto* b = AppBanner::actual();
    if (!b) return {};
    auto* t = b->findChild<TextoLineas*>(QStringLiteral("tituloBanner"));
    auto* m = b->findChild<TextoLineas*>(QStringLiteral("mensajeBanner"));
    return {t ? t->texto() : QString(), m ? m->texto() : QString()};
}

// Entries in extra are written last, so they can also override usuario or rol. The result is
// wrapped under a usuario key, the shape the fake replies share.
Json usuarioPerfil(const char* rol, Json extra = Json::object()) {
    Json u{{"usuario", "ana"}, {"rol", rol}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        u[it.key()] = it.value();
    return Json{{"usuario", u}};
}

} // namespace

class PruebaPerfil : public QObject, protected MontajeVentas {
    Q_OBJECT

    std::shared_ptr<AlmacenPreferenciasMemoria> prefs_;
    std::unique_ptr<QMainWindow> ventana_;

    // Looked up on each call instead of stored, since the last test removes the controller and
    // expects a different one afterwards.
    PerfilController& c() { return buscar<PerfilController>(); }

    // El controlador con el perfil del servidor ya aplicado.
    PerfilController& cargado() {
        auto& ctl = c();
        // Both conditions are needed: cargando may be false before the load begins, and a counted
        // request may still be waiting for its reply. A timeout just warns, leaving the test's own
        // checks to fail.
        if (!hastaQue([&] { return !ctl.cargando.value() && backend_->cuantas("GET", "/auth/me") >= 1; }))
            qWarning("El perfil no terminó de cargar");
        return ctl;
    }

private Q_SLOTS:
    void init() {
        montarVentas();
        prefs_ = std::make_shared<AlmacenPreferenciasMemoria>();
        // The store is swapped before the settings and session services are created. Keeping
        // prefs_ as well lets the password test list what was written.
        AlmacenPreferencias::reemplazar(prefs_);
        auto& r = Registro::instancia();
        r.crear<AppConsoleService>().instalarHooks();
        r.crear<AppSettingsService>();
        r.crear<AuthSessionStore>();
        r.crear<AuthTokenProvider>().establecerTokenEnMemoria(QStringLiteral("tok"));
        r.crear<AuthApiService>();
        r.crear<AuthRepository>();
        auto& g = GanchosSesion::actuales();
        // Session code asks these hooks for the route and for navigation. The replacement
        // coroutine finishes at once, so signing out needs no real navigator.
        g.rutaActual = [] { return QStringLiteral("/perfil"); };
        g.reemplazarTodoCon = [](QString) -> QCoro::Task<> { co_return; };
        backend_->responder("GET", "/auth/me", 200,
                            usuarioPerfil("COBRADOR", {{"telefono", "3312345678"}, {"direccion", "Av. Juárez 120"}}));
        backend_->responder("POST", "/auth/logout", 200, Json::object());
        ventana_ = abrirVentanaPrueba(900, 900);
        // Comes last so that the services, the token and the default replies are in place before
        // the profile controller can be requested.
        PerfilBinding().dependencies();
    }
    // The window and the banner go before the services are dismantled, so no widget outlives what
    // it may be using.
    void cleanup() {
        ventana_.reset();
        AppBanner::cerrarActual();
        desmontarVentas();
    }

    void cargaElPerfilYUnRolDesconocidoEsVendedor_data() {
        QTest::addColumn<QString>("rol");
        QTest::addColumn<QString>("visto");
        QTest::newRow("conocido") << "COBRADOR" << "COBRADOR";
        QTest::newRow("desconocido") << "SUPERVISOR" << "VENDEDOR";
    }
    void cargaElPerfilYUnRolDesconocidoEsVendedor() {
        QFETCH(QString, rol);
        QFETCH(QString, visto);
        // Replaces the default reply from init; it has to precede cargado(), which waits for the
        // load to be applied.
        backend_->responder("GET", "/auth/me", 200,
                            usuarioPerfil(rol.toUtf8().constData(), {{"telefono", "3312345678"}}));
        auto& ctl = cargado();
        // Un rol fuera de los cuatro se ve como vendedor.
        QCOMPARE(ctl.rol.value(), visto);
        QCOMPARE(ctl.usuario.value(), QStringLiteral("ana"));
        QCOMPARE(ctl.telefonoCtrl.texto(), QStringLiteral("3312345678"));
    }

    // largoDireccion is the length without the padding the test adds. The rows sit on the limits:
    // 9 digits against 10, and 255 characters against 256.
    void guardarValidaTelefonoYDireccion_data() {
        QTest::addColumn<QString>("telefono");
        QTest::addColumn<int>("largoDireccion");
        QTest::addColumn<QString>("aviso");
        QTest::newRow("9 dígitos") << "331234567" << 10 << u"El teléfono debe estar vacío o tener 10 dígitos"_qs;
        QTest::newRow("vacío") << "" << 10 << "Perfil actualizado correctamente";
        QTest::newRow("255") << "33 1234 5678" << 255 << "Perfil actualizado correctamente";
        QTest::newRow("256") << "3312345678" << 256 << u"La dirección no puede superar 255 caracteres"_qs;
    }
    void guardarValidaTelefonoYDireccion() {
        QFETCH(QString, telefono);
        QFETCH(int, largoDireccion);
        QFETCH(QString, aviso);
        auto& ctl = cargado();
        backend_->responder("PUT", "/auth/me", 200, usuarioPerfil("COBRADOR"));
        ctl.telefonoCtrl.ponerTexto(telefono);
        // Adds two spaces before and one after. The 255 row is thus 258 characters as typed and
        // still accepted, which shows that trimming happens before the length check.
        ctl.direccionCtrl.ponerTexto(QStringLiteral("  ") + QString(largoDireccion, QLatin1Char('x')) +
                                     QStringLiteral(" "));
        esperar(ctl.guardarPerfil());
        QCOMPARE(avisoPerfil().second, aviso);
        const auto puestas = backend_->peticiones("PUT", "/auth/me");
        // The expected message also selects the branch: any text other than success means
        // validation must have stopped the PUT.
        if (aviso != u"Perfil actualizado correctamente") {
            QCOMPARE(avisoPerfil().first, QStringLiteral(u"Validación"));
            QVERIFY(puestas.isEmpty());
            return;
        }
        QCOMPARE(puestas.size(), 1);
        const Json cuerpo = puestas.first().json();
        // Spaces are removed from the phone before sending, so 33 1234 5678 travels as 3312345678.
        // An empty phone is sent as an empty string; a null would make get<std::string> throw.
        QString digitos = telefono;
        digitos.remove(QLatin1Char(' '));
        QCOMPARE(QString::fromStdString(cuerpo["telefono"].get<std::string>()), digitos);
        QCOMPARE(int(QString::fromStdString(cuerpo["direccion"].get<std::string>()).size()), largoDireccion);
        QVERIFY(!ctl.guardandoPerfil.value());
    }

    void laFotoVaComoArchivoConSuNombre() {
        auto& ctl = cargado();
        const QString ruta = carpetaArchivos() + QStringLiteral("/mi foto.png");
        QImage(8, 8, QImage::Format_RGB32).save(ruta);
        // Captured by reference, so one picker first plays a cancelled choice and later returns
        // the file once the flag is flipped.
        bool cancelar = true;
        ctl.elegirImagen = [&cancelar, ruta]() -> QCoro::Task<std::optional<ArchivoElegido>> {
            if (cancelar) co_return std::nullopt;
            co_return ArchivoElegido{ruta, QStringLiteral("image/png")};
        };
        esperar(ctl.seleccionarFotoGaleria());
        // A cancelled choice must upload nothing.
        QCOMPARE(backend_->cuantas("POST", "/auth/me/foto"), 0);
        cancelar = false;
        backend_->responder("POST", "/auth/me/foto", 200,
                            usuarioPerfil("COBRADOR", {{"fotoUrl", "https://img.invalid/ana.png"}}));
        esperar(ctl.seleccionarFotoGaleria());
        // value(0) yields a default request if none was recorded, so the part count fails cleanly
        // instead of reading past the list.
        const auto partes = backend_->peticiones("POST", "/auth/me/foto").value(0).partes();
        QCOMPARE(partes.size(), 1);
        QCOMPARE(partes.first().nombre, QStringLiteral("file"));
        // The space in the name must survive the multipart header unchanged.
        QCOMPARE(partes.first().nombreArchivo, QStringLiteral("mi foto.png"));
        QCOMPARE(ctl.fotoUrl.value().value_or(QString()), QStringLiteral("https://img.invalid/ana.png"));
        QCOMPARE(avisoPerfil(), (std::pair{QStringLiteral("OK"), QStringLiteral("Foto de perfil actualizada")}));
        QVERIFY(!ctl.subiendoFoto.value());
    }

    void laClaveSeRevisaYNoQuedaEnNingunLado() {
        auto& ctl = cargado();
        const auto poner = [&](const QString& a, const QString& n, const QString& k) {
            ctl.claveActualCtrl.ponerTexto(a);
            ctl.claveNuevaCtrl.ponerTexto(n);
            ctl.claveConfirmarCtrl.ponerTexto(k);
        };
        poner(kClaveActualPerfil, QString(), QString());
        esperar(ctl.cambiarContrasena());
        QCOMPARE(avisoPerfil().second, QStringLiteral(u"Completa los tres campos de contraseña"));
        // Seven characters, one below the minimum, with a matching confirmation so that length is
        // the sole reason for refusal.
        poner(kClaveActualPerfil, QStringLiteral("1234567"), QStringLiteral("1234567"));
        esperar(ctl.cambiarContrasena());
        QCOMPARE(avisoPerfil().second, QStringLiteral(u"La nueva contraseña debe tener al menos 8 caracteres"));
        // The confirmation differs by a trailing space. Unlike the address, passwords are compared
        // as typed, without trimming.
        poner(kClaveActualPerfil, kClaveNuevaPerfil, kClaveNuevaPerfil + QLatin1Char(' '));
        esperar(ctl.cambiarContrasena());
        QCOMPARE(avisoPerfil().second, QStringLiteral(u"La confirmación no coincide con la nueva contraseña"));
        QCOMPARE(backend_->cuantas("PUT", "/auth/me/clave"), 0);

        // Un fallo deja las claves escritas; el éxito las borra.
        backend_->responder("PUT", "/auth/me/clave", 422, Json{{"mensaje", "La clave actual no coincide"}});
        poner(kClaveActualPerfil, kClaveNuevaPerfil, kClaveNuevaPerfil);
        esperar(ctl.cambiarContrasena());
        QCOMPARE(avisoPerfil().first, QStringLiteral("Error"));
        QCOMPARE(ctl.claveNuevaCtrl.texto(), kClaveNuevaPerfil);
        backend_->responder("PUT", "/auth/me/clave", 200, Json::object());
        // The fields are not filled again: this call works because the 422 left them intact.
        esperar(ctl.cambiarContrasena());
        QCOMPARE(avisoPerfil(), (std::pair{QStringLiteral("OK"), QStringLiteral(u"Contraseña actualizada")}));
        // Takes the last request because the rejected attempt was recorded as well.
        const Json cuerpo = backend_->peticiones("PUT", "/auth/me/clave").last().json();
        QCOMPARE(QString::fromStdString(cuerpo["claveActual"].get<std::string>()), kClaveActualPerfil);
        QCOMPARE(QString::fromStdString(cuerpo["claveNueva"].get<std::string>()), kClaveNuevaPerfil);
        QVERIFY(ctl.claveActualCtrl.texto().isEmpty() && ctl.claveNuevaCtrl.texto().isEmpty() &&
                ctl.claveConfirmarCtrl.texto().isEmpty());

        // Lets the event loop run briefly, so log entries or writes still queued land before the
        // search.
        QTest::qWait(20);
        const QString consola = buscar<AppConsoleService>().exportarTodoComoTexto();
        QStringList lugares{consola};
        for (const QString& k : prefs_->claves())
            lugares << k + QLatin1Char('=') + prefs_->leer(k).value_or(QVariant()).toString();
        QStringList tablas;
        // Table names come from SQLite's own catalogue, so a table added later is searched without
        // touching this test.
        buscar<OfflineDb>().recorrer(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"), {},
                                     [&tablas](const QSqlQuery& q) { tablas << q.value(0).toString(); });
        for (const QString& t : tablas)
            buscar<OfflineDb>().recorrer(QStringLiteral("SELECT * FROM \"%1\"").arg(t), {},
                                         [&lugares](const QSqlQuery& q) {
                                             // Past a table's last column, value() returns an
                                             // invalid QVariant that becomes an empty string, so
                                             // narrower tables need no special case. The bound has
                                             // to cover the widest table.
                                             for (int i = 0; i < 16; ++i)
                                                 lugares << q.value(i).toString();
                                         });
        for (const QString& texto : lugares)
            for (const QString& secreto : {kClaveActualPerfil, kClaveNuevaPerfil})
                QVERIFY2(!texto.contains(secreto), qPrintable(texto.left(200)));
    }

    void dosToquesDeCerrarSesionSalenUnaVez() {
        cargado();
        PerfilPantalla p;
        p.resize(420, 1400);
        p.show();
        auto* salir = p.findChild<QPushButton*>(QStringLiteral("cerrarSesionPerfil"));
        QVERIFY(salir);
        salir->click();
        QCOMPARE(salir->text(), QStringLiteral(u"Cerrando sesión…"));
        QVERIFY(!salir->isEnabled());
        // The button is already disabled and would swallow a second click, so the repeat goes
        // straight to the controller, which must ignore it by itself.
        lanzar(buscar<PerfilController>().cerrarSesion(), QStringLiteral("prueba"));
        QVERIFY(hastaQue([&] { return backend_->cuantas("POST", "/auth/logout") >= 1; }));
        // The wait above ends at the first request. This pause gives a duplicate time to arrive
        // before the exact count.
        QTest::qWait(50);
        QCOMPARE(backend_->cuantas("POST", "/auth/logout"), 1);
    }

    // The screen is built before the profile is awaited, so its fields have to follow the
    // controller's values as they change.
    void laPantallaMuestraElPerfilYElRolSoloDeLectura() {
        PerfilPantalla p;
        p.resize(420, 1400);
        p.show();
        cargado();
        auto* rol = p.findChild<QLineEdit*>(QStringLiteral("rolPerfil"));
        QVERIFY(rol && rol->isReadOnly());
        QVERIFY(hastaQue([&] { return rol->text() == QStringLiteral("COBRADOR"); }));
        QCOMPARE(p.findChild<QLabel*>(QStringLiteral("nombrePerfil"))->text(), QStringLiteral("ana"));
        auto* clave = p.findChild<QLineEdit*>(QStringLiteral("claveNueva"));
        QCOMPARE(clave->echoMode(), QLineEdit::Password);
        p.findChild<QAbstractButton*>(QStringLiteral("claveNuevaOjo"))->click();
        QVERIFY(hastaQue([&] { return clave->echoMode() == QLineEdit::Normal; }));
        // Lo que el usuario escribe llega al controlador; el teléfono solo toma dígitos.
        auto* tel = p.findChild<QLineEdit*>(QStringLiteral("telefonoPerfil"));
        // The loaded phone already has ten digits; clearing it makes room, and typing x9 must then
        // leave 9 in the controller.
        tel->clear();
        QTest::keyClicks(tel, QStringLiteral("x9"));
        QCOMPARE(buscar<PerfilController>().telefonoCtrl.texto(), QStringLiteral("9"));
    }

    // La ruta abre el perfil, y al salir el controlador se va: el siguiente usuario ve el suyo.
    void laRutaAbreElPerfilYLaSalidaLoQuita() {
        bool conPantalla = false;
        for (const auto& p : AppPages::paginas())
            if (p.nombre == QStringLiteral("/perfil")) conPantalla = p.tienePantalla();
        QVERIFY(conPantalla);
        // A QPointer turns null when its object is destroyed, so it can prove the removal without
        // touching a dead controller.
        QPointer<PerfilController> viejo(&cargado());
        // An unknown name yields an empty function, which the next check catches before the call.
        const auto quitar = GanchosSesion::actuales().quitasDeSesion.value(QStringLiteral("PerfilController"));
        QVERIFY(quitar);
        quitar();
        // Destruction may be deferred to the event loop, hence a wait and not an immediate check.
        QVERIFY(hastaQue([&] { return viejo.isNull(); }));
        // Must be set before c() creates the new controller, whose first load should bring beto
        // and not the earlier user.
        backend_->responder("GET", "/auth/me", 200, Json{{"usuario", {{"usuario", "beto"}, {"rol", "ADMINISTRADOR"}}}});
        auto& nuevo = c();
        QVERIFY(hastaQue([&] { return nuevo.usuario.value() == QStringLiteral("beto"); }));
        QCOMPARE(nuevo.rol.value(), QStringLiteral("ADMINISTRADOR"));
    }
};

NUVRA_PRUEBA(PruebaPerfil)
#include "prueba_perfil.moc"
