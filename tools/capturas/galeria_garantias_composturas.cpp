// Los envíos a taller con datos de muestra: la lista con y sin el permiso de cambiarlos (una
// garantía y una compostura, con y sin nombres), la lista vacía y el formulario nuevo y
// editando con el corto encendido. Nada se carga del servidor.

#include "core/auth/app_capacidades.h"
#include "galeria.h"
#include "marco/registro.h"
#include "modulos/garantias_composturas/formulario_garantia_compostura/formulario_garantia_compostura_controller.h"
#include "modulos/garantias_composturas/formulario_garantia_compostura/formulario_garantia_compostura_pantalla.h"
#include "modulos/garantias_composturas/listar_garantias_composturas/listar_garantias_composturas_controller.h"
#include "modulos/garantias_composturas/listar_garantias_composturas/listar_garantias_composturas_pantalla.h"
#include "services/api_cliente_service.h"
#include "services/api_garantia_compostura_service.h"
#include "services/api_proveedor_service.h"
#include "services/capacidades_service.h"

using namespace nuvra;
using namespace nuvra::capturas;

namespace {

// Leaves the registry ready for both screens. The services are registered once and reused, but the
// capabilities are replaced on every call, so the permission granted for one capture does not
// carry over to the next.
void prepararGaleriaGarantias(bool conPermiso) {
    auto& r = Registro::instancia();
    if (!r.registrado<ApiGarantiaComposturaService>()) r.crear<ApiGarantiaComposturaService>();
    if (!r.registrado<ApiProveedorService>()) r.crear<ApiProveedorService>();
    if (!r.registrado<ApiClienteService>()) r.crear<ApiClienteService>();
    if (!r.registrado<CapacidadesService>()) r.crear<CapacidadesService>();
    AppCapacidades::Datos d;
    d.rol = QStringLiteral("VENDEDOR");
    // Access to the module is always granted; only the code for making changes depends on the
    // parameter. Its name comes from the list controller's constant, so it is not written twice.
    d.permisos = {QStringLiteral("mod.garantias_composturas")};
    if (conPermiso) d.permisos.insert(ListarGarantiasComposturasController::kCodigoMutar);
    buscar<CapacidadesService>().capacidades = AppCapacidades(d);
}

// The five texts share one type and go in a fixed order: kind, equipment, supplier, client, state.
// Swapping two would still compile. An empty supplier or client stands for a shipment without that
// name.
GarantiaCompostura envioMuestra(qint64 id, const QString& tipo, const QString& equipo,
                                const QString& proveedor, const QString& cliente, const QString& estado) {
    GarantiaCompostura g;
    g.idGarantiaCompostura = id;
    g.tipo = tipo;
    g.descripcionEquipo = equipo;
    g.nombreProveedor = proveedor;
    g.nombreCliente = cliente;
    g.estado = estado;
    return g;
}

// Both flags are independent: one decides the permission and the other whether rows are added. The
// order is permissions, new controller, data and, last, the screen.
QWidget* listaGarantiasGaleria(bool conPermiso, bool vacia) {
    prepararGaleriaGarantias(conPermiso);
    auto& r = Registro::instancia();
    // Removes the controller left by the previous capture, so its rows and filter are not seen in
    // this one. Without this the empty list could show earlier shipments.
    r.quitar<ListarGarantiasComposturasController>(QString(), true);
    // Loading on start is turned off so that no server answer can replace the rows assigned below.
    auto& c = r.poner(std::make_unique<ListarGarantiasComposturasController>(
        ListarGarantiasComposturasController::Opciones{.cargarAlIniciar = false}));
    if (!vacia) {
        // The rows go from complete to bare: the first has supplier and client, the second only a
        // supplier and the third neither. Each one also has a different state.
        c.registros = QList<GarantiaCompostura>{
            envioMuestra(1, QStringLiteral("GARANTIA"), QStringLiteral("Impresora térmica de 80 mm"),
                         QStringLiteral("SERVICIO TÉCNICO DEL NORTE"), QStringLiteral("FARMACIA LUNA"),
                         QStringLiteral("EN_TALLER")),
            envioMuestra(2, QStringLiteral("COMPOSTURA"), QStringLiteral("Laptop con bisagra rota"),
                         QStringLiteral("TALLER SUR"), QString(), QStringLiteral("LISTA")),
            envioMuestra(3, QStringLiteral("COMPOSTURA"), QStringLiteral("Lector de códigos"), QString(),
                         QString(), QStringLiteral("ENVIADA"))};
        // Set only together with the rows; the empty list keeps the controller's initial filter.
        c.filtroEstado = QStringLiteral("EN_TALLER");
    }
    // The screen receives no controller, so the one it is to use must already be in the registry.
    return new ListarGarantiasComposturasPantalla;
}

// Prepares the form in its two modes. Both have the permission, the same supplier and client to
// choose from and the same shipping date; editing also fills in the fields.
QWidget* formularioGarantiaGaleria(bool editando) {
    prepararGaleriaGarantias(true);
    auto& r = Registro::instancia();
    // A form left by the other mode would bring its texts and its loaner data, so each capture
    // starts with a new controller.
    r.quitar<FormularioGarantiaComposturaController>(QString(), true);
    FormularioGarantiaComposturaController::Opciones o;
    o.cargarAlIniciar = false;
    // The id in the arguments is what tells editing from a new form; the new one gets an empty
    // map. Both branches are wrapped in QVariant so that the conditional has a single type.
    o.argumentos = editando ? QVariant(QVariantMap{{QStringLiteral("id"), 7}}) : QVariant(QVariantMap{});
    auto& c = r.poner(std::make_unique<FormularioGarantiaComposturaController>(o));
    Proveedor p;
    p.idProveedor = 15;
    p.nombreProveedor = QStringLiteral("TALLER SUR");
    // The only supplier has id 15 and the only client has id 4. The selection made further down
    // uses those numbers, so they must match for the names to be found.
    c.proveedores = QList<Proveedor>{p};
    Cliente cl;
    cl.idCliente = 4;
    cl.nombreCliente = QStringLiteral("FARMACIA LUNA");
    c.clientes = QList<Cliente>{cl};
    // A fixed date, so the picture does not change with the day on which it is taken.
    c.fechaEnvio = QDate(2026, 12, 14);
    if (editando) {
        c.tipo = QStringLiteral("COMPOSTURA");
        c.estado = QStringLiteral("EN_TALLER");
        // Selects by id from the lists filled above, not by name.
        c.idProveedor = 15;
        c.idCliente = 4;
        // Fourteen days after the shipping date, so the delivery is later than the shipment.
        c.fechaAproxEntrega = QDate(2026, 12, 28);
        c.equipoCtrl.ponerTexto(QStringLiteral("Laptop con bisagra rota"));
        c.numeroSerieCtrl.ponerTexto(QStringLiteral("5CG1234XYZ"));
        c.folioGuiaCtrl.ponerTexto(QStringLiteral("GUIA-88213"));
        // The flag and its description go together: the form shows a loaner switched on with its
        // text already written.
        c.tieneCorto = true;
        c.descripcionCortoCtrl.ponerTexto(QStringLiteral("Laptop de préstamo gris"));
        c.observacionesCtrl.ponerTexto(QStringLiteral("El cliente pide respaldo de sus archivos."));
    }
    return new FormularioGarantiaComposturaPantalla;
}

} // namespace

// Small lambdas fix the flags because the capture calls its builder without arguments. In the list
// captures the order is permission first and empty second.
NUVRA_CAPTURA(garantiasLista,
              {QStringLiteral("garantias-lista"), [] { return listaGarantiasGaleria(true, false); }, {}})
NUVRA_CAPTURA(garantiasListaSinPermiso, {QStringLiteral("garantias-lista-sin-permiso"),
                                         [] { return listaGarantiasGaleria(false, false); },
                                         {}})
NUVRA_CAPTURA(garantiasListaVacia,
              {QStringLiteral("garantias-lista-vacia"), [] { return listaGarantiasGaleria(true, true); }, {}})
NUVRA_CAPTURA(garantiasFormularioNuevo, {QStringLiteral("garantias-formulario-nuevo"),
                                         [] { return formularioGarantiaGaleria(false); },
                                         {}})
NUVRA_CAPTURA(garantiasFormularioEditar, {QStringLiteral("garantias-formulario-editar"),
                                          [] { return formularioGarantiaGaleria(true); },
                                          {},
                                          1100})
