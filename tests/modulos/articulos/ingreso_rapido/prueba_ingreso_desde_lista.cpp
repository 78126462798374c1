/*
 * Runs quick entry from the article list and checks what the user notices afterwards: the banner
 * text and whether the list is read again. The list controller receives an article and its form,
 * hands the save to the registered service and shows the outcome over a real window. Reloads are
 * measured by counting GET /articulos on the fake backend before and after the call. That is why
 * init waits for the first load to end before a test takes its starting count.
 */
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "core/offline/connectivity_service.h"
#include "core/offline/interceptor_offline_generico.h"
#include "core/offline/offline_articulo_repository.h"
#include "core/ui/app_banner.h"
#include "core/ui/texto_lineas.h"
#include "modulos/articulos/ingreso_rapido/articulo_ingreso_rapido_service.h"
#include "modulos/articulos/listar_articulos/listar_articulos_controller.h"
#include "modulos/articulos/services/busqueda_articulos_service.h"
#include "services/api_articulo_service.h"
#include "services/api_departamento_service.h"
#include "services/api_ingreso_mercancia_service.h"
#include "services/api_reinversion_service.h"
#include "services/operaciones/apoyo_operaciones.h"

#include <QMainWindow>
#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

ArticuloListaItem bocina(double stock) {
    ArticuloListaItem a;
    a.idArticulo = 7;
    a.nombre = QStringLiteral("Bocina");
    a.sku = QStringLiteral("BOC-1");
    a.precioVenta = 100;
    a.precioCompra = 60;
    a.stock = stock;
    a.idDepartamento = 3;
    return a;
}

// Copies the article unchanged and leaves mode and quantity at their defaults. Used as it is, the
// form has nothing to save, even with supplier 4 chosen; otroFalloNoRecarga depends on that, and
// the other tests add a quantity or a target.
IngresoStockRapidoFormulario formularioDe(const ArticuloListaItem& a) {
    IngresoStockRapidoFormulario f;
    f.nombre = a.nombre;
    f.sku = a.sku;
    f.precioVenta = a.precioVenta;
    f.precioCompra = a.precioCompra;
    f.idDepartamento = 3;
    f.idProveedor = 4;
    return f;
}

// Gives an empty string when no banner is open or its text widget is not found, so a missing
// notice shows up as a failed comparison and not as a null access.
QString mensajeBanner() {
    auto* b = AppBanner::actual();
    auto* m = b ? b->findChild<TextoLineas*>(QStringLiteral("mensajeBanner")) : nullptr;
    return m ? m->texto() : QString();
}

} // namespace

class PruebaIngresoDesdeLista : public QObject, protected MontajeCliente {
    Q_OBJECT

    int lecturasLista() const { return int(backend_->peticiones("GET", "/articulos").size()); }

private Q_SLOTS:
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
        r.crear<BusquedaArticulosService>();
        r.crear<ArticuloIngresoRapidoService>();
        // The listing reply has to be registered before the controller is created, since its first
        // load is awaited a few lines below.
        backend_->responder("GET", "/articulos", 200,
                            Json{{"items", Json::array()}, {"total", 0}, {"totalPaginas", 1}});
        c_ = std::make_unique<ListarArticulosController>();
        ventana_ = std::make_unique<QMainWindow>();
        ventana_->resize(900, 700);
        ventana_->show();
        c_->fijarContextoVista(ventana_.get());
        // The first load must be over before the test body starts, or its request could be counted
        // as a reload caused by the save.
        QVERIFY(hastaQue([&] { return !c_->cargaEnCurso(); }));
    }
    // A test may end while a reload is still running, so the load is awaited first. Then banner,
    // window and controller go, and the backend is taken down last, when nothing is left that
    // could call it.
    void cleanup() {
        QVERIFY(hastaQue([&] { return !c_->cargaEnCurso(); }));
        AppBanner::cerrarActual();
        ventana_.reset();
        c_.reset();
        desmontarBackend();
    }

    void avisoConLaExistenciaDelServidor_data() {
        QTest::addColumn<bool>("ajuste");
        QTest::addColumn<double>("despuesServidor");
        QTest::addColumn<QString>("mensaje");
        // From 5 to 8 the difference is 3, and since the starting stock is not negative, the
        // receipt covers the whole change.
        QTest::newRow("ajuste 5 → 8") << true << 8.0 << QStringLiteral(u"Stock ajustado: 5 → 8 (+3 ingresadas).");
        // Lo que el servidor dice que quedó manda sobre la cuenta propia.
        QTest::newRow("ingreso de 3, el servidor tenía más") << false << 9.0
                                                             << QStringLiteral(u"Ingreso registrado. Stock: 5 → 9 (+3).");
    }
    // Both rows must send a receipt of 3 units, whether as a target of 8 or as a direct quantity.
    // In the second row the own sum would give 5 + 3 = 8, but the server reports 9: the banner
    // shows 9 and still says +3, because that figure is the quantity received and not the
    // difference.
    void avisoConLaExistenciaDelServidor() {
        QFETCH(bool, ajuste);
        QFETCH(double, despuesServidor);
        QFETCH(QString, mensaje);
        const ArticuloListaItem a = bocina(5);
        IngresoStockRapidoFormulario f = formularioDe(a);
        if (ajuste) {
            f.modo = ModoInventarioIngresoRapido::ajustarStock;
            f.stockObjetivo = 8;
        } else {
            f.cantidadIngreso = 3;
        }
        backend_->responder("POST", "/ingresos-mercancia", 200,
                            Json{{"idIngresoMercancia", 11},
                                 {"lineas", Json::array({Json{{"idArticulo", 7}, {"cantidad", 3}, {"stockAntes", 5},
                                                              {"stockDespues", despuesServidor}}})}});
        // Taken after init has settled, so whatever exceeds it comes from this save.
        const int antes = lecturasLista();
        esperar(c_->registrarIngresoStockRapido({a, f}));
        QCOMPARE(mensajeBanner(), mensaje);
        QCOMPARE(backend_->peticiones("POST", "/ingresos-mercancia").first().json()["lineas"][0]["cantidad"], Json(3));
        // The reload may reach the backend after the save has returned, hence the wait instead of
        // a direct comparison.
        QVERIFY(hastaQue([&] { return lecturasLista() > antes; }));
    }

    void sinRedAvisaYRecarga() {
        // Only the connectivity flag changes. The backend keeps answering, which is why the list
        // read can still be counted below.
        buscar<ConnectivityService>().online = false;
        const ArticuloListaItem a = bocina(5);
        IngresoStockRapidoFormulario f = formularioDe(a);
        f.cantidadIngreso = 2;
        const int antes = lecturasLista();
        esperar(c_->registrarIngresoStockRapido({a, f}));
        QVERIFY(mensajeBanner().contains(QStringLiteral(u"sin conexión")));
        // Lo guardado en el equipo también vuelve a leer la página.
        QCOMPARE(lecturasLista(), antes + 1);
    }

    void otroFalloNoRecarga() {
        const ArticuloListaItem a = bocina(5);
        // Nada que guardar: el servicio se niega y la lista no se vuelve a leer.
        const int antes = lecturasLista();
        esperar(c_->registrarIngresoStockRapido({a, formularioDe(a)}));
        QCOMPARE(mensajeBanner(), QStringLiteral("No se pudo registrar el ingreso"));
        // Lets the event loop run for a moment, so that an unwanted reload would have time to
        // arrive before the count is compared.
        QTest::qWait(50);
        QCOMPARE(lecturasLista(), antes);
    }

private:
    // The controller is given a plain pointer to the window. Members are destroyed in reverse
    // order, so the window goes before the controller, as in cleanup.
    std::unique_ptr<ListarArticulosController> c_;
    std::unique_ptr<QMainWindow> ventana_;
};

NUVRA_PRUEBA(PruebaIngresoDesdeLista)
#include "prueba_ingreso_desde_lista.moc"
