/*
 * Checks how the quick-entry service turns one confirmed form into server requests or, without
 * network, into rows of the local database. Each test builds an article row and a form, runs
 * guardarConfirmacion or a neighbouring method to its end, and then compares the returned message
 * with the requests the fake backend recorded. The same data edit, stock correction and receipt
 * are followed online and offline, so both paths can be compared. Related articles, refused saves
 * and the cached supplier and department lists are covered too. The fixture is rebuilt around each
 * test, so request counts start from a new backend.
 */
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "config/api_config.h"
#include "core/auth/ganchos_sesion.h"
#include "core/network/crear_cliente_dio_api.h"
#include "core/offline/interceptor_offline_generico.h"
#include "core/offline/offline_articulo_repository.h"
#include "marco/operacion_guardada_offline.h"
#include "modulos/articulos/ingreso_rapido/articulo_ingreso_rapido_service.h"
#include "services/api_articulo_service.h"
#include "services/api_departamento_service.h"
#include "services/api_ingreso_mercancia_service.h"
#include "services/api_reinversion_service.h"
#include "services/capacidades_service.h"
#include "services/operaciones/apoyo_operaciones.h"

#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// Only the stock varies between tests. The other values come back in the expectations: id 7 in the
// routes and in the AJ-RAPIDO-7- key, CAM-1 in the receipt key and its remarks, and purchase price
// 60 as the unit cost of the receipt line.
ArticuloListaItem articulo(double stock) {
    ArticuloListaItem a;
    a.idArticulo = 7;
    a.nombre = QStringLiteral("Cámara domo");
    a.sku = QStringLiteral("CAM-1");
    a.precioVenta = 100;
    a.precioCompra = 60;
    a.stock = stock;
    a.idDepartamento = 3;
    return a;
}

// De -3 a 5 con otro nombre: se guardan los datos, se corrige a 0 y se reciben 5.
IngresoStockRapidoFormulario ajusteConNombreNuevo(const ArticuloListaItem& a) {
    IngresoStockRapidoFormulario f;
    // The name is the one product field that differs from the article, which is enough to make the
    // service send the product data.
    f.nombre = QStringLiteral("Cámara domo 4MP");
    f.sku = a.sku;
    f.precioVenta = a.precioVenta;
    f.precioCompra = a.precioCompra;
    f.idDepartamento = 3;
    f.modo = ModoInventarioIngresoRapido::ajustarStock;
    // In adjust mode this is the stock wanted at the end, not an amount to add: starting from -3,
    // a target of 5 means a total change of 8.
    f.stockObjetivo = 5;
    f.idProveedor = 4;
    return f;
}

} // namespace

class PruebaGuardadoIngreso : public QObject, protected MontajeCliente {
    Q_OBJECT

    ArticuloIngresoRapidoService* servicio_ = nullptr;

    // Joins method and path of each recorded request in the order the backend lists them.
    // Comparing the whole list therefore checks the sequence and also that no extra request was
    // sent.
    QStringList rutasRecibidas() const {
        QStringList r;
        for (const auto& p : backend_->peticiones())
            r << p.metodo + QLatin1Char(' ') + p.ruta;
        return r;
    }

private Q_SLOTS:
    // Qt Test runs this before each test function and cleanup after it. The backend and the
    // offline layer are set up before the services are registered. The registry holds the service,
    // and servicio_ only points at it. CapacidadesService is not registered here, because
    // cachesYProveedores starts from its absence.
    void init() {
        montarBackend();
        levantarCapaOffline();
        ponerFabricaInterceptorOffline([] { return std::make_shared<InterceptorOfflineGenerico>(); });
        auto& r = Registro::instancia();
        r.crear<ApiArticuloService>();
        r.crear<ApiDepartamentoService>();
        r.crear<ApiIngresoMercanciaService>();
        r.crear<ApiReinversionService>();
        r.crear<OfflineArticuloRepository>();
        servicio_ = &r.crear<ArticuloIngresoRapidoService>();
    }
    void cleanup() { desmontarBackend(); }

    // Follows -3 → 5 online. The negative stock is first brought to 0 with a correction of 3, then
    // 5 units are received, so the message speaks of 5 units received although the stock moved by
    // 8.
    void enLineaGuardaDatosCorreccionEIngreso() {
        const ArticuloListaItem a = articulo(-3);
        backend_->responder("PUT", "/articulos/7", 200, Json{{"idArticulo", 7}});
        backend_->responder("POST", "/inventario/ajustar", 200, Json{{"ok", true}});
        backend_->responder("POST", "/ingresos-mercancia", 200, Json{{"idIngresoMercancia", 90}});

        const auto r = esperar(servicio_->guardarConfirmacion({a, ajusteConNombreNuevo(a)}));
        QCOMPARE(r.mensaje,
                 QStringLiteral(u"Stock ajustado: -3 → 5 (+5 ingresadas). Datos del producto actualizados."));
        QVERIFY(!r.guardadoSinConexion);
        QCOMPARE(r.ingreso->idIngresoMercancia, 90);
        // The order matters: the product data go first, then the correction, and the receipt last,
        // so that the 5 units are added to a stock of 0 and end at 5.
        QCOMPARE(rutasRecibidas(),
                 (QStringList{"PUT /articulos/7", "POST /inventario/ajustar", "POST /ingresos-mercancia"}));

        const auto put = backend_->peticiones("PUT", "/articulos/7").first().json();
        QCOMPARE(put["nombreArticulo"], Json("Cámara domo 4MP"));
        // The product edit carries the old stock, -3, with aplicarStock off. The inventory changes
        // are left to the two requests that follow; if this one applied stock as well, the change
        // would be counted twice.
        QCOMPARE(put["aplicarStock"], Json(false));
        QCOMPARE(put["stock"], Json(-3));
        const auto ajuste = backend_->peticiones("POST", "/inventario/ajustar").first();
        // 0 - (-3) = 3: the correction only reaches zero, while its note names the final target of
        // 5.
        QCOMPARE(ajuste.json()["delta"], Json(3));
        QCOMPARE(ajuste.json()["nota"], Json("Ajuste desde ingreso rápido: -3 → 5"));
        // Only the start of the key is compared, since the rest is not a value the test can know
        // beforehand. The receipt key below is checked in the same way, with the SKU in place of
        // the id.
        QVERIFY(ajuste.cabecera("Idempotency-Key").startsWith(QStringLiteral("AJ-RAPIDO-7-")));
        const auto ingreso = backend_->peticiones("POST", "/ingresos-mercancia").first();
        QCOMPARE(ingreso.json()["idProveedor"], Json(4));
        QCOMPARE(ingreso.json()["lineas"][0]["cantidad"], Json(5));
        QCOMPARE(ingreso.json()["lineas"][0]["costoCompraUnitario"], Json(60.0));
        QCOMPARE(ingreso.json()["lineas"][0]["notaLinea"], Json("Ingreso rápido"));
        QCOMPARE(ingreso.json()["observaciones"], Json("Ingreso rápido desde buscar productos — SKU CAM-1"));
        QVERIFY(ingreso.cabecera("Idempotency-Key").startsWith(QStringLiteral("ING-RAPIDO-CAM-1-")));
    }

    // Saving related articles takes two steps: the PUT sends them and a GET reads them back, and
    // the save counts as done only when both agree. Nothing else in the form differs from the
    // article and no quantity is given, so the stock stays at 2.
    void relacionadosSeConfirmanLeyendoDeNuevo() {
        const ArticuloListaItem a = articulo(2);
        IngresoStockRapidoFormulario f;
        f.nombre = a.nombre;
        f.sku = a.sku;
        f.precioVenta = a.precioVenta;
        f.precioCompra = a.precioCompra;
        f.idDepartamento = 3;
        f.idsRelacionados = {9};
        f.relaciones = {ArticuloRelacionAgrupada{9, 2, {}, {}}};
        // One reply serves both routes, so the list read back matches the relation sent: article 9
        // in group 2.
        const Json guardadas{{"relaciones", Json::array({Json{{"idArticulo", 9},
                                                              {"idGrupoCompatibilidad", 2},
                                                              {"idGrupoCompatibilidadInverso", nullptr}}})}};
        backend_->responder("PUT", "/articulos/7/relacionados", 200, guardadas);
        backend_->responder("GET", "/articulos/7/relacionados", 200, guardadas);
        auto r = esperar(servicio_->guardarConfirmacion({a, f}));
        QCOMPARE(r.mensaje, QStringLiteral("Datos del producto actualizados. Stock sin cambios (2)."));
        QCOMPARE(backend_->peticiones("PUT", "/articulos/7/relacionados")
                     .first()
                     .json()["relaciones"][0]["idGrupoCompatibilidad"],
                 Json(2));

        // Si lo leído no es lo mandado, no se da por guardado.
        backend_->responder("GET", "/articulos/7/relacionados", 200, Json{{"relaciones", Json::array()}});
        // The same form is saved again, and only the GET reply has changed, to an empty list. The
        // PUT still answers 200, yet the result carries the failure message, which shows that the
        // answer to the write alone is not enough. The failure arrives as text in mensaje, not as
        // an exception.
        r = esperar(servicio_->guardarConfirmacion({a, f}));
        QCOMPARE(r.mensaje, QStringLiteral("No se pudo registrar el ingreso"));
    }

    void sinRedQuedaTodoEnElEquipo() {
        // The flag is switched off before saving, because the service must take the offline path
        // from the first step.
        buscar<ConnectivityService>().online = false;
        const ArticuloListaItem a = articulo(-3);
        const auto r = esperar(servicio_->guardarConfirmacion({a, ajusteConNombreNuevo(a)}));
        QVERIFY(r.guardadoSinConexion);
        QCOMPARE(r.mensaje, QStringLiteral(u"Artículo guardado sin conexión. Se subirá al volver internet."));
        // No request may even be tried: the backend is still running here, so a write sent by
        // mistake would be counted.
        QCOMPARE(backend_->cuantas(), 0);
        // La edición, la corrección y el ingreso quedan en el equipo: ninguno se pierde.
        QCOMPARE(consultar(QStringLiteral("SELECT COUNT(*) FROM outbox")).toInt(), 3);
        // The oldest row has to hold the new name, which fixes the product edit as the first
        // operation in the queue, the same place it has online.
        QVERIFY(consultar(QStringLiteral("SELECT payloadJson FROM outbox ORDER BY id LIMIT 1"))
                    .toString()
                    .contains(QStringLiteral(u"Cámara domo 4MP")));
        QCOMPARE(consultar(QStringLiteral("SELECT COUNT(*) FROM ajuste_local")).toInt(), 1);
        QCOMPARE(consultar(QStringLiteral("SELECT COUNT(*) FROM ingreso_local")).toInt(), 1);
        // The correction of 3 and the receipt of 5 add up to 8, and -3 + 8 gives the target of 5.
        QCOMPARE(consultar(QStringLiteral("SELECT SUM(delta) FROM stock_delta_local")).toDouble(), 8.0);
    }

    // Two refusals that must not be mistaken for a save: a form with nothing to store, and a
    // receipt the server rejects.
    void nadaQueHacerYFallosDelServidor() {
        const ArticuloListaItem a = articulo(2);
        IngresoStockRapidoFormulario f;
        f.nombre = a.nombre;
        f.sku = a.sku;
        f.precioVenta = a.precioVenta;
        f.precioCompra = a.precioCompra;
        f.idDepartamento = 3;
        // With data equal to the article and no quantity, registrarIngresoConFormulario throws.
        // guardarConfirmacion, used below, reports a failure in its message instead.
        QVERIFY(fallaCon<std::runtime_error>(servicio_->registrarIngresoConFormulario(f, a)));
        f.cantidadIngreso = 2;
        backend_->responder("POST", "/ingresos-mercancia", 403, Json::object());
        const auto r = esperar(servicio_->guardarConfirmacion({a, f}));
        QCOMPARE(r.mensaje, QStringLiteral(u"No tiene permiso para esta operación."));
        // A 403 is an answer from the server, not a lack of network, so the receipt must not be
        // reported as kept on the device.
        QVERIFY(!r.guardadoSinConexion);
    }

    // Both lists are read once and then served from memory until the session hook clears them.
    // Suppliers also depend on the user's capabilities.
    void cachesYProveedores() {
        // Sin servicio de capacidades no se piden proveedores.
        int lecturas = 0;
        // The loader replaces the real supplier read and counts its runs. It captures the counter
        // by reference, so it may only be called while this function is running.
        servicio_->fijarCargadorProveedores([&lecturas]() -> QCoro::Task<QList<ProveedorIngreso>> {
            ++lecturas;
            co_return QList<ProveedorIngreso>{{4, QStringLiteral("Syscom")}};
        });
        QVERIFY(esperar(servicio_->obtenerProveedoresActivos()).isEmpty());
        QCOMPARE(lecturas, 0);
        Registro::instancia().crear<CapacidadesService>().capacidades = AppCapacidades::desdeJson(
            Json{{"rol", "VENDEDOR"}, {"permisos", Json::array({"pag.proveedores.listar"})}});
        // The supplier now arrives, so the empty list returned earlier, without capabilities, was
        // not kept as a cached result. The second call must not run the loader again.
        QCOMPARE(esperar(servicio_->obtenerProveedoresActivos()).size(), 1);
        QCOMPARE(esperar(servicio_->obtenerProveedoresActivos()).size(), 1);
        QCOMPARE(lecturas, 1);

        backend_->responder("GET", "/departamentos", 200, Json::array({Json{{"idDepartamento", 3}}}));
        esperar(servicio_->obtenerDepartamentosActivos());
        esperar(servicio_->obtenerDepartamentosActivos());
        QCOMPARE(backend_->cuantas("GET", "/departamentos"), 1);
        // Al cerrar sesión se olvidan las dos listas.
        GanchosSesion::actuales().invalidarCachesIngresoRapido();
        esperar(servicio_->obtenerDepartamentosActivos());
        esperar(servicio_->obtenerProveedoresActivos());
        // Each count goes from 1 to 2: one read before the hook and one after it.
        QCOMPARE(backend_->cuantas("GET", "/departamentos"), 2);
        QCOMPARE(lecturas, 2);
    }
};

// Q_OBJECT is used in a .cpp, so the generated .moc has to be included at the end, after the class
// is fully declared.
NUVRA_PRUEBA(PruebaGuardadoIngreso)
#include "prueba_guardado_ingreso.moc"
