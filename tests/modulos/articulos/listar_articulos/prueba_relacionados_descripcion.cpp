/*
 * Exercises the list controller directly, without its screen, on two matters: the cache of related
 * article ids and the reading of a description. Each test owns a new controller in c_ rather than
 * in Registro, which lets one of them destroy it while a request is pending. Coroutines are either
 * run to their result with esperar or left running with lanzar, and the backend's request counts
 * show whether the cache or the network answered. Only the description tests create a window,
 * since they also look for the banner.
 */
#include "apoyo/esperar.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "config/api_config.h"
#include "core/ui/app_banner.h"
#include "core/ui/texto_lineas.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "modulos/articulos/listar_articulos/listar_articulos_controller.h"
#include "services/api_articulo_service.h"

#include <QMainWindow>
#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// Wraps the ids in the reply's shape, keeping their order: {7, 8} becomes a relaciones array of
// two objects, each with its idArticulo.
Json relaciones(std::initializer_list<qint64> ids) {
    Json lista = Json::array();
    for (qint64 id : ids)
        lista.push_back(Json{{"idArticulo", id}});
    return Json{{"relaciones", lista}};
}

} // namespace

class PruebaRelacionadosDescripcion : public QObject, protected MontajeCliente {
    Q_OBJECT
private Q_SLOTS:
    void init() {
        montarBackend();
        Registro::instancia().crear<ApiArticuloService>();
        c_ = std::make_unique<ListarArticulosController>();
    }
    void cleanup() {
        // The controller goes first so that it cannot raise a banner after the current one is
        // closed; the window follows.
        c_.reset();
        AppBanner::cerrarActual();
        ventana_.reset();
        desmontarBackend();
    }

    // A llega tarde: se guarda, pero el panel enseña lo de B.
    void laRespuestaTardiaNoPisaLaSeleccion() {
        // The 250 ms delay makes the reply for 1 land after the one for 2, although it was asked
        // for first.
        backend_->responder("GET", "/articulos/1/relacionados",
                            RespuestaFalsa::json(200, relaciones({7, 8})).conRetraso(250));
        backend_->responder("GET", "/articulos/2/relacionados", 200, relaciones({9}));
        c_->seleccionarArticuloParaPanel(1);
        c_->seleccionarArticuloParaPanel(2);
        // Once 1 is in the cache its late reply has been handled, so the next check really tests
        // that it left the selection alone.
        QVERIFY(hastaQue([&] { return c_->cacheRelacionados().contains(1); }));
        QCOMPARE(c_->idsRelacionadosSeleccionado.value(), QList<qint64>{9});
        QCOMPARE(c_->cacheRelacionados().value(1), (QList<qint64>{7, 8}));

        // Ya en caché: volver a A no pregunta de nuevo.
        c_->seleccionarArticuloParaPanel(1);
        // There is no wait here: a cached selection has to publish its ids before the call
        // returns.
        QCOMPARE(c_->idsRelacionadosSeleccionado.value(), (QList<qint64>{7, 8}));
        QCOMPARE(backend_->cuantas("GET", "/articulos/1/relacionados"), 1);
        // Asking directly for 2 shares the same cache, so its request count stays at 1.
        QCOMPARE(esperar(c_->obtenerRelacionadosParaArticulo(2)), QList<qint64>{9});
        QCOMPARE(backend_->cuantas("GET", "/articulos/2/relacionados"), 1);
    }

    void unFalloMuestraVacioYNoSeGuarda() {
        backend_->responder("GET", "/articulos/3/relacionados", 500, Json::object());
        // Starting with a leftover id shows that a failure clears the list instead of leaving the
        // previous article's ids on display.
        c_->idsRelacionadosSeleccionado = QList<qint64>{1};
        c_->idArticuloSeleccionado = 3;
        esperar(c_->cargarRelacionadosArticuloSeleccionado());
        QVERIFY(c_->idsRelacionadosSeleccionado.value().isEmpty());
        QVERIFY(!c_->cacheRelacionados().contains(3));
        // The same failure is absorbed when loading for the panel but reaches whoever asks for the
        // ids directly.
        QVERIFY_THROWS_EXCEPTION(ErrorHttp, esperar(c_->obtenerRelacionadosParaArticulo(3)));
    }

    void guardarOlvidaElOtroLado() {
        // Four articles are cached as related to 10; 6 takes no part in the save and serves as the
        // control.
        for (qint64 id : {3, 4, 5, 6})
            c_->cachearRelacionados(id, {10});
        c_->idArticuloSeleccionado = 10;
        // Going from {3, 4} to {4, 5} drops 3, keeps 4 and adds 5. All three lose their cached
        // lists, even the unchanged 4, while 10 takes the new list at once.
        c_->sincronizarRelacionadosTrasGuardar(10, {3, 4}, {4, 5});
        QCOMPARE(c_->cacheRelacionados().value(10), (QList<qint64>{4, 5}));
        QCOMPARE(c_->idsRelacionadosSeleccionado.value(), (QList<qint64>{4, 5}));
        for (qint64 id : {3, 4, 5})
            QVERIFY(!c_->cacheRelacionados().contains(id));
        QVERIFY(c_->cacheRelacionados().contains(6));
    }

    void descripcion_data() {
        QTest::addColumn<QString>("propia");
        QTest::addColumn<int>("estado");
        QTest::addColumn<QString>("esperada");
        QTest::addColumn<QString>("aviso");
        // This row's 200 is never used, because a description with text in it is trimmed and
        // returned without a request.
        QTest::newRow("la del renglón") << "  Cable  " << 200 << "Cable"
                                        << "";
        QTest::newRow("solo espacios: se lee") << "   " << 200 << "Leída"
                                               << "";
        QTest::newRow("404 callado") << "" << 404 << ""
                                     << "";
        QTest::newRow("otro fallo avisa") << "" << 500 << ""
                                          << "Artículos";
    }
    void descripcion() {
        QFETCH(QString, propia);
        QFETCH(int, estado);
        QFETCH(QString, esperada);
        QFETCH(QString, aviso);
        ventana_ = std::make_unique<QMainWindow>();
        ventana_->resize(800, 600);
        ventana_->show();
        QVERIFY(QTest::qWaitForWindowExposed(ventana_.get()));
        backend_->responder("GET", "/articulos/12", estado,
                            estado == 200 ? Json{{"idArticulo", 12}, {"descripcion", " Leída "}}
                                          : Json::object());
        ArticuloListaItem a;
        a.idArticulo = 12;
        a.descripcion = propia;
        QCOMPARE(esperar(c_->cargarDescripcionArticulo(a)), esperada);
        // Counts requests of every kind: none for "  Cable  ", exactly one when the item's own
        // text is blank.
        QCOMPARE(backend_->cuantas(), propia.trimmed().isEmpty() ? 1 : 0);
        // Leaves time for a banner to appear, so that the rows expecting none are not checked too
        // early.
        QTest::qWait(50);
        auto* vista = AppBanner::actual();
        auto* titulo = vista ? vista->findChild<TextoLineas*>(QStringLiteral("tituloBanner")) : nullptr;
        QCOMPARE(titulo ? titulo->texto() : QString(), aviso);
    }

    // La lista se cierra mientras lee la descripción: ningún aviso sale después.
    void descripcionConLaListaCerradaNoAvisa() {
        ventana_ = std::make_unique<QMainWindow>();
        ventana_->resize(800, 600);
        ventana_->show();
        QVERIFY(QTest::qWaitForWindowExposed(ventana_.get()));
        backend_->responder("GET", "/articulos/12", RespuestaFalsa::json(500, Json::object()).conRetraso(100));
        ArticuloListaItem a;
        a.idArticulo = 12;
        lanzar(c_->cargarDescripcionArticulo(a));
        // The request must be under way before the controller is destroyed, or the test would not
        // cover closing in the middle of a read.
        QVERIFY(backend_->esperarPeticiones(1));
        c_.reset();
        // With no scoped coroutine or wait trampoline alive, nothing remains that could resume and
        // raise the banner; the short wait that follows delivers events already queued.
        QVERIFY(hastaQue([] { return corrutinasConAlcanceVivas() == 0 && trampolinesDeEsperaVivos() == 0; }));
        QTest::qWait(0);
        QVERIFY(AppBanner::actual() == nullptr);
    }

private:
    std::unique_ptr<ListarArticulosController> c_;
    std::unique_ptr<QMainWindow> ventana_;
};

NUVRA_PRUEBA(PruebaRelacionadosDescripcion)

#include "prueba_relacionados_descripcion.moc"
