/*
 * Holds the state of the kit form and carries out its operations: loading a kit or a copy, editing
 * components, checking the SKU, saving, and writing a TXT for the supplier. The text fields and
 * the `lineas` list are the source of truth: totals, validation and armarPayload() read from them,
 * and loading writes into them. Component edits work on a copy of the list or line and then put it
 * back as a whole, so observers see finished changes. guardar() takes a snapshot with
 * armarPayload(), checks it locally, asks the server about the SKU and only then creates or
 * updates.
 */
#include "modulos/articulos/kits/kit_formulario_controller.h"

#include "core/formato/formato_moneda.h"
#include "core/navigation/app_nav.h"
#include "core/platform/archivo_temporal_helper_io.h"
#include "core/platform/plataforma_archivos.h"
#include "core/settings/app_settings_service.h"
#include "core/ui/abrir_archivo_guardado.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/avisar_fallo.h"
#include "core/ui/confirmacion_dialogo.h"
#include "core/ui/ventana_overlay.h"
#include "marco/json/json.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "marco/reloj.h"
#include "modulos/articulos/kits/kit_pedido_proveedor_service.h"
#include "modulos/articulos/kits/piezas_formulario_kit.h"
#include "modulos/ventas/services/kit_aplicar.h"
#include "modulos/ventas/services/precarga_aplicar.h"
#include "services/api_kit_service.h"

#include <QPointer>
#include <QScopeGuard>
#include <QUuid>

namespace nuvra {

namespace {

const QString kTituloKits = QStringLiteral("Kits");

} // namespace

// Hands the base its texts and the name of the id key, and binds the kit service once. Only a
// reference is kept, so the service has to be registered before this is built and has to outlive
// it.
KitFormularioController::KitFormularioController()
    : FormularioLineasVentaController({
          .origen = QStringLiteral("KitFormularioController"),
          .claveId = QStringLiteral("idKit"),
          .tituloArticuloAgregado = QStringLiteral("Componente"),
          .sinPrecargasOrigen = QStringLiteral("No hay precargas disponibles."),
          .encabezadoPrecargasOrigen = QStringLiteral("Usar precarga"),
          .ayudaPrecargasOrigen =
              QStringLiteral("Se agregan sus artículos al kit (si ya están, suma cantidades)."),
      })
    , apiKits_(buscar<ApiKitService>()) {}

// An id to edit wins over an id to clone. With neither, nothing is read and the form starts from
// the defaults of its fields.
QCoro::Task<> KitFormularioController::cargarRegistro_() {
    if (idKit) {
        co_await cargarDetalle(*idKit);
    } else if (clonarDe) {
        co_await cargarDetalle(*clonarDe, true);
    }
}

// Reads the kit first and fills the fields afterwards, so a read that fails leaves through the
// co_await with the form untouched. A copy gets a prefixed name and an empty SKU, and `idKit` is
// not set for it, which is what later sends guardar() down the create branch.
QCoro::Task<> KitFormularioController::cargarDetalle(qint64 id, bool esCopia) {
    auto lectura = apiKits_.obtenerPorId(id);
    const KitVenta kit = co_await std::move(lectura);
    nombreKitCtrl.ponerTexto(esCopia ? QStringLiteral("Copia de ") + kit.nombreKit : kit.nombreKit);
    skuCtrl.ponerTexto(esCopia ? QString() : kit.sku);
    skuProveedorCtrl.ponerTexto(kit.skuProveedor);
    claveProdServCtrl.ponerTexto(kit.claveProdServ);
    claveUnidadCtrl.ponerTexto(kit.claveUnidad);
    // A blank value falls back to the same "02" that the property starts with and that
    // armarPayload() uses.
    objetoImp = kit.objetoImp.trimmed().isEmpty() ? QStringLiteral("02") : kit.objetoImp;
    precioVentaCtrl.ponerTexto(json::numeroComoTexto(kit.precioVenta));
    descripcionCotizacionCtrl.ponerTexto(kit.descripcionCotizacion);
    descripcionComponentesCtrl.ponerTexto(kit.descripcionComponentes.value_or(QString()));
    lineaFacturaCtrl.ponerTexto(kit.lineaFactura);
    notasCtrl.ponerTexto(kit.notas);
    QList<KitItem> copia;
    // Positions are renumbered from 1 in the order received: stored values 3, 7, 9 become 1, 2, 3.
    qint64 orden = 1;
    for (const KitItem& i : kit.items) {
        KitItem c = i;
        c.orden = orden++;
        copia << c;
    }
    lineas = copia;
    if (!esCopia) idKit = kit.idKit;
}

// An article takes up one line at most when added here: adding it twice gives a single line with
// quantity 2, and that line keeps the cost it already had. Either way the search is cleared
// afterwards, which closes the suggestions on the screen.
void KitFormularioController::agregarArticulo(const ArticuloListaItem& articulo) {
    QList<KitItem> l = lineas.value();
    bool sumado = false;
    for (KitItem& c : l) {
        if (c.idArticulo == articulo.idArticulo) {
            c.cantidad += 1;
            sumado = true;
            break;
        }
    }
    if (!sumado) {
        KitItem n;
        n.idArticulo = articulo.idArticulo;
        n.cantidad = 1;
        // The purchase price is copied into the line. From here on the cost belongs to the kit and
        // changes through actualizarCosto() or sincronizarLineaConCatalogo().
        n.costoUnitario = articulo.precioCompra;
        // Taken before the line is appended: with 3 components in the list, the new one gets 4.
        n.orden = l.size() + 1;
        n.nombreArticulo = articulo.nombre;
        n.skuArticulo = articulo.sku;
        n.skuProveedorArticulo = articulo.skuProveedor;
        l << n;
    }
    lineas = l;
    busquedaCtrl.ponerTexto(QString());
    consulta = QString();
    resultadosBusqueda = QList<ArticuloListaItem>();
}

QCoro::Task<> KitFormularioController::crearArticuloDesdeBusqueda() {
    auto alta = crearYAgregarArticulo_();
    co_await std::move(alta);
}

// The line is copied, changed and replaced whole; an index outside the list is ignored. The cost
// is stored as it comes, so parsing is up to the caller.
void KitFormularioController::actualizarCosto(int indice, double costo) {
    if (!indiceValido_(indice)) return;
    KitItem c = lineas.value().at(indice);
    c.costoUnitario = costo;
    reemplazarLinea_(indice, c);
}

void KitFormularioController::reordenarLinea(int desde, int soltarEn) {
    const int n = int(lineas.value().size());
    if (desde < 0 || desde >= n || soltarEn < 0 || soltarEn > n) return;
    const int final = desde < soltarEn ? soltarEn - 1 : soltarEn;
    if (final == desde) return;
    QList<KitItem> l = lineas.value();
    reordenarListaInPlace(l, desde, final);
    lineas = l;
}

// Looks only in the catalog already loaded, so it can be empty while the catalog is on its way.
// Callers then fall back to the data kept in the line.
std::optional<ArticuloListaItem> KitFormularioController::articuloDeLinea(qint64 idArticulo) const {
    return kit_aplicar::articuloCatalogoPorId(catalogo.value(), idArticulo);
}

void KitFormularioController::sincronizarLineaConCatalogo(int indice, const ArticuloListaItem& articulo) {
    if (!indiceValido_(indice)) return;
    KitItem c = lineas.value().at(indice);
    // The index may date from before a wait in which lines were moved or removed. Comparing ids
    // keeps the data of one article from landing on the line of another. The quantity is left
    // alone.
    if (c.idArticulo != articulo.idArticulo) return;
    c.costoUnitario = articulo.precioCompra;
    c.nombreArticulo = articulo.nombre;
    c.skuArticulo = articulo.sku;
    c.skuProveedorArticulo = articulo.skuProveedor;
    reemplazarLinea_(indice, c);
}

// Replaces whatever is written; if the settings service is not registered, the field ends up
// empty.
void KitFormularioController::restaurarLineaFacturaPredeterminada() {
    auto* ajustes = buscarSiExiste<AppSettingsService>();
    lineaFacturaCtrl.ponerTexto(ajustes ? ajustes->pieFacturaCotizacion.value() : QString());
}

// An empty field takes the draft straight away, and a written one only after confirmation. The
// draft is computed before asking, so component changes made while the question is open are not in
// it.
QCoro::Task<> KitFormularioController::sugerirDescripcionComercial() {
    const QString sugerida =
        sugerirDescripcionDesdeComponentes(catalogo.value(), lineas.value(), nombreKitCtrl.texto().trimmed());
    if (sugerida.trimmed().isEmpty()) {
        AppSnackbar::banner(kTituloKits, QStringLiteral("Agrega componentes para sugerir texto"));
        co_return;
    }
    if (descripcionCotizacionCtrl.texto().trimmed().isEmpty()) {
        descripcionCotizacionCtrl.ponerTexto(sugerida);
        co_return;
    }
    bool reemplazar = false;
    // When set, this function answers in place of the dialog, so the flow can run without a
    // window.
    if (confirmarReemplazoDescripcion) {
        auto pregunta = confirmarReemplazoDescripcion();
        reemplazar = co_await std::move(pregunta);
    } else {
        ConfirmacionDialogo::Opciones op;
        op.context = contexto_();
        op.nombreConfirmar = QStringLiteral("confirmarReemplazarDescripcion");
        auto pregunta = ConfirmacionDialogo::mostrar(
            QStringLiteral("¿Reemplazar la descripción comercial actual con el borrador sugerido?"),
            QStringLiteral("Reemplazar"), QStringLiteral("Sugerir descripción"), op);
        reemplazar = co_await std::move(pregunta);
    }
    if (reemplazar) descripcionCotizacionCtrl.ponerTexto(sugerida);
}

// The answer goes two ways: the caller gets the result for its own SKU, and `skuDisponible`
// changes only if no newer query has started. If queries 4 and 5 are running and 4 answers last,
// its caller still gets the result but the property keeps what 5 said. The SKU is taken by value
// because it must survive the suspension.
QCoro::Task<bool> KitFormularioController::consultarSkuDisponible_(QString sku) {
    const quint64 esta = ++consultaSku_;
    auto consulta = apiKits_.validarSku(sku, idKit);
    const auto v = co_await intentar(consulta);
    // Un fallo de la consulta cuenta como SKU libre: al final decide el servidor.
    const bool disponible = !v || !v->existe;
    if (consultaSku_ == esta) skuDisponible = disponible;
    co_return disponible;
}

QCoro::Task<> KitFormularioController::validarSkuSilencioso() {
    const QString sku = skuCtrl.texto().trimmed();
    if (sku.isEmpty()) {
        // Raising the counter retires any query still running. Without it, a late answer about the
        // erased SKU could mark an empty field as taken.
        ++consultaSku_;
        skuDisponible = true;
        co_return;
    }
    auto consulta = consultarSkuDisponible_(sku);
    co_await std::move(consulta);
}

// Empty or unreadable text counts as 0, so the margin then equals the cost with a minus sign.
double KitFormularioController::precioVentaNum() const {
    return parsearMontoCapturado(precioVentaCtrl.texto()).value_or(0);
}

// Sum of quantity times unit cost: 2 × 150 plus 1 × 80 gives 380. An empty kit costs 0.
double KitFormularioController::costoTotalKit() const {
    double t = 0;
    for (const KitItem& c : lineas.value())
        t += c.cantidad * c.costoUnitario;
    return t;
}

// An amount, not a percentage: price 500 and cost 380 give 120. It goes negative when the cost
// exceeds the price.
double KitFormularioController::margenKit() const {
    return precioVentaNum() - costoTotalKit();
}

// Builds the kit from the current fields, trimmed and with defaults for the blank unit and tax
// object. It validates nothing, because generarTxtProveedor() also uses it on kits that are not
// ready to save.
KitVenta KitFormularioController::armarPayload() const {
    KitVenta k;
    k.idKit = idKit;
    k.nombreKit = nombreKitCtrl.texto().trimmed();
    k.sku = skuCtrl.texto().trimmed();
    k.skuProveedor = skuProveedorCtrl.texto().trimmed();
    k.claveProdServ = claveProdServCtrl.texto().trimmed();
    const QString unidad = claveUnidadCtrl.texto().trimmed();
    k.claveUnidad = unidad.isEmpty() ? QStringLiteral("H87") : unidad;
    const QString objeto = objetoImp.value().trimmed();
    k.objetoImp = objeto.isEmpty() ? QStringLiteral("02") : objeto;
    k.precioVenta = precioVentaNum();
    k.descripcionCotizacion = descripcionCotizacionCtrl.texto().trimmed();
    const QString componentes = descripcionComponentesCtrl.texto().trimmed();
    // Left without a value when blank, instead of carrying an empty text.
    if (!componentes.isEmpty()) k.descripcionComponentes = componentes;
    k.lineaFactura = lineaFacturaCtrl.texto().trimmed();
    k.notas = notasCtrl.texto().trimmed();
    k.eliminado = QStringLiteral("N");
    k.totalItems = 0;
    // Here the list order becomes the stored order. After dragging the last of three to the top,
    // the lines carry 3, 1, 2 and leave as 1, 2, 3.
    qint64 orden = 1;
    for (const KitItem& c : lineas.value()) {
        KitItem i = c;
        i.orden = orden++;
        k.items << i;
    }
    return k;
}

QCoro::Task<> KitFormularioController::guardar() {
    // Un toque mientras se valida el SKU del guardado anterior no arma un segundo kit.
    if (guardando.value() || enGuardado_) co_return;
    // The snapshot is taken before any wait. What is checked is what is sent, and text typed
    // during the SKU query does not get into this save.
    const KitVenta kit = armarPayload();
    QString falta;
    // Only the first missing item is reported, in this order. Lengths are measured after trimming:
    // "Kit básico" has exactly 10 characters and passes.
    if (kit.nombreKit.isEmpty())
        falta = QStringLiteral("Indica el nombre del kit");
    else if (kit.sku.isEmpty())
        falta = QStringLiteral("Indica el SKU del kit");
    else if (kit.descripcionCotizacion.size() < 10)
        falta = QStringLiteral("La descripción comercial debe tener al menos 10 caracteres");
    else if (kit.items.isEmpty())
        falta = QStringLiteral("Agrega al menos un componente");
    if (!falta.isEmpty()) {
        AppSnackbar::banner(kTituloKits, falta);
        co_return;
    }
    // Both guards last until the coroutine ends, so the early return for a taken SKU and a failed
    // request release the form as well.
    BanderaOcupado enGuardado(enGuardado_);
    ReiniciarAlSalir soltarGuardando(guardando, false);
    auto revision = consultarSkuDisponible_(kit.sku);
    const bool libre = co_await std::move(revision);
    if (!libre) {
        AppSnackbar::banner(kTituloKits, QStringLiteral("Ese SKU ya está en uso"));
        co_return;
    }
    // Raised only after the SKU check, so the save button shows as busy during the request itself;
    // `enGuardado_` covers the stretch before.
    guardando = true;
    // Lo guardado en el equipo se dice con su mensaje; la falla, con su texto.
    const ComoAvisarFallo aviso{.siNo = QStringLiteral("No se pudo guardar el kit"),
                                .texto = TextoDeFallo::usuario};
    // The id in the snapshot decides between create and update. The route closes only on success;
    // after a failure the form stays open with its contents.
    if (!kit.idKit) {
        auto alta = apiKits_.crear(kit, QUuid::createUuid().toString(QUuid::WithoutBraces));
        const auto r = co_await intentar(alta);
        if (r)
            AppNav::cerrarTope(QStringLiteral("creado"));
        else
            avisarFallo(r, aviso);
    } else {
        auto cambio = apiKits_.actualizar(*kit.idKit, kit);
        const auto r = co_await intentar(cambio);
        if (r)
            AppNav::cerrarTope(QStringLiteral("actualizado"));
        else
            avisarFallo(r, aviso);
    }
}

void KitFormularioController::aplicarPrecarga_(const PrecargaVenta& p) {
    const QString titulo = QStringLiteral("Precarga");
    const PrecargaAKitResultado conv = precargaItemsAKitItems(catalogo.value(), p.items);
    if (conv.items.isEmpty()) {
        AppSnackbar::banner(titulo, QStringLiteral("La precarga no tiene artículos válidos en el catálogo"),
                            piezas_kit::avisoAbajo());
        return;
    }
    // The difference in size counts new lines, not articles applied. With 3 lines and a preset of
    // 4 articles, one of them already present, the list grows to 6: 3 added out of 4.
    const qsizetype antes = lineas.value().size();
    lineas = fusionarItemsKit(lineas.value(), conv.items);
    const qsizetype agregados = lineas.value().size() - antes;
    QString texto = textoPrecargaAplicada(p.nombrePrecarga, agregados, conv.items.size());
    if (conv.omitidos > 0)
        texto += QStringLiteral(" · ") + QString::number(conv.omitidos) + QStringLiteral(" omitido(s)");
    AppSnackbar::banner(titulo, texto, piezas_kit::avisoAbajo(3000));
    // The preset lends its name only to a kit that has none.
    if (nombreKitCtrl.texto().trimmed().isEmpty()) nombreKitCtrl.ponerTexto(p.nombrePrecarga);
}

QCoro::Task<> KitFormularioController::generarTxtProveedor() {
    if (generandoTxt.value()) co_return;
    const QString titulo = QStringLiteral("Proveedor");
    if (lineas.value().isEmpty()) {
        AppSnackbar::banner(titulo, QStringLiteral("Agrega componentes al kit"));
        co_return;
    }
    // Vacío es un kit; un texto que no es número no se toma como uno.
    const double kits = cantidadKitsCtrl.texto().trimmed().isEmpty()
                            ? 1
                            : parsearMontoCapturado(cantidadKitsCtrl.texto()).value_or(0);
    // Unreadable text reached this point as 0, so it is turned away together with zero and
    // negative amounts. Fractions above zero pass.
    if (kits <= 0) {
        AppSnackbar::banner(titulo, QStringLiteral("Cantidad de kits inválida"));
        co_return;
    }
    // Works from the form as it stands, so the kit does not have to be saved first.
    const KitVenta kit = armarPayload();
    const QString contenido = KitPedidoProveedorService::construirContenidoTxt(catalogo.value(), kit, kits);
    if (contenido.trimmed().isEmpty()) {
        AppSnackbar::banner(titulo, QStringLiteral("No hay códigos válidos en los componentes"));
        co_return;
    }
    // Raised after the checks. There is no suspension between the test at the top and this line,
    // so a second press cannot slip in between.
    BanderaOcupado ocupado(generandoTxt);
    const ComoAvisarFallo siFalla{.titulo = titulo, .siNo = QStringLiteral("No se pudo generar el TXT"),
                                  .texto = TextoDeFallo::fijo};
    const auto ruta = intentarAhora([&] {
        return escribirBytesTemp(contenido.toUtf8(),
                                 KitPedidoProveedorService::nombreArchivo(kit.sku, Reloj::actual().ahoraMs()));
    });
    if (!ruta) {
        avisarFallo(ruta, siFalla);
        co_return;
    }
    auto apertura = abrirArchivoGuardado(*ruta, QStringLiteral("text/plain"));
    // Two different outcomes: an error while opening goes to avisarFallo(), while a plain false
    // means that nothing opened the file and just skips the success message.
    const auto abierto = co_await intentar(apertura);
    if (!abierto) {
        avisarFallo(abierto, siFalla);
        co_return;
    }
    // Sin programa que lo abra, el aviso del kit dice dónde quedó.
    if (*abierto) AppSnackbar::banner(titulo, QStringLiteral("TXT generado correctamente"));
}

} // namespace nuvra
