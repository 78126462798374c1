// El módulo de clientes con datos de muestra: el menú, la lista (con deuda, bloqueado por la
// lista del SAT, con y sin teléfono, y sus dos textos vacíos) y la depuración con los
// ocultos. Nada se carga del servidor.

#include "galeria.h"
#include "marco/registro.h"
#include "modulos/clientes/eliminar_cliente/eliminar_cliente_controller.h"
#include "modulos/clientes/eliminar_cliente/eliminar_cliente_pantalla.h"
#include "modulos/clientes/listar_clientes/listar_clientes_controller.h"
#include "modulos/clientes/listar_clientes/listar_clientes_pantalla.h"
#include "modulos/clientes/menu_principal/menu_principal_clientes_controller.h"
#include "modulos/clientes/menu_principal/menu_principal_clientes_pantalla.h"
#include "services/api_cliente_service.h"

using namespace nuvra;
using namespace nuvra::capturas;

namespace {

// Builds fixed customers and puts them into freshly registered controllers, so that the menu,
// list, clean-up and form screens can be drawn in chosen states. Every builder follows the same
// path: make sure the registry holds what the screen needs, replace the controller, write the
// sample state into it, and only then construct the screen. The screens take no constructor
// arguments, so the registry is the one link between them and that state. The macros at namespace
// level tie each state to a capture name through a lambda, which leaves the widget unbuilt until
// the lambda is called.
Cliente clienteMuestra(qint64 id, const QString& nombre, const QString& alias, const QString& telefono,
                       double deuda, qint64 notas = 0, const QString& factura = {}) {
    Cliente c;
    c.idCliente = id;
    c.nombreCliente = nombre;
    c.aliasCliente = alias;
    c.telefonoCliente = telefono;
    c.deudaCliente = deuda;
    c.notasActivasCliente = notas;
    c.nombreFacturacion = factura;
    return c;
}

// The order of the five entries is part of the contract. The edit form takes the first one, and
// the clean-up screen marks positions 1 and 4 as hidden, so inserting or reordering customers
// changes those captures too.
QList<Cliente> clientesMuestra() {
    // This one is built apart from the list because clienteMuestra has no parameter for the SAT
    // severity, which has to be set afterwards.
    Cliente bloqueado = clienteMuestra(57, QStringLiteral("COMERCIALIZADORA FANTASMA SA"), QString(),
                                       QStringLiteral("(222) 555-01-99"), 0, 0);
    bloqueado.severidadListaSat = QStringLiteral("bloquea");
    // The entries vary on purpose: a debt with cents and a separate invoicing name, a long
    // accented name whose phone is the text N/A, the blocked customer, a phone without
    // punctuation, and a one-letter name with neither alias nor phone.
    return {
        clienteMuestra(125, QStringLiteral(u"Ferretería del Sur"), QStringLiteral("Ferre Sur"),
                       QStringLiteral("(222) 123-45-67"), 18450.5, 3,
                       QStringLiteral("COMERCIAL DEL SUR SA DE CV")),
        clienteMuestra(7, QStringLiteral(u"María Fernanda Gómez Ruiz de la Peña"), QString(),
                       QStringLiteral("N/A"), 0, 1),
        bloqueado,
        clienteMuestra(88, QStringLiteral("Taller Norte"), QString(), QStringLiteral("2221234567"), 950, 0),
        clienteMuestra(3, QStringLiteral("x"), QString(), QString(), 0)};
}

// Callers run this before creating a controller. A service that is already registered is kept, so
// several captures in one run share the same instance.
void asegurarApiClientesGaleria() {
    auto& r = Registro::instancia();
    if (!r.registrado<ApiClienteService>()) r.crear<ApiClienteService>();
}

QWidget* menuClientesGaleria() {
    auto& r = Registro::instancia();
    // The previous controller goes first, so state left by an earlier capture can't show up in
    // this one.
    r.quitar<MenuPrincipalClientesController>(QString(), true);
    r.poner(std::make_unique<MenuPrincipalClientesController>());
    return new MenuPrincipalClientesPantalla;
}

// Selects what listaClientesGaleria writes into the controller. The state vacia has no branch
// there, so it shows the controller just as it was constructed.
enum class EstadoListaClientes { conClientes, vacia, sinCoincidencias };

QWidget* listaClientesGaleria(EstadoListaClientes estado) {
    asegurarApiClientesGaleria();
    auto& r = Registro::instancia();
    r.quitar<ListarClientesController>(QString(), true);
    // The registry takes ownership through the unique_ptr and hands back a reference. Filling the
    // controller through that reference before the screen exists means the screen is built with
    // the data already in place.
    auto& c =
        r.poner(std::make_unique<ListarClientesController>(OpcionesListarClientes{.cargarAlIniciar = false}));
    if (estado == EstadoListaClientes::conClientes) {
        c.clientes = clientesMuestra();
        // The paging figures are set by hand and don't come from the rows: the list holds 5
        // customers while the total says 125, on page 2 of 4. That puts the pager in a middle
        // position, with pages on both sides.
        c.total = 125;
        c.totalPaginas = 4;
        c.pagina = 2;
    } else if (estado == EstadoListaClientes::sinCoincidencias) {
        // The text field and the search value are separate members, so both get the same word.
        // Setting just one would leave the box and the search in effect disagreeing.
        c.busquedaController.ponerTexto(QStringLiteral("zapatería"));
        c.busqueda = QStringLiteral("zapatería");
        c.total = 0;
    }
    return new ListarClientesPantalla;
}

QWidget* depuracionClientesGaleria() {
    asegurarApiClientesGaleria();
    auto& r = Registro::instancia();
    r.quitar<EliminarClienteController>(QString(), true);
    auto& c = r.poner(
        std::make_unique<EliminarClienteController>(OpcionesEliminarCliente{.cargarAlIniciar = false}));
    // A local copy is edited, so the marks below stay in this capture; clientesMuestra builds a
    // new list on each call.
    QList<Cliente> lista = clientesMuestra();
    // Positions 1 and 4 are the customer with the long name and the one named x. The other three
    // stay unmarked, so hidden and visible rows appear together.
    lista[1].eliminadoCliente = QStringLiteral("S");
    lista[4].eliminadoCliente = QStringLiteral("S");
    // This goes with the two marks above: the list contains hidden customers, and the flag says
    // they are included.
    c.incluirOcultos = true;
    c.clientes = lista;
    return new EliminarClientePantalla;
}

} // namespace

NUVRA_CAPTURA(clientesMenu, {QStringLiteral("clientes-menu"), [] { return menuClientesGaleria(); }, {}, 720})
NUVRA_CAPTURA(clientesLista, {QStringLiteral("clientes-lista"),
                              [] { return listaClientesGaleria(EstadoListaClientes::conClientes); },
                              {},
                              760,
                              {420, 979, 980, 1280}})
NUVRA_CAPTURA(clientesListaVacia, {QStringLiteral("clientes-lista-vacia"),
                                   [] { return listaClientesGaleria(EstadoListaClientes::vacia); },
                                   {},
                                   600,
                                   {979, 980}})
NUVRA_CAPTURA(clientesListaSinCoincidencias,
              {QStringLiteral("clientes-lista-sin-coincidencias"),
               [] { return listaClientesGaleria(EstadoListaClientes::sinCoincidencias); },
               {},
               600,
               {979, 980}})
NUVRA_CAPTURA(clientesDepuracion,
              {QStringLiteral("clientes-depuracion"), [] { return depuracionClientesGaleria(); }, {}, 640})

// --- El formulario del cliente ---

#include "modulos/clientes/agregar_cliente/agregar_cliente_controller.h"
#include "modulos/clientes/agregar_cliente/agregar_cliente_pantalla.h"

namespace {

// The four states from satBloqueado onwards share the same prefilled fiscal data and differ in the
// SAT result or the checking flag. The first three don't get that data.
enum class EstadoFormularioCliente {
    alta,
    edicion,
    publicoGeneral,
    satBloqueado,
    satAdvertencia,
    satCorrecto,
    verificando
};

// Works in two phases. The route and arguments must be complete before the controller is
// constructed, because they travel in its options; the text fields and the SAT result belong to
// the controller and can be written only once it exists.
QWidget* formularioClienteGaleria(EstadoFormularioCliente estado) {
    asegurarApiClientesGaleria();
    auto& r = Registro::instancia();
    r.quitar<AgregarClienteController>(QString(), true);
    OpcionesAgregarCliente op;
    op.rutaActual = QStringLiteral("/agregar-cliente");
    op.argumentos = QVariant();
    // La edición se carga sin datos fiscales: así no sale a revisar al SAT, que aquí no hay
    // servidor.
    if (estado == EstadoFormularioCliente::edicion) {
        // Starts from the first sample customer, whose invoicing name is filled in. That is why
        // the name has to be cleared below, or the customer would carry fiscal data.
        Cliente c = clientesMuestra().first();
        c.nombreCliente = QStringLiteral("ING. ROBERTO SALAS");
        c.nombreFacturacion.clear();
        c.creditoCliente = 15000;
        c.notasActivasCliente = 3;
        c.emailCliente = QStringLiteral("facturas@ferresur.mx");
        c.enviarFacturaEmail = true;
        // The QVariant stores a copy of the customer, so each change to it has to come before this
        // line.
        op.argumentos = QVariant::fromValue(c);
        op.rutaActual = QStringLiteral("/actualizar-cliente");
    }
    auto& c = r.poner(std::make_unique<AgregarClienteController>(op));
    // The test lists the states to leave out, so a state added to the enum gets the fiscal data
    // unless it is named here as well.
    if (estado != EstadoFormularioCliente::alta && estado != EstadoFormularioCliente::edicion &&
        estado != EstadoFormularioCliente::publicoGeneral) {
        c.aliasCtrl.ponerTexto(QStringLiteral("FERRE SUR"));
        c.nombreFacturacionCtrl.ponerTexto(QStringLiteral("COMERCIAL DEL SUR SA DE CV"));
        c.rfcCtrl.ponerTexto(QStringLiteral("CSU010101AB1"));
        c.regimenSeleccionado = QStringLiteral("601");
        c.codigoPostalCtrl.ponerTexto(QStringLiteral("72000"));
        c.usoCfdiSeleccionado = QStringLiteral("G03");
    }
    // Declared for every state but handed to the controller just in the three that show a result.
    // Its RFC equals the one typed into the form above, so the result refers to the customer on
    // screen.
    ResultadoChequeoRfcCliente sat;
    sat.rfc = QStringLiteral("CSU010101AB1");
    switch (estado) {
    case EstadoFormularioCliente::publicoGeneral:
        c.aliasCtrl.ponerTexto(QStringLiteral("MOSTRADOR"));
        c.nombreFacturacionCtrl.ponerTexto(QStringLiteral("PUBLICO EN GENERAL"));
        // Uses the controller's own constant instead of a copied literal, so the sample follows
        // the value the form code works with.
        c.rfcCtrl.ponerTexto(AgregarClienteController::kRfcPublicoGeneral);
        break;
    case EstadoFormularioCliente::satBloqueado:
        sat.severidad = QStringLiteral("bloquea");
        sat.mensaje = QStringLiteral("El RFC aparece como definitivo en la lista del artículo 69-B.");
        c.resultadoSat = sat;
        break;
    // The severity keeps its default here; what sets this case apart is the list with two missing
    // items.
    case EstadoFormularioCliente::satAdvertencia:
        sat.faltantes = {QStringLiteral("Falta el código postal fiscal"),
                         QStringLiteral("El uso CFDI no corresponde al régimen")};
        c.resultadoSat = sat;
        break;
    // A result with nothing but the RFC, with no severity, message or missing items assigned,
    // stands for the correct case.
    case EstadoFormularioCliente::satCorrecto:
        c.resultadoSat = sat;
        break;
    // No result is stored, just the flag, so the form appears with its data filled in and the
    // check still under way.
    case EstadoFormularioCliente::verificando:
        c.verificandoSat = true;
        break;
    // Both states are complete before the switch. They are listed rather than covered by a
    // default, which lets a compiler warn when a new state isn't handled.
    case EstadoFormularioCliente::alta:
    case EstadoFormularioCliente::edicion:
        break;
    }
    return new AgregarClientePantalla;
}

} // namespace

NUVRA_CAPTURA(clientesFormularioAlta, {QStringLiteral("clientes-formulario-alta"),
                                       [] { return formularioClienteGaleria(EstadoFormularioCliente::alta); },
                                       {},
                                       1400,
                                       {420, 979, 980}})
NUVRA_CAPTURA(clientesFormularioEdicion,
              {QStringLiteral("clientes-formulario-edicion"),
               [] { return formularioClienteGaleria(EstadoFormularioCliente::edicion); },
               {},
               1500,
               {979, 980}})
NUVRA_CAPTURA(clientesFormularioPublicoGeneral,
              {QStringLiteral("clientes-formulario-publico-general"),
               [] { return formularioClienteGaleria(EstadoFormularioCliente::publicoGeneral); },
               {},
               1400,
               {979, 980}})
NUVRA_CAPTURA(clientesFormularioSatBloqueado,
              {QStringLiteral("clientes-formulario-sat-bloqueado"),
               [] { return formularioClienteGaleria(EstadoFormularioCliente::satBloqueado); },
               {},
               1500,
               {979, 980}})
NUVRA_CAPTURA(clientesFormularioSatAdvertencia,
              {QStringLiteral("clientes-formulario-sat-advertencia"),
               [] { return formularioClienteGaleria(EstadoFormularioCliente::satAdvertencia); },
               {},
               1500,
               {979, 980}})
NUVRA_CAPTURA(clientesFormularioSatCorrecto,
              {QStringLiteral("clientes-formulario-sat-correcto"),
               [] { return formularioClienteGaleria(EstadoFormularioCliente::satCorrecto); },
               {},
               1500,
               {979, 980}})
NUVRA_CAPTURA(clientesFormularioVerificando,
              {QStringLiteral("clientes-formulario-verificando"),
               [] { return formularioClienteGaleria(EstadoFormularioCliente::verificando); },
               {},
               1500,
               {979, 980}})
