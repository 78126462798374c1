// Lo que el usuario comprometió en una pantalla sigue cuando sale de ella como sale un usuario
// (atrás, otra ruta, cerrar sesión, cerrar la ventana) y la respuesta llega tarde: el servidor
// termina con un documento o la cola con una fila, nunca ninguno ni dos, y el shell dice cómo
// terminó.
#include "apoyo/avisos_prueba.h"
#include "apoyo/backend_falso.h"
#include "apoyo/entorno.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/montaje_offline.h"
#include "apoyo/prueba.h"
#include "core/auth/app_capacidades.h"
#include "core/auth/auth_estado_app_service.h"
#include "core/network/crear_cliente_dio_api.h"
#include "core/offline/contexto_offline.h"
#include "core/offline/diario_escrituras.h"
#include "core/offline/interceptor_offline_generico.h"
#include "core/ui/app_banner.h"
#include "core/ui/dialogo_kit.h"
#include "data/auth/auth_token_provider.h"
#include "marco/http/peticiones_en_curso.h"
#include "marco/lanzar.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"
#include "marco/trabajo_comprometido.h"
#include "modulos/almacen/ajuste_stock/ajuste_stock_binding.h"
#include "modulos/home/home_binding.h"
#include "modulos/home/home_controller.h"
#include "modulos/almacen/ajuste_stock/ajuste_stock_controller.h"
#include "modulos/ventas/abonos_venta/abonos_venta_binding.h"
#include "modulos/ventas/abonos_venta/abonos_venta_controller.h"
#include "modulos/proveedores/deuda_proveedor/deuda_proveedor_binding.h"
#include "modulos/proveedores/deuda_proveedor/deuda_proveedor_controller.h"
#include "modulos/proveedores/ingresos_mercancia/ingreso_mercancia_binding.h"
#include "modulos/proveedores/ingresos_mercancia/ingreso_mercancia_controller.h"
#include "services/api_almacen_service.h"
#include "services/api_articulo_service.h"
#include "services/api_ingreso_mercancia_service.h"
#include "services/api_precarga_compra_service.h"
#include "services/api_proveedor_service.h"
#include "services/api_ventas_service.h"
#include "services/capacidades_service.h"

#include <QLabel>
#include <QMainWindow>
#include <QSet>
#include <QStackedWidget>
#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

const QString kAjustar = QStringLiteral("/inventario/ajustar");
const QString kIngresos = QStringLiteral("/ingresos-mercancia");
const QString kPagoProveedor = QStringLiteral("/proveedores/4/pago");
const QString kAbonos = QStringLiteral("/ventas/31/abonos");

// Una acción comprometida vista desde su pantalla: dónde se abre, qué pide al servidor, qué
// deja en la cola sin red y cómo lo dice el shell.
struct Accion {
    QString ruta;
    QVariant argumentos;
    QString rutaServidor;
    QString opCola;
    QString tituloHecho;
    QString tituloPendiente;
    // El título del aviso cuando el servidor falla (503).
    QString tituloFallo = QStringLiteral("Error");
    Json exito;
    // La cola genérica guarda la petición tal cual, con su clave; una operación del equipo
    // lleva el UUID con que salió.
    bool peticionGenerica = false;
    // Con la ruta abierta: llena la pantalla y manda la acción.
    std::function<void()> empezar;
};

void columnasSalida() {
    QTest::addColumn<QString>("salida");
    QTest::addColumn<QString>("desenlace");
}

// Atrás, otra ruta y cerrar sesión × la respuesta tardía; la ventana cerrada corta la petición
// antes de cualquier respuesta.
void filasSalida() {
    for (const char* salida : {"atras", "otraRuta", "sesion"})
        for (const char* desenlace : {"exito", "corte", "503"})
            QTest::addRow("%s: %s", salida, desenlace) << QString::fromLatin1(salida) << QString::fromLatin1(desenlace);
    QTest::addRow("ventana") << QStringLiteral("ventana") << QStringLiteral("silencio");
}

RespuestaFalsa respuestaTardia(const QString& desenlace, const Json& exito) {
    if (desenlace == u"silencio") return RespuestaFalsa::silencio();
    RespuestaFalsa r = desenlace == u"corte"  ? RespuestaFalsa::corte()
                       : desenlace == u"503" ? RespuestaFalsa::json(503, Json{{"mensaje", "en mantenimiento"}})
                                             : RespuestaFalsa::json(200, exito);
    return r.conRetraso(150);
}

ArticuloListaItem tornillo() {
    ArticuloListaItem a;
    a.idArticulo = 9;
    a.nombre = QStringLiteral("Tornillo");
    a.sku = QStringLiteral("SKU-9");
    a.stock = 10;
    return a;
}

Json articuloJson(qint64 id, const char* nombre, double compra) {
    return Json{{"idArticulo", id},          {"nombre", nombre},          {"sku", "SKU-" + std::to_string(id)},
                {"stock", 5},                {"precioCompra", compra},    {"precioVenta", compra * 2},
                {"codigoBarras", "75" + std::to_string(id)}};
}

int filasEnCola(const QString& op) {
    return consultar(QStringLiteral("SELECT COUNT(*) FROM outbox WHERE op = ?"), {op}).toInt();
}

Json payloadEnCola(const QString& op) {
    return json::parsear(consultar(QStringLiteral("SELECT payloadJson FROM outbox WHERE op = ?"), {op}).toString())
        .value_or(Json::object());
}

} // namespace

class PruebaAccionesComprometidas : public QObject, protected MontajeCliente {
    Q_OBJECT

    std::unique_ptr<QMainWindow> ventana_;
    std::shared_ptr<RelojFalso> reloj_;
    // El navegador lee su tabla mientras vive.
    std::vector<PaginaRuta> tabla_;
    std::unique_ptr<Navegador> nav_;
    // Cuántas escrituras había anotadas en el diario cuando llegó cada petición al servidor.
    QList<int> anotadasAlLlegar_;

    void abrirNavegador() {
        auto* pila = new QStackedWidget(ventana_.get());
        ventana_->setCentralWidget(pila);
        auto etiqueta = [] { return new QLabel; };
        // Las pantallas son etiquetas: lo que cuenta es la ruta, que al cerrarse se lleva lo que
        // registró su enlace (el controlador real de la acción).
        tabla_ = {
            {QStringLiteral("/"), {}, etiqueta, {}},
            {QStringLiteral("/otra"), {}, etiqueta, {}},
            {AuthEstadoAppService::rutaLogin, {}, etiqueta, {}},
            {QStringLiteral("/almacen/ajuste-stock"), [] { AjusteStockBinding().dependencies(); }, etiqueta, {}},
            {QStringLiteral("/ingreso-mercancia"), [] { IngresoMercanciaBinding().dependencies(); }, etiqueta, {}},
            {QStringLiteral("/detalle-ingreso-mercancia"), {}, etiqueta, {}},
            {QStringLiteral("/deuda-proveedor"), [] { DeudaProveedorBinding().dependencies(); }, etiqueta, {}},
            {QStringLiteral("/abonos-venta"), [] { AbonosVentaBinding().dependencies(); }, etiqueta, {}},
            // El inicio con su caja, abierto sobre la raíz para poder volver de él.
            {QStringLiteral("/inicio"), [] { HomeBinding().dependencies(); }, etiqueta, {}},
        };
        nav_ = std::make_unique<Navegador>(*pila, tabla_);
        nav_->reemplazarTodoCon(QStringLiteral("/"));
    }

    void salir(const QString& salida) {
        if (salida == u"atras") {
            QVERIFY(nav_->volver());
        } else if (salida == u"otraRuta") {
            QVERIFY(nav_->reemplazarCon(QStringLiteral("/otra")));
        } else if (salida == u"sesion") {
            // Como el cierre de sesión: se limpia lo de la sesión y se abre el inicio de sesión.
            esperar(buscar<AuthEstadoAppService>().limpiarTrasCierreSesion());
            QVERIFY(nav_->reemplazarTodoCon(AuthEstadoAppService::rutaLogin));
        } else {
            // Cerrar la ventana: al salir se cortan las peticiones y la ventana se lleva sus rutas.
            terminarPeticionesAlSalir();
            nav_.reset();
        }
    }

    int clavesDistintas(const QString& ruta) const {
        QSet<QString> claves;
        // Sin cabecera, la escritura se reconoce por el UUID de su cuerpo.
        for (const PeticionRecibida& p : backend_->peticiones("POST", ruta)) {
            const QString clave = p.cabecera("Idempotency-Key");
            claves.insert(clave.isEmpty() ? json::leerTexto(p.json(), "uuid") : clave);
        }
        return int(claves.size());
    }

    void contestar(const Accion& a, RespuestaFalsa r) {
        backend_->responderCon("POST", a.rutaServidor, [this, r](const PeticionRecibida&) {
            anotadasAlLlegar_ << DiarioEscrituras::anotadas();
            return r;
        });
    }

    // La acción, mandada desde su pantalla, que se deja como dice `salida` mientras espera.
    void comprometerYSalir(const Accion& a, const QString& salida, const QString& desenlace) {
        contestar(a, respuestaTardia(desenlace, a.exito));
        QVERIFY(nav_->irA(a.ruta, a.argumentos));
        a.empezar();
        QVERIFY(hastaQue([&] { return backend_->cuantas("POST", a.rutaServidor) >= 1; }));
        salir(salida);
        QVERIFY(hastaQue([] { return TrabajoComprometido::enCurso() == 0; }));
        QCOMPARE(TrabajoComprometido::enCurso(), 0);

        // Se anotó antes de salir al servidor y ya no está en duda.
        QVERIFY(!anotadasAlLlegar_.isEmpty());
        QCOMPARE(anotadasAlLlegar_.first(), 1);
        QCOMPARE(DiarioEscrituras::anotadas(), 0);
        // Una sola: en el servidor o en la cola. (Tras una conexión cortada Qt reenvía la misma
        // petición con la misma clave; lo que cuenta son las claves distintas.)
        QCOMPARE(clavesDistintas(a.rutaServidor), 1);
        const bool enCola = desenlace == u"corte" || salida == u"ventana";
        QCOMPARE(filasEnCola(a.opCola), enCola ? 1 : 0);
        if (enCola) {
            // La copia de la cola lleva el UUID con que salió: el servidor que sí la recibió la
            // reconoce y no la repite.
            const PeticionRecibida enviada = backend_->peticiones("POST", a.rutaServidor).first();
            if (a.peticionGenerica) {
                QCOMPARE(json::leerTexto(payloadEnCola(a.opCola), "idempotencyKey"), enviada.cabecera("Idempotency-Key"));
            } else {
                QCOMPARE(json::leerTexto(payloadEnCola(a.opCola), "opUuid"), json::leerTexto(enviada.json(), "uuid"));
            }
        }
        if (salida == u"ventana") return;
        const QString titulo = desenlace == u"exito"   ? a.tituloHecho
                               : desenlace == u"corte" ? a.tituloPendiente
                                                       : a.tituloFallo;
        QVERIFY2(hastaQue([&] { return tituloDelAviso() == titulo; }), qPrintable(tituloDelAviso()));
        if (desenlace != u"503") return;

        // Sin respuesta cierta (503): la pantalla abierta otra vez manda la misma acción con la
        // misma clave, así el servidor que sí la hizo no la repite; tras cerrar la sesión, la
        // clave era de quien salió y la acción es otra.
        contestar(a, RespuestaFalsa::json(200, a.exito));
        // Una clave nueva sería otra: las claves llevan el momento en que se crean.
        reloj_->avanzarMs(60000);
        if (salida == u"sesion") {
            // Entra otra vez con sus derechos.
            buscar<CapacidadesService>().capacidades = AppCapacidades::desdeRol(QStringLiteral("ADMINISTRADOR"));
            QVERIFY(nav_->reemplazarTodoCon(QStringLiteral("/")));
        }
        QVERIFY(nav_->irA(a.ruta, a.argumentos));
        a.empezar();
        QVERIFY(hastaQue([&] { return backend_->cuantas("POST", a.rutaServidor) >= 2; }));
        QVERIFY(hastaQue([] { return TrabajoComprometido::enCurso() == 0; }));
        QCOMPARE(clavesDistintas(a.rutaServidor), salida == u"sesion" ? 2 : 1);
        QCOMPARE(filasEnCola(a.opCola), 0);
    }

    Accion ajuste() {
        Accion a;
        a.ruta = QStringLiteral("/almacen/ajuste-stock");
        a.rutaServidor = kAjustar;
        a.opCola = QStringLiteral("inventario.ajuste");
        a.tituloHecho = QStringLiteral("Ajuste guardado");
        a.tituloPendiente = QStringLiteral("Ajuste pendiente");
        a.exito = Json{{"stockAntes", 10}, {"stockDespues", 7}};
        a.empezar = [] {
            auto& c = buscar<AjusteStockController>();
            c.ponerArticulo(tornillo());
            c.cambiarSentido(true);
            c.cantidad = QStringLiteral("3");
            lanzar(c.guardar(), QStringLiteral("prueba"));
        };
        return a;
    }

    Accion ingreso() {
        Accion a;
        a.ruta = QStringLiteral("/ingreso-mercancia");
        a.rutaServidor = kIngresos;
        a.opCola = QStringLiteral("ingreso.crear");
        a.tituloHecho = QStringLiteral("Ingreso");
        a.tituloPendiente = QStringLiteral("Ingreso pendiente");
        a.exito = Json{{"idIngresoMercancia", 77}};
        a.empezar = [] {
            auto& c = buscar<IngresoMercanciaController>();
            c.imprimirEtiquetas = [](QList<DatosEtiquetaArticulo>, QString) -> QCoro::Task<> { co_return; };
            c.preguntarContinuarBorrador = [](QString) -> QCoro::Task<std::optional<bool>> { co_return std::nullopt; };
            QVERIFY(hastaQue([&] {
                return !c.cargando.value() && !c.articulos.value().isEmpty() && c.proveedorSeleccionado.value();
            }));
            c.elegirArticuloDesdeBusqueda(*c.articuloPorId(1));
            c.campoCantidad.ponerTexto(QStringLiteral("2"));
            c.agregarLinea();
            QCOMPARE(c.lineas.value().size(), 1);
            lanzar(c.guardarIngreso(), QStringLiteral("prueba"));
        };
        return a;
    }

    Accion pagoProveedor() {
        Accion a;
        a.ruta = QStringLiteral("/deuda-proveedor");
        a.rutaServidor = kPagoProveedor;
        a.opCola = QStringLiteral("POST");
        a.tituloHecho = QStringLiteral("Listo");
        a.tituloPendiente = QStringLiteral("Offline");
        a.exito = Json{{"idProveedor", 4}, {"nombreProveedor", "Redes del Norte"}, {"deudaProveedor", 50}};
        a.peticionGenerica = true;
        a.empezar = [] {
            auto& c = buscar<DeudaProveedorController>();
            // Primero termina de leer la lista.
            QVERIFY(hastaQue([&] { return !c.ocupado.value(); }));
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
        Accion a;
        a.ruta = QStringLiteral("/inicio");
        a.rutaServidor = rutaServidor;
        a.opCola = op;
        a.tituloHecho = titulo;
        a.tituloPendiente = pendiente;
        a.tituloFallo = titulo;
        a.exito = std::move(exito);
        a.empezar = [mandar] {
            auto& c = buscar<HomeController>();
            c.capacidades = AppCapacidades::desdeRol(QStringLiteral("ADMINISTRADOR"));
            mandar(c);
        };
        return a;
    }

    Accion entregaCaja() {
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
    void init() {
        montarBackend();
        ContextoOffline::ponerConsultaUsuario({});
        ContextoOffline::ponerConsultaEmpresa([] { return 1; });
        abrirBaseOffline(rutaBaseOffline(QStringLiteral("nuvra_offline_comprometidas.db")));
        registrarConectividadFalsa();
        registrarRepositoriosOffline();
        ponerFabricaInterceptorOffline([] { return std::make_shared<InterceptorOfflineGenerico>(); });
        reloj_ = instalarRelojFalso(QDateTime(QDate(2026, 3, 5), QTime(9, 7, 2, 120)));
        auto& r = Registro::instancia();
        r.crear<AuthTokenProvider>().establecerTokenEnMemoria(QStringLiteral("tok"));
        r.crear<AuthEstadoAppService>();
        r.crear<ApiAlmacenService>();
        r.crear<ApiArticuloService>();
        r.crear<ApiProveedorService>();
        r.crear<ApiIngresoMercanciaService>();
        r.crear<ApiPrecargaCompraService>();
        r.crear<ApiVentasService>();
        r.crear<CapacidadesService>().capacidades = AppCapacidades::desdeRol(QStringLiteral("ADMINISTRADOR"));
        backend_->responder("GET", "/articulos", 200,
                            Json::array({articuloJson(1, "Cable UTP", 10), articuloJson(2, "Canaleta", 30)}));
        backend_->responder("GET", "/proveedores", 200,
                            Json::array({Json{{"idProveedor", 4}, {"nombreProveedor", "Redes del Norte"}}}));
        anotadasAlLlegar_.clear();
        ventana_ = std::make_unique<QMainWindow>();
        ventana_->resize(900, 700);
        ventana_->show();
        abrirNavegador();
    }
    void cleanup() {
        AppBanner::cerrarActual();
        while (DialogoKit* d = DialogoKit::tope())
            d->cerrarCon({});
        nav_.reset();
        ventana_.reset();
        desmontarBackend();
        ContextoOffline::ponerConsultaEmpresa({});
    }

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

NUVRA_PRUEBA(PruebaAccionesComprometidas)

#include "prueba_acciones_comprometidas.moc"
