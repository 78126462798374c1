#include "apoyo/esperar.h"
#include "apoyo/prueba.h"
#include "marco/controlador.h"
#include "marco/lanzar.h"
#include "marco/trabajo_comprometido.h"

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
    void terminar(int v) {
        valor = v;
        Q_EMIT aviso.terminado();
    }
};

QCoro::Task<int> escribir(std::shared_ptr<EscrituraPendiente> e) {
    auto fin = qCoro(&e->aviso, &AvisoTerminado::terminado);
    co_await std::move(fin);
    if (e->fallar) throw std::runtime_error("rechazada");
    co_return *e->valor;
}

// Lo que la pantalla hace tras la escritura vive fuera de ella: al cerrarse ya no existe.
struct VistoPorLaPantalla {
    std::optional<int> valor;
    bool fallo = false;
    bool cancelada = false;
};

class PantallaQueEscribe : public Controlador {
public:
    VistoPorLaPantalla* visto = nullptr;

    QCoro::Task<> cobrar(std::shared_ptr<EscrituraPendiente> e, TrabajoComprometido::SinPantalla<int> aviso) {
        VistoPorLaPantalla* v = visto;
        try {
            auto tarea = TrabajoComprometido::correr(QStringLiteral("prueba"), escribir(std::move(e)), std::move(aviso));
            v->valor = co_await std::move(tarea);
        } catch (const TrabajoCanceladoPorCierre&) {
            v->cancelada = true;
            throw;
        } catch (const std::exception&) {
            v->fallo = true;
        }
    }
};

} // namespace

class PruebaTrabajoComprometido : public QObject {
    Q_OBJECT
private Q_SLOTS:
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
};

NUVRA_PRUEBA(PruebaTrabajoComprometido)

#include "prueba_trabajo_comprometido.moc"
