/*
 * Tests sales preloads from the controllers up to the screens, with a simulated backend answering
 * the requests. Some tests register a form controller directly through abrir, while others go
 * through the navigator and find the controller that belongs to the open screen. Dialogs owned by
 * a controller are replaced by coroutine hooks that answer at once; the line sheet is the real one
 * and is driven with keys and clicks. Replies must be set before the action that asks for them,
 * and requests are forgotten before a step that counts them.
 */
#include "apoyo/avisos_prueba.h"
#include "apoyo/esperar.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "core/settings/app_settings_service.h"
#include "core/ui/app_banner.h"
#include "core/ui/app_bar_accion_principal.h"
#include "core/ui/boton_modulo_menu.h"
#include "core/ui/dialogo_kit.h"
#include "data/auth/auth_token_provider.h"
#include "marco/lanzar.h"
#include "marco/navegacion/navegador.h"
#include "modulos/articulos/kits/lista_lineas_formulario.h"
#include "modulos/articulos/precargas/precarga_formulario_controller.h"
#include "modulos/articulos/precargas/precarga_formulario_pantalla.h"
#include "modulos/articulos/precargas/precargas_controller.h"
#include "modulos/articulos/precargas/precargas_pantalla.h"
#include "modulos/articulos/services/busqueda_articulos_service.h"
#include "modulos/articulos/services/carrito_local_service.h"
#include "routes/app_pages.h"
#include "services/api_articulo_service.h"
#include "services/api_precarga_service.h"
#include "services/capacidades_service.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// An article as the server sends it. The sku and purchase price are fixed filler; tests vary the
// id, the name and the sale price.
Json articuloJson(qint64 id, const char* nombre, double venta) {
    return Json{
        {"idArticulo", id}, {"nombre", nombre}, {"sku", "S"}, {"precioVenta", venta}, {"precioCompra", 1}};
}

// The same article as it sits in memory, with the remaining fields left at their defaults.
ArticuloListaItem articulo(qint64 id, const QString& nombre, double venta) {
    ArticuloListaItem a;
    a.idArticulo = id;
    a.nombre = nombre;
    a.precioVenta = venta;
    return a;
}

// A line as the server sends it. The line id and the preload id are written together or not at
// all, which is how a saved line differs from a new one.
Json renglon(std::optional<qint64> idItem, qint64 idArticulo, double cantidad, double precio,
             const char* nombre, qint64 orden) {
    Json j = Json::object();
    if (idItem) {
        j["idPrecargaItem"] = *idItem;
        j["idPrecarga"] = 7;
    }
    j["idArticulo"] = idArticulo;
    j["cantidad"] = cantidad;
    j["precioUnitario"] = precio;
    j["nombreLinea"] = nombre;
    j["orden"] = orden;
    return j;
}

// By default a visible preload without lines. total is independent of items, so a list row can
// announce 3 lines while its array is empty.
Json precargaJson(qint64 id, const char* nombre, Json items = Json::array(), const char* eliminado = "N",
                  qint64 total = 0) {
    return Json{{"idPrecarga", id},       {"nombrePrecarga", nombre}, {"notas", "Para obra"},
                {"eliminado", eliminado}, {"totalItems", total},      {"items", items}};
}

// A line with no saved id, named after its article: article 2 gives "L2".
PrecargaItem linea(qint64 idArticulo, double cantidad, double precio) {
    PrecargaItem l;
    l.idArticulo = idArticulo;
    l.cantidad = cantidad;
    l.precioUnitario = precio;
    l.nombreLinea = QStringLiteral("L%1").arg(idArticulo);
    return l;
}

// Reduces the lines to their article ids in order, so one comparison shows which remain and where.
QList<qint64> articulosDe(const QList<PrecargaItem>& l) {
    QList<qint64> r;
    for (const PrecargaItem& i : l)
        r << i.idArticulo;
    return r;
}

} // namespace

// Las precargas de venta: su lista, su formulario y la hoja de un renglón.
class PruebaPrecargas : public QObject, protected MontajeCliente {
    Q_OBJECT
private Q_SLOTS:
    // The token and the administrator rights are in place before the window, because montarVentana
    // already navigates to the root page.
    void init() {
        montarCon<ApiPrecargaService>();
        servicio<ApiArticuloService>();
        Registro::instancia().crear<AuthTokenProvider>().establecerTokenEnMemoria(QStringLiteral("tok"));
        servicio<CapacidadesService>().capacidades =
            AppCapacidades::desdeRol(QStringLiteral("ADMINISTRADOR"));
        // Los avisos se muestran sobre la ventana principal.
        montarVentana();
    }
    // The navigator uses the stack inside the window, so it is released before the window.
    void cleanup() {
        AppBanner::cerrarActual();
        nav_.reset();
        ventana_.reset();
        // Restores the root page only if one was saved. previo_ is then reset, since a moved-from
        // object should not be relied on by the next check.
        if (previo_.pantalla) AppPages::reemplazarAdjunto(QStringLiteral("/"), std::move(previo_));
        previo_ = {};
        desmontarBackend();
    }

    // La edición conserva los órdenes guardados; la copia renumera, pone "Copia de " y se
    // queda sin id; "idPrecarga" gana a "clonarDe".
    void apertura_data() {
        QTest::addColumn<QVariant>("args");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QList<qint64>>("ordenes");
        QTest::addColumn<qint64>("id");
        // Carries both keys with different ids, so the outcome shows which one wins. The orders 3,
        // 1, 2 must come back just as sent, which also shows that the lines are not sorted on
        // loading.
        QTest::newRow("edición") << QVariant(QVariantMap{{QStringLiteral("idPrecarga"), 7},
                                                         {QStringLiteral("clonarDe"), 8}})
                                 << QStringLiteral("Obra") << QList<qint64>{3, 1, 2} << qint64(7);
        // The same reply opened as a copy: the saved 3, 1, 2 turn into 1, 2, 3.
        QTest::newRow("copia") << QVariant(QVariantMap{{QStringLiteral("clonarDe"), 7}})
                               << QStringLiteral("Copia de Obra") << QList<qint64>{1, 2, 3} << qint64(0);
        // The argument is a number, not a map, so the form opens blank: no name, no lines and no
        // id.
        QTest::newRow("nueva") << QVariant(5) << QString() << QList<qint64>{} << qint64(0);
    }
    void apertura() {
        QFETCH(QVariant, args);
        QFETCH(QString, nombre);
        QFETCH(QList<qint64>, ordenes);
        QFETCH(qint64, id);
        backend_->responder("GET", "/articulos", 200, Json::array());
        backend_->responder(
            "GET", "/precargas/7", 200,
            precargaJson(7, "Obra",
                         Json::array({renglon(71, 1, 1, 10, "a", 3), renglon(72, 2, 1, 10, "b", 1),
                                      renglon(73, 3, 1, 10, "c", 2)})));
        auto& c = abrir(args);
        QCOMPARE(c.nombreCtrl.texto(), nombre);
        // The table writes a missing id as 0.
        QCOMPARE(c.idPrecarga.value_or(0), id);
        QList<qint64> o;
        for (const PrecargaItem& l : c.lineas.value())
            o << l.orden;
        QCOMPARE(o, ordenes);
        // The blank form has no notes to compare, so this applies only to the rows that loaded a
        // preload.
        if (!ordenes.isEmpty()) QCOMPARE(c.notasCtrl.texto(), QStringLiteral("Para obra"));
    }

    // Las operaciones de los renglones, el guardado de una copia con sus ids y los órdenes
    // 1..n como se ven, y las validaciones sin petición.
    void renglonesYGuardado() {
        backend_->responder("GET", "/articulos", 200, Json::array());
        backend_->responder(
            "GET", "/precargas/7", 200,
            precargaJson(7, "Obra",
                         Json::array({renglon(71, 1, 1, 10, "a", 1), renglon(72, 2, 1, 10, "b", 2)})));
        auto& c = abrir(QVariantMap{{QStringLiteral("clonarDe"), 7}});
        const ArticuloListaItem nuevo = articulo(3, QStringLiteral("Cable"), 25);
        c.agregarArticulo(nuevo);
        // Adding an article already present raises its quantity and creates no second line. The
        // price 99 is ignored: the line ends with quantity 2 at the first price, 25.
        c.agregarArticulo(articulo(3, QStringLiteral("Cable"), 99));
        QCOMPARE(c.lineas.value().last().cantidad, 2.0);
        QCOMPARE(c.lineas.value().last().precioUnitario, 25.0);
        QCOMPARE(c.lineas.value().last().nombreLinea, QStringLiteral("Cable"));
        // Moves the last line to the front: articles 1, 2, 3 become 3, 1, 2.
        c.reordenarLinea(2, 0);
        QCOMPARE(articulosDe(c.lineas.value()), (QList<qint64>{3, 1, 2}));
        // Index 1 is article 1 with quantity 1; taking one away leaves nothing, so the line
        // disappears.
        c.decrementarCantidad(1);
        QCOMPARE(articulosDe(c.lineas.value()), (QList<qint64>{3, 2}));
        // A negative quantity also removes the line, here article 2.
        c.actualizarCantidad(1, -1);
        QCOMPARE(articulosDe(c.lineas.value()), (QList<qint64>{3}));
        // Article 1 returns as a new line at index 1, without the saved id it had before. An empty
        // name is accepted as it is.
        c.agregarArticulo(articulo(1, QStringLiteral("A"), 1));
        c.actualizarNombre(1, QString());
        QCOMPARE(c.lineas.value().at(1).nombreLinea, QString());

        backend_->responder("POST", "/precargas", 200, precargaJson(9, "x"));
        esperar(c.guardar());
        const auto altas = backend_->peticiones("POST", "/precargas");
        QCOMPARE(altas.size(), 1);
        // Saving a copy must create a new preload and leave the original, number 7, untouched.
        QCOMPARE(backend_->cuantas("PUT", "/precargas/7"), 0);
        // Only the prefix of the key is compared.
        QVERIFY(altas[0].cabecera(QStringLiteral("Idempotency-Key")).startsWith(QStringLiteral("precarga-")));
        const Json cuerpo = altas[0].json();
        // The complete set of keys is compared, so a preload id slipping into the body of a copy
        // would fail here. The same holds for the line below, which was added by hand and carries
        // no ids.
        QCOMPARE(clavesDe(cuerpo), (QStringList{"nombrePrecarga", "notas", "items"}));
        QCOMPARE(cuerpo.at("nombrePrecarga"), Json("Copia de Obra"));
        QCOMPARE(clavesDe(cuerpo.at("items").at(0)),
                 (QStringList{"idArticulo", "cantidad", "precioUnitario", "nombreLinea", "orden"}));
        // Orders follow the visible positions after the moves and removals above, starting at 1.
        QCOMPARE(cuerpo.at("items").at(0).at("orden"), Json(1));
        QCOMPARE(cuerpo.at("items").at(1).at("orden"), Json(2));

        // Una copia conserva los ids de sus renglones.
        backend_->olvidarPeticiones();
        // abrir replaces the registered controller, so from here on only d may be used; c refers
        // to the one that was removed.
        auto& d = abrir(QVariantMap{{QStringLiteral("clonarDe"), 7}});
        esperar(d.guardar());
        const Json copia = backend_->peticiones("POST", "/precargas").first().json();
        QCOMPARE(copia.at("items").at(1).at("idPrecargaItem"), Json(72));
        QCOMPARE(copia.at("items").at(1).at("idPrecarga"), Json(7));

        // A name of blanks counts as missing. The two checks are reached one at a time: first a
        // bad name with lines present, then a good name with none. The final count covers both
        // attempts, as requests were forgotten before the first.
        d.nombreCtrl.ponerTexto(QStringLiteral("  "));
        backend_->olvidarPeticiones();
        esperar(d.guardar());
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Escribe un nombre"));
        d.nombreCtrl.ponerTexto(QStringLiteral("X"));
        d.lineas = QList<PrecargaItem>{};
        esperar(d.guardar());
        QCOMPARE(tituloDelAviso(), QStringLiteral("Precarga"));
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Agrega al menos un artículo"));
        QCOMPARE(backend_->cuantas(), 0);
    }

    // Al editar la 7 se ofrecen todas menos la 7; sola, el aviso y ninguna hoja. Un artículo
    // dos veces en la base hace un renglón; los de cantidad 0 o sin artículo se cuentan.
    void importarOtraPrecarga() {
        backend_->responder("GET", "/articulos", 200, Json::array());
        backend_->responder("GET", "/precargas/7", 200, precargaJson(7, "Obra"));
        auto& c = abrir(QVariantMap{{QStringLiteral("idPrecarga"), 7}});
        // The starting point for the sums below: article 1, quantity 1, price 10.
        c.lineas = QList<PrecargaItem>{linea(1, 1, 10)};
        int hojas = 0;
        QList<qint64> ofrecidas;
        // Takes the place of the selection sheet: it counts how often it is opened, notes the ids
        // offered and picks number 8. It holds hojas and ofrecidas by reference, so it must not
        // run after this test ends.
        c.elegirPrecargaOrigen = [&](QList<PrecargaVenta> l) -> QCoro::Task<std::optional<qint64>> {
            ++hojas;
            for (const auto& p : l)
                ofrecidas << *p.idPrecarga;
            co_return qint64(8);
        };
        // The only preload on the server is the one being edited, so nothing is left to offer.
        backend_->responder("GET", "/precargas", 200, Json::array({precargaJson(7, "Obra")}));
        esperar(c.abrirSelectorPrecargaOrigen());
        QCOMPARE(hojas, 0);
        QCOMPARE(mensajeDelAviso(), QStringLiteral("No hay otras precargas para usar de base."));

        backend_->responder(
            "GET", "/precargas", 200,
            Json::array({precargaJson(5, "A"), precargaJson(7, "Obra"), precargaJson(8, "Base")}));
        backend_->responder(
            "GET", "/precargas/8", 200,
            precargaJson(8, "Base",
                         Json::array({renglon(81, 2, 1, 5, "b", 1), renglon(82, 2, 2, 5, "b", 2),
                                      renglon(83, 1, 3, 5, "a", 3), renglon(84, 4, 0, 5, "z", 4),
                                      renglon(85, 0, 1, 5, "z", 5)})));
        // With the name empty, the import fills it in from the base preload.
        c.nombreCtrl.ponerTexto(QString());
        esperar(c.abrirSelectorPrecargaOrigen());
        QCOMPARE(ofrecidas, (QList<qint64>{5, 8}));
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Base: 1 nuevo(s), 5 línea(s) aplicadas"));
        QCOMPARE(articulosDe(c.lineas.value()), (QList<qint64>{1, 2}));
        QCOMPARE(c.lineas.value().at(0).cantidad, 4.0);
        // The line already present keeps its own price of 10; the base's 5 does not replace it.
        QCOMPARE(c.lineas.value().at(0).precioUnitario, 10.0);
        QCOMPARE(c.lineas.value().at(1).cantidad, 3.0);
        // An imported line is new to this preload, so it must not bring along the saved id 81 or
        // 82.
        QVERIFY(!c.lineas.value().at(1).idPrecargaItem);
        QCOMPARE(c.nombreCtrl.texto(), QStringLiteral("Copia de Base"));
    }

    // La hoja del renglón: 2,5 es 2.5 y "1,234.5" es 1234.5; el campo vacío deja el valor; cantidad 0
    // con precio nuevo quita el renglón y no toca los demás; tras editar en el catálogo el
    // renglón toma el nombre y el precio nuevos.
    void hojaDelRenglon_data() {
        // The last two columns describe the first line left after applying, which is not
        // necessarily the one edited.
        QTest::addColumn<QString>("cantidad");
        QTest::addColumn<QString>("precio");
        QTest::addColumn<QList<qint64>>("quedan");
        QTest::addColumn<double>("cantidadFinal");
        QTest::addColumn<double>("precioFinal");
        QTest::newRow("coma") << "2,5"
                              << "" << QList<qint64>{1, 2} << 2.5 << 10.0;
        QTest::newRow("miles") << "1,234.5"
                               << "12,5" << QList<qint64>{1, 2} << 1234.5 << 12.5;
        QTest::newRow("cero quita") << "0"
                                    << "99" << QList<qint64>{2} << 3.0 << 20.0;
    }
    void hojaDelRenglon() {
        QFETCH(QString, cantidad);
        QFETCH(QString, precio);
        QFETCH(QList<qint64>, quedan);
        QFETCH(double, cantidadFinal);
        QFETCH(double, precioFinal);
        // The screen is opened first because its controller is only found in the registry
        // afterwards.
        auto* p = abrirPantallaNueva();
        auto& c = buscar<PrecargaFormularioController>();
        // The second line is a witness: the sheet is opened for index 0 and must leave this one as
        // it is.
        c.lineas = QList<PrecargaItem>{linea(1, 1, 10), linea(2, 3, 20)};
        // Started without waiting for it to finish, because the test still has to fill in the
        // sheet it opens.
        lanzar(p->abrirEditorLinea(0));
        QTRY_VERIFY(DialogoKit::tope() && DialogoKit::tope()->objectName() == u"hojaEditorLineaPrecarga");
        auto* hoja = DialogoKit::tope();
        auto* nombre = hoja->findChild<QLineEdit*>(QStringLiteral("nombreLineaPrecarga"));
        auto* campoCantidad = hoja->findChild<QLineEdit*>(QStringLiteral("cantidadLineaPrecarga"));
        auto* campoPrecio = hoja->findChild<QLineEdit*>(QStringLiteral("precioLineaPrecarga"));
        QCOMPARE(campoPrecio->text(), QStringLiteral("10.00"));
        // The catalogue was served empty, so there is no article to edit and the button must be
        // missing. The next test fills the catalogue and uses it.
        QVERIFY(!hoja->findChild<QPushButton*>(QStringLiteral("editarArticuloCatalogoPrecarga")));
        // Empties the fields with real key presses, so the sheet sees the same edits a user would
        // make. An empty quantity or price that is not typed again keeps its previous value.
        for (QLineEdit* campo : {nombre, campoCantidad, campoPrecio}) {
            campo->selectAll();
            QTest::keyClick(campo, Qt::Key_Backspace);
        }
        QTest::keyClicks(campoCantidad, cantidad);
        QTest::keyClicks(campoPrecio, precio);
        hoja->findChild<QPushButton*>(QStringLiteral("aplicarLineaPrecarga"))->click();
        // El nombre vacío se aplica siempre: es la señal de que la hoja ya aplicó.
        QTRY_VERIFY(quedan.first() != 1 || c.lineas.value().first().nombreLinea.isEmpty());
        QTRY_COMPARE(articulosDe(c.lineas.value()), quedan);
        const PrecargaItem l = c.lineas.value().first();
        QCOMPARE(l.cantidad, cantidadFinal);
        QCOMPARE(l.precioUnitario, precioFinal);
    }

    void edicionEnCatalogo() {
        auto* p = abrirPantallaNueva();
        auto& c = buscar<PrecargaFormularioController>();
        // Article 1 has to be in the catalogue for the sheet to offer the edit button.
        c.catalogo = QList<ArticuloListaItem>{articulo(1, QStringLiteral("Viejo"), 10)};
        c.lineas = QList<PrecargaItem>{linea(1, 1, 10)};
        // Stands in for the catalogue editor and returns the article with another name and price.
        c.editarEnCatalogo = [](ArticuloListaItem a) -> QCoro::Task<std::optional<ArticuloListaItem>> {
            a.nombre = QStringLiteral("Nuevo");
            a.precioVenta = 15;
            co_return a;
        };
        // The server reply agrees with the edited article, so a reload of the catalogue would not
        // bring the old values back.
        backend_->responder("GET", "/articulos", 200, Json::array({articuloJson(1, "Nuevo", 15)}));
        lanzar(p->abrirEditorLinea(0));
        QTRY_VERIFY(DialogoKit::tope() && DialogoKit::tope()->objectName() == u"hojaEditorLineaPrecarga");
        auto* hoja = DialogoKit::tope();
        // This quantity is typed but never applied. Going to the catalogue drops it, so the line
        // keeps quantity 1 and takes only the new name and price.
        QTest::keyClicks(hoja->findChild<QLineEdit*>(QStringLiteral("cantidadLineaPrecarga")),
                         QStringLiteral("9"));
        hoja->findChild<QPushButton*>(QStringLiteral("editarArticuloCatalogoPrecarga"))->click();
        QTRY_COMPARE(c.lineas.value().first().nombreLinea, QStringLiteral("Nuevo"));
        QCOMPARE(c.lineas.value().first().precioUnitario, 15.0);
        QCOMPARE(c.lineas.value().first().cantidad, 1.0);
    }

    // Del menú a la lista y de "Nueva precarga" al formulario; cerrar sin guardar no avisa ni
    // recarga; "Usar como base" y guardar avisan "Precarga guardada correctamente"; cancelar el
    // quitar no manda nada. Una oculta se ve gris, sin menú y sin toque.
    void desdeElMenuHastaLaLista() {
        // One visible preload and one hidden one, marked "S"; the totals 2 and 3 come from the
        // reply, not from the empty arrays.
        backend_->responder("GET", "/precargas", 200,
                            Json::array({precargaJson(7, "Obra", Json::array(), "N", 2),
                                         precargaJson(8, "Vieja", Json::array(), "S", 3)}));
        QVERIFY(nav_->irA(QStringLiteral("/menu-principal-articulos")));
        auto* entrada =
            nav_->pantallaActual()->findChild<BotonModuloMenu*>(QStringLiteral("entradaPrecargas"));
        QVERIFY(entrada);
        entrada->click();
        QTRY_VERIFY(qobject_cast<PrecargasPantalla*>(nav_->pantallaActual()));
        auto* pantalla = static_cast<PrecargasPantalla*>(nav_->pantallaActual());
        auto* lista = pantalla->lista();
        QTRY_COMPARE(lista->model()->rowCount(), 2);
        QCOMPARE(lista->model()->index(1, 0).data(Qt::ToolTipRole).toString(),
                 QStringLiteral("Oculta · 3 ítem(s)"));
        QCOMPARE(lista->model()->index(1, 0).data(Qt::UserRole + 1).toBool(), false);
        // visualRect gives viewport coordinates, so the click is sent to the viewport and not to
        // the list itself.
        const QRect oculta = lista->visualRect(lista->model()->index(1, 0));
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, oculta.center());
        // Nothing should happen, so there is no condition to poll for; the short wait lets an
        // unwanted navigation show itself.
        QTest::qWait(30);
        QCOMPARE(nav_->pantallaActual(), pantalla);

        auto& lc = buscar<PrecargasController>();
        // Answers no to the confirmation, so quitar must stop before its request.
        lc.confirmarQuitar = [](PrecargaVenta) -> QCoro::Task<bool> { co_return false; };
        esperar(lc.quitar(lc.precargas.value().first()));
        QCOMPARE(backend_->cuantas("PATCH", "/precargas/7/ocultar"), 0);

        backend_->responder("GET", "/articulos", 200, Json::array({articuloJson(1, "Cable", 12.5)}));
        pantalla->findChild<AppBarAccionPrincipal*>(QStringLiteral("nuevaPrecarga"))
            ->botonConEtiqueta()
            ->click();
        QTRY_VERIFY(qobject_cast<PrecargaFormularioPantalla*>(nav_->pantallaActual()));
        // Forgotten once the form is open, so the count after going back covers only what the
        // return itself causes.
        backend_->olvidarPeticiones();
        nav_->volver();
        QTRY_COMPARE(nav_->pantallaActual(), pantalla);
        QTest::qWait(50);
        QCOMPARE(backend_->cuantas("GET", "/precargas"), 0);

        // Two units at 12.5 make 25, shown as "$25" without decimals.
        backend_->responder("GET", "/precargas/7", 200,
                            precargaJson(7, "Obra", Json::array({renglon(71, 1, 2, 12.5, "Cable", 1)})));
        // Not waited for here, since the test has to work with the form that it opens.
        lanzar(lc.abrirDuplicar(lc.precargas.value().first()));
        QTRY_VERIFY(qobject_cast<PrecargaFormularioPantalla*>(nav_->pantallaActual()));
        auto* form = static_cast<PrecargaFormularioPantalla*>(nav_->pantallaActual());
        auto& c = buscar<PrecargaFormularioController>();
        QTRY_COMPARE(c.lineas.value().size(), 1);
        QCOMPARE(form->findChild<QLabel*>(QStringLiteral("totalPrecarga"))->text(), QStringLiteral("$25"));
        // Both replies are set before the click: saving creates the copy and then the list asks
        // for its preloads again. The new list replaces the earlier one.
        backend_->responder("POST", "/precargas", 200, precargaJson(9, "Copia de Obra"));
        backend_->responder("GET", "/precargas", 200,
                            Json::array({precargaJson(7, "Obra"), precargaJson(9, "Copia de Obra")}));
        form->findChild<QPushButton*>(QStringLiteral("guardarPrecarga"))->click();
        QTRY_COMPARE(nav_->pantallaActual(), pantalla);
        QTRY_COMPARE(mensajeDelAviso(), QStringLiteral("Precarga guardada correctamente"));
        // Row 1 was "Vieja" until now and this name exists only in the new reply, so seeing it
        // proves that the list was loaded again.
        QTRY_COMPARE(lista->model()->index(1, 0).data().toString(), QStringLiteral("Copia de Obra"));
    }

private:
    // Registers a form controller without any screen, first removing the one a previous call left.
    // The registry owns it, so the reference is valid until the next call or until the backend is
    // taken down.
    PrecargaFormularioController& abrir(const QVariant& args) {
        if (Registro::instancia().registrado<PrecargaFormularioController>())
            Registro::instancia().quitar<PrecargaFormularioController>();
        auto c = std::make_unique<PrecargaFormularioController>();
        // The arguments must be set before the controller enters the registry, so that loading
        // already sees them.
        c->argumentos = args;
        auto& r = Registro::instancia().poner(std::move(c));
        // The QTRY macros leave with a plain return, which does not compile in a function that
        // returns a reference; the lambda gives them a void function to leave. On a timeout the
        // test is marked as failed, but abrir still returns.
        [&r] { QTRY_VERIFY(!r.cargando.value()); }();
        return r;
    }
    // Opens the blank form through the navigator and waits for its loading to end, so callers can
    // set lines without a late load overwriting them. Returns null if the navigation is refused.
    PrecargaFormularioPantalla* abrirPantallaNueva() {
        backend_->responder("GET", "/articulos", 200, Json::array());
        if (!nav_->irA(QStringLiteral("/precarga-formulario"))) return nullptr;
        auto* p = qobject_cast<PrecargaFormularioPantalla*>(nav_->pantallaActual());
        [] { QTRY_VERIFY(!buscar<PrecargaFormularioController>().cargando.value()); }();
        return p;
    }
    // Registers what the screens look up and then builds the window, with a bare label as root
    // page. The root is swapped before the navigator is created and used.
    void montarVentana() {
        servicio<AppSettingsService>();
        servicio<BusquedaArticulosService>();
        servicio<CarritoLocalService>();
        previo_ = AppPages::reemplazarAdjunto(QStringLiteral("/"),
                                              AppPages::Adjunto{[] { return new QLabel; }, {}});
        ventana_ = std::make_unique<QMainWindow>();
        pila_ = new QStackedWidget(ventana_.get());
        ventana_->setCentralWidget(pila_);
        ventana_->resize(1280, 800);
        nav_ = std::make_unique<Navegador>(*pila_, AppPages::paginas());
        ventana_->show();
        nav_->reemplazarTodoCon(QStringLiteral("/"));
    }

    // Empty until montarVentana saves the real root page in it; cleanup relies on that to know
    // whether there is something to restore.
    AppPages::Adjunto previo_;
    std::unique_ptr<QMainWindow> ventana_;
    // The window owns the stack, so this pointer ends with it.
    QStackedWidget* pila_ = nullptr;
    // Declared after the window, so it is also destroyed before it if the object goes away without
    // cleanup.
    std::unique_ptr<Navegador> nav_;
};

NUVRA_PRUEBA(PruebaPrecargas)
#include "prueba_precargas.moc"
