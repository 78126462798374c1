#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/prueba.h"
#include "core/html/documento_html.h"
#include "core/services/descripcion_html_service.h"
#include "core/services/html_informe_pdf.h"
#include "marco/json/json.h"

#include <QElapsedTimer>
#include <QTest>
#include <QThread>
#include <QTextDocumentFragment>
#include <algorithm>
#include <limits>

using namespace nuvra;

namespace {

QString anidados(int n, const QString& etiqueta, const QString& dentro = QStringLiteral("fin")) {
    QString html;
    html.reserve(n * (etiqueta.size() * 2 + 5) + dentro.size());
    for (int i = 0; i < n; ++i)
        html += u'<' + etiqueta + u'>';
    html += dentro;
    for (int i = 0; i < n; ++i)
        html += QStringLiteral("</") + etiqueta + u'>';
    return html;
}

int profundidad(const NodoHtml& n) {
    int maximo = 0;
    for (const auto& h : n.hijos())
        maximo = std::max(maximo, profundidad(*h));
    return maximo + 1;
}

// El menor de varios tiempos de una lectura: el de menos ruido de la máquina.
qint64 menorTiempoNs(const QString& html) {
    qint64 menor = std::numeric_limits<qint64>::max();
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer reloj;
        reloj.start();
        const DocumentoHtml doc = DocumentoHtml::parsear(html);
        menor = std::min(menor, reloj.nsecsElapsed());
    }
    return menor;
}

} // namespace

// Descripciones e informes con miles de elementos anidados: antes tumbaban el editor al
// abrir, el texto plano, los bloques del informe y la lectura misma, y tardaban segundos.
class PruebaHtmlHondo : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { pruebas::reiniciarEntorno(); }

    void anidadoHondoNoTumbaNada_data() {
        QTest::addColumn<QString>("html");
        // Si el texto del fondo queda en un bloque del informe (una lista sin cerrar no da
        // bloques: sus elementos no tienen texto propio).
        QTest::addColumn<bool>("enInforme");
        QTest::newRow("1 487 div") << anidados(1487, QStringLiteral("div")) << true;
        QTest::newRow("10 000 span") << anidados(10000, QStringLiteral("span")) << true;
        QTest::newRow("40 000 span") << anidados(40000, QStringLiteral("span")) << true;
        QTest::newRow("20 000 div, un párrafo al fondo")
            << anidados(20000, QStringLiteral("div"), QStringLiteral("<p>fin</p>")) << true;
        QTest::newRow("20 000 listas") << QStringLiteral("<ul><li>").repeated(20000) + QStringLiteral("fin") << false;
        QTest::newRow("20 000 sin cerrar") << QStringLiteral("<b>").repeated(20000) + QStringLiteral("fin") << true;
    }
    void anidadoHondoNoTumbaNada() {
        QFETCH(QString, html);
        QFETCH(bool, enInforme);
        const DocumentoHtml doc = DocumentoHtml::parsear(html);
        // documento > html > body y, debajo, a lo más el tope.
        QVERIFY2(profundidad(doc.raiz()) <= profundidadMaximaHtml + 4,
                 qPrintable(QString::number(profundidad(doc.raiz()))));
        // El texto del fondo sigue ahí, en el editor, en el texto plano y en el informe.
        QVERIFY(doc.body()->textoContenido().endsWith(QStringLiteral("fin")));
        const QString plano = DescripcionHtmlService::htmlATextoPlano(html);
        QVERIFY2(plano.endsWith(QStringLiteral("fin")), qPrintable(plano.right(20)));
        const Json delta = DescripcionHtmlService::htmlADelta(html);
        QVERIFY(json::aTexto(delta).contains(QStringLiteral("fin")));
        const auto bloques = htmlABloquesInformePdf(html);
        if (!enInforme) return;
        QVERIFY(!bloques.isEmpty());
        QVERIFY(bloques.last().textoPlano().contains(QStringLiteral("fin")));
    }

    // Con el tope, los recorridos (todos recursivos) caben holgados en una pila chica: antes
    // 1 487 bloques agotaban los 8 MB de la del programa.
    void losRecorridosCabenEnUnaPilaChica() {
#if defined(__SANITIZE_ADDRESS__) || defined(NUVRA_PRUEBAS_CON_ASAN)
        constexpr uint kPila = 8 * 1024 * 1024;
#else
        constexpr uint kPila = 2 * 1024 * 1024;
#endif
        bool termino = false;
        std::unique_ptr<QThread> hilo(QThread::create([&termino] {
            const QString bloques = anidados(20000, QStringLiteral("div"));
            const QString enLinea = anidados(20000, QStringLiteral("span"));
            DescripcionHtmlService::htmlADelta(bloques);
            DescripcionHtmlService::htmlATextoPlano(enLinea);
            htmlABloquesInformePdf(enLinea);
            htmlABloquesInformePdf(bloques);
            termino = true;
        }));
        hilo->setStackSize(kPila);
        hilo->start();
        QVERIFY(hilo->wait(QDeadlineTimer(qint64(20000) * pruebas::lentitudPruebas())));
        QVERIFY(termino);
    }

    // Lo de después del tramo hondo vuelve a su lugar: los cierres de lo que no se abrió no
    // cierran a otros.
    void loQueSigueAlTramoHondoQuedaEnSuSitio() {
        const QString html = QStringLiteral("<div id='a'>") + anidados(500, QStringLiteral("div")) +
                             QStringLiteral("<p>después</p></div><p>fuera</p>");
        const DocumentoHtml doc = DocumentoHtml::parsear(html);
        const auto& hijos = doc.body()->hijos();
        QCOMPARE(hijos.size(), size_t(2));
        QCOMPARE(hijos[0]->atributo(QStringLiteral("id")), QStringLiteral("a"));
        QCOMPARE(hijos[1]->textoContenido(), QStringLiteral("fuera"));
        QVERIFY(hijos[0]->textoContenido().endsWith(QStringLiteral("después")));
    }

    // Lo que va al lector de Qt (la vista de la descripción, el texto plano de la búsqueda)
    // pasa ya acotado: con 20 000 bloques anidados Qt tardaba más de medio minuto.
    void htmlParaQtAcotado() {
        const QString normal = QStringLiteral("<p>Hola <b>mundo</b> &amp; <i title=\"x\">más</i></p><!-- n -->");
        QCOMPARE(htmlConProfundidadAcotada(normal), normal);
        const QString hondo = QStringLiteral("<style>p > b { color: red; }</style>") +
                              anidados(20000, QStringLiteral("div"), QStringLiteral("a &lt; b <br> fin"));
        const QString acotado = htmlConProfundidadAcotada(hondo);
        QVERIFY(!DocumentoHtml::parsear(acotado).recortado());
        QVERIFY(acotado.contains(QStringLiteral("p > b { color: red; }")));
        QVERIFY(acotado.size() < hondo.size());
        const QString plano = QTextDocumentFragment::fromHtml(acotado).toPlainText();
        QVERIFY(plano.contains(QStringLiteral("a < b")));
        QVERIFY(plano.endsWith(QStringLiteral("fin")));
    }

    // Leer crece con el largo, no con su cuadrado: diez veces los bloques cuestan cerca de
    // diez veces el tiempo (cuadrático serían cien).
    void leerBloquesAnidadosEsLineal() {
        const QString chico = anidados(2000, QStringLiteral("div"));
        const QString grande = anidados(20000, QStringLiteral("div"));
        menorTiempoNs(chico); // calienta las tablas estáticas del lector
        const qint64 tChico = std::max<qint64>(1, menorTiempoNs(chico));
        const qint64 tGrande = menorTiempoNs(grande);
        const double razon = double(tGrande) / double(tChico);
        qInfo().noquote() << QStringLiteral("2 000 bloques: %1 ms; 20 000: %2 ms; razón %3")
                                 .arg(tChico / 1e6, 0, 'f', 2)
                                 .arg(tGrande / 1e6, 0, 'f', 2)
                                 .arg(razon, 0, 'f', 1);
        QVERIFY2(razon < 40, qPrintable(QString::number(razon)));
    }
};

NUVRA_PRUEBA(PruebaHtmlHondo)
#include "prueba_html_hondo.moc"
