/*
 * Checks the registry that owns services and controllers: hook order, lookup by type and tag,
 * removal by entry or by route scope, and lazy creation. The small classes below append a word to
 * a shared log from their hooks, and the tests compare that log with the expected sequence. Both
 * the registry and the log outlive a single test, so they are reset before each one.
 */
#include "apoyo/entorno.h"
#include "apoyo/prueba.h"
#include "marco/registro.h"

#include <QTest>

using namespace nuvra;

namespace {

// Anota en una bitácora compartida cada gancho que corre.
QStringList bitacora;

class ServicioA : public Servicio {
public:
    void onInit() override { bitacora << QStringLiteral("A.init"); }
    void onReady() override { bitacora << QStringLiteral("A.ready"); }
    void onClose() override { bitacora << QStringLiteral("A.close"); }
};

class ControladorB : public Controlador {
public:
    // The name tells apart two instances of the same type in the log, as the tag test needs.
    explicit ControladorB(QString n = QStringLiteral("B")) : nombre(std::move(n)) {}
    void onInit() override {
        // Un constructor que busca otro servicio: tiene que estar ya registrado.
        bitacora << nombre + QStringLiteral(".init(") +
                        (buscarSiExiste<ServicioA>() ? QStringLiteral("con A") : QStringLiteral("sin A")) +
                        QStringLiteral(")");
    }
    void onClose() override { bitacora << nombre + QStringLiteral(".close"); }
    QString nombre;
};

class ControladorC : public Controlador {
public:
    void onClose() override { bitacora << QStringLiteral("C.close"); }
};

} // namespace

class PruebaRegistro : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() {
        pruebas::reiniciarEntorno();
        // Cleared after the reset, so anything closed by the reset leaves no trace in the log.
        bitacora.clear();
    }

    void cicloDeVidaEnOrden() {
        auto& r = Registro::instancia();
        auto& a = r.crear<ServicioA>();
        // The arguments after the object are an empty tag, false for not permanent, and the route
        // whose closing removes it.
        r.poner(std::make_unique<ControladorB>(), {}, false, QStringLiteral("/ruta"));
        QCOMPARE(bitacora, (QStringList{"A.init", "B.init(con A)"}));
        r.marcarListo(a);
        // The second call must add nothing: onReady runs once per instance.
        r.marcarListo(a);
        QCOMPARE(bitacora.count(QStringLiteral("A.ready")), 1);
        QVERIFY(registrado<ControladorB>());
        QCOMPARE(&buscar<ServicioA>(), &a);
    }

    void buscarLoQueFaltaLanza() {
        QVERIFY_THROWS_EXCEPTION(ErrorNoRegistrado, buscar<ServicioA>());
        QVERIFY(buscarSiExiste<ServicioA>() == nullptr);
    }

    void etiquetasSonEntradasAparte() {
        auto& r = Registro::instancia();
        r.poner(std::make_unique<ControladorB>(QStringLiteral("B1")), QStringLiteral("uno"), false);
        r.poner(std::make_unique<ControladorB>(QStringLiteral("B2")), QStringLiteral("dos"), false);
        QCOMPARE(buscar<ControladorB>(QStringLiteral("dos")).nombre, QStringLiteral("B2"));
        // A lookup without a tag does not fall back to tagged entries, so B counts as absent
        // although two are stored.
        QVERIFY(!registrado<ControladorB>());
        QVERIFY(r.quitar<ControladorB>(QStringLiteral("uno")));
        QCOMPARE(bitacora.last(), QStringLiteral("B1.close"));
        QVERIFY(registrado<ControladorB>(QStringLiteral("dos")));
    }

    void quitarUnaRutaCierraSoloLoSuyoEnOrdenInverso() {
        auto& r = Registro::instancia();
        r.crear<ServicioA>();
        r.poner(std::make_unique<ControladorB>(), {}, false, QStringLiteral("/ruta"));
        r.poner(std::make_unique<ControladorC>(), {}, false, QStringLiteral("/ruta"));
        r.quitarAmbito(QStringLiteral("/ruta"));
        // mid(2) skips "A.init" and "B.init(con A)"; ControladorC logs no init. What remains is
        // the closing order, last registered first.
        QCOMPARE(bitacora.mid(2), (QStringList{"C.close", "B.close"}));
        QVERIFY(registrado<ServicioA>());
        QVERIFY(!registrado<ControladorB>());
    }

    void unPermanenteNoSeQuitaSinForzar() {
        auto& r = Registro::instancia();
        r.crear<ServicioA>();
        // An entry made with crear() is permanent: a plain quitar() returns false and leaves it,
        // and only the second argument true forces it out.
        QVERIFY(!r.quitar<ServicioA>());
        QVERIFY(r.quitar<ServicioA>({}, true));
        QCOMPARE(bitacora.last(), QStringLiteral("A.close"));
    }

    void perezosoSeCreaAlBuscarYSeRecreaTrasQuitar() {
        auto& r = Registro::instancia();
        int creados = 0;
        r.perezoso<ControladorB>(
            [&] {
                ++creados;
                return std::make_unique<ControladorB>();
            },
            true);
        QCOMPARE(creados, 0);
        // The type counts as registered while creados is still 0, since asking does not run the
        // factory; the first buscar() does.
        QVERIFY(registrado<ControladorB>());
        buscar<ControladorB>();
        buscar<ControladorB>();
        QCOMPARE(creados, 1);
        QVERIFY(r.quitar<ControladorB>());
        // quitar() dropped the instance but not the factory, so this lookup builds a second one.
        buscar<ControladorB>();
        QCOMPARE(creados, 2);
    }

    void limpiarCierraTodoAlReves() {
        auto& r = Registro::instancia();
        r.crear<ServicioA>();
        r.crear<ControladorC>();
        r.limpiar();
        // mid(1) skips "A.init". limpiar() closes even the permanent entries, newest first.
        QCOMPARE(bitacora.mid(1), (QStringList{"C.close", "A.close"}));
        QCOMPARE(r.cantidad(), 0);
    }
};

NUVRA_PRUEBA(PruebaRegistro)
#include "prueba_registro.moc"
