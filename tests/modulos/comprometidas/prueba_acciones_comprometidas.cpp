// Lo que el usuario comprometió en una pantalla sigue cuando sale de ella como sale un usuario
// (atrás, otra ruta, cerrar sesión, cerrar la ventana) y la respuesta llega tarde: el servidor
// termina con un documento o la cola con una fila, nunca ninguno ni dos, y el shell dice cómo
// terminó.
#include "apoyo/prueba.h"
#include "modulos/almacen/ajuste_stock/ajuste_stock_binding.h"
#include "modulos/almacen/ajuste_stock/ajuste_stock_controller.h"
#include "modulos/comprometidas/montaje_comprometidas.h"
#include "modulos/home/home_binding.h"
#include "modulos/home/home_controller.h"
#include "modulos/ventas/abonos_venta/abonos_venta_binding.h"
#include "modulos/ventas/abonos_venta/abonos_venta_controller.h"
#include "modulos/proveedores/deuda_proveedor/deuda_proveedor_binding.h"
#include "modulos/proveedores/deuda_proveedor/deuda_proveedor_controller.h"
#include "modulos/proveedores/ingresos_mercancia/ingreso_mercancia_binding.h"
#include "modulos/proveedores/ingresos_mercancia/ingreso_mercancia_controller.h"
#include "modulos/proveedores/ingresos_mercancia/precarga_compra_borrador_store.h"
#include "services/api_almacen_service.h"
#include "services/api_articulo_service.h"
#include "services/api_ingreso_mercancia_service.h"
#include "services/api_precarga_compra_service.h"
#include "services/api_proveedor_service.h"
#include "services/api_ventas_service.h"

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// The ids inside these routes are tied to the actions below: 4 is the supplier that
// pagoProveedor() selects, and 31 is the idVenta that abonoVenta() passes as argument. Change one
// side and the other has to follow.
const QString kAjustar = QStringLiteral("/inventario/ajustar");
const QString kIngresos = QStringLiteral("/ingresos-mercancia");
const QString kPagoProveedor = QStringLiteral("/proveedores/4/pago");
const QString kAbonos = QStringLiteral("/ventas/31/abonos");

// The stock of 10 is the starting point of the reply in ajuste(), which reports 10 before and 7
// after.
ArticuloListaItem tornillo() {
    ArticuloListaItem a;
    a.idArticulo = 9;
    a.nombre = QStringLiteral("Tornillo");
    a.sku = QStringLiteral("SKU-9");
    a.stock = 10;
    return a;
}

// Derives the remaining fields from the id and the purchase price: id 1 with price 10 gives SKU-1,
// bar code 751 and a sale price of 20.
Json articuloJson(qint64 id, const char* nombre, double compra) {
    return Json{{"idArticulo", id},          {"nombre", nombre},          {"sku", "SKU-" + std::to_string(id)},
                {"stock", 5},                {"precioCompra", compra},    {"precioVenta", compra * 2},
                {"codigoBarras", "75" + std::to_string(id)}};
}

} // namespace

// Each factory describes one committed action as an Accion: the screen, the server route, the
// queue operation, the expected titles, the successful reply and the function that starts it. The
// slots fetch a way of leaving and an outcome from their data row and pass both, with the Accion,
// to comprometerYSalir. A new action therefore needs a factory, a route in init() and a pair of
// slots.
class PruebaAccionesComprometidas : public QObject, protected MontajeComprometidas {
    Q_OBJECT

    Accion ajuste() {
        Accion a;
        a.ruta = QStringLiteral("/almacen/ajuste-stock");
        a.rutaServidor = kAjustar;
        a.opCola = QStringLiteral("inventario.ajuste");
        a.tituloHecho = QStringLiteral("Ajuste guardado");
        a.tituloPendiente = QStringLiteral("Ajuste pendiente");
        // Agrees with what empezar captures: 10 in stock, a quantity of 3, 7 left.
        a.exito = Json{{"stockAntes", 10}, {"stockDespues", 7}};
        a.empezar = [] {
            // The controller is looked up when empezar runs, not when the Accion is built. The
            // Accion is made as an argument, before comprometerYSalir begins, so a reference taken
            // out here would be too early.
            auto& c = buscar<AjusteStockController>();
            c.ponerArticulo(tornillo());
            c.cambiarSentido(true);
            c.cantidad = QStringLiteral("3");
            // Started without being awaited: empezar is a plain function that returns while the
            // save may still be pending, which leaves the test free to abandon the screen.
            lanzar(c.guardar(), QStringLiteral("prueba"));
        };
        return a;
    }

    // Con `conPrecarga`, lo capturado viene de la precarga de un documento: su borrador queda
    // guardado y sus alias se mandan cuando el ingreso se registra.
    Accion ingreso(bool conPrecarga = false) {
        Accion a;
        a.ruta = QStringLiteral("/ingreso-mercancia");
        a.rutaServidor = kIngresos;
        a.opCola = QStringLiteral("ingreso.crear");
        a.tituloHecho = QStringLiteral("Ingreso");
        a.tituloPendiente = QStringLiteral("Ingreso pendiente");
        a.exito = Json{{"idIngresoMercancia", 77}};
        // conPrecarga is captured by value because the lambda is stored in the Accion and runs
        // after ingreso() has returned.
        a.empezar = [conPrecarga] {
            auto& c = buscar<IngresoMercanciaController>();
            // The label printing and the question about continuing a draft are replaced by
            // coroutines that finish at once, so neither waits for a person. The nullopt stands
            // for a question left without an answer.
            c.imprimirEtiquetas = [](QList<DatosEtiquetaArticulo>, QString) -> QCoro::Task<> { co_return; };
            c.preguntarContinuarBorrador = [](QString) -> QCoro::Task<std::optional<bool>> { co_return std::nullopt; };
            // All three conditions are needed: loading has ended, there are articles to pick from,
            // and a supplier is selected. On timeout QVERIFY returns from this lambda, so nothing
            // after it is captured or sent.
            QVERIFY(hastaQue([&] {
                return !c.cargando.value() && !c.articulos.value().isEmpty() && c.proveedorSeleccionado.value();
            }));
            // The dereference relies on article 1 being in the list that init() serves and that
            // the wait above saw loaded.
            c.elegirArticuloDesdeBusqueda(*c.articuloPorId(1));
            c.campoCantidad.ponerTexto(QStringLiteral("2"));
            c.agregarLinea();
            // Confirms that the line was really added; an ingreso without lines would not exercise
            // the save.
            QCOMPARE(c.lineas.value().size(), 1);
            if (conPrecarga) {
                BorradorPrecargaCompra borrador;
                borrador.resultadoJson = Json{{"folioProveedor", "F-12"}};
                PrecargaCompraBorradorStore().guardar(borrador);
                // Checks that the draft exists before saving. Without this, the later check that
                // it is gone would also pass if it had never been stored. Each call uses a new
                // store object, so the draft has to live outside the object.
                QVERIFY(PrecargaCompraBorradorStore().hayBorrador());
                PrecargaAplicada precarga;
                precarga.folioProveedor = QStringLiteral("F-12");
                // UTP-5E is the code that ingresoDePrecarga() later looks for in the request sent
                // to the alias route.
                precarga.alias = {AliasPrecargaLinea{QStringLiteral("UTP-5E"), QStringLiteral("CABLE UTP"), 1, std::nullopt, 1}};
                c.precargaAplicada = precarga;
            }
            lanzar(c.guardarIngreso(), QStringLiteral("prueba"));
        };
        return a;
    }

    // Unlike the adjustment and the ingreso, this payment expects a queue operation named after
    // the HTTP verb, and it sets colaConClave.
    Accion pagoProveedor() {
        Accion a;
        a.ruta = QStringLiteral("/deuda-proveedor");
        a.rutaServidor = kPagoProveedor;
        a.opCola = QStringLiteral("POST");
        a.tituloHecho = QStringLiteral("Listo");
        a.tituloPendiente = QStringLiteral("Offline");
        a.exito = Json{{"idProveedor", 4}, {"nombreProveedor", "Redes del Norte"}, {"deudaProveedor", 50}};
        a.colaConClave = true;
        a.empezar = [] {
            auto& c = buscar<DeudaProveedorController>();
            // Primero termina de leer la lista.
            QVERIFY(hastaQue([&] { return !c.ocupado.value(); }));
            // Built by hand with just the id and the name. The id must be 4, since it forms part
            // of kPagoProveedor.
            Proveedor p;
            p.idProveedor = 4;
            p.nombreProveedor = QStringLiteral("Redes del Norte");
            c.seleccionarProveedor(p);
            c.montoPago.ponerTexto(QStringLiteral("50"));
            lanzar(c.registrarPago(), QStringLiteral("prueba"));
        };
        return a;
    }

    Accion abonoVenta() {
        Accion a;
        a.ruta = QStringLiteral("/abonos-venta");
        a.argumentos = QVariantMap{{QStringLiteral("idVenta"), 31}};
        a.rutaServidor = kAbonos;
        a.opCola = QStringLiteral("venta.abono");
        a.tituloHecho = QStringLiteral("OK");
        a.tituloPendiente = QStringLiteral("Abono pendiente");
        // The figures match the 50 typed in empezar: a total of 100 less 50 leaves 50 pending.
        a.exito = Json{{"idVenta", 31}, {"folio", "V-31"}, {"total", 100}, {"saldoPendiente", 50}};
        a.empezar = [] {
            auto& c = buscar<AbonosVentaController>();
            // Primero termina de leer la venta.
            QVERIFY(hastaQue([&] { return !c.cargando.value(); }));
            c.montoCtrl().ponerTexto(QStringLiteral("50"));
            lanzar(c.registrarAbono(), QStringLiteral("prueba"));
        };
        return a;
    }

    // Entregar dinero y el corte de caja se mandan desde el inicio.
    Accion caja(const QString& rutaServidor, const QString& op, const QString& titulo, const QString& pendiente,
                Json exito, std::function<void(HomeController&)> mandar) {
        // Shared by both cash actions, which differ in route, operation, titles, reply and the
        // call that sends them. The success title is also used as the failure title.
        Accion a;
        a.ruta = QStringLiteral("/inicio");
        a.rutaServidor = rutaServidor;
        a.opCola = op;
        a.tituloHecho = titulo;
        a.tituloPendiente = pendiente;
        a.tituloFallo = titulo;
        a.exito = std::move(exito);
        // mandar is copied into the lambda, which outlives this call.
        a.empezar = [mandar] {
            auto& c = buscar<HomeController>();
            // Set before mandar runs, so the action starts with administrator capabilities
            // assigned directly on the controller.
            c.capacidades = AppCapacidades::desdeRol(QStringLiteral("ADMINISTRADOR"));
            mandar(c);
        };
        return a;
    }

    Accion entregaCaja() {
        // The reply adds up with the 300 handed over below: 500 collected less 300 leaves 200
        // pending.
        return caja(QStringLiteral("/ventas/entrega-caja"), QStringLiteral("caja.entrega"), QStringLiteral("Caja"),
                    QStringLiteral("Entrega pendiente"),
                    Json{{"resumen", Json{{"cobrado", 500}, {"entregado", 300}, {"pendiente", 200}}}},
                    [](HomeController& c) {
                        lanzar(c.entregarCaja(QString(), QStringLiteral("turno de la mañana"), 300, 0),
                               QStringLiteral("prueba"));
                    });
    }

    Accion corteCaja() {
        return caja(QStringLiteral("/ventas/cortes"), QStringLiteral("caja.corte"), QStringLiteral("Corte"),
                    QStringLiteral("Corte pendiente"), Json{{"corte", Json{{"idCorte", 5}, {"folio", 5}}}},
                    [](HomeController& c) {
                        lanzar(c.realizarCorteCaja(), QStringLiteral("prueba"));
                    });
    }

private Q_SLOTS:
    // Qt Test runs this before every data row, so rows don't inherit services or replies from one
    // another. The mount goes first because the replies are set on its backend_, and the services
    // are registered before any screen is opened.
    void init() {
        montarComprometidas();
        auto& r = Registro::instancia();
        r.crear<ApiAlmacenService>();
        r.crear<ApiArticuloService>();
        r.crear<ApiProveedorService>();
        r.crear<ApiIngresoMercanciaService>();
        r.crear<ApiPrecargaCompraService>();
        r.crear<ApiVentasService>();
        // Article 1 and the single supplier are what ingreso() waits for and uses; removing either
        // would leave its wait unsatisfied.
        backend_->responder("GET", "/articulos", 200,
                            Json::array({articuloJson(1, "Cable UTP", 10), articuloJson(2, "Canaleta", 30)}));
        backend_->responder("GET", "/proveedores", 200,
                            Json::array({Json{{"idProveedor", 4}, {"nombreProveedor", "Redes del Norte"}}}));
        // Pairs each route with the binding that registers its dependencies. The ingreso detail
        // has none, as no test here looks up its controller.
        abrirNavegador({
            {QStringLiteral("/almacen/ajuste-stock"), [] { AjusteStockBinding().dependencies(); }, {}, {}},
            {QStringLiteral("/ingreso-mercancia"), [] { IngresoMercanciaBinding().dependencies(); }, {}, {}},
            {QStringLiteral("/detalle-ingreso-mercancia"), {}, {}, {}},
            {QStringLiteral("/deuda-proveedor"), [] { DeudaProveedorBinding().dependencies(); }, {}, {}},
            {QStringLiteral("/abonos-venta"), [] { AbonosVentaBinding().dependencies(); }, {}, {}},
            // El inicio con su caja, abierto sobre la raíz para poder volver de él.
            {QStringLiteral("/inicio"), [] { HomeBinding().dependencies(); }, {}, {}},
        });
    }
    // Qt Test also calls this when a row has failed, so the mount is taken down before the next
    // one.
    void cleanup() { desmontarComprometidas(); }


    // Qt Test finds the rows by the _data suffix, so both names must change together. The columns
    // must also be called salida and desenlace, the names QFETCH reads.
    void ajusteDeStock_data() {
        columnasSalida();
        filasSalida();
    }
    void ajusteDeStock() {
        QFETCH(QString, salida);
        QFETCH(QString, desenlace);
        comprometerYSalir(ajuste(), salida, desenlace);
    }

    void ingresoDeMercancia_data() {
        columnasSalida();
        filasSalida();
    }
    void ingresoDeMercancia() {
        QFETCH(QString, salida);
        QFETCH(QString, desenlace);
        comprometerYSalir(ingreso(), salida, desenlace);
    }

    // Registrado el ingreso (en el servidor o en la cola) con la pantalla ya cerrada, el borrador
    // de la precarga ya no se ofrece y sus alias se mandan si llegó al servidor, como con la
    // pantalla abierta.
    void ingresoDePrecarga_data() {
        // Lists its own rows instead of using filasSalida(): three ways out by two outcomes make
        // six, plus closing the window with a silent server, seven in all.
        columnasSalida();
        for (const char* salida : {"atras", "otraRuta", "sesion"})
            for (const char* desenlace : {"exito", "corte"})
                QTest::addRow("%s: %s", salida, desenlace) << QString::fromLatin1(salida) << QString::fromLatin1(desenlace);
        QTest::addRow("ventana") << QStringLiteral("ventana") << QStringLiteral("silencio");
    }
    void ingresoDePrecarga() {
        QFETCH(QString, salida);
        QFETCH(QString, desenlace);
        // Set before the action starts, because the aliases may be sent while comprometerYSalir is
        // still running.
        backend_->responder("POST", "/precarga-compra/alias", 200, Json{{"guardados", 1}});
        comprometerYSalir(ingreso(true), salida, desenlace);
        QVERIFY(hastaQue([] { return !PrecargaCompraBorradorStore().hayBorrador(); }));
        // Just the rows where the server confirmed the ingreso expect aliases; with a cut or a
        // silent server the count must stay at 0.
        const int alias = desenlace == u"exito" ? 1 : 0;
        QVERIFY(hastaQue([&] { return backend_->cuantas("POST", "/precarga-compra/alias") == alias; }));
        QCOMPARE(backend_->cuantas("POST", "/precarga-compra/alias"), alias);
        if (alias) {
            // The code captured from the document must arrive unchanged in the first line.
            const Json lineas = backend_->peticiones("POST", "/precarga-compra/alias").first().json().value("lineas", Json());
            QCOMPARE(json::leerTexto(lineas.at(0), "codigo"), QStringLiteral("UTP-5E"));
        }
    }

    void pagoAProveedor_data() {
        columnasSalida();
        filasSalida();
    }
    void pagoAProveedor() {
        QFETCH(QString, salida);
        QFETCH(QString, desenlace);
        comprometerYSalir(pagoProveedor(), salida, desenlace);
    }

    void abonoAVenta_data() {
        columnasSalida();
        filasSalida();
    }
    void abonoAVenta() {
        QFETCH(QString, salida);
        QFETCH(QString, desenlace);
        comprometerYSalir(abonoVenta(), salida, desenlace);
    }

    void entregarDinero_data() {
        columnasSalida();
        filasSalida();
    }
    void entregarDinero() {
        QFETCH(QString, salida);
        QFETCH(QString, desenlace);
        comprometerYSalir(entregaCaja(), salida, desenlace);
    }

    void corteDeCaja_data() {
        columnasSalida();
        filasSalida();
    }
    void corteDeCaja() {
        QFETCH(QString, salida);
        QFETCH(QString, desenlace);
        comprometerYSalir(corteCaja(), salida, desenlace);
    }
};

// The .moc include that follows is required because the Q_OBJECT class is defined in a .cpp file.
NUVRA_PRUEBA(PruebaAccionesComprometidas)

#include "prueba_acciones_comprometidas.moc"
