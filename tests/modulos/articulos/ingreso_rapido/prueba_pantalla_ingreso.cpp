/*
 * Drives the quick-entry page through its widgets and checks that the controller behind it ends up
 * with the same values, and that changes in the controller reach the screen. Most tests open the
 * page with data already loaded, type or click in fields found by object name, and read the result
 * from the controller. The tests that need server replies start their own fake backend before
 * opening the page and destroy the page before that backend disappears. The last tests exercise
 * the SKU message row on its own, without the page.
 */
#include "apoyo/backend_falso.h"
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/prueba.h"
#include "config/api_config.h"
#include "core/ui/campo_codigo_barras.h"
#include "core/ui/chip_iva_precio.h"
#include "core/ui/cmb_busqueda_clave_sat.h"
#include "core/ui/descripcion_articulo_editor.h"
#include "marco/registro.h"
#include "modulos/articulos/ingreso_rapido/articulo_validacion_sku_mensajes.h"
#include "modulos/articulos/ingreso_rapido/ingreso_stock_rapido_pantalla.h"
#include "services/api_articulo_service.h"
#include "services/capacidades_service.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

// Holds one page at a time in p_, created by abrir inside each test and not in init, because some
// tests need a backend or a service article in place first.
class PruebaPantallaIngreso : public QObject {
    Q_OBJECT

    std::unique_ptr<IngresoStockRapidoPantalla> p_;

    // La página con el artículo ya leído, sin servidor.
    void abrir(bool servicio = false) {
        ArticuloListaItem a;
        a.idArticulo = 7;
        a.nombre = QStringLiteral("Fuente 12V");
        a.sku = QStringLiteral("FUE-12");
        a.precioVenta = 100;
        a.stock = 4;
        a.idDepartamento = 3;
        a.esServicio = servicio;
        p_ = std::make_unique<IngresoStockRapidoPantalla>(a);
        IngresoStockRapidoDatosDialogo datos;
        datos.articulo = a;
        // Description and product key exist only in the full record, not in the row the page is
        // built with. A test that finds them on screen therefore knows that the loaded data were
        // applied over the row.
        datos.articulo.descripcion = QStringLiteral("<p>Salida de <b>2 A</b></p>");
        datos.articulo.claveProdServ = QStringLiteral("46171610");
        datos.proveedores = {{4, QStringLiteral("Syscom")}, {5, QStringLiteral("Tvc")}};
        Departamento d;
        d.idDepartamento = 3;
        d.nombreDepartamento = QStringLiteral("SEGURIDAD");
        datos.departamentos = {d};
        QVERIFY(p_->controlador().mostrarDatosCargados(datos));
        p_->resize(900, 1400);
        // The page has to be shown, because isVisible is false for a widget while one of its
        // parents is not shown, and several tests rely on it.
        p_->show();
        QCoreApplication::processEvents();
    }
    // Looks a widget up by type and object name anywhere below the page. It returns null when the
    // name is missing or belongs to another type, so renaming an object in the page breaks these
    // tests.
    template <class T> T* w(const char* nombre) { return p_->findChild<T*>(QString::fromLatin1(nombre)); }

private Q_SLOTS:
    // Capabilities are registered before a page is opened, with the administrator role for all the
    // tests of the class.
    void init() {
        reiniciarEntorno();
        Registro::instancia().crear<CapacidadesService>().capacidades =
            AppCapacidades::desdeRol(QStringLiteral("ADMINISTRADOR"));
    }
    // The page goes before the registry is emptied, so it does not outlive the services registered
    // there.
    void cleanup() {
        p_.reset();
        Registro::instancia().limpiar();
    }

    void recibirConCantidadRapidaYProveedor() {
        abrir();
        QCOMPARE(w<QLabel>("tituloIngresoRapido")->text(), QStringLiteral(u"Ingreso rápido — Fuente 12V"));
        // La descripción del artículo completo llega al editor sin contar como cambio.
        QVERIFY(hastaQue([this] {
            // The editor is looked up again on each try and checked for null, so the wait covers
            // both its creation and the arrival of its text.
            auto* e = w<DescripcionArticuloEditor>("editorDescripcion");
            return e && e->html().contains(QStringLiteral("2 A"));
        }));
        // The controller must still hold the stored HTML character by character. If showing the
        // text counted as an edit, this would be the markup written by the editor.
        QCOMPARE(p_->controlador().descripcionHtml(), QStringLiteral("<p>Salida de <b>2 A</b></p>"));
        QTest::keyClicks(w<QLineEdit>("campoCantidad"), QStringLiteral("3"));
        // The quick button replaces what was typed: 3 becomes 25, not 28 or 325.
        w<QPushButton>("cantidadRapida25")->click();
        QCOMPARE(w<QLineEdit>("campoCantidad")->text(), QStringLiteral("25"));
        QCoreApplication::processEvents();
        auto* proveedor = w<QComboBox>("comboProveedor");
        QVERIFY(proveedor);
        proveedor->setCurrentIndex(1);
        // setCurrentIndex does not emit activated, which Qt reserves for a choice made by the
        // user, so the signal is sent by hand. Index 1 is the second supplier, with id 5.
        Q_EMIT proveedor->activated(1);
        // The spy is connected before the click, so a page that closes at once is counted too.
        QSignalSpy cerrada(p_.get(), &IngresoStockRapidoPantalla::cerrada);
        w<QPushButton>("guardarIngresoRapido")->click();
        QVERIFY(hastaQue([&] { return cerrada.count() == 1; }));
        const auto& r = p_->controlador().resultado();
        QVERIFY(r);
        QCOMPARE(r->formulario.cantidadIngreso, 25.0);
        QCOMPARE(r->formulario.idProveedor, 5);
    }

    // The stock is 4. A target of 3 lowers it and nothing is received, so no supplier is asked
    // for; with 9 there are 5 units to receive and the selector appears.
    void ajustarOcultaElProveedorHastaSuperarElStock() {
        abrir();
        w<QPushButton>("modoAjustarStock")->click();
        QCoreApplication::processEvents();
        auto* objetivo = w<QLineEdit>("campoStockObjetivo");
        objetivo->setText(QStringLiteral("3"));
        QCoreApplication::processEvents();
        QVERIFY(!w<QWidget>("selectorProveedor")->isVisible());
        objetivo->setText(QStringLiteral("9"));
        QCoreApplication::processEvents();
        QVERIFY(w<QWidget>("selectorProveedor")->isVisible());
    }

    void servicioSinInventarioYValidacion() {
        abrir(true);
        QVERIFY(w<QLabel>("servicioSinInventario")->isVisible());
        QCOMPARE(w<QLabel>("stockEnSistema")->text(), QStringLiteral("Stock en sistema: Sin inventario"));
        // La ubicación no pasa de 40 caracteres.
        QCOMPARE(w<QLineEdit>("campoUbicacion")->maxLength(), 40);
        // An empty name has to stop the save, so after the click the controller must not be
        // closed.
        w<QLineEdit>("campoNombre")->clear();
        w<QPushButton>("guardarIngresoRapido")->click();
        QVERIFY(!p_->controlador().cerrado());
    }

    void codigoDeOtroArticuloQuedaComoAviso() {
        // The backend and the API service are ready before the page opens, so the code check
        // triggered by typing has somewhere to go.
        BackendFalso backend;
        ApiConfig::fijar(backend.url());
        Registro::instancia().crear<ApiArticuloService>();
        backend.responder(
            QStringLiteral("GET"), QStringLiteral("/articulos/validar-codigo-barras"), 200,
            Json{{"existe", true}, {"idArticulo", 9}, {"nombreArticulo", "Otra"}, {"sku", "X-1"}});
        abrir();
        auto* campo = w<CampoCodigoBarras>("campoCodigoBarras");
        QVERIFY(campo);
        QTest::keyClicks(campo->lineaEdicion(), QStringLiteral("750123"));
        // The typed code reaches the controller at once, while the notice depends on the server's
        // reply and has to be awaited.
        QCOMPARE(p_->controlador().texto(CampoIngreso::codigoBarras), QStringLiteral("750123"));
        QVERIFY(hastaQue([this] { return p_->controlador().avisoCodigoBarras().has_value(); }));
        // El artículo que se edita no cuenta como dueño de su propio código.
        QCOMPARE(backend.peticiones().last().parametro(QStringLiteral("excluirId")), QStringLiteral("7"));
        // The field and the controller must carry the same notice; otherwise the user could be
        // stopped for a reason that differs from the one shown, or from none at all.
        QCOMPARE(*p_->controlador().avisoCodigoBarras(), *campo->validacion());
        // Sin código no queda aviso que impida guardar.
        campo->lineaEdicion()->clear();
        QVERIFY(hastaQue([this] { return !p_->controlador().avisoCodigoBarras(); }));
        // The backend is local to this function and is destroyed before cleanup runs, so the page
        // has to be released here.
        p_.reset();
    }

    // The chip tells whether the typed price includes tax. Turning it on shows a help text with
    // the net price, and turning it off must leave the text empty again.
    void chipIvaGuardaElPrecioSinIva() {
        abrir();
        auto* chip = w<ChipIvaPrecio>("chipIvaVenta");
        QVERIFY(chip && !chip->incluyeIva());
        QVERIFY(w<QLabel>("ayudaPrecioVenta")->text().isEmpty());
        chip->click();
        QCoreApplication::processEvents();
        QVERIFY(p_->controlador().precioVentaConIva());
        QVERIFY(chip->incluyeIva());
        // The expected text is built from the controller's net price by the same helper, so the
        // test checks that the label follows the controller and does not fix a tax rate.
        QCOMPARE(w<QLabel>("ayudaPrecioVenta")->text(),
                 *ayudaPrecioSinIva(true, p_->controlador().precioVentaNetoCapturado()));
        chip->click();
        QCoreApplication::processEvents();
        QVERIFY(!p_->controlador().precioVentaConIva());
        QVERIFY(w<QLabel>("ayudaPrecioVenta")->text().isEmpty());
    }

    void camposSatEscribenEnElFormulario() {
        abrir();
        // La clave del registro completo llega al buscador aunque la fila no la traía.
        auto* prodServ = w<CmbBusquedaClaveSat>("campoClaveProdServ");
        QVERIFY(prodServ);
        QCOMPARE(prodServ->campo()->text(), QStringLiteral("46171610"));
        auto* unidad = w<CmbBusquedaClaveSat>("campoClaveUnidad");
        QCOMPARE(unidad->campo()->text(), p_->controlador().texto(CampoIngreso::claveUnidad));
        // Selecting the current text first makes the typed keys replace it instead of being added
        // to it.
        unidad->campo()->selectAll();
        QTest::keyClicks(unidad->campo(), QStringLiteral("E48 - Unidad de servicio"));
        // The field accepts code and description together, but only the code reaches the form:
        // "E48 - Unidad de servicio" is kept as E48.
        QCOMPARE(p_->controlador().texto(CampoIngreso::claveUnidad), QStringLiteral("E48"));
        auto* objeto = w<QComboBox>("comboObjetoImp");
        QCOMPARE(objeto->currentData().toString(), QStringLiteral("02"));
        QCOMPARE(objeto->count(), 4);
        // The combo starts on "02" and its first entry is "01", so choosing index 0 is a real
        // change that the controller has to receive.
        objeto->setCurrentIndex(0);
        Q_EMIT objeto->activated(0);
        QCOMPARE(p_->controlador().objetoImp(), QStringLiteral("01"));
        QCOMPARE(objeto->currentText(), QStringLiteral("01 No objeto de impuesto"));
    }

    // An accepted suggestion replaces the key fields with new widgets, so the test follows the old
    // one until it is gone.
    void sugerenciaSatRehaceLosCampos() {
        BackendFalso backend;
        ApiConfig::fijar(backend.url());
        Registro::instancia().crear<ApiArticuloService>();
        backend.responder(QStringLiteral("GET"), QStringLiteral("/articulos/sugerir-clave-sat"), 200,
                          Json{{"claveProdServ", "43211500"}, {"claveUnidad", "E48"}});
        abrir();
        // QPointer becomes null by itself when the widget is deleted, which a plain pointer would
        // not show.
        QPointer<CmbBusquedaClaveSat> antes = w<CmbBusquedaClaveSat>("campoClaveProdServ");
        IngresoStockRapidoController::Dialogos d;
        // Answers yes in place of the confirmation dialog, so the suggestion runs to the end
        // without anyone at the screen.
        d.confirmarSugerenciaSat = [](QString) -> QCoro::Task<bool> { co_return true; };
        p_->controlador().fijarDialogos(d);
        esperar(p_->controlador().sugerirClaveSatConIa());
        // Without this wait, the lookups below could still find the old field with its previous
        // key.
        QVERIFY(hastaQue([&] { return !antes; }));
        QCOMPARE(w<CmbBusquedaClaveSat>("campoClaveProdServ")->campo()->text(), QStringLiteral("43211500"));
        QCOMPARE(w<CmbBusquedaClaveSat>("campoClaveUnidad")->campo()->text(), QStringLiteral("E48"));
        p_.reset();
    }

    void mensajesSku_data() {
        QTest::addColumn<bool>("validando");
        // Three states: available, taken, or no value when nothing is known yet. Only the last one
        // lets the hint decide the text.
        QTest::addColumn<std::optional<bool>>("disponible");
        QTest::addColumn<bool>("hint");
        QTest::addColumn<QString>("esperado");
        // The first row mixes a taken SKU with a check in progress: the check wins, so an old
        // result is not shown while a new one is on its way.
        QTest::newRow("validando") << true << std::optional<bool>(false) << true
                                   << QStringLiteral("Validando SKU proveedor...");
        QTest::newRow("libre") << false << std::optional<bool>(true) << true
                               << QStringLiteral("SKU proveedor disponible");
        QTest::newRow("ocupado") << false << std::optional<bool>(false) << false
                                 << QStringLiteral("Este SKU proveedor ya existe");
        QTest::newRow("sin dato con ayuda")
            << false << std::optional<bool>() << true
            << QStringLiteral(u"SKU proveedor: se valida automáticamente mientras escribes.");
        QTest::newRow("sin dato sin ayuda") << false << std::optional<bool>() << false << QString();
    }
    void mensajesSku() {
        QFETCH(bool, validando);
        QFETCH(std::optional<bool>, disponible);
        QFETCH(bool, hint);
        QFETCH(QString, esperado);
        QCOMPARE(ArticuloValidacionSkuMensajes::texto(validando, disponible, hint,
                                                      QStringLiteral("SKU proveedor")),
                 esperado);
    }

    void skuProveedorOcultoNoMuestraSuColumna() {
        ArticuloValidacionSkuMensajes m;
        EstadoValidacionSku e;
        e.skuDisponible = false;
        e.skuProveedorDisponible = true;
        m.mostrar(e);
        QCOMPARE(m.findChild<QLabel*>(QStringLiteral("mensajeSku"))->text(),
                 QStringLiteral("Este SKU ya existe"));
        // The supplier SKU already has a result, but its column stays hidden until
        // mostrarSkuProveedor is set. isHidden is used because the widget is never shown here, and
        // isVisible would be false in both cases.
        QVERIFY(m.findChild<QLabel*>(QStringLiteral("mensajeSkuProveedor"))->parentWidget()->isHidden());
        e.mostrarSkuProveedor = true;
        m.mostrar(e);
        QVERIFY(!m.findChild<QLabel*>(QStringLiteral("mensajeSkuProveedor"))->parentWidget()->isHidden());
        QCOMPARE(m.findChild<QLabel*>(QStringLiteral("mensajeSkuProveedor"))->text(),
                 QStringLiteral("SKU proveedor disponible"));
    }

    // Sin ningún mensaje la fila se oculta entera y no deja hueco en el formulario.
    void sinMensajesNoOcupaLugar() {
        QWidget padre;
        // The parent owns the row and deletes it when the function ends.
        auto* m = new ArticuloValidacionSkuMensajes(&padre);
        QVERIFY(m->isHidden());
        EstadoValidacionSku e;
        e.validandoSku = true;
        m->mostrar(e);
        QVERIFY(!m->isHidden());
        // A default state has no text to show, so the row must hide again after having been
        // visible, not only when it is created.
        m->mostrar({});
        QVERIFY(m->isHidden());
        e = {};
        // A message in the supplier column alone is enough to bring the row back, even with
        // nothing to say about the main SKU.
        e.mostrarSkuProveedor = true;
        e.skuProveedorDisponible = false;
        m->mostrar(e);
        QVERIFY(!m->isHidden());
    }
};

NUVRA_PRUEBA(PruebaPantallaIngreso)
#include "prueba_pantalla_ingreso.moc"
