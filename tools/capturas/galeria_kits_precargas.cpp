// Los kits y las precargas de venta: sus listas con un registro oculto, los formularios con
// renglones y sugerencias (y vacío), la hoja de un renglón y la hoja que elige una precarga.
#include "core/ui/app_banner.h"
#include "core/ui/dialogo_kit.h"
#include "galeria.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "modulos/articulos/kits/kit_formulario_controller.h"
#include "modulos/articulos/kits/kit_formulario_pantalla.h"
#include "modulos/articulos/kits/kits_controller.h"
#include "modulos/articulos/kits/kits_pantalla.h"
#include "modulos/articulos/kits/piezas_formulario_kit.h"
#include "modulos/articulos/precargas/precarga_formulario_controller.h"
#include "modulos/articulos/precargas/precarga_formulario_pantalla.h"
#include "modulos/articulos/precargas/precargas_controller.h"
#include "modulos/articulos/precargas/precargas_pantalla.h"
#include "services/api_articulo_service.h"
#include "services/api_kit_service.h"
#include "services/api_precarga_service.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMainWindow>

using namespace nuvra;

namespace {

// Puts the kit and preload screens into a known state with sample data and registers their
// captures. Each capture has two steps that meet in the registry: the builder calls muestra so the
// controller exists before its screen, and the second function calls muestra again, receives the
// same controller and overwrites its state. Some captures then open a sheet over the filled form.
// The sample data must go in after the startup load has ended, or its result could arrive later
// and replace it. Controllers stay registered, so a later capture can find one already filled.
template <class S> void asegurar() {
    if (!Registro::instancia().registrado<S>()) Registro::instancia().crear<S>();
}

// La carga de arranque falla enseguida contra un puerto cerrado: se deja terminar (y se
// cierra su aviso) antes de poner los datos de muestra.
template <class C> C& muestra() {
    // The services are registered before the controller is constructed, because its startup load
    // needs them.
    asegurar<ApiKitService>();
    asegurar<ApiPrecargaService>();
    asegurar<ApiArticuloService>();
    C* c = buscarSiExiste<C>();
    // The registry takes ownership of the new controller, and the pointer refers to the object it
    // holds. An existing one is reused, so the screen and the function that fills it work on the
    // same state.
    if (!c) c = &Registro::instancia().poner(std::make_unique<C>());
    QElapsedTimer reloj;
    reloj.start();
    // Events are processed in turns of up to 20 ms because the load needs the event loop to
    // finish; a plain sleep would block it. The wait ends when cargando turns false or after 3
    // seconds, and in the second case the function carries on without an error. A controller that
    // is not loading skips the loop.
    while (c->cargando.value() && reloj.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    AppBanner::cerrarActual();
    return *c;
}

// Articles shared by the kit and preload forms. Both take them by position, the first three and
// all four respectively, so removing or reordering rows changes those forms, and fewer than four
// would make at() go out of range.
QList<ArticuloListaItem> catalogoMuestra() {
    const struct {
        qint64 id;
        const char* nombre;
        const char* sku;
        const char* prov;
        double compra;
        double venta;
        const char* sat;
    } filas[] = {
        {1, "Cámara bala 4 MP con visión nocturna a color y micrófono", "CAM-B4", "DH-HFW1431", 680, 1190,
         "46171610"},
        {2, "Cable UTP categoría 6 exterior, bobina de 305 m", "UTP-C6", "", 1450.5, 2390, ""},
        {3, "Fuente de poder 12 V 5 A", "FTE-12V", "PS12-5", 180, 320, "39121004"},
        {4, "Conector RJ45 blindado", "RJ45-B", "", 4.5, 9, ""},
    };
    QList<ArticuloListaItem> r;
    for (const auto& f : filas) {
        ArticuloListaItem a;
        a.idArticulo = f.id;
        a.nombre = QString::fromUtf8(f.nombre);
        a.sku = QString::fromUtf8(f.sku);
        a.skuProveedor = QString::fromUtf8(f.prov);
        a.precioCompra = f.compra;
        a.precioVenta = f.venta;
        a.claveProdServ = QString::fromUtf8(f.sat);
        // Just the first article has a description; the others have none, which is not the same as
        // an empty text. The type is spelled out because a QString and nullopt have no common type
        // for the conditional operator.
        a.descripcion =
            f.id == 1 ? std::optional<QString>(QStringLiteral("Lente de 2.8 mm, IP67, alcance IR de 30 m."))
                      : std::nullopt;
        r << a;
    }
    return r;
}

// Fills the kit list with three kits, the last one marked as deleted, and leaves the controller as
// if a load had succeeded.
void listaKits() {
    auto& c = muestra<KitsController>();
    QList<KitVenta> kits;
    const struct {
        const char* nombre;
        const char* sku;
        double precio;
        qint64 items;
        const char* eliminado;
    } filas[] = {{"Kit 4 cámaras residencial", "KIT-4CAM", 12499.5, 6, "N"},
                 {"Kit videoportero con chapa eléctrica", "KIT-VP", 4890, 3, "N"},
                 {"Kit alarma básica (descontinuado)", "KIT-ALR", 2100, 4, "S"}};
    qint64 id = 1;
    for (const auto& f : filas) {
        KitVenta k;
        // Ids follow the order of the table: 1, 2 and 3.
        k.idKit = id++;
        k.nombreKit = QString::fromUtf8(f.nombre);
        k.sku = QString::fromUtf8(f.sku);
        k.precioVenta = f.precio;
        k.totalItems = f.items;
        k.eliminado = QString::fromUtf8(f.eliminado);
        kits << k;
    }
    // Without this, the kit marked "S" would be left out of a list meant to show a hidden record
    // too.
    c.mostrarOcultos = true;
    c.kits = kits;
    // Also covers a load that was still running when muestra stopped waiting, so the list is not
    // shown as loading.
    c.cargando = false;
    // Closes a notice that may have appeared since muestra closed the previous one, so it does not
    // cover the capture.
    AppBanner::cerrarActual();
}

// Fills the kit form with texts and three lines, plus a search if asked. The sheet captures pass
// false, since they do not need suggestions behind the sheet.
void formularioKit(bool conSugerencias) {
    auto& c = muestra<KitFormularioController>();
    // Comes first because the lines below are built by reading the articles back from the
    // controller.
    c.catalogo = catalogoMuestra();
    c.cargando = false;
    c.nombreKitCtrl.ponerTexto(QStringLiteral("Kit 4 cámaras residencial"));
    c.skuCtrl.ponerTexto(QStringLiteral("KIT-4CAM"));
    c.precioVentaCtrl.ponerTexto(QStringLiteral("12499.50"));
    c.descripcionCotizacionCtrl.ponerTexto(
        QStringLiteral("Kit 4 cámaras residencial. Incluye: 4× Cámara bala 4 MP, 1× Cable UTP."));
    // The result is written by hand, without asking the service, so the form shows its state for a
    // SKU that is not available.
    c.skuDisponible = false;
    QList<KitItem> l;
    // Matched by position with the first three articles. At their purchase prices the lines cost 4
    // × 680, 1 × 1450.5 and 2.5 × 180, or 4620.5 in total; the last one shows a fractional
    // quantity.
    const double cantidades[] = {4, 1, 2.5};
    for (int i = 0; i < 3; ++i) {
        const ArticuloListaItem& a = c.catalogo.value().at(i);
        KitItem k;
        k.idArticulo = a.idArticulo;
        k.cantidad = cantidades[i];
        k.costoUnitario = a.precioCompra;
        // The order starts at 1, while the loop counts from 0.
        k.orden = i + 1;
        k.nombreArticulo = a.nombre;
        l << k;
    }
    // The list is completed aside and assigned in one go, so the form is not seen with half of its
    // lines.
    c.lineas = l;
    if (conSugerencias) {
        c.busquedaCtrl.ponerTexto(QStringLiteral("co"));
        // The search is called explicitly as well as writing its text in the box. Ignoring case,
        // "co" occurs in the names of articles 1 and 4, so the sample has more than one candidate.
        c.buscarArticulos(QStringLiteral("co"));
    }
    AppBanner::cerrarActual();
}

// Same pattern as listaKits, for preloads: the third one is marked as deleted and hidden records
// are switched on so it can appear.
void listaPrecargas() {
    auto& c = muestra<PrecargasController>();
    QList<PrecargaVenta> l;
    const struct {
        const char* nombre;
        qint64 items;
        const char* eliminado;
    } filas[] = {{"Instalación 5 MPX residencial", 8, "N"},
                 {"Mantenimiento preventivo", 3, "N"},
                 {"Promoción Buen Fin 2025", 5, "S"}};
    qint64 id = 1;
    for (const auto& f : filas) {
        PrecargaVenta p;
        p.idPrecarga = id++;
        p.nombrePrecarga = QString::fromUtf8(f.nombre);
        p.totalItems = f.items;
        p.eliminado = QString::fromUtf8(f.eliminado);
        l << p;
    }
    c.mostrarOcultos = true;
    c.precargas = l;
    c.cargando = false;
    AppBanner::cerrarActual();
}

// Fills the preload form with four lines or leaves it empty. Both cases use the same controller,
// so the empty one has to clear what an earlier capture may have written.
void formularioPrecarga(bool conLineas) {
    auto& c = muestra<PrecargaFormularioController>();
    c.catalogo = catalogoMuestra();
    c.cargando = false;
    QList<PrecargaItem> l;
    if (conLineas) {
        c.nombreCtrl.ponerTexto(QStringLiteral("Instalación 5 MPX residencial"));
        const double cantidades[] = {4, 1, 0.5, 24};
        for (int i = 0; i < 4; ++i) {
            const ArticuloListaItem& a = c.catalogo.value().at(i);
            PrecargaItem p;
            p.idArticulo = a.idArticulo;
            p.cantidad = cantidades[i];
            // Half a unit above the catalogue price, so the line carries a price of its own: 1190
            // becomes 1190.5 for the first article.
            p.precioUnitario = a.precioVenta + 0.5;
            p.nombreLinea = a.nombre;
            p.orden = i + 1;
            l << p;
        }
    } else {
        // Needed because a reused controller could still hold the name from the filled form.
        c.nombreCtrl.ponerTexto(QString());
    }
    // Assigned in both cases: with conLineas false the list is empty, which removes any earlier
    // lines.
    c.lineas = l;
    AppBanner::cerrarActual();
}

// Preloads for the sheet that lets the user pick one. They are passed to it directly, so this list
// does not depend on PrecargasController or on what listaPrecargas left there.
QList<PrecargaVenta> precargasHoja() {
    QList<PrecargaVenta> r;
    // The list type is written out because nested braces alone do not tell the compiler that each
    // row is a tuple.
    for (const auto& [id, nombre, items] : std::initializer_list<std::tuple<qint64, const char*, qint64>>{
             {1, "Instalación 5 MPX residencial", 8},
             {2, "Mantenimiento preventivo", 3},
             {4, "Cableado de oficina", 12}}) {
        PrecargaVenta p;
        p.idPrecarga = id;
        p.nombrePrecarga = QString::fromUtf8(nombre);
        p.totalItems = items;
        r << p;
    }
    return r;
}

} // namespace

NUVRA_CAPTURA(kitsLista, {QStringLiteral("kits-lista"),
                          [] {
                              // Called for its effect, and the returned reference is ignored: the
                              // controller must be registered and past its startup load before the
                              // screen is built.
                              muestra<KitsController>();
                              return new KitsPantalla;
                          },
                          [](QMainWindow&) { listaKits(); }, 600})
NUVRA_CAPTURA(kitFormulario, {QStringLiteral("kit-formulario"),
                              [] {
                                  muestra<KitFormularioController>();
                                  return new KitFormularioPantalla;
                              },
                              [](QMainWindow&) { formularioKit(true); }, 2200})
NUVRA_CAPTURA(kitEditorComponente, {QStringLiteral("kit-editor-componente"),
                                    [] {
                                        muestra<KitFormularioController>();
                                        return new KitFormularioPantalla;
                                    },
                                    [](QMainWindow& v) {
                                        formularioKit(false);
                                        // findChild returns null if the window does not contain
                                        // the screen; then no sheet is opened and the capture
                                        // shows what is there.
                                        if (auto* p = v.findChild<KitFormularioPantalla*>())
                                            lanzar(p->abrirEditorLinea(0), QStringLiteral("Capturas"));
                                    },
                                    800})
NUVRA_CAPTURA(kitUsarPrecarga,
              {QStringLiteral("kit-usar-precarga"),
               [] {
                   muestra<KitFormularioController>();
                   return new KitFormularioPantalla;
               },
               [](QMainWindow& v) {
                   // The form is filled first so the sheet appears over a kit with content, not
                   // over an empty one.
                   formularioKit(false);
                   lanzar(
                       piezas_kit::elegirPrecarga(
                           precargasHoja(), QStringLiteral("Usar precarga"),
                           QStringLiteral("Se agregan sus artículos al kit (si ya están, suma cantidades)."),
                           &v),
                       QStringLiteral("Capturas"));
               },
               800})
NUVRA_CAPTURA(precargasLista, {QStringLiteral("precargas-lista"),
                               [] {
                                   muestra<PrecargasController>();
                                   return new PrecargasPantalla;
                               },
                               [](QMainWindow&) { listaPrecargas(); }, 600})
NUVRA_CAPTURA(precargaFormulario, {QStringLiteral("precarga-formulario"),
                                   [] {
                                       muestra<PrecargaFormularioController>();
                                       return new PrecargaFormularioPantalla;
                                   },
                                   [](QMainWindow&) { formularioPrecarga(true); }, 900})
NUVRA_CAPTURA(precargaFormularioVacio, {QStringLiteral("precarga-formulario-vacio"),
                                        [] {
                                            muestra<PrecargaFormularioController>();
                                            return new PrecargaFormularioPantalla;
                                        },
                                        [](QMainWindow&) { formularioPrecarga(false); }, 800})
NUVRA_CAPTURA(precargaEditorLinea, {QStringLiteral("precarga-editor-linea"),
                                    [] {
                                        muestra<PrecargaFormularioController>();
                                        return new PrecargaFormularioPantalla;
                                    },
                                    [](QMainWindow& v) {
                                        formularioPrecarga(true);
                                        if (auto* p = v.findChild<PrecargaFormularioPantalla*>())
                                            lanzar(p->abrirEditorLinea(0), QStringLiteral("Capturas"));
                                    },
                                    800})
NUVRA_CAPTURA(precargaUsarBase,
              {QStringLiteral("precarga-usar-base"),
               [] {
                   muestra<PrecargaFormularioController>();
                   return new PrecargaFormularioPantalla;
               },
               [](QMainWindow& v) {
                   formularioPrecarga(true);
                   // Uses the same sheet as the kit form, with another title and message, and the
                   // window as the parent it appears over.
                   lanzar(piezas_kit::elegirPrecarga(
                              precargasHoja(), QStringLiteral("Usar precarga como base"),
                              QStringLiteral(
                                  "Se agregan sus artículos a este kit (si ya están, suma cantidades)."),
                              &v),
                          QStringLiteral("Capturas"));
               },
               800})
