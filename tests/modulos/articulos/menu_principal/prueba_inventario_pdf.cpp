/*
 * Covers the inventory PDF from its column options up to the full series of dialogs that produces
 * it. The lower cases call PdfInventarioArticulosService directly and read the text back from the
 * PDF bytes; the upper ones start descargarInventarioPdf() and press the dialog buttons as a user
 * would. Both depend on state prepared in init(): in-memory preferences, a fixed clock, a fake
 * file platform that records what is opened, and the capabilities of the current role. Generation
 * is asynchronous, so results are awaited with esperar or the QTRY macros before they are checked.
 */
#include "../../../core/pdf/herramientas_pdf.h"
#include "apoyo/archivos_falsos.h"
#include "apoyo/avisos_prueba.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "core/settings/app_settings_service.h"
#include "core/ui/app_banner.h"
#include "core/ui/dialogo_kit.h"
#include "marco/json/json.h"
#include "marco/lanzar.h"
#include "modulos/articulos/menu_principal/menu_principal_articulos_controller.h"
#include "modulos/articulos/services/pdf_inventario_articulos_service.h"
#include "services/api_articulo_service.h"
#include "services/capacidades_service.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <cmath>
#include <limits>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

using Opciones = InventarioPdfColumnasOpciones;

// The purchase price is derived as half the sale price, so 1234.5 gives a cost of 617.25 that the
// column cases can look for. A missing department stays unset, which differs from a blank one such
// as "  ".
ArticuloListaItem articuloInventario(const QString& sku, const QString& nombre, double precio,
                                     std::optional<QString> depto = std::nullopt, QString codigo = {}) {
    ArticuloListaItem a;
    a.sku = sku;
    a.nombre = nombre;
    a.precioVenta = precio;
    a.precioCompra = precio / 2;
    a.stock = 3;
    a.nombreDepartamento = std::move(depto);
    a.codigoBarras = std::move(codigo);
    return a;
}

// Keeps the order of the list, so comparing the result with the expected SKUs checks the sort
// itself.
QStringList skus(const QList<ArticuloListaItem>& l) {
    QStringList r;
    for (const auto& a : l)
        r << a.sku;
    return r;
}

// A file that cannot be opened gives empty bytes instead of stopping the test here; the text
// checks that follow then fail.
QByteArray leerArchivo(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Los espacios de -layout como uno solo, para buscar frases enteras.
QString compacto(QString texto) {
    // Only spaces and tabs are joined. Line breaks stay, so a phrase is found only when all its
    // words are on the same line of the page.
    static const QRegularExpression espacios(QStringLiteral("[ \\t]+"));
    return texto.replace(espacios, QStringLiteral(" "));
}

// The id is the same for every article built here, so the cases tell them apart by SKU and price.
Json articuloJson(const char* sku, const char* nombre, double precio) {
    return Json{{"idArticulo", 1}, {"sku", sku}, {"nombreArticulo", nombre}, {"precioVenta", precio},
                {"precioCompra", 1}, {"stock", 2}};
}

} // namespace

// QTest needs these types registered to use them as data columns. The macro specialises a Qt
// template, so it has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(InventarioPdfColumnasOpciones)
Q_DECLARE_METATYPE(OrdenInventarioColumna)

// El inventario en PDF: las columnas que lleva, lo que escribe y abre, el orden de los
// artículos, las preferencias del equipo y la serie de diálogos del menú de artículos.
class PruebaInventarioPdf : public QObject, protected MontajeCliente {
    Q_OBJECT

    std::shared_ptr<AlmacenPreferenciasMemoria> prefs_;
    // Shared with PlataformaArchivos: the service opens files through it while the cases read
    // abiertos and change respuesta on the same object.
    std::shared_ptr<PlataformaArchivosFalsa> archivos_;
    std::unique_ptr<QWidget> ventana_;
    // This pointer and pdf_ do not own their services. They are set again in init() for each case
    // and must not be used after the backend is unmounted.
    AppSettingsService* settings_ = nullptr;
    PdfInventarioArticulosService* pdf_ = nullptr;

    // Runs the generation to its end and returns the page text with its spacing joined, so cases
    // can search for whole phrases such as a row of titles.
    QString texto(const QList<ArticuloListaItem>& articulos, const Opciones& o = Opciones::porDefecto()) {
        return compacto(textoDePagina(esperar(pdf_->generarPdfBytes(articulos, o))));
    }

    // Espera el diálogo con ese nombre arriba de todo y toca su botón.
    static bool tocar(const char* dialogo, const char* boton) {
        // A timeout or a missing button is reported as false, so the calling case can stop with
        // QVERIFY at the step that failed. The name is checked as well as the visibility because
        // the dialogs come one after another, and the previous one may still be on top.
        if (!QTest::qWaitFor([&] {
                auto* d = DialogoKit::tope();
                return d && d->objectName() == QLatin1String(dialogo) && d->isVisible();
            }))
            return false;
        auto* b = DialogoKit::tope()->findChild<QAbstractButton*>(QString::fromLatin1(boton));
        if (!b) return false;
        // click() has no effect on a disabled button, so true means that the button was found and
        // pressed; the callers confirm the outcome with the next dialog, notice or file.
        b->click();
        return true;
    }

private Q_SLOTS:
    void init() {
        prefs_ = montarBackend();
        // The fixed date makes the output predictable: it appears as 15/12/2026 in the report and
        // as 20261215 in the file name.
        instalarRelojFalso(QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
        settings_ = &servicio<AppSettingsService>();
        servicio<ApiArticuloService>();
        // The administrator role gives access to the purchase price, so the cost column is offered
        // unless a case replaces these capabilities.
        servicio<CapacidadesService>().capacidades = AppCapacidades::desdeRol(QStringLiteral("ADMINISTRADOR"));
        // The PDF service receives the settings object itself, so it is created after it, and a
        // case can change a setting and see it in the next report.
        pdf_ = &Registro::instancia().crear<PdfInventarioArticulosService>(*settings_);
        archivos_ = std::make_shared<PlataformaArchivosFalsa>();
        PlataformaArchivos::reemplazar(archivos_);
        ventana_ = std::make_unique<QWidget>();
        ventana_->resize(1280, 800);
        ventana_->show();
    }
    void cleanup() {
        // A notice left open would be read by the next case, since mensajeDelAviso() and
        // AppBanner::actual() look at the current one. The fake platform is likewise withdrawn
        // before its last reference is dropped.
        AppBanner::cerrarActual();
        PlataformaArchivos::reemplazar(nullptr);
        archivos_.reset();
        ventana_.reset();
        desmontarBackend();
    }

    void opcionesDeColumnasEnJson() {
        const Opciones sinCosto = Opciones::porDefecto().copyWith({.incluirCosto = false});
        // The list fixes the order of the keys as well as their names, and shows that a column
        // turned off is still written, with the value false.
        QCOMPARE(clavesDe(sinCosto.toJson()),
                 (QStringList{"incluirFoto", "incluirSku", "incluirDescripcion", "incluirDepartamento",
                              "incluirCosto", "incluirPrecio", "incluirStock"}));
        QCOMPARE(sinCosto.toJson()["incluirCosto"], Json(false));
        QCOMPARE(Opciones::fromJson(sinCosto.toJson()), sinCosto);
        QCOMPARE(Opciones::fromJson(Json::object()), Opciones::porDefecto());
        // Lo que no es booleano cuenta como verdadero; lo que falta, también.
        QCOMPARE(Opciones::fromJson(Json{{"incluirCosto", "no"}, {"incluirStock", false}}),
                 Opciones::porDefecto().copyWith({.incluirStock = false}));
    }

    // Sin artículos: los textos del encabezado y del pie, el total y solo el renglón de títulos;
    // la empresa en blanco sale "Empresa" y las líneas vacías no salen.
    void reporteVacio() {
        settings_->empresaNombre = QStringLiteral("   ");
        const QString t = texto({});
        // The row of titles is searched as one phrase, so this also fixes the order of the columns
        // and proves that nothing is printed between them.
        for (const char* parte : {"Empresa", "INVENTARIO", "ARTÍCULOS", "FECHA", "15/12/2026",
                                  "Total de artículos: 0", "SKU DESCRIPCIÓN DEPTO COSTO PRECIO STOCK",
                                  "Fecha de elaboración: 15/12/2026", "Página 1 de 1"})
            QVERIFY2(t.contains(QString::fromUtf8(parte)), qPrintable(parte + (u'\n' + t)));
        for (const char* nada : {"Tel:", "email:", "web:", "CÓD. BARRAS", "FOTO"})
            QVERIFY2(!t.contains(QString::fromUtf8(nada)), nada);

        // The email stays unset while phone and web are filled, which shows that each contact line
        // depends on its own value alone.
        settings_->empresaNombre = QStringLiteral("  Refacciones Lupa  ");
        settings_->empresaTelefono = QStringLiteral("555 123");
        settings_->empresaWeb = QStringLiteral("lupa.mx");
        const QString conDatos = texto({});
        QVERIFY(conDatos.contains(QStringLiteral("Refacciones Lupa")));
        QVERIFY(conDatos.contains(QStringLiteral("Tel: 555 123")));
        QVERIFY(conDatos.contains(QStringLiteral("web: lupa.mx")));
        QVERIFY(!conDatos.contains(QStringLiteral("email:")));
    }

    void columnasSegunOpcionesYDatos_data() {
        QTest::addColumn<QList<ArticuloListaItem>>("articulos");
        QTest::addColumn<Opciones>("opciones");
        QTest::addColumn<QStringList>("esta");
        QTest::addColumn<QStringList>("noEsta");
        const auto sinCodigo = QList<ArticuloListaItem>{articuloInventario("A-1", "Cable", 1234.5)};
        // Only the first article has a barcode, and one is enough to bring in the column. Its
        // blank department must print as "SIN DEPTO", its padded code as 7501234 and its name in
        // capitals.
        const auto conCodigo =
            QList<ArticuloListaItem>{articuloInventario("A-1", "cable usb", 1234.5, QStringLiteral("  "),
                                                        QStringLiteral(" 7501234 ")),
                                     articuloInventario("A-2", "Foco", 20, QStringLiteral("LUZ"))};
        QTest::newRow("sku sin códigos") << sinCodigo << Opciones::porDefecto()
                                         << QStringList{"SKU", "A-1", "$1,234.50", "$617.25", "CABLE"}
                                         << QStringList{"CÓD. BARRAS"};
        QTest::newRow("sku con códigos") << conCodigo << Opciones::porDefecto()
                                         << QStringList{"CÓD. BARRAS", "7501234", "CABLE USB", "SIN DEPTO", "LUZ"}
                                         << QStringList{};
        // The barcode column depends on the SKU column: turning off the SKU removes both, even
        // though the data still has a code.
        QTest::newRow("sin sku no hay códigos") << conCodigo << Opciones::porDefecto().copyWith({.incluirSku = false})
                                                << QStringList{"DESCRIPCIÓN"}
                                                << QStringList{"CÓD. BARRAS", "7501234", "A-1"};
        // La casilla de fotos sin el ajuste no da la columna.
        QTest::newRow("foto sin ajuste") << sinCodigo << Opciones::porDefecto() << QStringList{"SKU"}
                                         << QStringList{"FOTO"};
    }
    void columnasSegunOpcionesYDatos() {
        QFETCH(QList<ArticuloListaItem>, articulos);
        QFETCH(Opciones, opciones);
        QFETCH(QStringList, esta);
        QFETCH(QStringList, noEsta);
        const QString t = texto(articulos, opciones);
        for (const QString& s : esta)
            QVERIFY2(t.contains(s), qPrintable(s + u'\n' + t));
        for (const QString& s : noEsta)
            QVERIFY2(!t.contains(s), qPrintable(s + u'\n' + t));
    }

    // Con fotos en el ajuste y la casilla, las fotos se piden una por artículo con galería;
    // sin el ajuste no se pide ninguna.
    void fotosSoloConAjusteYCasilla() {
        auto a = articuloInventario("A-1", "Cable", 10);
        a.imagenUrl = backend_->url(QStringLiteral("/foto.png"));
        const auto b = articuloInventario("A-2", "Sin foto", 10);
        // The photo fails with a 404 on purpose. The report must still be produced, with its FOTO
        // column, and the request count shows whether the photo was asked for.
        backend_->responder("GET", "/foto.png", 404, Json::object());
        esperar(pdf_->generarPdfBytes({a, b}, Opciones::porDefecto()));
        QCOMPARE(backend_->cuantas("GET", "/foto.png"), 0);
        settings_->pdfConImagenesProductos = true;
        const QString t = texto({a, b});
        QCOMPARE(backend_->cuantas("GET", "/foto.png"), 1);
        QVERIFY2(t.contains(QStringLiteral("FOTO")), qPrintable(t));
        // The setting is still on here, but the option is off, so the column disappears and the
        // count stays at 1. Both conditions are needed.
        QVERIFY(!texto({a}, Opciones::porDefecto().copyWith({.incluirFoto = false})).contains(QStringLiteral("FOTO")));
        QCOMPARE(backend_->cuantas("GET", "/foto.png"), 1);
    }

    // Una sola columna se lleva todo el ancho: su título (a la derecha) llega al margen.
    void unaColumnaOcupaTodoElAncho() {
        // The flags go in the same order as the JSON keys, from photo to stock, so only the last
        // column is on.
        const Opciones soloStock{false, false, false, false, false, false, true};
        const QByteArray bytes = esperar(pdf_->generarPdfBytes({articuloInventario("A", "x", 1)}, soloStock));
        const auto palabra = buscarPalabra(palabrasDePdf(bytes), QStringLiteral("STOCK"));
        QVERIFY(palabra);
        // The lower limit fails if the column keeps just its usual share of the width, and the
        // upper one if the title runs past the margin.
        QVERIFY2(palabra->caja.right() > 590 && palabra->caja.right() <= 604, qPrintable(QString::number(palabra->caja.right())));
    }

    // Lo que no cabe en una página sigue en otra con el encabezado, el renglón de títulos y su
    // número.
    void variasPaginas() {
        QList<ArticuloListaItem> muchos;
        // Codes are padded to three digits, from S-000 to S-059. Finding S-059 on the second page
        // therefore means that the last row was not lost at the page break.
        for (int i = 0; i < 60; ++i)
            muchos << articuloInventario(QStringLiteral("S-%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("Art"), i);
        const QByteArray bytes = esperar(pdf_->generarPdfBytes(muchos, Opciones::porDefecto()));
        const QString p1 = compacto(textoDePagina(bytes, 1));
        const QString p2 = compacto(textoDePagina(bytes, 2));
        QVERIFY2(p1.contains(QStringLiteral("Página 1 de 2")), qPrintable(p1));
        QVERIFY2(p2.contains(QStringLiteral("Página 2 de 2")), qPrintable(p2));
        QVERIFY(p2.contains(QStringLiteral("INVENTARIO")));
        QVERIFY(p2.contains(QStringLiteral("SKU DESCRIPCIÓN DEPTO")));
        QVERIFY(p2.contains(QStringLiteral("S-059")));
        // The total belongs to the opening part of the report and is not repeated with the header
        // on later pages.
        QVERIFY(!p2.contains(QStringLiteral("Total de artículos")));
    }

    // El archivo del día se reemplaza; sin visor, el aviso dice dónde quedó y ofrece guardarlo.
    void escribeYAbreElArchivoDelDia() {
        // Both runs fall on the same date and so use the same path. The first report has one
        // article and the second none, so reading a total of 0 afterwards proves that the file was
        // replaced, not kept.
        esperar(pdf_->generarYAbrir({articuloInventario("A-1", "Cable", 10)}, Opciones::porDefecto()));
        esperar(pdf_->generarYAbrir({}, Opciones::porDefecto()));
        QCOMPARE(archivos_->abiertos.size(), 2);
        QVERIFY(pdf_->ultimoArchivo().endsWith(QStringLiteral("/inventario_20261215.pdf")));
        QVERIFY(compacto(textoDePagina(leerArchivo(pdf_->ultimoArchivo()))).contains(QStringLiteral("Total de artículos: 0")));
        QVERIFY(avisoArchivoNoAbierto().isEmpty());
        // From here on the platform answers that no application can open the file. The PDF is
        // still written, and the notice must show its path with the separators of the system.
        archivos_->respuesta.tipo = ResultadoAbrirArchivo::Tipo::sinAplicacion;
        esperar(pdf_->generarYAbrir({}, Opciones::porDefecto()));
        QTRY_VERIFY(avisoArchivoNoAbierto().contains(QDir::toNativeSeparators(pdf_->ultimoArchivo())));
        // Answering closes the notice, so it does not stay open when the case ends.
        QVERIFY(contestarAvisoArchivoNoAbierto(QStringLiteral("cancelar")));
    }

    void ordenDeLosArticulos_data() {
        QTest::addColumn<OrdenInventarioColumna>("columna");
        QTest::addColumn<QStringList>("ascendente");
        QTest::addColumn<QStringList>("descendente");
        // Los que no tienen departamento van primero; "ábaco" después de "zeta" (por código).
        QTest::newRow("departamento") << OrdenInventarioColumna::departamento << QStringList{"c", "B", "a"}
                                      << QStringList{"a", "B", "c"};
        // The accented "á" has a higher character code than "z", which gives "Abanico", "Zeta",
        // "ábaco".
        QTest::newRow("descripción") << OrdenInventarioColumna::descripcion << QStringList{"B", "a", "c"}
                                     << QStringList{"c", "a", "B"};
        // By plain character code "B" would come before "a". Comparing in lower case gives a, B,
        // c.
        QTest::newRow("sku en minúsculas") << OrdenInventarioColumna::sku << QStringList{"a", "B", "c"}
                                           << QStringList{"c", "B", "a"};
        // NaN counts as the largest price: ascending gives 1, 5, NaN, and descending puts the NaN
        // first.
        QTest::newRow("precio con NaN al final") << OrdenInventarioColumna::precio << QStringList{"B", "a", "c"}
                                                 << QStringList{"c", "a", "B"};
    }
    void ordenDeLosArticulos() {
        QFETCH(OrdenInventarioColumna, columna);
        QFETCH(QStringList, ascendente);
        QFETCH(QStringList, descendente);
        // One list serves all the columns, and no expected ascending order matches that of another
        // column except by design of the data. The NaN matters because it compares false with
        // every number, so a sort that used only "<" would have no consistent order.
        const QList<ArticuloListaItem> lista{
            articuloInventario("a", "Zeta", 5, QStringLiteral("LUZ")),
            articuloInventario("B", "Abanico", 1, QStringLiteral("Cables")),
            articuloInventario("c", "ábaco", std::numeric_limits<double>::quiet_NaN())};
        using C = MenuPrincipalArticulosController;
        QCOMPARE(skus(C::ordenarArticulos(lista, columna, OrdenInventarioDireccion::ascendente)), ascendente);
        QCOMPARE(skus(C::ordenarArticulos(lista, columna, OrdenInventarioDireccion::descendente)), descendente);
    }

    void preferenciasDelEquipo() {
        using C = MenuPrincipalArticulosController;
        QVERIFY(!C::cargarOrdenPersonalizada());
        // The stored name must match exactly: "Precio" with a capital is not recognised, and the
        // valid direction beside it is not enough to load an order.
        prefs_->ponerTexto(QStringLiteral("inventario.orden.columna"), QStringLiteral("Precio"));
        prefs_->ponerTexto(QStringLiteral("inventario.orden.direccion"), QStringLiteral("descendente"));
        QVERIFY(!C::cargarOrdenPersonalizada());
        C::guardarOrdenPersonalizada(OrdenInventarioColumna::precio, OrdenInventarioDireccion::descendente);
        QCOMPARE(prefs_->texto(QStringLiteral("inventario.orden.columna")), QStringLiteral("precio"));
        QCOMPARE(C::cargarOrdenPersonalizada(),
                 (OrdenInventarioPersonalizado{OrdenInventarioColumna::precio, OrdenInventarioDireccion::descendente}));
        // Clearing removes both keys instead of writing empty values, so a later load finds
        // nothing stored.
        C::limpiarOrdenPersonalizada();
        QVERIFY(!prefs_->contiene(QStringLiteral("inventario.orden.columna")));
        QVERIFY(!prefs_->contiene(QStringLiteral("inventario.orden.direccion")));

        // A JSON array, an object without keys, broken text and blanks all end in the default
        // columns, so damaged preferences never block the report.
        for (const char* guardado : {"[]", "{}", "no es json", "  "}) {
            prefs_->ponerTexto(QStringLiteral("inventario.pdf.columnas"), QString::fromLatin1(guardado));
            QCOMPARE(C::cargarColumnasPdfInventario(), Opciones::porDefecto());
        }
        const Opciones sinFoto = Opciones::porDefecto().copyWith({.incluirFoto = false});
        C::guardarColumnasPdfInventario(sinFoto);
        QCOMPARE(C::cargarColumnasPdfInventario(), sinFoto);
        // None of the keys written in this case may start with "app.", whichever preference they
        // belong to.
        for (const QString& clave : prefs_->claves())
            QVERIFY2(!clave.startsWith(QStringLiteral("app.")), qPrintable(clave));
    }

    // "Personalizado" → "Precio" → "Descendente": se recuerda, el PDF sale en ese orden, y la
    // siguiente vez se ofrece "Precio - Descendente"; "Restablecer" lo olvida y termina ahí.
    void laSerieDeDialogosRecuerdaElOrden() {
        // The cheap article comes first in the reply, so finding the expensive one first in the
        // PDF shows that the chosen order was applied.
        backend_->responder("GET", "/articulos", 200,
                            Json::array({articuloJson("BARATO", "Uno", 5), articuloJson("CARO", "Dos", 900)}));
        MenuPrincipalArticulosController c;
        // The task is started without waiting for it, because it stops at each dialog until
        // someone answers. The case then plays the user, and the controller has to live until the
        // task ends.
        lanzar(c.descargarInventarioPdf(), QStringLiteral("prueba"));
        QVERIFY(tocar("dialogoModoOrdenInventario", "modoPersonalizado"));
        QVERIFY(tocar("dialogoColumnaOrdenInventario", "ordenPorPrecio"));
        QVERIFY(tocar("dialogoDireccionOrdenInventario", "ordenDescendente"));
        QVERIFY(tocar("dialogoColumnasInventario", "continuarColumnasInventario"));
        QTRY_COMPARE(archivos_->abiertos.size(), 1);
        QTRY_COMPARE(mensajeDelAviso(), QStringLiteral("PDF generado correctamente"));
        QCOMPARE(tituloDelAviso(), QStringLiteral("Inventario"));
        // The flag drops after the notice appears, so the case waits for it before starting the
        // series again on the same controller.
        QTRY_VERIFY(!c.generandoPdf.value());
        QCOMPARE(prefs_->texto(QStringLiteral("inventario.orden.columna")), QStringLiteral("precio"));
        QCOMPARE(prefs_->texto(QStringLiteral("inventario.orden.direccion")), QStringLiteral("descendente"));
        const QString t = compacto(textoDePagina(leerArchivo(archivos_->abiertos.first())));
        QVERIFY2(t.indexOf(QStringLiteral("CARO")) < t.indexOf(QStringLiteral("BARATO")), qPrintable(t));
        // The search parameter must be empty, so the report covers the inventory and not the
        // result of some search.
        QVERIFY(backend_->peticiones("GET", "/articulos").last().parametro(QStringLiteral("q")).isEmpty());

        // The success notice is closed first, so that the next wait for a message cannot read the
        // old one.
        AppBanner::cerrarActual();
        lanzar(c.descargarInventarioPdf(), QStringLiteral("prueba"));
        QVERIFY(QTest::qWaitFor([] { return DialogoKit::tope() != nullptr; }));
        auto* linea = DialogoKit::tope()->findChild<QLabel*>(QStringLiteral("modoUltimaPersonalizadaLinea"));
        QVERIFY(linea);
        QCOMPARE(linea->text(), QStringLiteral("Precio - Descendente"));
        QVERIFY(tocar("dialogoModoOrdenInventario", "restablecerOrdenInventario"));
        QTRY_COMPARE(mensajeDelAviso(), QStringLiteral("Orden personalizada restablecida"));
        QVERIFY(!prefs_->contiene(QStringLiteral("inventario.orden.columna")));
        QTRY_VERIFY(!DialogoKit::tope());
        // Still one opened file: restoring the order ends the series without asking for columns or
        // producing a PDF.
        QCOMPARE(archivos_->abiertos.size(), 1);

        // Sin orden recordada: dos entradas y sin "Restablecer"; "Predeterminado" no la toca.
        lanzar(c.descargarInventarioPdf(), QStringLiteral("prueba"));
        QVERIFY(QTest::qWaitFor([] { return DialogoKit::tope() != nullptr; }));
        QVERIFY(!DialogoKit::tope()->findChild<QAbstractButton*>(QStringLiteral("restablecerOrdenInventario")));
        QVERIFY(!DialogoKit::tope()->findChild<QAbstractButton*>(QStringLiteral("modoUltimaPersonalizada")));
        QVERIFY(tocar("dialogoModoOrdenInventario", "modoPredeterminado"));
        QVERIFY(tocar("dialogoColumnasInventario", "continuarColumnasInventario"));
        QTRY_COMPARE(archivos_->abiertos.size(), 2);
        QVERIFY(!prefs_->contiene(QStringLiteral("inventario.orden.columna")));
        const QString t2 = compacto(textoDePagina(leerArchivo(archivos_->abiertos.last())));
        QVERIFY2(t2.indexOf(QStringLiteral("BARATO")) < t2.indexOf(QStringLiteral("CARO")), qPrintable(t2));
    }

    // Sin el ajuste de fotos y con solo "Foto" guardada, "Continuar" avisa y el diálogo sigue
    // abierto; la "Foto" oculta se guarda como estaba.
    void columnasSinNingunaVisible() {
        backend_->responder("GET", "/articulos", 200, Json::array({articuloJson("A-1", "Uno", 5)}));
        // The saved choice is not empty, but its only column is hidden while the photo setting is
        // off. The check for "at least one" must therefore count visible columns, not saved ones.
        const Opciones soloFoto{true, false, false, false, false, false, false};
        MenuPrincipalArticulosController::guardarColumnasPdfInventario(soloFoto);
        MenuPrincipalArticulosController c;
        lanzar(c.descargarInventarioPdf(), QStringLiteral("prueba"));
        QVERIFY(tocar("dialogoModoOrdenInventario", "modoPredeterminado"));
        QVERIFY(tocar("dialogoColumnasInventario", "continuarColumnasInventario"));
        QTRY_COMPARE(mensajeDelAviso(), QStringLiteral("Selecciona al menos una columna"));
        auto* d = DialogoKit::tope();
        QVERIFY(d && d->objectName() == u"dialogoColumnasInventario");
        QVERIFY(!d->findChild<QCheckBox*>(QStringLiteral("columnaFoto")));
        // The click turns stock on, since it was saved as off. With one visible column the dialog
        // accepts, and the photo choice is saved still as true.
        d->findChild<QCheckBox*>(QStringLiteral("columnaStock"))->click();
        QVERIFY(tocar("dialogoColumnasInventario", "continuarColumnasInventario"));
        QTRY_COMPARE(archivos_->abiertos.size(), 1);
        QCOMPARE(MenuPrincipalArticulosController::cargarColumnasPdfInventario(),
                 soloFoto.copyWith({.incluirStock = true}));
    }

    // Sin el derecho de ver el precio de compra no se ofrece "Costo" ni sale en el PDF; lo
    // guardado queda como estaba.
    void costoSoloConElDerecho() {
        backend_->responder("GET", "/articulos", 200, Json::array({articuloJson("A-1", "Uno", 5)}));
        // This role has a single page permission and not the right to see purchase prices. It
        // replaces the administrator capabilities set in init().
        AppCapacidades::Datos d;
        d.rol = QStringLiteral("VENDEDOR");
        d.permisos = {QStringLiteral("pag.articulos.menu")};
        buscar<CapacidadesService>().capacidades = AppCapacidades(d);
        MenuPrincipalArticulosController c;
        lanzar(c.descargarInventarioPdf(), QStringLiteral("prueba"));
        QVERIFY(tocar("dialogoModoOrdenInventario", "modoPredeterminado"));
        // The dialog is inspected before any button is pressed, so its arrival has to be awaited
        // here; tocar() would only wait at the moment of the click.
        QVERIFY(QTest::qWaitFor([] { return DialogoKit::tope() && DialogoKit::tope()->objectName() == u"dialogoColumnasInventario"; }));
        QVERIFY(!DialogoKit::tope()->findChild<QCheckBox*>(QStringLiteral("columnaCosto")));
        QVERIFY(tocar("dialogoColumnasInventario", "continuarColumnasInventario"));
        QTRY_COMPARE(archivos_->abiertos.size(), 1);
        const QString t = compacto(textoDePagina(leerArchivo(archivos_->abiertos.first())));
        QVERIFY2(!t.contains(QStringLiteral("COSTO")), qPrintable(t));
        QVERIFY(t.contains(QStringLiteral("PRECIO")));
        // Accepting the dialog without the cost box must not save it as turned off, or the column
        // would be missing later for someone who does have the right.
        QVERIFY(MenuPrincipalArticulosController::cargarColumnasPdfInventario().incluirCosto);

        // The same controller is used again: the capabilities are read on each run, so the cost
        // returns with no need to create anything anew.
        buscar<CapacidadesService>().capacidades = AppCapacidades::desdeRol(QStringLiteral("ADMINISTRADOR"));
        lanzar(c.descargarInventarioPdf(), QStringLiteral("prueba"));
        QVERIFY(tocar("dialogoModoOrdenInventario", "modoPredeterminado"));
        QVERIFY(QTest::qWaitFor([] { return DialogoKit::tope() && DialogoKit::tope()->objectName() == u"dialogoColumnasInventario"; }));
        QVERIFY(DialogoKit::tope()->findChild<QCheckBox*>(QStringLiteral("columnaCosto")));
        QVERIFY(tocar("dialogoColumnasInventario", "continuarColumnasInventario"));
        QTRY_COMPARE(archivos_->abiertos.size(), 2);
        QVERIFY(compacto(textoDePagina(leerArchivo(archivos_->abiertos.last()))).contains(QStringLiteral("COSTO")));
    }

    // Un fallo al leer los artículos: el aviso de error, sin PDF, y la entrada queda libre;
    // cancelar un diálogo termina sin aviso.
    void fallosYCancelaciones() {
        backend_->responder("GET", "/articulos", 500, Json{{"mensaje", "caído"}});
        MenuPrincipalArticulosController c;
        lanzar(c.descargarInventarioPdf(), QStringLiteral("prueba"));
        QVERIFY(tocar("dialogoModoOrdenInventario", "modoPredeterminado"));
        QVERIFY(tocar("dialogoColumnasInventario", "continuarColumnasInventario"));
        QTRY_COMPARE(mensajeDelAviso(), QStringLiteral("No se pudo generar el PDF del inventario"));
        QCOMPARE(tituloDelAviso(), QStringLiteral("Error"));
        // The busy flag must also drop after a failure, since the second run below uses the same
        // controller.
        QTRY_VERIFY(!c.generandoPdf.value());
        QTRY_VERIFY(!DialogoKit::tope());
        QVERIFY(archivos_->abiertos.isEmpty());

        // Closing the error notice lets the later check on AppBanner::actual() prove that
        // cancelling shows nothing of its own.
        AppBanner::cerrarActual();
        lanzar(c.descargarInventarioPdf(), QStringLiteral("prueba"));
        QVERIFY(tocar("dialogoModoOrdenInventario", "modoPersonalizado"));
        QVERIFY(tocar("dialogoColumnaOrdenInventario", "dialogoColumnaOrdenInventarioCancelar"));
        QTRY_VERIFY(!DialogoKit::tope());
        QVERIFY(!AppBanner::actual());
        QVERIFY(!prefs_->contiene(QStringLiteral("inventario.orden.columna")));
        // The only request is the one that failed. Cancelling at the choice of column ends the
        // series before the articles are asked for, and no order is saved.
        QCOMPARE(backend_->cuantas("GET", "/articulos"), 1);
    }
};

NUVRA_PRUEBA(PruebaInventarioPdf)
#include "prueba_inventario_pdf.moc"
