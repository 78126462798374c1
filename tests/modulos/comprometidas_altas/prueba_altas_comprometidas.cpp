// Las altas y lo comprometido fuera de la cola genérica (el alta de un cliente desde su
// formulario o desde el alta rápida de la venta, el alta de un artículo, el abono a la cinta de
// un acreedor, el timbrado de una venta) siguen cuando el usuario sale de la pantalla mientras
// esperan: el servidor termina con un registro, nunca ninguno ni dos, el shell dice cómo
// terminó, lo que se quedó sin respuesta queda en el equipo con su clave y el reintento lleva
// la misma.
#include "apoyo/prueba.h"
#include "core/offline/offline_articulo_repository.h"
#include "modulos/articulos/agregar_articulos/agregar_articulos_binding.h"
#include "modulos/articulos/agregar_articulos/agregar_articulos_controller.h"
#include "modulos/articulos/ingreso_rapido/articulo_validacion_sku_helper.h"
#include "modulos/clientes/agregar_cliente/agregar_cliente_binding.h"
#include "modulos/clientes/agregar_cliente/agregar_cliente_controller.h"
#include "modulos/comprometidas/montaje_comprometidas.h"
#include "modulos/deudas/cinta/deudas_cinta_binding.h"
#include "modulos/deudas/deudas_binding.h"
#include "modulos/deudas/deudas_controller.h"
#include "modulos/deudas/cinta/deudas_cinta_controller.h"
#include "modulos/ventas/abonos_venta/abonos_venta_binding.h"
#include "modulos/ventas/abonos_venta/abonos_venta_controller.h"
#include "modulos/ventas/historial_ventas/historial_ventas_controller.h"
#include "modulos/ventas/crear_venta/crear_venta_binding.h"
#include "modulos/ventas/services/venta_cliente_busqueda_service.h"
#include "services/api_almacen_service.h"
#include "services/api_articulo_service.h"
#include "services/api_categoria_articulo_service.h"
#include "services/api_departamento_service.h"
#include "services/api_grupo_compatibilidad_service.h"
#include "services/api_grupo_etiqueta_service.h"
#include "services/api_sub_grupo_service.h"
#include "services/api_subcategoria_articulo_service.h"
#include "services/api_cliente_service.h"
#include "services/api_cuentas_cxp_service.h"
#include "services/api_empresa_service.h"
#include "services/api_ventas_service.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <chrono>

using namespace nuvra;
using namespace nuvra::pruebas;
using namespace std::chrono_literals;

namespace {

// Used both for the reply to a new client (id 12) and for the one already listed (id 3), so the
// two can't be confused. The phone is the one the actions type.
Json clienteJson(qint64 id, const char* nombre) {
    return Json{{"idCliente", id}, {"nombreCliente", nombre}, {"telefonoCliente", "5512345678"}};
}

// El alta rápida de la venta sin quien la espere: la prueba mira lo que dice el shell.
QCoro::Task<> altaRapidaCliente(Cliente c) {
    // The client is taken by value so the coroutine keeps its own copy while suspended; the
    // caller's local variable is gone by then. The result is dropped here on purpose, so this
    // function doesn't tell success from failure.
    auto alta = buscar<VentaClienteBusquedaService>().crearCliente(std::move(c));
    ignorarFallo(co_await std::move(alta), "su desenlace lo avisa el shell");
}

// Only the balance varies: init() serves the cinta with 100, and the reply to the abono returns it
// with 50.
Json cintaJson(double saldo) {
    return Json{{"tipo", "ACREEDOR"}, {"idTitular", 7}, {"nombre", "Renta del local"}, {"saldo", saldo}};
}

// The amounts are consistent: one unit at 100.0 plus 16 percent gives the total of 116.0. Its id
// is the one in the routes that timbrado() and init() use.
Json ventaTimbrable() {
    return Json{{"idVenta", 10},
                {"folio", "V-10"},
                {"ivaPorcentaje", 16},
                {"total", 116.0},
                {"items", Json::array({Json{{"idVentaDetalle", 501},
                                            {"nombreArticulo", "CABLE"},
                                            {"cantidad", 1},
                                            {"precioUnitario", 100.0},
                                            {"claveProdServ", "43223300"},
                                            {"claveUnidad", "H87"},
                                            {"objetoImp", "02"}}})},
                {"abonos", Json::array()}};
}

// The same sale 10 as ventaTimbrable(), in the summary form the history works with. Client 77 must
// match the client route served in init(), which holds the fiscal data.
VentaDocumentoResumen filaTimbrable() {
    return VentaDocumentoResumen::fromJson(Json{{"idVenta", 10},
                                                {"folio", "V-10"},
                                                {"tipoDocumento", "VENTA"},
                                                {"estadoDocumento", "CERRADA"},
                                                {"formaPago", "CONTADO"},
                                                {"total", 116.0},
                                                {"saldoPendiente", 0},
                                                {"formaPagoSat", "01"},
                                                {"idCliente", 77}});
}

// Pulsa, cuando aparece visible la ventana con ese nombre, su botón (una vez).
void pulsarCuandoAparezca(const QString& ventana, const QString& boton) {
    // The timer belongs to qApp because this function returns at once, long before the window
    // appears. Callers start it before the action that opens the window, so it is already polling
    // when the window shows.
    auto* reloj = new QTimer(qApp);
    reloj->setInterval(15);
    // The names are captured by value, as the caller's strings may be temporaries. With the timer
    // as context object, the connection ends when the timer is destroyed.
    QObject::connect(reloj, &QTimer::timeout, reloj, [reloj, ventana, boton] {
        for (QWidget* w : QApplication::allWidgets()) {
            if (!w->isVisible() || w->objectName() != ventana) continue;
            // If the window is visible but the button isn't there yet, the search goes on and the
            // next tick tries again.
            if (auto* b = w->findChild<QPushButton*>(boton)) {
                // deleteLater() is used because this code runs inside the timer's own signal. The
                // return straight after the click matters too: the click can close windows, and
                // the rest of the list could then hold pointers to destroyed widgets.
                reloj->deleteLater();
                b->click();
                return;
            }
        }
    });
    reloj->start();
}

} // namespace

// Follows the same scheme as the other committed actions: a factory builds an Accion and a slot
// runs it through comprometerYSalir for each row. What differs is the expectation about what stays
// on the device: these actions set colaConClave, and three of them replace the offline copy with
// copiaSinRed and anotadaSinCopia. The new creditor is the exception, with its whole sequence
// written out in its slot.
class PruebaAltasComprometidas : public QObject, protected MontajeComprometidas {
    Q_OBJECT

    Accion alta(const QString& ruta, const QString& tituloHecho, std::function<void()> empezar) {
        // Both client actions post to the same route and expect the same reply and queue
        // operation, so only the screen, the success title and the way to start them are
        // parameters.
        Accion a;
        a.ruta = ruta;
        a.rutaServidor = QStringLiteral("/clientes");
        // Cortada la conexión, el alta queda como la de sin red, con su clave.
        a.opCola = QStringLiteral("crear");
        a.colaConClave = true;
        a.tituloHecho = tituloHecho;
        a.tituloPendiente = QStringLiteral("Offline");
        // The name returns in capitals although the actions type it as Rosa Medina, so the reply
        // can be told from the captured text.
        a.exito = clienteJson(12, "ROSA MEDINA");
        a.empezar = std::move(empezar);
        return a;
    }

    Accion clienteNuevo() {
        return alta(QStringLiteral("/agregar-cliente"), QStringLiteral("OK"), [] {
            // Looked up inside the lambda because alta() only stores it; the screen's controller
            // is needed when the action starts, not when it is described.
            auto& c = buscar<AgregarClienteController>();
            c.nombreCtrl.ponerTexto(QStringLiteral("Rosa Medina"));
            c.telefonoCtrl.ponerTexto(QStringLiteral("5512345678"));
            lanzar(c.guardarCliente(), QStringLiteral("prueba"));
        });
    }

    // El alta rápida del editor de ventas: su servicio es de la ruta del editor.
    Accion clienteDesdeVenta() {
        return alta(QStringLiteral("/crear-venta"), QStringLiteral("Cliente"), [] {
            // No form is filled here: the client goes straight to the service, through the wrapper
            // coroutine, which receives a copy.
            Cliente c;
            c.nombreCliente = QStringLiteral("Rosa Medina");
            c.telefonoCliente = QStringLiteral("5512345678");
            lanzar(altaRapidaCliente(c), QStringLiteral("prueba"));
        });
    }

    Accion articuloNuevo() {
        Accion a;
        a.ruta = QStringLiteral("/agregar-articulo");
        a.rutaServidor = QStringLiteral("/articulos");
        a.opCola = QStringLiteral("crear");
        a.colaConClave = true;
        a.tituloHecho = QStringLiteral("Guardado");
        a.tituloPendiente = QStringLiteral("Offline");
        a.exito = Json{{"idArticulo", 50}, {"nombreArticulo", "CABLE UTP"}};
        a.empezar = [] {
            auto& c = buscar<AgregarArticulosController>();
            // Shortens the wait of the SKU validation, so the row isn't held up by it. It is set
            // before the SKU is typed, for that text to be checked with the short wait.
            c.validacionSku().fijarEspera(10ms);
            c.nombreCtrl.ponerTexto(QStringLiteral("Cable utp"));
            c.skuCtrl.ponerTexto(QStringLiteral("cab-1"));
            c.precioVentaCtrl.ponerTexto(QStringLiteral("10"));
            c.precioCompraCtrl.ponerTexto(QStringLiteral("5"));
            // Saving has to wait for department 3, the only one init() serves, and for the SKU
            // check. Asking only that no validation is running isn't enough, since that may also
            // be true before it begins; has_value() shows that there is a result.
            QVERIFY(hastaQue([&] {
                return c.idDepartamento.value() == 3 && !c.validandoSku() && c.skuDisponible().has_value();
            }));
            lanzar(c.guardar(), QStringLiteral("prueba"));
        };
        return a;
    }

    // El timbrado de una venta desde el historial (el que otras pantallas crean para timbrar).
    Accion timbrado() {
        Accion a;
        a.ruta = QStringLiteral("/timbrar");
        a.rutaServidor = QStringLiteral("/ventas/10/facturar");
        a.opCola = QStringLiteral("POST");
        a.tituloHecho = QStringLiteral("CFDI timbrado");
        a.tituloPendiente = QStringLiteral("Facturar");
        // The stamped sale comes nested in the reply and repeats the uuid of the outer level, so
        // both must be changed together.
        a.exito = Json{{"uuid", "UUID-1"},
                       {"estadoFactura", "TIMBRADA"},
                       {"venta", Json{{"idVenta", 10}, {"folio", "V-10"}, {"estadoFactura", "TIMBRADA"},
                                      {"uuidCfdi", "UUID-1"}, {"serieFactura", "A"}, {"folioCfdi", 15}}}};
        // No offline copy is expected for this action, unlike the client and article actions,
        // which leave the flag untouched.
        a.copiaSinRed = false;
        // Sin respuesta queda en duda: la siguiente sincronización lo pide otra vez con su clave.
        a.anotadaSinCopia = true;
        a.colaConClave = true;
        // The only action here that sets this flag.
        a.claveDelDocumento = true;
        a.empezar = [] {
            // Armed before the invoicing starts, because iniciarFacturacion needs the button of
            // the preliminary review to be pressed before it can go on to the stamping request.
            pulsarCuandoAparezca(QStringLiteral("revisionPreviaFactura"), QStringLiteral("timbrarCfdi"));
            lanzar(buscar<HistorialVentasController>().iniciarFacturacion(filaTimbrable()), QStringLiteral("prueba"));
        };
        return a;
    }

    // El complemento de pago de un abono, timbrado desde los pagos de una venta ya facturada.
    Accion complementoPago() {
        Accion a;
        a.ruta = QStringLiteral("/abonos-venta");
        // Sale 12 is distinct from sale 10 of timbrado(), and the server route depends on the
        // abono, 900, not on the sale.
        a.argumentos = QVariantMap{{QStringLiteral("idVenta"), 12}};
        a.rutaServidor = QStringLiteral("/ventas/abonos/900/facturar-pago");
        a.opCola = QStringLiteral("POST");
        a.tituloHecho = QStringLiteral("CFDI P");
        a.tituloPendiente = QStringLiteral("CFDI P");
        a.exito = Json{{"uuidCfdiPago", "UUID-P"}};
        a.copiaSinRed = false;
        a.anotadaSinCopia = true;
        a.colaConClave = true;
        a.empezar = [] {
            auto& c = buscar<AbonosVentaController>();
            // The load must end before the sale is replaced below; otherwise a late result could
            // overwrite it.
            QVERIFY(hastaQue([&] { return !c.cargando.value(); }));
            // Puts an already stamped sale in the controller by hand, with the uuid of its
            // invoice, so the complement starts from an invoiced sale without a server reply for
            // it.
            c.venta = VentaDocumento::fromJson(Json{{"idVenta", 12}, {"folio", "V-12"}, {"estadoFactura", "TIMBRADA"},
                                                    {"uuidCfdi", "UUID-I"}, {"total", 116.0}});
            // Picks the payment form in the dialog; as with the invoice review, the timer is set
            // before the call that opens it.
            pulsarCuandoAparezca(QStringLiteral("dialogoFormaPagoComplemento"), QStringLiteral("formaPagoSat03"));
            // The id 900 must match the one in rutaServidor, or the request would go to a route
            // other than the expected one.
            lanzar(c.timbrarComplementoPago(VentaAbono::fromJson(
                       Json{{"idVentaAbono", 900}, {"tipoMovimiento", "ABONO"}, {"montoAbono", 50}})),
                   QStringLiteral("prueba"));
        };
        return a;
    }

    // El abono a la cinta de un acreedor, mandado desde su diálogo (que sigue abierto mientras
    // espera).
    Accion abonoCinta() {
        Accion a;
        a.ruta = QStringLiteral("/deudas/cinta");
        // The type and the holder's id are the same as in the server route and in the cinta that
        // init() serves.
        a.argumentos = QVariantMap{{QStringLiteral("tipo"), QStringLiteral("acreedor")}, {QStringLiteral("idTitular"), 7}};
        a.rutaServidor = QStringLiteral("/cuentas-cxp/acreedor/7/abono");
        a.opCola = QStringLiteral("abonar");
        a.colaConClave = true;
        a.tituloHecho = QStringLiteral("Deudas");
        a.tituloFallo = QStringLiteral("Deudas");
        a.tituloPendiente = QStringLiteral("Deudas");
        // Follows from the abono of 50 on the balance of 100 that the screen loaded.
        a.exito = Json{{"cinta", cintaJson(50)}};
        a.copiaSinRed = false;
        a.anotadaSinCopia = true;
        // El comprobante viaja en la copia, byte por byte.
        a.revisarCopia = [](const Json& payload) {
            QCOMPARE(json::leerDoble(payload, "monto"), 50.0);
            const Json comprobante = payload.value("comprobante", Json::object());
            // The receipt travels as base64 inside the JSON, so it is decoded before comparing.
            // The length is explicit: one byte for \x89, three for PNG, one space and six for
            // recibo make 11. The first byte is outside ASCII, so a conversion to text along the
            // way would show up as a difference.
            QCOMPARE(QByteArray::fromBase64(json::leerTexto(comprobante, "base64").toLatin1()),
                     QByteArray("\x89PNG recibo", 11));
            QCOMPARE(json::leerTexto(comprobante, "nombre"), QStringLiteral("recibo.png"));
        };
        a.empezar = [] {
            auto& c = buscar<DeudasCintaController>();
            // Besides the end of loading, the cinta itself must be present, since the abono is
            // made against it.
            QVERIFY(hastaQue([&] { return !c.cargando.value() && c.cinta.value(); }));
            // Stands in for the dialog without opening a window. It calls guardar and stays
            // suspended until the sending ends, which reproduces a dialog that remains open. It
            // returns the data if guardar reports true and nullopt otherwise.
            c.dialogos.abonar = [](QString, double, QStringList, std::optional<QString>,
                                   GuardarAbonoDeuda guardar) -> QCoro::Task<std::optional<DatosAbonoDeuda>> {
                DatosAbonoDeuda d;
                d.monto = 50;
                d.metodoPago = QStringLiteral("EFECTIVO");
                d.fuente = QStringLiteral("CAJA");
                d.comprobante = ComprobanteArchivo{QByteArray("\x89PNG recibo", 11), QStringLiteral("recibo.png"),
                                                   QStringLiteral("image/png")};
                // The task is kept in a local variable and then moved into co_await, so it lives
                // in the coroutine frame until the wait begins.
                auto envio = guardar(d);
                const bool hecho = co_await std::move(envio);
                co_return hecho ? std::optional<DatosAbonoDeuda>(d) : std::nullopt;
            };
            lanzar(c.abonar(), QStringLiteral("prueba"));
        };
        return a;
    }

private Q_SLOTS:
    // Prepares everything for all the actions, whichever one the row uses. The mount comes first
    // because backend_ and the services depend on it; the replies are set before the routes are
    // opened, so the screens find them when they load.
    void init() {
        montarComprometidas();
        auto& r = Registro::instancia();
        r.crear<ApiClienteService>();
        r.crear<ApiArticuloService>();
        r.crear<ApiDepartamentoService>();
        r.crear<ApiGrupoEtiquetaService>();
        r.crear<ApiCategoriaArticuloService>();
        r.crear<ApiSubCategoriaArticuloService>();
        r.crear<ApiSubGrupoService>();
        r.crear<ApiGrupoCompatibilidadService>();
        r.crear<ApiAlmacenService>();
        r.crear<OfflineArticuloRepository>();
        // With a single department, and a category that belongs to it, the article form can settle
        // on department 3, which articuloNuevo() waits for.
        backend_->responder("GET", "/departamentos", 200, Json::array({Json{{"idDepartamento", 3}}}));
        backend_->responder("GET", "/categorias-articulo", 200,
                            Json::array({Json{{"idCategoriaArticulo", 4}, {"idDepartamento", 3}}}));
        backend_->responder("GET", "/subcategorias-articulo", 200, Json::array());
        backend_->responder("GET", "/grupos-etiquetas", 200, Json::array());
        backend_->responder("GET", "/articulos", 200, Json::array());
        backend_->responder("GET", "/grupos-compatibilidad", 200, Json::array());
        backend_->responder("GET", "/almacen/stock-decimal", 200, Json{{"activo", false}});
        // Both SKU checks answer that the code doesn't exist, so cab-1 is free and the article can
        // be saved.
        backend_->responder("GET", "/articulos/validar-sku", 200, Json{{"existe", false}});
        backend_->responder("GET", "/articulos/validar-sku-proveedor", 200, Json{{"existe", false}});
        // The id varies, so these two routes are patterns: /articulos/50/relacionados matches,
        // while /articulos/50 doesn't because of the closing anchor.
        backend_->responder("GET", "^/articulos/\\d+/relacionados$", 200, Json{{"relaciones", Json::array()}});
        backend_->responder("PUT", "^/articulos/\\d+/relacionados$", 200, Json{{"relaciones", Json::array()}});
        r.crear<ApiVentasService>();
        r.crear<ApiCuentasCxpService>();
        r.crear<ApiEmpresaService>();
        backend_->responder("GET", "/ventas/10", 200, ventaTimbrable());
        // The client of filaTimbrable(), with the fiscal data that the invoicing reads before it
        // can stamp.
        backend_->responder("GET", "/clientes/77", 200,
                            Json{{"idCliente", 77},
                                 {"nombreCliente", "PUBLICO EN GENERAL"},
                                 {"rfcCliente", "XAXX010101000"},
                                 {"nombreFacturacion", "PUBLICO EN GENERAL"},
                                 {"regimenFiscalCliente", "616"},
                                 {"codigoPostalFiscal", "37000"},
                                 {"usoCfdiCliente", "S01"}});
        // The company reports its invoicing as configured, with the series A that also appears in
        // the stamped sale.
        backend_->responder("GET", "/empresa", 200,
                            Json{{"empresa",
                                  {{"direccionEmpresa", "Centro, CP 37000"},
                                   {"serieFactura", "A"},
                                   {"formaPagoSatDefault", "03"},
                                   {"facturacion", {{"estaConfigurada", true}, {"serieFactura", "A"}}}}}});
        // An empty object: the check reports nothing about the client.
        backend_->responder("GET", "/ventas/10/facturar/check-efos", 200, Json::object());
        // The starting balance, from which abonoCinta() takes 50.
        backend_->responder("GET", "/cuentas-cxp/acreedor/7", 200, cintaJson(100));
        backend_->responder("GET", "/clientes", 200, Json::array({clienteJson(3, "PUBLICO EN GENERAL")}));
        // Most routes use their own binding. /timbrar registers the history controller directly,
        // in its embedded form, and /deudas is there for the new creditor, which is started from
        // the list.
        abrirNavegador({
            {QStringLiteral("/agregar-cliente"), [] { AgregarClienteBinding().dependencies(); }, {}, {}},
            {QStringLiteral("/crear-venta"), [] { CrearVentaBinding().dependencies(); }, {}, {}},
            {QStringLiteral("/agregar-articulo"), [] { AgregarArticulosBinding().dependencies(); }, {}, {}},
            {QStringLiteral("/timbrar"),
             [] {
                 // De la ruta: se va con ella.
                 Registro::instancia().poner(
                     std::make_unique<HistorialVentasController>(OpcionesHistorialVentas{.embebido = true}), {},
                     false);
             },
             {},
             {}},
            {QStringLiteral("/deudas/cinta"), [] { DeudasCintaBinding().dependencies(); }, {}, {}},
            {QStringLiteral("/deudas"), [] { DeudasBinding().dependencies(); }, {}, {}},
            {QStringLiteral("/abonos-venta"), [] { AbonosVentaBinding().dependencies(); }, {}, {}},
        });
    }
    // Runs after each row, even a failed one, so the timers, services and replies of one case
    // aren't carried on by a mount left standing.
    void cleanup() { desmontarComprometidas(); }

    // The three-part rule for each pair below: the _data name gives the rows, columnasSalida()
    // must come before filasSalida() because Qt Test needs columns before rows, and the slot reads
    // them by name.
    void clienteDesdeSuFormulario_data() {
        columnasSalida();
        filasSalida();
    }
    void clienteDesdeSuFormulario() {
        QFETCH(QString, salida);
        QFETCH(QString, desenlace);
        comprometerYSalir(clienteNuevo(), salida, desenlace);
    }

    void clienteDesdeLaVenta_data() {
        columnasSalida();
        filasSalida();
    }
    // Same rows as the form, but the work starts in a service that belongs to the editor's route
    // rather than in a screen controller.
    void clienteDesdeLaVenta() {
        QFETCH(QString, salida);
        QFETCH(QString, desenlace);
        comprometerYSalir(clienteDesdeVenta(), salida, desenlace);
    }

    void articuloDesdeSuFormulario_data() {
        columnasSalida();
        filasSalida();
    }
    void articuloDesdeSuFormulario() {
        QFETCH(QString, salida);
        QFETCH(QString, desenlace);
        comprometerYSalir(articuloNuevo(), salida, desenlace);
    }

    void timbradoDeVenta_data() {
        columnasSalida();
        filasSalida();
    }
    // The review window is answered by the timer inside the action, so each row needs a visible
    // window for the click to happen.
    void timbradoDeVenta() {
        QFETCH(QString, salida);
        QFETCH(QString, desenlace);
        comprometerYSalir(timbrado(), salida, desenlace);
    }

    void complementoDePago_data() {
        columnasSalida();
        filasSalida();
    }
    void complementoDePago() {
        QFETCH(QString, salida);
        QFETCH(QString, desenlace);
        comprometerYSalir(complementoPago(), salida, desenlace);
    }

    // El alta de un acreedor se manda con su diálogo abierto; dejada la lista mientras espera,
    // sigue hasta el servidor y el shell la avisa.
    void acreedorNuevoTrasSalir_data() {
        // There is a single column because the server's outcome is fixed: it always replies with
        // success. Closing the window isn't among the three ways out.
        QTest::addColumn<QString>("salida");
        for (const char* salida : {"atras", "otraRuta", "sesion"})
            QTest::newRow(salida) << QString::fromLatin1(salida);
    }
    void acreedorNuevoTrasSalir() {
        QFETCH(QString, salida);
        const QString ruta = QStringLiteral("/cuentas-cxp/acreedores");
        // The list of debts loads empty, without creditors, so the flow has to create one.
        backend_->responder("GET", "/cuentas-cxp/resumen", 200, Json::object());
        backend_->responder("GET", ruta, 200, Json::array());
        // The 150 ms delay leaves time to abandon the screen between the arrival of the request
        // and its reply; with an immediate reply nothing would be pending on leaving.
        backend_->responderCon("POST", ruta, [](const PeticionRecibida&) {
            return RespuestaFalsa::json(200, Json{{"idAcreedor", 9}, {"nombre", "DON PEPE"}}).conRetraso(150);
        });
        QVERIFY(nav_->irA(QStringLiteral("/deudas")));
        auto& c = buscar<DeudasController>();
        // These canned answers lead agregarDeuda() to the dialog for a new creditor without
        // opening any window.
        c.dialogos.aQuien = [](bool) -> QCoro::Task<std::optional<bool>> { co_return false; };
        c.dialogos.elegirTitular = [](QString, QList<OpcionTitular>,
                                      std::optional<QString>) -> QCoro::Task<std::optional<qint64>> { co_return -1; };
        // Like the abono dialog, it waits for the save before returning, so the dialog is still
        // open when the screen is left.
        c.dialogos.nuevoAcreedor = [](GuardarNuevoAcreedor guardar) -> QCoro::Task<std::optional<DatosNuevoAcreedor>> {
            DatosNuevoAcreedor d;
            d.nombre = QStringLiteral("Don Pepe");
            auto envio = guardar(d);
            const bool hecho = co_await std::move(envio);
            co_return hecho ? std::optional<DatosNuevoAcreedor>(d) : std::nullopt;
        };
        lanzar(c.agregarDeuda(), QStringLiteral("prueba"));
        // Leaving before the request has arrived would test something else: an action not yet
        // sent.
        QVERIFY(hastaQue([&] { return backend_->cuantas("POST", ruta) >= 1; }));
        salir(salida);
        // The count is checked after the committed work has finished, so that a second sending
        // during it would also be seen.
        QVERIFY(hastaQue([] { return TrabajoComprometido::enCurso() == 0; }));
        QCOMPARE(backend_->cuantas("POST", ruta), 1);
        // Tras cerrar la sesión, el aviso espera a que el cajero vuelva.
        if (salida == u"sesion") {
            // The notice is held for this cashier, exactly one, and the same user has to enter
            // again for it to be shown. In the other two exits the session stays open and this
            // step is skipped.
            QVERIFY(hastaQue([] { return SesionUsuario::avisosEnEspera(kCajero) == 1; }));
            entrar(kCajero, kEmpresaCajero);
        }
        // The message carries the name as typed, Don Pepe, not the DON PEPE of the reply. The
        // second argument prints the notice actually found if the wait runs out.
        QVERIFY2(hastaQue([] { return mensajeDelAviso() == QStringLiteral(u"Acreedor «Don Pepe» registrado"); }),
                 qPrintable(mensajeDelAviso()));
        QCOMPARE(tituloDelAviso(), QStringLiteral("Deudas"));
    }

    void abonoACinta_data() {
        columnasSalida();
        filasSalida();
    }
    // In the rows that leave a copy on the device, revisarCopia adds the check of the receipt to
    // the common ones.
    void abonoACinta() {
        QFETCH(QString, salida);
        QFETCH(QString, desenlace);
        comprometerYSalir(abonoCinta(), salida, desenlace);
    }
};

NUVRA_PRUEBA(PruebaAltasComprometidas)

#include "prueba_altas_comprometidas.moc"
