#include "apoyo/backend_falso.h"
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/prueba.h"
#include "config/api_config.h"
#include "core/auth/ganchos_sesion.h"
#include "core/navigation/apoyo_navegacion.h"
#include "core/navigation/app_bootstrap_controller.h"
#include "core/permissions/app_permission_service.h"
#include "data/auth/auth_session_store.h"
#include "data/auth/auth_token_provider.h"
#include "geovia/fuente_ubicacion_falsa.h"
#include "geovia/src/maps/osm_tile_cache.h"
#include "marco/registro.h"

#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;
using namespace std::chrono_literals;

class PruebaArranqueSesion : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() {
        reiniciarEntorno();
        backend_ = std::make_unique<BackendFalso>();
        pasos_.clear();
        AppBootstrapController::limiteValidacion = 10s;
        // Los pasos de otros módulos que el arranque dispara, para ver que corren.
        auto& g = GanchosSesion::actuales();
        // La región del mapa es la de verdad: pregunta por la posición y, sin ella y con el
        // servicio apagado, termina sin bajar nada.
        ubicacion_ = std::make_shared<UbicacionContada>();
        ubicacion_->activo = false;
        FuenteUbicacionGps::reemplazar(ubicacion_);
        OsmTileCache::reiniciarEstado();
        g.consumirDestinoPushPendiente = [this]() { return paso("destino"); };
    }
    void cleanup() {
        QTRY_VERIFY(!OsmTileCache::asegurandoRegion());
        FuenteUbicacionGps::reemplazar(nullptr);
        Registro::instancia().limpiar();
        backend_.reset();
        AppBootstrapController::limiteValidacion = 10s;
    }

    void sinSesionGuardadaAbreElLoginSinPreguntarAlServidor() {
        ApiConfig::fijar(backend_->url());
        ProgramaEnVentana p;
        QCOMPARE(p.nav().nombreActual(), QStringLiteral("/arranque"));
        QTRY_COMPARE(p.nav().nombreActual(), QStringLiteral("/auth-usuarios"));
        QCOMPARE(p.nav().profundidad(), 1);
        QTRY_VERIFY(permisosRevisados() && regionBajada());
        QVERIFY(!pasos_.contains("destino"));
        // Nada más que la sonda de conectividad, que la capa sin conexión lanza por su cuenta
        // cuando la ventana ya se pintó, con o sin sesión (contarla dependía de la prisa).
        QCOMPARE(backend_->cuantas() - backend_->cuantas("HEAD", "/health"), 0);
        // El controlador del arranque se fue con su ruta.
        QVERIFY(!registrado<AppBootstrapController>());
    }

    void sesionConfirmadaAbreElShell() {
        PantallaDeMuestra shell(QStringLiteral("/"));
        guardarSesion();
        ApiConfig::fijar(backend_->url());
        backend_->responder("GET", "/auth/me", 200, Json::parse(R"({"usuario":{"usuario":"ana"}})"));
        int refrescos = 0;
        GanchosSesion::actuales().shellVentasRegistrado = [] { return true; };
        GanchosSesion::actuales().refrescarShellAlVolverARuta = [&refrescos] { ++refrescos; };
        ProgramaEnVentana p;
        QTRY_COMPARE(p.nav().nombres(), QStringList{QStringLiteral("/")});
        QCOMPARE(backend_->cuantas("GET", "/auth/me"), 1);
        QTRY_VERIFY(pasos_.contains("destino"));
        QTRY_VERIFY(permisosRevisados() && regionBajada());
        // Llegar al shell lo refresca después del fotograma.
        QTRY_VERIFY(refrescos >= 1);
    }

    void sesionRechazadaLaBorraYAbreElLogin() {
        guardarSesion();
        ApiConfig::fijar(backend_->url());
        backend_->responder("GET", "/auth/me", 401, Json::object());
        ProgramaEnVentana p;
        vigilarGps();
        QTRY_COMPARE(p.nav().nombreActual(), QStringLiteral("/auth-usuarios"));
        QVERIFY(!almacenSeguro()->contiene(AuthSessionStore::claveTokenSeguro));
        QVERIFY(!buscar<AuthTokenProvider>().tieneToken());
        QVERIFY(!pasos_.contains("gps"));
    }

    void servidorCaidoAbreElShellSinConexion() {
        PantallaDeMuestra shell(QStringLiteral("/"));
        guardarSesion();
        // Nadie escucha en el puerto 9: la conexión se rechaza.
        ApiConfig::fijar(QStringLiteral("http://127.0.0.1:9"));
        ProgramaEnVentana p;
        vigilarGps();
        QTRY_COMPARE(p.nav().nombreActual(), QStringLiteral("/"));
        QCOMPARE(almacenSeguro()->valor(AuthSessionStore::claveTokenSeguro), QStringLiteral("tok-guardado"));
        QVERIFY(buscar<AuthTokenProvider>().tieneToken());
        // El GPS lo arranca el arranque, y el shell puede abrir otras rutas protegidas.
        QTRY_VERIFY(pasos_.contains("gps"));
        PantallaDeMuestra clientes(QStringLiteral("/listar-clientes"));
        QVERIFY(p.nav().irA(QStringLiteral("/listar-clientes")));
        QCOMPARE(p.nav().nombreActual(), QStringLiteral("/listar-clientes"));
    }

    void servidorLentoNoDetieneElArranque() {
        PantallaDeMuestra shell(QStringLiteral("/"));
        guardarSesion();
        ApiConfig::fijar(backend_->url());
        backend_->callar("GET", "/auth/me");
        AppBootstrapController::limiteValidacion = 300ms;
        ProgramaEnVentana p;
        vigilarGps();
        QTRY_COMPARE(p.nav().nombreActual(), QStringLiteral("/"));
        QCOMPARE(backend_->cuantas("GET", "/auth/me"), 1);
        QTRY_VERIFY(pasos_.contains("gps"));
    }

    void yaEnElLoginNoSeVuelveAAbrir() {
        ApiConfig::fijar(backend_->url());
        ProgramaEnVentana p;
        QTRY_COMPARE(p.nav().nombreActual(), QStringLiteral("/auth-usuarios"));
        QWidget* pantalla = p.nav().pantallaActual();
        esperar(AppBootstrapController::resolverRutaInicial());
        QCOMPARE(p.nav().pantallaActual(), pantalla);
        QCOMPARE(p.nav().profundidad(), 1);
    }

private:
    // La revisión de permisos al abrir la corre el servicio de permisos del arranque.
    static bool permisosRevisados() {
        const auto* s = buscarSiExiste<AppPermissionService>();
        return s && s->revisionesAlAbrir() > 0;
    }

    // El registro de arranque llena el gancho con la captura del GPS: se observa después.
    void vigilarGps() {
        GanchosSesion::actuales().iniciarGpsTrasSesion = [this]() { return paso("gps"); };
    }
    void guardarSesion() {
        esperar(
            almacenSeguro()->escribir(AuthSessionStore::claveTokenSeguro, QStringLiteral("tok-guardado")));
    }
    QCoro::Task<> paso(const char* nombre) {
        pasos_ << QString::fromLatin1(nombre);
        co_return;
    }

    std::unique_ptr<BackendFalso> backend_;
    struct UbicacionContada : FuenteUbicacionFalsa {
        int consultas = 0;
        QCoro::Task<std::optional<FixGps>> ultimaConocida() override {
            ++consultas;
            co_return std::nullopt;
        }
    };
    std::shared_ptr<UbicacionContada> ubicacion_;

    // Corrió una sola región al abrir y ya terminó.
    bool regionBajada() const { return ubicacion_->consultas == 1 && !OsmTileCache::asegurandoRegion(); }
    QStringList pasos_;
};

NUVRA_PRUEBA(PruebaArranqueSesion)
#include "prueba_arranque_sesion.moc"
