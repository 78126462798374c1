/*
 * Drives the merchandise receipt capture, its detail and its history through their controllers and
 * screens, against canned HTTP answers, a fixed clock and a fake file platform. The tests share
 * one registry: init fills it with services, a test adds the controller it needs or lets a route
 * add it, and cleanup takes the controllers out again. Answers have to be in place before the call
 * that consumes them, and permissions before a capture is created, because creating it already
 * loads articles and providers. Saving is checked from both ends: the body that was posted or the
 * rows left in the local database, and the notice, route or labels that follow.
 */
#include "apoyo/archivos_falsos.h"
#include "apoyo/avisos_prueba.h"
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/montaje_offline.h"
#include "apoyo/prueba.h"
#include "core/auth/app_capacidades.h"
#include "core/auth/ganchos_sesion.h"
#include "core/network/crear_cliente_dio_api.h"
#include "core/offline/connectivity_service.h"
#include "core/offline/interceptor_offline_generico.h"
#include "core/platform/plataforma_archivos.h"
#include "core/settings/app_settings_service.h"
#include "core/tareas_pendientes/shell_nav_segura.h"
#include "core/tareas_pendientes/tareas_pendientes_service.h"
#include "core/ui/app_banner.h"
#include "core/ui/app_modal_pantalla_completa.h"
#include "core/ui/texto_lineas.h"
#include "core/ui/dialogo_kit.h"
#include "data/auth/auth_token_provider.h"
#include "marco/lanzar.h"
#include "marco/json/json.h"
#include "marco/navegacion/navegador.h"
#include "marco/plataforma/almacen_preferencias.h"
#include "marco/plataforma/preferencias_pendientes.h"
#include "marco/registro.h"
#include "modulos/articulos/crear_articulo_desde_busqueda.h"
#include "modulos/proveedores/ingresos_mercancia/captura_sat_articulo_dialog.h"
#include "modulos/proveedores/ingresos_mercancia/historial_ingresos_mercancia_controller.h"
#include "modulos/proveedores/ingresos_mercancia/historial_ingresos_mercancia_pantalla.h"
#include "modulos/proveedores/ingresos_mercancia/ingreso_mercancia_controller.h"
#include "modulos/proveedores/ingresos_mercancia/ingreso_mercancia_pantalla.h"
#include "routes/app_pages.h"
#include "services/api_articulo_service.h"
#include "services/api_empresa_service.h"
#include "services/api_ingreso_mercancia_service.h"
#include "services/api_precarga_compra_service.h"
#include "services/api_proveedor_service.h"
#include "services/capacidades_service.h"
#include "services/empresa_contexto_service.h"
#include "services/operaciones/apoyo_operaciones.h"

#include <QLabel>
#include <functional>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QUrl>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// Derives the other values from the id and the purchase price, so tests can predict them: id 1 at
// 10 gives SKU-1, barcode 751 and sale price 20. The default claveProdServ has eight digits, which
// counts as complete.
Json articuloJson(qint64 id, const char* nombre, double compra, const char* prodServ = "43211500") {
    return Json{{"idArticulo", id},      {"nombreArticulo", nombre}, {"sku", "SKU-" + std::to_string(id)},
                {"precioCompra", compra}, {"precioVenta", compra * 2}, {"codigoBarras", "75" + std::to_string(id)},
                {"claveProdServ", prodServ}};
}

// Article 2 carries a four-digit key on purpose: it is the one that counts as lacking SAT data.
// There is no article 99, so the tests use that id as an unknown article.
const Json kCatalogo = Json::array({articuloJson(1, "Cable UTP", 10), articuloJson(2, "Conector RJ45", 2.5, "4321"),
                                    articuloJson(3, "Canaleta", 30)});
// With a single provider in the list, a capture opened without arguments ends up with provider 4
// selected; several tests rely on that.
const Json kProveedores = Json::array({Json{{"idProveedor", 4}, {"nombreProveedor", "Redes del Norte"}}});

} // namespace

// Qt Test runs the slots on one instance, so whatever a test leaves in these members reaches the
// next one unless init or cleanup resets it.
class PruebaIngresoMercancia : public QObject, protected MontajeCliente {
    Q_OBJECT

    std::unique_ptr<QMainWindow> ventana_;
    // Works over a stack that belongs to ventana_, so it has to go before the window does. Being
    // declared after it gives that order on destruction as well.
    std::unique_ptr<Navegador> nav_;
    // Shared with PlataformaArchivos, so a hook set here acts on the same object the code under
    // test uses.
    std::shared_ptr<PlataformaArchivosFalsa> archivos_;
    // One entry per print request: its labels and the title it was sent with. The size therefore
    // counts print jobs, not labels.
    QList<QPair<QList<DatosEtiquetaArticulo>, QString>> impresas_;

    // Overwrites the capabilities in place and needs CapacidadesService to be registered already.
    void todosLosPermisos() { buscar<CapacidadesService>().capacidades = AppCapacidades::desdeRol(QStringLiteral("ADMINISTRADOR")); }

    // La captura con su catálogo cargado y la impresión de etiquetas a una lista.
    IngresoMercanciaController& captura(QVariant argumentos = {}) {
        IngresoMercanciaController::Opciones o;
        o.argumentos = argumentos;
        // The registry owns the controller, so the returned reference is good only until the
        // controller is removed. A test that wants a second capture removes the first one before
        // calling this again.
        auto& c = Registro::instancia().poner(std::make_unique<IngresoMercanciaController>(o));
        c.imprimirEtiquetas = [this](QList<DatosEtiquetaArticulo> e, QString t) -> QCoro::Task<> {
            impresas_.append({e, t});
            co_return;
        };
        // Answers the question about continuing a draft with no choice, so no dialog is left
        // waiting for a click.
        c.preguntarContinuarBorrador = [](QString) -> QCoro::Task<std::optional<bool>> { co_return std::nullopt; };
        // Both conditions are needed: cargando may read false while the catalogue is still empty,
        // and callers look articles up as soon as this returns.
        hastaQue([&] { return !c.cargando.value() && !c.articulos.value().isEmpty(); });
        return c;
    }
    void elegirYAgregar(IngresoMercanciaController& c, qint64 id, const QString& cantidad) {
        // The id must be in the loaded catalogue, since the lookup is dereferenced directly.
        // Choosing the article also fills the cost field with its purchase price, so lines added
        // through this helper carry that price: 10 for article 1.
        c.elegirArticuloDesdeBusqueda(*c.articuloPorId(id));
        c.campoCantidad.ponerTexto(cantidad);
        // Reads the fields, so the quantity has to be written before this call.
        c.agregarLinea();
    }
    // El shell de ventas en "/" con la barra global enlazada, para dejar pantallas en
    // pendientes; da la página que "/" tenía, para volver a ponerla.
    AppPages::Adjunto abrirShellConBarraGlobal() {
        GanchosSesion::actuales().shellVentasRegistrado = [] { return true; };
        // Held by shared_ptr because both lambdas below outlive this function and must see the
        // same tab. It starts at 1, so a later selection of tab 0 asks for a different one.
        auto tab = std::make_shared<QProperty<int>>(1);
        ShellNavSegura::ponerEnlaceShell(EnlaceShellVentas{.tabActual = [tab] { return tab.get(); },
                                                           .seleccionarTab = [tab](VentasShellTab t) { *tab = int(t); },
                                                           .crearBarraInferior = {},
                                                           .irACrearVentaConArgumentos = {}});
        // A bare label stands for the sales shell, which keeps its own services and requests out
        // of these tests. The page table is shared between tests, so the caller must put the
        // returned page back.
        auto previo = AppPages::reemplazarAdjunto(QStringLiteral("/"), AppPages::Adjunto{[] { return new QLabel; }, {}});
        abrirNavegador();
        // Leaves "/" as the base of the stack, so a capture opened afterwards has somewhere to
        // return to.
        nav_->reemplazarTodoCon(QStringLiteral("/"));
        return previo;
    }
    void abrirNavegador() {
        // Registers a token holder only when there is none, so one set up earlier is kept.
        if (!registrado<AuthTokenProvider>())
            Registro::instancia().crear<AuthTokenProvider>().establecerTokenEnMemoria(QStringLiteral("tok"));
        // The window owns the stack, and the navigator only works over it.
        auto* pila = new QStackedWidget(ventana_.get());
        ventana_->setCentralWidget(pila);
        nav_ = std::make_unique<Navegador>(*pila, AppPages::paginas());
    }

private Q_SLOTS:
    // Runs before each test function and before each data row, so rows do not share controllers or
    // answers.
    void init() {
        montarBackend();
        levantarCapaOffline();
        ponerFabricaInterceptorOffline([] { return std::make_shared<InterceptorOfflineGenerico>(); });
        // Fixes the time to the millisecond so the posted fechaIngreso can be compared as exact
        // text: 2026-03-05T09:07:02.120.
        instalarRelojFalso(QDateTime(QDate(2026, 3, 5), QTime(9, 7, 2, 120)));
        auto& r = Registro::instancia();
        r.crear<ApiArticuloService>();
        r.crear<ApiProveedorService>();
        r.crear<ApiIngresoMercanciaService>();
        r.crear<ApiPrecargaCompraService>();
        r.crear<CapacidadesService>();
        // Has to come before any capture is created: without capabilities the controller does not
        // even request the providers.
        todosLosPermisos();
        archivos_ = std::make_shared<PlataformaArchivosFalsa>();
        PlataformaArchivos::reemplazar(archivos_);
        // Default answers for the two lists a capture loads. A test that needs another catalogue
        // answers the same route again before creating its capture.
        backend_->responder("GET", "/articulos", 200, kCatalogo);
        backend_->responder("GET", "/proveedores", 200, kProveedores);
        // The list belongs to the instance that runs the whole suite, so labels from an earlier
        // test would otherwise be counted.
        impresas_.clear();
        ventana_ = std::make_unique<QMainWindow>();
        ventana_->resize(900, 700);
        ventana_->show();
    }
    void cleanup() {
        AppBanner::cerrarActual();
        // Dialogs can be stacked, so the top one is closed until none is left. The loop ends only
        // because closing takes the dialog off the top.
        while (DialogoKit* d = DialogoKit::tope())
            d->cerrarCon({});
        // The navigator goes before the window that owns its stack, and both go before the
        // controllers, so no screen outlives the controller it shows.
        nav_.reset();
        ventana_.reset();
        auto& r = Registro::instancia();
        // The three removals run whichever controllers the test created; most tests have just one
        // of them.
        r.quitar<IngresoMercanciaController>(QString(), true);
        r.quitar<HistorialIngresosMercanciaController>(QString(), true);
        r.quitar<DetalleIngresoMercanciaController>(QString(), true);
        PlataformaArchivos::reemplazar(nullptr);
        // Comes last, once the controllers that send requests to the backend are gone.
        desmontarBackend();
    }

    // Dos líneas del mismo artículo viajan como dos; el costo con coma se lee y se escribe con
    // dos decimales; la nota larga se corta; el proveedor y el crédito van en el cuerpo.
    void lineasCostosYNotasHastaElAlta() {
        auto& c = captura();
        // Nothing in the arguments names a provider, so this one was selected by the capture
        // itself.
        QCOMPARE(c.proveedorSeleccionado.value()->idProveedor, std::optional<qint64>(4));
        // The surrounding spaces are deliberate: the body must carry "F-12" without them.
        c.campoReferencia.ponerTexto(QStringLiteral("  F-12 "));
        elegirYAgregar(c, 1, QStringLiteral("2"));
        elegirYAgregar(c, 1, QStringLiteral("3"));
        // Repeating an article does not add to the existing line. That is why edits, notes and
        // labels are tied to a line and not to an article.
        QCOMPARE(c.lineas.value().size(), 2);
        QCOMPARE(c.campoCosto.texto(), QStringLiteral("10.00"));
        auto& costo = c.costoCtrlLinea(c.lineas.value()[0]);
        costo.ponerTexto(QStringLiteral("12,5"));
        // The live total reads the text being typed, comma included, before the edit is applied: 2
        // × 12.5 + 3 × 10 = 55.
        QCOMPARE(c.totalCostoResumenVivo(), 2 * 12.5 + 3 * 10.0);
        // Applying the edit moves the text into the line and rewrites the field in its normal
        // form, so "12,5" becomes "12.50".
        QVERIFY(c.aplicarEdicionLineaDesdeCampos(0));
        QCOMPARE(costo.texto(), QStringLiteral("12.50"));
        auto& nota = c.notaCtrlLinea(c.lineas.value()[1]);
        nota.ponerTexto(QString(300, QLatin1Char('n')));
        QVERIFY(c.aplicarEdicionLineaDesdeCampos(1));
        // The note is cut to 250 characters and the edit still succeeds; a long note is not a
        // validation error.
        QCOMPARE(nota.texto().size(), 250);
        c.cambiarCredito(true);
        backend_->responder("POST", "/ingresos-mercancia", 200, Json{{"idIngresoMercancia", 77}});
        esperar(c.guardarIngreso());
        const auto enviada = backend_->peticiones("POST", "/ingresos-mercancia");
        QCOMPARE(enviada.size(), 1);
        const Json cuerpo = enviada.first().json();
        QCOMPARE(cuerpo.at("lineas").size(), 2u);
        QCOMPARE(cuerpo.at("lineas")[0].at("idArticulo"), Json(1));
        // Sent as the number 12.5, not as the formatted text "12.50".
        QCOMPARE(cuerpo.at("lineas")[0].at("costoCompraUnitario"), Json(12.5));
        QCOMPARE(cuerpo.at("lineas")[1].at("cantidad"), Json(3));
        QCOMPARE(cuerpo.at("referencia"), Json("F-12"));
        QCOMPARE(cuerpo.at("idProveedor"), Json(4));
        QCOMPARE(cuerpo.at("aCredito"), Json(true));
        QCOMPARE(cuerpo.at("fechaIngreso"), Json("2026-03-05T09:07:02.120"));
        QStringList claves;
        for (const auto& [k, v] : cuerpo.items())
            claves << QString::fromStdString(k);
        // The order of the keys is part of what is checked. If they were sorted by name, aCredito
        // would come before idProveedor, so this also shows that the body keeps the order in which
        // it was built.
        QCOMPARE(claves.first(), QStringLiteral("idProveedor"));
        QCOMPARE(claves.last(), QStringLiteral("uuid"));
        QCOMPARE(tituloDelAviso(), QStringLiteral("Ingreso"));
    }

    void validaciones_data() {
        QTest::addColumn<QString>("cantidad");
        QTest::addColumn<QString>("costo");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("cantidad cero") << QStringLiteral("0") << QStringLiteral("1") << QStringLiteral("La cantidad debe ser mayor a 0");
        // A fraction typed by hand is rejected with the same message as zero. This differs from
        // lines that come from an order, where quantities are rounded up.
        QTest::newRow("cantidad con decimales") << QStringLiteral("1.5") << QStringLiteral("1") << QStringLiteral("La cantidad debe ser mayor a 0");
        QTest::newRow("costo negativo") << QStringLiteral("2") << QStringLiteral("-1") << QStringLiteral("El costo debe ser mayor o igual a 0");
        // Text that is not a number gets the same message as a negative cost, not one of its own.
        QTest::newRow("costo no número") << QStringLiteral("2") << QStringLiteral("abc") << QStringLiteral("El costo debe ser mayor o igual a 0");
    }
    void validaciones() {
        QFETCH(QString, cantidad);
        QFETCH(QString, costo);
        QFETCH(QString, mensaje);
        auto& c = captura();
        // Adding with no article chosen is refused first, whatever the other fields hold, so this
        // check needs no data from the row.
        c.agregarLinea();
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Busca y elige un artículo de la lista antes de agregar la línea"));
        c.elegirArticuloDesdeBusqueda(*c.articuloPorId(1));
        c.campoCantidad.ponerTexto(cantidad);
        // Written after choosing the article, because choosing fills this field with the purchase
        // price and would cover the value under test.
        c.campoCosto.ponerTexto(costo);
        c.agregarLinea();
        QCOMPARE(mensajeDelAviso(), mensaje);
        // A refused addition leaves no partial line behind.
        QVERIFY(c.lineas.value().isEmpty());
    }

    // Un costo de línea que no es número detiene el guardado sin mandar nada.
    void costoMaloDetieneElGuardado() {
        auto& c = captura();
        // With no lines the save stops at its first check, before any cost is looked at.
        esperar(c.guardarIngreso());
        QCOMPARE(mensajeDelAviso(), QStringLiteral(u"Agrega al menos una línea"));
        elegirYAgregar(c, 3, QStringLiteral("1"));
        // Changes only the text of the field; the line still holds 30 until an edit is applied.
        // The save therefore has to validate what is typed and not just what is stored.
        c.costoCtrlLinea(c.lineas.value()[0]).ponerTexto(QStringLiteral("doce"));
        esperar(c.guardarIngreso());
        QCOMPARE(mensajeDelAviso(), QStringLiteral(u"El costo unitario debe ser un número mayor o igual a 0"));
        // After the refusal the field returns to the last good cost of the line, so the bad text
        // does not stay on screen.
        QCOMPARE(c.costoCtrlLinea(c.lineas.value()[0]).texto(), QStringLiteral("30.00"));
        QCOMPARE(backend_->cuantas("POST", "/ingresos-mercancia"), 0);
        // Bajar una línea de una pieza la quita.
        c.decrementarCantidadLinea(0);
        QVERIFY(c.lineas.value().isEmpty());
    }

    void reordenarComoArrastrar() {
        auto& c = captura();
        for (qint64 id : {1, 2, 3})
            elegirYAgregar(c, id, QStringLiteral("1"));
        // The target is an insertion position counted before the line is taken out, as a drag
        // reports it. Moving 0 to 3 in [1, 2, 3] removes article 1 and inserts it at 2, giving [2,
        // 3, 1].
        c.reordenarLinea(0, 3);
        QCOMPARE(c.lineas.value()[2].idArticulo, 1);
        // Moving up needs no adjustment: 2 to 0 turns [2, 3, 1] back into [1, 2, 3].
        c.reordenarLinea(2, 0);
        QCOMPARE(c.lineas.value()[0].idArticulo, 1);
        // Dropping a line just after itself changes nothing: target 2 becomes 1 once the line is
        // taken out. Without that adjustment article 2 would end up last.
        c.reordenarLinea(1, 2);
        QCOMPARE(c.lineas.value()[1].idArticulo, 2);
    }

    // En línea: aviso, etiquetas (800 piezas → 500 copias; la desmarcada no) y el detalle nuevo
    // en lugar de la captura.
    void enLineaAbreElDetalleEImprime() {
        abrirNavegador();
        AppSettingsService& ajustes = Registro::instancia().crear<AppSettingsService>();
        // Labels are printed on saving only with this setting on, so it is set before the capture
        // opens.
        ajustes.guardarEtiquetasAlGuardarIngreso(true);
        // The detail opens as soon as the save succeeds and asks for this record, so its answer
        // has to be ready beforehand.
        backend_->responder("GET", "/ingresos-mercancia/77", 200,
                            Json{{"idIngresoMercancia", 77}, {"nombreProveedor", "Redes del Norte"}});
        QVERIFY(nav_->irA(QStringLiteral("/ingreso-mercancia")));
        QVERIFY(hastaQue([] { return registrado<IngresoMercanciaController>(); }));
        auto& c = buscar<IngresoMercanciaController>();
        // The route created this controller, not captura(), so the print hook has to be set here,
        // before saving.
        c.imprimirEtiquetas = [this](QList<DatosEtiquetaArticulo> e, QString t) -> QCoro::Task<> {
            impresas_.append({e, t});
            co_return;
        };
        QVERIFY(hastaQue([&] { return !c.articulos.value().isEmpty() && !c.cargando.value(); }));
        elegirYAgregar(c, 1, QStringLiteral("800"));
        elegirYAgregar(c, 2, QStringLiteral("3"));
        // The label choice goes by the key of the line, since the same article may appear on
        // several lines.
        c.cambiarEtiquetaLinea(c.lineas.value()[1].clave, false);
        backend_->responder("POST", "/ingresos-mercancia", 200, Json{{"idIngresoMercancia", 77}});
        auto* pantalla = qobject_cast<IngresoMercanciaPantalla*>(nav_->pantallaActual());
        QVERIFY(pantalla);
        // Saves through the button so that the screen's own wiring is covered too, not just the
        // controller.
        pantalla->findChild<QPushButton*>(QStringLiteral("btnGuardarIngreso"))->click();
        QVERIFY(hastaQue([&] { return nav_->nombreActual() == u"/detalle-ingreso-mercancia"; }));
        QCOMPARE(nav_->argumentos().toMap().value(QStringLiteral("idIngresoMercancia")).toLongLong(), 77);
        // A depth of 1 shows that the detail took the place of the capture. Stacked on top of it,
        // going back would return to a form that has already been saved.
        QCOMPARE(nav_->profundidad(), 1);
        // Printing is asynchronous and may end after the navigation, so it is waited for
        // separately.
        QVERIFY(hastaQue([&] { return impresas_.size() == 1; }));
        QCOMPARE(impresas_[0].second, QStringLiteral("etiquetas_ingreso"));
        QCOMPARE(impresas_[0].first.size(), 1);
        // 800 pieces are capped at 500 copies for the label; the line itself is not changed by
        // this.
        QCOMPARE(impresas_[0].first[0].copias, 500);
        QCOMPARE(impresas_[0].first[0].codigoBarras, QStringLiteral("751"));
        // Waits for the detail to finish loading, which proves that the id passed as an argument
        // is enough to open it.
        QVERIFY(hastaQue([] { return registrado<DetalleIngresoMercanciaController>() &&
                                     buscar<DetalleIngresoMercanciaController>().detalle.value().has_value(); }));
    }

    // Sin red el ingreso queda en el equipo con sus existencias, avisa y regresa.
    void sinRedQuedaPendienteYRegresa() {
        abrirNavegador();
        AppPages::Adjunto previo =
            AppPages::reemplazarAdjunto(QStringLiteral("/"), AppPages::Adjunto{[] { return new QLabel; }, {}});
        // The capture must have a page under it, because the offline save ends by going back.
        nav_->reemplazarTodoCon(QStringLiteral("/"));
        QVERIFY(nav_->irA(QStringLiteral("/ingreso-mercancia")));
        QVERIFY(hastaQue([] { return registrado<IngresoMercanciaController>(); }));
        auto& c = buscar<IngresoMercanciaController>();
        QVERIFY(hastaQue([&] { return !c.articulos.value().isEmpty() && !c.cargando.value(); }));
        elegirYAgregar(c, 1, QStringLiteral("4"));
        elegirYAgregar(c, 3, QStringLiteral("2"));
        // The connection is cut only after the catalogue has loaded, since the lines are built
        // from it.
        buscar<ConnectivityService>().online = false;
        esperar(c.guardarIngreso());
        QCOMPARE(tituloDelAviso(), QStringLiteral("Ingreso pendiente"));
        QCOMPARE(mensajeDelAviso(), QStringLiteral(u"Ingreso de mercancía guardado sin conexión. Se subirá al volver internet."));
        QCOMPARE(consultar(QStringLiteral("SELECT COUNT(*) FROM ingreso_local WHERE tipo = 'ingreso.crear'")).toInt(), 1);
        // Both lines count as stock coming in, with a positive sign: 4 + 2 = 6. This lets the
        // local stock reflect the receipt before it is uploaded.
        QCOMPARE(consultar(QStringLiteral("SELECT SUM(delta) FROM stock_delta_local")).toDouble(), 6.0);
        QVERIFY(hastaQue([&] { return nav_->nombreActual() == u"/"; }));
        // Puts the real page back, because the page table is shared with the tests that follow.
        AppPages::reemplazarAdjunto(QStringLiteral("/"), std::move(previo));
    }

    // Sin servicio de capacidades no se ofrecen proveedores ni la captura de claves SAT.
    void sinCapacidadesNoHayProveedorNiAgregar() {
        // Must happen before the capture is created, since the providers are requested, or not,
        // while it loads.
        Registro::instancia().quitar<CapacidadesService>(QString(), true);
        auto& c = captura();
        QVERIFY(c.proveedores.value().isEmpty());
        QVERIFY(!c.proveedorSeleccionado.value());
        // The list is empty because it was never requested, not because the answer was filtered.
        QCOMPARE(backend_->cuantas("GET", "/proveedores"), 0);
        elegirYAgregar(c, 2, QStringLiteral("1"));
        // Article 2 has the key 4321, shorter than the eight digits required. An id outside the
        // catalogue, such as 99, answers false, so no warning appears for an article that cannot
        // be looked up.
        QVERIFY(c.articuloSinDatosSat(2));
        QVERIFY(!c.articuloSinDatosSat(99));
        // Created after the controller it shows and destroyed when the test returns, before
        // cleanup removes that controller.
        IngresoMercanciaPantalla p;
        p.resize(420, 900);
        p.show();
        QVERIFY(!p.findChild<QWidget*>(QStringLiteral("comboProveedor")));
        QVERIFY(!p.findChild<QWidget*>(QStringLiteral("interruptorCredito")));
        QVERIFY(!IngresoMercanciaController::puedeEditarSatArticulos());
        // El cuerpo va sin proveedor ni crédito.
        backend_->responder("POST", "/ingresos-mercancia", 200, Json{{"idIngresoMercancia", 5}});
        // Sets the flag directly, since there is no switch for it on this screen. The body must
        // still leave credit out.
        c.aCredito = true;
        esperar(c.guardarIngreso());
        const Json cuerpo = backend_->ultima().json();
        // The absence of a provider travels as 0 and the key stays in the body, whereas aCredito
        // is left out altogether.
        QCOMPARE(cuerpo.at("idProveedor"), Json(0));
        QVERIFY(!cuerpo.contains("aCredito"));
    }

    // La clave SAT incompleta parte de la del documento; lo guardado vuelve al catálogo.
    void clavesSatDelArticulo() {
        auto& c = captura();
        // Keys read from a document, by article id. They are a starting proposal for the dialog
        // and do not alter the catalogue by themselves.
        c.satDocumento = QHash<qint64, ClavesSatDocumento>{
            {2, ClavesSatDocumento{QStringLiteral("43222600"), QStringLiteral("E48")}}};
        std::optional<ClavesSatCapturadas> inicial;
        // Replaces the dialog: it notes the keys it was offered and answers as if the user had
        // confirmed. The captured references hold because the call is awaited within this test.
        c.mostrarDialogoSat = [&](std::optional<QString>, std::optional<QString>, ClavesSatCapturadas v,
                                  QString) -> QCoro::Task<std::optional<ClavesSatCapturadas>> {
            inicial = v;
            co_return ClavesSatCapturadas{QStringLiteral("43222600"), QStringLiteral("E48"), QStringLiteral("02")};
        };
        backend_->responder("PATCH", "/articulos/2/sat", 200,
                            Json{{"claveProdServ", "43222600"}, {"claveUnidad", "E48"}, {"objetoImp", "02"}});
        esperar(c.capturarSatArticulo(2));
        // The catalogue has 4321 for this article, which is incomplete, so the proposal comes from
        // the document.
        QCOMPARE(inicial->claveProdServ, QStringLiteral("43222600"));
        QCOMPARE(inicial->claveUnidad, QStringLiteral("E48"));
        // Neither the catalogue article nor the document entry sets objetoImp here, so 02 is the
        // starting value when nothing else provides one.
        QCOMPARE(inicial->objetoImp, QStringLiteral("02"));
        // The answer to the PATCH was copied into the loaded catalogue, so the article stops
        // counting as incomplete without a reload.
        QVERIFY(!c.articuloSinDatosSat(2));
        QCOMPARE(mensajeDelAviso(), QStringLiteral(u"Conector RJ45: 43222600 · E48"));
        // The mark that the article is being saved must be lifted at the end, or it would go on
        // showing as busy.
        QVERIFY(c.articulosGuardandoSat.value().isEmpty());
    }

    // Lo que llega de un pedido: piezas hacia arriba, lo que no sirve se salta, el costo malo
    // toma el de compra y la referencia dice el pedido.
    void lineasDeUnPedido() {
        // One case per line: 0.4 rounds up to 1 and its cost of -5 falls back to the purchase
        // price 10; quantity 0 is skipped; article 99 is unknown and skipped; 2.3 rounds up to 3
        // and keeps its 28.5.
        const QVariantList lineas{
            QVariantMap{{"idArticulo", 1}, {"cantidad", 0.4}, {"costoUnitario", -5.0}},
            QVariantMap{{"idArticulo", 2}, {"cantidad", 0}, {"costoUnitario", 1.0}},
            QVariantMap{{"idArticulo", 99}, {"cantidad", 3}, {"costoUnitario", 1.0}},
            QVariantMap{{"idArticulo", 3}, {"cantidad", 2.3}, {"costoUnitario", 28.5}}};
        auto& c = captura(QVariantMap{{"pedidoProveedor", QVariantMap{{"idPedido", 17}, {"idProveedor", QVariant()},
                                                                       {"lineas", lineas}}}});
        // The order's lines can only be matched once the catalogue is there, so they are waited
        // for instead of being read at once.
        QVERIFY(hastaQue([&] { return c.lineas.value().size() == 2; }));
        QCOMPARE(c.lineas.value()[0].cantidad, 1);
        QCOMPARE(c.lineas.value()[0].costoUnitario, 10.0);
        QCOMPARE(c.lineas.value()[1].cantidad, 3);
        QCOMPARE(c.lineas.value()[1].costoUnitario, 28.5);
        QCOMPARE(c.campoReferencia.texto(), QStringLiteral("Pedido #17"));
        QCOMPARE(tituloDelAviso(), QStringLiteral("Pedido"));
        // Removing the controller ends the life of c, so nothing below may use it. The notice is
        // closed as well, so that its title is not taken for one raised by the next capture.
        Registro::instancia().quitar<IngresoMercanciaController>(QString(), true);
        AppBanner::cerrarActual();
        // Passes just the zero quantity and the unknown article. The reference and the provider
        // are still taken from the order, but with no usable line the order notice does not
        // appear.
        auto& vacia = captura(QVariantMap{{"pedidoProveedor", QVariantMap{{"idPedido", 17}, {"idProveedor", 4},
                                                                           {"lineas", QVariantList{lineas[1], lineas[2]}}}}});
        QVERIFY(hastaQue([&] { return vacia.campoReferencia.texto() == u"Pedido #17"; }));
        QVERIFY(vacia.lineas.value().isEmpty());
        QVERIFY(!AppBanner::actual() || tituloDelAviso() != u"Pedido");
        QCOMPARE(vacia.proveedorSeleccionado.value()->idProveedor, std::optional<qint64>(4));
        // Las líneas también pueden llegar como una lista de mapas con su propio tipo.
        Registro::instancia().quitar<IngresoMercanciaController>(QString(), true);
        // Inside a QVariant this list has a different type from the QVariantList used above, so
        // the controller has to accept both forms.
        const QList<QVariantMap> tipadas{QVariantMap{{"idArticulo", 3}, {"cantidad", 2.0}, {"costoUnitario", 30.0}}};
        auto& otra = captura(QVariantMap{{"pedidoProveedor", QVariantMap{{"idPedido", 18}, {"idProveedor", QVariant()},
                                                                          {"lineas", QVariant::fromValue(tipadas)}}}});
        QVERIFY(hastaQue([&] { return otra.lineas.value().size() == 1; }));
    }

    // Dejada por la barra global con su referencia, la captura queda en pendientes y vuelve
    // con sus líneas.
    void pendienteSeRetomaConSusLineas() {
        // Registered before the capture opens, so the service is there to take the task when the
        // capture is left.
        auto* servicioTareas = &TareasPendientesService::asegurarRegistrado();
        auto previo = abrirShellConBarraGlobal();
        QVERIFY(nav_->irA(QStringLiteral("/ingreso-mercancia")));
        QVERIFY(hastaQue([] { return registrado<IngresoMercanciaController>(); }));
        auto* c = &buscar<IngresoMercanciaController>();
        QVERIFY(hastaQue([&] { return !c->articulos.value().isEmpty() && !c->cargando.value(); }));
        elegirYAgregar(*c, 1, QStringLiteral("2"));
        elegirYAgregar(*c, 3, QStringLiteral("1"));
        // The reference identifies the capture in the pending list, where it is shown as the
        // subtitle.
        c->campoReferencia.ponerTexto(QStringLiteral("F-12"));
        // Leaving through the global bar is what suspends the capture; the test does not call the
        // pending service itself.
        esperar(alSeleccionarTabBarraGlobal(0));
        QVERIFY(hastaQue([&] { return nav_->nombreActual() == u"/"; }));
        QCOMPARE(servicioTareas->cantidad(), 1);
        // A copy, so it stays valid whatever resuming does to the list.
        const TareaPendiente t = servicioTareas->tareas.value().first();
        QCOMPARE(t.titulo, QStringLiteral(u"Ingreso mercancía"));
        QCOMPARE(t.subtitulo, QStringLiteral("F-12"));
        esperar(ShellNavSegura::retomar(t));
        QVERIFY(hastaQue([&] { return nav_->nombreActual() == u"/ingreso-mercancia"; }));
        // Looked up again because resuming opens the route anew; the earlier pointer belongs to
        // the capture that was left.
        c = &buscar<IngresoMercanciaController>();
        // The lines come back after the route is already showing, so they are waited for
        // separately.
        QVERIFY(hastaQue([&] { return c->lineas.value().size() == 2; }));
        QCOMPARE(c->campoReferencia.texto(), QStringLiteral("F-12"));
        QCOMPARE(c->lineas.value()[0].cantidad, 2);
        AppPages::reemplazarAdjunto(QStringLiteral("/"), std::move(previo));
    }

    // La captura dejada en pendientes se guarda con su tarea, por empresa: con las
    // preferencias leídas de nuevo de su archivo y servicios nuevos, la tarea de la empresa 1
    // reabre con cada línea, su costo tecleado, su nota y su etiqueta quitada, aunque después
    // se dejó otra captura en la empresa 2.
    void pendienteSobreviveAlReinicio() {
        const QString archivo = carpetaArchivos() + QStringLiteral("/preferencias.ini");
        // The file store goes in before the services are created, so what they read and write from
        // the start is in that file.
        AlmacenPreferencias::reemplazar(std::make_shared<AlmacenPreferenciasArchivo>(archivo));
        auto& r = Registro::instancia();
        r.crear<AppSettingsService>();
        r.crear<ApiEmpresaService>();
        // A pointer and not a reference, because it has to point to a second instance after the
        // simulated restart.
        auto* empresa = &r.crear<EmpresaContextoService>();
        TareasPendientesService::asegurarRegistrado();
        auto previo = abrirShellConBarraGlobal();
        auto empresaNumero = [](qint64 id) {
            Empresa e;
            e.idEmpresa = id;
            e.nombreEmpresa = QStringLiteral("Sucursal %1").arg(id);
            return e;
        };
        // Abre la captura, le deja lo que haga `llenar` y la manda a pendientes por la barra.
        auto dejarEnPendientes = [&](const std::function<void(IngresoMercanciaController&)>& llenar) {
            QVERIFY(nav_->irA(QStringLiteral("/ingreso-mercancia")));
            QVERIFY(hastaQue([] { return registrado<IngresoMercanciaController>(); }));
            auto& c = buscar<IngresoMercanciaController>();
            QVERIFY(hastaQue([&] { return !c.articulos.value().isEmpty() && !c.cargando.value(); }));
            llenar(c);
            esperar(alSeleccionarTabBarraGlobal(0));
            QVERIFY(hastaQue([&] { return nav_->nombreActual() == u"/"; }));
        };
        // The company must be current before the capture is opened, as the pending task is stored
        // under it.
        esperar(empresa->cambiarEmpresa(empresaNumero(1)));
        dejarEnPendientes([&](IngresoMercanciaController& c) {
            elegirYAgregar(c, 1, QStringLiteral("2"));
            elegirYAgregar(c, 3, QStringLiteral("1"));
            // Typed and not applied: aplicarEdicionLineaDesdeCampos is not called. Suspending has
            // to pick up the text of the fields, or the cost would come back as 30 and the note
            // would be lost.
            c.costoCtrlLinea(c.lineas.value()[1]).ponerTexto(QStringLiteral("35.5"));
            c.notaCtrlLinea(c.lineas.value()[1]).ponerTexto(QStringLiteral("Caja abierta"));
            c.cambiarEtiquetaLinea(c.lineas.value()[0].clave, false);
            c.campoReferencia.ponerTexto(QStringLiteral("F-12"));
        });
        // A second capture under another company, with its own reference. It would replace the
        // first one if the storage did not separate them by company.
        esperar(empresa->cambiarEmpresa(empresaNumero(2)));
        dejarEnPendientes([&](IngresoMercanciaController& c) {
            elegirYAgregar(c, 2, QStringLiteral("5"));
            c.campoReferencia.ponerTexto(QStringLiteral("G-7"));
        });

        // Como tras reiniciar: servicios nuevos y las preferencias leídas otra vez del archivo.
        r.quitar<TareasPendientesService>(QString(), true);
        r.quitar<EmpresaContextoService>(QString(), true);
        // Writes may still be waiting in memory. They are forced to disk before the store is
        // replaced, so the file read next is up to date.
        QVERIFY(guardarPreferenciasPendientes());
        // The memory store in between drops the previous file store before the file is opened
        // again, so the values below come from disk and not from the old object.
        AlmacenPreferencias::reemplazar(std::make_shared<AlmacenPreferenciasMemoria>());
        AlmacenPreferencias::reemplazar(std::make_shared<AlmacenPreferenciasArchivo>(archivo));
        empresa = &r.crear<EmpresaContextoService>();
        auto& servicioTareas = TareasPendientesService::asegurarRegistrado();
        esperar(empresa->cambiarEmpresa(empresaNumero(1)));
        // Capabilities are granted again before resuming, because without them the capture has no
        // providers and provider 4 could not be restored.
        todosLosPermisos();
        // Exactly one: the F-12 capture of company 1. The G-7 capture of company 2 must not show
        // here.
        QVERIFY(hastaQue([&] { return servicioTareas.cantidad() == 1; }));
        const TareaPendiente t = servicioTareas.tareas.value().first();
        QCOMPARE(t.subtitulo, QStringLiteral("F-12"));
        esperar(ShellNavSegura::retomar(t));
        QVERIFY(hastaQue([&] { return nav_->nombreActual() == u"/ingreso-mercancia"; }));
        auto* c = &buscar<IngresoMercanciaController>();
        QVERIFY(hastaQue([&] { return !c->lineas.value().isEmpty(); }));
        const auto lineas = c->lineas.value();
        QCOMPARE(lineas.size(), 2);
        QCOMPARE(lineas[0].idArticulo, qint64(1));
        QCOMPARE(lineas[0].cantidad, 2);
        QCOMPARE(lineas[1].idArticulo, qint64(3));
        // 35.5 is the cost typed before leaving; the catalogue price for article 3 is 30, so a
        // line rebuilt from the catalogue would fail here.
        QCOMPARE(lineas[1].costoUnitario, 35.5);
        QCOMPARE(lineas[1].notaLinea, QStringLiteral("Caja abierta"));
        // Compared with the key of the restored line and not with the one from before the restart,
        // so the label choice has to follow its line whatever key it gets now.
        QCOMPARE(c->lineasSinEtiqueta.value(), QSet<qint64>{lineas[0].clave});
        QCOMPARE(c->campoReferencia.texto(), QStringLiteral("F-12"));
        QCOMPARE(c->proveedorSeleccionado.value()->idProveedor, qint64(4));
        AppPages::reemplazarAdjunto(QStringLiteral("/"), std::move(previo));
    }

    // Una tarea cuya captura no se puede leer (sin ella o dañada) lo dice y ofrece
    // descartarla; la captura abre vacía.
    void pendienteIlegibleOfreceDescartar_data() {
        // Two ways of being unreadable: an invalid QVariant, which means no capture is stored, and
        // a map whose "lineas" is text where a list belongs.
        QTest::addColumn<QVariant>("guardada");
        QTest::newRow("sin captura") << QVariant();
        QTest::newRow("dañada") << QVariant(QVariantMap{{QStringLiteral("lineas"), QStringLiteral("dos")}});
    }
    void pendienteIlegibleOfreceDescartar() {
        QFETCH(QVariant, guardada);
        auto& servicioTareas = TareasPendientesService::asegurarRegistrado();
        // Starts from an empty list, so that the count of 0 at the end can only come from
        // discarding this task.
        servicioTareas.descartarTodo();
        QVariantMap args{{QStringLiteral("restaurarPendiente"), true}};
        // In the first row the key is left out entirely instead of being stored with an invalid
        // value.
        if (guardada.isValid()) args.insert(IngresoMercanciaController::argumentoCaptura, guardada);
        QVERIFY(esperar(servicioTareas.suspender(TareaPendiente{.tipo = IngresoMercanciaController::tipoPendiente,
                                                                .titulo = QStringLiteral(u"Ingreso mercancía"),
                                                                .subtitulo = QStringLiteral("F-12"),
                                                                .ruta = IngresoMercanciaController::ruta,
                                                                .claveRecurso = IngresoMercanciaController::clavePendiente,
                                                                .args = args})));
        const TareaPendiente t = servicioTareas.tareas.value().first();
        // The id exists only after suspending, so it is added to the arguments afterwards. It
        // tells the capture which task to discard.
        args.insert(QStringLiteral("idTareaPendiente"), t.id);
        auto& c = captura(args);
        // The question opens while the capture is loading its arguments, with no action from the
        // user.
        QVERIFY(hastaQue([] { return qobject_cast<PaginaModal*>(DialogoKit::tope()) != nullptr; }));
        auto* pagina = qobject_cast<PaginaModal*>(DialogoKit::tope());
        QCOMPARE(pagina->findChild<TextoLineas*>(QStringLiteral("mensaje"))->texto(),
                 QStringLiteral(u"No se pudo recuperar la captura guardada de este ingreso. ¿Descartar el pendiente?"));
        // Confirming is what discards the task; until then it stays in the list.
        pagina->findChild<QPushButton*>(QStringLiteral("confirmar"))->click();
        QVERIFY(hastaQue([&] { return servicioTareas.cantidad() == 0; }));
        QVERIFY(c.lineas.value().isEmpty());
    }

    // El detalle como lo dice su registro; la reimpresión sale de las líneas sin el cliente de
    // artículos; una dirección "file:" nunca llega al sistema.
    void detalleReimpresionYDocumentos() {
        Registro::instancia().quitar<ApiArticuloService>(QString(), true);
        // The date is two in the morning UTC. Converted to a zone three or more hours behind, it
        // would show as 05/03/2026, and the screen must show the 6th, as recorded. The second line
        // has quantity 0 and no SKU, to check that it produces no label.
        backend_->responder(
            "GET", "/ingresos-mercancia/7", 200,
            Json{{"idIngresoMercancia", 7},
                 {"fechaIngreso", "2026-03-06T02:00:00Z"},
                 {"referencia", ""},
                 {"aCredito", true},
                 {"montoCredito", 90},
                 {"lineas", Json::array({Json{{"idArticulo", 3}, {"titulo", "Canaleta"}, {"sku", "C-3"},
                                              {"cantidad", 2.3}, {"stockAntes", 5}, {"stockDespues", 5}},
                                         Json{{"idArticulo", 4}, {"titulo", "Nada"}, {"cantidad", 0}}})},
                 {"documentos", Json::array({Json{{"idRecurso", 1}, {"mimeType", "application/pdf"},
                                                  {"accessUrl", "file:///etc/passwd"}},
                                             Json{{"idRecurso", 2}, {"mimeType", "application/pdf"},
                                                  {"accessUrl", "https://docs.ejemplo.mx/f.pdf"}}})}});
        DetalleIngresoMercanciaController::Opciones o;
        // The id arrives as a bare number here; the navigation after a save passes it inside a
        // map. The controller accepts both.
        o.argumentos = QVariant(qint64(7));
        auto& c = Registro::instancia().poner(std::make_unique<DetalleIngresoMercanciaController>(o));
        QVERIFY(hastaQue([&] { return c.detalle.value().has_value(); }));
        QList<DatosEtiquetaArticulo> abiertas;
        c.abrirEtiquetas = [&](QList<DatosEtiquetaArticulo> e) -> QCoro::Task<> {
            abiertas = e;
            co_return;
        };
        DetalleIngresoMercanciaPantalla p;
        p.resize(420, 1200);
        p.show();
        QTRY_VERIFY(p.findChild<QLabel*>(QStringLiteral("fechaIngreso")));
        QCOMPARE(p.findChild<QLabel*>(QStringLiteral("fechaIngreso"))->text(), QStringLiteral("Fecha: 06/03/2026"));
        // An empty reference shows as a dash, the same as one that is absent.
        QCOMPARE(p.findChild<QLabel*>(QStringLiteral("referenciaIngreso"))->text(), QStringLiteral("Referencia: -"));
        QCOMPARE(p.findChild<QLabel*>(QStringLiteral("creditoIngreso"))->text(), QStringLiteral(u"Compra a crédito: $90"));
        // The stock is shown even when it is equal before and after, so an unchanged figure is not
        // hidden.
        QVERIFY(p.findChild<QLabel*>(QStringLiteral("stockLineaDetalle"))->accessibleName().startsWith(u"Stock: 5 → 5"));
        esperar(c.reimprimirEtiquetas());
        // Just the line with pieces gives a label, and its 2.3 pieces round up to 3 copies.
        QCOMPARE(abiertas.size(), 1);
        QCOMPARE(abiertas[0].copias, 3);
        QCOMPARE(abiertas[0].nombre, QStringLiteral("Canaleta"));
        // The detail lines carry neither barcode nor price, and without the article client there
        // is nowhere to look them up. The label goes out without them instead of failing.
        QVERIFY(abiertas[0].codigoBarras.isEmpty() && !abiertas[0].precio);
        QList<QUrl> entregadas;
        // Records each address that reaches the platform and reports it as opened, so a failure
        // notice cannot come from here.
        archivos_->alAbrirUrl = [&](const QUrl& u) {
            entregadas << u;
            return true;
        };
        const auto documentos = p.findChildren<QPushButton*>(QStringLiteral("documentoIngreso"));
        // Both documents get a button; the address is judged on clicking, not when the list is
        // built.
        QCOMPARE(documentos.size(), 2);
        documentos[0]->click();
        QCOMPARE(tituloDelAviso(), QStringLiteral("Documento"));
        QCOMPARE(mensajeDelAviso(), QStringLiteral("No se pudo abrir el documento"));
        documentos[1]->click();
        // The list holds a single entry after two clicks, which shows that the first address was
        // stopped before reaching the platform.
        QCOMPARE(entregadas, QList<QUrl>{QUrl(QStringLiteral("https://docs.ejemplo.mx/f.pdf"))});
    }

    // La pantalla: quince sugerencias a lo más, con el precio de compra solo con su derecho;
    // Supr sobre la línea enfocada la quita y el resumen baja.
    void pantallaSugerenciasYLineas() {
        // Forty articles with the same name, so the search matches all of them and the limit of
        // fifteen is what cuts the list.
        Json muchos = Json::array();
        for (int i = 1; i <= 40; ++i)
            muchos.push_back(articuloJson(i, "Tornillo", 1.5));
        // Replaces the catalogue answer given in init, and must do so before the capture loads it.
        backend_->responder("GET", "/articulos", 200, muchos);
        auto& c = captura();
        IngresoMercanciaPantalla p;
        p.resize(420, 1600);
        p.show();
        c.campoBuscador.ponerTexto(QStringLiteral("tornillo"));
        QTRY_COMPARE(p.findChildren<QWidget*>(QStringLiteral("sugerenciaArticulo")).size(), 15);
        QCOMPARE(p.findChildren<QLabel*>(QStringLiteral("subtituloSugerencia")).first()->text(),
                 QStringLiteral("SKU SKU-1  |  Compra $1.50"));
        c.campoBuscador.ponerTexto(QStringLiteral("zzz"));
        // A search with no match offers to create the article.
        QTRY_VERIFY(p.findChild<CrearArticuloDesdeBusquedaBanner*>());
        elegirYAgregar(c, 1, QStringLiteral("2"));
        elegirYAgregar(c, 2, QStringLiteral("3"));
        auto* resumen = p.findChild<QLabel*>(QStringLiteral("resumenIngreso"));
        // 2 + 3 = 5 pieces, and 5 × 1.50 = 7.50.
        QTRY_COMPARE(resumen->text(), QStringLiteral("Resumen: 5 piezas | Total costo: $7.50"));
        auto* lista = p.lista();
        QTRY_COMPARE(lista->model()->rowCount(), 2);
        lista->setFocus();
        // The key acts on the current row, so the list needs both the focus and a current index
        // before it is pressed.
        lista->setCurrentIndex(lista->model()->index(0, 0));
        QTest::keyClick(lista, Qt::Key_Delete);
        QCOMPARE(c.lineas.value().size(), 1);
        // What remains is the line of 3 pieces: 3 × 1.50 = 4.50.
        QTRY_COMPARE(resumen->text(), QStringLiteral("Resumen: 3 piezas | Total costo: $4.50"));
        // Sin el derecho de ver compras, solo el SKU.
        buscar<CapacidadesService>().capacidades = AppCapacidades::desdeJson(
            Json{{"rol", "VENDEDOR"}, {"permisos", Json::array({"mod.proveedores"})}});
        // The search is written again after the change, so the suggestions read below belong to
        // the reduced capabilities.
        c.campoBuscador.ponerTexto(QStringLiteral("tornillo"));
        QTRY_VERIFY(!p.findChildren<QLabel*>(QStringLiteral("subtituloSugerencia")).isEmpty());
        QCOMPARE(p.findChildren<QLabel*>(QStringLiteral("subtituloSugerencia")).first()->text(),
                 QStringLiteral("SKU SKU-1"));
    }

    void claveUnidadSeLimpia() {
        // validar returns nothing when the keys are good, and it cleans the object it receives: "
        // h87 " becomes "H87" in c itself. Callers must therefore use the object after validating
        // it.
        ClavesSatCapturadas c{QStringLiteral(" 43211500 "), QStringLiteral("  h87 "), QStringLiteral("02")};
        QVERIFY(!CapturaSatArticuloDialog::validar(c));
        QCOMPARE(c.claveUnidad, QStringLiteral("H87"));
        ClavesSatCapturadas corta{QStringLiteral("4321"), QStringLiteral("H87"), QStringLiteral("02")};
        QCOMPARE(*CapturaSatArticuloDialog::validar(corta), QStringLiteral(u"Elige una ClaveProdServ de 8 dígitos"));
        // Cleaning covers spaces and case only; an inner hyphen is not removed, so H-87 is
        // refused.
        ClavesSatCapturadas unidad{QStringLiteral("43211500"), QStringLiteral("H-87"), QStringLiteral("02")};
        QCOMPARE(*CapturaSatArticuloDialog::validar(unidad), QStringLiteral(u"Elige una ClaveUnidad válida (ej. H87)"));
    }

    void argumentosDelDetalle() {
        QCOMPARE(DetalleIngresoMercanciaController::idDeArgumento(QVariantMap{{"idIngresoMercancia", 7}}),
                 std::optional<qint64>(7));
        QCOMPARE(DetalleIngresoMercanciaController::idDeArgumento(QVariant(7)), std::optional<qint64>(7));
        // A text is not converted even when it holds digits: "7" gives no id.
        QVERIFY(!DetalleIngresoMercanciaController::idDeArgumento(QVariant(QStringLiteral("7"))));
    }

    // El historial se vuelve a leer al cambiar de empresa y, si falla, deja lo que había.
    void historialRecargaAlCambiarDeEmpresa() {
        backend_->responder("GET", "/ingresos-mercancia", 200,
                            Json::array({Json{{"idIngresoMercancia", 3}, {"nombreProveedor", "Norte"}, {"totalPiezas", 4},
                                              {"totalCosto", 50}}}));
        auto& r = Registro::instancia();
        if (!r.registrado<AuthTokenProvider>()) r.crear<AuthTokenProvider>().establecerTokenEnMemoria(QStringLiteral("tok"));
        if (!r.registrado<AppSettingsService>()) r.crear<AppSettingsService>();
        r.crear<ApiEmpresaService>();
        // The company service is registered before the history controller, so it is there for the
        // controller to follow.
        auto& empresa = r.crear<EmpresaContextoService>();
        auto& c = Registro::instancia().poner(std::make_unique<HistorialIngresosMercanciaController>());
        QVERIFY(hastaQue([&] { return c.ingresos.value().size() == 1; }));
        HistorialIngresosMercanciaPantalla p;
        p.resize(420, 700);
        p.show();
        // The record has no date or reference, so both show as a dash, and the whole total shows
        // without decimals.
        QCOMPARE(p.lista()->model()->index(0, 0).data(Qt::UserRole + 1).toString(),
                 QStringLiteral("Fecha: -\nReferencia: -\nPiezas: 4 | Total costo: $50"));
        // The starting count is taken here instead of assuming a number, so the check asks only
        // that a further request was made.
        const int antes = backend_->cuantas("GET", "/ingresos-mercancia");
        Empresa otra;
        otra.idEmpresa = 9;
        otra.nombreEmpresa = QStringLiteral("Sucursal");
        esperar(empresa.cambiarEmpresa(otra));
        QVERIFY(hastaQue([&] { return backend_->cuantas("GET", "/ingresos-mercancia") > antes; }));
        // The reload has to carry the new company in its header; repeating the request under the
        // previous one would bring the wrong history.
        QCOMPARE(backend_->peticiones("GET", "/ingresos-mercancia").last().cabecera(QStringLiteral("X-Id-Empresa")),
                 QStringLiteral("9"));
        // From here the route fails. The reload must raise the notice and keep the row already
        // loaded instead of emptying the list.
        backend_->responder("GET", "/ingresos-mercancia", 500, Json::object());
        esperar(c.cargarHistorial());
        QCOMPARE(c.ingresos.value().size(), 1);
        QCOMPARE(tituloDelAviso(), QStringLiteral("Error"));
        Registro::instancia().quitar<EmpresaContextoService>(QString(), true);
    }
};

// The class declares Q_OBJECT inside a .cpp, so its generated moc code has to be included here,
// after the class definition.
NUVRA_PRUEBA(PruebaIngresoMercancia)
#include "prueba_ingreso_mercancia.moc"
