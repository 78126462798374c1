/*
 * Exercises the search suggestions and the description option of the list controller against a
 * fake backend. Before each case init points the API configuration at that backend, fills the
 * registry with the two services, builds the controller and gives it one article; the cases then
 * act on the controller and read its observable values.
 */
#include "apoyo/backend_falso.h"
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/prueba.h"
#include "config/api_config.h"
#include "marco/registro.h"
#include "modulos/articulos/listar_articulos/listar_articulos_controller.h"
#include "modulos/articulos/services/busqueda_articulos_service.h"
#include "services/api_articulo_service.h"

#include <QElapsedTimer>
#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

class PruebaSugerenciasLista : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<BackendFalso> backend_;
    std::unique_ptr<ListarArticulosController> c_;

private Q_SLOTS:
    void init() {
        reiniciarEntorno();
        backend_ = std::make_unique<BackendFalso>();
        ApiConfig::fijar(backend_->url());
        Registro::instancia().crear<ApiArticuloService>();
        Registro::instancia().crear<BusquedaArticulosService>();
        c_ = std::make_unique<ListarArticulosController>();
        ArticuloListaItem a;
        a.idArticulo = 1;
        a.nombre = QStringLiteral("Cable UTP cat6");
        a.stock = 1;
        c_->articulos = QList<ArticuloListaItem>{a};
    }
    void cleanup() {
        // Waits for any load in flight, since its answer could still need what is torn down below.
        // The controller goes first and the backend last.
        QVERIFY(hastaQue([&] { return !c_->cargaEnCurso(); }));
        c_.reset();
        Registro::instancia().limpiar();
        backend_.reset();
    }

    void unCaracterNadaDosTrasLaPausa() {
        c_->cambiarBusqueda(QStringLiteral("c"));
        // 200 ms is longer than the 140 ms floor checked below, so one letter gives nothing even
        // after the pause.
        QTest::qWait(200);
        QVERIFY(c_->frasesSugeridas.value().isEmpty());
        QElapsedTimer reloj;
        reloj.start();
        c_->cambiarBusqueda(QStringLiteral("ca"));
        QVERIFY(c_->frasesSugeridas.value().isEmpty());
        QVERIFY(hastaQue([&] { return !c_->frasesSugeridas.value().isEmpty(); }));
        // The clock started before the second letter was entered, so phrases that came without a
        // pause would fail here.
        QVERIFY(reloj.elapsed() >= 140);
        QCOMPARE(c_->textoBuscador.value(), QStringLiteral("ca"));
        // Una tecla más borra lo propuesto al momento.
        c_->cambiarBusqueda(QStringLiteral("c"));
        QVERIFY(c_->frasesSugeridas.value().isEmpty());
    }

    void incluirDescripcionSinBusquedaSoloCambiaLaOpcion() {
        c_->cambiarBuscarEnDescripcion(true);
        QVERIFY(c_->buscarEnDescripcion.value());
        QTest::qWait(50);
        QCOMPARE(backend_->cuantas(), 0);
    }
};

NUVRA_PRUEBA(PruebaSugerenciasLista)
#include "prueba_sugerencias_lista.moc"
