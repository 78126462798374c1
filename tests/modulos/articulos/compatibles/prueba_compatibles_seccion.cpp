/*
 * Checks the compatible-articles section on its own, without server or navigator. Articles and
 * labels are built in memory, packed into a Datos value and handed to the constructor, and the
 * tests then look up the resulting widgets by object name. Two data-driven tests cover the
 * comparison of related ids and the text shown without compatibles; the other two cover the cards
 * and sideways scrolling.
 */
#include "apoyo/prueba.h"
#include "modulos/articulos/compatibles/articulos_compatibles_seccion.h"
#include "modulos/articulos/services/articulos_compatibles_service.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// The default price has a fraction that rounds up: 1499.6 must show as "$1,500", whereas cutting
// off the decimals would give "$1,499".
ArticuloListaItem articulo(qint64 id, double stock, double precio = 1499.6) {
    ArticuloListaItem a;
    a.idArticulo = id;
    a.nombre = QStringLiteral("Artículo %1").arg(id);
    a.stock = stock;
    a.precioVenta = precio;
    return a;
}

EtiquetaArticulo etiqueta(qint64 id, const char* grupo) {
    EtiquetaArticulo e;
    e.idEtiqueta = id;
    e.nombreEtiqueta = QStringLiteral("E%1").arg(id);
    e.nombreGrupo = QString::fromUtf8(grupo);
    return e;
}

} // namespace

class PruebaCompatiblesSeccion : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void mismosIds_data() {
        QTest::addColumn<QList<qint64>>("antes");
        QTest::addColumn<QList<qint64>>("despues");
        QTest::addColumn<bool>("mismos");
        // Order does not count: {1, 2} and {2, 1} are the same set, while the rows below differ in
        // length or in one id.
        QTest::newRow("otro orden") << QList<qint64>{1, 2} << QList<qint64>{2, 1} << true;
        QTest::newRow("otro largo") << QList<qint64>{1} << QList<qint64>{1, 2} << false;
        QTest::newRow("otro id") << QList<qint64>{1, 2} << QList<qint64>{1, 3} << false;
    }
    void mismosIds() {
        QFETCH(QList<qint64>, antes);
        QFETCH(QList<qint64>, despues);
        QFETCH(bool, mismos);
        QCOMPARE(ArticulosCompatiblesSeccion::mismosIdsRelacionados(antes, despues), mismos);
    }

    void mensajesSinCompatibles_data() {
        QTest::addColumn<QStringList>("grupos");
        QTest::addColumn<QString>("inicio");
        QTest::newRow("sin etiquetas") << QStringList{} << "Etiqueta los productos para ver compatibles.";
        // The mixed case and the spaces around " FIBRA " check that group names are normalised
        // before they are compared.
        QTest::newRow("interfaz y fibra") << QStringList{"Interfaz", " FIBRA "} << "Solo Interfaz/Fibra no alcanza.";
        // One label from a group other than these two, here "Marca", is enough to change the
        // message.
        QTest::newRow("otro grupo") << QStringList{"Interfaz", "Marca"} << "Sin compatibles con las etiquetas actuales.";
    }
    void mensajesSinCompatibles() {
        QFETCH(QStringList, grupos);
        QFETCH(QString, inicio);
        ArticulosCompatiblesSeccion::Datos d;
        // The catalogue and the related ids stay empty, so there is nothing to offer and the
        // section falls back to its text.
        d.articulo = articulo(1, 5);
        qint64 id = 10;
        for (const QString& g : grupos)
            d.articulo.etiquetas << etiqueta(id++, g.toUtf8().constData());
        ArticulosCompatiblesSeccion s(d);
        auto* texto = s.findChild<QLabel*>(QStringLiteral("textoSinCompatibles"));
        QVERIFY(texto);
        // Just the beginning is compared, so the rest of the message can change without touching
        // this test.
        QVERIFY2(texto->text().startsWith(inicio), qPrintable(texto->text()));
    }

    // Los relacionados del catálogo salen en tarjetas: "Agotado" sin existencias, el precio
    // sin decimales y "Agregar" con su artículo.
    void tarjetasDeRelacionados() {
        ArticulosCompatiblesSeccion::Datos d;
        d.articulo = articulo(1, 5);
        // Stock of 0 and of -1 must both count as sold out; 7 is the article that can be added.
        d.catalogo = {articulo(2, 0), articulo(3, -1), articulo(4, 7)};
        d.idsRelacionados = {2, 3, 4};
        d.titulo = QStringLiteral("Compatible con este producto");
        QList<qint64> agregados;
        // Captures the list by reference, so agregados has to outlive the section; it is declared
        // first and therefore destroyed last.
        d.alAgregar = [&agregados](ArticuloListaItem a) { agregados << a.idArticulo; };
        // The same grouping is computed directly with the service, to learn how many tabs the
        // section should have for this data.
        const auto pestanas = ArticulosCompatiblesService().calcularCompatiblesAgrupados(
            d.articulo, d.catalogo, {}, d.idsRelacionados, {});
        QVERIFY(!pestanas.isEmpty());
        ArticulosCompatiblesSeccion s(d);
        QCOMPARE(s.findChild<QLabel*>(QStringLiteral("tituloCompatibles"))->text(),
                 QStringLiteral("Compatible con este producto"));
        // The tab bar must exist with two or more groups and be absent with one; comparing both
        // conditions covers either outcome.
        QCOMPARE(s.findChild<QWidget*>(QStringLiteral("pestanasCompatibles")) != nullptr, pestanas.size() >= 2);
        // The card's object name ends in the article id, so 2 here is the id and not a position.
        auto* agotada = s.findChild<QWidget*>(QStringLiteral("tarjetaCompatible2"));
        QVERIFY(agotada);
        QVERIFY(agotada->findChild<QLabel*>(QStringLiteral("agotadoCompatible")));
        QVERIFY(s.findChild<QWidget*>(QStringLiteral("tarjetaCompatible3"))->findChild<QLabel*>(
            QStringLiteral("agotadoCompatible")));
        auto* llena = s.findChild<QWidget*>(QStringLiteral("tarjetaCompatible4"));
        QVERIFY(!llena->findChild<QLabel*>(QStringLiteral("agotadoCompatible")));
        QCOMPARE(llena->findChild<QLabel*>(QStringLiteral("precioCompatible"))->text(), QStringLiteral("$1,500"));
        llena->findChild<QPushButton*>(QStringLiteral("agregarCompatible"))->click();
        // Comparing the whole list proves that one click adds article 4 exactly once and nothing
        // else.
        QCOMPARE(agregados, QList<qint64>{4});
    }

    // La rueda vertical corre la tira de lado.
    void ruedaCorreDeLado() {
        ArticulosCompatiblesSeccion::Datos d;
        d.articulo = articulo(1, 5);
        // Eight articles, ids 2 to 9, are meant to be wider than the 300-pixel section so that the
        // strip has something to scroll.
        for (qint64 i = 2; i < 10; ++i)
            d.catalogo << articulo(i, 3);
        for (const auto& a : d.catalogo)
            d.idsRelacionados << a.idArticulo;
        ArticulosCompatiblesSeccion s(d);
        s.resize(300, 260);
        s.show();
        QScrollArea* tira = nullptr;
        // The strip's name carries a suffix, so it is found by prefix; with several strips the
        // last one found is used.
        for (auto* a : s.findChildren<QScrollArea*>())
            if (a->objectName().startsWith(QStringLiteral("tiraCompatibles-"))) tira = a;
        QVERIFY(tira);
        // The scroll range stays at zero until the layout has run, so it has to be awaited before
        // the wheel is sent.
        QTRY_VERIFY(tira->horizontalScrollBar()->maximum() > 0);
        const QPointF centro(20, 20);
        // An angle delta of (0, -120) is one downward notch of an ordinary wheel, with no
        // horizontal part and no pixel delta.
        QWheelEvent rueda(centro, tira->viewport()->mapToGlobal(centro), {}, QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(tira->viewport(), &rueda);
        // sendEvent() returns after the handler has run, so no polling is needed. The notch of
        // -120 moves the bar from 0 to 120, which also needs a range of at least 120, since a
        // scroll bar clamps its value.
        QCOMPARE(tira->horizontalScrollBar()->value(), 120);
    }
};

NUVRA_PRUEBA(PruebaCompatiblesSeccion)
#include "prueba_compatibles_seccion.moc"
