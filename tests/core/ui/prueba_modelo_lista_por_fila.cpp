/*
 * Checks that a list model which changes a single row tells its view just about that row, so that
 * selection and scroll survive. The first test runs the same scenario for six ways of changing row
 * 185, with a real QListView and signal spies watching for a reset. The other two use the model
 * without a view, to fix when `actualizar` gives up and resets the list and what happens with rows
 * outside it. Row texts carry their original number, which shows at once whether rows have
 * shifted.
 */
#include "apoyo/prueba.h"
#include "core/ui/modelo_lista.h"
#include "core/ui/ventana_prueba.h"

#include <QItemSelectionModel>
#include <QListView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using namespace nuvra;

namespace {

class ModeloPalabras : public ModeloLista<QString> {
public:
    using ModeloLista::ModeloLista;

protected:
    // Any role other than the display one gets an empty QVariant, so the view falls back to its
    // own font, colours and sizes.
    QVariant dato(const QString& palabra, int rol) const override {
        return rol == Qt::DisplayRole ? QVariant(palabra) : QVariant();
    }
};

QList<QString> palabras(int n) {
    QList<QString> r;
    for (int i = 0; i < n; ++i)
        r << QStringLiteral("palabra %1").arg(i);
    return r;
}

// With 200 rows the list is much taller than the view, so there is scroll to lose. Row 120 lies
// above the changed one, so its number must stay the same.
constexpr int kFilas = 200;
constexpr int kElegida = 120;

// It travels in the table as int, which QTest already knows, and is turned back into Cambio in the
// switch.
enum class Cambio {
    reemplazarFila,
    actualizarUna,
    actualizarSaleUna,
    actualizarEntraUna,
    quitarFila,
    insertarFila
};

} // namespace

class PruebaModeloListaPorFila : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cambiarUnaFilaConservaLaVista_data() {
        QTest::addColumn<int>("cambio");
        QTest::addColumn<QString>("fila185");
        QTest::addColumn<int>("filas");
        QTest::newRow("reemplazarFila")
            << int(Cambio::reemplazarFila) << QStringLiteral("cambiada") << kFilas;
        QTest::newRow("actualizar con una fila cambiada")
            << int(Cambio::actualizarUna) << QStringLiteral("cambiada") << kFilas;
        // Without row 185 the next one moves up, so position 185 now reads "palabra 186" and 199
        // rows remain. Inserting there leaves 201.
        QTest::newRow("actualizar sin una fila")
            << int(Cambio::actualizarSaleUna) << QStringLiteral("palabra 186") << kFilas - 1;
        QTest::newRow("actualizar con una fila más")
            << int(Cambio::actualizarEntraUna) << QStringLiteral("nueva") << kFilas + 1;
        QTest::newRow("quitarFila") << int(Cambio::quitarFila) << QStringLiteral("palabra 186") << kFilas - 1;
        QTest::newRow("insertarFila") << int(Cambio::insertarFila) << QStringLiteral("nueva") << kFilas + 1;
    }
    // Cambiar, quitar o meter una fila (aquí la 185, debajo de la elegida) deja a la vista
    // con su fila elegida y su desplazamiento, sin rehacer el modelo.
    void cambiarUnaFilaConservaLaVista() {
        QFETCH(int, cambio);
        QFETCH(QString, fila185);
        QFETCH(int, filas);
        auto ventana = abrirVentanaPrueba(400, 300);
        auto* vista = new QListView(ventana->centralWidget());
        vista->resize(300, 240);
        auto* modelo = new ModeloPalabras(vista);
        modelo->reemplazar(palabras(kFilas));
        vista->setModel(modelo);
        vista->show();
        QVERIFY(QTest::qWaitForWindowExposed(vista));
        vista->setCurrentIndex(modelo->index(kElegida));
        // Puts the chosen row at the top, which gives a scroll position above zero; a reset would
        // lose it and the later comparison would fail.
        vista->scrollTo(modelo->index(kElegida), QAbstractItemView::PositionAtTop);
        QApplication::processEvents();
        const int desplazamiento = vista->verticalScrollBar()->value();
        QVERIFY(desplazamiento > 0);

        // The spies are created after the list has been filled and shown, so that first fill is
        // not counted as a reset.
        QSignalSpy rehecho(modelo, &QAbstractItemModel::modelAboutToBeReset);
        QSignalSpy cambiadas(modelo, &QAbstractItemModel::dataChanged);
        // A copy of the present list: the `actualizar` cases alter it in one place and hand it
        // over whole, leaving the model to find the difference.
        QList<QString> nuevas = modelo->elementos();
        switch (Cambio(cambio)) {
        case Cambio::reemplazarFila:
            modelo->reemplazarFila(185, QStringLiteral("cambiada"));
            break;
        case Cambio::actualizarUna:
            nuevas[185] = QStringLiteral("cambiada");
            modelo->actualizar(nuevas);
            break;
        case Cambio::actualizarSaleUna:
            nuevas.removeAt(185);
            modelo->actualizar(nuevas);
            break;
        case Cambio::actualizarEntraUna:
            nuevas.insert(185, QStringLiteral("nueva"));
            modelo->actualizar(nuevas);
            break;
        case Cambio::quitarFila:
            modelo->quitarFila(185);
            break;
        case Cambio::insertarFila:
            modelo->insertarFila(185, QStringLiteral("nueva"));
            break;
        }
        QApplication::processEvents();

        QCOMPARE(rehecho.count(), 0);
        QCOMPARE(modelo->rowCount(), filas);
        QCOMPARE(modelo->en(185), fila185);
        QCOMPARE(modelo->en(kElegida), QStringLiteral("palabra %1").arg(kElegida));
        QCOMPARE(vista->currentIndex().row(), kElegida);
        QVERIFY(vista->selectionModel()->isSelected(modelo->index(kElegida)));
        QCOMPARE(vista->verticalScrollBar()->value(), desplazamiento);
        // Solo se avisa la fila que cambió en su lugar.
        if (!cambiadas.isEmpty()) {
            QCOMPARE(cambiadas.count(), 1);
            QCOMPARE(cambiadas.first().at(0).toModelIndex().row(), 185);
            QCOMPARE(cambiadas.first().at(1).toModelIndex().row(), 185);
        }
    }

    // Más de una fila cambiada, o la misma lista: `actualizar` rehace la lista o no avisa nada.
    void actualizarRehaceCuandoCambiaMasDeUna() {
        ModeloPalabras modelo;
        modelo.reemplazar(palabras(10));
        QSignalSpy rehecho(&modelo, &QAbstractItemModel::modelAboutToBeReset);
        QSignalSpy cambiadas(&modelo, &QAbstractItemModel::dataChanged);
        // An equal list built anew is compared by content, so it gives neither a reset nor a
        // change notice.
        modelo.actualizar(palabras(10));
        QCOMPARE(rehecho.count(), 0);
        QCOMPARE(cambiadas.count(), 0);
        QList<QString> dos = palabras(10);
        dos[2] = QStringLiteral("otra");
        dos[7] = QStringLiteral("otra más");
        modelo.actualizar(dos);
        QCOMPARE(rehecho.count(), 1);
        QCOMPARE(modelo.elementos(), dos);
        QList<QString> cortas = palabras(3);
        // Going from 10 rows to 3 is also more than one row of difference. The spy keeps adding,
        // so 2 means one reset for each of these two updates.
        modelo.actualizar(cortas);
        QCOMPARE(rehecho.count(), 2);
        QCOMPARE(modelo.elementos(), cortas);
    }

    // Fuera de la lista, cambiar o quitar una fila no hace nada; meterla la pone en un extremo.
    void fueraDeLaListaNoCambiaNada() {
        ModeloPalabras modelo;
        modelo.reemplazar(palabras(3));
        modelo.reemplazarFila(5, QStringLiteral("x"));
        modelo.reemplazarFila(-1, QStringLiteral("x"));
        // Row 3 is one past the end in a list of three, the nearest position that must be ignored.
        modelo.quitarFila(3);
        QCOMPARE(modelo.elementos(), palabras(3));
        // Position 99 is brought down to the end and -4 up to 0, so the three words end up between
        // the two new rows, five in all.
        modelo.insertarFila(99, QStringLiteral("al final"));
        modelo.insertarFila(-4, QStringLiteral("al principio"));
        QCOMPARE(modelo.rowCount(), 5);
        QCOMPARE(modelo.en(0), QStringLiteral("al principio"));
        QCOMPARE(modelo.en(4), QStringLiteral("al final"));
    }
};

NUVRA_PRUEBA(PruebaModeloListaPorFila)
#include "prueba_modelo_lista_por_fila.moc"
