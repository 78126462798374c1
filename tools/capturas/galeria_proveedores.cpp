// Proveedores y saldos con datos de muestra: el menú, el alta y la edición, la lista, la
// depuración con ocultos y la deuda; el panel de saldos (con cifras y con error) y la lista
// de reinversión con un renglón confirmándose. Nada se carga del servidor.

#include "galeria.h"
#include "marco/registro.h"
#include "modulos/inventario_negocio/lista_reinversion_compra_controller.h"
#include "modulos/inventario_negocio/lista_reinversion_compra_pantalla.h"
#include "modulos/inventario_negocio/panel_saldos_negocio_controller.h"
#include "modulos/inventario_negocio/panel_saldos_negocio_pantalla.h"
#include "modulos/proveedores/actualizar_proveedor/actualizar_proveedor_controller.h"
#include "modulos/proveedores/actualizar_proveedor/actualizar_proveedor_pantalla.h"
#include "modulos/proveedores/agregar_proveedor/agregar_proveedor_controller.h"
#include "modulos/proveedores/agregar_proveedor/agregar_proveedor_pantalla.h"
#include "modulos/proveedores/deuda_proveedor/deuda_proveedor_controller.h"
#include "modulos/proveedores/deuda_proveedor/deuda_proveedor_pantalla.h"
#include "modulos/proveedores/eliminar_proveedor/eliminar_proveedor_controller.h"
#include "modulos/proveedores/eliminar_proveedor/eliminar_proveedor_pantalla.h"
#include "modulos/proveedores/listar_proveedores/listar_proveedores_controller.h"
#include "modulos/proveedores/listar_proveedores/listar_proveedores_pantalla.h"
#include "modulos/proveedores/menu_principal/menu_principal_proveedores_controller.h"
#include "modulos/proveedores/menu_principal/menu_principal_proveedores_pantalla.h"
#include "services/api_proveedor_service.h"
#include "services/api_reinversion_service.h"

using namespace nuvra;
using namespace nuvra::capturas;

namespace {

// Gives each capture a fresh controller of type C: it makes sure both services exist, discards the
// previous C and registers a new one built with the forwarded arguments. The registry receives
// ownership through the unique_ptr; the returned reference is for filling in data and should not
// be kept past the next call for the same C.
template <class C, class... A> C& controladorGaleriaProveedores(A&&... args) {
    auto& r = Registro::instancia();
    // The services come before the controller, so they are already registered if its constructor
    // looks them up. Existing instances are kept.
    if (!r.registrado<ApiProveedorService>()) r.crear<ApiProveedorService>();
    if (!r.registrado<ApiReinversionService>()) r.crear<ApiReinversionService>();
    // Without this, data from one capture could show up in another: PanelSaldosNegocioController,
    // for one, is used first with figures and then with an error.
    r.quitar<C>(QString(), true);
    return r.poner(std::make_unique<C>(std::forward<A>(args)...));
}

// Builds one supplier; eliminado is "N" unless the caller says otherwise, and "S" is the hidden
// kind that the clean-up screen lists.
Proveedor proveedorGaleriaMuestra(qint64 id, const QString& nombre, const QString& contacto, double deuda,
                                  const QString& eliminado = QStringLiteral("N")) {
    Proveedor p;
    p.idProveedor = id;
    p.nombreProveedor = nombre;
    p.telefonoProveedor = QStringLiteral("5512345678");
    p.contactoProveedor = contacto;
    p.deudaProveedor = deuda;
    p.eliminadoProveedor = eliminado;
    return p;
}

// Three cases in one list: a supplier with debt, one with a very long name and none, and a hidden
// one without contact. The first position and id 3 are relied on by the edit and debt samples.
QList<Proveedor> proveedoresMuestra() {
    return {
        proveedorGaleriaMuestra(3, QStringLiteral(u"FERRETERÍA LÓPEZ"), QStringLiteral("Luis"), 12500.5),
        proveedorGaleriaMuestra(12,
                                QStringLiteral("DISTRIBUIDORA DEL BAJÍO Y MAYOREO EN TORNILLERÍA INDUSTRIAL"),
                                QStringLiteral(u"María Fernanda Gutiérrez"), 0),
        proveedorGaleriaMuestra(14, QStringLiteral("PAPELERA CENTRAL"), QString(), 980, QStringLiteral("S"))};
}

// Fills the form shared by adding and editing with the data of supplier 3. The debt is text here,
// "12500.50", and must stay equal to the 12500.5 of that supplier in proveedoresMuestra().
void llenarCamposProveedorGaleria(CamposProveedor& c) {
    c.nombre.ponerTexto(QStringLiteral(u"FERRETERÍA LÓPEZ"));
    c.telefono.ponerTexto(QStringLiteral("5512345678"));
    c.contacto.ponerTexto(QStringLiteral("Luis"));
    c.rfc.ponerTexto(QStringLiteral("FLO010101AB1"));
    c.direccion.ponerTexto(QStringLiteral("Av. Juárez 120, Centro"));
    c.deuda.ponerTexto(QStringLiteral("12500.50"));
}

QWidget* menuProveedoresGaleria() {
    // The returned reference is not needed, but the call is: it registers the controller before
    // the screen is created.
    controladorGaleriaProveedores<MenuPrincipalProveedoresController>();
    return new MenuPrincipalProveedoresPantalla;
}

QWidget* agregarProveedorGaleria() {
    auto& c = controladorGaleriaProveedores<AgregarProveedorController>();
    llenarCamposProveedorGaleria(c.campos);
    return new AgregarProveedorPantalla;
}

QWidget* actualizarProveedorGaleria() {
    auto& c = controladorGaleriaProveedores<ActualizarProveedorController>(QVariant(), false);
    c.proveedores = proveedoresMuestra();
    // Must be one of the ids in the sample list, 3, 12 or 14. The fields filled next belong to
    // supplier 3, so another id would show one supplier selected and the data of another.
    c.idSeleccionado = 3;
    llenarCamposProveedorGaleria(c.campos);
    return new ActualizarProveedorPantalla;
}

// Converts each sample supplier into a list row and assigns the rows in one go. Nothing is
// filtered here, so the supplier marked "S" reaches the controller as well.
QWidget* listaProveedoresGaleria() {
    auto& c = controladorGaleriaProveedores<ListarProveedoresController>(false);
    QList<ListarProveedorItem> filas;
    for (const Proveedor& p : proveedoresMuestra())
        filas << ListarProveedorItem::desdeProveedor(p);
    c.filas = filas;
    return new ListarProveedoresPantalla;
}

QWidget* depuracionProveedoresGaleria() {
    auto& c = controladorGaleriaProveedores<EliminarProveedorController>(false);
    // Set together with a list that contains one hidden supplier, so the switch and the rows
    // agree.
    c.incluirOcultos = true;
    c.proveedores = proveedoresMuestra();
    return new EliminarProveedorPantalla;
}

QWidget* deudaProveedorGaleria() {
    auto& c = controladorGaleriaProveedores<DeudaProveedorController>(QVariant(), false);
    c.proveedores = proveedoresMuestra();
    // Receives a supplier from a second call to proveedoresMuestra(), equal in data to the first
    // one in c.proveedores but a separate object, so the two match by id and not by address.
    c.seleccionarProveedor(proveedoresMuestra().first());
    // Written after selecting the supplier, so the selection cannot overwrite it. 1500 against a
    // debt of 12500.50 is a partial payment that would leave 11000.50.
    c.montoPago.ponerTexto(QStringLiteral("1500"));
    return new DeudaProveedorPantalla;
}

// Fills either the error or the figures, never both; the other stays as the new controller left
// it.
QWidget* panelSaldosGaleria(bool conError) {
    auto& c = controladorGaleriaProveedores<PanelSaldosNegocioController>();
    if (conError) {
        c.error = QStringLiteral("No se pudo conectar con el servidor. Revisa internet o la URL del API.\n"
                                 "https://api.ejemplo.mx/saldos/panel");
    } else {
        // saludIndicativa follows from three of the other figures: 1254300.75 of inventory +
        // 98500.50 receivable - 310000 owed to suppliers = 1042801.25. It is typed in, so it must
        // be recalculated when any of them changes.
        c.panel = Json{{"inventarioValorado", 1254300.75}, {"unidadesInventario", 8421},
                       {"inventarioValorVenta", 2130450},  {"cxcTotal", 98500.5},
                       {"stockEnCalleCosto", 12400},       {"reinversionAcumulada", 45210},
                       {"deudaProveedores", 310000},       {"perdidasPorAjustes", 2150.4},
                       {"saludIndicativa", 1042801.25}};
    }
    return new PanelSaldosNegocioPantalla;
}

QWidget* reinversionGaleria() {
    auto& c = controladorGaleriaProveedores<ListaReinversionCompraController>();
    c.lista = Json{{"idLista", 27}, {"estado", "ABIERTA"}};
    // The second detail has no bloque and no estado, which exercises rows with missing keys next
    // to a complete one.
    c.detalles =
        QList<Json>{Json{{"idListaDet", 5},
                         {"nombreArticulo", "Tornillo hexagonal galvanizado 1/4 x 2 pulgadas caja con 100"},
                         {"sku", "TOR-14-2"},
                         {"bloque", "CRECER"},
                         {"estado", "PENDIENTE"},
                         {"piezas", 12},
                         {"costoTotal", 1500}},
                    Json{{"idListaDet", 6},
                         {"nombreArticulo", "Pegamento blanco 1 L"},
                         {"sku", "PEG-1L"},
                         {"piezas", 3},
                         {"costoTotal", 270.5}}};
    // Rows to restock carry no idListaDet, unlike the details above, so they cannot be pointed at
    // by the id used in confirmando.
    c.reponer = QList<Json>{
        Json{{"nombreArticulo", "Cinta de aislar"}, {"sku", "CIN-AIS"}, {"piezas", 20}, {"costoTotal", 400}}};
    // Holds an idListaDet, not a position: 5 is the first detail. A value that matches no detail
    // would leave no row in the confirming state.
    c.confirmando = 5;
    return new ListaReinversionCompraPantalla;
}

} // namespace

NUVRA_CAPTURA(proveedoresMenu,
              {QStringLiteral("proveedores-menu"), [] { return menuProveedoresGaleria(); }, {}, 820})
NUVRA_CAPTURA(proveedoresAgregar,
              {QStringLiteral("proveedores-agregar"), [] { return agregarProveedorGaleria(); }, {}, 900})
NUVRA_CAPTURA(proveedoresActualizar, {QStringLiteral("proveedores-actualizar"),
                                      [] { return actualizarProveedorGaleria(); },
                                      {},
                                      1000})
NUVRA_CAPTURA(proveedoresLista,
              {QStringLiteral("proveedores-lista"), [] { return listaProveedoresGaleria(); }, {}})
NUVRA_CAPTURA(proveedoresDepuracion,
              {QStringLiteral("proveedores-depuracion"), [] { return depuracionProveedoresGaleria(); }, {}})
NUVRA_CAPTURA(proveedoresDeuda,
              {QStringLiteral("proveedores-deuda"), [] { return deudaProveedorGaleria(); }, {}, 800})
NUVRA_CAPTURA(saldosPanel,
              {QStringLiteral("saldos-panel"), [] { return panelSaldosGaleria(false); }, {}, 800})
NUVRA_CAPTURA(saldosPanelError,
              {QStringLiteral("saldos-panel-error"), [] { return panelSaldosGaleria(true); }, {}})
NUVRA_CAPTURA(saldosReinversion,
              {QStringLiteral("saldos-reinversion"), [] { return reinversionGaleria(); }, {}, 900})
