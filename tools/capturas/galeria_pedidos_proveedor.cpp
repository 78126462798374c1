// Pedidos a proveedores con datos de muestra: la lista de pedidos, un pedido abierto con tres
// grupos y palomitas sin sincronizar, y las hojas de faltantes y de agregar a pedido. Nada se
// carga del servidor.

#include "core/auth/app_capacidades.h"
#include "core/ui/dialogo_tarjeta.h"
#include "galeria.h"
#include "marco/json/json.h"
#include "marco/registro.h"
#include "modulos/proveedores/pedidos/detalle/pedido_detalle_controller.h"
#include "modulos/proveedores/pedidos/detalle/pedido_detalle_pantalla.h"
#include "modulos/proveedores/pedidos/hojas/agregar_articulo_a_pedido_sheet.h"
#include "modulos/proveedores/pedidos/hojas/hoja_faltantes_pedido.h"
#include "modulos/proveedores/pedidos/lista/pedidos_lista_controller.h"
#include "modulos/proveedores/pedidos/lista/pedidos_lista_pantalla.h"
#include "services/api_pedido_proveedor_service.h"
#include "services/capacidades_service.h"

#include <QMainWindow>

using namespace nuvra;
using namespace nuvra::capturas;

namespace {

// Can be called before every capture: each service is created only when absent, so a second call
// keeps the existing instances. The capacities, however, are set again each time, so a role left
// by another gallery does not decide what these screens show.
void prepararGaleriaPedidos() {
    auto& r = Registro::instancia();
    if (!r.registrado<ApiPedidoProveedorService>()) r.crear<ApiPedidoProveedorService>();
    if (!r.registrado<CapacidadesService>()) r.crear<CapacidadesService>();
    buscar<CapacidadesService>().capacidades = AppCapacidades::desdeRol(QStringLiteral("ADMINISTRADOR"));
}

// Only id, title, state and line counts vary. The date, the three suppliers and the estimated cost
// are the same for every order, even for a cancelled one with no lines.
PedidoProveedorResumen resumenPedidoMuestra(qint64 id, const QString& titulo, const QString& estado,
                                            int lineas, int marcadas) {
    PedidoProveedorResumen p;
    p.idPedido = id;
    p.titulo = titulo;
    p.estado = estado;
    p.creadoEn = QDateTime(QDate(2026, 3, 5), QTime(10, 30));
    p.totalLineas = lineas;
    p.lineasMarcadas = marcadas;
    p.totalProveedores = 3;
    p.costoEstimado = 18450.5;
    return p;
}

QWidget* listaPedidosGaleria() {
    prepararGaleriaPedidos();
    auto& r = Registro::instancia();
    // Drops the controller of an earlier capture before registering a new one, so no state carries
    // over. The new one must be registered and filled before the screen is constructed at the end.
    r.quitar<PedidosListaController>(QString(), true);
    auto& c = r.poner(std::make_unique<PedidosListaController>(false));
    // No state filter, because the sample rows mix ABIERTO, COMPLETADO and CANCELADO.
    c.filtroEstado = std::nullopt;
    // The rows cover partial progress (9 of 24), complete (6 of 6) and an order with no lines (0
    // of 0), where a percentage would have a zero divisor.
    c.pedidos = QList<PedidoProveedorResumen>{
        resumenPedidoMuestra(17, QStringLiteral("Surtido semanal de ferretería y tornillería para mostrador"),
                             QStringLiteral("ABIERTO"), 24, 9),
        resumenPedidoMuestra(16, QStringLiteral("Papelería"), QStringLiteral("COMPLETADO"), 6, 6),
        resumenPedidoMuestra(12, QStringLiteral("Pedido #12"), QStringLiteral("CANCELADO"), 0, 0)};
    return new PedidosListaPantalla;
}

// Builds one order line as JSON for PedidoProveedorDetalle::fromJson(). The id serves as both line
// id and article id, and cost, stock and phone are the same for every line.
Json lineaPedidoMuestra(qint64 id, const char* nombre, std::optional<qint64> idProveedor,
                        const char* proveedor, double cantidad, bool marcado, const char* sku) {
    Json j{{"idPedidoDet", id},
           {"idArticulo", id},
           {"nombreArticulo", nombre},
           {"sku", sku},
           {"skuProveedor", ""},
           {"cantidad", cantidad},
           {"costoUnitario", 35.5},
           {"marcado", marcado},
           {"stock", 2},
           {"stockMinimo", 6},
           {"nombreProveedor", proveedor},
           {"telefonoProveedor", "5512345678"}};
    // Without a supplier the key is left out altogether, not written as null, so the parser meets
    // a line with no idProveedor.
    if (idProveedor) j["idProveedor"] = *idProveedor;
    return j;
}

// Fills the detail screen through fromJson() and aplicarPedido() instead of assigning fields one
// by one, so the sample goes through the controller's own handling of an order.
QWidget* detallePedidoGaleria() {
    prepararGaleriaPedidos();
    auto& r = Registro::instancia();
    r.quitar<PedidoDetalleController>(QString(), true);
    PedidoDetalleController::Opciones op;
    // The same 17 appears as idPedido in the JSON below; keep both equal so that the controller's
    // argument and the order it shows agree.
    op.argumentos = QVariant(QVariantMap{{QStringLiteral("idPedido"), 17}});
    // Has to be set before the controller is built, because the options are handed to its
    // constructor.
    op.cargarAlIniciar = false;
    auto& c = r.poner(std::make_unique<PedidoDetalleController>(op));
    // Two lines belong to supplier 3, one to supplier 8 and one to none, which is where the three
    // groups come from.
    Json lineas = Json::array();
    lineas.push_back(
        lineaPedidoMuestra(1, "Tornillo hexagonal galvanizado 1/4 x 2 pulgadas, caja con 100 piezas", 3,
                           "FERRETERÍA LÓPEZ", 4, true, "TOR-14-2"));
    lineas.push_back(
        lineaPedidoMuestra(2, "Taquete de plástico 1/4", 3, "FERRETERÍA LÓPEZ", 10, false, "TAQ-14"));
    lineas.push_back(
        lineaPedidoMuestra(3, "Cuaderno profesional raya", 8, "PAPELERA CENTRAL", 12, true, "CUA-PR"));
    // The odd case of the set: no supplier, a fractional quantity of 2.5 and an empty SKU.
    lineas.push_back(lineaPedidoMuestra(4, "Cinta de aislar negra", std::nullopt, "", 2.5, false, ""));
    c.aplicarPedido(
        PedidoProveedorDetalle::fromJson(Json{{"idPedido", 17},
                                              {"titulo", "Surtido semanal"},
                                              {"notas", "Pedir antes del jueves; confirmar precios."},
                                              {"estado", "ABIERTO"},
                                              {"lineas", lineas}}));
    // Set after aplicarPedido(), so the value stands whatever that call does to the counter. It
    // equals the number of lines marked above, 1 and 3.
    c.pendientes = 2;
    return new PedidoDetallePantalla;
}

// Embeds a dialog in the captured window. Qt::Widget makes it a plain child instead of a window of
// its own, and since changing the flags hides a widget, show() must follow. Geometry is then
// relative to the parent, so rect(), which starts at 0,0, covers the whole window; set last, it
// overrides any size taken on show().
void abrirHojaPedidoCaptura(QMainWindow& ventana, DialogoTarjeta* d) {
    d->setWindowFlags(Qt::Widget);
    d->show();
    d->setGeometry(ventana.rect());
}

void faltantesPedidoGaleria(QMainWindow& ventana) {
    QList<ArticuloSugeridoPedido> s;
    // Appends one suggestion to s. The text comes as char literals and is decoded as UTF-8
    // explicitly, because the names carry accents.
    auto uno = [&s](qint64 id, const char* nombre, std::optional<qint64> prov, const char* proveedor,
                    int stock, int minimo, int pedir, const char* sku) {
        ArticuloSugeridoPedido a;
        a.idArticulo = id;
        a.nombreArticulo = QString::fromUtf8(nombre);
        a.idProveedor = prov;
        a.nombreProveedor = QString::fromUtf8(proveedor);
        a.stock = stock;
        a.stockMinimo = minimo;
        a.cantidadSugerida = pedir;
        a.sku = QString::fromUtf8(sku);
        s << a;
    };
    // The suggested quantity is passed in, not calculated; in each row it is the minimum less the
    // stock: 6 - 1 = 5 here, then 10 - 0 = 10, 4 - 2 = 2 and 20 - 5 = 15.
    uno(1, "Tornillo hexagonal galvanizado 1/4 x 2 pulgadas, caja con 100 piezas", 3, "FERRETERÍA LÓPEZ", 1,
        6, 5, "TOR-14-2");
    uno(2, "Cuaderno profesional raya", 8, "PAPELERA CENTRAL", 0, 10, 10, "CUA-PR");
    uno(3, "Cinta de aislar negra", std::nullopt, "", 2, 4, 2, "");
    // Supplier 3 appears again after two other rows, so its articles are not contiguous in the
    // list the sheet receives.
    uno(4, "Taquete de plástico 1/4", 3, "FERRETERÍA LÓPEZ", 5, 20, 15, "TAQ-14");
    abrirHojaPedidoCaptura(ventana, new HojaFaltantesPedido(&ventana, s));
}

void agregarAPedidoGaleria(QMainWindow& ventana) {
    prepararGaleriaPedidos();
    ArticuloListaItem a;
    a.idArticulo = 9;
    a.nombre = QStringLiteral("Tornillo hexagonal galvanizado 1/4 x 2 pulgadas, caja con 100 piezas");
    a.sku = QStringLiteral("TOR-14-2");
    // A fractional stock under the minimum of 4, so the sheet has to display a decimal quantity.
    a.stock = 1.5;
    a.stockMinimo = 4;
    auto* hoja = new AgregarArticuloAPedidoSheet(&ventana, a, false);
    // The orders are put in before the sheet is shown. The second one has a null title and no
    // lines, the case where a row has no name of its own to display.
    hoja->ponerPedidos(
        {resumenPedidoMuestra(17, QStringLiteral("Surtido semanal"), QStringLiteral("ABIERTO"), 24, 9),
         resumenPedidoMuestra(21, QString(), QStringLiteral("ABIERTO"), 0, 0)});
    abrirHojaPedidoCaptura(ventana, hoja);
}

} // namespace

// The list and the detail come complete from their factory. The two sheets instead use an empty
// QWidget as the page and open in the third entry, which receives the QMainWindow they need as
// parent.
NUVRA_CAPTURA(pedidosLista, {QStringLiteral("pedidos-lista"), [] { return listaPedidosGaleria(); }, {}, 700})
NUVRA_CAPTURA(pedidosDetalle,
              {QStringLiteral("pedidos-detalle"), [] { return detallePedidoGaleria(); }, {}, 1000})
NUVRA_CAPTURA(pedidosFaltantes, {QStringLiteral("pedidos-hoja-faltantes"), [] { return new QWidget; },
                                 [](QMainWindow& v) { faltantesPedidoGaleria(v); }, 760})
NUVRA_CAPTURA(pedidosAgregar, {QStringLiteral("pedidos-hoja-agregar"), [] { return new QWidget; },
                               [](QMainWindow& v) { agregarAPedidoGaleria(v); }, 760})
