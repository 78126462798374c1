// Las devoluciones a proveedor con datos de muestra: la lista con y sin costo, con motivo y
// vacía; la devolución nueva con y sin el permiso de costos, con una línea que pasa la
// existencia; el diálogo de series; y un comprobante leído de vuelta del PDF. Nada se carga
// del servidor.

#include "core/auth/app_capacidades.h"
#include "core/ui/dialogo_tarjeta.h"
#include "galeria.h"
#include "marco/registro.h"
#include "modulos/almacen/devoluciones/devolucion_nueva_pantalla.h"
#include "modulos/almacen/devoluciones/devoluciones_controller.h"
#include "modulos/almacen/devoluciones/devoluciones_pantalla.h"
#include "modulos/almacen/devoluciones/pdf_devolucion_proveedor.h"
#include "modulos/almacen/services/pdf_reporte_almacen_base.h"
#include "services/api_almacen_service.h"
#include "services/capacidades_service.h"

#include <QWidget>

using namespace nuvra;
using namespace nuvra::capturas;

namespace {

// Builds sample pages for supplier returns and registers them as captures. The list and the new
// return work through the registry: the builder makes sure ApiAlmacenService exists, replaces the
// controller, fills it with fixed data and only then constructs the screen, which receives no
// arguments. The new return also installs a set of rights that lasts as long as its page. The
// series dialog and the voucher leave the registry alone and get their data as arguments.
void prepararGaleriaDevoluciones() {
    auto& r = Registro::instancia();
    if (!r.registrado<ApiAlmacenService>()) r.crear<ApiAlmacenService>();
}

// Los derechos de la página mientras vive; al irse, el servicio vuelve a faltar.
void derechosMientrasViva(QWidget* pagina, bool conCostos) {
    // The old service is taken out before a new one is created, so rights left by an earlier
    // capture cannot mix with these.
    auto& r = Registro::instancia();
    r.quitar<CapacidadesService>(QString(), true);
    AppCapacidades::Datos d;
    d.rol = QStringLiteral("ALMACEN");
    d.permisos = {QStringLiteral("acc.almacen.devoluciones")};
    // This is the only difference between the two sets of rights: two permissions with costs, one
    // without.
    if (conCostos) d.permisos << QStringLiteral("campo.articulos.precio_compra");
    r.crear<CapacidadesService>().capacidades = AppCapacidades(d);
    // The lambda captures nothing and looks the service up in the registry when the page is
    // destroyed, so it never touches the dying widget.
    QObject::connect(pagina, &QObject::destroyed,
                     [] { Registro::instancia().quitar<CapacidadesService>(QString(), true); });
}

// Without costo the return and both of its lines stay without amounts, which is different from an
// amount of zero. With it, the lines always carry 1700 and 2450, which add up to the 4150 passed
// for return 18.
DevolucionProveedor devolucionMuestra(qint64 id, std::optional<double> costo, double descontado, const QString& motivo,
                                      const QString& referencia) {
    DevolucionProveedor d;
    d.idDevolucion = id;
    d.nombreProveedor = QStringLiteral("Distribuidora de Redes del Norte");
    // The remainder keeps the day between 4 and 8 March and spreads the samples: 18 gives the 7th,
    // 17 the 6th and 16 the 5th.
    d.fecha = QDateTime(QDate(2026, 3, 4 + int(id % 5)), QTime(16, 5));
    // Gives 3 to 6 pieces by id: 18 yields 5, 17 yields 4 and 16 yields 3.
    d.totalPiezas = 3 + double(id % 4);
    d.totalCosto = costo;
    d.aplicadoDeuda = descontado;
    d.motivo = motivo;
    d.referencia = referencia;
    d.nombreUsuario = QStringLiteral("Rocío Almacén");
    DevolucionProveedorLinea a;
    a.sku = QStringLiteral("MOD-4G");
    a.nombreArticulo = QStringLiteral("Módem 4G con batería");
    a.cantidad = 2;
    if (costo) {
        a.costoUnitario = 850;
        a.costoTotal = 1700;
    }
    a.series = QStringLiteral("SN-88C1, SN-88C2");
    DevolucionProveedorLinea b;
    b.sku = QStringLiteral("UTP-C6/305");
    b.nombreArticulo = QStringLiteral("Cable UTP categoría 6, caja de 305 m");
    b.cantidad = 1;
    if (costo) {
        b.costoUnitario = 2450;
        b.costoTotal = 2450;
    }
    d.lineas << a << b;
    return d;
}

QWidget* listaGaleria(bool vacia) {
    prepararGaleriaDevoluciones();
    auto& r = Registro::instancia();
    r.quitar<DevolucionesController>(QString(), true);
    DevolucionesController::Opciones o;
    // Loading is switched off in the options because the controller receives them in its
    // constructor; the lists set below are then the ones shown.
    o.cargarAlIniciar = false;
    auto& c = r.poner(std::make_unique<DevolucionesController>(o));
    // A fixed range keeps the capture identical on any day it is run, and it covers the sample
    // dates of 5 to 7 March.
    c.desde = QDateTime(QDate(2025, 12, 15), QTime(10, 0));
    c.hasta = QDateTime(QDate(2026, 3, 15), QTime(10, 0));
    // The three rows differ on purpose of display: 18 has its whole cost of 4150 taken off the
    // debt, 17 has a cost with nothing taken off, and 16 has no cost at all. An empty list leaves
    // the controller's own initial value.
    if (!vacia)
        c.devoluciones = QList<DevolucionProveedor>{
            devolucionMuestra(18, 4150, 4150, QStringLiteral("Defecto de fábrica, no enciende"), QStringLiteral("NC-2291")),
            devolucionMuestra(17, 2450, 0, {}, {}), devolucionMuestra(16, std::nullopt, 0, {}, QStringLiteral("Garantía"))};
    return new DevolucionesPantalla;
}

QWidget* nuevaGaleria(bool conCostos) {
    prepararGaleriaDevoluciones();
    auto& r = Registro::instancia();
    r.quitar<DevolucionNuevaController>(QString(), true);
    auto& c = r.poner(std::make_unique<DevolucionNuevaController>());
    Proveedor p;
    p.idProveedor = 3;
    p.nombreProveedor = QStringLiteral("Distribuidora de Redes del Norte");
    p.deudaProveedor = 18450.5;
    c.proveedores = QList<Proveedor>{p};
    c.idProveedor = 3;
    // The flag does more than follow the permission: it also decides whether the return is applied
    // to the supplier's debt.
    c.aplicarADeuda = conCostos;
    c.motivo = QStringLiteral("Defecto de fábrica");
    c.referencia = QStringLiteral("NC-2291");
    ArticuloListaItem modem;
    modem.idArticulo = 1;
    modem.nombre = QStringLiteral("Módem 4G con batería");
    modem.sku = QStringLiteral("MOD-4G");
    // Stock of 2 is set against three additions of this article below, while the cable has 12 for
    // a single addition.
    modem.stock = 2;
    modem.precioCompra = 850;
    ArticuloListaItem cable;
    cable.idArticulo = 2;
    cable.nombre = QStringLiteral("Cable UTP categoría 6, caja de 305 m");
    cable.sku = QStringLiteral("UTP-C6/305");
    cable.stock = 12;
    cable.precioCompra = 2450;
    c.agregarLinea(modem);
    c.agregarLinea(modem);
    c.agregarLinea(modem);
    c.agregarLinea(cable);
    // The lines are edited in a copy and assigned back whole, so the change passes through the
    // field's own assignment.
    QList<DevolucionLineaCaptura> ls = c.lineas.value();
    // Relies on the modem having been added first; first() needs a list that is not empty.
    ls.first().series = {QStringLiteral("SN-88C1"), QStringLiteral("SN-88C2")};
    c.lineas = ls;
    return new DevolucionNuevaPantalla;
}

QWidget* nuevaConDerechos(bool conCostos) {
    // Los derechos van antes de armar la pantalla: los lee al construirse.
    auto* dueno = new QWidget;
    // A separate widget carries the rights because the page does not exist yet, and its
    // destruction is what will remove them.
    derechosMientrasViva(dueno, conCostos);
    QWidget* p = nuevaGaleria(conCostos);
    // Once it is a child, Qt destroys it together with the page, which ties the rights to the
    // page's life.
    dueno->setParent(p);
    // An explicit hide keeps Qt from showing this child when the page is shown.
    dueno->hide();
    return p;
}

QWidget* seriesGaleria() {
    DialogoTarjeta* d = crearDialogoSeriesDevolucion(nullptr, QStringLiteral("Módem 4G con batería"),
                                                     QStringLiteral("SN-88C1\nSN-88C2"));
    // A dialog is a window of its own by default; these flags turn it into a plain widget that can
    // sit inside the capture.
    d->setWindowFlags(Qt::Widget);
    return d;
}

QWidget* comprobanteGaleria() {
    const ReporteTabular r = reporteDevolucionProveedor(
        devolucionMuestra(18, 4150, 4150, QStringLiteral("Defecto de fábrica, no enciende"), QStringLiteral("NC-2291")));
    // The report is captured by value, so the generator works on its own copy.
    const QByteArray pdf = esperarPdfImpresion([r] { return generarPdfReporteAlmacen(r); });
    return galeriaPdfImpresion(QStringLiteral("Comprobante de devolución"), pdf);
}

} // namespace

// The lambdas fix the flag, so one builder serves two captures, and no page is built until its
// factory is called.
NUVRA_CAPTURA(almacenDevoluciones, {"almacen-devoluciones", [] { return listaGaleria(false); }, {}, 700})
NUVRA_CAPTURA(almacenDevolucionesVacia, {"almacen-devoluciones-vacia", [] { return listaGaleria(true); }, {}, 600})
NUVRA_CAPTURA(almacenDevolucionNueva, {"almacen-devolucion-nueva", [] { return nuevaConDerechos(true); }, {}, 1100})
NUVRA_CAPTURA(almacenDevolucionNuevaSinCosto,
              {"almacen-devolucion-nueva-sin-costo", [] { return nuevaConDerechos(false); }, {}, 1100})
NUVRA_CAPTURA(almacenDevolucionSeries, {"almacen-devolucion-series", [] { return seriesGaleria(); }, {}, 600})
NUVRA_CAPTURA(almacenDevolucionComprobante,
              {"almacen-devolucion-comprobante", [] { return comprobanteGaleria(); }, {}, 1100, {900}})
