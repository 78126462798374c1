/*
 * Exercises the warehouse operations against a fake backend: the article selector, stock
 * adjustment, kardex, serial numbers, stock counts, company change and routes. Most tests put a
 * controller in the global registry, run its tasks with esperar, and then compare both the
 * controller's state and the requests the backend recorded. Where a dialog takes part, the task is
 * kept without waiting for it while the test works the widgets, and is collected afterwards;
 * elsewhere a coroutine hook on the controller answers in place of the dialog. The window, the
 * clock, the backend and the registry are shared by all the steps of a test, so they are set up
 * before it and undone in order after it.
 */
#include "apoyo/altas_por_clave.h"
#include "apoyo/archivos_falsos.h"
#include "apoyo/avisos_prueba.h"
#include "apoyo/entorno.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "core/auth/app_capacidades.h"
#include "core/platform/plataforma_archivos.h"
#include "core/ui/app_banner.h"
#include "core/ui/dialogo_kit.h"
#include "core/ui/dialogo_tarjeta.h"
#include "core/ui/texto_lineas.h"
#include "data/auth/auth_token_provider.h"
#include "marco/json/json.h"
#include "marco/lanzar.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"
#include "modulos/almacen/ajuste_stock/ajuste_stock_controller.h"
#include "modulos/almacen/ajuste_stock/ajuste_stock_pantalla.h"
#include "modulos/almacen/compartido/selector_articulo_almacen.h"
#include "modulos/almacen/conteos/conteos_controller.h"
#include "modulos/almacen/conteos/conteos_pantalla.h"
#include "modulos/almacen/kardex/kardex_controller.h"
#include "modulos/almacen/kardex/kardex_pantalla.h"
#include "modulos/almacen/series/series_controller.h"
#include "modulos/almacen/series/series_pantalla.h"
#include "modulos/almacen/services/csv_reporte_almacen.h"
#include "routes/app_pages.h"
#include "services/api_almacen_service.h"
#include "services/api_articulo_service.h"
#include "services/api_departamento_service.h"
#include "core/settings/app_settings_service.h"
#include "services/api_empresa_service.h"
#include "services/capacidades_service.h"
#include "services/empresa_contexto_service.h"
#include "services/operaciones/apoyo_operaciones.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// The same constants serve to register an answer and to count its requests, so the two cannot
// drift apart through a mistyped path.
const QString kArticulos = QStringLiteral("/articulos");
const QString kEscaneo = QStringLiteral("/articulos/resolver-escaneo");
const QString kAjustar = QStringLiteral("/inventario/ajustar");
const QString kMovimientos = QStringLiteral("/inventario/movimientos");

// One article as the server lists it. The stock is fixed at 4, and the service flag is what makes
// the selector leave the row out.
Json articuloJson(qint64 id, const QString& nombre, bool servicio = false, const QString& sku = {}) {
    return Json{{"idArticulo", id},
                {"nombre", nombre.toStdString()},
                {"sku", sku.toStdString()},
                {"stock", 4},
                {"esServicio", servicio}};
}

// Wraps the items as a single page. The total stays 1 whatever the number of items, so it says
// nothing about how many rows to expect.
Json pagina(Json items) {
    return Json{{"items", std::move(items)}, {"total", 1}, {"pagina", 1}, {"limite", 40}, {"totalPaginas", 1}};
}

// The same kind of article built directly, for tests that hand it to a controller without going
// through the selector. By default it is counted in whole pieces.
ArticuloListaItem articulo(qint64 id, const QString& nombre, double stock, bool decimales = false,
                           const QString& sku = QStringLiteral("SKU-1")) {
    ArticuloListaItem a;
    a.idArticulo = id;
    a.nombre = nombre;
    a.sku = sku;
    a.stock = stock;
    a.permiteDecimales = decimales;
    return a;
}

// The user and the moment are fixed (Ana, 7 March 2025 at 16:05) because the CSV test compares
// them literally. The caller must give a quantity that agrees with the stock before and after.
MovimientoInventario movimiento(qint64 id, const QString& tipo, double cantidad, double antes, double despues) {
    MovimientoInventario m;
    m.idMovimiento = id;
    m.tipo = tipo;
    m.cantidad = cantidad;
    m.stockAntes = antes;
    m.stockDespues = despues;
    m.nombreUsuario = QStringLiteral("Ana");
    m.creadoEn = QDateTime(QDate(2025, 3, 7), QTime(16, 5));
    return m;
}

// Stands in for the selector and answers with the same article on each call. The coroutine reads
// the article from the closure, so the function object that holds it has to outlive the task.
std::function<QCoro::Task<std::optional<ArticuloListaItem>>(QWidget*, QString)>
eligeSiempre(ArticuloListaItem a) {
    return [a](QWidget*, QString) -> QCoro::Task<std::optional<ArticuloListaItem>> { co_return a; };
}

} // namespace

// Fixture for all the operations. Controllers are owned by the registry and not by this object,
// which is why cleanup has to remove them one by one.
class PruebaOperacionesAlmacen : public QObject, protected MontajeCliente {
    Q_OBJECT

    std::unique_ptr<QMainWindow> ventana_;
    // Kept so that a test can move time forward by hand; the date set in init is the "today" that
    // the kardex range is worked out from.
    std::shared_ptr<RelojFalso> reloj_;

    // Looks the dialog up again on every try, since it is created some time after the task starts.
    // If the wait runs out, the last lookup is returned, which may be null or a dialog still
    // hidden.
    DialogoTarjeta* selectorAbierto() {
        DialogoTarjeta* d = nullptr;
        hastaQue([&] {
            d = ventana_->findChild<DialogoTarjeta*>(QStringLiteral("dialogoSelectorArticuloAlmacen"));
            return d && d->isVisible();
        });
        return d;
    }
    static QListView* listaDe(QWidget* d) { return d->findChild<QListView*>(QStringLiteral("listaSelectorAlmacen")); }
    // Reads the displayed text in model order, so comparing it with a list also checks how the
    // rows are sorted.
    static QStringList filas(QListView* v) {
        QStringList r;
        for (int i = 0; i < v->model()->rowCount(); ++i)
            r << v->model()->index(i, 0).data().toString();
        return r;
    }
    // Goes through the real reader dialog: opens it from the selector, types the code and ends
    // with Return. A failed check in here leaves this helper alone, and the calling test carries
    // on.
    void escanear(QWidget* selector, const QString& codigo) {
        selector->findChild<QToolButton*>(QStringLiteral("btnEscanearSelectorAlmacen"))->click();
        DialogoTarjeta* lector = nullptr;
        QVERIFY(hastaQue([&] {
            lector = ventana_->findChild<DialogoTarjeta*>(QStringLiteral("dialogoLectorCodigo"));
            return lector && lector->isVisible();
        }));
        auto* campo = lector->findChild<QLineEdit*>(QStringLiteral("codigo"));
        QTest::keyClicks(campo, codigo);
        QTest::keyClick(campo, Qt::Key_Return);
    }

private Q_SLOTS:
    // The backend and the clock have to be in place before a test creates its controller. With
    // today at 15 March 2025, 10:00, a new kardex starts its range at 15 December 2024, 10:00.
    void init() {
        montarBackend();
        levantarCapaOffline();
        reloj_ = instalarRelojFalso(QDateTime(QDate(2025, 3, 15), QTime(10, 0)));
        servicio<ApiArticuloService>();
        servicio<ApiAlmacenService>();
        servicio<ApiDepartamentoService>();
        // A service sits between two goods on purpose: the server sends three rows and the
        // selector must show two, "Cable" and "Tornillo".
        backend_->responder("GET", kArticulos, 200,
                            pagina(Json::array({articuloJson(1, "Cable"), articuloJson(2, "Instalación", true),
                                                articuloJson(3, "Tornillo")})));
        ventana_ = std::make_unique<QMainWindow>();
        ventana_->resize(900, 700);
        ventana_->show();
    }
    void cleanup() {
        AppBanner::cerrarActual();
        // Closes the dialogs from the top down with an empty result, which ends any task still
        // waiting on them. This comes before the window is destroyed, because the dialogs live
        // inside it.
        while (DialogoKit* d = DialogoKit::tope())
            d->cerrarCon({});
        ventana_.reset();
        // The registry is a single instance for the whole process, so a controller left in it
        // would bring its article, texts and hooks into the next test.
        Registro::instancia().quitar<AjusteStockController>(QString(), true);
        Registro::instancia().quitar<KardexController>(QString(), true);
        Registro::instancia().quitar<SeriesController>(QString(), true);
        Registro::instancia().quitar<ConteosController>(QString(), true);
        // Drops the fake file platform that one of the tests installs; doing it here covers the
        // case where that test stops halfway.
        PlataformaArchivos::reemplazar(nullptr);
        desmontarBackend();
    }

    // Al abrir lista los primeros 40 por nombre, sin servicios; tres letras seguidas mandan
    // una sola búsqueda, 350 ms después de la última.
    void selectorBuscaAlAbrirYAlDejarDeEscribir() {
        // The task is stored and not waited for: it stays suspended until the dialog closes, and
        // the test needs the control back to work that dialog.
        auto tarea = elegirArticuloAlmacen(ventana_.get(), QStringLiteral("Artículo a ajustar"));
        DialogoTarjeta* d = selectorAbierto();
        QVERIFY(d);
        QTRY_COMPARE(filas(listaDe(d)), (QStringList{QStringLiteral("Cable"), QStringLiteral("Tornillo")}));
        // Taking the first request is valid at this point because the rows that came with its
        // answer are already on screen.
        const PeticionRecibida primera = backend_->peticiones("GET", kArticulos).first();
        QCOMPARE(primera.parametro(QStringLiteral("orden")), QStringLiteral("nombre_asc"));
        QCOMPARE(primera.parametro(QStringLiteral("limite")), QStringLiteral("40"));
        QCOMPARE(primera.parametro(QStringLiteral("pagina")), QStringLiteral("1"));
        QVERIFY(!primera.tieneParametro(QStringLiteral("q")));

        QTest::keyClicks(d->findChild<QLineEdit*>(QStringLiteral("busquedaArticuloAlmacen")), QStringLiteral("tor"));
        // At 200 ms the 350 ms pause has not ended, so the opening request is still alone. The
        // second one then arrives, and 400 ms more give time for a request per letter to show up
        // if there were one.
        QTest::qWait(200);
        QCOMPARE(backend_->cuantas("GET", kArticulos), 1);
        QTRY_COMPARE(backend_->cuantas("GET", kArticulos), 2);
        QTest::qWait(400);
        QCOMPARE(backend_->cuantas("GET", kArticulos), 2);
        const PeticionRecibida segunda = backend_->peticiones("GET", kArticulos).last();
        QCOMPARE(segunda.parametro(QStringLiteral("q")), QStringLiteral("tor"));
        // The order changes with the text: by name when the search is empty, most recently added
        // once something is typed.
        QCOMPARE(segunda.parametro(QStringLiteral("orden")), QStringLiteral("recien_agregados"));

        // Tocar un renglón lo elige.
        auto* lista = listaDe(d);
        // The backend gives the same page for any text, so row 1 is still "Tornillo", id 3, once
        // the service is left out. visualRect is in viewport coordinates, which is why the
        // viewport receives the click.
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, lista->visualRect(lista->model()->index(1, 0)).center());
        const auto elegido = esperar(std::move(tarea));
        QVERIFY(elegido);
        QCOMPARE(elegido->idArticulo, qint64(3));
    }

    // Solo la búsqueda más nueva pone sus renglones; una falla deja los que había.
    void selectorIgnoraRespuestasViejasYConservaFilasAlFallar() {
        // The answer depends on the text: "a" takes 500 ms, "ab" comes at once and "abc" fails.
        // The older search therefore answers after the newer one, which is the order that could
        // overwrite good rows.
        backend_->responderCon("GET", kArticulos, [](const PeticionRecibida& p) {
            const QString q = p.parametro(QStringLiteral("q"));
            if (q == u"a")
                return RespuestaFalsa::json(200, pagina(Json::array({articuloJson(7, "Viejo")}))).conRetraso(500);
            if (q == u"ab") return RespuestaFalsa::json(200, pagina(Json::array({articuloJson(8, "Nuevo")})));
            if (q == u"abc") return RespuestaFalsa::json(500, Json{{"error", "caído"}});
            return RespuestaFalsa::json(200, pagina(Json::array({articuloJson(1, "Cable")})));
        });
        auto tarea = elegirArticuloAlmacen(ventana_.get(), QStringLiteral("Kardex de…"));
        DialogoTarjeta* d = selectorAbierto();
        auto* campo = d->findChild<QLineEdit*>(QStringLiteral("busquedaArticuloAlmacen"));
        QTRY_COMPARE(filas(listaDe(d)), QStringList{QStringLiteral("Cable")});
        // Return after each letter makes "a" and "ab" two searches, instead of letting the typing
        // pause join them into one.
        QTest::keyClicks(campo, QStringLiteral("a"));
        QTest::keyClick(campo, Qt::Key_Return);
        QTest::keyClicks(campo, QStringLiteral("b"));
        QTest::keyClick(campo, Qt::Key_Return);
        QTRY_COMPARE(filas(listaDe(d)), QStringList{QStringLiteral("Nuevo")});
        // Longer than the 500 ms delay, so the late answer to "a" has arrived by now and has had
        // its chance to replace "Nuevo".
        QTest::qWait(700);
        QCOMPARE(filas(listaDe(d)), QStringList{QStringLiteral("Nuevo")});

        QTest::keyClicks(campo, QStringLiteral("c"));
        QTest::keyClick(campo, Qt::Key_Return);
        auto* error = d->findChild<QLabel*>(QStringLiteral("errorSelectorAlmacen"));
        QTRY_VERIFY(error->isVisible());
        // Only the start is compared; what follows depends on the error the server gives.
        QVERIFY(error->text().startsWith(QStringLiteral("No se pudo buscar: ")));
        QCOMPARE(filas(listaDe(d)), QStringList{QStringLiteral("Nuevo")});
        d->findChild<QPushButton*>(QStringLiteral("btnCancelarSelectorAlmacen"))->click();
        // Cancelling ends the task with an empty optional, which is how callers tell it from a
        // choice.
        QVERIFY(!esperar(std::move(tarea)));
    }

    // Con el teclado, como en una caja: ↑/↓ desde el campo marcan un renglón y Enter lo elige;
    // un código exacto tecleado con Enter (lo que manda un lector) elige su artículo al momento.
    void selectorConElTeclado_data() {
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<int>("flechas");
        QTest::addColumn<QString>("elegido");
        // The text is empty and two presses of Down end on the second of the two rows. The other
        // case presses no arrow and depends on the code alone.
        QTest::newRow("flechas y Enter") << "" << 2 << "Tornillo";
        QTest::newRow("código exacto y Enter") << "750123" << 0 << "Foco";
    }
    void selectorConElTeclado() {
        QFETCH(QString, tecleado);
        QFETCH(int, flechas);
        QFETCH(QString, elegido);
        // "Foco" is not in the listing, so getting it back proves that the article came from
        // resolving the code and not from a marked row.
        backend_->responder("GET", kEscaneo, 200,
                            Json{{"via", "barras"}, {"articulos", Json::array({articuloJson(5, "Foco")})}});
        auto tarea = elegirArticuloAlmacen(ventana_.get(), QStringLiteral("Artículo a ajustar"));
        DialogoTarjeta* d = selectorAbierto();
        QVERIFY(d);
        // The opening rows have to be there before the arrows are pressed, or there would be
        // nothing to mark.
        QTRY_COMPARE(filas(listaDe(d)).size(), 2);
        auto* campo = d->findChild<QLineEdit*>(QStringLiteral("busquedaArticuloAlmacen"));
        // Checks that the dialog gives the field the focus by itself, without a click, as somebody
        // with a scanner or a keyboard needs.
        QTRY_VERIFY(campo->hasFocus());
        QTest::keyClicks(campo, tecleado);
        for (int i = 0; i < flechas; ++i)
            QTest::keyClick(campo, Qt::Key_Down);
        QTest::keyClick(campo, Qt::Key_Return);
        const auto articulo = esperar(std::move(tarea));
        QVERIFY(articulo);
        QCOMPARE(articulo->nombre, elegido);
    }

    // An exact barcode with one article closes the dialog. A match by name alone leaves it open
    // with the row to choose. A service is filtered out, so even an exact code ends with no rows
    // and an error.
    void selectorEscaneo_data() {
        QTest::addColumn<QString>("via");
        QTest::addColumn<bool>("servicio");
        QTest::addColumn<bool>("cierra");
        QTest::addColumn<QString>("error");
        QTest::newRow("código de barras exacto") << "barras" << false << true << QString();
        QTest::newRow("solo por nombre") << "nombre" << false << false << QString();
        QTest::newRow("solo un servicio") << "barras" << true << false
                                          << QStringLiteral("Ningún artículo con \"750123\".");
    }
    void selectorEscaneo() {
        QFETCH(QString, via);
        QFETCH(bool, servicio);
        QFETCH(bool, cierra);
        QFETCH(QString, error);
        backend_->responder("GET", kEscaneo, 200,
                            Json{{"via", via.toStdString()},
                                 {"articulos", Json::array({articuloJson(5, "Foco", servicio)})}});
        auto tarea = elegirArticuloAlmacen(ventana_.get(), QStringLiteral("Artículo con serie"));
        DialogoTarjeta* d = selectorAbierto();
        // Waits for the opening search first. Otherwise its answer could arrive after the scan and
        // replace the rows, and the request count below would not be settled.
        QTRY_COMPARE(filas(listaDe(d)).size(), 2);
        escanear(d, QStringLiteral("750123"));
        // When the code decides the choice the dialog is gone, so the checks that follow apply to
        // the cases where it stays open.
        if (cierra) {
            const auto elegido = esperar(std::move(tarea));
            QVERIFY(elegido);
            QCOMPARE(elegido->nombre, QStringLiteral("Foco"));
            return;
        }
        QTRY_COMPARE(backend_->cuantas("GET", kEscaneo), 1);
        QTRY_COMPARE(filas(listaDe(d)), servicio ? QStringList{} : QStringList{QStringLiteral("Foco")});
        auto* etiquetaError = d->findChild<QLabel*>(QStringLiteral("errorSelectorAlmacen"));
        // A hidden label counts as no error whatever text it holds, so one column of the table
        // covers both situations.
        QCOMPARE(etiquetaError->isVisible() ? etiquetaError->text() : QString(), error);
        // El código queda en el campo sin buscarlo como texto.
        QCOMPARE(d->findChild<QLineEdit*>(QStringLiteral("busquedaArticuloAlmacen"))->text(), QStringLiteral("750123"));
        // Writing the code into the field could start the 350 ms typing pause. After 450 ms the
        // one listing request is still the opening one.
        QTest::qWait(450);
        QCOMPARE(backend_->cuantas("GET", kArticulos), 1);
        // The "nothing found" label goes with an empty list, and here that happens only in the
        // service case.
        QCOMPARE(d->findChild<QLabel*>(QStringLiteral("vacioSelectorAlmacen"))->isVisible(), servicio);
        // The dialog is still open in these cases, so it is closed by hand to let the task finish
        // before the test ends.
        d->cerrarCon({});
        QVERIFY(!esperar(std::move(tarea)));
    }

    // In each row either the notice or the delta is filled in, and that decides which half of the
    // test runs: a rejected quantity with its message, or the number expected in the request.
    void ajusteCantidades_data() {
        QTest::addColumn<bool>("decimales");
        QTest::addColumn<bool>("salida");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("aviso");
        QTest::addColumn<QByteArray>("delta");
        const QString entera = QStringLiteral("Escribe una cantidad entera mayor a cero.");
        const QString conDecimales = QStringLiteral("Escribe una cantidad mayor a cero.");
        QTest::newRow("cero por piezas") << false << true << "0" << entera << QByteArray();
        QTest::newRow("vacía con decimales") << true << true << "" << conDecimales << QByteArray();
        QTest::newRow("2.5 por piezas") << false << true << "2.5" << entera << QByteArray();
        // The comma is taken as a decimal mark: "1,5" goes out as 1.5. The direction gives the
        // sign, so an exit of 3 becomes -3. An article that allows decimals writes a whole
        // quantity as 3.0, and one sold by pieces writes it without a decimal part.
        QTest::newRow("1,5 con decimales") << true << false << "1,5" << QString() << QByteArray("1.5");
        QTest::newRow("salida entera") << false << true << "3" << QString() << QByteArray("-3");
        QTest::newRow("entrada entera con decimales") << true << false << "3" << QString() << QByteArray("3.0");
    }
    void ajusteCantidades() {
        QFETCH(bool, decimales);
        QFETCH(bool, salida);
        QFETCH(QString, texto);
        QFETCH(QString, aviso);
        QFETCH(QByteArray, delta);
        backend_->responder("POST", kAjustar, 200, Json{{"stockAntes", 10}, {"stockDespues", 7}});
        // The registry takes ownership and gives back a reference, which stays valid until cleanup
        // removes the controller.
        auto& c = Registro::instancia().poner(std::make_unique<AjusteStockController>());
        c.ponerArticulo(articulo(9, QStringLiteral("Tornillo"), 10, decimales));
        c.cambiarSentido(salida);
        c.cantidad = texto;
        esperar(c.guardar());
        if (!aviso.isEmpty()) {
            QCOMPARE(mensajeDelAviso(), aviso);
            // The quantity is checked before anything goes out, so a rejected one leaves no
            // request behind.
            QCOMPARE(backend_->cuantas("POST", kAjustar), 0);
            return;
        }
        QCOMPARE(backend_->cuantas("POST", kAjustar), 1);
        // Compares the raw text of the body because 3 and 3.0 would be equal once parsed. The
        // comma at the end closes the number: "-3," does not match "-3.0,".
        QVERIFY2(backend_->ultima().cuerpo.contains("\"delta\":" + delta + ","), backend_->ultima().cuerpo.constData());
    }

    // Each direction has its own list of reasons. One that the new direction lacks is replaced, as
    // DESECHO becomes HALLAZGO for an entry; one that both share, such as OTRO or CORRECCION, is
    // kept through the change.
    void ajusteCambiaDeSentido() {
        auto& c = Registro::instancia().poner(std::make_unique<AjusteStockController>());
        c.motivo = QStringLiteral("DESECHO");
        c.cambiarSentido(false);
        QCOMPARE(c.motivo.value(), QStringLiteral("HALLAZGO"));
        QVERIFY(!c.motivos().contains(QStringLiteral("CONTEO")));
        c.motivo = QStringLiteral("OTRO");
        c.cambiarSentido(true);
        QCOMPARE(c.motivo.value(), QStringLiteral("OTRO"));
        c.motivo = QStringLiteral("CORRECCION");
        c.cambiarSentido(false);
        QCOMPARE(c.motivo.value(), QStringLiteral("CORRECCION"));
    }

    // El servidor dice la existencia después; sin red la visita lleva la cuenta desde la
    // última; un rechazo deja todo como estaba. Cada guardado lleva su propia clave.
    void ajusteExitoSinRedYRechazo() {
        backend_->responder("POST", kAjustar, 200, Json{{"stockAntes", 10}, {"stockDespues", 7}});
        auto& c = Registro::instancia().poner(std::make_unique<AjusteStockController>());
        c.ponerArticulo(articulo(9, QStringLiteral("Tornillo"), 10));
        c.cantidad = QStringLiteral("3");
        c.nota = QStringLiteral("rotos");
        esperar(c.guardar());
        QCOMPARE(c.stockActual.value(), std::optional<double>(7));
        // The test chose neither direction nor reason, so this line also shows where the
        // controller starts: an exit with the reason "Merma".
        QCOMPARE(c.ajustesSesion.value(), QStringList{QStringLiteral("Tornillo: 10 → 7 (Merma)")});
        QCOMPARE(tituloDelAviso(), QStringLiteral("Ajuste guardado"));
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Stock de Tornillo: 7"));
        // A successful save clears the note and puts the quantity back to "1", ready for the next
        // article.
        QCOMPARE(c.nota.value(), QString());
        QCOMPARE(c.cantidad.value(), QStringLiteral("1"));
        const QString clave = backend_->ultima().cabecera(QStringLiteral("Idempotency-Key"));
        QVERIFY(clave.startsWith(QStringLiteral("ajuste-stock")));

        // The article is set again with 10 in stock although the server has just said 7. The
        // offline figures below start from this 10.
        c.ponerArticulo(articulo(9, QStringLiteral("Tornillo"), 10));
        // From here on the save is queued locally. There is no server answer to read the stock
        // from, so each one is worked out: 10 - 2 = 8, then 8 - 2 = 6.
        buscar<ConnectivityService>().online = false;
        c.cantidad = QStringLiteral("2");
        esperar(c.guardar());
        c.cantidad = QStringLiteral("2");
        esperar(c.guardar());
        // The newest line goes first, so the step from 8 to 6 comes before the one from 10 to 8.
        // Just these two are compared because the list can also hold the earlier save.
        QCOMPARE(c.ajustesSesion.value().mid(0, 2),
                 (QStringList{QStringLiteral("Tornillo: 8 → 6 (pendiente de subir)"),
                              QStringLiteral("Tornillo: 10 → 8 (pendiente de subir)")}));
        QCOMPARE(tituloDelAviso(), QStringLiteral("Ajuste pendiente"));
        // The local row describes the change, -2, and not the resulting stock, so it stays true
        // whatever the stock is when it is uploaded.
        QCOMPARE(consultar(QStringLiteral("SELECT descripcion FROM ajuste_local ORDER BY rowid")).toString(),
                 QStringLiteral("Tornillo (-2)"));

        buscar<ConnectivityService>().online = true;
        backend_->responder("POST", kAjustar, 422, Json{{"message", "Sin existencia"}});
        // Moves the fake clock on, so this save has a later time than the ones before it.
        reloj_->avanzarMs(5);
        // With 6 in stock, an exit of 50 would leave -44 and ask for confirmation. The hook says
        // yes without a dialog, so the request reaches the server and can be rejected there.
        c.confirmarSalidaBajoCero = [](QString) -> QCoro::Task<bool> { co_return true; };
        c.cantidad = QStringLiteral("50");
        c.nota = QStringLiteral("otra");
        esperar(c.guardar());
        QCOMPARE(tituloDelAviso(), QStringLiteral("Error"));
        // A rejection keeps the quantity and the note for another try, and the stock stays at the
        // 6 reached offline.
        QCOMPARE(c.cantidad.value(), QStringLiteral("50"));
        QCOMPARE(c.nota.value(), QStringLiteral("otra"));
        QCOMPARE(c.stockActual.value(), std::optional<double>(6));
        QVERIFY(backend_->ultima().cabecera(QStringLiteral("Idempotency-Key")) != clave);
        // The flag has to come down on the failure path too; otherwise the controller would still
        // look busy after a rejected save.
        QVERIFY(!c.guardando.value());
    }

    // Una salida que deja la existencia bajo cero pregunta con lo que quedará: cancelar no
    // manda nada y deja lo escrito; confirmar la registra. Una que no baja de cero no pregunta.
    void salidaBajoCeroPregunta() {
        backend_->responder("POST", kAjustar, 200, Json{{"stockAntes", 6}, {"stockDespues", -12494}});
        auto& c = Registro::instancia().poner(std::make_unique<AjusteStockController>());
        c.ponerArticulo(articulo(9, QStringLiteral("Teclado USB"), 6));
        // Answers the question from outside while guardar is suspended. It waits for the dialog,
        // compares the sentence (6 - 12,500 = −12,494, with a typographic minus and grouped
        // thousands) and clicks the button with the given object name.
        const auto responder = [&](const char* boton) {
            DialogoTarjeta* d = nullptr;
            QVERIFY(hastaQue([&] {
                d = ventana_->findChild<DialogoTarjeta*>(QStringLiteral("confirmacionTarjeta"));
                return d && d->isVisible();
            }));
            QCOMPARE(d->findChild<TextoLineas*>(QStringLiteral("mensaje"))->texto(),
                     QStringLiteral(u"Quedarán −12,494 piezas. ¿Registrar la salida?"));
            QTest::mouseClick(d->findChild<QPushButton*>(QString::fromLatin1(boton)), Qt::LeftButton);
        };
        // Here the comma groups thousands: the body further down carries -12500. On an article
        // with decimals "1,5" means one and a half, so both readings have to be kept when this
        // parsing changes.
        c.cantidad = QStringLiteral("12,500");
        c.nota = QStringLiteral("de más");
        // Not waited for yet: the save is stopped at the question, and waiting now would block the
        // answer that lets it go on.
        auto primera = c.guardar();
        responder("cancelar");
        esperar(std::move(primera));
        QCOMPARE(backend_->cuantas("POST", kAjustar), 0);
        QCOMPARE(c.cantidad.value(), QStringLiteral("12,500"));
        QCOMPARE(c.nota.value(), QStringLiteral("de más"));
        // Cancelling ends the save as well, so a second attempt can start at once.
        QVERIFY(!c.guardando.value());

        auto segunda = c.guardar();
        responder("confirmar");
        esperar(std::move(segunda));
        QCOMPARE(backend_->cuantas("POST", kAjustar), 1);
        QVERIFY(backend_->ultima().cuerpo.contains("\"delta\":-12500,"));
        QCOMPARE(c.stockActual.value(), std::optional<double>(-12494));

        // Lo que queda en cero no pregunta.
        bool pregunto = false;
        // The hook notes that it was asked and says no, so a needless question would show twice:
        // in the flag and in a missing request.
        c.confirmarSalidaBajoCero = [&pregunto](QString) -> QCoro::Task<bool> {
            pregunto = true;
            co_return false;
        };
        c.ponerArticulo(articulo(9, QStringLiteral("Teclado USB"), 6));
        c.cantidad = QStringLiteral("6");
        esperar(c.guardar());
        QVERIFY(!pregunto);
        // One request from the confirmed exit and one from this exit of 6 out of 6, which leaves
        // exactly zero and goes through without asking.
        QCOMPARE(backend_->cuantas("POST", kAjustar), 2);
    }

    // El mismo ajuste otra vez tras el primer intento (el que se quedó sin conexión ya está en
    // la cola); otra cantidad es otro ajuste.
    void ajusteTrasUnIntento_data() { filasClaveTrasUnIntento(true); }
    // The shared table gives how the first attempt ends, whether the same adjustment must repeat
    // its key, and how many records the server should hold after the second one.
    void ajusteTrasUnIntento() {
        QFETCH(int, primera);
        QFETCH(bool, mismaClave);
        QFETCH(int, registros);
        // The answer gives 10 - 3n as the stock after: 7 for n = 1 and 4 for n = 2.
        AltasPorClave altas{primera, [](const PeticionRecibida&, int n) {
                                return Json{{"stockAntes", 10}, {"stockDespues", 10 - 3 * n}};
                            }};
        backend_->responderCon("POST", kAjustar, altas.manejador());
        auto& c = Registro::instancia().poner(std::make_unique<AjusteStockController>());
        // Sets article, quantity and note again each time, since a successful save clears them;
        // two calls with "3" are thus the same adjustment. The clock moves one second between
        // calls, so an equal key cannot come from an equal time. Returns the key of the latest
        // request.
        const auto guardar = [&](const QString& cantidad) {
            c.ponerArticulo(articulo(9, QStringLiteral("Tornillo"), 10));
            c.cantidad = cantidad;
            c.nota = QStringLiteral("rotos");
            esperar(c.guardar());
            reloj_->avanzarMs(1000);
            return backend_->peticiones("POST", kAjustar).last().cabecera(QStringLiteral("Idempotency-Key"));
        };
        const QString primeraClave = guardar(QStringLiteral("3"));
        // Turned off after the first save, so the ending chosen by the table affects that attempt
        // alone.
        altas.primerIntento = false;
        // Compares two booleans: whether the keys match, and whether this row expects them to.
        QCOMPARE(guardar(QStringLiteral("3")) == primeraClave, mismaClave);
        QCOMPARE(altas.registros.size(), registros);
        // Holds for every row of the table: a change in quantity brings a new key no matter how
        // the first attempt ended.
        QVERIFY(guardar(QStringLiteral("4")) != primeraClave);
    }

    // Un movimiento, calculado a mano: la entrada sin salida deja esa celda vacía.
    void kardexCsvDeUnMovimiento() {
        // The figures agree with each other: 10 before, plus 2.5, gives 12.5 after, which is also
        // the final balance in the summary.
        MovimientoInventario m = movimiento(4, QStringLiteral("AJUSTE_MAS"), 2.5, 10, 12.5);
        m.motivo = QStringLiteral("HALLAZGO");
        m.nota = QStringLiteral("caja, rota");
        const ReporteTabular r = reporteKardex(articulo(9, QStringLiteral("Cable"), 12.5),
                                               QDateTime(QDate(2025, 3, 1), QTime(9, 0)),
                                               QDateTime(QDate(2025, 3, 31), QTime(9, 0)), {m});
        // The file opens with the UTF-8 byte order mark and ends its lines with CR LF. The detail
        // joins the reason and the note, and is quoted because the note contains a comma, which
        // would otherwise split the column.
        const QByteArray esperado = QByteArray("\xEF\xBB\xBF") +
                                    "KARDEX SKU-1\r\n"
                                    "Cable\r\n"
                                    "Del 01/03/2025 al 31/03/2025\r\n"
                                    "\r\n"
                                    "Fecha,Movimiento,Detalle,Entrada,Salida,Saldo,Usuario\r\n"
                                    "07/03/2025 16:05,Ajuste (entrada),\"Hallazgo (sobrante) · caja, rota\",2.5,,12.5,Ana\r\n"
                                    "\r\n"
                                    "Saldo inicial,10\r\n"
                                    "Entradas,2.5\r\n"
                                    "Salidas,0\r\n"
                                    "Saldo final,12.5\r\n";
        // Compared as UTF-8 bytes, so the opening mark, the accents and the line ends are checked
        // along with the text.
        QCOMPARE(construirCsvReporte(r).toUtf8(), esperado);
    }

    // In the file name the slash, the blank, the dot and the Ñ each become an underscore, while
    // hyphens and underscores stay: "CAÑA.1" gives "kardex_CA_A_1". Without a SKU the article id
    // takes its place. The subtitle shows the SKU as it is.
    void kardexNombreYSubtitulo_data() {
        QTest::addColumn<QString>("sku");
        QTest::addColumn<QString>("archivo");
        QTest::addColumn<QString>("subtitulo");
        QTest::newRow("diagonal y blanco") << "AB/12 X" << "kardex_AB_12_X" << "AB/12 X";
        QTest::newRow("sin SKU") << "" << "kardex_57" << "#57";
        QTest::newRow("guion y guion bajo") << "a-B_9" << "kardex_a-B_9" << "a-B_9";
        QTest::newRow("acento") << "CAÑA.1" << "kardex_CA_A_1" << "CAÑA.1";
    }
    void kardexNombreYSubtitulo() {
        QFETCH(QString, sku);
        QFETCH(QString, archivo);
        QFETCH(QString, subtitulo);
        // Null dates and an empty list are enough, since the name and the subtitle come from the
        // article alone.
        const ReporteTabular r =
            reporteKardex(articulo(57, QStringLiteral("Foco"), 3, false, sku), QDateTime(), QDateTime(), {});
        QCOMPARE(r.nombreArchivo, archivo);
        QCOMPARE(r.subtitulo, subtitulo);
    }

    // El kardex se cierra mientras el sistema abre su PDF o su CSV: ningún aviso de falla sale
    // después.
    void kardexCerradoNoAvisaLaSalida_data() {
        QTest::addColumn<bool>("pdf");
        QTest::newRow("PDF") << true;
        QTest::newRow("CSV") << false;
    }
    void kardexCerradoNoAvisaLaSalida() {
        QFETCH(bool, pdf);
        auto archivos = std::make_shared<PlataformaArchivosFalsa>();
        // Runs at the moment the file is handed over and removes the controller while its own task
        // is still under way. From then on the rest of that task must not touch the controller.
        archivos->alEntregar = [] { QVERIFY(Registro::instancia().quitar<KardexController>(QString(), true)); };
        PlataformaArchivos::reemplazar(archivos);
        auto& c = Registro::instancia().poner(std::make_unique<KardexController>());
        c.articulo = articulo(9, QStringLiteral("Cable"), 7);
        // Launched without keeping the task, because the controller that started it will disappear
        // before it ends.
        lanzar(pdf ? c.verPdf() : c.exportarCsv());
        QVERIFY(hastaQue([&] { return archivos->abiertos.size() == 1; }));
        // Waits until no scoped coroutine or waiting helper is alive. Looking for a notice earlier
        // could pass just because the task had not got that far.
        QVERIFY(hastaQue([] { return corrutinasConAlcanceVivas() == 0 && trampolinesDeEsperaVivos() == 0; }));
        // Gives the event loop one more turn, so that a notice already posted would be shown
        // before the check.
        QTest::qWait(0);
        QCOMPARE(mensajeDelAviso(), QString());
    }

    // Sin movimientos los saldos son la existencia listada; llegan en cualquier orden y se
    // guardan por id, la pantalla los muestra del más nuevo al más viejo.
    void kardexCargaOrdenaYPresenta() {
        auto& c = Registro::instancia().poner(std::make_unique<KardexController>());
        // The range starts three months before the clock set in init, with the same time of day.
        QCOMPARE(c.desde.value(), QDateTime(QDate(2024, 12, 15), QTime(10, 0)));
        c.articulo = articulo(9, QStringLiteral("Cable"), 7);
        backend_->responder("GET", kMovimientos, 200, Json{{"movimientos", Json::array()}});
        esperar(c.cargar());
        // The range travels as plain dates without the time, although the controller keeps full
        // date-times.
        QCOMPARE(backend_->ultima().parametro(QStringLiteral("fechaDesde")), QStringLiteral("2024-12-15"));
        QCOMPARE(backend_->ultima().parametro(QStringLiteral("fechaHasta")), QStringLiteral("2025-03-15"));
        // With no movement to read a balance from, the opening and the closing figures both take
        // the 7 of the article.
        const ReporteTabular vacio = *c.reporte();
        QCOMPARE(vacio.tablas.first().filas.size(), 0);
        QCOMPARE(vacio.resumen.first().valor, QStringLiteral("7"));
        QCOMPARE(vacio.resumen.last().valor, QStringLiteral("7"));

        const auto mov = [](qint64 id, const char* tipo, double cant, double antes, double despues) {
            return Json{{"idMovimiento", id}, {"tipo", tipo},         {"cantidad", cant},
                        {"stockAntes", antes}, {"stockDespues", despues}, {"creadoEn", "2025-03-07T10:00:00"}};
        };
        // The rows arrive as ids 3, 1, 2, 4. Sorted by id their stock forms a chain, 0 to 5, 6, 4
        // and 4, which is what makes the opening and closing balances meaningful.
        backend_->responder("GET", kMovimientos, 200,
                            Json{{"movimientos", Json::array({mov(3, "SALIDA_VENTA", -2, 6, 4),
                                                              mov(1, "INGRESO_COMPRA", 5, 0, 5),
                                                              mov(2, "AJUSTE_MAS", 1, 5, 6), mov(4, "CORRECCION", 0, 4, 4)})}});
        // Changing the range loads by itself; the request compared next comes from this call.
        esperar(c.cambiarRango(QDateTime(QDate(2025, 3, 1), QTime()), QDateTime(QDate(2025, 3, 10), QTime())));
        QCOMPARE(backend_->ultima().parametro(QStringLiteral("fechaDesde")), QStringLiteral("2025-03-01"));
        QList<qint64> ids;
        for (const auto& m : c.movimientos.value())
            ids << m.idMovimiento;
        QCOMPARE(ids, (QList<qint64>{1, 2, 3, 4}));
        // Entries add 5 + 1 = 6. The sale arrives as -2 and counts as 2 exits, so totals go by
        // size, and the correction of 0 adds to neither.
        QCOMPARE(c.totalEntradas(), 6.0);
        QCOMPARE(c.totalSalidas(), 2.0);
        const ReporteTabular r = *c.reporte();
        // With movements the article's 7 is no longer used: the opening balance is the stock
        // before id 1 and the closing one is the stock after id 4.
        QCOMPARE(r.resumen.first().valor, QStringLiteral("0"));
        QCOMPARE(r.resumen.last().valor, QStringLiteral("4"));
        QCOMPARE(r.tablas.first().filas.first().value(QStringLiteral("tipo")).toString(),
                 QStringLiteral("Ingreso de mercancía"));
        // Un movimiento en cero no es entrada ni salida: las dos celdas quedan vacías.
        QVERIFY(!r.tablas.first().filas.last().contains(QStringLiteral("entrada")));
        QVERIFY(!r.tablas.first().filas.last().contains(QStringLiteral("salida")));

        // The screen receives no argument and still shows the rows loaded above, so the controller
        // has to be in the registry before the screen is built.
        KardexPantalla p;
        p.resize(1280, 800);
        p.show();
        QTRY_COMPARE(p.lista()->model()->rowCount(), 4);
        // The top row is the correction, id 4: the screen turns round the order that the
        // controller and the report keep.
        QCOMPARE(p.lista()->model()->index(0, 0).data().toString(), QStringLiteral("Corrección al editar"));
        QCOMPARE(p.findChild<QLabel*>(QStringLiteral("totalesKardex"))->text(), QStringLiteral("Entradas 6 · Salidas 2"));
        QCOMPARE(p.findChild<QPushButton*>(QStringLiteral("btnRangoKardex"))->text(),
                 QStringLiteral("01/03/2025 – 10/03/2025"));
    }

    // Commas, semicolons and line breaks separate; blanks and tabs inside a piece are removed, so
    // "ab 12" is one serial, "AB12". Text goes to upper case before repeats are dropped, and the
    // first appearance sets the order. Empty pieces vanish.
    void seriesPartir_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QStringList>("series");
        QTest::newRow("blancos, comas y repetidas") << "ab 12, AB12;\ncd-3"
                                                    << QStringList{QStringLiteral("AB12"), QStringLiteral("CD-3")};
        QTest::newRow("renglones y vacíos") << "A1\na1\nB 2;;C3"
                                            << QStringList{QStringLiteral("A1"), QStringLiteral("B2"),
                                                           QStringLiteral("C3")};
        QTest::newRow("solo separadores") << " ,;\n\n " << QStringList{};
        QTest::newRow("tabulador dentro") << "x\t9\r\n" << QStringList{QStringLiteral("X9")};
    }
    void seriesPartir() {
        QFETCH(QString, texto);
        QFETCH(QStringList, series);
        QCOMPARE(partirSeries(texto), series);
    }

    void seriesRegistroLigaYEstado() {
        auto& c = Registro::instancia().poner(std::make_unique<SeriesController>());
        // Ligar sin artículo no manda nada.
        c.folio = QStringLiteral("V-10");
        c.series = QStringLiteral("A1");
        esperar(c.vender());
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Elige artículo, escribe el folio y las series."));
        QCOMPARE(backend_->cuantas(), 0);

        // From here an article is chosen without opening the selector, and the same save methods
        // can go through.
        c.elegir = eligeSiempre(articulo(5, QStringLiteral("Módem"), 3));
        esperar(c.elegirArticulo(ventana_.get()));
        backend_->responder("POST", QStringLiteral("/almacen/series"), 200,
                            Json{{"agregadas", Json::array({"A1", "B2"})}, {"repetidas", Json::array({"X1", "X9"})}});
        c.series = QStringLiteral("a1\nB2, x1;X9");
        // "12a" is not a number, and the request sent later simply leaves the field out. The
        // warranty months are treated more strictly: a bad value there stops the whole save.
        c.ingreso = QStringLiteral("12a");
        // Unos meses de garantía que no son número no se mandan como 0.
        c.meses = QStringLiteral("seis");
        esperar(c.registrar());
        QCOMPARE(mensajeDelAviso(), QStringLiteral(u"Escribe un número válido"));
        QCOMPARE(backend_->cuantas("POST", QStringLiteral("/almacen/series")), 0);
        c.meses = QStringLiteral("6");
        esperar(c.registrar());
        // The message is built from the two lists in the answer, not from what was typed.
        QCOMPARE(c.mensaje.value(), QStringLiteral("Registradas 2; ya existían: X1, X9"));
        const Json alta = backend_->ultima().json();
        QVERIFY(!alta.contains("idIngresoMercancia"));
        // An empty note is sent as an empty string and not left out, unlike the entry number.
        QCOMPARE(alta.at("nota"), Json(""));
        QCOMPARE(alta.at("mesesGarantia"), Json(6));
        QVERIFY(backend_->ultima().cabecera(QStringLiteral("Idempotency-Key")).startsWith(QStringLiteral("series-alta")));
        // The serials are cleared once registered, so that they are not sent twice, while the
        // folio stays for linking to a sale.
        QCOMPARE(c.series.value(), QString());
        QCOMPARE(c.folio.value(), QStringLiteral("V-10"));

        backend_->responder("POST", QStringLiteral("/almacen/series/vender"), 200, Json::object());
        c.series = QStringLiteral("A1\nB2");
        esperar(c.vender());
        // The answer is an empty object, so the count of 2 comes from the serials that were
        // written.
        QCOMPARE(c.mensaje.value(), QStringLiteral("2 serie(s) ligadas a la venta V-10"));
        // Linking to a sale travels without the key that registering carries.
        QVERIFY(!backend_->ultima().tieneCabecera(QStringLiteral("Idempotency-Key")));

        // Un cambio de estado reemplaza solo su tarjeta, aunque sea el mismo estado.
        const auto serie = [](qint64 id, const char* s, const char* estado) {
            return Json{{"idSerie", id}, {"serie", s}, {"estado", estado}, {"sku", "M1"}, {"nombreArticulo", "Módem"}};
        };
        backend_->responder("GET", QStringLiteral("/almacen/series"), 200,
                            Json{{"series", Json::array({serie(1, "A1", "EN_STOCK"), serie(2, "B2", "EN_STOCK")})}});
        // The search goes out trimmed, but the field keeps the text as typed, which is compared
        // again after the change of state.
        c.busqueda = QStringLiteral("  a1 ");
        esperar(c.buscar());
        QCOMPARE(backend_->ultima().parametro(QStringLiteral("q")), QStringLiteral("a1"));
        backend_->responder("PATCH", QStringLiteral("/almacen/series/2"), 200,
                            Json{{"serie", serie(2, "B2", "BAJA")}});
        // The id in the path comes from the result given, 2 here, and the answer brings the whole
        // serial, which takes the place of the old one in the list.
        esperar(c.cambiarEstado(c.resultados.value().at(1), QStringLiteral("BAJA")));
        QCOMPARE(c.resultados.value().at(0).estado, QStringLiteral("EN_STOCK"));
        QCOMPARE(c.resultados.value().at(1).estado, QStringLiteral("BAJA"));
        QCOMPARE(c.busqueda.value(), QStringLiteral("  a1 "));

        // Un escaneo se busca recortado y en mayúsculas, y en captura se agrega al final.
        c.leerCodigo = [](QWidget*, QString) -> QCoro::Task<std::optional<QString>> { co_return QStringLiteral(" ab 9 "); };
        // " ab 9 " loses its outer blanks and goes to upper case, but the blank in the middle
        // stays. In the capture field that inner blank is removed later, when the text is split
        // into serials.
        esperar(c.escanearBusqueda(ventana_.get()));
        QCOMPARE(backend_->ultima().parametro(QStringLiteral("q")), QStringLiteral("AB 9"));
        c.series = QStringLiteral("A1\n");
        // The field already ends in a line break, so the code is added straight after it and no
        // empty line appears.
        esperar(c.escanearASerie(ventana_.get()));
        QCOMPARE(c.series.value(), QStringLiteral("A1\nAB 9"));
    }

    void seriesLineasDeTarjeta() {
        SerieArticulo s;
        s.sku = QStringLiteral("M1");
        s.nombreArticulo = QStringLiteral("Módem");
        s.folioVenta = QStringLiteral("V-3");
        s.nombreCliente = QStringLiteral("Luz");
        s.fechaVenta = QDateTime(QDate(2025, 2, 1), QTime(12, 0));
        s.idDevolucion = 4;
        s.mesesGarantia = 12;
        // Without an expiry date the warranty line gives the months counted from the sale. Each
        // line is present because its data is: folio, client and sale date share one, and the
        // supplier return has its own.
        QCOMPARE(lineasTarjetaSerie(s), QStringLiteral("M1 Módem\nVenta V-3 · Luz · 01/02/2025\n"
                                                       "Devolución a proveedor #4\nGarantía 12 meses (desde la venta)"));
        s.garantiaVence = QStringLiteral("2026-02-01");
        s.garantiaVigente = true;
        s.nota = QStringLiteral("caja abierta");
        // A known expiry date replaces the months, turned from 2026-02-01 into day/month/year, and
        // the note closes the card.
        QVERIFY(lineasTarjetaSerie(s).endsWith(QStringLiteral("Garantía hasta 01/02/2026 · VIGENTE\ncaja abierta")));
    }

    void conteosTarjetas() {
        ConteoResumen c;
        c.idConteo = 12;
        c.estado = QStringLiteral("ABIERTO");
        c.creadoEn = QDateTime(QDate(2025, 3, 7), QTime(9, 30));
        // A count without a department covers the whole warehouse, and the title says so.
        QCOMPARE(tituloTarjetaConteo(c), QStringLiteral("Conteo #12 · Todo el almacén"));
        // With zero rows the card adds a line explaining why there is nothing to count. No user is
        // set, so the date stands alone on the first line.
        QCOMPARE(lineasTarjetaConteo(c), (QStringList{QStringLiteral("07/03/2025 09:30"),
                                                      QStringLiteral("Contados 0 de 0 · 0 con diferencia"),
                                                      QStringLiteral("Sin artículos en este alcance")}));
        c.estado = QStringLiteral("CERRADO");
        c.nombreDepartamento = QStringLiteral("Redes");
        c.nombreUsuario = QStringLiteral("Ana");
        c.renglones = 8;
        c.contados = 8;
        c.conDiferencia = 2;
        QCOMPARE(tituloTarjetaConteo(c), QStringLiteral("Conteo #12 · Redes"));
        // Cerrado sin fecha de cierre: no hay renglón "Cerrado …".
        QCOMPARE(lineasTarjetaConteo(c), (QStringList{QStringLiteral("07/03/2025 09:30 · Ana"),
                                                      QStringLiteral("Contados 8 de 8 · 2 con diferencia")}));
        c.cerradoEn = QDateTime(QDate(2025, 3, 8), QTime(18, 0));
        QCOMPARE(lineasTarjetaConteo(c).last(), QStringLiteral("Cerrado 08/03/2025 18:00"));
    }

    // Cancelar no manda nada; crear manda el alcance y una clave nueva, recarga, abre el
    // detalle del nuevo y al volver recarga otra vez.
    void conteosNuevo() {
        const auto conteo = [](qint64 id) { return Json{{"idConteo", id}, {"estado", "ABIERTO"}, {"renglones", 3}}; };
        backend_->responder("GET", QStringLiteral("/inventario/conteos"), 200,
                            Json{{"conteos", Json::array({conteo(12)})}});
        ConteosController::Opciones o;
        // Without the first load, the request counts below belong entirely to the steps of the
        // test.
        o.cargarAlIniciar = false;
        auto& c = Registro::instancia().poner(std::make_unique<ConteosController>(o));
        std::optional<EleccionConteoNuevo> respuesta;
        // The hook reads the variable by reference, so the same function cancels on the first
        // call, while it is empty, and chooses on the second.
        c.preguntar = [&respuesta](QWidget*, QList<Departamento>) -> QCoro::Task<std::optional<EleccionConteoNuevo>> {
            co_return respuesta;
        };
        QList<qint64> abiertos;
        bool creandoAlAbrir = false;
        // Takes the place of the detail screen. It records the id and whether the creation flag
        // was still up at that moment, since the flag must cover the whole trip to the detail and
        // back.
        c.abrirDetalle = [&](qint64 id) -> QCoro::Task<> {
            abiertos << id;
            creandoAlAbrir = c.creando.value();
            co_return;
        };
        esperar(c.nuevoConteo(ventana_.get()));
        QCOMPARE(backend_->cuantas(), 0);
        QVERIFY(!c.creando.value());

        backend_->responder("POST", QStringLiteral("/inventario/conteos"), 200, Json{{"idConteo", 13}});
        respuesta = EleccionConteoNuevo{4, QStringLiteral("Pasillo 2")};
        esperar(c.nuevoConteo(ventana_.get()));
        const PeticionRecibida alta = backend_->peticiones("POST", QStringLiteral("/inventario/conteos")).first();
        // Compares the entire body, so an extra field would fail too.
        QVERIFY(alta.json() == (Json{{"idDepartamento", 4}, {"observaciones", "Pasillo 2"}}));
        QVERIFY(alta.cabecera(QStringLiteral("Idempotency-Key")).startsWith(QStringLiteral("conteo-nuevo-")));
        // The id 13 can only come from the answer to the POST, because the listing always holds
        // 12.
        QCOMPARE(abiertos, QList<qint64>{13});
        QVERIFY(creandoAlAbrir);
        QVERIFY(!c.creando.value());
        // One reload after creating and another on coming back from the detail.
        QCOMPARE(backend_->cuantas("GET", QStringLiteral("/inventario/conteos")), 2);
        QCOMPARE(c.conteos.value().size(), 1);

        // Sin departamentos cargados el diálogo solo ofrece todo el almacén.
        DialogoTarjeta* d = crearDialogoConteoNuevo(ventana_.get(), {});
        auto* alcance = d->findChild<QComboBox*>(QStringLiteral("cmbAlcanceConteo"));
        QCOMPARE(alcance->count(), 1);
        QCOMPARE(alcance->currentText(), QStringLiteral("Todo el almacén"));
        auto espera = DialogoKit::abrirYEsperar(d);
        QTest::keyClicks(d->findChild<QLineEdit*>(QStringLiteral("campoObservacionesConteo")), QStringLiteral("  cierre  "));
        d->findChild<QPushButton*>(QStringLiteral("btnCrearConteo"))->click();
        const std::any r = esperar(std::move(espera));
        // The pointer form of any_cast gives null, instead of throwing, when the dialog closed
        // with something other than a choice.
        const auto* eleccion = std::any_cast<EleccionConteoNuevo>(&r);
        QVERIFY(eleccion);
        // The whole warehouse is expressed as a missing department id, not as a special number.
        QVERIFY(!eleccion->idDepartamento);
        // The blanks around the remarks are trimmed before they leave the dialog.
        QCOMPARE(eleccion->observaciones, QStringLiteral("cierre"));

        ConteosPantalla p;
        QCOMPARE(p.lista()->model()->index(0, 0).data().toString(), QStringLiteral("Conteo #12 · Todo el almacén"));
    }

    // Con el kardex y la lista de conteos abiertos, otra empresa recarga los dos; el kardex
    // conserva su artículo y su periodo.
    void cambioDeEmpresaRecargaKardexYConteos() {
        auto& r = Registro::instancia();
        r.crear<AppSettingsService>();
        r.crear<CapacidadesService>();
        r.crear<ApiEmpresaService>();
        auto& empresa = r.crear<EmpresaContextoService>();
        backend_->responder("GET", kMovimientos, 200, Json{{"movimientos", Json::array()}});
        backend_->responder("GET", QStringLiteral("/inventario/conteos"), 200, Json{{"conteos", Json::array()}});
        auto& kardex = r.poner(std::make_unique<KardexController>());
        // The article is set without loading, so the backend has no movement request from before
        // the company change.
        kardex.articulo = articulo(9, QStringLiteral("Cable"), 7);
        const QDateTime desde = kardex.desde.value();
        ConteosController::Opciones o;
        o.cargarAlIniciar = false;
        r.poner(std::make_unique<ConteosController>(o));
        Empresa otra;
        otra.idEmpresa = 6;
        otra.nombreEmpresa = QStringLiteral("Sucursal");
        esperar(empresa.cambiarEmpresa(otra));
        // Neither controller had loaded anything, so this single request for each one comes from
        // the change of company.
        QTRY_COMPARE(backend_->cuantas("GET", kMovimientos), 1);
        QTRY_COMPARE(backend_->cuantas("GET", QStringLiteral("/inventario/conteos")), 1);
        // The reload must happen after the new company is in force; done earlier, the header would
        // still carry the previous one.
        QCOMPARE(backend_->peticiones("GET", kMovimientos).first().cabecera(QStringLiteral("X-Id-Empresa")),
                 QStringLiteral("6"));
        QCOMPARE(kardex.articulo.value()->idArticulo, qint64(9));
        QCOMPARE(kardex.desde.value(), desde);
    }

    // Las tres rutas abren su pantalla; "Ver kardex" abre el kardex ya cargado.
    void rutasDelAlmacenAbrenSuPantalla() {
        Registro::instancia().crear<AuthTokenProvider>().establecerTokenEnMemoria(QStringLiteral("tok"));
        AppCapacidades::Datos datos;
        datos.rol = QStringLiteral("ADMINISTRADOR");
        datos.permisos = {QStringLiteral("acc.inventario.ajustar"), QStringLiteral("acc.almacen.series")};
        Registro::instancia().crear<CapacidadesService>().capacidades = AppCapacidades(datos);
        backend_->responder("GET", kMovimientos, 200, Json{{"movimientos", Json::array()}});
        backend_->responder("POST", kAjustar, 200, Json{{"stockAntes", 10}, {"stockDespues", 9}});
        auto* pila = new QStackedWidget(ventana_.get());
        ventana_->setCentralWidget(pila);
        // The navigator is a local object and works on a stack owned by the window, so it is gone
        // before cleanup destroys that window.
        Navegador nav(*pila, AppPages::paginas());
        QStringList avisos;
        nav.ponerAviso([&avisos](const QString& m) { avisos << m; });
        backend_->responder("GET", QStringLiteral("/inventario/conteos"), 200, Json{{"conteos", Json::array()}});
        // The adjustment goes last because the steps that follow work on the screen that stays on
        // top.
        for (const QString& ruta : {QStringLiteral("/almacen/conteos"), QStringLiteral("/almacen/series"),
                                    QStringLiteral("/almacen/ajuste-stock")}) {
            QVERIFY(nav.irA(ruta));
            QTRY_COMPARE(nav.nombreActual(), ruta);
        }
        // The screens visited before remain in the stack under the current one, so they can be
        // found there.
        QVERIFY(pila->findChild<SeriesPantalla*>());
        QVERIFY(pila->findChild<ConteosPantalla*>());
        auto* ajuste = qobject_cast<AjusteStockPantalla*>(nav.pantallaActual());
        QVERIFY(ajuste);
        // The test did not create this controller: opening the route put it in the registry, so it
        // can be looked up only after the navigation.
        auto& c = buscar<AjusteStockController>();
        // Set before the click, so touching the article card returns this article instead of
        // opening the selector.
        c.elegir = eligeSiempre(articulo(9, QStringLiteral("Tornillo"), 10));
        ajuste->findChild<QPushButton*>(QStringLiteral("tarjetaArticuloAjuste"))->click();
        QTRY_VERIFY(c.articulo.value().has_value());
        auto* kardexBtn = ajuste->findChild<QPushButton*>(QStringLiteral("btnVerKardexAjuste"));
        QTRY_VERIFY(kardexBtn->isEnabled());
        ajuste->findChild<QPushButton*>(QStringLiteral("btnGuardarAjuste"))->click();
        // Waits for the save to end before leaving the screen; the quantity was left untouched.
        QTRY_COMPARE(c.ajustesSesion.value().size(), 1);
        kardexBtn->click();
        QTRY_COMPARE(nav.nombreActual(), QStringLiteral("/almacen/kardex"));
        QVERIFY(qobject_cast<KardexPantalla*>(nav.pantallaActual()));
        QTRY_COMPARE(backend_->cuantas("GET", kMovimientos), 1);
        // The chosen article travels with the navigation: the kardex asks for id 9 although nobody
        // picked it there.
        QCOMPARE(backend_->ultima().parametro(QStringLiteral("idArticulo")), QStringLiteral("9"));
        QCOMPARE(buscar<KardexController>().articulo.value()->nombre, QStringLiteral("Tornillo"));
        QVERIFY2(avisos.isEmpty(), qPrintable(avisos.join(u'\n')));
    }
};

NUVRA_PRUEBA(PruebaOperacionesAlmacen)
#include "prueba_operaciones_almacen.moc"
