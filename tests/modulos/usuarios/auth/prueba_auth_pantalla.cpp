#include "apoyo/backend_falso.h"
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/lector_prueba.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "config/api_config.h"
#include "core/navigation/apoyo_navegacion.h"
#include "core/ui/app_banner.h"
#include "core/ui/app_button_primary.h"
#include "data/auth/auth_session_store.h"
#include "geovia/fuente_ubicacion_falsa.h"
#include "geovia/src/maps/osm_tile_cache.h"
#include "marco/lanzar.h"
#include "marco/plataforma/almacen_preferencias.h"
#include "marco/plataforma/escritura_entera.h"
#include "marco/plataforma/preferencias_pendientes.h"
#include "marco/registro.h"
#include "modulos/usuarios/auth/auth_controller.h"
#include "modulos/usuarios/auth/auth_pantalla.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

class PruebaAuthPantalla : public QObject, protected MontajeCliente {
    Q_OBJECT
private Q_SLOTS:
    void init() {
        montarBackend();
        backend_->responder(
            "POST", "/auth/login", 200,
            Json::parse(
                R"({"tokenSesion":"tok-nuevo","usuario":{"usuario":"ana","idUsuario":5,"rol":"VENDEDOR"}})"));
    }
    void cleanup() {
        AppBanner::cerrarActual();
        desmontarBackend();
    }

    void camposEnBlancoDanValidacionSinPeticion_data() {
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<QString>("clave");
        QTest::newRow("todo vacío") << ""
                                    << "";
        QTest::newRow("usuario de espacios") << "   "
                                             << "secreta";
        QTest::newRow("sin clave") << "ana"
                                   << "";
    }
    void camposEnBlancoDanValidacionSinPeticion() {
        QFETCH(QString, usuario);
        QFETCH(QString, clave);
        ProgramaEnVentana p;
        AuthPantalla* pantalla = abrirLogin(p);
        escribir(pantalla, usuario, clave);
        boton(pantalla)->click();
        QTRY_COMPARE(avisoActual().first, QStringLiteral(u"Validación"));
        QCOMPARE(avisoActual().second, QStringLiteral("Usuario y clave son obligatorios"));
        QTest::qWait(50);
        QCOMPARE(backend_->cuantas("POST", "/auth/login"), 0);
    }

    // Enter en el usuario o en la clave inicia sesión, como el botón.
    void enterIniciaSesion_data() {
        QTest::addColumn<QString>("campo");
        QTest::newRow("en la clave") << "clave";
        QTest::newRow("en el usuario") << "usuario";
    }
    void enterIniciaSesion() {
        QFETCH(QString, campo);
        backend_->responder("POST", "/auth/login", 401, Json{{"mensaje", "Usuario inactivo"}});
        ProgramaEnVentana p;
        AuthPantalla* pantalla = abrirLogin(p);
        escribir(pantalla, QStringLiteral("ana"), QStringLiteral("mala"));
        QTest::keyClick(pantalla->findChild<QLineEdit*>(campo), Qt::Key_Return);
        QTRY_COMPARE(backend_->cuantas("POST", "/auth/login"), 1);
        QTRY_COMPARE(avisoActual().second, QStringLiteral("Usuario inactivo"));
    }

    // Al abrirse la ventana el usuario tiene el foco: lo que se teclea enseguida es el usuario
    // y el tabulador lleva a la clave, que no se ve.
    void usuarioEnfocadoAlAbrir() {
        ProgramaEnVentana p;
        AuthPantalla* pantalla = abrirLoginConVentanaActiva(p);
        QVERIFY(pantalla);
        auto* usuario = pantalla->findChild<QLineEdit*>(QStringLiteral("usuario"));
        auto* clave = pantalla->findChild<QLineEdit*>(QStringLiteral("clave"));
        QTRY_VERIFY(usuario->hasFocus());
        QWindow* w = p.ventana->windowHandle();
        for (const char* t = "ana"; *t; ++t)
            QTest::keyClick(w, *t);
        QTest::keyClick(w, Qt::Key_Tab);
        for (const char* t = "clave1"; *t; ++t)
            QTest::keyClick(w, *t);
        QCOMPARE(usuario->text(), QStringLiteral("ana"));
        // Lo tecleado llega al vencer la pausa del lector de códigos.
        QTRY_COMPARE(clave->text(), QStringLiteral("clave1"));
        QCOMPARE(clave->echoMode(), QLineEdit::Password);
    }

    // Un gafete escaneado en el usuario (con Enter o con tabulador) es el usuario escrito: no
    // inicia sesión ni salta a la clave; el Enter de la persona, después, sí.
    void escaneoEnElUsuarioSoloLoEscribe_data() { filasFinalDeEscaneo(); }
    void escaneoEnElUsuarioSoloLoEscribe() {
        QFETCH(int, final);
        auto reloj = instalarRelojFalso();
        ProgramaEnVentana p;
        AuthPantalla* pantalla = abrirLoginConVentanaActiva(p);
        QVERIFY(pantalla);
        auto* usuario = pantalla->findChild<QLineEdit*>(QStringLiteral("usuario"));
        QTRY_VERIFY(usuario->hasFocus());
        int envios = 0;
        connect(boton(pantalla), &QAbstractButton::clicked, this, [&envios] { ++envios; });
        QWindow* w = p.ventana->windowHandle();
        escanearEnVentana(w, *reloj, QStringLiteral("EMP-0042"), Qt::Key(final));
        QCOMPARE(usuario->text(), QStringLiteral("EMP-0042"));
        QVERIFY(usuario->hasFocus());
        QCOMPARE(envios, 0);
        teclaDePersona(w, *reloj, Qt::Key_Return);
        QCOMPARE(envios, 1);
        QTRY_COMPARE(avisoActual().second, QStringLiteral("Usuario y clave son obligatorios"));
        Reloj::reemplazar(nullptr);
    }

    void credencialesMalasMuestranElMensajeDelServidor() {
        backend_->responder("POST", "/auth/login", 401, Json{{"mensaje", "Usuario inactivo"}});
        ProgramaEnVentana p;
        AuthPantalla* pantalla = abrirLogin(p);
        escribir(pantalla, QStringLiteral("ana"), QStringLiteral("mala"));
        boton(pantalla)->click();
        QTRY_COMPARE(avisoActual().first, QStringLiteral("Error"));
        QCOMPARE(avisoActual().second, QStringLiteral("Usuario inactivo"));
        QVERIFY(!boton(pantalla)->ocupado());
        // Los campos conservan lo escrito.
        QCOMPARE(pantalla->findChild<QLineEdit*>(QStringLiteral("usuario"))->text(), QStringLiteral("ana"));
        QCOMPARE(p.nav().nombreActual(), QStringLiteral("/auth-usuarios"));
    }

    void buenLoginLlegaALaRaizYLaClaveSeMandaTalCual() {
        // La región del mapa corre al abrir el programa y otra vez tras entrar.
        struct UbicacionContadaLogin : FuenteUbicacionFalsa {
            int consultas = 0;
            QCoro::Task<std::optional<FixGps>> ultimaConocida() override {
                ++consultas;
                co_return std::nullopt;
            }
        };
        auto ubicacion = std::make_shared<UbicacionContadaLogin>();
        ubicacion->activo = false;
        FuenteUbicacionGps::reemplazar(ubicacion);
        OsmTileCache::reiniciarEstado();
        PantallaDeMuestra shell(QStringLiteral("/"));
        ProgramaEnVentana p;
        AuthPantalla* pantalla = abrirLogin(p);
        escribir(pantalla, QStringLiteral("  ana "), QStringLiteral("  "));
        QPointer<AuthController> controlador = &buscar<AuthController>();
        boton(pantalla)->click();
        QTRY_COMPARE(p.nav().nombres(), QStringList{QStringLiteral("/")});
        const auto envio = backend_->peticiones("POST", "/auth/login").first().json();
        QCOMPARE(envio["usuario"], "ana");
        QCOMPARE(envio["clave"], "  ");
        QCOMPARE(almacenSeguro()->valor(AuthSessionStore::claveTokenSeguro), QStringLiteral("tok-nuevo"));
        // El controlador del login se fue con su ruta (vuelve a crearse si se abre otra vez).
        QTRY_VERIFY(controlador.isNull());
        QTRY_COMPARE(ubicacion->consultas, 2);
        QVERIFY(!OsmTileCache::asegurandoRegion());
        FuenteUbicacionGps::reemplazar(nullptr);
    }

    // Un disco lleno no deja al usuario fuera: vaciado ya, el primer intento entra (un guardado
    // que falló antes no hace fallar los de la sesión); aún lleno, entra también y la sesión
    // sigue en memoria. Que los ajustes no se guardaban se dijo una sola vez.
    void discoLlenoNoDetieneElInicio_data() {
        QTest::addColumn<bool>("sigueLleno");
        QTest::newRow("vaciado antes de entrar") << false;
        QTest::newRow("todavía lleno") << true;
    }
    void discoLlenoNoDetieneElInicio() {
        QFETCH(bool, sigueLleno);
        const QString ruta = carpetaArchivos() + QStringLiteral("/preferencias.ini");
        auto almacen = std::make_shared<AlmacenPreferenciasArchivo>(ruta);
        AlmacenPreferencias::reemplazar(almacen);
        std::optional<EspacioDiscoDePrueba> disco(std::in_place, 0);
        PantallaDeMuestra shell(QStringLiteral("/"));
        ProgramaEnVentana p;
        AuthPantalla* pantalla = abrirLogin(p);
        QVERIFY(pantalla);
        almacen->ponerTexto(QStringLiteral("app.theme.mode"), QStringLiteral("dark"));
        QVERIFY(!guardarPreferenciasPendientes());
        const auto sinGuardar =
            std::pair{QStringLiteral("Error"),
                      QStringLiteral(u"No se pudieron guardar los ajustes: el disco está lleno.")};
        QTRY_COMPARE(avisoActual(), sinGuardar);
        AppBanner::cerrarActual();
        if (!sigueLleno) disco.reset();

        escribir(pantalla, QStringLiteral("ana"), QStringLiteral("clave"));
        boton(pantalla)->click();
        QTRY_COMPARE(p.nav().nombres(), QStringList{QStringLiteral("/")});
        QCOMPARE(almacen->texto(QStringLiteral("usuario_nombre")), QStringLiteral("ana"));
        QCOMPARE(guardarPreferenciasPendientes(), !sigueLleno);
        QCoreApplication::processEvents();
        // Ni otra vez lo de los ajustes ni un error del inicio (la base local, con el disco
        // vaciado, puede avisar que volvió).
        QVERIFY(avisoActual().first != QStringLiteral("Error"));
        if (!sigueLleno) {
            QCOMPARE(QSettings(ruta, QSettings::IniFormat).value(QStringLiteral("usuario_nombre")).toString(),
                     QStringLiteral("ana"));
        }
    }

    void elBotonNoHaceNadaMientrasCorreUnLogin() {
        backend_->retrasar("POST", "/auth/login", 400);
        ProgramaEnVentana p;
        AuthPantalla* pantalla = abrirLogin(p);
        escribir(pantalla, QStringLiteral("ana"), QStringLiteral("clave"));
        AppButtonPrimary* b = boton(pantalla);
        b->click();
        QVERIFY(b->ocupado());
        QVERIFY(!b->isEnabled());
        b->click();
        // Aun si el clic llegara, el controlador no abre un segundo inicio.
        lanzar(buscar<AuthController>().login());
        QVERIFY(backend_->esperarPeticiones(1));
        QTest::qWait(600);
        QCOMPARE(backend_->cuantas("POST", "/auth/login"), 1);
    }

    // Un servidor que no termina de contestar no deja al usuario esperando: Esc o "Cancelar"
    // cortan el inicio en la red, sin aviso de error, y se puede volver a intentar.
    void unInicioQueNoTerminaSeCancela_data() {
        QTest::addColumn<bool>("conTecla");
        QTest::newRow("Esc") << true;
        QTest::newRow("botón Cancelar") << false;
    }
    void unInicioQueNoTerminaSeCancela() {
        QFETCH(bool, conTecla);
        backend_->callar("POST", "/auth/login");
        ProgramaEnVentana p;
        AuthPantalla* pantalla = abrirLogin(p);
        escribir(pantalla, QStringLiteral("ana"), QStringLiteral("clave"));
        auto* cancelar = pantalla->findChild<AppButtonSecondary*>(QStringLiteral("cancelarInicioSesion"));
        QVERIFY(cancelar);
        QVERIFY(!cancelar->isVisibleTo(pantalla));
        boton(pantalla)->click();
        QTRY_COMPARE(backend_->cuantas("POST", "/auth/login"), 1);
        QVERIFY(boton(pantalla)->ocupado());
        QVERIFY(cancelar->isVisibleTo(pantalla));
        if (conTecla) {
            QTest::keyClick(pantalla->findChild<QLineEdit*>(QStringLiteral("clave")), Qt::Key_Escape);
        } else {
            cancelar->click();
        }
        QTRY_VERIFY(!boton(pantalla)->ocupado());
        QVERIFY(!cancelar->isVisibleTo(pantalla));
        QTest::qWait(50);
        QCOMPARE(avisoActual().first, QString());
        QCOMPARE(p.nav().nombreActual(), QStringLiteral("/auth-usuarios"));
        QCOMPARE(pantalla->findChild<QLineEdit*>(QStringLiteral("usuario"))->text(), QStringLiteral("ana"));

        // Otro intento sale de nuevo y su fallo sí se avisa.
        backend_->responder("POST", "/auth/login", 401, Json{{"mensaje", "Usuario inactivo"}});
        boton(pantalla)->click();
        QTRY_COMPARE(avisoActual().second, QStringLiteral("Usuario inactivo"));
        QCOMPARE(backend_->cuantas("POST", "/auth/login"), 2);
    }

    void acomodoPorAncho_data() {
        QTest::addColumn<int>("ancho");
        QTest::addColumn<bool>("escritorio");
        QTest::newRow("979") << 979 << false;
        QTest::newRow("980") << 980 << true;
        QTest::newRow("1280") << 1280 << true;
    }
    void acomodoPorAncho() {
        QFETCH(int, ancho);
        QFETCH(bool, escritorio);
        ProgramaEnVentana p(ancho);
        AuthPantalla* pantalla = abrirLogin(p);
        QTRY_COMPARE(pantalla->acomodoEscritorio(), escritorio);
        auto* casilla = pantalla->findChild<QCheckBox*>(QStringLiteral("recordarUsuario"));
        QCOMPARE(casilla->isVisibleTo(pantalla), !escritorio);
        QCOMPARE(casilla->text(), QStringLiteral("Recordar usuario"));
        // La ayuda del usuario cabe entera bajo su campo, sin montarse ni recortarse.
        auto* campo = pantalla->findChild<QLineEdit*>(QStringLiteral("usuario"));
        auto* ayuda = pantalla->findChild<QLabel*>(QStringLiteral("usuarioAyuda"));
        QTRY_VERIFY(ayuda->geometry().top() > campo->geometry().bottom());
        QVERIFY(ayuda->height() >= ayuda->heightForWidth(ayuda->width()));
    }

private:
    // La ventana ya activa mientras arranca, como al abrir el programa.
    static AuthPantalla* abrirLoginConVentanaActiva(ProgramaEnVentana& p) {
        p.ventana->activateWindow();
        if (!QTest::qWaitForWindowActive(p.ventana.get())) return nullptr;
        return abrirLogin(p);
    }
    static AuthPantalla* abrirLogin(ProgramaEnVentana& p) {
        if (!QTest::qWaitFor([&] { return p.nav().nombreActual() == QStringLiteral("/auth-usuarios"); }))
            return nullptr;
        return qobject_cast<AuthPantalla*>(p.nav().pantallaActual());
    }
    static void escribir(AuthPantalla* pantalla, const QString& usuario, const QString& clave) {
        auto* u = pantalla->findChild<QLineEdit*>(QStringLiteral("usuario"));
        auto* c = pantalla->findChild<QLineEdit*>(QStringLiteral("clave"));
        u->clear();
        c->clear();
        QTest::keyClicks(u, usuario);
        QTest::keyClicks(c, clave);
        QCOMPARE(c->echoMode(), QLineEdit::Password);
    }
    static AppButtonPrimary* boton(AuthPantalla* pantalla) {
        return pantalla->findChild<AppButtonPrimary*>(QStringLiteral("iniciarSesion"));
    }
};

NUVRA_PRUEBA(PruebaAuthPantalla)
#include "prueba_auth_pantalla.moc"
