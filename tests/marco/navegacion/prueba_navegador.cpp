/*
 * Drives a Navegador over a real QStackedWidget and checks what it opens, refuses and closes.
 * init() fills a route table, builds the navigator from it and hangs callbacks that append to
 * string lists, so a test navigates and then compares those lists with the expected trace.
 * Controllers travel through Registro: a route's enlace registers the factory and its pantalla
 * asks for the instance. The two tests about queued work swap the /detalle screen in the table and
 * build a second navigator from it.
 */
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/prueba.h"
#include "marco/controlador.h"
#include "marco/navegacion/navegador.h"
#include "marco/reactivo.h"
#include "marco/registro.h"

#include <QLabel>
#include <QPointer>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

using namespace nuvra;

namespace {

class ControladorPrueba : public Controlador {
    Q_OBJECT
public:
    // Static, so it outlives the instances it counts; init() sets it back to 0 or one test's count
    // would leak into the next.
    static inline int creados = 0;
    ControladorPrueba() { ++creados; }
    // Non-zero so that a late read through a reference would move the sum in
    // loDejadoEnColaNoLeeElControladorQuitado away from 0.
    int valor = 1;
};

// Redirige siempre a `destino`, con la prioridad dada.
class Desvio : public GuardiaRuta {
public:
    Desvio(QString destino, std::optional<int> prioridad, QStringList* bitacora)
        : destino_(std::move(destino))
        , prioridad_(prioridad)
        , bitacora_(bitacora) {}
    std::optional<int> prioridad() const override { return prioridad_; }
    // Logs target and source before redirecting, so the log shows both which guards ran and in
    // what order. The source also travels as the argument "de".
    std::optional<RedireccionRuta> redirect(const QString& ruta) const override {
        *bitacora_ << destino_ + QStringLiteral("<-") + ruta;
        return RedireccionRuta{destino_, QVariantMap{{QStringLiteral("de"), ruta}}};
    }

private:
    QString destino_;
    std::optional<int> prioridad_;
    QStringList* bitacora_;
};

} // namespace

class PruebaNavegador : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() {
        pruebas::reiniciarEntorno();
        bitacora_.clear();
        cambios_.clear();
        avisos_.clear();
        ControladorPrueba::creados = 0;
        tabla_.clear();
        // Position matters: "/" is entry 0 and /detalle entry 1, and two tests replace the screen
        // through tabla_[1].
        tabla_.push_back(pagina(QStringLiteral("/")));
        PaginaRuta conControlador = pagina(QStringLiteral("/detalle"));
        conControlador.enlace = [] {
            Registro::instancia().perezoso<ControladorPrueba>(
                [] { return std::make_unique<ControladorPrueba>(); }, true);
        };
        // Takes its snapshot while the screen is being built, which shows that the route, its
        // arguments and its parameters are already in place by then. It reads nav_, so it must not
        // run before init() has assigned that pointer.
        conControlador.pantalla = [this] {
            buscar<ControladorPrueba>();
            vistoAlConstruir_ = {
                nav_->rutaActual(), nav_->argumentos().toMap().value(QStringLiteral("id")).toString(),
                nav_->parametros().value(QStringLiteral("q")), nav_->puedeVolver() ? "1" : "0"};
            return new QLabel(QStringLiteral("detalle"));
        };
        tabla_.push_back(conControlador);
        tabla_.push_back(pagina(QStringLiteral("/otra")));
        // Has a name but no screen: the route is in the table, yet irA must refuse it and give a
        // notice.
        PaginaRuta sinPantalla;
        sinPantalla.nombre = QStringLiteral("/pendiente");
        tabla_.push_back(sinPantalla);
        // The guard without a priority counts as 0 and wins although it is listed second, so /otra
        // is never reached from here.
        PaginaRuta desviada = pagina(QStringLiteral("/desviada"));
        // Por prioridad y no por orden: primero el de 0, luego el de 1.
        desviada.guardias = {std::make_shared<Desvio>(QStringLiteral("/otra"), 1, &bitacora_),
                             std::make_shared<Desvio>(QStringLiteral("/doble"), std::nullopt, &bitacora_)};
        tabla_.push_back(desviada);
        PaginaRuta doble = pagina(QStringLiteral("/doble"));
        doble.guardias = {std::make_shared<Desvio>(QStringLiteral("/"), 2, &bitacora_)};
        tabla_.push_back(doble);

        pila_ = std::make_unique<QStackedWidget>();
        // The navigator works on this same stack, since a widget cannot be copied; pila_ therefore
        // has to exist first and go last.
        nav_ = std::make_unique<Navegador>(*pila_, tabla_);
        nav_->ponerAlCambiarRuta(
            [this](const QString& a, const QString& b) { cambios_ << a + QStringLiteral(">") + b; });
        nav_->ponerAviso([this](const QString& m) { avisos_ << m; });
        // Runs after the callbacks are set, so this first opening is recorded as ">/", with
        // nothing before the sign.
        QVERIFY(nav_->reemplazarTodoCon(QStringLiteral("/")));
    }
    void cleanup() {
        // The navigator goes before the stack it refers to. The registry is shared by the whole
        // process, so it is emptied too and no controller reaches the next test.
        nav_.reset();
        pila_.reset();
        Registro::instancia().limpiar();
    }

    void abrirVolverYReemplazar() {
        QVERIFY(nav_->irA(QStringLiteral("/otra")));
        QVERIFY(!nav_->irA(QStringLiteral("/otra"))); // la misma de arriba no se repite
        // Swaps only the top: "/", "/otra" becomes "/", "/detalle". nombres() gives the name
        // without the query, while rutaActual() keeps "?q=x".
        QVERIFY(nav_->reemplazarCon(QStringLiteral("/detalle?q=x"), QVariantMap{{QStringLiteral("id"), 7}}));
        QCOMPARE(nav_->nombres(), (QStringList{"/", "/detalle"}));
        QCOMPARE(vistoAlConstruir_, (QStringList{"/detalle?q=x", "7", "x", "1"}));
        QCOMPARE(pila_->currentWidget(), nav_->pantallaActual());
        QVERIFY(nav_->volver());
        QVERIFY(!nav_->volver()); // la de abajo no se cierra
        // Four entries: the opening in init(), irA, reemplazarCon and volver. The two refused
        // calls leave no trace.
        QCOMPARE(cambios_, (QStringList{">/", "/>/otra", "/otra>/detalle?q=x", "/detalle?q=x>/"}));
    }

    void loQueRegistraElEnlaceSeVaConLaRuta() {
        QVERIFY(nav_->irA(QStringLiteral("/detalle")));
        // A QPointer turns null when its object is destroyed, so the test can ask whether the
        // controller is gone without touching it. The check follows volver() with no event loop
        // between, so the removal has to be immediate.
        QPointer<ControladorPrueba> primero = &buscar<ControladorPrueba>();
        nav_->volver();
        QVERIFY(primero.isNull());
        // Al volver a abrirla hay uno nuevo, y también se va con la ruta.
        QVERIFY(nav_->irA(QStringLiteral("/detalle")));
        QPointer<ControladorPrueba> segundo = &buscar<ControladorPrueba>();
        QCOMPARE(ControladorPrueba::creados, 2);
        // Reemplazar la ruta por sí misma cierra el anterior antes de crear el nuevo.
        QVERIFY(nav_->reemplazarCon(QStringLiteral("/detalle"), QVariantMap{{QStringLiteral("id"), 2}}));
        // Had the controller been reused, segundo would still be set and the count would have
        // stayed at 2.
        QVERIFY(segundo.isNull());
        QCOMPARE(ControladorPrueba::creados, 3);
    }

    // Una pantalla que lee su controlador en una parte reactiva o en un redibujo que ella
    // misma deja en cola: lo que quedó programado justo antes de cerrar la ruta no corre
    // cuando el controlador ya se fue.
    void unRedibujoProgramadoNoCorreTrasCerrarLaRuta_data() {
        QTest::addColumn<bool>("conParte");
        QTest::newRow("parte reactiva") << true;
        QTest::newRow("redibujo propio en cola") << false;
    }
    void unRedibujoProgramadoNoCorreTrasCerrarLaRuta() {
        QFETCH(bool, conParte);
        // Shared pointers because the screen lambda stays in tabla_ after this function returns.
        auto marca = std::make_shared<QProperty<int>>(0);
        auto sinControlador = std::make_shared<int>(0);
        tabla_[1].pantalla = [marca, sinControlador, conParte] {
            auto* l = new QLabel;
            // Held weakly so that a late run is counted in sinControlador instead of reading a
            // destroyed object.
            QPointer<ControladorPrueba> c = &buscar<ControladorPrueba>();
            const auto leer = [c, sinControlador] {
                if (!c) ++*sinControlador;
            };
            if (conParte) {
                parteReactiva(l, [marca, leer] {
                    (void)marca->value();
                    leer();
                });
            } else {
                // The label is the timer's context, so Qt drops the call if the label dies first;
                // the case at stake is a label that outlives its controller.
                alCambiar(l, *marca, [l, leer](int) { QTimer::singleShot(0, l, leer); });
            }
            return l;
        };
        nav_ = std::make_unique<Navegador>(*pila_, tabla_);
        QVERIFY(nav_->reemplazarTodoCon(QStringLiteral("/")));
        QVERIFY(nav_->irA(QStringLiteral("/detalle")));
        QPointer<QWidget> pantalla = nav_->pantallaActual();
        // El clic que cierra la ruta cambia antes algo que la pantalla lee.
        *marca = 1;
        QVERIFY(nav_->volver());
        // Waiting for the screen to disappear keeps the event loop turning, which gives queued
        // work its chance to run before the counter is checked.
        QTRY_VERIFY(pantalla.isNull());
        QCOMPARE(*sinControlador, 0);
    }

    // Lo mismo con la referencia al controlador que guardan las pantallas de verdad: en la
    // compilación con sanitizadores, lo dejado en cola que corriera tras cerrar la ruta leería
    // memoria ya liberada. La cola se llena en la página o en un hijo suyo, antes de cerrar o
    // mientras se quitan los controladores; varias vueltas seguidas.
    void loDejadoEnColaNoLeeElControladorQuitado_data() {
        QTest::addColumn<bool>("enUnHijo");
        QTest::addColumn<bool>("alIrseElControlador");
        QTest::newRow("la página, antes de cerrar") << false << false;
        QTest::newRow("un hijo, antes de cerrar") << true << false;
        QTest::newRow("la página, al irse el controlador") << false << true;
        QTest::newRow("un hijo, al irse el controlador") << true << true;
    }
    void loDejadoEnColaNoLeeElControladorQuitado() {
        QFETCH(bool, enUnHijo);
        QFETCH(bool, alIrseElControlador);
        auto marca = std::make_shared<QProperty<int>>(0);
        auto leidas = std::make_shared<int>(0);
        tabla_[1].pantalla = [marca, leidas, enUnHijo, alIrseElControlador] {
            auto* l = new QLabel;
            QWidget* destino = enUnHijo ? new QLabel(l) : l;
            // A plain reference on purpose for this case: unlike a QPointer, it does not notice
            // that the controller has gone.
            ControladorPrueba& c = buscar<ControladorPrueba>();
            const auto leer = [&c, leidas] { *leidas += c.valor; };
            const auto encolar = [destino, leer] { QMetaObject::invokeMethod(destino, leer, Qt::QueuedConnection); };
            // destroyed is emitted while the controller is being torn down, so this branch fills
            // the queue in the middle of the closing rather than before it.
            if (alIrseElControlador)
                QObject::connect(&c, &QObject::destroyed, destino, encolar);
            else
                alCambiar(l, *marca, [encolar](int) { encolar(); });
            return l;
        };
        nav_ = std::make_unique<Navegador>(*pila_, tabla_);
        QVERIFY(nav_->reemplazarTodoCon(QStringLiteral("/")));
        // marca starts at 0 and takes 1 to 5, a different value each round; a QProperty does not
        // notify when it is given the value it already holds.
        for (int vuelta = 1; vuelta <= 5; ++vuelta) {
            QVERIFY(nav_->irA(QStringLiteral("/detalle")));
            QPointer<QWidget> pantalla = nav_->pantallaActual();
            *marca = vuelta;
            QVERIFY(nav_->volver());
            QTRY_VERIFY(pantalla.isNull());
            QCoreApplication::processEvents();
        }
        QCOMPARE(*leidas, 0);
    }

    void guardiasPorPrioridadYReevaluados() {
        QVERIFY(nav_->irA(QStringLiteral("/desviada")));
        // /desviada: el de prioridad 0 (a /doble) gana; /doble se evalúa y manda a /.
        QCOMPARE(bitacora_, (QStringList{"/doble<-/desviada", "/<-/doble"}));
        QCOMPARE(nav_->nombreActual(), QStringLiteral("/"));
        // Only the last hop survives: /desviada sends to /doble with de=/desviada, then /doble
        // sends to "/" with de=/doble.
        QCOMPARE(nav_->argumentos().toMap().value(QStringLiteral("de")).toString(), QStringLiteral("/doble"));
    }

    void rutaDesconocidaOSinPantallaNoAbreNada() {
        QVERIFY(!nav_->irA(QStringLiteral("/no-existe")));
        QVERIFY(!nav_->irA(QStringLiteral("/pendiente")));
        QCOMPARE(nav_->nombres(), QStringList{"/"});
        // One notice for each refusal, in call order, so index 1 belongs to /pendiente.
        QCOMPARE(avisos_.size(), 2);
        QVERIFY(avisos_.at(1).contains(QStringLiteral("/pendiente")));
    }

    void esperarElResultadoDeUnaRuta() {
        QVariant resultado;
        bool hecho = false;
        // The coroutine uses what the lambda captured after it resumes, so the lambda needs a name
        // that lives until the wait ends.
        auto espera = [&]() -> QCoro::Task<> {
            auto tarea = nav_->irAYEsperar(QStringLiteral("/otra"));
            resultado = co_await std::move(tarea);
            hecho = true;
        };
        // A QCoro task starts running at once, so /otra has already been requested when this
        // returns and the body is parked at co_await. volver(42) then supplies the value it
        // resumes with.
        auto t = espera();
        QVERIFY(!hecho);
        nav_->volver(42);
        QTRY_VERIFY(hecho);
        QCOMPARE(resultado.toInt(), 42);
    }

    void volverHastaNuncaCierraLaDeAbajo() {
        nav_->irA(QStringLiteral("/otra"));
        nav_->irA(QStringLiteral("/detalle"));
        QVERIFY(nav_->volverHastaRuta(QStringLiteral("/otra")));
        QCOMPARE(nav_->nombres(), (QStringList{"/", "/otra"}));
        // False here does not mean that nothing changed: with no match the search closes /otra too
        // and stops at the bottom route.
        QVERIFY(!nav_->volverHastaRuta(QStringLiteral("/ninguna")));
        QCOMPARE(nav_->nombres(), QStringList{"/"});
    }

private:
    PaginaRuta pagina(const QString& nombre) {
        PaginaRuta p;
        p.nombre = nombre;
        // Captures the name by value because the lambda is called long after this function has
        // returned.
        p.pantalla = [nombre] { return new QLabel(nombre); };
        return p;
    }

    std::vector<PaginaRuta> tabla_;
    std::unique_ptr<QStackedWidget> pila_;
    // Declared after pila_, so it is also destroyed before it when the members go.
    std::unique_ptr<Navegador> nav_;
    QStringList bitacora_;
    QStringList cambios_;
    QStringList avisos_;
    QStringList vistoAlConstruir_;
};

NUVRA_PRUEBA(PruebaNavegador)
#include "prueba_navegador.moc"
