/*
 * Exercises the kit, preload and supplier order code of the sales module with Qt Test. The kit and
 * preload tests pass small hand-made catalogues to free functions and compare the lines,
 * quantities and omission counts that come back. The supplier tests go from pure text building to
 * the full route, where the service writes a TXT, hands its path to the platform opener and
 * reports through a banner or a notice. That opener is replaced by a fake before each test and
 * taken out afterwards, since it and the banner are shared by the whole process.
 */
#include "apoyo/archivos_falsos.h"
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/prueba.h"
#include "core/platform/plataforma_archivos.h"
#include "core/ui/app_banner.h"
#include "core/ui/texto_lineas.h"
#include "core/ui/ventana_prueba.h"
#include "marco/reloj.h"
#include "modulos/ventas/services/kit_aplicar.h"
#include "modulos/ventas/services/precarga_aplicar.h"
#include "modulos/ventas/services/venta_documento_salida_service.h"
#include "modulos/ventas/services/venta_pedido_proveedor_service.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// The purchase price is fixed at half the sale price, so a test can tell which of the two a
// function took: an article sold at 40 must show up as a cost of 20.
ArticuloListaItem articuloKit(qint64 id, const QString& nombre, const QString& sku = {}, double precio = 0) {
    ArticuloListaItem a;
    a.idArticulo = id;
    a.nombre = nombre;
    a.sku = sku;
    a.precioVenta = precio;
    a.precioCompra = precio / 2;
    return a;
}

// Leaves idKitItem and orden unset; tests that depend on them, such as the merge, fill them in
// afterwards.
KitItem itemKit(qint64 idArticulo, double cantidad, const QString& nombre = {}) {
    KitItem i;
    i.idArticulo = idArticulo;
    i.cantidad = cantidad;
    i.nombreArticulo = nombre;
    return i;
}

PrecargaItem itemPrecarga(qint64 idArticulo, double cantidad, double precio, const QString& nombre = {}) {
    PrecargaItem i;
    i.idArticulo = idArticulo;
    i.cantidad = cantidad;
    i.precioUnitario = precio;
    i.nombreLinea = nombre;
    return i;
}

// Without a third argument skuProveedor has no value, which is a different input from a supplier
// code that is present but blank. The rows below use both.
VentaLinea lineaPedido(double cantidad, const QString& sku,
                       std::optional<QString> skuProveedor = std::nullopt) {
    VentaLinea l;
    l.cantidad = cantidad;
    l.sku = sku;
    l.skuProveedor = skuProveedor;
    return l;
}

// Anota lo abierto y contesta lo preparado.
class AbridorFalsoPedido : public PlataformaArchivos {
public:
    // Paths in call order, so a test can count the openings and look at the latest one with
    // last().
    QStringList abiertos;
    // Read on each call to abrirArchivo, so it has to be set before the action that opens the
    // file.
    ResultadoAbrirArchivo respuesta;
    QCoro::Task<> compartir(QList<ArchivoCompartir>, QString, QString) override { co_return; }
    QCoro::Task<ResultadoAbrirArchivo> abrirArchivo(QString ruta, QString) override {
        abiertos << ruta;
        ResultadoAbrirArchivo r = respuesta;
        co_return r;
    }
    bool abrirUrl(const QUrl&) override { return true; }
    QCoro::Task<QStringList> elegirArchivos(QStringList, bool) override { co_return QStringList{}; }
    QCoro::Task<std::optional<QString>> guardarArchivo(QString, QString, QStringList, QByteArray) override {
        co_return std::nullopt;
    }
};

// Gives an empty string when there is no banner or no label with that object name, so a missing
// banner shows up as a failed comparison and not as a null dereference.
QString mensajeBannerPedido() {
    auto* b = AppBanner::actual();
    auto* m = b ? b->findChild<TextoLineas*>(QStringLiteral("mensajeBanner")) : nullptr;
    return m ? m->texto() : QString();
}

} // namespace

class PruebaKitPrecargaPedido : public QObject {
    Q_OBJECT

    std::shared_ptr<AbridorFalsoPedido> abridor_;

private Q_SLOTS:
    // Qt Test runs this before each test function and each data row. The environment is reset
    // first and the fake installed after it, so every run starts with an empty list of opened
    // paths.
    void init() {
        reiniciarEntorno();
        abridor_ = std::make_shared<AbridorFalsoPedido>();
        PlataformaArchivos::reemplazar(abridor_);
    }
    // Runs after a failed test too. A banner left open would still be the current one in the next
    // test, and mensajeBannerPedido would read its stale text.
    void cleanup() {
        AppBanner::cerrarActual();
        PlataformaArchivos::reemplazar(nullptr);
    }

    // Tres componentes, uno fuera del catálogo y sin nombre: un renglón con dos y un
    // faltante; con nombre propio, fuera del catálogo, sigue en la lista.
    void kitContraElCatalogo() {
        // The padded name checks trimming: the component must come out as "Cámara" although the
        // catalogue holds spaces around it.
        const QList<ArticuloListaItem> catalogo{articuloKit(1, " Cámara ", "CAM-1"),
                                                articuloKit(2, "Cable", "CB")};
        KitVenta kit;
        kit.idKit = 9;
        kit.nombreKit = QStringLiteral("Kit CCTV");
        kit.descripcionCotizacion = QStringLiteral("  Kit de 1 cámara  ");
        kit.sku = QStringLiteral(" K-9 ");
        kit.skuProveedor = QStringLiteral("  ");
        kit.precioVenta = 1500;
        kit.items = {itemKit(1, 2), itemKit(99, 1), itemKit(77, 3, QStringLiteral(" Soporte "))};
        const KitAplicarResultado r = resolverKitContraCatalogo(catalogo, kit);
        QCOMPARE(r.faltantes, 1);
        QVERIFY(r.linea);
        // The line stands for the kit as a whole: it carries idKit and no idArticulo, quantity 1
        // and the kit's own price. The amounts 2 and 3 of the parts live only in componentesKit.
        QCOMPARE(r.linea->idKit, std::optional<qint64>(9));
        QVERIFY(!r.linea->idArticulo);
        // The visible name comes from the trimmed quotation description, while the kit's own name
        // is kept apart in nombreArticuloCatalogo.
        QCOMPARE(r.linea->nombreArticulo, QStringLiteral("Kit de 1 cámara"));
        QCOMPARE(r.linea->nombreArticuloCatalogo, std::optional<QString>(QStringLiteral("Kit CCTV")));
        QCOMPARE(r.linea->sku, QStringLiteral("K-9"));
        // A supplier code made of blanks becomes no value, not an empty string.
        QVERIFY(!r.linea->skuProveedor);
        QCOMPARE(r.linea->cantidad, 1.0);
        QCOMPARE(r.linea->precioUnitario, 1500.0);
        const QList<KitComponenteSnapshot> esperado{{2, QStringLiteral(u"Cámara"), QStringLiteral("CAM-1")},
                                                    {3, QStringLiteral("Soporte"), QString()}};
        QCOMPARE(*r.linea->componentesKit, esperado);

        // No line comes back if no component can be resolved, nor if the kit is empty. The count
        // separates the two cases: 2 missing here, 0 for the empty kit.
        kit.items = {itemKit(98, 1), itemKit(99, 1)};
        QCOMPARE(resolverKitContraCatalogo(catalogo, kit).faltantes, 2);
        QVERIFY(!resolverKitContraCatalogo(catalogo, kit).linea);
        kit.items.clear();
        QCOMPARE(resolverKitContraCatalogo(catalogo, kit).faltantes, 0);
        QVERIFY(!resolverKitContraCatalogo(catalogo, kit).linea);
    }

    void escalarYFusionar() {
        const QList<KitComponenteSnapshot> s{{2, QStringLiteral("A"), QStringLiteral("a")},
                                             {4, QStringLiteral("B"), QString()}};
        const QList<KitComponenteSnapshot> triple{{3, QStringLiteral("A"), QStringLiteral("a")},
                                                  {6, QStringLiteral("B"), QString()}};
        // The snapshot holds amounts for the old quantity, so each one is multiplied by new/old.
        // Going from 2 to 3 gives 2 × 3/2 = 3 and 4 × 3/2 = 6.
        QCOMPARE(escalarSnapshotPorCantidad(s, 2, 3), triple);
        // An old quantity of 0 gives no ratio to scale by, so the snapshot returns untouched.
        QCOMPARE(escalarSnapshotPorCantidad(s, 0, 5), s);

        KitItem cinco = itemKit(5, 1, QStringLiteral("Uno"));
        cinco.idKitItem = 40;
        cinco.orden = 1;
        KitItem siete = itemKit(7, 3);
        siete.orden = 2;
        // Article 5 is in both lists, so its amounts add up to 1 + 2 = 3 and the existing entry
        // keeps its id, name and order. The entries with article 0 and with quantity 0 are
        // dropped. Article 9 is new and goes last with order 3, one after the highest present, and
        // with no idKitItem yet.
        const QList<KitItem> r =
            fusionarItemsKit({cinco, siete}, {itemKit(5, 2, QStringLiteral("Otro")), itemKit(0, 1),
                                              itemKit(8, 0), itemKit(9, 1.5, QStringLiteral("Nueve"))});
        QCOMPARE(r.size(), 3);
        QCOMPARE(r[0].cantidad, 3.0);
        QCOMPARE(r[0].idKitItem, std::optional<qint64>(40));
        QCOMPARE(r[0].nombreArticulo, QStringLiteral("Uno"));
        QCOMPARE(r[0].orden, qint64(1));
        QCOMPARE(r[1].cantidad, 3.0);
        QCOMPARE(r[2].idArticulo, qint64(9));
        QCOMPARE(r[2].orden, qint64(3));
        QVERIFY(!r[2].idKitItem);

        // On a repeated article the quantity grows to 3 but the existing price of 10 wins over the
        // incoming 99. The total is therefore 3 × 10 + 1 × 20 = 50.
        const QList<PrecargaItem> p = fusionarItemsPrecarga(
            {itemPrecarga(5, 1, 10)}, {itemPrecarga(5, 2, 99), itemPrecarga(6, 1, 20, "X")});
        QCOMPARE(p.size(), 2);
        QCOMPARE(p[0].cantidad, 3.0);
        QCOMPARE(p[0].precioUnitario, 10.0);
        QCOMPARE(p[1].orden, qint64(2));
        QCOMPARE(totalPrecargaItems(p), 3 * 10.0 + 20.0);

        QList<int> lista{0, 1, 2};
        // The second index is where the element ends up once it has been taken out: moving 0 to 2
        // leaves it last.
        reordenarListaInPlace(lista, 0, 2);
        QCOMPARE(lista, (QList<int>{1, 2, 0}));
    }

    // Cantidad 0 y artículo ausente se omiten; con id repetido en el catálogo vale el último.
    void precargaContraElCatalogo() {
        const QList<ArticuloListaItem> catalogo{articuloKit(1, "Viejo", "A", 10),
                                                articuloKit(1, "Foco", "A", 12),
                                                articuloKit(2, "Cable", "C", 40)};
        // The first item has a blank name and price 0, so its name falls back to the catalogue's.
        // The last one keeps its own name, trimmed. The two in between are the omitted ones:
        // quantity 0, and article 3, which the catalogue lacks.
        const PrecargaAplicacionResultado r = resolverPrecargaContraCatalogo(
            catalogo, {itemPrecarga(1, 2, 0, "  "), itemPrecarga(2, 0, 5), itemPrecarga(3, 1, 5),
                       itemPrecarga(2, 1, 35, " Cable rojo ")});
        QCOMPARE(r.omitidas, 2);
        QCOMPARE(r.lineas.size(), 2);
        QCOMPARE(r.lineas[0].nombre, QStringLiteral("Foco"));
        QCOMPARE(r.lineas[0].articulo.precioVenta, 12.0);
        QCOMPARE(r.lineas[1].nombre, QStringLiteral("Cable rojo"));

        // The cost of 20 is the catalogue's purchase price, half of 40, as the item itself brings
        // price 0. Article 0 and the absent article 4 count as omitted, and orden starts at 1.
        const PrecargaAKitResultado k = precargaItemsAKitItems(
            catalogo, {itemPrecarga(2, 1, 0), itemPrecarga(0, 1, 0), itemPrecarga(4, 1, 0)});
        QCOMPARE(k.omitidos, 2);
        QCOMPARE(k.items.size(), 1);
        QCOMPARE(k.items[0].costoUnitario, 20.0);
        QCOMPARE(k.items[0].nombreArticulo, QStringLiteral("Cable"));
        QCOMPARE(k.items[0].orden, qint64(1));
        // This lookup returns the first entry with the id, unlike the resolution above, which took
        // the last. With repeated ids the two are not interchangeable.
        QVERIFY(precarga_aplicar::articuloCatalogoPorId(catalogo, 1)->nombre == u"Viejo");
        QVERIFY(!kit_aplicar::articuloCatalogoPorId(catalogo, 8));
    }

    void descripcionSugerida() {
        const QList<ArticuloListaItem> catalogo{articuloKit(1, " CAMARA ")};
        // Article 1 takes its name from the catalogue and article 2 from the item. Article 3 has a
        // name in neither, so it is left out. Amounts are written without trailing zeros: 2 and
        // 1.5.
        QCOMPARE(sugerirDescripcionDesdeComponentes(catalogo,
                                                    {itemKit(1, 2), itemKit(2, 1.5, "CABLE"), itemKit(3, 1)},
                                                    QStringLiteral(u"Kit cámaras ")),
                 QStringLiteral(u"Kit cámaras. Incluye: 2× CAMARA, 1.5× CABLE."));
        // With nothing to list, the "Incluye" part disappears together with its full stop, and
        // just the trimmed base text remains.
        QCOMPARE(
            sugerirDescripcionDesdeComponentes(catalogo, {itemKit(3, 1)}, QStringLiteral(u"Kit cámaras ")),
            QStringLiteral(u"Kit cámaras"));
    }

    void textoParaProveedor_data() {
        QTest::addColumn<QList<VentaLinea>>("lineas");
        QTest::addColumn<QString>("texto");
        // Codes are trimmed and upper-cased before grouping, so "abc" and "ABC " share one line
        // with 2 + 3 = 5.
        QTest::newRow("mismo código sin distinguir mayúsculas")
            << QList<VentaLinea>{lineaPedido(2, "abc"), lineaPedido(3, "ABC ")} << "5 X ABC";
        QTest::newRow("el del proveedor manda; sin códigos se salta")
            << QList<VentaLinea>{lineaPedido(1, "X9", " p-01"), lineaPedido(4, "  ", "  ")} << "1 X P-01";
        QTest::newRow("decimales") << QList<VentaLinea>{lineaPedido(1.5, "K"), lineaPedido(1, "K")}
                                   << "2.5 X K";
        // Amounts are rounded to two decimals and lose their trailing zeros, so 1.999 in the next
        // row becomes 2.00 and is printed as 2.
        QTest::newRow("0.126") << QList<VentaLinea>{lineaPedido(0.126, "Q")} << "0.13 X Q";
        QTest::newRow("1.999") << QList<VentaLinea>{lineaPedido(1.999, "Q")} << "2 X Q";
        // 2.125 has an exact binary form, so this is a true tie. Rounding half to even would print
        // 2.12.
        QTest::newRow("2.125 se redondea hacia arriba")
            << QList<VentaLinea>{lineaPedido(2.125, "Q")} << "2.13 X Q";
        // The sum is checked after grouping: 2 - 2 = 0 removes Z, although neither of its lines
        // was zero.
        QTest::newRow("suma cero no sale")
            << QList<VentaLinea>{lineaPedido(2, "Z"), lineaPedido(-2, "z"), lineaPedido(1, "Y")} << "1 X Y";
        // The underscore tells the two orders apart: it sorts before "a" but after "A". Sorting by
        // the printed upper-case code would put A first.
        QTest::newRow("orden por minúsculas")
            << QList<VentaLinea>{lineaPedido(1, "b"), lineaPedido(1, "A"), lineaPedido(1, "_x")}
            << "1 X _X\n1 X A\n1 X B";
        QTest::newRow("sin códigos: vacío") << QList<VentaLinea>{lineaPedido(1, " ")} << "";
    }
    void textoParaProveedor() {
        QFETCH(QList<VentaLinea>, lineas);
        QFETCH(QString, texto);
        QCOMPARE(VentaPedidoProveedorService::construirContenidoTxt(lineas), texto);
    }

    // El archivo va a la carpeta temporal privada con su nombre, y se abre; el folio con "/"
    // pierde la barra; lo que no se abre o no tiene códigos se avisa.
    void archivoParaProveedor() {
        // Held in a local so that it outlives every banner and notice read in this test.
        auto ventana = abrirVentanaPrueba();
        abridor_->respuesta = {};
        auto& salida = VentaDocumentoSalidaService::asegurar();
        // Both "/" and ":" turn into "_" in the file name, so A/7:1 gives A_7_1. The second line
        // also checks that the supplier code P-1 is written in place of its sku x.
        esperar(salida.generarTxtProveedor({lineaPedido(2, "abc"), lineaPedido(1, "x", "P-1")},
                                           QStringLiteral("A/7:1")));
        QCOMPARE(abridor_->abiertos.size(), 1);
        const QString ruta = abridor_->abiertos.first();
        QCOMPARE(QFileInfo(ruta).fileName(), QStringLiteral("pedido_proveedor_A_7_1.txt"));
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(f.readAll()), QStringLiteral("2 X ABC\n1 X P-1"));
        QCOMPARE(mensajeBannerPedido(), QStringLiteral("TXT generado correctamente"));

        abridor_->respuesta = {ResultadoAbrirArchivo::Tipo::sinAplicacion, {}};
        // With no folio the rest of the name is left open, so the test checks just the prefix.
        esperar(salida.generarTxtProveedor({lineaPedido(1, "abc")}));
        QVERIFY(
            QFileInfo(abridor_->abiertos.last()).fileName().startsWith(QStringLiteral("pedido_proveedor_")));
        // Sin programa que lo abra, el aviso del kit dice dónde quedó el TXT.
        QTRY_VERIFY(avisoArchivoNoAbierto().contains(QDir::toNativeSeparators(abridor_->abiertos.last())));
        // The notice has to be answered and seen to disappear before going on, or it would still
        // be up during the checks that follow.
        QVERIFY(contestarAvisoArchivoNoAbierto(QStringLiteral("cancelar")));
        QTRY_VERIFY(avisoArchivoNoAbierto().isEmpty());

        esperar(salida.generarTxtProveedor({lineaPedido(1, " ")}));
        QCOMPARE(mensajeBannerPedido(),
                 QStringLiteral(u"No hay SKU/SKU proveedor válidos para generar el archivo"));
        esperar(salida.generarTxtProveedor({}));
        QCOMPARE(mensajeBannerPedido(), QStringLiteral(u"Agrega al menos un artículo"));
        // Still the two openings from before: the calls with no usable code and with no lines stop
        // before reaching the opener.
        QCOMPARE(abridor_->abiertos.size(), 2);
    }
};

// Q_OBJECT inside a .cpp needs the generated .moc included in that same file, after the class, or
// its meta-object code is left undefined at link time.
NUVRA_PRUEBA(PruebaKitPrecargaPedido)
#include "prueba_kit_precarga_pedido.moc"
