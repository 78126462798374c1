/*
 * Checks the rules of the quick entry form on plain values, with no window or backend: how stock
 * splits into received and corrected amounts, when related articles or article data count as
 * changed, and how an image list is spread over the form's image fields. Most tests are table
 * driven, with a _data function supplying rows that the function of the same name reads. The data
 * change test starts from an article and a form that matches it, then alters one aspect per row.
 */
#include "apoyo/prueba.h"
#include "modulos/articulos/ingreso_rapido/ingreso_stock_rapido_formulario.h"

#include <QTest>

using namespace nuvra;

namespace {

using Modo = ModoInventarioIngresoRapido;

// Un artículo y el formulario que lo deja tal cual: cualquier diferencia es un cambio.
ArticuloListaItem articuloBase() {
    ArticuloListaItem a;
    a.idArticulo = 7;
    a.nombre = QStringLiteral("Cámara domo");
    a.sku = QStringLiteral("CAM-1");
    a.claveProdServ = QStringLiteral("46171610");
    a.precioVenta = 100;
    a.precioCompra = 60;
    a.stockMinimo = 2;
    a.idDepartamento = 3;
    a.idCategoriaArticulo = 4;
    a.ubicacion = QStringLiteral("a-3-2");
    // Tag ids 11 and 12, which the matching form lists in another order and with a repeat.
    a.etiquetas = {EtiquetaArticulo{11, {}, 1, {}}, EtiquetaArticulo{12, {}, 1, {}}};
    a.idRecursoImagen = 500;
    a.imagenUrl = QStringLiteral("https://img/1.jpg");
    return a;
}

// Builds a form that must compare as unchanged although it is not identical: tag ids are reversed
// and one is repeated, and the image address has spaces around it. The comparison is thus expected
// to ignore tag order, duplicates and outer blanks. The location is left for the test to fill in.
IngresoStockRapidoFormulario igualA(const ArticuloListaItem& a) {
    IngresoStockRapidoFormulario f;
    f.nombre = a.nombre;
    f.sku = a.sku;
    f.claveProdServ = a.claveProdServ;
    f.precioVenta = a.precioVenta;
    f.precioCompra = a.precioCompra;
    f.stockMinimo = a.stockMinimo;
    // The article must have a department at this point, since the optional is dereferenced without
    // a check. The row that removes it does so after this call.
    f.idDepartamento = *a.idDepartamento;
    f.idCategoriaArticulo = a.idCategoriaArticulo;
    f.idsEtiquetas = {12, 11, 12};
    f.idRecursoImagen = a.idRecursoImagen;
    f.imagenUrl = QStringLiteral("  https://img/1.jpg ");
    return f;
}

} // namespace

class PruebaFormularioIngreso : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // In the adjusting rows that have a target, stock plus correction plus entry equals the
    // target. From -3 to 5, the correction of 3 brings stock to 0 and the entry of 5 reaches the
    // target. A supplier is required exactly in the rows where the entry is above zero.
    void reglasDeExistencias_data() {
        QTest::addColumn<int>("modo");
        QTest::addColumn<double>("cantidad");
        QTest::addColumn<QVariant>("objetivo");
        QTest::addColumn<double>("stock");
        QTest::addColumn<double>("entrada");
        QTest::addColumn<double>("correccion");
        QTest::addColumn<bool>("proveedor");
        QTest::addColumn<bool>("algoQueGuardar");
        const auto aj = int(Modo::ajustarStock);
        const auto in = int(Modo::ingresarCantidad);
        QTest::newRow("negativo a 5: todo se recibe")
            << aj << 0.0 << QVariant(5.0) << -3.0 << 5.0 << 3.0 << true << true;
        // A target of 0 is a real target: -3 needs a correction of 3 but receives nothing, so no
        // supplier is asked for. The next row has no target at all and yields nothing to save.
        QTest::newRow("negativo a 0: solo corrección")
            << aj << 0.0 << QVariant(0.0) << -3.0 << 0.0 << 3.0 << false << true;
        QTest::newRow("sin objetivo: nada") << aj << 0.0 << QVariant() << 4.0 << 0.0 << 0.0 << false << false;
        // Lowering stock is a pure correction, 4 - 10 = -6, and never a negative entry.
        QTest::newRow("de 10 a 4: baja sin proveedor")
            << aj << 0.0 << QVariant(4.0) << 10.0 << 0.0 << -6.0 << false << true;
        QTest::newRow("de 10 a 15") << aj << 0.0 << QVariant(15.0) << 10.0 << 5.0 << 0.0 << true << true;
        QTest::newRow("igual al actual")
            << aj << 0.0 << QVariant(10.0) << 10.0 << 0.0 << 0.0 << false << false;
        // When receiving, the typed quantity is the entry whatever the current stock is: 3 stays 3
        // with 1 in stock.
        QTest::newRow("recibir 3") << in << 3.0 << QVariant() << 1.0 << 3.0 << 0.0 << true << true;
        QTest::newRow("recibir vacío") << in << 0.0 << QVariant() << 1.0 << 0.0 << 0.0 << false << false;
    }
    void reglasDeExistencias() {
        QFETCH(int, modo);
        QFETCH(double, cantidad);
        QFETCH(QVariant, objetivo);
        QFETCH(double, stock);
        IngresoStockRapidoFormulario f;
        f.modo = Modo(modo);
        f.cantidadIngreso = cantidad;
        // An invalid variant leaves the target absent, which must stay distinct from a target of
        // 0.
        if (objetivo.isValid()) f.stockObjetivo = objetivo.toDouble();
        QTEST(f.cantidadEntrada(stock), "entrada");
        QTEST(f.deltaAjusteCorreccion(stock), "correccion");
        QTEST(f.requiereProveedor(stock), "proveedor");
        // Passing false means that no article data changed, so the answer depends on the stock
        // movement alone.
        QTEST(f.tieneAlgoQueGuardar(false, stock), "algoQueGuardar");
        // Un cambio de datos siempre basta para guardar.
        QVERIFY(f.tieneAlgoQueGuardar(true, stock));
    }

    // The optional group columns apply to article 7. With the ids unchanged, giving that article
    // group 9 where it had none already counts as a change, while a different order of the same
    // ids does not.
    void relacionados_data() {
        QTest::addColumn<QList<qint64>>("ids");
        QTest::addColumn<QList<qint64>>("originales");
        QTest::addColumn<QVariant>("grupoActual");
        QTest::addColumn<QVariant>("grupoOriginal");
        QTest::addColumn<bool>("cambiaron");
        QTest::newRow("mismo conjunto en otro orden")
            << QList<qint64>{7, 4} << QList<qint64>{4, 7} << QVariant() << QVariant() << false;
        QTest::newRow("uno quitado") << QList<qint64>{7} << QList<qint64>{4, 7} << QVariant() << QVariant()
                                     << true;
        QTest::newRow("grupo nuevo en 7")
            << QList<qint64>{4, 7} << QList<qint64>{4, 7} << QVariant(9) << QVariant() << true;
        QTest::newRow("mismo grupo") << QList<qint64>{4, 7} << QList<qint64>{7, 4} << QVariant(9)
                                     << QVariant(9) << false;
    }
    void relacionados() {
        QFETCH(QList<qint64>, ids);
        QFETCH(QList<qint64>, originales);
        QFETCH(QVariant, grupoActual);
        QFETCH(QVariant, grupoOriginal);
        IngresoStockRapidoFormulario f;
        f.idsRelacionados = ids;
        f.idsRelacionadosOriginales = originales;
        // Builds the relation list from the ids and assigns the compatibility group to article 7
        // alone, leaving it absent when the variant is invalid.
        const auto relaciones = [](const QList<qint64>& lista, const QVariant& grupo7) {
            QList<ArticuloRelacionAgrupada> r;
            for (qint64 id : lista) {
                ArticuloRelacionAgrupada x;
                x.idArticulo = id;
                if (id == 7 && grupo7.isValid()) x.idGrupoCompatibilidad = grupo7.toLongLong();
                r.push_back(x);
            }
            return r;
        };
        f.relaciones = relaciones(ids, grupoActual);
        f.relacionesOriginales = relaciones(originales, grupoOriginal);
        QTEST(f.relacionadosCambiaron(), "cambiaron");
        // Solo con ids (sin relaciones) se comparan como conjuntos.
        f.relaciones.clear();
        f.relacionesOriginales.clear();
        // The expected value is recomputed from the ids because the group no longer counts. The
        // row "grupo nuevo en 7" was a change with relations present, and here it gives false
        // since {4, 7} equals {4, 7}.
        QCOMPARE(f.relacionadosCambiaron(),
                 QSet<qint64>(ids.begin(), ids.end()) != QSet<qint64>(originales.begin(), originales.end()));
    }

    // The row name doubles as the case key that the test looks for. A key without a branch, such
    // as "igual", runs with the shared setup untouched, so a misspelled key would silently test
    // that setup.
    void cambiosDeDatos_data() {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<bool>("cambiaron");
        for (const char* c : {"igual", "ubicacionOtraCaja", "sinLinkNiUbicacion"})
            QTest::newRow(c) << QString::fromLatin1(c) << false;
        for (const char* c : {"skuMayusculas", "precioConIva", "etiquetaMenos", "urlVacia", "fotoQuitada",
                              "departamentoAusente", "minimo"})
            QTest::newRow(c) << QString::fromLatin1(c) << true;
    }
    void cambiosDeDatos() {
        QFETCH(QString, caso);
        ArticuloListaItem a = articuloBase();
        IngresoStockRapidoFormulario f = igualA(a);
        // Set for all rows before the case is applied. Against the article's "a-3-2", it shows
        // that letter case and outer blanks in a location are not a change.
        f.ubicacion = QStringLiteral("A-3-2 ");
        f.urlWeb = QString();
        if (caso == QLatin1String("ubicacionOtraCaja")) f.ubicacion = QStringLiteral(" a-3-2");
        // An absent link or location in the form means "not edited": the article has values for
        // both, yet no change is reported. Compare "urlVacia", where the link is present but empty
        // and so counts as clearing the article's link.
        if (caso == QLatin1String("sinLinkNiUbicacion")) {
            a.urlWeb = QStringLiteral("https://x.mx");
            a.ubicacion = QStringLiteral("Z");
            f.urlWeb.reset();
            f.ubicacion.reset();
        }
        // Unlike the location, the SKU is compared with letter case, so "abc-1" against "ABC-1" is
        // a change.
        if (caso == QLatin1String("skuMayusculas")) {
            a.sku = QStringLiteral("abc-1");
            f.sku = QStringLiteral("ABC-1");
        }
        // A difference of one cent, 99.99 against 100.00, must not be swallowed by any tolerance
        // in the price comparison.
        if (caso == QLatin1String("precioConIva")) {
            a.precioVenta = 99.99;
            f.precioVenta = 100.00;
        }
        if (caso == QLatin1String("etiquetaMenos")) f.idsEtiquetas = {11};
        if (caso == QLatin1String("urlVacia")) a.urlWeb = QStringLiteral("https://x.mx");
        // A present but empty list means the photos were removed and counts as a change, even
        // though the form's single image fields still match the article. In the other rows the
        // list is absent.
        if (caso == QLatin1String("fotoQuitada")) f.imagenes = QList<ImagenArticulo>{};
        if (caso == QLatin1String("departamentoAusente")) a.idDepartamento.reset();
        if (caso == QLatin1String("minimo")) f.stockMinimo = 2.5;
        QTEST(f.datosArticuloCambiaron(a), "cambiaron");
    }

    void listaDeImagenes() {
        // The first image has a stored id and the second has just an address, so the test covers
        // both kinds. They fill the first and second positions in list order, and the third must
        // stay empty.
        const QList<ImagenArticulo> dos = {ImagenArticulo{1, QStringLiteral("u1")},
                                           ImagenArticulo{{}, QStringLiteral("u2")}};
        const auto f = IngresoStockRapidoFormulario{}.copiarConListaImagenes(dos);
        QCOMPARE(f.idRecursoImagen, std::optional<qint64>(1));
        QCOMPARE(f.imagenUrl2, std::optional<QString>(QStringLiteral("u2")));
        QVERIFY(!f.imagenUrl3 && !f.idRecursoImagen3);
        QCOMPARE(f.imagenes, std::optional<QList<ImagenArticulo>>(dos));
        // Las copias sin lista la dejan ausente.
        QVERIFY(!f.copiarConImagenes({}, {}).imagenes);
        // Copying with a new description must carry the image address over unchanged.
        QCOMPARE(f.copiarConDescripcion(QStringLiteral("<p>x</p>")).imagenUrl, f.imagenUrl);
    }
};

NUVRA_PRUEBA(PruebaFormularioIngreso)
#include "prueba_formulario_ingreso.moc"
