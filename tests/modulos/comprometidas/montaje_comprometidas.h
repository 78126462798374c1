#pragma once
// El montaje de las pruebas de lo comprometido: un navegador real con el enlace y el
// controlador reales de cada acción, un servidor falso que contesta tarde, la base local con
// su cola y su diario, y la comprobación de que la acción dejada a medias termina una sola
// vez (en el servidor o en la cola) y el shell dice cómo.
#include "apoyo/avisos_prueba.h"
#include "apoyo/backend_falso.h"
#include "apoyo/entorno.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/montaje_offline.h"
#include "core/auth/app_capacidades.h"
#include "core/auth/auth_estado_app_service.h"
#include "core/network/crear_cliente_dio_api.h"
#include "core/network/interceptor_sesion.h"
#include "core/offline/contexto_offline.h"
#include "core/offline/diario_escrituras.h"
#include "core/offline/interceptor_offline_generico.h"
#include "core/ui/app_banner.h"
#include "core/ui/dialogo_kit.h"
#include "data/auth/auth_token_provider.h"
#include "marco/http/peticiones_en_curso.h"
#include "marco/lanzar.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"
#include "marco/sesion_usuario.h"
#include "services/capacidades_service.h"

#include <QLabel>
#include <QMainWindow>
#include <QSet>
#include <QStackedWidget>
#include <QTest>
#include <functional>
#include <memory>
#include <vector>

namespace nuvra::pruebas {

// Una acción comprometida vista desde su pantalla: dónde se abre, qué pide al servidor, qué
// deja en la cola sin red y cómo lo dice el shell.
struct Accion {
    QString ruta;
    QVariant argumentos;
    QString rutaServidor;
    QString opCola;
    QString tituloHecho;
    QString tituloPendiente;
    // El título del aviso cuando el servidor falla (503).
    QString tituloFallo = QStringLiteral("Error");
    Json exito;
    // Sin copia en el equipo (un timbrado, el abono a una cinta): la conexión cortada se avisa
    // como falla y el reintento lleva la misma clave.
    bool copiaSinRed = true;
    // Sin copia pero anotada: sin respuesta queda en duda en el diario, la siguiente
    // sincronización la pasa a la cola con su clave, y se avisa como pendiente.
    bool anotadaSinCopia = false;
    // La clave sale del documento (el timbrado de una venta): es la misma también para otro
    // usuario.
    bool claveDelDocumento = false;
    // La copia de la cola lleva la clave de la petición (la cola genérica, el alta de un
    // cliente o de un artículo); una operación del equipo lleva el UUID con que salió.
    bool colaConClave = false;
    // Con la ruta abierta: llena la pantalla y manda la acción.
    std::function<void()> empezar;
    // Lo que además debe llevar su copia en la cola (un archivo adjunto).
    std::function<void(const Json& payload)> revisarCopia;
};

inline void columnasSalida() {
    QTest::addColumn<QString>("salida");
    QTest::addColumn<QString>("desenlace");
}

// Atrás, otra ruta, cerrar sesión y cerrar sesión para que entre otro usuario de otra empresa
// × la respuesta tardía; la ventana cerrada corta la petición antes de cualquier respuesta.
inline void filasSalida() {
    for (const char* salida : {"atras", "otraRuta", "sesion", "otroUsuario"})
        for (const char* desenlace : {"exito", "corte", "503"})
            QTest::addRow("%s: %s", salida, desenlace) << QString::fromLatin1(salida) << QString::fromLatin1(desenlace);
    QTest::addRow("ventana") << QStringLiteral("ventana") << QStringLiteral("silencio");
}

inline RespuestaFalsa respuestaTardia(const QString& desenlace, const Json& exito) {
    if (desenlace == u"silencio") return RespuestaFalsa::silencio();
    RespuestaFalsa r = desenlace == u"corte"  ? RespuestaFalsa::corte()
                       : desenlace == u"503" ? RespuestaFalsa::json(503, Json{{"mensaje", "en mantenimiento"}})
                                             : RespuestaFalsa::json(200, exito);
    return r.conRetraso(150);
}

inline int filasEnCola(const QString& op) {
    return consultar(QStringLiteral("SELECT COUNT(*) FROM outbox WHERE op = ?"), {op}).toInt();
}

// Quién es la copia de la cola: "usuario/empresa".
inline QString duenoEnCola(const QString& op) {
    return consultar(QStringLiteral("SELECT IFNULL(idUsuario, 0) || '/' || IFNULL(idEmpresa, 0) FROM outbox WHERE op = ?"),
                     {op})
        .toString();
}

// El cajero que compromete (7, de la empresa 1) y el que entra después de él (8, de la 2).
constexpr qint64 kCajero = 7;
constexpr qint64 kEmpresaCajero = 1;
constexpr qint64 kOtroCajero = 8;
constexpr qint64 kOtraEmpresa = 2;

inline Json payloadEnCola(const QString& op) {
    return json::parsear(consultar(QStringLiteral("SELECT payloadJson FROM outbox WHERE op = ?"), {op}).toString())
        .value_or(Json::object());
}

class MontajeComprometidas : protected MontajeCliente {
protected:

    std::unique_ptr<QMainWindow> ventana_;
    std::shared_ptr<RelojFalso> reloj_;
    // La empresa activa de quien tiene la sesión.
    qint64 empresa_ = kEmpresaCajero;
    // El navegador lee su tabla mientras vive.
    std::vector<PaginaRuta> tabla_;
    std::unique_ptr<Navegador> nav_;
    // Cuántas escrituras había anotadas en el diario cuando llegó cada petición al servidor.
    QList<int> anotadasAlLlegar_;

    // El servidor falso, la base local y la sesión; los servicios de cada acción los pone
    // cada programa antes de abrir el navegador.
    void montarComprometidas() {
        montarBackend();
        ContextoOffline::ponerConsultaUsuario({});
        empresa_ = kEmpresaCajero;
        ContextoOffline::ponerConsultaEmpresa([this] { return empresa_; });
        ponerProveedorEmpresaActiva([this] { return empresa_; });
        SesionUsuario::abrir(kCajero);
        abrirBaseOffline(rutaBaseOffline(QStringLiteral("nuvra_offline_comprometidas.db")));
        registrarConectividadFalsa();
        registrarRepositoriosOffline();
        ponerFabricaInterceptorOffline([] { return std::make_shared<InterceptorOfflineGenerico>(); });
        reloj_ = instalarRelojFalso(QDateTime(QDate(2026, 3, 5), QTime(9, 7, 2, 120)));
        auto& r = Registro::instancia();
        r.crear<AuthTokenProvider>().establecerTokenEnMemoria(QStringLiteral("tok"));
        r.crear<AuthEstadoAppService>();
        r.crear<CapacidadesService>().capacidades = AppCapacidades::desdeRol(QStringLiteral("ADMINISTRADOR"));
        anotadasAlLlegar_.clear();
        ventana_ = std::make_unique<QMainWindow>();
        ventana_->resize(900, 700);
        ventana_->show();
    }

    // La raíz, otra ruta y el inicio de sesión, más las rutas de las acciones.
    void abrirNavegador(std::vector<PaginaRuta> rutas) {
        auto* pila = new QStackedWidget(ventana_.get());
        ventana_->setCentralWidget(pila);
        auto etiqueta = [] { return new QLabel; };
        tabla_ = {
            {QStringLiteral("/"), {}, etiqueta, {}},
            {QStringLiteral("/otra"), {}, etiqueta, {}},
            {AuthEstadoAppService::rutaLogin, {}, etiqueta, {}},
        };
        for (PaginaRuta& p : rutas) {
            // Las pantallas son etiquetas: lo que cuenta es la ruta, que al cerrarse se lleva lo
            // que registró su enlace (el controlador real de la acción).
            if (!p.pantalla) p.pantalla = etiqueta;
            tabla_.push_back(std::move(p));
        }
        nav_ = std::make_unique<Navegador>(*pila, tabla_);
        nav_->reemplazarTodoCon(QStringLiteral("/"));
    }

    void desmontarComprometidas() {
        AppBanner::cerrarActual();
        while (DialogoKit* d = DialogoKit::tope())
            d->cerrarCon({});
        nav_.reset();
        ventana_.reset();
        desmontarBackend();
        ContextoOffline::ponerConsultaEmpresa({});
    }

    void salir(const QString& salida) {
        if (salida == u"atras") {
            QVERIFY(nav_->volver());
        } else if (salida == u"otraRuta") {
            QVERIFY(nav_->reemplazarCon(QStringLiteral("/otra")));
        } else if (salida == u"sesion" || salida == u"otroUsuario") {
            // Como el cierre de sesión: se limpia lo de la sesión y se abre el inicio de sesión.
            esperar(buscar<AuthEstadoAppService>().limpiarTrasCierreSesion());
            SesionUsuario::cerrar();
            QVERIFY(nav_->reemplazarTodoCon(AuthEstadoAppService::rutaLogin));
            // Entra otro cajero, de otra empresa, antes de que llegue la respuesta.
            if (salida == u"otroUsuario") entrar(kOtroCajero, kOtraEmpresa);
        } else {
            // Cerrar la ventana: al salir se cortan las peticiones y la ventana se lleva sus rutas.
            terminarPeticionesAlSalir();
            nav_.reset();
        }
    }

    // Entra ese usuario con su empresa (y sus derechos).
    void entrar(qint64 usuario, qint64 empresa) {
        SesionUsuario::cerrar();
        empresa_ = empresa;
        SesionUsuario::abrir(usuario);
        buscar<CapacidadesService>().capacidades = AppCapacidades::desdeRol(QStringLiteral("ADMINISTRADOR"));
        QVERIFY(nav_->reemplazarTodoCon(QStringLiteral("/")));
    }

    int clavesDistintas(const QString& ruta) const {
        QSet<QString> claves;
        // Sin cabecera, la escritura se reconoce por el UUID de su cuerpo.
        for (const PeticionRecibida& p : backend_->peticiones("POST", ruta)) {
            const QString clave = p.cabecera("Idempotency-Key");
            claves.insert(clave.isEmpty() ? json::leerTexto(p.json(), "uuid") : clave);
        }
        return int(claves.size());
    }

    void contestar(const Accion& a, RespuestaFalsa r) {
        backend_->responderCon("POST", a.rutaServidor, [this, r](const PeticionRecibida&) {
            anotadasAlLlegar_ << DiarioEscrituras::anotadas();
            return r;
        });
    }

    // La acción, mandada desde su pantalla, que se deja como dice `salida` mientras espera.
    void comprometerYSalir(const Accion& a, const QString& salida, const QString& desenlace) {
        contestar(a, respuestaTardia(desenlace, a.exito));
        QVERIFY(nav_->irA(a.ruta, a.argumentos));
        a.empezar();
        QVERIFY(hastaQue([&] { return backend_->cuantas("POST", a.rutaServidor) >= 1; }));
        salir(salida);
        // Lo que la pantalla dijo de sí misma se fue con ella.
        AppBanner::cerrarActual();
        QVERIFY(hastaQue([] { return TrabajoComprometido::enCurso() == 0; }));
        QCOMPARE(TrabajoComprometido::enCurso(), 0);

        // Se anotó antes de salir al servidor y ya no está en duda, salvo la que se quedó sin
        // respuesta ni copia.
        QVERIFY(!anotadasAlLlegar_.isEmpty());
        QCOMPARE(anotadasAlLlegar_.first(), a.copiaSinRed || a.anotadaSinCopia ? 1 : 0);
        const bool sinRespuesta = desenlace == u"corte" || salida == u"ventana";
        const bool enDuda = a.anotadaSinCopia && sinRespuesta;
        QCOMPARE(DiarioEscrituras::anotadas(), enDuda ? 1 : 0);
        // Al arrancar de nuevo, la que quedó en duda pasa a la cola.
        if (enDuda && salida == u"ventana") {
            DiarioEscrituras::nuevaCorrida();
            QCOMPARE(esperar(DiarioEscrituras::reponerEnDuda()), 1);
            QCOMPARE(DiarioEscrituras::anotadas(), 0);
        }
        // Una sola: en el servidor o en la cola. (Tras una conexión cortada Qt reenvía la misma
        // petición con la misma clave; lo que cuenta son las claves distintas.) Salió con la
        // empresa de quien la comprometió.
        QCOMPARE(clavesDistintas(a.rutaServidor), 1);
        QCOMPARE(backend_->peticiones("POST", a.rutaServidor).first().cabecera("X-Id-Empresa"),
                 QString::number(kEmpresaCajero));
        const bool enCola = (a.copiaSinRed && sinRespuesta) || (enDuda && salida == u"ventana");
        QCOMPARE(filasEnCola(a.opCola), enCola ? 1 : 0);
        // La copia es de quien la comprometió, aunque la sesión sea ya de otro.
        if (enCola) QCOMPARE(duenoEnCola(a.opCola), QStringLiteral("%1/%2").arg(kCajero).arg(kEmpresaCajero));
        if (enDuda && salida != u"ventana") {
            QCOMPARE(consultar(QStringLiteral("SELECT IFNULL(idUsuario, 0) || '/' || IFNULL(idEmpresa, 0) FROM "
                                              "escritura_en_duda"))
                         .toString(),
                     QStringLiteral("%1/%2").arg(kCajero).arg(kEmpresaCajero));
        }
        if (enCola) {
            // La copia de la cola lleva el UUID con que salió: el servidor que sí la recibió la
            // reconoce y no la repite.
            const PeticionRecibida enviada = backend_->peticiones("POST", a.rutaServidor).first();
            if (a.colaConClave) {
                QCOMPARE(json::leerTexto(payloadEnCola(a.opCola), "idempotencyKey"), enviada.cabecera("Idempotency-Key"));
            } else {
                QCOMPARE(json::leerTexto(payloadEnCola(a.opCola), "opUuid"), json::leerTexto(enviada.json(), "uuid"));
            }
            if (a.revisarCopia) a.revisarCopia(payloadEnCola(a.opCola));
        }
        if (salida == u"ventana") return;
        // Sin respuesta y sin copia, lo anotado se manda después: se dice pendiente, no fallido.
        const bool pendiente = desenlace == u"corte" && (a.copiaSinRed || a.anotadaSinCopia);
        const QString titulo = desenlace == u"exito" ? a.tituloHecho : pendiente ? a.tituloPendiente : a.tituloFallo;
        // El aviso es del cajero que la comprometió: sin él en la sesión (nadie, u otro), nadie lo ve.
        const bool salioDeLaSesion = salida == u"sesion" || salida == u"otroUsuario";
        if (salioDeLaSesion) {
            QVERIFY(hastaQue([] { return SesionUsuario::avisosEnEspera(kCajero) > 0; }));
            QTest::qWait(20);
            QVERIFY2(tituloDelAviso().isEmpty(), qPrintable(mensajeDelAviso()));
        }
        if (desenlace == u"503" && salida == u"otroUsuario") {
            // Otro cajero que hace lo mismo hace otra cosa: no usa la clave en duda de aquel.
            contestar(a, RespuestaFalsa::json(200, a.exito));
            reloj_->avanzarMs(60000);
            reintentar(a);
            QCOMPARE(clavesDistintas(a.rutaServidor), a.claveDelDocumento ? 1 : 2);
            AppBanner::cerrarActual();
        }
        if (salioDeLaSesion) {
            // Al volver él, se le dice.
            entrar(kCajero, kEmpresaCajero);
            QCOMPARE(SesionUsuario::avisosEnEspera(kCajero), 0);
        }
        QVERIFY2(hastaQue([&] { return tituloDelAviso() == titulo; }), qPrintable(tituloDelAviso()));
        if (desenlace == u"exito" || pendiente) return;

        // Sin respuesta cierta (un 503): la pantalla abierta otra vez manda la misma acción con la
        // misma clave, así el servidor que sí la hizo no la repite; también tras salir de la
        // sesión y del programa y volver el mismo cajero.
        const int antes = clavesDistintas(a.rutaServidor);
        contestar(a, RespuestaFalsa::json(200, a.exito));
        // Una clave nueva sería otra: las claves llevan el momento en que se crean.
        reloj_->avanzarMs(60000);
        if (salioDeLaSesion) {
            // Sale otra vez y entra tras otro arranque del programa: lo único que sigue es la base local.
            esperar(buscar<AuthEstadoAppService>().limpiarTrasCierreSesion());
            DiarioEscrituras::nuevaCorrida();
            entrar(kCajero, kEmpresaCajero);
        }
        reintentar(a);
        QCOMPARE(clavesDistintas(a.rutaServidor), antes);
        QCOMPARE(filasEnCola(a.opCola), 0);
        QCOMPARE(DiarioEscrituras::anotadas(), 0);
    }

    // La acción otra vez, desde su pantalla abierta de nuevo.
    void reintentar(const Accion& a) {
        const int recibidas = backend_->cuantas("POST", a.rutaServidor);
        QVERIFY(nav_->irA(a.ruta, a.argumentos));
        a.empezar();
        QVERIFY(hastaQue([&] { return backend_->cuantas("POST", a.rutaServidor) > recibidas; }));
        QVERIFY(hastaQue([] { return TrabajoComprometido::enCurso() == 0; }));
    }
};

} // namespace nuvra::pruebas
