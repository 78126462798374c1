/*
 * Tests the quick stock entry controller against a programmed backend: loading, validation,
 * building the form, AI suggestions, related articles and the creation of categories, groups and
 * tags. init registers the services and default answers, a test may then override some of them,
 * and abrir creates the controller and waits until it has settled. Overrides of what is read
 * during loading, and the call to capacidades, must therefore come before abrir. Notices are
 * gathered as "title: message" in a shared list, and dialogs are answered by handlers armed before
 * the action that opens them.
 */
#include "apoyo/avisos_prueba.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "config/api_config.h"
#include "core/ui/app_modal_pantalla_completa.h"
#include "core/ui/dialogo_tarjeta.h"
#include "marco/registro.h"
#include "modulos/articulos/ingreso_rapido/articulo_validacion_sku_helper.h"
#include "modulos/articulos/ingreso_rapido/ingreso_stock_rapido_controller.h"
#include "services/api_articulo_service.h"
#include "services/api_categoria_articulo_service.h"
#include "services/api_departamento_service.h"
#include "services/api_grupo_compatibilidad_service.h"
#include "services/api_grupo_etiqueta_service.h"
#include "services/api_proveedor_service.h"
#include "services/api_sub_grupo_service.h"
#include "services/api_subcategoria_articulo_service.h"
#include "services/capacidades_service.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <functional>

using namespace nuvra;
using namespace nuvra::pruebas;
using namespace std::chrono_literals;

namespace {

// Several values differ from what the loaded form will hold under the default answers: department
// 99 is not on offer, tag 11 is in no group, and the SKU and location are in lower case. An
// article loaded from here thus already has changes to save.
Json articuloJson() {
    return Json{{"idArticulo", 7},
                {"nombreArticulo", "Cámara domo"},
                {"sku", "cam-1"},
                {"precioVenta", 100},
                {"precioCompra", 60},
                {"stock", 10},
                {"ubicacion", "b-1"},
                {"idDepartamento", 99},
                {"idCategoriaArticulo", 4},
                {"etiquetas", Json::array({Json{{"idEtiqueta", 11}, {"idGrupoEtiqueta", 1}}})}};
}

using Ajuste = std::function<void(IngresoStockRapidoController&)>;

} // namespace

// Lets Qt Test keep the function type in a data column. The macro must be used outside any
// namespace, so it comes after the anonymous one closes.
Q_DECLARE_METATYPE(Ajuste)

class PruebaDialogoIngreso : public QObject, protected MontajeCliente {
    Q_OBJECT

    // La próxima página de nombre recibe `nombre` y se envía.
    static void responderNombre(const QString& nombre, bool varias = true) {
        // Only arms a handler that runs later, when the page appears, so it captures copies and
        // must be called before the action that opens the page.
        alAparecer<PaginaModal>([nombre, varias](PaginaModal* p) {
            p->findChild<QLineEdit*>(QStringLiteral("nombreCreacionRapida"))->setText(nombre);
            // The switch is looked up only to turn it off; callers that leave varias at true do
            // not depend on the page having one.
            if (!varias) p->findChild<QCheckBox*>(QStringLiteral("variasPorGrupo"))->setChecked(false);
            p->findChild<QPushButton*>(QStringLiteral("crearCreacionRapida"))->click();
        });
    }

    std::unique_ptr<IngresoStockRapidoController> c_;
    // Holds the controller's notices in order of arrival; init empties it.
    QStringList avisos_;

    // Registers the role and permissions the controller will find.
    // sinCapacidadesSeNieganLosDerechos skips this call on purpose of the case: without it the
    // rights are denied.
    void capacidades(const QString& rol, QStringList codigos = {}) {
        Json permisos = Json::array();
        for (const auto& c : codigos)
            permisos.push_back(c.toStdString());
        Registro::instancia().crear<CapacidadesService>().capacidades =
            AppCapacidades::desdeJson(Json{{"rol", rol.toStdString()}, {"permisos", permisos}});
    }

    // Abre la entrada sobre la fila del catálogo y espera a que termine de cargar.
    void abrir(const Json& articulo = articuloJson(), bool hastaRelacionados = true) {
        // Replaces the answer given in init, so the detail request and the catalogue row start
        // from the same article.
        backend_->responder("GET", "/articulos/7", 200, articulo);
        ArticuloListaItem fila = ArticuloListaItem::fromJson(articulo);
        // The row carries an outdated name, so finding "Cámara domo" later shows that the name
        // came from the detail request.
        fila.nombre = QStringLiteral("Nombre viejo de la fila");
        c_ = std::make_unique<IngresoStockRapidoController>(fila);
        // Shortens the pause before a SKU check, and does so before iniciar so that the first
        // check already uses it.
        c_->validacionSku().fijarEspera(5ms);
        // Connected before iniciar so that notices sent while loading are also caught.
        connect(c_.get(), &IngresoStockRapidoController::aviso, this,
                [this](const QString& m, const QString& t) { avisos_ << t + QStringLiteral(": ") + m; });
        c_->iniciar();
        // A load that ends in an error may never fill the related catalogue; such callers pass
        // false so as not to wait for it.
        QVERIFY(hastaQue([this, hastaRelacionados] {
            return !c_->cargando() && (!hastaRelacionados || !c_->catalogoRelacionados().isEmpty());
        }));
        // The SKU check runs apart from the load, and a pending one blocks saving with its own
        // message, so it has to settle before a test reads the form.
        QVERIFY(hastaQue([this] {
            return c_->validacionSku().skuDisponible().has_value() && !c_->validacionSku().validandoSku();
        }));
    }

private Q_SLOTS:
    void init() {
        montarBackend();
        avisos_.clear();
        auto& r = Registro::instancia();
        r.crear<ApiArticuloService>();
        r.crear<ApiDepartamentoService>();
        r.crear<ApiGrupoEtiquetaService>();
        r.crear<ApiCategoriaArticuloService>();
        r.crear<ApiSubCategoriaArticuloService>();
        r.crear<ApiSubGrupoService>();
        r.crear<ApiGrupoCompatibilidadService>();
        // The provider list is fixed here without a request. Its first entry, 4, is the one found
        // preselected after loading.
        r.crear<ArticuloIngresoRapidoService>().fijarCargadorProveedores(
            []() -> QCoro::Task<QList<ProveedorIngreso>> {
                co_return QList<ProveedorIngreso>{{4, QStringLiteral("Syscom")}, {5, QStringLiteral("Tvc")}};
            });
        backend_->responder("GET", "/articulos/7", 200, articuloJson());
        backend_->responder("GET", "/departamentos", 200,
                            Json::array({Json{{"idDepartamento", 3}, {"nombreDepartamento", "SEGURIDAD"}}}));
        backend_->responder("GET", "/categorias-articulo", 200,
                            Json::array({Json{{"idCategoriaArticulo", 4}, {"idDepartamento", 3}}}));
        backend_->responder("GET", "/subcategorias-articulo", 200, Json::array());
        backend_->responder("GET", "/grupos-etiquetas", 200, Json::array());
        // The catalogue holds article 8 only, while the relation below names 12, which forces the
        // separate read of /articulos/12 and leaves two entries in the related catalogue.
        backend_->responder("GET", "/articulos", 200, Json::array({Json{{"idArticulo", 8}}}));
        backend_->responder(
            "GET", "/articulos/7/relacionados", 200,
            Json{{"relaciones", Json::array({Json{{"idArticulo", 12}, {"idGrupoCompatibilidad", 2}}})}});
        backend_->responder("GET", "/articulos/12", 200,
                            Json{{"idArticulo", 12}, {"nombreArticulo", "Fuente"}});
        backend_->responder("GET", "/grupos-compatibilidad", 200, Json::array());
        // "existe" false means that the code is free, so by default no SKU check stands in the way
        // of saving.
        backend_->responder("GET", "/articulos/validar-sku", 200, Json{{"existe", false}});
        backend_->responder("GET", "/articulos/validar-sku-proveedor", 200, Json{{"existe", false}});
    }
    // The controller goes first because it works against the backend that is taken down next.
    void cleanup() {
        c_.reset();
        desmontarBackend();
    }

    void cargaElArticuloCompletoYSusListas() {
        capacidades(QStringLiteral("ADMINISTRADOR"));
        abrir();
        QVERIFY(!c_->errorCarga());
        QCOMPARE(c_->item().nombre, QStringLiteral("Cámara domo"));
        // The SKU arrived as "cam-1" and is shown in upper case; the price 100 below is shown with
        // two decimals.
        QCOMPARE(c_->texto(CampoIngreso::sku), QStringLiteral("CAM-1"));
        QCOMPARE(c_->texto(CampoIngreso::precioVenta), QStringLiteral("100.00"));
        // El departamento del artículo ya no se ofrece: queda el primero que sí.
        QCOMPARE(c_->idDepartamento(), std::optional<qint64>(3));
        QCOMPARE(c_->proveedor()->idProveedor, 4);
        // El relacionado que no venía en el catálogo se lee aparte.
        QCOMPARE(c_->catalogoRelacionados().size(), 2);
        // The related id is kept as part of the selection, even though its article had to be read
        // apart.
        QCOMPARE(c_->idsRelacionados(), QList<qint64>{12});
        // The article's own id goes along as the exclusion, so its current SKU is not reported as
        // taken by itself.
        QCOMPARE(backend_->peticiones("GET", "/articulos/validar-sku").last().parametro("excluirId"),
                 QStringLiteral("7"));
        // El árbol vacío quita las etiquetas que ya no existen.
        QVERIFY(c_->etiquetasSeleccionadasIds().isEmpty());
    }

    // Sin cargador propio, los proveedores salen del cliente de proveedores, sin los ocultos.
    void proveedoresDelCliente() {
        capacidades(QStringLiteral("ADMINISTRADOR"));
        Registro::instancia().crear<ApiProveedorService>();
        auto& servicio = buscar<ArticuloIngresoRapidoService>();
        // Drops remembered providers so the answer has to be fetched anew; the empty loader set
        // next is what sends the service to the provider client.
        servicio.invalidarCacheProveedores();
        servicio.fijarCargadorProveedores({});
        backend_->responder("GET", "/proveedores", 200,
                            Json::array({Json{{"idProveedor", 4}, {"nombreProveedor", "Syscom"}},
                                         Json{{"idProveedor", 9}, {"nombreProveedor", "Tvc"}}}));
        const auto lista = esperar(servicio.obtenerProveedoresActivos());
        QCOMPARE(lista, (QList<ProveedorIngreso>{{4, QStringLiteral("Syscom")}, {9, QStringLiteral("Tvc")}}));
        QCOMPARE(backend_->cuantas("GET", "/proveedores"), 1);
    }

    void sinProveedoresNoSeAbre() {
        capacidades(QStringLiteral("ADMINISTRADOR"));
        // Must replace the loader before abrir, because the list is read while the controller
        // loads.
        buscar<ArticuloIngresoRapidoService>().fijarCargadorProveedores(
            []() -> QCoro::Task<QList<ProveedorIngreso>> { co_return QList<ProveedorIngreso>{}; });
        abrir(articuloJson(), false);
        QCOMPARE(c_->errorCarga(),
                 std::optional<QString>(
                     QStringLiteral("No hay proveedores registrados. Agrega uno antes de ingresar stock.")));
    }

    // Each row holds a function that spoils one thing in an already loaded form, together with the
    // exact message it must cause. The rest of the form stays valid, so the first notice can be
    // attributed to that change.
    void validacion_data() {
        QTest::addColumn<Ajuste>("ajuste");
        QTest::addColumn<QString>("aviso");
        // Builds the function for the common case of putting one bad text into one field.
        const auto texto = [](CampoIngreso c, QString v) {
            return Ajuste([c, v](IngresoStockRapidoController& x) { x.ponerTexto(c, v); });
        };
        QTest::newRow("sku vacío") << texto(CampoIngreso::sku, " ") << QStringLiteral("SKU es obligatorio");
        QTest::newRow("nombre vacío")
            << texto(CampoIngreso::nombre, "") << QStringLiteral("Nombre es obligatorio");
        QTest::newRow("precio") << texto(CampoIngreso::precioVenta, "abc")
                                << QStringLiteral(u"Precio venta debe ser un número mayor o igual a 0");
        QTest::newRow("cantidad decimal")
            << texto(CampoIngreso::cantidad, "1.5")
            << QStringLiteral(u"La cantidad a ingresar debe ser un número entero");
        // Zero is not the same as blank: a blank quantity means saving data only, as
        // soloDatosNoPideProveedor shows, while a typed 0 is rejected.
        QTest::newRow("cantidad cero")
            << texto(CampoIngreso::cantidad, "0")
            << QStringLiteral(
                   u"La cantidad a ingresar debe ser mayor a 0, o déjala vacía para solo guardar datos");
        // The mode is switched first, so the blank target is judged under ajustarStock, where it
        // is required.
        QTest::newRow("objetivo vacío") << Ajuste([](IngresoStockRapidoController& x) {
            x.cambiarModoInventario(ModoInventarioIngresoRapido::ajustarStock);
            x.ponerTexto(CampoIngreso::stockObjetivo, "");
        }) << QStringLiteral(u"El stock objetivo debe ser un número mayor o igual a 0");
        QTest::newRow("mínimo") << texto(CampoIngreso::stockMinimo, "-1")
                                << QStringLiteral(
                                       u"El stock mínimo debe ser un número entero mayor o igual a 0");
        QTest::newRow("clave 7 dígitos") << texto(CampoIngreso::claveProdServ, "1234567")
                                         << QStringLiteral(u"ClaveProdServ SAT debe ser 8 dígitos o vacía");
        QTest::newRow("objeto 05") << Ajuste([](IngresoStockRapidoController& x) { x.ponerObjetoImp("05"); })
                                   << QStringLiteral("ObjetoImp debe ser 01, 02, 03 o 04");
        QTest::newRow("link") << texto(CampoIngreso::urlWeb, "no es link")
                              << QStringLiteral(u"El link del producto no es válido. Ejemplo: "
                                                u"https://www.proveedor.com/producto/123");
        // The notice is put after the text, and the expected message is that notice with the
        // field's name in front.
        QTest::newRow("código ajeno") << Ajuste([](IngresoStockRapidoController& x) {
            x.ponerTexto(CampoIngreso::codigoBarras, "750");
            x.ponerAvisoCodigoBarras(QStringLiteral(u"Ya está en el artículo X-1 - Otro"));
        }) << QStringLiteral(u"Código de barras: Ya está en el artículo X-1 - Otro");
    }
    void validacion() {
        QFETCH(Ajuste, ajuste);
        capacidades(QStringLiteral("ADMINISTRADOR"));
        abrir();
        ajuste(*c_);
        // An empty result means that the form was refused; the reason travels only through the
        // aviso signal.
        QVERIFY(!c_->leerFormulario());
        // Cuts the title off at the first ": " and keeps all that follows. "Validación: Código de
        // barras: Ya está…" becomes "Código de barras: Ya está…", so a message with its own colon
        // stays whole.
        QTEST(avisos_.value(0).section(QStringLiteral(": "), 1), "aviso");
        QVERIFY(avisos_.value(0).startsWith(QStringLiteral(u"Validación: ")));
        // A rejected form must leave the entry open so that it can be corrected.
        QVERIFY(!c_->cerrado());
    }

    void nadaQueGuardarCierraSinResultado() {
        capacidades(QStringLiteral("ADMINISTRADOR"));
        // These replacements remove the differences that loading alone would create: an offered
        // department, no vanished tag and a SKU already in upper case. Without them the form would
        // count as changed.
        Json articulo = articuloJson();
        articulo["idDepartamento"] = 3;
        articulo["etiquetas"] = Json::array();
        articulo["sku"] = "CAM-1";
        abrir(articulo);
        QSignalSpy cierre(c_.get(), &IngresoStockRapidoController::cerrar);
        // Una ubicación que solo cambia de mayúsculas no es un cambio.
        c_->ubicacionEditada(QStringLiteral("B-1 "));
        // Here the empty result is not a rejection: with nothing to save, leerFormulario itself
        // emits cerrar. The single signal and the absence of notices tell the two cases apart.
        QVERIFY(!c_->leerFormulario());
        QCOMPARE(cierre.count(), 1);
        QVERIFY(!c_->resultado());
        QVERIFY(avisos_.isEmpty());
    }

    void soloDatosNoPideProveedor() {
        capacidades(QStringLiteral("ADMINISTRADOR"));
        abrir();
        c_->ponerTexto(CampoIngreso::nombre, QStringLiteral("Cámara domo 4MP"));
        auto f = c_->leerFormulario();
        QVERIFY(f);
        QCOMPARE(f->cantidadIngreso, 0.0);
        // No stock is coming in, so no provider is attached, although one was preselected on
        // loading.
        QCOMPARE(f->idProveedor, 0);
        QCOMPARE(f->ubicacion, std::optional<QString>(QStringLiteral("B-1")));
        // The optional holds an empty text: the user may see the link and it is blank. Without
        // that right the optional has no value at all.
        QCOMPARE(f->urlWeb, std::optional<QString>(QString()));
        QVERIFY(!c_->cerrado());
    }

    void ivaProveedorYCierre() {
        capacidades(QStringLiteral("ADMINISTRADOR"));
        abrir();
        c_->ponerTexto(CampoIngreso::precioVenta, QStringLiteral("116"));
        c_->ponerPrecioVentaConIva(true);
        c_->ponerTexto(CampoIngreso::precioCompra, QStringLiteral("50"));
        // The sale price 116 includes tax, so its net is 116 / 1.16 = 100. Less the cost of 50
        // that leaves 50, which is 100 percent of the cost.
        QCOMPARE(c_->margenGanancia(), 50.0);
        QCOMPARE(c_->margenPorcentaje(), 100.0);
        c_->cambiarModoInventario(ModoInventarioIngresoRapido::ajustarStock);
        // The article has 10 in stock, so a target of 15 means 5 units coming in, and the provider
        // selector is shown.
        c_->ponerTexto(CampoIngreso::stockObjetivo, QStringLiteral("15"));
        QVERIFY(c_->mostrarSelectorProveedor());
        c_->ponerProveedor(5);
        esperar(c_->confirmar());
        QVERIFY(c_->cerrado());
        const auto& r = c_->resultado();
        QVERIFY(r);
        // The form carries the net price, not the 116 that was typed.
        QCOMPARE(r->formulario.precioVenta, 100.0);
        QCOMPARE(r->formulario.stockObjetivo, std::optional<double>(15));
        QCOMPARE(r->formulario.idProveedor, 5);
        QCOMPARE(r->articulo.nombre, QStringLiteral("Cámara domo"));
    }

    // Runs without capacidades. Being unable to list providers is then not a load error, and 3
    // units can be entered with provider 0.
    void sinCapacidadesSeNieganLosDerechos() {
        abrir();
        QVERIFY(!c_->verPrecioCompra() && !c_->puedeVerUrlWeb() && !c_->puedeImprimirEtiquetas());
        QVERIFY(!c_->puedeListarProveedores());
        QVERIFY(!c_->errorCarga());
        c_->ponerTexto(CampoIngreso::cantidad, QStringLiteral("3"));
        // This typed price must not reach the form; the article's own 60 is expected there.
        c_->ponerTexto(CampoIngreso::precioCompra, QStringLiteral("1"));
        esperar(c_->confirmar());
        const auto& r = c_->resultado();
        QVERIFY(r);
        QCOMPARE(r->formulario.idProveedor, 0);
        // El precio de compra que no se puede ver se queda como estaba, y el link no viaja.
        QCOMPARE(r->formulario.precioCompra, 60.0);
        QVERIFY(!r->formulario.urlWeb);
    }

    void elSkuMasNuevoGana() {
        // "AB" tarda y "ABC" contesta enseguida: la respuesta vieja no debe escribir nada.
        backend_->responderCon("GET", "/articulos/validar-sku", [](const PeticionRecibida& p) {
            // The late answer for "AB" says taken and the quick one for "ABC" says free, so a
            // final value of true can only have come from "ABC".
            const bool viejo = p.parametro("sku") == QLatin1String("AB");
            return RespuestaFalsa::json(200, Json{{"existe", viejo}}).conRetraso(viejo ? 300 : 0);
        });
        int cambios = 0;
        // Uses the helper without a controller. The 7 is the article to exclude, and the callback
        // runs when the helper's state changes.
        ArticuloValidacionSkuHelper h(&buscar<ApiArticuloService>(), 7, [&cambios] { ++cambios; });
        h.fijarEspera(5ms);
        // One letter is too short to check: there is no verdict and no request.
        h.programarValidacionSku(QStringLiteral("A"));
        QVERIFY(!h.skuDisponible());
        QCOMPARE(backend_->cuantas(), 0);
        h.programarValidacionSku(QStringLiteral("AB"));
        // The "AB" request must already have reached the server; otherwise "ABC" might simply
        // replace it during the pause and no answers would cross.
        QVERIFY(backend_->esperarPeticiones(1));
        h.programarValidacionSku(QStringLiteral("ABC"));
        // While the check is pending, saving is blocked with a wait message instead of being let
        // through unverified.
        QCOMPARE(h.motivoBloqueoGuardado(QStringLiteral("ABC"), {}),
                 std::optional<QString>(QStringLiteral(u"Espera un momento, aún validamos el SKU")));
        QVERIFY(hastaQue([&h] { return !h.validandoSku(); }));
        QCOMPARE(h.skuDisponible(), std::optional<bool>(true));
        // Waits longer than the 300 ms delay, so the old answer has had time to arrive and the
        // second look at the verdict means something.
        QTest::qWait(400);
        QCOMPARE(h.skuDisponible(), std::optional<bool>(true));
        QVERIFY(!h.motivoBloqueoGuardado(QStringLiteral("ABC"), {}));

        // Un código tomado bloquea; una falla de red solo lo deja sin comprobar.
        backend_->responder("GET", "/articulos/validar-sku-proveedor", 200, Json{{"existe", true}});
        h.programarValidacionSkuProveedor(QStringLiteral("PRV"));
        QVERIFY(hastaQue([&h] { return h.skuProveedorDisponible().has_value(); }));
        // " prv " is matched to the checked "PRV", so blanks and case do not let a taken code
        // through.
        QCOMPARE(h.motivoBloqueoGuardado(QStringLiteral("ABC"), QStringLiteral(" prv ")),
                 std::optional<QString>(QStringLiteral("El SKU proveedor ya existe, usa uno diferente")));
        backend_->cortar("GET", "/articulos/validar-sku-proveedor");
        h.programarValidacionSkuProveedor(QStringLiteral("PRV2"));
        // The failed check ends with no verdict and nothing pending, which is a state of its own
        // beside free and taken, and it does not block saving.
        QVERIFY(
            hastaQue([&h] { return !h.skuProveedorDisponible().has_value() && !h.validandoSkuProveedor(); }));
        QVERIFY(!h.motivoBloqueoGuardado(QStringLiteral("ABC"), QStringLiteral("PRV2")));
        QVERIFY(cambios > 0);
    }

    void sugerenciasDeIa() {
        capacidades(QStringLiteral("ADMINISTRADOR"));
        abrir();
        // The SKU is filled after loading, so a suggestion is refused with a notice until the
        // field is emptied.
        QVERIFY(!c_->puedeSugerirSku());
        esperar(c_->sugerirSkuConIa());
        // Taking the notice out leaves the list empty for whatever comes next.
        QCOMPARE(avisos_.takeFirst(), QStringLiteral(u"SKU: Vacía el SKU para pedir una sugerencia"));
        backend_->responder("GET", "/articulos/sugerir-sku", 200,
                            Json{{"sku", "cam-2"}, {"motor", "gemini"}});
        c_->ponerTexto(CampoIngreso::sku, QString());
        QSignalSpy insignia(c_.get(), &IngresoStockRapidoController::insigniaIa);
        esperar(c_->sugerirSkuConIa());
        // The suggested "cam-2" goes through the same upper-casing as a loaded SKU.
        QCOMPARE(c_->texto(CampoIngreso::sku), QStringLiteral("CAM-2"));
        QCOMPARE(insignia.count(), 1);

        backend_->responder(
            "GET", "/articulos/sugerir-clave-sat", 200,
            Json{{"claveProdServ", "46171610"}, {"claveUnidad", "h87"}, {"etiquetaUnidad", "Pieza"}});
        QString preguntado;
        // Captured by reference, so changing this variable changes the next answer without
        // installing the dialog again.
        bool respuesta = false;
        IngresoStockRapidoController::Dialogos d;
        d.confirmarSugerenciaSat = [&](QString t) -> QCoro::Task<bool> {
            preguntado = t;
            co_return respuesta;
        };
        c_->fijarDialogos(d);
        esperar(c_->sugerirClaveSatConIa());
        QVERIFY(preguntado.contains(QStringLiteral(u"«Cámara domo»")));
        // The question shows the unit's label, "Pieza", while the field later receives its code,
        // "H87".
        QVERIFY(preguntado.endsWith(QStringLiteral("ClaveProdServ: 46171610\nClaveUnidad: Pieza")));
        // The user said no, so the SAT fields and their version stay as they were; the version
        // goes up by one only after the accepted suggestion.
        QCOMPARE(c_->versionCamposSat(), 0);
        respuesta = true;
        esperar(c_->sugerirClaveSatConIa());
        QCOMPARE(c_->texto(CampoIngreso::claveProdServ), QStringLiteral("46171610"));
        QCOMPARE(c_->texto(CampoIngreso::claveUnidad), QStringLiteral("H87"));
        QCOMPARE(c_->versionCamposSat(), 1);
    }

    void fotosYRelacionados() {
        capacidades(QStringLiteral("ADMINISTRADOR"));
        abrir();
        // Article 12 came with compatibility group 2; it is put back below with nothing but its
        // id.
        c_->quitarRelacionado(12);
        ArticuloListaItem otro;
        otro.idArticulo = 12;
        c_->agregarRelacionado(otro);
        auto f = c_->leerFormulario();
        QVERIFY(f);
        // Quitado y vuelto a poner pierde su grupo: cuenta como cambio.
        QVERIFY(f->relacionadosCambiaron());
        // A one-letter search gives an empty list.
        QVERIFY(esperar(c_->buscarParaRelacionados(QStringLiteral("a"))).isEmpty());
        // Loading has already requested /articulos, so the test checks that the count grows by one
        // instead of expecting a fixed total.
        const int antes = backend_->cuantas("GET", "/articulos");
        QCOMPARE(esperar(c_->buscarParaRelacionados(QStringLiteral(" domo "))).size(), 1);
        QCOMPARE(backend_->peticiones("GET", "/articulos").last().parametro("q"), QStringLiteral("domo"));
        QCOMPARE(backend_->cuantas("GET", "/articulos"), antes + 1);
    }

    // Las etiquetas se guardan en el orden en que se marcaron.
    void etiquetasEnElOrdenElegido() {
        capacidades(QStringLiteral("ADMINISTRADOR"));
        Json etiquetas = Json::array();
        for (int id : {3, 7, 9})
            etiquetas.push_back(Json{{"idEtiqueta", id}, {"idGrupoEtiqueta", 1}});
        // Set before abrir because the tag tree is read on loading. "S" allows several tags of the
        // group at once, which the three marks below need.
        backend_->responder("GET", "/grupos-etiquetas", 200,
                            Json::array({Json{{"idGrupoEtiqueta", 1},
                                              {"nombreGrupo", "Color"},
                                              {"idDepartamento", 3},
                                              {"idCategoriaArticulo", 4},
                                              {"permiteMultiples", "S"},
                                              {"etiquetas", etiquetas}}}));
        abrir();
        // Department and category are chosen in that order, since picking a department clears the
        // category. Group 1 belongs to 3 and 4, so it is then on offer.
        esperar(c_->elegirDepartamento(3));
        esperar(c_->elegirCategoria(4));
        // 9, 3, 7 differs from both the listed and the numeric order, so any sorting on the way to
        // the form would show.
        for (qint64 id : {9, 3, 7})
            c_->alternarEtiqueta(c_->gruposEtiquetas().value(0), id);
        // The form keeps a list, so the order of marking survives into what is saved.
        const auto f = c_->leerFormulario();
        QVERIFY(f);
        QCOMPARE(f->idsEtiquetas, (QList<qint64>{9, 3, 7}));
    }

    void clasificacionEnCascada() {
        capacidades(QStringLiteral("ADMINISTRADOR"));
        backend_->responder(
            "GET", "/grupos-etiquetas", 200,
            Json::array(
                {Json{{"idGrupoEtiqueta", 1},
                      {"nombreGrupo", "Marca"},
                      {"idDepartamento", 3},
                      {"idCategoriaArticulo", 4},
                      {"idSubCategoriaArticulo", 6},
                      {"etiquetas", Json::array({Json{{"idEtiqueta", 11}, {"idGrupoEtiqueta", 1}}})}}}));
        abrir();
        QCOMPARE(c_->etiquetasSeleccionadasIds(), ConjuntoIdsEtiquetas{11});
        // The article names no subcategory; 6 comes from the group that holds its tag 11.
        QCOMPARE(c_->idSubCategoriaArticulo(), std::optional<qint64>(6));
        QCOMPARE(c_->idCategoriaParaGuardar(), std::optional<qint64>(4));
        // Choosing a department clears everything below it: category, subcategory and tags.
        esperar(c_->elegirDepartamento(3));
        QVERIFY(c_->etiquetasSeleccionadasIds().isEmpty());
        QVERIFY(!c_->idCategoriaArticulo());
        QVERIFY(!c_->idSubCategoriaArticulo());
        esperar(c_->elegirCategoria(4));
        // With category 4 chosen, the group is offered although it belongs to subcategory 6 and
        // none is selected.
        QCOMPARE(c_->gruposEtiquetas().size(), 1);
        c_->alternarEtiqueta(c_->gruposEtiquetas().value(0), 11);
        QCOMPARE(c_->etiquetasSeleccionadasIds(), ConjuntoIdsEtiquetas{11});

        QWidget ventana;
        ventana.resize(800, 600);
        ventana.show();
        // The controller opens its dialogs over this window, so the window has to exist throughout
        // the creation calls below.
        c_->fijarContextoDialogos(&ventana);
        responderNombre(QStringLiteral("Cables"));
        backend_->responder(
            "POST", "/categorias-articulo", 200,
            Json{{"idCategoriaArticulo", 9}, {"idDepartamento", 3}, {"nombreCategoria", "Cables"}});
        // The listing is changed to include the new category 9, so reading it again after the
        // creation finds it.
        backend_->responder(
            "GET", "/categorias-articulo", 200,
            Json::array({Json{{"idCategoriaArticulo", 4}}, Json{{"idCategoriaArticulo", 9}}}));
        esperar(c_->agregarCategoriaRapida());
        // The new category becomes the chosen one, and the tags marked under the old category are
        // dropped.
        QCOMPARE(c_->idCategoriaArticulo(), std::optional<qint64>(9));
        QVERIFY(c_->etiquetasSeleccionadasIds().isEmpty());
        QCOMPARE(mensajeDelAviso(), QStringLiteral(u"Categoria «Cables» creada"));
        const auto alta = backend_->peticiones("POST", "/categorias-articulo").first();
        // The category is created under the department selected at that moment, which the user is
        // not asked for.
        QCOMPARE(alta.json()["idDepartamento"], Json(3));
        QVERIFY(alta.tieneCabecera("Idempotency-Key"));

        // El grupo se crea donde está el usuario, con "una por grupo" si apagó el interruptor.
        responderNombre(QStringLiteral("Marca"), false);
        // The answer holds only an id; what matters here is the request sent, checked below.
        backend_->responder("POST", "/grupos-etiquetas", 200, Json{{"idGrupoEtiqueta", 30}});
        esperar(c_->agregarGrupoEtiquetaRapido());
        const auto grupo = backend_->peticiones("POST", "/grupos-etiquetas").first().json();
        // The switch turned off in the page travels as "N".
        QCOMPARE(grupo["permiteMultiples"], Json("N"));
        // 9 is the category created just above, so the group follows the current selection and not
        // the article's original category.
        QCOMPARE(grupo["idCategoriaArticulo"], Json(9));
        QCOMPARE(grupo["idDepartamento"], Json(3));
    }

    void etiquetaNuevaDesdeElDirectorio() {
        capacidades(QStringLiteral("ADMINISTRADOR"));
        abrir();
        // Replaced after abrir, so the loaded form still has no groups; the routes listed below
        // can only come from reading them again for the directory.
        backend_->responder("GET", "/grupos-etiquetas", 200,
                            Json::array({Json{{"idGrupoEtiqueta", 1},
                                              {"nombreGrupo", "Marca"},
                                              {"nombreDepartamento", "SEGURIDAD"},
                                              {"nombreCategoriaArticulo", "Cámaras"}},
                                         Json{{"idGrupoEtiqueta", 2}, {"nombreGrupo", "Voltaje"}}}));
        // The subgroup gives group 1 a second destination, listed right after the group itself.
        backend_->responder(
            "GET", "/subgrupos", 200,
            Json::array({Json{{"idSubGrupo", 5}, {"idGrupoEtiqueta", 1}, {"nombreSubGrupo", "IP"}}}));
        backend_->responder("POST", "/etiquetas", 200, Json{{"idEtiqueta", 40}, {"idGrupoEtiqueta", 1}});
        QWidget ventana;
        ventana.resize(800, 600);
        ventana.show();
        c_->fijarContextoDialogos(&ventana);
        QStringList rutas;
        // Runs when the destination dialog appears. rutas is captured by reference, so it has to
        // outlive the awaited call below.
        alAparecer<DialogoTarjeta>([&rutas](DialogoTarjeta* d) {
            auto* lista = d->findChild<QListWidget*>(QStringLiteral("destinosEtiqueta"));
            // Each entry has two lines, the route and a hint; the line break is replaced so that
            // both can be compared as one text.
            for (int i = 0; i < lista->count(); ++i)
                rutas << lista->item(i)->text().replace(QLatin1Char('\n'), QStringLiteral(" | "));
            responderNombre(QStringLiteral("Hikvision"));
            // The name page's handler is armed just before this, because choosing the destination
            // is what opens that page. Entry 1 is the subgroup "IP".
            Q_EMIT lista->itemClicked(lista->item(1));
        });
        esperar(c_->agregarEtiquetaRapidaEnDirectorio());
        // A group without department or category is listed under "Globales", while the others
        // spell out their full route.
        QCOMPARE(rutas,
                 (QStringList{QStringLiteral(u"SEGURIDAD › Cámaras › Marca | Directamente en el grupo"),
                              QStringLiteral(u"SEGURIDAD › Cámaras › Marca › IP | Dentro del subgrupo"),
                              QStringLiteral(u"Globales › Voltaje | Directamente en el grupo")}));
        const auto alta = backend_->peticiones("POST", "/etiquetas").first().json();
        // The request carries the subgroup and its parent group, matching the entry that was
        // chosen.
        QCOMPARE(alta["idSubGrupo"], Json(5));
        QCOMPARE(alta["idGrupoEtiqueta"], Json(1));
        // Creada desde el directorio no queda elegida.
        QVERIFY(!c_->etiquetasSeleccionadasIds().contains(40));
    }
};

// The moc output included below needs the complete class, so it stays at the end of the file.
NUVRA_PRUEBA(PruebaDialogoIngreso)
#include "prueba_dialogo_ingreso.moc"
