#include "apoyo/prueba.h"
#include "core/theme/estilo_nuvra.h"
#include "core/ui/app_info_card.h"
#include "core/ui/texto_copiable.h"
#include "core/ui/texto_lineas.h"
#include "marco/texto.h"
#include "ventana_prueba.h"

#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>

using namespace nuvra;

namespace {

QLabel* etiquetaDelAvisoEmergente() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* l = qobject_cast<QLabel*>(w); l && l->objectName() == QLatin1String("qtooltip_label")) return l;
    return nullptr;
}

} // namespace

// Lo que llega de fuera se lee tal cual: ni negritas ni imágenes de archivos del equipo.
class PruebaTextoPlano : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { QToolTip::hideText(); }

    void loDeFueraSeMuestraComoTexto_data() {
        QTest::addColumn<QString>("texto");
        QTest::newRow("negritas") << QStringLiteral("<b>x</b>");
        QTest::newRow("imagen local") << QStringLiteral("<img src=\"file:///etc/nuvra-no-leer.png\">");
        QTest::newRow("enlace") << QStringLiteral("<a href=\"https://ejemplo.invalid\">pagar</a>");
        QTest::newRow("documento") << QStringLiteral("<html><body><h1>hola</h1></body></html>");
    }
    void loDeFueraSeMuestraComoTexto() {
        QFETCH(QString, texto);
        auto ventana = abrirVentanaPrueba(600, 400);
        auto* col = new QVBoxLayout(ventana->centralWidget());
        auto* suelta = new QLabel(texto);
        auto* despues = new QLabel;
        auto* titulo = new AppTextTitulo(texto);
        auto* copiable = new TextoCopiable(texto, QStringLiteral("Dato"), texto, QStringLiteral("copiable"));
        // Quien pide negritas a propósito las tiene.
        auto* enriquecida = new QLabel;
        enriquecida->setTextFormat(Qt::RichText);
        enriquecida->setText(QStringLiteral("Subgrupo: <b>") + texto.toHtmlEscaped() + QStringLiteral("</b>"));
        for (QWidget* w : {static_cast<QWidget*>(suelta), static_cast<QWidget*>(despues),
                           static_cast<QWidget*>(titulo), static_cast<QWidget*>(copiable),
                           static_cast<QWidget*>(enriquecida)})
            col->addWidget(w);
        QTRY_VERIFY(suelta->isVisible());
        despues->setText(texto); // llega del servidor ya mostrada
        for (QLabel* l : {suelta, despues, static_cast<QLabel*>(titulo), static_cast<QLabel*>(copiable)}) {
            QCOMPARE(l->textFormat(), Qt::PlainText);
            QCOMPARE(l->text(), texto);
        }
        QCOMPARE(enriquecida->textFormat(), Qt::RichText);

        // El aviso emergente de un control (y de una fila de lista, que pasa por el mismo).
        suelta->setToolTip(texto);
        QToolTip::showText(suelta->mapToGlobal(QPoint(2, 2)), texto, suelta);
        QLabel* aviso = nullptr;
        QTRY_VERIFY((aviso = etiquetaDelAvisoEmergente()) != nullptr);
        QCOMPARE(aviso->textFormat(), Qt::PlainText);
        QCOMPARE(aviso->text(), texto);
    }

    // Lo de fuera no reordena lo que se ve ni esconde lo que trae: los caracteres que invierten
    // la dirección del texto (U+202A a U+202E, U+2066 a U+2069) se quitan, así un nombre se lee
    // en el orden en que está guardado, y un NUL o un escape se ven como su símbolo en lugar de
    // desaparecer ("CafeOculto"). En etiquetas (puestas antes o después de mostrarse), avisos
    // emergentes, renglones del delegado de Qt y el texto de varias líneas del kit.
    void mandosDeDireccionYControlesDeFuera_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("visible");
        QTest::newRow("U+202E en un nombre")
            << QStringLiteral(u"Ana ‮odlanod Pérez") << QStringLiteral(u"Ana odlanod Pérez");
        QTest::newRow("incrustación y aislamiento")
            << QStringLiteral(u"a‫b‬c⁧d⁩e") << QStringLiteral("abcde");
        QTest::newRow("NUL") << QString(QStringLiteral("Cafe") + QChar(u'\0') + QStringLiteral("Oculto"))
                             << QStringLiteral(u"Cafe␀Oculto");
        QTest::newRow("escape y C1") << QStringLiteral(u"abc") << QStringLiteral(u"a␛b�c");
        QTest::newRow("tabulador y salto") << QStringLiteral("a\tb\nc") << QStringLiteral("a\tb\nc");
    }
    void mandosDeDireccionYControlesDeFuera() {
        QFETCH(QString, texto);
        QFETCH(QString, visible);
        QCOMPARE(textoVisible(texto), visible);
        auto ventana = abrirVentanaPrueba(600, 400);
        auto* col = new QVBoxLayout(ventana->centralWidget());
        auto* antes = new QLabel(texto);
        auto* despues = new QLabel;
        auto* esperada = new QLabel(visible);
        auto* lineas = new TextoLineas(texto);
        auto* lista = new QListWidget;
        lista->addItem(texto);
        lista->addItem(visible);
        for (QWidget* w : {static_cast<QWidget*>(antes), static_cast<QWidget*>(despues),
                           static_cast<QWidget*>(esperada), static_cast<QWidget*>(lineas),
                           static_cast<QWidget*>(lista)})
            col->addWidget(w);
        QTRY_VERIFY(antes->isVisible());
        despues->setText(texto);
        QTRY_COMPARE(despues->text(), visible);
        QCOMPARE(antes->text(), visible);
        QCOMPARE(lineas->texto(), visible);
        // Se ve igual que el texto en su orden guardado.
        QTRY_COMPARE(despues->size(), esperada->size());
        QCOMPARE(despues->grab().toImage(), esperada->grab().toImage());
        // El renglón que pinta el delegado de Qt con el estilo del programa, igual que el del texto visible.
        EstiloNuvra estilo;
        lista->setStyle(&estilo);
        lista->setCurrentRow(-1);
        const auto renglon = [lista](int fila) {
            const QRect r = lista->visualRect(lista->model()->index(fila, 0));
            return lista->viewport()->grab(r).toImage();
        };
        QCOMPARE(renglon(0), renglon(1));

        QToolTip::showText(antes->mapToGlobal(QPoint(2, 2)), texto, antes);
        QLabel* aviso = nullptr;
        QTRY_VERIFY((aviso = etiquetaDelAvisoEmergente()) != nullptr);
        QTRY_COMPARE(aviso->text(), visible);
    }
};

NUVRA_PRUEBA(PruebaTextoPlano)
#include "prueba_texto_plano.moc"
