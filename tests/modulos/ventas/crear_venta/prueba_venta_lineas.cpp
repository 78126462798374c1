/*
 * Checks how the lines of a sale are added, merged, stepped, reordered and totalled, first on the
 * line service alone and then through the sale editor. The service tests share s_, which init()
 * empties before each one, and read the outcome from its list of lines. The editor test mounts its
 * own surroundings, runs the same kind of action on the controller and looks at three effects: the
 * banner, the saved draft and the groups announced by the actualizar signal. Kit components are
 * compared as whole lists, so a wrong scaling shows up at once.
 */
#include "apoyo/prueba.h"
#include "core/ui/ventana_prueba.h"
#include "modulos/ventas/services/kit_aplicar.h"
#include "montaje_editor.h"

#include <QSignalSpy>
#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// The name is kept as given, so a test can tell the catalogue name from the capitals stored in the
// line.
ArticuloListaItem articulo(qint64 id, const QString& nombre, double precio) {
    ArticuloListaItem a;
    a.idArticulo = id;
    a.nombre = nombre;
    a.sku = QStringLiteral("SKU-%1").arg(id);
    a.precioVenta = precio;
    a.claveProdServ = QStringLiteral("43211500");
    return a;
}

// Only the quantity varies, so comparing two of these lists checks the scaling and also that name
// and SKU were left alone.
QList<KitComponenteSnapshot> cables(double cantidad) {
    return {KitComponenteSnapshot{cantidad, QStringLiteral("CABLE UTP"), QStringLiteral("UTP")}};
}

// cantidadCables is the total for the whole line, not per kit: 2 kits with 4 cables means 2 cables
// in each.
VentaLinea lineaKit(const QString& sku, double cantidad, double cantidadCables) {
    VentaLinea l;
    l.idKit = 3;
    l.sku = sku;
    l.nombreArticulo = QStringLiteral("kit cámara");
    l.precioUnitario = 900;
    l.cantidad = cantidad;
    l.componentesKit = cables(cantidadCables);
    return l;
}

QStringList nombres(const QList<VentaLinea>& lineas) {
    QStringList r;
    for (const VentaLinea& l : lineas)
        r << l.nombreArticulo;
    return r;
}

} // namespace

class PruebaVentaLineas : public QObject, protected MontajeEditor {
    Q_OBJECT

    VentaLineasService s_;

private Q_SLOTS:
    // Qt Test runs all the test functions on one object, so the lines of one test would otherwise
    // be there in the next.
    void init() { s_.vaciar(); }

    void agregarArticulos() {
        // A quantity of zero or less adds no line.
        s_.agregarArticuloConCantidad(articulo(1, QStringLiteral("Foco"), 50), 0);
        s_.agregarArticuloConCantidad(articulo(1, QStringLiteral("Foco"), 50), -2);
        QVERIFY(s_.lineas.value().isEmpty());

        // The price and name given here win over the 50 and "Foco" of the article. The name is
        // trimmed and put in capitals, while the catalogue name is kept apart as it was.
        s_.agregarArticuloConCantidad(articulo(1, QStringLiteral("Foco"), 50), 2, 90.0,
                                      QStringLiteral("  foco de sala "));
        const VentaLinea primera = s_.lineas.value().at(0);
        QCOMPARE(primera.nombreArticulo, QStringLiteral("FOCO DE SALA"));
        QCOMPARE(primera.nombreArticuloCatalogo, std::optional<QString>(QStringLiteral("Foco")));
        QCOMPARE(primera.precioUnitario, 90.0);

        // El mismo artículo otra vez: una sola línea con el precio y el nombre de esta vez.
        s_.agregarArticuloConCantidad(articulo(1, QStringLiteral("Foco"), 50), 1);
        QCOMPARE(s_.lineas.value().size(), 1);
        const VentaLinea junta = s_.lineas.value().at(0);
        // 2 + 1. This call passes neither price nor name, so 50 and the catalogue name replace the
        // 90 and "FOCO DE SALA" of the first time.
        QCOMPARE(junta.cantidad, 3.0);
        QCOMPARE(junta.precioUnitario, 50.0);
        QCOMPARE(junta.nombreArticulo, QStringLiteral("FOCO"));
        QCOMPARE(junta.nombreArticuloCatalogo, std::optional<QString>(QStringLiteral("Foco")));
    }

    void kitsSeJuntanPorSkuYEscalanSusComponentes() {
        // An article line with the SKU of the kit: the kit must not merge into it, which is why
        // two lines are expected.
        VentaLinea deArticulo = lineaEditor(1, QStringLiteral("UTP"), 10, 1);
        deArticulo.sku = QStringLiteral("KIT-1");
        s_.asignarLineas({deArticulo});
        s_.agregarLineaKit(lineaKit(QStringLiteral("KIT-1"), 2, 4));
        QCOMPARE(s_.lineas.value().size(), 2);
        QCOMPARE(s_.lineas.value().at(1).nombreArticulo, QStringLiteral("KIT CÁMARA"));

        // The SKU is matched without outer blanks or case, so this joins the KIT-1 line instead of
        // adding a third.
        s_.agregarLineaKit(lineaKit(QStringLiteral("  kit-1 "), 1, 2));
        QCOMPARE(s_.lineas.value().size(), 2);
        const VentaLinea kit = s_.lineas.value().at(1);
        QCOMPARE(kit.cantidad, 3.0);
        // Two cables per kit: the 4 that went with 2 kits become 6 with 3.
        QCOMPARE(kit.componentesKit, std::optional(cables(6)));

        // Los pasos también llevan los componentes a la cantidad nueva.
        s_.incrementarCantidad(1);
        // 6 cables for 3 kits become 8 for 4.
        QCOMPARE(s_.lineas.value().at(1).componentesKit, std::optional(cables(8)));
        // A kit with a blank SKU adds no line.
        s_.agregarLineaKit(lineaKit(QStringLiteral("   "), 1, 2));
        QCOMPARE(s_.lineas.value().size(), 2);
    }

    void escalarComponentes_data() {
        QTest::addColumn<double>("anterior");
        QTest::addColumn<double>("nueva");
        QTest::addColumn<double>("esperado");
        // 4 cables × 3 / 2 = 6.
        QTest::newRow("de 2 a 3") << 2.0 << 3.0 << 6.0;
        QTest::newRow("de 3 a 1") << 3.0 << 1.0 << 4.0 / 3.0;
        // With a previous quantity of 0 there is no ratio to work out, so the components stay at
        // 4.
        QTest::newRow("anterior en 0") << 0.0 << 3.0 << 4.0;
        // A negative new quantity leaves the components as they were, rather than turning them
        // negative.
        QTest::newRow("nueva negativa") << 2.0 << -1.0 << 4.0;
    }
    void escalarComponentes() {
        QFETCH(double, anterior);
        QFETCH(double, nueva);
        QFETCH(double, esperado);
        const auto r = escalarSnapshotPorCantidad(cables(4), anterior, nueva);
        QCOMPARE(r.size(), 1);
        QCOMPARE(r.first().cantidad, esperado);
        QCOMPARE(r.first().sku, QStringLiteral("UTP"));
    }

    void pasosDeUnidadEntera() {
        // Steps are whole units and keep the fraction: 2.5, 3.5, then down to 0.5.
        s_.asignarLineas({lineaEditor(1, QStringLiteral("A"), 10, 2.5)});
        s_.incrementarCantidad(0);
        QCOMPARE(s_.lineas.value().at(0).cantidad, 3.5);
        s_.decrementarCantidad(0);
        s_.decrementarCantidad(0);
        QCOMPARE(s_.lineas.value().at(0).cantidad, 1.5);
        s_.decrementarCantidad(0);
        QCOMPARE(s_.lineas.value().at(0).cantidad, 0.5);
        // 0.5 has no full unit left to take, so the line goes away, whereas the quantity dialog
        // stops at 0.50.
        s_.decrementarCantidad(0);
        QVERIFY(s_.lineas.value().isEmpty());
        // Índices fuera de la lista: nada.
        s_.incrementarCantidad(0);
        s_.toggleDineroPersonal(-1);
        // An index without a line returns an empty optional.
        QCOMPARE(s_.eliminarLinea(0), std::nullopt);
    }

    void reordenar_data() {
        QTest::addColumn<int>("origen");
        QTest::addColumn<int>("destino");
        QTest::addColumn<QStringList>("orden");
        // The destination is a gap between lines, counted before the move: with three lines, gap 3
        // is the one after the last.
        QTest::newRow("el primero al final") << 0 << 3 << QStringList{"B", "C", "A"};
        // Gap 1 lies right behind A, where A already is, so nothing moves.
        QTest::newRow("a su propio hueco") << 0 << 1 << QStringList{"A", "B", "C"};
        QTest::newRow("el último al principio") << 2 << 0 << QStringList{"C", "A", "B"};
        QTest::newRow("origen igual al número de líneas") << 3 << 0 << QStringList{"A", "B", "C"};
        QTest::newRow("origen negativo") << -1 << 1 << QStringList{"A", "B", "C"};
        // Gap 3 is the last one with three lines, so 4 is out of range and the order stays.
        QTest::newRow("destino pasado el final") << 0 << 4 << QStringList{"A", "B", "C"};
    }
    void reordenar() {
        QFETCH(int, origen);
        QFETCH(int, destino);
        QFETCH(QStringList, orden);
        s_.asignarLineas({lineaEditor(1, QStringLiteral("A"), 1, 1),
                          lineaEditor(2, QStringLiteral("B"), 1, 1),
                          lineaEditor(3, QStringLiteral("C"), 1, 1)});
        s_.reordenarLinea(origen, destino);
        QCOMPARE(nombres(s_.lineas.value()), orden);
    }

    void subtotalSinRedondeoConDineroPersonal() {
        s_.asignarLineas(
            {lineaEditor(1, QStringLiteral("A"), 10.5, 2), lineaEditor(2, QStringLiteral("B"), 0.1, 1)});
        // 10.5 × 2 + 0.1 = 21.1, and marking the second line as personal money must not take its
        // 0.1 out.
        QCOMPARE(s_.calcularSubtotal(), 21.1);
        s_.toggleDineroPersonal(1);
        QVERIFY(s_.lineas.value().at(1).esDineroPersonal);
        QCOMPARE(s_.calcularSubtotal(), 21.1);
        s_.toggleDineroPersonal(1);
        QVERIFY(!s_.lineas.value().at(1).esDineroPersonal);
    }

    // Las acciones del editor sobre los renglones: aviso, borrador y grupos que se redibujan.
    void accionesDelEditor() {
        montarBase();
        registrarServiciosEditor();
        auto& c = crearEditor();
        auto ventana = abrirVentanaPrueba();
        c.lineasService().asignarLineas(
            {lineaEditor(1, QStringLiteral("FOCO"), 10, 1), lineaEditor(2, QStringLiteral("CABLE"), 5, 1)});
        // Attached once the lines are in place, so it records just what the actions below emit.
        QSignalSpy grupos(&c, &CrearVentaController::actualizar);

        // Stepping down from 1 removes the line without a banner; only eliminarLinea() announces
        // the removal.
        c.decrementarCantidad(0);
        QCOMPARE(nombres(c.lineas().value()), QStringList{"CABLE"});
        QVERIFY(textoBannerEditor().isEmpty());
        // takeFirst() also takes the signal out of the spy, so the next count starts from zero.
        QCOMPARE(grupos.takeFirst().first().value<CrearVentaController::GruposRedibujo>(),
                 CrearVentaController::GrupoRedibujo::lineas | CrearVentaController::GrupoRedibujo::totales);

        c.eliminarLinea(5);
        QCOMPARE(grupos.size(), 0);
        c.eliminarLinea(0);
        QCOMPARE(textoBannerEditor(), QStringLiteral("CABLE eliminado"));
        // Removing the last line saves a draft with an empty list; the draft itself is still
        // there.
        const auto guardado = borradorGuardado(QStringLiteral("app.ventas.borrador.7"));
        QVERIFY(guardado);
        QCOMPARE(guardado->at("lineas").size(), std::size_t(0));

        // El dinero personal no guarda ni redibuja: el borrador se queda con la marca vieja.
        c.lineasService().asignarLineas({lineaEditor(1, QStringLiteral("FOCO"), 10, 1)});
        // Renaming trims, puts in capitals and saves the draft. That saved copy, with the mark
        // still false, is what the check after the toggle finds.
        c.aplicarNombreLineaTabla(0, QStringLiteral("  foco led "));
        QCOMPARE(c.lineas().value().at(0).nombreArticulo, QStringLiteral("FOCO LED"));
        grupos.clear();
        c.toggleLineaDineroPersonal(0);
        QVERIFY(c.lineas().value().at(0).esDineroPersonal);
        QCOMPARE(grupos.size(), 0);
        QCOMPARE(borradorGuardado(QStringLiteral("app.ventas.borrador.7"))
                     ->at("lineas")
                     .at(0)
                     .at("esDineroPersonal"),
                 Json(false));
        // The name the line already has: nothing to redraw.
        c.aplicarNombreLineaTabla(0, QStringLiteral("FOCO LED"));
        QCOMPARE(grupos.size(), 0);

        c.alternarVistaCarritoTabla();
        QVERIFY(c.vistaCarritoTabla.value());
        // Switching between the two views touches no amount, so only the lines group is announced.
        QCOMPARE(grupos.takeFirst().first().value<CrearVentaController::GruposRedibujo>(),
                 CrearVentaController::GruposRedibujo(CrearVentaController::GrupoRedibujo::lineas));

        // The only line left is article 1, so 99 has no detail to open and the user gets a banner.
        esperar(c.abrirDetalleArticuloDesdeCarrito(99));
        QCOMPARE(textoBannerEditor(), QStringLiteral(u"No se encontró el detalle del artículo seleccionado"));
        // Only this test mounts the backend, so it is taken down here and not in a shared cleanup.
        desmontarBackend();
    }
};

NUVRA_PRUEBA(PruebaVentaLineas)
#include "prueba_venta_lineas.moc"
