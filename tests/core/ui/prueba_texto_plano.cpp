#include "apoyo/prueba.h"
#include "core/ui/app_info_card.h"
#include "core/ui/texto_copiable.h"
#include "ventana_prueba.h"

#include <QLabel>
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
};

NUVRA_PRUEBA(PruebaTextoPlano)
#include "prueba_texto_plano.moc"
