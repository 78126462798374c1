#include "apoyo/esperar.h"
#include "apoyo/prueba.h"
#include "marco/controlador.h"
#include "marco/http/error_http.h"
#include "marco/lanzar.h"
#include "marco/operacion_guardada_offline.h"
#include "marco/sesion_usuario.h"

#include <QTest>
#include <memory>
#include <optional>
#include <stdexcept>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// La escritura: termina cuando la prueba lo dice, con un valor o con una falla.
struct EscrituraPendiente {
    AvisoTerminado aviso;
    std::optional<int> valor;
    bool fallar = false;
    // Lo que lanza al terminar, en vez del valor.
    std::exception_ptr termina;
    void terminar(int v) {
        valor = v;
        Q_EMIT aviso.terminado();
    }
};

QCoro::Task<int> escribir(std::shared_ptr<EscrituraPendiente> e) {
    auto fin = qCoro(&e->aviso, &AvisoTerminado::terminado);
    co_await std::move(fin);
    if (e->fallar) throw std::runtime_error("rechazada");
    if (e->termina) std::rethrow_exception(e->termina);
    co_return *e->valor;
}

// Lo que la pantalla hace tras la escritura vive fuera de ella: al cerrarse ya no existe.
struct VistoPorLaPantalla {
    std::optional<int> valor;
    bool fallo = false;
    bool cancelada = false;
    std::optional<QString> guardado;
};

class PantallaQueEscribe : public Controlador {
public:
    VistoPorLaPantalla* visto = nullptr;
    // Lo que la fábrica mira al correr.
    std::function<void()> alComprometer;

    QCoro::Task<> cobrar(std::shared_ptr<EscrituraPendiente> e, TrabajoComprometido::SinPantalla<int> aviso) {
        VistoPorLaPantalla* v = visto;
        try {
            auto tarea = SesionUsuario::actual()->comprometer<int>(
                QStringLiteral("prueba"),
                [e, mirar = alComprometer] {
                    if (mirar) mirar();
                    return escribir(e);
                },
                std::move(aviso));
            v->valor = co_await std::move(tarea);
        } catch (const TrabajoCanceladoPorCierre&) {
            v->cancelada = true;
            throw;
        } catch (const std::exception&) {
            v->fallo = true;
        }
    }

    // Como la espera una pantalla del programa: con intentar, decidido con un if.
    QCoro::Task<> cobrarYDecidir(std::shared_ptr<EscrituraPendiente> e,
                                 TrabajoComprometido::SinPantalla<int> aviso) {
        auto tarea = SesionUsuario::actual()->comprometer<int>(
            QStringLiteral("prueba"), [e] { return escribir(e); }, std::move(aviso));
        const auto r = co_await intentar(tarea);
        if (const auto* g = r.guardado()) visto->guardado = g->mensaje();
        visto->fallo = bool(r.fallo());
        if (r) visto->valor = *r;
    }
};

} // namespace

class PruebaTrabajoComprometido : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { SesionUsuario::reiniciar(); }
    void cleanup() { SesionUsuario::reiniciar(); }

    // Con la pantalla abierta el desenlace es suyo; con la pantalla cerrada la escritura sigue
    // y el desenlace va por `sinPantalla`, una sola vez.
    void elDesenlaceVaAQuienSigueMirando_data() {
        QTest::addColumn<bool>("cerrarAntes");
        QTest::addColumn<bool>("fallar");
        QTest::newRow("pantalla abierta, hecha") << false << false;
        QTest::newRow("pantalla abierta, fallida") << false << true;
        QTest::newRow("pantalla cerrada, hecha") << true << false;
        QTest::newRow("pantalla cerrada, fallida") << true << true;
    }
    void elDesenlaceVaAQuienSigueMirando() {
        QFETCH(bool, cerrarAntes);
        QFETCH(bool, fallar);
        auto escritura = std::make_shared<EscrituraPendiente>();
        escritura->fallar = fallar;
        VistoPorLaPantalla visto;
        std::optional<int> hechoSinPantalla;
        int fallosSinPantalla = 0;
        TrabajoComprometido::SinPantalla<int> aviso;
        aviso.hecho = [&](const int& v) { hechoSinPantalla = v; };
        aviso.fallo = [&](std::exception_ptr) { ++fallosSinPantalla; };

        auto pantalla = std::make_unique<PantallaQueEscribe>();
        pantalla->visto = &visto;
        lanzar(pantalla->cobrar(escritura, aviso));
        QCOMPARE(TrabajoComprometido::enCurso(), 1);
        if (cerrarAntes) {
            pantalla.reset();
            QVERIFY(hastaQue([&] { return visto.cancelada; }));
        }
        escritura->terminar(31);
        QVERIFY(hastaQue([] { return TrabajoComprometido::enCurso() == 0; }));
        if (!cerrarAntes) QVERIFY(hastaQue([&] { return visto.valor || visto.fallo; }));
        if (cerrarAntes) {
            QVERIFY(!visto.valor && !visto.fallo);
            QCOMPARE(hechoSinPantalla, fallar ? std::nullopt : std::optional<int>(31));
            QCOMPARE(fallosSinPantalla, fallar ? 1 : 0);
        } else {
            QCOMPARE(visto.valor, fallar ? std::nullopt : std::optional<int>(31));
            QCOMPARE(visto.fallo, fallar);
            QVERIFY(!hechoSinPantalla);
            QCOMPARE(fallosSinPantalla, 0);
        }
    }

    // Lo que quedó en el equipo para subir después no es una falla: la pantalla que mira lo lee
    // del resultado; sin pantalla va a su propio aviso, y sin él no se dice nada (nunca a `fallo`).
    void loGuardadoVaASuAviso_data() {
        QTest::addColumn<bool>("cerrarAntes");
        QTest::addColumn<bool>("conAviso");
        QTest::addColumn<bool>("enLaPeticion");
        QTest::newRow("pantalla abierta") << false << true << false;
        QTest::newRow("pantalla abierta, en la petición") << false << true << true;
        QTest::newRow("pantalla cerrada") << true << true << false;
        QTest::newRow("pantalla cerrada, en la petición") << true << true << true;
        QTest::newRow("pantalla cerrada, sin su aviso") << true << false << false;
    }
    void loGuardadoVaASuAviso() {
        QFETCH(bool, cerrarAntes);
        QFETCH(bool, conAviso);
        QFETCH(bool, enLaPeticion);
        const QString mensaje = OperacionGuardadaOffline::mensajeOperacion(QStringLiteral("Abono"));
        const auto guardado = std::make_exception_ptr(OperacionGuardadaOffline(mensaje));
        auto escritura = std::make_shared<EscrituraPendiente>();
        escritura->termina =
            enLaPeticion ? std::make_exception_ptr(ErrorHttp(TipoErrorHttp::desconocido, PeticionHttp{},
                                                             mensaje, std::nullopt, guardado))
                         : guardado;
        VistoPorLaPantalla visto;
        int avisos = 0;
        std::optional<QString> guardadoSinPantalla;
        TrabajoComprometido::SinPantalla<int> aviso;
        aviso.hecho = [&](const int&) { ++avisos; };
        aviso.fallo = [&](std::exception_ptr) { ++avisos; };
        if (conAviso)
            aviso.guardado = [&](const OperacionGuardadaOffline& g) { guardadoSinPantalla = g.mensaje(); };

        auto pantalla = std::make_unique<PantallaQueEscribe>();
        pantalla->visto = &visto;
        lanzar(pantalla->cobrarYDecidir(escritura, aviso));
        if (cerrarAntes) {
            pantalla.reset();
            QVERIFY(hastaQue([] { return corrutinasConAlcanceVivas() == 0; }));
        }
        escritura->terminar(31);
        QVERIFY(hastaQue([] { return TrabajoComprometido::enCurso() == 0; }));
        if (cerrarAntes) {
            QVERIFY(!visto.guardado && !visto.valor && !visto.fallo);
            QCOMPARE(guardadoSinPantalla, conAviso ? std::optional<QString>(mensaje) : std::nullopt);
        } else {
            QVERIFY(hastaQue([&] { return visto.guardado.has_value(); }));
            QCOMPARE(*visto.guardado, mensaje);
            QVERIFY(!visto.fallo && !visto.valor);
            QVERIFY(!guardadoSinPantalla);
        }
        QCOMPARE(avisos, 0);
    }

    // La fábrica corre ya, fuera del alcance de la pantalla que la entrega y con la identidad de
    // la sesión: lo que anota al empezar es del usuario que comprometió.
    void laFabricaCorreConLaSesionYFueraDeLaPantalla() {
        SesionUsuario::ponerConsultaEmpresa([] { return 1; });
        const auto sesion = SesionUsuario::abrir(7);
        std::optional<IdentidadSesion> visto;
        bool conAlcance = true;
        auto escritura = std::make_shared<EscrituraPendiente>();
        auto pantalla = std::make_unique<PantallaQueEscribe>();
        VistoPorLaPantalla v;
        pantalla->visto = &v;
        pantalla->alComprometer = [&] {
            if (const IdentidadSesion* quien = TrabajoComprometido::comprometiendo()) visto = *quien;
            conAlcance = detalle::alcanceEnCurso() != nullptr;
        };
        lanzar(pantalla->cobrar(escritura, {}));
        QVERIFY(visto);
        QCOMPARE(visto->idUsuario, qint64(7));
        QCOMPARE(visto->idEmpresa, qint64(1));
        QCOMPARE(visto->idSesion, sesion->id());
        QVERIFY(!conAlcance);
        // Fuera de la fábrica, nadie está comprometiendo.
        QVERIFY(!TrabajoComprometido::comprometiendo());
        escritura->terminar(1);
        QVERIFY(hastaQue([] { return TrabajoComprometido::enCurso() == 0; }));
        SesionUsuario::ponerConsultaEmpresa({});
    }

    // El desenlace sin pantalla es de quien lo comprometió: mientras otro tiene la sesión (o
    // nadie), espera; cuando él vuelve a entrar, se le dice.
    void elAvisoEsperaASuUsuario() {
        SesionUsuario::abrir(7);
        auto escritura = std::make_shared<EscrituraPendiente>();
        int avisos = 0;
        TrabajoComprometido::SinPantalla<int> aviso;
        aviso.hecho = [&](const int&) { ++avisos; };
        VistoPorLaPantalla v;
        auto pantalla = std::make_unique<PantallaQueEscribe>();
        pantalla->visto = &v;
        lanzar(pantalla->cobrar(escritura, aviso));
        pantalla.reset();
        QVERIFY(hastaQue([&] { return v.cancelada; }));
        SesionUsuario::cerrar();
        SesionUsuario::abrir(8);
        escritura->terminar(31);
        QVERIFY(hastaQue([] { return TrabajoComprometido::enCurso() == 0; }));
        QCOMPARE(avisos, 0);
        QCOMPARE(SesionUsuario::avisosEnEspera(7), 1);
        SesionUsuario::cerrar();
        SesionUsuario::abrir(7);
        QVERIFY(hastaQue([&] { return avisos == 1; }));
        QCOMPARE(SesionUsuario::avisosEnEspera(7), 0);
    }
};

NUVRA_PRUEBA(PruebaTrabajoComprometido)

#include "prueba_trabajo_comprometido.moc"
