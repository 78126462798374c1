// El conteo físico con datos de muestra: la lista, el diálogo de un conteo nuevo, un conteo
// abierto con líneas sin contar, contadas y con diferencia, uno cerrado, la captura de una
// línea y la confirmación del cierre. Nada se carga del servidor.

#include "core/ui/app_modal_pantalla_completa.h"
#include "core/ui/confirmacion_dialogo.h"
#include "core/ui/dialogo_tarjeta.h"
#include "galeria.h"
#include "marco/registro.h"
#include "modulos/almacen/conteos/conteo_detalle_controller.h"
#include "modulos/almacen/conteos/conteo_detalle_pantalla.h"
#include "modulos/almacen/conteos/conteos_controller.h"
#include "modulos/almacen/conteos/conteos_pantalla.h"
#include "services/api_almacen_service.h"

#include <QVBoxLayout>

using namespace nuvra;
using namespace nuvra::capturas;

namespace {

// Stages the physical count module for six captures: the list, an open and a closed count, and
// three dialogs. The list and detail scenes make sure the API service is registered, replace their
// controller in the shared Registro with one that does not load on start, fill its state by hand
// and then create the screen. The dialog scenes skip the registry and build their widget straight
// from sample values. The same five sample lines feed the detail scenes and the line capture
// dialog.
void prepararGaleriaConteos() {
    auto& r = Registro::instancia();
    if (!r.registrado<ApiAlmacenService>()) r.crear<ApiAlmacenService>();
}

// The three totals are taken as given and are not computed from any lines, so a caller that also
// shows lines has to pass matching figures.
ConteoResumen conteoMuestra(qint64 id, const QString& estado, const QString& depto, qint64 renglones,
                            qint64 contados, qint64 diferentes) {
    ConteoResumen c;
    c.idConteo = id;
    c.estado = estado;
    c.nombreDepartamento = depto;
    c.nombreUsuario = QStringLiteral("Rocío Almacén");
    c.creadoEn = QDateTime(QDate(2026, 3, 7), QTime(9, 30));
    c.renglones = renglones;
    c.contados = contados;
    c.conDiferencia = diferentes;
    // Only a closed count gets a closing date; in an open one the field keeps its default value.
    if (estado == u"CERRADO") c.cerradoEn = QDateTime(QDate(2026, 3, 8), QTime(18, 5));
    return c;
}

QWidget* listaConteosGaleria() {
    prepararGaleriaConteos();
    auto& r = Registro::instancia();
    // Drops the controller left by an earlier capture, so its list or filters cannot show up in
    // this one.
    r.quitar<ConteosController>(QString(), true);
    ConteosController::Opciones o;
    // The options go in through the constructor, so loading has to be turned off before the
    // controller is created; changing it afterwards would be too late.
    o.cargarAlIniciar = false;
    auto& c = r.poner(std::make_unique<ConteosController>(o));
    ConteoResumen conNota = conteoMuestra(14, QStringLiteral("ABIERTO"), QStringLiteral("Redes y cableado"), 48, 31, 4);
    conNota.observaciones = QStringLiteral("Pasillo 3, antes de abrir");
    // The three rows cover different cases: a count with a note and 31 of 48 lines done, one
    // without department or lines, and a closed one with 1250 of 1250 counted and 37 differences.
    c.conteos = QList<ConteoResumen>{conNota, conteoMuestra(13, QStringLiteral("ABIERTO"), QString(), 0, 0, 0),
                                     conteoMuestra(12, QStringLiteral("CERRADO"), QString(), 1250, 1250, 37)};
    return new ConteosPantalla;
}

QWidget* conteoNuevoGaleria() {
    Departamento redes;
    redes.idDepartamento = 3;
    redes.nombreDepartamento = QStringLiteral("Redes y cableado");
    DialogoTarjeta* d = crearDialogoConteoNuevo(nullptr, {redes});
    // A dialog is a top-level window by default. Plain widget flags let the gallery embed it like
    // any other widget.
    d->setWindowFlags(Qt::Widget);
    return d;
}

// An empty contado means the line has not been counted yet, which is different from a count of
// zero.
ConteoLinea lineaMuestra(qint64 id, const QString& nombre, const QString& sku, const QString& ubicacion,
                         double sistema, std::optional<double> contado, bool decimales = false) {
    ConteoLinea l;
    l.idArticulo = id;
    l.nombreArticulo = nombre;
    l.sku = sku;
    l.ubicacion = ubicacion;
    l.stockSistema = sistema;
    l.stockContado = contado;
    // The difference is filled in only when there is a count, through the module's own helper, so
    // an uncounted line carries none instead of a misleading zero.
    if (contado) l.diferencia = diferenciaLocalConteo(*contado, sistema);
    l.permiteDecimales = decimales;
    l.precioCompra = 35;
    return l;
}

// Five lines, three of them counted: 10.25 against 12.5 in the system, 340 against 340, and 100
// against 96. That makes two differences and two lines still uncounted. The third line has no
// location and the fifth no SKU, to show how missing data looks.
QList<ConteoLinea> lineasMuestra() {
    return {lineaMuestra(1, QStringLiteral("Cable UTP categoría 6, caja de 305 m"), QStringLiteral("UTP-C6/305"),
                         QStringLiteral("A-01"), 12.5, 10.25, true),
            lineaMuestra(2, QStringLiteral("Conector RJ45"), QStringLiteral("RJ45-100"), QStringLiteral("A-02"), 340, 340),
            lineaMuestra(3, QStringLiteral("Tornillo para rack"), QStringLiteral("TR-M6"), {}, 96, 100),
            lineaMuestra(4, QStringLiteral("Switch de 8 puertos gigabit administrable"), QStringLiteral("SW-8G"),
                         QStringLiteral("B-11"), 4, std::nullopt),
            lineaMuestra(5, QStringLiteral("Jack keystone"), QString(), QStringLiteral("A-03"), 60, std::nullopt)};
}

QWidget* detalleGaleria(bool abierto) {
    prepararGaleriaConteos();
    auto& r = Registro::instancia();
    r.quitar<ConteoDetalleController>(QString(), true);
    ConteoDetalleController::Opciones o;
    o.idConteo = 14;
    o.cargarAlIniciar = false;
    auto& c = r.poner(std::make_unique<ConteoDetalleController>(o));
    // The figures 5, 3 and 2 are the lines, counted lines and differences of lineasMuestra(); they
    // are written by hand and must change together with that list.
    c.conteo = conteoMuestra(14, abierto ? QStringLiteral("ABIERTO") : QStringLiteral("CERRADO"),
                             QStringLiteral("Redes y cableado"), 5, 3, 2);
    c.lineas = lineasMuestra();
    c.escaneoSumaUno = abierto;
    return new ConteoDetallePantalla;
}

QWidget* capturaGaleria() {
    // The first sample line is the one that allows decimals and already has a count, so the dialog
    // opens on a fractional quantity. Reordering lineasMuestra() would change this capture.
    DialogoTarjeta* d = crearDialogoCapturaConteo(nullptr, lineasMuestra().first());
    d->setWindowFlags(Qt::Widget);
    return d;
}

QWidget* confirmacionCierreGaleria() {
    auto* pagina = new PaginaModal(nullptr, QStringLiteral("Cerrar conteo"),
                                   ConfirmacionDialogo::cuerpo(textoCierreConteo(2, 2), QStringLiteral("Cerrar y ajustar"),
                                                               ConfirmacionDialogo::Opciones{}),
                                   {}, {});
    // Same step as in the other dialogs: the page must stop being a window of its own before it
    // can be embedded.
    pagina->setWindowFlags(Qt::Widget);
    return pagina;
}

} // namespace

NUVRA_CAPTURA(almacenConteos, {"almacen-conteos", [] { return listaConteosGaleria(); }, {}, 800})
NUVRA_CAPTURA(almacenConteoNuevo, {"almacen-conteo-nuevo", [] { return conteoNuevoGaleria(); }, {}, 620})
NUVRA_CAPTURA(almacenConteoAbierto, {"almacen-conteo-abierto", [] { return detalleGaleria(true); }, {}, 800})
NUVRA_CAPTURA(almacenConteoCerrado, {"almacen-conteo-cerrado", [] { return detalleGaleria(false); }, {}, 800})
NUVRA_CAPTURA(almacenConteoCaptura, {"almacen-conteo-captura", [] { return capturaGaleria(); }, {}, 560})
NUVRA_CAPTURA(almacenConteoCierre, {"almacen-conteo-cierre", [] { return confirmacionCierreGaleria(); }, {}, 560})
