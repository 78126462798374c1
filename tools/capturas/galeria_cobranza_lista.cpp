// La lista de deudores con datos de muestra (con renglones, vacía y cargando) y el diálogo del
// periodo de los reportes. Nada se carga del servidor.

#include "core/ui/dialogo_kit.h"
#include "galeria.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "modulos/clientes/dialogo_rango_fechas_reporte.h"
#include "modulos/ventas/cobranza/cobranza_lista_controller.h"
#include "modulos/ventas/cobranza/cobranza_lista_pantalla.h"
#include "services/api_cliente_service.h"

#include <QMainWindow>

using namespace nuvra;
using namespace nuvra::capturas;

namespace {

// Shows the debtors screen in three states by replacing its controller in the registry and writing
// rows or a loading flag into it before the screen is built. The period dialog reuses the same
// list as its background: a hook opens the dialog over the finished window and then embeds it
// there.
ClienteCxcResumen deudorMuestraLista(qint64 id, const QString& nombre, const QString& alias, double pendiente,
                                     double deuda, qint64 notas, qint64 atraso) {
    ClienteCxcResumen c;
    c.idCliente = id;
    c.nombreCliente = nombre;
    c.aliasCliente = alias;
    c.saldoPendienteTotal = pendiente;
    c.deudaCliente = deuda;
    c.notasActivasCliente = notas;
    c.diasAtraso = atraso;
    return c;
}

// The state vacia has no branch in listaDeudoresGaleria: the client list is left as the controller
// created it, and just the filter is applied.
enum class EstadoListaGaleria { conDeudores, vacia, cargando };

QWidget* listaDeudoresGaleria(EstadoListaGaleria estado) {
    auto& r = Registro::instancia();
    if (!r.registrado<ApiClienteService>()) r.crear<ApiClienteService>();
    r.quitar<CobranzaListaController>(QString(), true);
    auto& c =
        r.poner(std::make_unique<CobranzaListaController>(OpcionesCobranzaLista{.cargarAlIniciar = false}));
    if (estado == EstadoListaGaleria::conDeudores) {
        // The rows differ in ways that matter on screen: with and without alias, from 0 to 37 days
        // late, and one customer with a debt of 950 but no pending balance and no active notes.
        c.clientes = QList<ClienteCxcResumen>{
            deudorMuestraLista(15, QStringLiteral("TALLER NORTE SA DE CV"), QStringLiteral("Taller Norte"),
                               18450.5, 18450.5, 4, 37),
            deudorMuestraLista(22, QStringLiteral("FARMACIA LUNA"), QString(), 3200, 3200, 1, 12),
            deudorMuestraLista(112, QStringLiteral(u"María Fernanda Gómez Ruiz de la Peña"), QString(), 0,
                               950, 0, 0),
            deudorMuestraLista(120, QStringLiteral("ABARROTES EL SOL"), QStringLiteral("Don Beto"), 610, 610,
                               2, 3),
            deudorMuestraLista(7, QStringLiteral(u"Ferretería Juárez"), QString(), 145.9, 145.9, 1, 0)};
    } else if (estado == EstadoListaGaleria::cargando) {
        // Just the flag is set. No rows are supplied, so the loading state is seen without data
        // behind it.
        c.cargando = true;
    }
    // Has to come after the rows are assigned, because the filter works on the controller's
    // current clients. Calling it earlier would leave the sample rows out of its result.
    c.aplicarFiltro();
    return new CobranzaPantalla;
}

// El diálogo es una ventana aparte: para que salga en la captura se vuelve hijo de la ventana.
void periodoReporteGaleria(QMainWindow& v) {
    // The window is passed as parent, which is what lets the search below find the dialog. That
    // search runs as soon as lanzar returns, so the dialog must already have been created by then;
    // otherwise the loop has nothing to embed.
    lanzar(mostrarDialogoRangoFechasReporte(&v, QStringLiteral(u"Estado de cuenta · periodo")),
           QStringLiteral("Capturas"));
    for (auto* d : v.findChildren<DialogoKit*>()) {
        // As a plain child widget the dialog is painted with the window. The flag change hides it,
        // so show must follow, and the geometry then stretches it over the whole window.
        d->setWindowFlags(Qt::Widget);
        d->show();
        d->setGeometry(v.rect());
    }
}

} // namespace

NUVRA_CAPTURA(cobranzaListaDeudores, {QStringLiteral("cobranza-lista-deudores"),
                                      [] { return listaDeudoresGaleria(EstadoListaGaleria::conDeudores); },
                                      {},
                                      640})
NUVRA_CAPTURA(cobranzaListaVacia, {QStringLiteral("cobranza-lista-vacia"),
                                   [] { return listaDeudoresGaleria(EstadoListaGaleria::vacia); },
                                   {},
                                   480,
                                   {420}})
NUVRA_CAPTURA(cobranzaListaCargando, {QStringLiteral("cobranza-lista-cargando"),
                                      [] { return listaDeudoresGaleria(EstadoListaGaleria::cargando); },
                                      {},
                                      480,
                                      {420}})
NUVRA_CAPTURA(dialogoPeriodoReporte, {QStringLiteral("dialogo-periodo-reporte"),
                                      [] { return listaDeudoresGaleria(EstadoListaGaleria::conDeudores); },
                                      [](QMainWindow& v) { periodoReporteGaleria(v); }, 640})
