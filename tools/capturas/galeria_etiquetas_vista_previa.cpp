// El menú lateral y el diálogo de etiquetas, la vista previa del artículo y la hoja de la
// búsqueda por imagen, con datos de muestra y sin hablar con el servidor.

#include "core/settings/app_settings_service.h"
#include "galeria.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "modulos/articulos/listar_articulos/listar_articulos_controller.h"
#include "modulos/articulos/listar_articulos/widgets/filtros_etiquetas_movil.h"
#include "modulos/articulos/listar_articulos/widgets/filtros_etiquetas_sidebar.h"
#include "modulos/articulos/listar_articulos/widgets/panel_vista_previa_articulo.h"
#include "modulos/articulos/listar_articulos/widgets/resultados_busqueda_imagen.h"
#include "modulos/articulos/services/busqueda_articulos_service.h"
#include "modulos/articulos/services/carrito_local_service.h"
#include "services/api_articulo_service.h"

#include <QLabel>
#include <QMainWindow>
#include <memory>

using namespace nuvra;
using namespace nuvra::capturas;

namespace {

// Feeds the article list's widgets with in-memory data so they can be captured without a server.
// Each capture first runs listaEtiquetasMuestra, which leaves the services and the list controller
// in the shared Registro and writes the sample tags, filters and selected article into that
// controller. The widgets get no data through their constructors, so this has to happen before
// they are created. The two dialog captures return a plain label as background and open their
// dialog from a second callback that receives the window. This subclass exists to switch off the
// controller's start-up.
class ListaEtiquetasMuestra : public ListarArticulosController {
public:
    // Empty on purpose: the base class's start-up work does not run, so the controller holds what
    // listaEtiquetasMuestra writes and nothing loaded at start.
    void onInit() override {}
};

// Tag ids are derived from the group id: counting starts at id * 10 and is incremented before use,
// so group 1 yields 11, 12, 13 and group 2 yields 21, 22, 23. The filter and the article below
// rely on these numbers. A group can hold ten tags; an eleventh in group 1 would get 21, which is
// already the first of group 2.
GrupoEtiqueta grupoEtiquetasMuestra(qint64 id, const QString& nombre, const QStringList& etiquetas) {
    GrupoEtiqueta g;
    g.idGrupoEtiqueta = id;
    g.nombreGrupo = nombre;
    qint64 n = id * 10;
    for (const QString& e : etiquetas) {
        Etiqueta t;
        t.idEtiqueta = ++n;
        t.nombreEtiqueta = e;
        t.idGrupoEtiqueta = id;
        g.etiquetas.append(t);
    }
    return g;
}

// May be called once per capture in the same process: the objects are created if absent, while the
// sample values are written again on every call.
ListarArticulosController& listaEtiquetasMuestra() {
    auto& r = Registro::instancia();
    if (!r.registrado<AppSettingsService>()) r.crear<AppSettingsService>();
    if (!r.registrado<ApiArticuloService>()) r.crear<ApiArticuloService>();
    if (!r.registrado<BusquedaArticulosService>()) r.crear<BusquedaArticulosService>();
    if (!r.registrado<CarritoLocalService>()) r.crear<CarritoLocalService>();
    // Registered under the base type, so code that looks up ListarArticulosController receives the
    // sample subclass. If a controller is already there it is kept as it is, start-up behaviour
    // included.
    if (!r.registrado<ListarArticulosController>())
        r.poner<ListarArticulosController>(std::make_unique<ListaEtiquetasMuestra>());
    auto& c = r.buscar<ListarArticulosController>();
    c.gruposEtiquetasFiltro = QList<GrupoEtiqueta>{
        grupoEtiquetasMuestra(1, QStringLiteral("color"), {QStringLiteral("gris"), QStringLiteral("negro"), QStringLiteral("blanco")}),
        grupoEtiquetasMuestra(2, QStringLiteral("uso"), {QStringLiteral("oficina"), QStringLiteral("gamer"), QStringLiteral("hogar")}),
        grupoEtiquetasMuestra(3, QStringLiteral("conectividad"), {QStringLiteral("wifi"), QStringLiteral("bluetooth")})};
    // 11 is "gris" and 22 is "gamer". The sample article carries 11 and 21, so one applied filter
    // matches its tags and the other does not.
    c.etiquetasFiltroAplicadas = QList<qint64>{11, 22};
    ArticuloListaItem a;
    a.idArticulo = 801;
    a.nombre = QStringLiteral(u"Laptop 14\" Ryzen 5, 16 GB RAM, SSD de 512 GB");
    a.sku = QStringLiteral("LAP-R5-14");
    a.skuProveedor = QStringLiteral("PRV-801");
    a.codigoBarras = QStringLiteral("7501234567890");
    a.precioVenta = 12999;
    a.precioCompra = 8200;
    a.stock = 6;
    EtiquetaArticulo gris;
    gris.idEtiqueta = 11;
    gris.nombreEtiqueta = QStringLiteral("gris");
    EtiquetaArticulo oficina;
    oficina.idEtiqueta = 21;
    oficina.nombreEtiqueta = QStringLiteral("oficina");
    a.etiquetas = {gris, oficina};
    a.descripcion = QStringLiteral("<p>Equipo ligero para oficina.</p>");
    // Works on a copy and assigns it back whole. Removing id 801 before prepending keeps a single
    // copy of the article, in first place, however many times this runs; other articles in the
    // list stay.
    QList<ArticuloListaItem> lista = c.articulos.value();
    lista.removeIf([](const ArticuloListaItem& x) { return x.idArticulo == 801; });
    lista.prepend(a);
    c.articulos = lista;
    // Set after the list, so the selected id already points to an article that exists in it.
    c.idArticuloSeleccionado = 801;
    return c;
}

ResultadoBusquedaImagen resultadoImagenMuestra() {
    ResultadoBusquedaImagen r;
    // The three counters have to agree: 97 indexed plus 3 pending make the 100 photos.
    r.indexados = 97;
    r.pendientes = 3;
    r.totalFotos = 100;
    // Ordered from highest to lowest similarity, and the loop keeps that order in the result.
    const QList<std::pair<QString, double>> filas{{QStringLiteral("Cámara domo 4 MP"), 0.912},
                                                  {QStringLiteral("Cámara bala 2 MP exterior"), 0.874},
                                                  {QStringLiteral("Domo PTZ 5 MP con audio"), 0.701}};
    qint64 id = 900;
    for (const auto& [nombre, similitud] : filas) {
        CoincidenciaImagenArticulo m;
        // Incremented here and reused below for the SKU and the price, so the first row is 901
        // with SKU CAM-901.
        m.articulo.idArticulo = ++id;
        m.articulo.nombre = nombre;
        m.articulo.sku = QStringLiteral("CAM-%1").arg(id);
        // Varies the price by id: 901 % 7 is 5, giving 1950; 902 gives 2050; 903 is a multiple of
        // 7 and stays at 1450.
        m.articulo.precioVenta = 1450 + double(id % 7) * 100;
        m.similitud = similitud;
        m.slotCoincidente = 1;
        r.articulos.append(m);
    }
    return r;
}

// The label is returned without a parent, so the receiver has to take ownership of it.
QWidget* fondoGaleriaEtiquetas(const QString& texto) {
    auto* l = new QLabel(texto);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

} // namespace

NUVRA_CAPTURA(vistaPreviaArticulo, {"vista-previa-articulo", [] {
                                        listaEtiquetasMuestra();
                                        return static_cast<QWidget*>(new PanelVistaPreviaArticulo());
                                    }, {}, 760, {360}})
NUVRA_CAPTURA(sidebarEtiquetas, {"sidebar-etiquetas", [] {
                                     listaEtiquetasMuestra();
                                     return static_cast<QWidget*>(new FiltrosEtiquetasSidebar());
                                 }, {}, 700, {284}})
NUVRA_CAPTURA(dialogoEtiquetas, {"dialogo-etiquetas", [] {
                                     listaEtiquetasMuestra();
                                     return fondoGaleriaEtiquetas(QStringLiteral("Inventario"));
                                 },
                                 [](QMainWindow& v) {
                                     // This callback is a plain function and cannot await, so the
                                     // dialog's task is handed to lanzar instead of being waited
                                     // for here.
                                     lanzar(FiltrosEtiquetasMovilDialog::mostrar(&v), QStringLiteral("capturas"));
                                 },
                                 760, {420}})
NUVRA_CAPTURA(resultadosBusquedaImagen, {"resultados-busqueda-imagen", [] {
                                             listaEtiquetasMuestra();
                                             return fondoGaleriaEtiquetas(QStringLiteral("Inventario"));
                                         },
                                         [](QMainWindow& v) {
                                             // The result is passed ready-made next to an empty
                                             // QByteArray, so the sheet has its rows without a
                                             // search being run first.
                                             lanzar(ResultadosBusquedaImagen::mostrar(&v, QByteArray(), {},
                                                                                     resultadoImagenMuestra()),
                                                    QStringLiteral("capturas"));
                                         },
                                         760, {420, 1000}})
