/*
 * Checks the controller behind the history of cash register cuts against a fake backend:
 * searching, paging and the texts of each cut. Tests that load data program the response first and
 * then call abrir, because the first load starts when the controller is created. After that they
 * change the search text or the page and look at the published list and the recorded requests. The
 * remaining tests compute page counts and labels from values set by hand.
 */
#include "apoyo/backend_falso.h"
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "marco/registro.h"
#include "marco/texto_editable.h"
#include "modulos/ventas/historial_cortes/historial_cortes_controller.h"
#include "services/api_ventas_service.h"

#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// The total is independent of the folios sent, so one item can stand for many pages: {1} with a
// total of 45 gives three pages of 20.
Json paginaCortes(std::initializer_list<qint64> folios, qint64 total) {
    Json items = Json::array();
    for (qint64 f : folios)
        items.push_back(Json{{"idCorte", f}, {"folio", f}, {"cobrado", 10.0}});
    return Json{{"items", items}, {"total", total}};
}

QList<qint64> foliosDe(const QList<CorteCaja>& cortes) {
    QList<qint64> r;
    for (const auto& c : cortes)
        r << c.folio;
    return r;
}

} // namespace

class PruebaHistorialCortes : public QObject, protected MontajeCliente {
    Q_OBJECT

    HistorialCortesController& abrir() {
        auto& h = Registro::instancia().poner(std::make_unique<HistorialCortesController>());
        // Running out of time only leaves a warning; the test continues and its own checks decide.
        if (!hastaQue([&] { return !h.cargando.value(); })) qWarning("La primera carga no terminó");
        return h;
    }

private Q_SLOTS:
    void init() {
        montarBackend();
        servicio<ApiVentasService>();
    }
    void cleanup() { desmontarBackend(); }

    // La búsqueda lenta que salió primero no pisa la lista de la que salió después.
    void respuestaViejaNoPisaLaNueva() {
        // Only "uno" is delayed, by 600 ms. The first load, with no search text, falls through to
        // folio 9.
        backend_->responderCon("GET", "/ventas/cortes", [](const PeticionRecibida& p) {
            const QString q = p.parametro(QStringLiteral("buscar"));
            if (q == u"uno") return RespuestaFalsa::json(200, paginaCortes({1}, 1)).conRetraso(600);
            if (q == u"dos") return RespuestaFalsa::json(200, paginaCortes({2, 22}, 2));
            return RespuestaFalsa::json(200, paginaCortes({9}, 1));
        });
        auto& h = abrir();
        QCOMPARE(foliosDe(h.cortes.value()), (QList<qint64>{9}));
        h.buscarCtrl().ponerTexto(QStringLiteral("uno"));
        // Waits until the slow request is really on its way (the first load plus "uno"). Typing
        // "dos" sooner would merge both into one search and there would be no race.
        QVERIFY(hastaQue([&] { return backend_->cuantas("GET", "/ventas/cortes") == 2; }));
        h.buscarCtrl().ponerTexto(QStringLiteral("dos"));
        QVERIFY(hastaQue([&] { return foliosDe(h.cortes.value()) == QList<qint64>{2, 22}; }));
        // Longer than the 600 ms delay, so the old response has already arrived when the list is
        // checked again.
        QTest::qWait(800);
        QCOMPARE(foliosDe(h.cortes.value()), (QList<qint64>{2, 22}));
        QCOMPARE(h.total.value(), 2);
        QVERIFY(!h.cargando.value());
    }

    // Teclear seguido hace una sola carga, en la página 1 y con el texto recortado.
    void tecleoRapidoUnaCarga() {
        backend_->responder("GET", "/ventas/cortes", 200, paginaCortes({1}, 45));
        auto& h = abrir();
        // Page 3 is valid for 45 cuts, so finding page 1 in the request shows that the search
        // reset it.
        h.pagina = 3;
        backend_->olvidarPeticiones();
        for (const QString& t : QStringList{"c", "co", "cor", "cort", "corte "})
            h.buscarCtrl().ponerTexto(t);
        QVERIFY(hastaQue([&] { return backend_->cuantas("GET", "/ventas/cortes") == 1; }));
        // Outlasts the search delay, so that a second, late load would show up in the count.
        QTest::qWait(HistorialCortesController::kEsperaBusquedaMs + 100);
        QCOMPARE(backend_->cuantas("GET", "/ventas/cortes"), 1);
        const auto p = backend_->peticiones("GET", "/ventas/cortes").first();
        QCOMPARE(p.parametro(QStringLiteral("buscar")), QStringLiteral("corte"));
        QCOMPARE(p.parametro(QStringLiteral("pagina")), QStringLiteral("1"));
    }

    // Tras una carga con menos páginas, la página vuelve a la última.
    void paginaVuelveAlRango() {
        backend_->responder("GET", "/ventas/cortes", 200, paginaCortes({1}, 21));
        auto& h = abrir();
        h.pagina = 5;
        esperar(h.cargar());
        // 21 cuts at 20 per page make 2 pages, so page 5 drops to 2.
        QCOMPARE(h.pagina.value(), 2);
        backend_->olvidarPeticiones();
        // Going to the page already shown makes no request.
        esperar(h.irAPagina(2));
        QCOMPARE(backend_->cuantas("GET", "/ventas/cortes"), 0);
    }

    void totalPaginas_data() {
        QTest::addColumn<qint64>("total");
        QTest::addColumn<int>("paginas");
        QTest::newRow("sin cortes") << qint64(0) << 1;
        QTest::newRow("una justa") << qint64(20) << 1;
        QTest::newRow("una más") << qint64(21) << 2;
        // 40,000,000 cuts would make 2,000,000 pages, and the count stops at 999,999. With no cuts
        // there is still one page.
        QTest::newRow("tope") << qint64(1) * 20 * 2000000 << 999999;
    }
    void totalPaginas() {
        QFETCH(qint64, total);
        QFETCH(int, paginas);
        HistorialCortesController h;
        h.total = total;
        QCOMPARE(h.totalPaginas(), paginas);
    }

    void etiquetas_data() {
        QTest::addColumn<QString>("cerradoEn");
        QTest::addColumn<QString>("etiqueta");
        // 22:05 UTC reads as 4:05 p. m., so this row needs a local zone six hours behind UTC.
        QTest::newRow("hora local") << "2025-03-07T22:05:00Z" << QStringLiteral("2025-03-07 4:05 p. m.");
        QTest::newRow("ilegible") << "ayer" << QStringLiteral("ayer");
        QTest::newRow("sin cierre") << "" << QStringLiteral("2025-03-07");
    }
    void etiquetas() {
        QFETCH(QString, cerradoEn);
        QFETCH(QString, etiqueta);
        CorteCaja c;
        c.fecha = QStringLiteral("2025-03-07");
        // The empty row leaves the field unset, and the label then falls back to fecha. A value
        // that cannot be parsed is shown as it came.
        if (!cerradoEn.isEmpty()) c.cerradoEn = cerradoEn;
        QCOMPARE(HistorialCortesController::etiquetaCerrado(c), etiqueta);
    }

    void terminalEnElSubtitulo() {
        CorteCaja c;
        c.documentos = 3;
        QVERIFY(!HistorialCortesController::subtituloCorte(c).contains(u"Terminal MP"));
        // A commission alone makes the terminal part appear. Its $0 shows that the amount printed
        // is not the commission.
        c.comisionTerminalMp = 5;
        QVERIFY(HistorialCortesController::subtituloCorte(c).endsWith(QStringLiteral(u"Usuario · 3 docs · Terminal MP $0")));
    }
};

NUVRA_PRUEBA(PruebaHistorialCortes)

#include "prueba_historial_cortes.moc"
