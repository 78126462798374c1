#include "apoyo/backend_falso.h"
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "core/ui/dialogo_kit.h"
#include "marco/alcance.h"
#include "marco/errores_globales.h"
#include "marco/http/cliente_http.h"
#include "marco/lanzar.h"
#include "marco/limite_tiempo.h"
#include "marco/registro.h"

#include <QPointer>
#include <QTest>
#include <QWidget>
#include <chrono>
#include <stdexcept>

using namespace nuvra;
using namespace std::chrono_literals;

namespace {

// Lo que el cuerpo de un controlador cerrado llegaría a hacer después de su espera. Vive
// fuera del controlador: después de cerrarlo, el controlador ya no existe.
int cuerposTrasLaEspera = 0;
int catchAmplios = 0;
bool borradorTerminado = false;

const QString kRuta = QStringLiteral("/alcance");

class ControladorEspera : public Controlador {
public:
    ClienteHttp* cliente = nullptr;
    QWidget* ventana = nullptr;
    int pasos = 0;

    QCoro::Task<> pedir() {
        auto peticion = cliente->get(QStringLiteral("/callada"));
        co_await std::move(peticion);
        ++pasos;
        ++cuerposTrasLaEspera;
    }

    QCoro::Task<> dormir() {
        auto espera = pausa(1h);
        co_await std::move(espera);
        ++pasos;
        ++cuerposTrasLaEspera;
    }

    QCoro::Task<> conTope() {
        auto peticion = cliente->get(QStringLiteral("/callada"));
        auto tope = conLimite(std::move(peticion), 1h);
        co_await std::move(tope);
        ++pasos;
        ++cuerposTrasLaEspera;
    }

    QCoro::Task<> preguntar() {
        auto* dialogo = new DialogoKit(ventana, false);
        auto espera = DialogoKit::abrirYEsperar(dialogo);
        co_await std::move(espera);
        ++pasos;
        ++cuerposTrasLaEspera;
    }

    // Espera a otra corrutina suya: las dos se cancelan.
    QCoro::Task<> anidada() {
        auto interna = pedir();
        co_await std::move(interna);
        ++pasos;
        ++cuerposTrasLaEspera;
    }

    // Un catch (...) corre una vez durante el cierre; relanzarSiCierre() lo deja pasar.
    QCoro::Task<> conCatchAmplio() {
        try {
            auto peticion = cliente->get(QStringLiteral("/callada"));
            co_await std::move(peticion);
        } catch (...) {
            relanzarSiCierre();
            ++catchAmplios;
        }
        ++cuerposTrasLaEspera;
    }

    QCoro::Task<int> dormirConValor() {
        auto espera = pausa(1h);
        co_await std::move(espera);
        ++cuerposTrasLaEspera;
        co_return 1;
    }

    QCoro::Task<int> valor() {
        auto t = doble(21);
        co_return co_await std::move(t);
    }

    QCoro::Task<QString> falla() {
        try {
            auto t = fallar();
            co_await std::move(t);
        } catch (const std::runtime_error& e) {
            co_return QString::fromUtf8(e.what());
        }
        co_return QString();
    }

    void onClose() override { lanzar(guardarBorrador(), QStringLiteral("prueba")); }

private:
    static QCoro::Task<int> doble(int n) {
        auto espera = pausa(1ms);
        co_await std::move(espera);
        co_return n * 2;
    }

    static QCoro::Task<> fallar() {
        auto espera = pausa(1ms);
        co_await std::move(espera);
        throw std::runtime_error("sin conexión");
    }

    // Empieza con el alcance ya cerrado: no se liga y corre hasta el final, guardándose a mano.
    QCoro::Task<> guardarBorrador() {
        QPointer<ControladorEspera> yo(this);
        auto espera = pausa(5ms);
        co_await std::move(espera);
        borradorTerminado = true;
        if (yo) ++yo->pasos;
    }
};

// Una parte de pantalla con su propia espera: su alcance se cierra con la página que la
// contiene (cerrarAlcancesDe, lo que hace el navegador al quitar la ruta) o al borrarse.
class ParteConEspera : public QWidget {
public:
    using QWidget::QWidget;
    QCoro::Task<> esperar() {
        auto espera = pausa(1h);
        co_await std::move(espera);
        ++cuerposTrasLaEspera;
    }
};

} // namespace

class PruebaAlcance : public QObject, protected pruebas::MontajeCliente {
    Q_OBJECT

    std::unique_ptr<ClienteHttp> cliente_;
    std::unique_ptr<QWidget> ventana_;
    int reportados_ = 0;
    ManejadorErrorPlataforma previo_;

    ControladorEspera& registrar() {
        auto& c = Registro::instancia().poner(std::make_unique<ControladorEspera>(), {}, false, kRuta);
        c.cliente = cliente_.get();
        c.ventana = ventana_.get();
        return c;
    }

private Q_SLOTS:
    void init() {
        montarBackend();
        backend_->callar(QStringLiteral("GET"), QStringLiteral("/callada"));
        cliente_ = pruebas::clienteContra(*backend_);
        ventana_ = std::make_unique<QWidget>();
        ventana_->resize(400, 300);
        ventana_->show();
        cuerposTrasLaEspera = 0;
        catchAmplios = 0;
        borradorTerminado = false;
        reportados_ = 0;
        previo_ = ponerManejadorErrorPlataforma([this](const ErrorCapturado&) {
            ++reportados_;
            return true;
        });
    }

    void cleanup() {
        ponerManejadorErrorPlataforma(previo_);
        Registro::instancia().limpiar();
        ventana_.reset();
        cliente_.reset();
        desmontarBackend();
        QVERIFY(pruebas::hastaQue([] { return corrutinasConAlcanceVivas() == 0 && trampolinesDeEsperaVivos() == 0; }));
    }

    void cerrarLaRutaCancelaLoQueEspera_data() {
        QTest::addColumn<QString>("espera");
        QTest::addColumn<int>("peticiones");
        QTest::newRow("petición") << QStringLiteral("peticion") << 1;
        QTest::newRow("pausa") << QStringLiteral("pausa") << 0;
        QTest::newRow("límite de tiempo") << QStringLiteral("limite") << 1;
        QTest::newRow("diálogo") << QStringLiteral("dialogo") << 0;
        QTest::newRow("corrutina anidada") << QStringLiteral("anidada") << 1;
        QTest::newRow("catch amplio") << QStringLiteral("catch") << 1;
    }

    void cerrarLaRutaCancelaLoQueEspera() {
        QFETCH(QString, espera);
        QFETCH(int, peticiones);
        auto& c = registrar();
        if (espera == u"peticion") lanzar(c.pedir());
        if (espera == u"pausa") lanzar(c.dormir());
        if (espera == u"limite") lanzar(c.conTope());
        if (espera == u"dialogo") lanzar(c.preguntar());
        if (espera == u"anidada") lanzar(c.anidada());
        if (espera == u"catch") lanzar(c.conCatchAmplio());
        if (peticiones > 0) QVERIFY(backend_->esperarPeticiones(peticiones));
        QPointer<DialogoKit> dialogo = DialogoKit::tope();
        QCOMPARE(bool(dialogo), espera == u"dialogo");
        QVERIFY(corrutinasConAlcanceVivas() > 0);
        QVERIFY(trampolinesDeEsperaVivos() > 0);

        Registro::instancia().quitarAmbito(kRuta);

        // Nada del controlador cerrado corrió después de su espera, y el cierre no es un error.
        QCOMPARE(cuerposTrasLaEspera, 0);
        QCOMPARE(catchAmplios, 0);
        QCOMPARE(reportados_, 0);
        // Ninguna corrutina ligada ni trampolín queda vivo.
        QVERIFY(pruebas::hastaQue([] { return corrutinasConAlcanceVivas() == 0 && trampolinesDeEsperaVivos() == 0; }));
        // El servidor vio cerrarse la conexión de la petición sin contestar.
        if (peticiones > 0) QVERIFY(pruebas::hastaQue([&] { return backend_->cortadasPorElCliente() == peticiones; }));
        if (espera == u"dialogo") QVERIFY(pruebas::hastaQue([&] { return !dialogo; }));
        // Lo que arrancó onClose corre hasta el final, aunque el controlador ya no exista.
        QVERIFY(pruebas::hastaQue([] { return borradorTerminado; }));
        QCOMPARE(cuerposTrasLaEspera, 0);
    }

    void conElAlcanceAbiertoPasanValorYExcepcion() {
        auto& c = registrar();
        QCOMPARE(pruebas::esperar(c.valor()), 42);
        QCOMPARE(pruebas::esperar(c.falla()), QStringLiteral("sin conexión"));
    }

    // Quien espera desde fuera el trabajo del controlador recibe el valor de cierre cuando el
    // controlador se cierra a media espera; con el controlador abierto, el valor o la falla.
    void desdeFueraElCierreEsUnValor() {
        auto& c = registrar();
        QCOMPARE(pruebas::esperar(valorSiSeCierra(c.valor(), -1)), 42);
        auto fallida = valorSiSeCierra(c.falla(), QStringLiteral("cerrado"));
        QCOMPARE(pruebas::esperar(std::move(fallida)), QStringLiteral("sin conexión"));
        std::optional<int> recibido;
        auto afuera = [](QCoro::Task<int> t, std::optional<int>& r) -> QCoro::Task<> {
            r = co_await std::move(t);
        };
        auto corriendo = afuera(valorSiSeCierra(c.dormirConValor(), -1), recibido);
        lanzar(std::move(corriendo));
        QVERIFY(corrutinasConAlcanceVivas() > 0);
        Registro::instancia().quitarAmbito(kRuta);
        QVERIFY(pruebas::hastaQue([&] { return recibido.has_value(); }));
        QCOMPARE(*recibido, -1);
        QCOMPARE(cuerposTrasLaEspera, 0);
        QCOMPARE(reportados_, 0);
    }

    void unaPantallaCancelaSusEsperas_data() {
        QTest::addColumn<bool>("alQuitarLaRuta");
        QTest::newRow("al quitar la ruta") << true;
        QTest::newRow("al borrarse") << false;
    }

    void unaPantallaCancelaSusEsperas() {
        QFETCH(bool, alQuitarLaRuta);
        auto pagina = std::make_unique<QWidget>();
        auto* parte = new ParteConEspera(pagina.get());
        lanzar(parte->esperar());
        QCOMPARE(corrutinasConAlcanceVivas(), 1);
        if (alQuitarLaRuta) {
            cerrarAlcancesDe(pagina.get());
            // Con la página todavía viva: la espera termina enseguida y la parte desenrolla.
            QVERIFY(pruebas::hastaQue([] { return corrutinasConAlcanceVivas() == 0; }));
        }
        pagina.reset();
        QCOMPARE(cuerposTrasLaEspera, 0);
        QCOMPARE(reportados_, 0);
        QVERIFY(pruebas::hastaQue([] { return corrutinasConAlcanceVivas() == 0 && trampolinesDeEsperaVivos() == 0; }));
    }

    void borrarSinRegistroTambienCancela() {
        auto c = std::make_unique<ControladorEspera>();
        c->cliente = cliente_.get();
        lanzar(c->dormir());
        lanzar(c->pedir());
        QVERIFY(backend_->esperarPeticiones(1));
        c.reset();
        QCOMPARE(cuerposTrasLaEspera, 0);
        QCOMPARE(reportados_, 0);
        QVERIFY(pruebas::hastaQue([] { return corrutinasConAlcanceVivas() == 0 && trampolinesDeEsperaVivos() == 0; }));
    }
};

NUVRA_PRUEBA(PruebaAlcance)

#include "prueba_alcance.moc"
