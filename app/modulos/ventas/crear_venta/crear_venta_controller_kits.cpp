// Kits, precargas, el carrito del módulo de artículos y la lista para el proveedor en el
// editor de ventas.
#include "core/ui/app_snackbar.h"
#include "core/ui/avisar_fallo.h"
#include "marco/http/error_http.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "modulos/articulos/services/carrito_local_service.h"
#include "modulos/ventas/crear_venta/crear_venta_busqueda_cache.h"
#include "modulos/ventas/crear_venta/crear_venta_controller.h"
#include "modulos/ventas/crear_venta/selector_kit_precarga_sheet.h"
#include "modulos/ventas/services/kit_aplicar.h"
#include "modulos/ventas/services/precarga_aplicar.h"
#include "modulos/ventas/services/venta_documento_salida_service.h"
#include "modulos/ventas/services/venta_lineas_service.h"
#include "modulos/ventas/services/venta_pie_cotizacion_service.h"
#include "services/api_articulo_service.h"
#include "services/api_kit_service.h"
#include "services/api_precarga_service.h"

#include <QDebug>
#include <QPointer>
#include <exception>

namespace nuvra {

namespace {

// La falla con la frase para el usuario de la petición o, de otra clase, `otra`.
void avisarFallaKitPrecarga(const std::exception_ptr& fallo, QString titulo, QString otra) {
    avisarFallo(fallo, {.titulo = std::move(titulo), .siNo = std::move(otra), .texto = TextoDeFallo::usuario});
}

// The text starts with a space so it can be glued straight onto another message: n = 2 gives " (2
// omitido(s))". Callers that report a partial result check for a count above zero first.
QString omitidosKitPrecarga(int n) {
    return QStringLiteral(" (%1 omitido(s))").arg(n);
}

AppSnackbar::OpcionesBanner abajoKitPrecarga() {
    return opcionesBannerAbajo();
}

} // namespace

// --- Kits ---

QCoro::Task<> CrearVentaController::abrirSelectorKit() {
    // A failed read and an empty list are told apart: the failure ends here with its own notice,
    // and only a successful read reaches the "No hay kits" banner.
    const auto leidos = co_await intentar(leerKits_());
    if (!leidos) {
        avisarFallaKitPrecarga(leidos.fallo(), QStringLiteral("Kits"), QStringLiteral("No se pudieron cargar los kits"));
        co_return;
    }
    // This refers to the list held by `leidos`, which lives in the coroutine frame, so it stays
    // valid while the sheet below is awaited.
    const QList<KitVenta>& lista = *leidos;
    if (lista.isEmpty()) {
        AppSnackbar::banner(QStringLiteral("Kits"),
                            QStringLiteral(u"No hay kits. Créalos en Artículos → Kits."));
        co_return;
    }
    auto eleccion = SelectorKitPrecargaSheet::elegirKit(lista);
    // An empty optional means that no kit was chosen; the document is then left as it was.
    const std::optional<qint64> id = co_await std::move(eleccion);
    if (!id) co_return;
    auto aplicar = aplicarKit(*id);
    co_await std::move(aplicar);
}

// Error boundary for aplicarKit_: whatever that coroutine throws is turned into a notice here, so
// callers need no handling of their own. Nothing is rolled back; changes made before the throw
// stay.
QCoro::Task<> CrearVentaController::aplicarKit(qint64 idKit) {
    auto aplicacion = aplicarKit_(idKit);
    const auto aplicado = co_await intentar(aplicacion);
    if (!aplicado)
        avisarFallaKitPrecarga(aplicado.fallo(), QStringLiteral("Kit"), QStringLiteral("No se pudo aplicar el kit"));
}

// Reads the kit, resolves it against the catalogue and adds it as one single line, however many
// components it has. Every check that can refuse the kit comes before the first change to the
// document, so a refused kit leaves no trace in it.
QCoro::Task<> CrearVentaController::aplicarKit_(qint64 idKit) {
    auto lectura = buscar<ApiKitService>().obtenerPorId(idKit);
    const KitVenta kit = co_await std::move(lectura);
    // The catalogue is loaded only when none is in memory. The kit is read first, so a failed read
    // does not cost a catalogue load.
    if (catalogo.value().isEmpty()) {
        auto carga = cargarCatalogo();
        co_await std::move(carga);
    }
    const KitAplicarResultado r = resolverKitContraCatalogo(catalogo.value(), kit);
    // No line has two causes, told apart by `faltantes`: zero means the kit had nothing to
    // resolve, while 3 gives "Ningún componente disponible (3 omitido(s))".
    if (!r.linea) {
        AppSnackbar::banner(QStringLiteral("Kit"), r.faltantes == 0
                                                       ? QStringLiteral("El kit no tiene componentes")
                                                       : QStringLiteral(u"Ningún componente disponible") +
                                                             omitidosKitPrecarga(r.faltantes));
        co_return;
    }
    // El SKU del kit es lo que identifica su renglón: sin él, el renglón no entra.
    if (r.linea->sku.isEmpty()) {
        AppSnackbar::banner(QStringLiteral("Kit"),
                            QStringLiteral(u"El kit no tiene SKU; no se agregó al documento"),
                            abajoKitPrecarga());
        co_return;
    }
    // Runs before the line goes in, the same order that precargas and the cart import follow for
    // each line they add.
    liberarIvaCongeladoPorEdicionLineas_();
    lineasService().agregarLineaKit(*r.linea);
    // Blank text, spaces included, adds nothing to the footer. The trim is only for the test; the
    // text is passed on as the kit has it.
    if (!kit.lineaFactura.trimmed().isEmpty()) pieService().anexarLineaFacturaDesdeKit(kit.lineaFactura);
    // The draft is saved after both the line and the footer text, so it is taken with the two
    // changes done. The redraw then includes the footer group, which the precarga and cart paths
    // leave out because they do not touch it.
    guardarBorradorVenta_();
    anunciar_(GrupoRedibujo::lineas | GrupoRedibujo::totales | GrupoRedibujo::pie);
    QString mensaje = kit.nombreKit + QStringLiteral(u": 1 línea agregada");
    // A kit with some components missing is still added; the message then carries the count, as in
    // "X: 1 línea agregada (2 omitido(s))".
    if (r.faltantes > 0) mensaje += omitidosKitPrecarga(r.faltantes);
    AppSnackbar::banner(QStringLiteral("Kit"), mensaje, abajoKitPrecarga());
}

// --- Precargas ---

QCoro::Task<> CrearVentaController::abrirSelectorPrecarga() {
    auto lectura = leerPrecargas_();
    const auto leidas = co_await intentar(lectura);
    if (!leidas) {
        avisarFallaKitPrecarga(leidas.fallo(), QStringLiteral("Precargas"), QStringLiteral("No se pudieron cargar las precargas"));
        co_return;
    }
    const QList<PrecargaVenta>& lista = *leidas;
    if (lista.isEmpty()) {
        AppSnackbar::banner(QStringLiteral("Precargas"),
                            QStringLiteral(u"No hay precargas. Créalas en Artículos → Precargas."));
        co_return;
    }
    auto eleccion = SelectorKitPrecargaSheet::elegirPrecarga(lista);
    const std::optional<qint64> id = co_await std::move(eleccion);
    if (!id) co_return;
    auto aplicar = aplicarPrecarga(*id);
    co_await std::move(aplicar);
}

// Being a coroutine, it stores in its task anything thrown while the service is looked up or read,
// and the exception comes out when the task is awaited. That is how abrirSelectorPrecarga catches
// it through intentar.
QCoro::Task<QList<PrecargaVenta>> CrearVentaController::leerPrecargas_() {
    auto lectura = buscar<ApiPrecargaService>().listar();
    co_return co_await std::move(lectura);
}

QCoro::Task<> CrearVentaController::aplicarPrecarga(qint64 idPrecarga) {
    auto aplicacion = aplicarPrecarga_(idPrecarga);
    const auto aplicada = co_await intentar(aplicacion);
    if (!aplicada)
        avisarFallaKitPrecarga(aplicada.fallo(), QStringLiteral("Precarga"), QStringLiteral("No se pudo aplicar la precarga"));
}

// Unlike a kit, a precarga is spread over the document: each resolved item becomes its own
// addition with its quantity, price and name. Items that could not be resolved are only counted,
// in `omitidas`.
QCoro::Task<> CrearVentaController::aplicarPrecarga_(qint64 idPrecarga) {
    auto lectura = buscar<ApiPrecargaService>().obtenerPorId(idPrecarga);
    const PrecargaVenta precarga = co_await std::move(lectura);
    if (catalogo.value().isEmpty()) {
        auto carga = cargarCatalogo();
        co_await std::move(carga);
    }
    const PrecargaAplicacionResultado r =
        resolverPrecargaContraCatalogo(catalogo.value(), precarga.items);
    // Draft and redraw are done on each pass, so if an addition throws halfway, the lines before
    // it are already in the draft and on screen.
    for (const PrecargaLineaAplicar& l : r.lineas) {
        liberarIvaCongeladoPorEdicionLineas_();
        lineasService().agregarArticuloConCantidad(l.articulo, l.cantidad, l.precioUnitario, l.nombre);
        guardarBorradorVenta_();
        anunciar_(GrupoRedibujo::lineas | GrupoRedibujo::totales);
    }
    // With no lines the loop above did not run, so the document is untouched and only the reason
    // is left to tell: an empty precarga, or one with every item skipped.
    if (r.lineas.isEmpty()) {
        AppSnackbar::banner(QStringLiteral("Precarga"),
                            r.omitidas == 0 ? QStringLiteral(u"La precarga no tiene líneas")
                                            : QStringLiteral(u"Ningún artículo disponible") +
                                                  omitidosKitPrecarga(r.omitidas));
        co_return;
    }
    // `arg` binds to the literal before the concatenation, so a "%1" inside the precarga's name is
    // not replaced. Four lines added and one skipped read "X: 4 línea(s) (1 omitido(s))".
    QString mensaje = precarga.nombrePrecarga + QStringLiteral(u": %1 línea(s)").arg(r.lineas.size());
    if (r.omitidas > 0) mensaje += omitidosKitPrecarga(r.omitidas);
    AppSnackbar::banner(QStringLiteral("Precarga"), mensaje, abajoKitPrecarga());
}

// --- Carrito del módulo de artículos ---

QCoro::Task<QList<ArticuloListaItem>> CrearVentaController::catalogoLocalParaImportarCarrito_() {
    // The catalogue already in memory wins; the one saved on the machine is read only when memory
    // has none.
    if (!catalogo.value().isEmpty()) co_return catalogo.value();
    auto guardados = catalogoGuardadoEnEquipo_();
    co_return co_await std::move(guardados);
}

QCoro::Task<QList<ArticuloListaItem>> CrearVentaController::articulosDelServidor_() {
    auto lectura = buscar<ApiArticuloService>().obtenerArticulos();
    co_return co_await std::move(lectura);
}

// Moves the cart into the document: it takes the server catalogue, or a local one if that read
// fails, builds a summary from it and adds one line per row. The cart is touched only after the
// lines are in, so a failure before that point leaves its pieces in place.
QCoro::Task<> CrearVentaController::importarCarritoDesdeModuloArticulos() {
    const QString titulo = QStringLiteral("Carrito");
    // The service is held through a QPointer because it can be destroyed while this coroutine is
    // suspended. The pointer has to be tested again after each wait before the cart is used.
    QPointer<CarritoLocalService> carrito(buscarSiExiste<CarritoLocalService>());
    if (!carrito || carrito->totalCarrito() == 0) {
        AppSnackbar::banner(titulo, QStringLiteral(u"El carrito está vacío"));
        co_return;
    }
    auto lectura = articulosDelServidor_();
    auto delServidor = co_await intentar(lectura);
    if (!delServidor) {
        // The failure is only logged, because the local catalogue can still serve. A failure that
        // is not a std::exception gives a null pointer here, hence "desconocido".
        const auto* e = delServidor.falloDe<std::exception>();
        qDebug().noquote() << QStringLiteral("importarCarrito: catálogo del servidor no disponible: ") +
                                  (e ? QString::fromUtf8(e->what()) : QStringLiteral("desconocido"));
    }
    // Noted before the result is moved from. It also keeps a server that answered with an empty
    // list apart from one that failed: only the failure goes to the local catalogue.
    const bool servidor = delServidor.ok();
    QList<ArticuloListaItem> catalogoImportar = std::move(delServidor).valorO(QList<ArticuloListaItem>{});
    if (!carrito) co_return;
    if (!servidor) {
        auto local = catalogoLocalParaImportarCarrito_();
        catalogoImportar = co_await std::move(local);
        if (!carrito) co_return;
    }
    const QList<CarritoArticuloResumen> resumen = carrito->construirResumen({}, catalogoImportar);
    if (resumen.isEmpty()) {
        AppSnackbar::banner(titulo, catalogoImportar.isEmpty()
                                        ? QStringLiteral(u"No se pudo cargar el catálogo para importar")
                                        : QStringLiteral(u"El carrito está vacío"));
        co_return;
    }
    // Total pieces in the cart, to compare with those that get into the document; a cart article
    // with no row in the summary makes the two differ.
    const int total = carrito->totalCarrito();
    int importadas = 0;
    for (const CarritoArticuloResumen& fila : resumen) {
        // Pieces marked for sale and for quotation go into the same line, since the user picks the
        // document type afterwards in the editor. Two and one give a line of 3.
        const int cantidad = fila.cantidadVenta + fila.cantidadCotizacion;
        if (cantidad <= 0) continue;
        liberarIvaCongeladoPorEdicionLineas_();
        lineasService().agregarArticuloConCantidad(fila.articulo, cantidad, fila.precioUnitarioPersonalizado,
                                                   fila.textoPersonalizado);
        guardarBorradorVenta_();
        anunciar_(GrupoRedibujo::lineas | GrupoRedibujo::totales);
        importadas += cantidad;
    }
    // With 7 pieces in the cart and 5 imported, the cart cannot be emptied: the 2 left over must
    // stay in it.
    if (importadas < total) {
        // Salen del carrito exactamente las piezas que entraron al documento, de una vez.
        QList<QPair<DestinoCarrito, qint64>> piezas;
        for (const CarritoArticuloResumen& fila : resumen) {
            const qint64 id = fila.articulo.idArticulo;
            // One entry per piece, not per article: 2 for sale and 1 for quotation of the same
            // article give three pairs.
            for (int i = 0; i < fila.cantidadVenta; ++i)
                piezas.push_back({DestinoCarrito::venta, id});
            for (int i = 0; i < fila.cantidadCotizacion; ++i)
                piezas.push_back({DestinoCarrito::cotizacion, id});
        }
        carrito->quitarPiezas(piezas);
        AppSnackbar::banner(
            titulo,
            QStringLiteral(u"Algunos artículos no están en el catálogo descargado; se quedan en el carrito."),
            opcionesBannerAbajo(std::chrono::milliseconds(5000)));
        co_return;
    }
    // Reached only when the imported count is not below the total, so no piece is left waiting.
    carrito->vaciar();
    AppSnackbar::banner(
        titulo,
        QStringLiteral(u"Artículos cargados en el documento. Aquí elige venta o cotización y continúa."),
        opcionesBannerAbajo(std::chrono::milliseconds(4000)));
}

// --- Lista para el proveedor ---

QCoro::Task<> CrearVentaController::generarTxtProveedor() {
    // A copy of the lines as they are now, kept in this frame until the text is done; edits made
    // meanwhile do not alter the list being generated.
    const QList<VentaLinea> copia = lineas().value();
    auto generar = VentaDocumentoSalidaService::asegurar().generarTxtProveedor(copia);
    co_await std::move(generar);
}

} // namespace nuvra
