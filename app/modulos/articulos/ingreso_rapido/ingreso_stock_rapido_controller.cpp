/*
 * Holds the form of the quick stock entry and turns it into a confirmation. It starts from the
 * list row it is given; iniciar then loads the full article, and after it the categories, tag
 * groups and related articles, in that order. Edits go into textos_ and other members and are
 * announced through cambio. confirmar validates with leerFormulario, uploads new photos and closes
 * with the result, which cerrar_ does once. Coroutines that touch members after a wait first check
 * that the controller still exists and is open.
 */
#include "modulos/articulos/ingreso_rapido/ingreso_stock_rapido_controller.h"

#include "core/formato/formato_cantidad.h"
#include "core/formato/formato_moneda.h"
#include "core/network/mensajes_error_http.h"
#include "core/network/url_helpers.h"
#include "core/settings/app_settings_service.h"
#include "core/ui/avisar_fallo.h"
#include "core/ui/confirmacion_dialogo.h"
#include "marco/http/error_http.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "modulos/articulos/agregar_articulos/sugerir_clave_sat_articulo_util.h"
#include "modulos/articulos/agregar_articulos/sugerir_sku_articulo_util.h"
#include "modulos/articulos/ingreso_rapido/articulo_validacion_sku_helper.h"
#include "services/api_articulo_service.h"
#include "services/api_categoria_articulo_service.h"
#include "services/api_departamento_service.h"
#include "services/api_grupo_compatibilidad_service.h"
#include "services/api_grupo_etiqueta_service.h"
#include "services/api_sub_grupo_service.h"
#include "services/api_subcategoria_articulo_service.h"
#include "services/capacidades_service.h"

#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

namespace nuvra {

namespace {

// Ids of 0 or less count as missing, so a true result means the optional can be dereferenced.
bool hayId(const std::optional<qint64>& id) {
    return id && *id > 0;
}

// Fixed notation with two decimals and a point, whatever the system locale: 12.5 becomes "12.50".
QString precioTexto(double v) {
    return QString::number(v, 'f', 2);
}

// Un ajuste de interfaz: sin servicio de ajustes el campo se muestra.
bool ajusteActivo(QProperty<bool> AppSettingsService::*ajuste) {
    // The setting comes in as a pointer to member, so one lookup serves the four optional fields.
    auto* ajustes = buscarSiExiste<AppSettingsService>();
    return !ajustes || (ajustes->*ajuste).value();
}

// Returns nullopt when there is no capabilities service. The permission methods below then answer
// false, the opposite of ajusteActivo, which shows the field when its service is missing.
std::optional<AppCapacidades> capacidadesSesion() {
    auto* servicio = buscarSiExiste<CapacidadesService>();
    if (!servicio) return std::nullopt;
    return servicio->capacidades.value();
}

// La frase de una falla de sugerencia: el texto técnico de la petición o el mensaje propio.
QString mensajeFallo(std::exception_ptr error) {
    if (falloDe<ErrorHttp>(error)) return textoDeFallo(error, QString(), TextoDeFallo::tecnico);
    return textoDeFallo(error, QStringLiteral("No se pudo completar la operación."), TextoDeFallo::propio);
}

// Una foto nueva con la imagen ya comprobada: su tipo es el de sus bytes, y su ruta la de la
// copia reducida cuando hubo que reducirla.
FotoIngreso fotoIngresoDe(ImagenElegida imagen) {
    // The photo has no resource id or URL yet. rutaNueva is what marks it as waiting for upload,
    // and subirFotosNuevasSiHay_ looks for it.
    FotoIngreso f;
    f.rutaNueva = imagen.ruta;
    f.archivo = ArchivoElegido{imagen.ruta, imagen.mime};
    f.bytes = std::move(imagen.bytes);
    f.mime = imagen.mime;
    return f;
}

} // namespace

IngresoStockRapidoController::IngresoStockRapidoController(ArticuloListaItem fila, QObject* parent)
    : QObject(parent)
    , fila_(std::move(fila)) {
    // The texts are written straight into the array, with no signals or SKU checks: validacionSku_
    // does not exist until the end of the constructor, and iniciar schedules the first checks.
    auto& t = textos_;
    t[size_t(CampoIngreso::sku)] = fila_.sku.toUpper();
    t[size_t(CampoIngreso::skuProveedor)] = fila_.skuProveedor.toUpper();
    t[size_t(CampoIngreso::codigoBarras)] = fila_.codigoBarras.toUpper();
    t[size_t(CampoIngreso::claveProdServ)] = fila_.claveProdServ;
    // A blank unit becomes H87, the same default aplicarItemCompleto_ and leerFormulario use, so
    // opening an article without a unit does not behave differently from saving it.
    t[size_t(CampoIngreso::claveUnidad)] =
        fila_.claveUnidad.trimmed().isEmpty() ? QStringLiteral("H87") : fila_.claveUnidad;
    t[size_t(CampoIngreso::nombre)] = fila_.nombre;
    t[size_t(CampoIngreso::notasInternas)] = fila_.notasInternas.value_or(QString());
    t[size_t(CampoIngreso::urlWeb)] = fila_.urlWeb.value_or(QString());
    t[size_t(CampoIngreso::precioVenta)] = precioTexto(fila_.precioVenta);
    t[size_t(CampoIngreso::precioCompra)] = precioTexto(fila_.precioCompra);
    t[size_t(CampoIngreso::stockObjetivo)] = formatoCantidadStock(fila_.stock);
    t[size_t(CampoIngreso::stockMinimo)] = formatoCantidadStock(fila_.stockMinimo);
    t[size_t(CampoIngreso::ubicacion)] = fila_.ubicacion;
    // A blank code leaves the member's initial value in place.
    if (!fila_.objetoImp.trimmed().isEmpty()) objetoImp_ = fila_.objetoImp;
    descripcionHtml_ = fila_.descripcion.value_or(QString()).trimmed();
    excluirMasVendidos_ = fila_.excluirMasVendidos;
    idDepartamento_ = fila_.idDepartamento;
    idCategoriaArticulo_ = fila_.idCategoriaArticulo;
    etiquetasSeleccionadasIds_ = idsEtiquetasDesdeArticulo(fila_.etiquetas);
    inicializarFotosDesdeItem_(fila_);
    ajustarDepartamentoSeleccionado_();

    // A service may not be registered, in which case its pointer is null. The methods that use
    // them test the pointer first and then skip the work, empty their list or throw.
    apiGruposEtiquetas_ = buscarSiExiste<ApiGrupoEtiquetaService>();
    apiCategorias_ = buscarSiExiste<ApiCategoriaArticuloService>();
    apiSubCategorias_ = buscarSiExiste<ApiSubCategoriaArticuloService>();
    apiSubGrupos_ = buscarSiExiste<ApiSubGrupoService>();
    apiDepartamento_ = buscarSiExiste<ApiDepartamentoService>();
    ingresoRapidoService_ = buscarSiExiste<ArticuloIngresoRapidoService>();
    apiArticulo_ = buscarSiExiste<ApiArticuloService>();
    apiGruposCompatibilidad_ = buscarSiExiste<ApiGrupoCompatibilidadService>();

    // The callback holds this and redraws when a check has news, which is why the checker is
    // disposed both on closing and on destruction.
    validacionSku_ = std::make_unique<ArticuloValidacionSkuHelper>(apiArticulo_, fila_.idArticulo,
                                                                   [this] { redibujar_(); });
}

IngresoStockRapidoController::~IngresoStockRapidoController() {
    cerrado_ = true;
    // After a normal close cerrar_ has already disposed the checker, so dispose has to accept a
    // second call.
    if (validacionSku_) validacionSku_->dispose();
}

void IngresoStockRapidoController::iniciar() {
    if (iniciado_) return;
    iniciado_ = true;
    // If mostrarDatosCargados was called before iniciar, the full article is already here and
    // there is nothing to request.
    if (!itemCompleto_) lanzar(cargarDatosIniciales_(), QStringLiteral("Ingreso rápido"));
    // Las comprobaciones del texto inicial, en cuanto la página está en pantalla.
    QTimer::singleShot(0, this, [this] {
        // The timer fires on a later turn of the event loop, and the form may have closed by then.
        // If the controller was destroyed, Qt drops the call because this is its context object.
        if (!vivo_()) return;
        validacionSku_->programarValidacionSku(
            ArticuloValidacionSkuHelper::normalizarSku(texto(CampoIngreso::sku)));
        validacionSku_->programarValidacionSkuProveedor(
            ArticuloValidacionSkuHelper::normalizarSku(texto(CampoIngreso::skuProveedor)));
    });
}

// The hooks are optional. Without permisoGaleria the permission is taken as granted, and without
// confirmarSugerenciaSat the question is put through ConfirmacionDialogo.
void IngresoStockRapidoController::fijarDialogos(Dialogos dialogos) {
    dialogos_ = std::move(dialogos);
}

// Silent once the form is no longer live, so a late change cannot make a closing page repaint.
void IngresoStockRapidoController::redibujar_() {
    if (vivo_()) Q_EMIT cambio();
}

void IngresoStockRapidoController::mostrarAviso_(const QString& mensaje, const QString& titulo) {
    if (vivo_()) Q_EMIT aviso(mensaje, titulo);
}

// The first close wins: a cancel that arrives after a confirmation is ignored. The result is
// stored before cerrar is emitted so that a listener can read it, and nullopt means there is
// nothing to save.
void IngresoStockRapidoController::cerrar_(std::optional<IngresoStockRapidoConfirmacion> resultado) {
    if (cerrado_) return;
    resultado_ = std::move(resultado);
    cerrado_ = true;
    validacionSku_->dispose();
    Q_EMIT cerrar();
}

void IngresoStockRapidoController::cancelar() {
    cerrar_(std::nullopt);
}

// --- Textos ---

void IngresoStockRapidoController::ponerTexto(CampoIngreso campo, const QString& valor) {
    // This is the path for text typed by the user. It does not emit textoCambiado, because the
    // field already shows the value. Equal text returns at once, so nothing is validated or
    // redrawn again.
    auto& actual = textos_[static_cast<size_t>(campo)];
    if (actual == valor) return;
    actual = valor;
    alCambiarTexto_(campo);
}

// The path for text set by code: it also emits textoCambiado so the field can update. The value is
// stored first, so if the field echoes it back through ponerTexto the comparison stops the loop.
void IngresoStockRapidoController::ponerTextoDesdeCodigo_(CampoIngreso campo, const QString& valor) {
    auto& actual = textos_[static_cast<size_t>(campo)];
    if (actual == valor) return;
    actual = valor;
    if (vivo_()) Q_EMIT textoCambiado(campo);
    alCambiarTexto_(campo);
}

void IngresoStockRapidoController::alCambiarTexto_(CampoIngreso campo) {
    if (!vivo_()) return;
    switch (campo) {
    case CampoIngreso::sku:
        // The check is scheduled with the normalised SKU, the same form in which leerFormulario
        // finally stores it.
        validacionSku_->programarValidacionSku(ArticuloValidacionSkuHelper::normalizarSku(texto(campo)));
        redibujar_();
        break;
    case CampoIngreso::skuProveedor:
        validacionSku_->programarValidacionSkuProveedor(
            ArticuloValidacionSkuHelper::normalizarSku(texto(campo)));
        break;
    // The name decides whether suggestions can be requested and the prices feed the margin, so
    // what is derived from them has to be repainted.
    case CampoIngreso::nombre:
    case CampoIngreso::precioVenta:
    case CampoIngreso::precioCompra:
        redibujar_();
        break;
    case CampoIngreso::stockObjetivo:
        // The target matters to the view only in this mode, where it decides whether the supplier
        // selector appears.
        if (modo_ == ModoInventarioIngresoRapido::ajustarStock) redibujar_();
        break;
    // The remaining fields are just stored and get read when saving.
    default:
        break;
    }
}

void IngresoStockRapidoController::ubicacionEditada(const QString& valor) {
    // Set before the text so that an article arriving later does not overwrite what was typed. The
    // same flag makes leerFormulario include the location.
    ubicacionCargada_ = true;
    ponerTexto(CampoIngreso::ubicacion, valor);
}

// --- Carga ---

QCoro::Task<> IngresoStockRapidoController::cargarDatosIniciales_() {
    QPointer<IngresoStockRapidoController> yo(this);
    auto carga = cargarDatosYCatalogos_();
    // Errors thrown anywhere in the chain end up here and become a message on the page. A chain
    // that stopped on its own, for example for lack of suppliers, counts as completed and keeps
    // its own message.
    const auto cargado = co_await intentar(carga);
    if (cargado || !yo || !vivo_()) co_return;
    cargando_ = false;
    errorCarga_ = QStringLiteral("No se pudieron cargar los datos del ingreso");
    redibujar_();
}

QCoro::Task<> IngresoStockRapidoController::cargarDatosYCatalogos_() {
    QPointer<IngresoStockRapidoController> yo(this);
    // Thrown rather than shown, so that cargarDatosIniciales_ turns it into the same error state
    // as a failed request.
    if (!ingresoRapidoService_) throw std::logic_error("Falta el servicio de ingreso rápido");
    auto tarea = ingresoRapidoService_->cargarDatosDialogo(fila_);
    const auto datos = co_await std::move(tarea);
    if (!yo || !vivo_()) co_return;
    // False means the page is showing an error, so the catalogues are not requested.
    if (!mostrarDatosCargados(datos)) co_return;
    // The order is deliberate. The category has to be confirmed against its list before the tag
    // tree is requested for it. The related articles go last and handle their own failure, so they
    // cannot turn a usable form into an error.
    auto categorias = cargarCategoriasArticulo_();
    co_await std::move(categorias);
    if (!yo || !vivo_()) co_return;
    auto grupos = cargarGruposEtiquetas_();
    co_await std::move(grupos);
    if (!yo || !vivo_()) co_return;
    auto relacionados = cargarRelacionadosYCatalogo_();
    co_await std::move(relacionados);
}

bool IngresoStockRapidoController::mostrarDatosCargados(const IngresoStockRapidoDatosDialogo& datos) {
    cargando_ = false;
    // An empty supplier list is an error only for a user who may list suppliers. For anyone else
    // it is accepted and the form opens without one.
    if (datos.proveedores.isEmpty() && puedeListarProveedores()) {
        errorCarga_ = QStringLiteral("No hay proveedores registrados. Agrega uno antes de ingresar stock.");
        redibujar_();
        return false;
    }
    itemCompleto_ = datos.articulo;
    proveedores_ = datos.proveedores;
    departamentos_ = datos.departamentos;
    // Sets the department from the article; the next call then checks it against the list stored
    // just above. Swapping these steps would validate an outdated id.
    aplicarItemCompleto_(datos.articulo);
    ajustarDepartamentoSeleccionado_();
    // The first supplier is preselected, so the selector starts with a value. With an empty list
    // proveedor_ is left as it was.
    if (!proveedores_.isEmpty()) proveedor_ = proveedores_.first();
    redibujar_();
    return true;
}

// Replaces what the list row provided with the full article. Going through ponerTextoDesdeCodigo_
// updates the fields on screen and, where the SKU texts differ, schedules their checks again.
// Edits made before the load are overwritten, except for the location.
void IngresoStockRapidoController::aplicarItemCompleto_(const ArticuloListaItem& a) {
    ponerTextoDesdeCodigo_(CampoIngreso::sku, a.sku.toUpper());
    ponerTextoDesdeCodigo_(CampoIngreso::skuProveedor, a.skuProveedor.toUpper());
    ponerTextoDesdeCodigo_(CampoIngreso::codigoBarras, a.codigoBarras.toUpper());
    ponerTextoDesdeCodigo_(CampoIngreso::claveProdServ, a.claveProdServ);
    ponerTextoDesdeCodigo_(CampoIngreso::claveUnidad,
                           a.claveUnidad.trimmed().isEmpty() ? QStringLiteral("H87") : a.claveUnidad);
    ponerTextoDesdeCodigo_(CampoIngreso::nombre, a.nombre);
    ponerTextoDesdeCodigo_(CampoIngreso::notasInternas, a.notasInternas.value_or(QString()));
    ponerTextoDesdeCodigo_(CampoIngreso::urlWeb, a.urlWeb.value_or(QString()));
    ponerTextoDesdeCodigo_(CampoIngreso::precioVenta, precioTexto(a.precioVenta));
    ponerTextoDesdeCodigo_(CampoIngreso::precioCompra, precioTexto(a.precioCompra));
    ponerTextoDesdeCodigo_(CampoIngreso::stockObjetivo, formatoCantidadStock(a.stock));
    ponerTextoDesdeCodigo_(CampoIngreso::stockMinimo, formatoCantidadStock(a.stockMinimo));
    objetoImp_ = a.objetoImp.trimmed().isEmpty() ? QStringLiteral("02") : a.objetoImp;
    descripcionHtml_ = a.descripcion.value_or(QString()).trimmed();
    // Lo que el usuario ya escribió en la ubicación antes de que llegara el artículo se queda.
    if (!ubicacionCargada_) {
        ponerTextoDesdeCodigo_(CampoIngreso::ubicacion, a.ubicacion);
        // From now on the location is part of what gets saved. Until it is loaded or edited,
        // leerFormulario leaves it out.
        ubicacionCargada_ = true;
    }
    excluirMasVendidos_ = a.excluirMasVendidos;
    idDepartamento_ = a.idDepartamento;
    idCategoriaArticulo_ = a.idCategoriaArticulo;
    etiquetasSeleccionadasIds_ = idsEtiquetasDesdeArticulo(a.etiquetas);
    inicializarFotosDesdeItem_(a);
}

// Keeps the chosen department if the list has it, otherwise takes the first valid one. With 9
// chosen and a list of 3 and 5 the result is 3; an empty list leaves none chosen. Entries without
// a positive id are skipped.
void IngresoStockRapidoController::ajustarDepartamentoSeleccionado_() {
    QList<qint64> validos;
    for (const auto& d : departamentos_)
        if (hayId(d.idDepartamento)) validos.push_back(*d.idDepartamento);
    if (idDepartamento_ && validos.contains(*idDepartamento_)) return;
    idDepartamento_ = validos.isEmpty() ? std::nullopt : std::optional<qint64>(validos.first());
}

// --- Visibilidad y valores derivados ---

bool IngresoStockRapidoController::verPrecioCompra() const {
    // This is the permission alone, without the display setting. leerFormulario uses it to decide
    // whether the typed purchase price counts, so hiding the field through a setting does not
    // change how it is saved.
    const auto c = capacidadesSesion();
    return c && c->verPrecioCompra();
}

bool IngresoStockRapidoController::verProveedor() const {
    // leerFormulario relies on this same permission to choose between the typed supplier SKU and
    // the stored one.
    const auto c = capacidadesSesion();
    return c && c->verProveedor();
}

bool IngresoStockRapidoController::puedeVerUrlWeb() const {
    const auto c = capacidadesSesion();
    return c && c->tiene(QStringLiteral("campo.articulos.url_web"));
}

bool IngresoStockRapidoController::puedeVerNotasInternas() const {
    const auto c = capacidadesSesion();
    return c && c->tiene(QStringLiteral("campo.articulos.notas_internas"));
}

bool IngresoStockRapidoController::mostrarPrecioCompra() const {
    // Showing the field takes both the permission and the user's setting; the three methods that
    // follow combine them the same way.
    return verPrecioCompra() && ajusteActivo(&AppSettingsService::verPrecioCompraArticulos);
}

bool IngresoStockRapidoController::mostrarSkuProveedor() const {
    return verProveedor() && ajusteActivo(&AppSettingsService::verSkuProveedorArticulos);
}

bool IngresoStockRapidoController::mostrarUrlWeb() const {
    return puedeVerUrlWeb() && ajusteActivo(&AppSettingsService::verUrlWebArticulos);
}

bool IngresoStockRapidoController::mostrarNotasInternas() const {
    return puedeVerNotasInternas() && ajusteActivo(&AppSettingsService::verNotasInternasArticulos);
}

bool IngresoStockRapidoController::puedeImprimirEtiquetas() const {
    const auto c = capacidadesSesion();
    return c && c->puedeImprimirEtiquetas();
}

std::optional<double> IngresoStockRapidoController::leerPrecio_(const QString& t) const {
    return parsearMontoCapturado(t);
}

std::optional<double> IngresoStockRapidoController::leerCantidadTexto_(const QString& t) const {
    // Whether decimals are accepted depends on the article, so the same text can be valid for one
    // and rejected for another.
    return parsearCantidadCapturada(t.trimmed(), item().permiteDecimales);
}

// Returns the price without IVA, removing it when the flag says the typed amount includes it. Text
// that cannot be read gives nullopt, not 0, so callers can tell the two apart.
std::optional<double> IngresoStockRapidoController::precioVentaNetoCapturado() const {
    auto v = leerPrecio_(texto(CampoIngreso::precioVenta));
    if (v && precioVentaConIva_) v = quitarIvaPrecio(*v);
    return v;
}

std::optional<double> IngresoStockRapidoController::precioCompraNetoCapturado() const {
    auto v = leerPrecio_(texto(CampoIngreso::precioCompra));
    if (v && precioCompraConIva_) v = quitarIvaPrecio(*v);
    return v;
}

double IngresoStockRapidoController::margenGanancia() const {
    const auto venta = precioVentaNetoCapturado();
    const auto compra = precioCompraNetoCapturado();
    // With either price unreadable the margin is 0. A net sale price of 150 and a net cost of 100
    // give 50.
    return venta && compra ? *venta - *compra : 0.0;
}

double IngresoStockRapidoController::margenPorcentaje() const {
    const auto compra = precioCompraNetoCapturado();
    // The percentage is over the cost, so a missing or zero cost has to leave before the division.
    // Selling at 150 what cost 100 gives 50 / 100 * 100 = 50.
    if (!compra || *compra == 0) return 0;
    return margenGanancia() / *compra * 100.0;
}

bool IngresoStockRapidoController::stockObjetivoEsMayorQueActual() const {
    if (modo_ != ModoInventarioIngresoRapido::ajustarStock) return false;
    const auto objetivo = leerCantidadTexto_(texto(CampoIngreso::stockObjetivo));
    // While the target is blank or unreadable the answer is yes, so the supplier selector stays
    // visible as the user types.
    if (!objetivo) return true;
    // Negative stock counts as 0. With a stock of -3, a target of 0 is not an increase and a
    // target of 2 is.
    const double base = item().stock >= 0 ? item().stock : 0.0;
    return *objetivo > base;
}

bool IngresoStockRapidoController::mostrarSelectorProveedor() const {
    if (!puedeListarProveedores()) return false;
    // A supplier is relevant when units come in: adding a quantity, or adjusting to a target above
    // the current stock.
    return modo_ == ModoInventarioIngresoRapido::ingresarCantidad || stockObjetivoEsMayorQueActual();
}

bool IngresoStockRapidoController::puedeSugerirSku() const {
    // The running flag blocks a second request while the first has not returned.
    return !sugiriendoSku_ && puedePedirSugerenciaSku(texto(CampoIngreso::nombre), texto(CampoIngreso::sku));
}

bool IngresoStockRapidoController::puedeSugerirClaveSat() const {
    return !sugiriendoClaveSat_ && puedePedirSugerenciaClaveSat(texto(CampoIngreso::nombre));
}

DatosEtiquetaArticulo IngresoStockRapidoController::datosEtiqueta() const {
    DatosEtiquetaArticulo d;
    // The label prints what is on the form even if it is not saved yet. Name and SKU fall back to
    // the article's values when blank; the barcode has no fallback, so clearing it gives a label
    // without one.
    const QString nombre = texto(CampoIngreso::nombre).trimmed();
    d.nombre = nombre.isEmpty() ? item().nombre : nombre;
    const QString sku = texto(CampoIngreso::sku).trimmed().toUpper();
    d.sku = sku.isEmpty() ? item().sku : sku;
    d.codigoBarras = texto(CampoIngreso::codigoBarras).trimmed();
    // The price goes without IVA, and is empty if the typed text cannot be read.
    d.precio = precioVentaNetoCapturado();
    d.copias = 1;
    d.idArticulo = item().idArticulo;
    return d;
}

// --- Acciones sencillas ---

void IngresoStockRapidoController::cambiarModoInventario(ModoInventarioIngresoRapido modo) {
    // The texts of both modes are kept, so switching back and forth loses nothing; leerFormulario
    // reads just the one in use.
    modo_ = modo;
    redibujar_();
}

void IngresoStockRapidoController::actualizarDescripcionHtml(const QString& html) {
    descripcionHtml_ = html;
    redibujar_();
}

void IngresoStockRapidoController::ponerPrecioVentaConIva(bool valor) {
    // Changes how the typed amount is read, not the text itself. The net price and the margin come
    // out different on the next redraw.
    precioVentaConIva_ = valor;
    redibujar_();
}

void IngresoStockRapidoController::ponerPrecioCompraConIva(bool valor) {
    precioCompraConIva_ = valor;
    redibujar_();
}

void IngresoStockRapidoController::ponerExcluirMasVendidos(bool valor) {
    excluirMasVendidos_ = valor;
    redibujar_();
}

void IngresoStockRapidoController::ponerObjetoImp(const QString& codigo) {
    objetoImp_ = codigo;
    redibujar_();
}

void IngresoStockRapidoController::ponerProveedor(qint64 idProveedor) {
    // An id that is not in the list leaves the current supplier as it is.
    for (const auto& p : proveedores_) {
        if (p.idProveedor == idProveedor) {
            proveedor_ = p;
            break;
        }
    }
    redibujar_();
}

void IngresoStockRapidoController::ponerAvisoCodigoBarras(std::optional<QString> aviso) {
    // A warning stored here stops leerFormulario as long as the barcode is not empty. nullopt
    // lifts it.
    avisoCodigoBarras_ = std::move(aviso);
}

// --- Lectura del formulario ---

QList<ImagenArticulo>
IngresoStockRapidoController::listaFotos_(const QList<std::optional<qint64>>& ids,
                                          const QList<std::optional<QString>>& urls) const {
    // Pairs the two parallel lists by index and drops entries without a URL, such as photos still
    // to be uploaded. URLs a, blank, c with ids 1, none, 3 give (1, a) and (3, c). An index with
    // no id in its list gets nullopt.
    QList<ImagenArticulo> lista;
    for (int i = 0; i < urls.size(); ++i) {
        const QString url = urls[i].value_or(QString()).trimmed();
        if (url.isEmpty()) continue;
        lista.push_back(ImagenArticulo{i < ids.size() ? ids[i] : std::nullopt, url});
    }
    return lista;
}

// Checks the fields one after another and stops at the first problem with a single notice. An
// empty result has two meanings: something is invalid, or there was nothing to save and the form
// has been closed. Callers just stop in both cases.
std::optional<IngresoStockRapidoFormulario> IngresoStockRapidoController::leerFormulario() {
    // The article as loaded is both the reference for detecting changes and the source of values
    // the user is not allowed to see.
    const ArticuloListaItem& a = item();
    const auto falla = [this](const QString& m) {
        mostrarAviso_(m);
        return std::optional<IngresoStockRapidoFormulario>{};
    };

    QList<std::optional<qint64>> ids;
    QList<std::optional<QString>> urls;
    for (const auto& f : fotos_) {
        ids.push_back(f.idRecurso);
        urls.push_back(f.url);
    }
    const QList<ImagenArticulo> fotos = listaFotos_(ids, urls);

    const QString sku = texto(CampoIngreso::sku).trimmed();
    // Without the permission the stored supplier SKU is sent back, so a value the user cannot see
    // is neither checked as typed text nor lost.
    const QString skuProveedor =
        verProveedor() ? texto(CampoIngreso::skuProveedor).trimmed() : a.skuProveedor;
    if (const auto motivo = validacionSku_->motivoBloqueoGuardado(sku, skuProveedor)) return falla(*motivo);

    const QString codigoBarras = texto(CampoIngreso::codigoBarras).trimmed().toUpper();
    // The warning matters only while there is a code; emptying the field is a valid way out.
    if (!codigoBarras.isEmpty() && avisoCodigoBarras_)
        return falla(QStringLiteral(u"Código de barras: ") + *avisoCodigoBarras_);
    if (sku.isEmpty()) return falla(QStringLiteral("SKU es obligatorio"));
    const QString nombre = texto(CampoIngreso::nombre).trimmed();
    if (nombre.isEmpty()) return falla(QStringLiteral("Nombre es obligatorio"));

    IngresoStockRapidoFormulario f;
    const auto venta = leerPrecio_(texto(CampoIngreso::precioVenta));
    // The sign is checked on the typed amount, before IVA is removed. 0 is accepted.
    if (!venta || *venta < 0)
        return falla(QStringLiteral(u"Precio venta debe ser un número mayor o igual a 0"));
    f.precioVenta = precioVentaConIva_ ? quitarIvaPrecio(*venta) : *venta;
    if (verPrecioCompra()) {
        const auto compra = leerPrecio_(texto(CampoIngreso::precioCompra));
        if (!compra || *compra < 0)
            return falla(QStringLiteral(u"Precio compra debe ser un número mayor o igual a 0"));
        f.precioCompra = precioCompraConIva_ ? quitarIvaPrecio(*compra) : *compra;
    } else {
        // The user could not see the purchase price, so the stored one is kept.
        f.precioCompra = a.precioCompra;
    }

    f.modo = modo_;
    if (modo_ == ModoInventarioIngresoRapido::ingresarCantidad) {
        const QString t = texto(CampoIngreso::cantidad).trimmed();
        // A blank quantity is allowed and means saving the data without bringing in stock. A typed
        // 0 is rejected, because it could be either a mistake or a wish to add nothing.
        if (!t.isEmpty()) {
            const auto cantidad = leerCantidadTexto_(t);
            if (!cantidad) {
                return falla(a.permiteDecimales
                                 ? QStringLiteral(u"La cantidad a ingresar debe ser un número")
                                 : QStringLiteral(u"La cantidad a ingresar debe ser un número entero"));
            }
            if (*cantidad <= 0)
                return falla(QStringLiteral(
                    u"La cantidad a ingresar debe ser mayor a 0, o déjala vacía para solo guardar datos"));
            f.cantidadIngreso = *cantidad;
        }
    } else {
        const auto objetivo = leerCantidadTexto_(texto(CampoIngreso::stockObjetivo));
        // Here blank is not accepted, since adjusting needs a target. 0 is valid and empties the
        // stock.
        if (!objetivo || *objetivo < 0)
            return falla(QStringLiteral(u"El stock objetivo debe ser un número mayor o igual a 0"));
        f.stockObjetivo = *objetivo;
    }

    const QString minimoTexto = texto(CampoIngreso::stockMinimo).trimmed();
    // A blank minimum is not an error; the form's own initial value stays.
    if (!minimoTexto.isEmpty()) {
        const auto minimo = leerCantidadTexto_(minimoTexto);
        if (!minimo || *minimo < 0) {
            return falla(
                a.permiteDecimales
                    ? QStringLiteral(u"El stock mínimo debe ser un número mayor o igual a 0")
                    : QStringLiteral(u"El stock mínimo debe ser un número entero mayor o igual a 0"));
        }
        f.stockMinimo = *minimo;
    }

    if (!hayId(idDepartamento_)) return falla(QStringLiteral("Selecciona un departamento"));
    f.idDepartamento = *idDepartamento_;
    // Checked even when a category was chosen by hand. It also has to come before
    // idCategoriaParaGuardar, which returns the same nullopt for a conflict as for no category.
    if (inferirCategoriaDesdeEtiquetasEnGrupos(gruposEtiquetas_, etiquetasSeleccionadasIds_).conflicto)
        return falla(QStringLiteral(
            "Las etiquetas seleccionadas pertenecen a categorias distintas. Elige una sola categoria."));
    f.idCategoriaArticulo = idCategoriaParaGuardar();

    f.descripcionHtml = descripcionHtml_.trimmed();
    f.notasInternas = texto(CampoIngreso::notasInternas).trimmed();
    // The normalised form is stored, the one the SKU checks were scheduled with.
    f.sku = ArticuloValidacionSkuHelper::normalizarSku(sku);
    f.skuProveedor = ArticuloValidacionSkuHelper::normalizarSku(skuProveedor);
    f.codigoBarras = codigoBarras;
    f.nombre = nombre;

    const QString claveProdServ = texto(CampoIngreso::claveProdServ).trimmed();
    static const QRegularExpression ochoDigitos(QStringLiteral("^[0-9]{8}$"));
    // Blank is accepted; otherwise the anchors require exactly eight digits, so 12345678 passes
    // and 1234567 or 1234-5678 does not.
    if (!claveProdServ.isEmpty() && !ochoDigitos.match(claveProdServ).hasMatch())
        return falla(QStringLiteral(u"ClaveProdServ SAT debe ser 8 dígitos o vacía"));
    f.claveProdServ = claveProdServ;
    const QString claveUnidad = texto(CampoIngreso::claveUnidad).trimmed().toUpper();
    f.claveUnidad = claveUnidad.isEmpty() ? QStringLiteral("H87") : claveUnidad;
    QString objetoImp = objetoImp_.trimmed();
    if (objetoImp.isEmpty()) objetoImp = QStringLiteral("02");
    static const QStringList objetos = {QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"),
                                        QStringLiteral("04")};
    if (!objetos.contains(objetoImp)) return falla(QStringLiteral("ObjetoImp debe ser 01, 02, 03 o 04"));
    f.objetoImp = objetoImp;

    // There are three outcomes: without permission urlWeb is not assigned, a blank field sets an
    // empty string that clears the link, and any other text must normalise or the save stops.
    if (puedeVerUrlWeb()) {
        const QString link = texto(CampoIngreso::urlWeb).trimmed();
        if (link.isEmpty()) {
            f.urlWeb = QString();
        } else {
            const auto normal = normalizarUrlWebArticulo(link);
            if (!normal)
                return falla(QStringLiteral(u"El link del producto no es válido. Ejemplo: "
                                            u"https://www.proveedor.com/producto/123"));
            f.urlWeb = *normal;
        }
    }
    // If the location was never loaded or edited it is not assigned, so a blank field is not
    // mistaken for a wish to erase it.
    if (ubicacionCargada_) f.ubicacion = texto(CampoIngreso::ubicacion).trimmed().toUpper();

    f.excluirMasVendidos = excluirMasVendidos_;
    f.idsEtiquetas = etiquetasSeleccionadasIds_;
    // The first three photos also travel in fixed slots. The full list is attached only if the
    // photos were touched, which keeps an untouched gallery from being sent as a change.
    std::array<std::optional<qint64>, 3> idsSlot{};
    std::array<std::optional<QString>, 3> urlsSlot{};
    for (int i = 0; i < 3 && i < fotos.size(); ++i) {
        idsSlot[size_t(i)] = fotos[i].idRecurso;
        urlsSlot[size_t(i)] = fotos[i].url;
    }
    f = f.copiarConImagenes(idsSlot, urlsSlot,
                            fotosModificadas_ ? std::optional<QList<ImagenArticulo>>(fotos) : std::nullopt);
    // The current relations and those read at the start go together, so additions, removals and
    // group changes can be told by comparing them.
    f.idsRelacionados = idsRelacionados_;
    f.idsRelacionadosOriginales = idsRelacionadosOriginales_;
    f.relaciones = relacionesDesde_(idsRelacionados_, grupoPorRelacionado_, grupoInversoPorRelacionado_);
    f.relacionesOriginales = relacionesDesde_(idsRelacionadosOriginales_, grupoPorRelacionadoOriginal_,
                                              grupoInversoPorRelacionadoOriginal_);

    // A photo waiting for upload has no URL and was dropped from the list above, so the comparison
    // of data would miss it. It is counted here so that adding just a photo is enough to save.
    const bool fotoPendiente = std::any_of(fotos_.begin(), fotos_.end(), [](const FotoIngreso& x) {
        return x.rutaNueva && !x.rutaNueva->trimmed().isEmpty();
    });
    if (!f.tieneAlgoQueGuardar(f.datosArticuloCambiaron(a) || fotoPendiente, a.stock)) {
        // With nothing to save, confirming amounts to cancelling: the form closes without a
        // result.
        cerrar_(std::nullopt);
        return std::nullopt;
    }
    // Asked for only when the form says it needs one and the user may list suppliers. In other
    // cases idProveedor is left unassigned.
    if (f.requiereProveedor(a.stock) && puedeListarProveedores()) {
        if (!proveedor_ || proveedor_->idProveedor < 1)
            return falla(QStringLiteral("Selecciona un proveedor"));
        f.idProveedor = proveedor_->idProveedor;
    }
    return f;
}

QCoro::Task<> IngresoStockRapidoController::confirmar() {
    // A second press while the photos upload would send them twice.
    if (guardando_ || cerrado_) co_return;
    // Validation comes before the upload, so an invalid form sends no photos.
    const auto leido = leerFormulario();
    if (!leido) co_return;
    guardando_ = true;
    redibujar_();
    QPointer<IngresoStockRapidoController> yo(this);
    // Taken before the upload starts. The upload fills in the new ids and URLs in these local
    // lists, leaving fotos_ as it was.
    QList<std::optional<qint64>> ids;
    QList<std::optional<QString>> urls;
    for (const auto& f : fotos_) {
        ids.push_back(f.idRecurso);
        urls.push_back(f.url);
    }
    auto subidas = subirFotosNuevasSiHay_(ids, urls);
    const auto subidasHechas = co_await intentar(subidas);
    if (!yo || !vivo_()) co_return;
    // The form stays open with its data and photos, so the user can try again.
    if (!subidasHechas) {
        mostrarAviso_(QStringLiteral("No se pudieron subir las fotos"),
                      ArticuloIngresoRapidoService::tituloAviso);
        guardando_ = false;
        redibujar_();
        co_return;
    }
    // Built again because the photos just uploaded now have a URL; the list leerFormulario made
    // did not include them.
    const QList<ImagenArticulo> lista = listaFotos_(ids, urls);
    // The texts are those read before the upload. Anything typed while the photos were going up
    // does not enter the result.
    IngresoStockRapidoFormulario f = *leido;
    if (fotosModificadas_) {
        // A touched gallery replaces the list as a whole, so removals and order count. Otherwise
        // just the three slots are refreshed.
        f = f.copiarConListaImagenes(lista);
    } else {
        std::array<std::optional<qint64>, 3> idsSlot{};
        std::array<std::optional<QString>, 3> urlsSlot{};
        for (int i = 0; i < 3 && i < lista.size(); ++i) {
            idsSlot[size_t(i)] = lista[i].idRecurso;
            urlsSlot[size_t(i)] = lista[i].url;
        }
        f = f.copiarConImagenes(idsSlot, urlsSlot);
    }
    guardando_ = false;
    // Nothing is saved here: the article and the form are handed over through resultado_, and
    // whoever opened the form carries on.
    cerrar_(IngresoStockRapidoConfirmacion{item(), f});
}

// --- SKU e IA ---

QCoro::Task<> IngresoStockRapidoController::sugerirSkuConIa() {
    const QString nombre = texto(CampoIngreso::nombre).trimmed();
    if (!puedeSugerirSku()) {
        // If a suggestion is already running the press is ignored without a notice. Otherwise the
        // notice says what is missing: a name, or an empty SKU.
        if (sugiriendoSku_) co_return;
        mostrarAviso_(nombre.isEmpty() ? QStringLiteral("Escribe el nombre del producto primero")
                                       : QStringLiteral(u"Vacía el SKU para pedir una sugerencia"),
                      QStringLiteral("SKU"));
        co_return;
    }
    if (!apiArticulo_) co_return;
    sugiriendoSku_ = true;
    redibujar_();
    QPointer<IngresoStockRapidoController> yo(this);
    auto tarea = apiArticulo_->sugerirSku(nombre);
    // A failed request comes back as a value, so the code below can show it and still lower the
    // running flag.
    const auto s = co_await intentar(tarea);
    if (!yo || !vivo_()) co_return;
    if (!s) {
        mostrarAviso_(mensajeFallo(s.fallo()), QStringLiteral("SKU"));
    } else if (!texto(CampoIngreso::nombre).trimmed().isEmpty() &&
               texto(CampoIngreso::sku).trimmed().isEmpty()) {
        // Si mientras tanto se escribió un SKU o se vació el nombre, la sugerencia ya no aplica.
        ponerTextoDesdeCodigo_(CampoIngreso::sku, s->sku);
        Q_EMIT insigniaIa(s->motor.isEmpty() ? s->fuente : s->motor, s->nombreMotor,
                          QStringLiteral("SKU con"));
    }
    // Lowered on failure, on success and when the suggestion is discarded, so the button can be
    // used again.
    sugiriendoSku_ = false;
    redibujar_();
}

QCoro::Task<> IngresoStockRapidoController::sugerirClaveSatConIa() {
    const QString titulo = texto(CampoIngreso::nombre).trimmed();
    if (titulo.isEmpty()) {
        mostrarAviso_(QStringLiteral(u"Escribe el título del producto primero"), QStringLiteral("SAT"));
        co_return;
    }
    if (sugiriendoClaveSat_ || !apiArticulo_) co_return;
    sugiriendoClaveSat_ = true;
    redibujar_();
    QPointer<IngresoStockRapidoController> yo(this);
    auto sugerencia = sugerirYAplicarClaveSat_(titulo);
    // The suggestion runs in a separate coroutine so that an error at any step, dialog included,
    // reaches this point and the flag still comes down.
    const auto hecho = co_await intentar(sugerencia);
    if (!yo || !vivo_()) co_return;
    if (!hecho) mostrarAviso_(mensajeFallo(hecho.fallo()), QStringLiteral("SAT"));
    sugiriendoClaveSat_ = false;
    redibujar_();
}

// The title is taken by value so the text stays valid during the waits. Errors are left to travel
// up to sugerirClaveSatConIa.
QCoro::Task<> IngresoStockRapidoController::sugerirYAplicarClaveSat_(QString titulo) {
    QPointer<IngresoStockRapidoController> yo(this);
    auto tarea = apiArticulo_->sugerirClaveSat(titulo);
    const auto s = co_await std::move(tarea);
    if (!yo || !vivo_()) co_return;
    // If the name was emptied while waiting, the suggestion no longer describes anything and is
    // dropped without asking.
    if (!texto(CampoIngreso::nombre).trimmed().isEmpty()) {
        const QString mensaje = QStringLiteral(u"Según el título del producto:\n«") + titulo +
                                QStringLiteral(u"»\n\n¿Usar esta sugerencia?\n\nClaveProdServ: ") +
                                (s.etiquetaProdServ.isEmpty() ? s.claveProdServ : s.etiquetaProdServ) +
                                QStringLiteral("\nClaveUnidad: ") +
                                (s.etiquetaUnidad.isEmpty() ? s.claveUnidad : s.etiquetaUnidad);
        bool usar = false;
        if (dialogos_.confirmarSugerenciaSat) {
            auto tarea = dialogos_.confirmarSugerenciaSat(mensaje);
            usar = co_await std::move(tarea);
        } else {
            auto tarea = ConfirmacionDialogo::mostrar(mensaje, QStringLiteral("Usar sugerencia"),
                                                      QStringLiteral("Sugerencia clave SAT"));
            usar = co_await std::move(tarea);
        }
        if (!yo || !vivo_()) co_return;
        // The two keys are written together and only after the user accepts, so a product key is
        // not left with the unit of another suggestion.
        if (usar) {
            ponerTextoDesdeCodigo_(CampoIngreso::claveProdServ, s.claveProdServ);
            ponerTextoDesdeCodigo_(CampoIngreso::claveUnidad, s.claveUnidad);
            ++versionCamposSat_;
            Q_EMIT insigniaIa(s.motor.isEmpty() ? s.fuente : s.motor, s.nombreMotor,
                              QStringLiteral("SAT con"));
        }
    }
}

// --- Fotos ---

void IngresoStockRapidoController::inicializarFotosDesdeItem_(const ArticuloListaItem& a) {
    // Used both with the list row and with the full article, so it starts by emptying the list. It
    // takes at most maxFotos images and marks the gallery as untouched, since these are the saved
    // ones.
    fotos_.clear();
    const auto imagenes = a.imagenes();
    for (int i = 0; i < imagenes.size() && i < maxFotos; ++i)
        fotos_.push_back(FotoIngreso{imagenes[i].idRecurso, imagenes[i].url, {}, {}, {}, {}});
    fotosModificadas_ = false;
}

QCoro::Task<bool> IngresoStockRapidoController::permisoGaleriaOk_() {
    // Granted unless the hook says otherwise. The refusal notice is shown here, so callers simply
    // stop.
    bool ok = true;
    if (dialogos_.permisoGaleria) ok = co_await dialogos_.permisoGaleria();
    if (!ok)
        mostrarAviso_(QStringLiteral(u"Se requiere permiso de galería para seleccionar imágenes"),
                      QStringLiteral("Permisos"));
    co_return ok;
}

QCoro::Task<> IngresoStockRapidoController::seleccionarImagen(int indice) {
    // The position right after the last photo is the slot for adding. With 3 photos, index 3 adds,
    // 0 to 2 replace, and 4 is ignored.
    if (indice == fotos_.size()) {
        co_await agregarImagenes();
        co_return;
    }
    if (indice < 0 || indice > fotos_.size()) co_return;
    QPointer<IngresoStockRapidoController> yo(this);
    const bool permiso = co_await permisoGaleriaOk_();
    if (!yo || !vivo_() || !permiso) co_return;
    auto tarea = seleccionarImagenGaleria({}, {}, selectorImagenes_);
    const auto elegido = co_await std::move(tarea);
    // The index is checked again because a photo may have been removed while the picker was open.
    if (!elegido || !yo || !vivo_() || indice >= fotos_.size()) co_return;
    // The callback holds the QPointer instead of this, since the read may report a problem after
    // the controller is gone.
    auto lectura = leerImagenElegida(elegido->ruta, QStringLiteral("Imagen"), [yo](const QString& texto) {
            if (yo) yo->mostrarAviso_(texto, QStringLiteral("Imagen"));
        });
    std::optional<ImagenElegida> imagen = co_await std::move(lectura);
    if (!imagen || !yo || !vivo_() || indice >= fotos_.size()) co_return;
    // The whole entry is replaced, so the old resource id and URL disappear and the new file is
    // treated as pending.
    fotos_[indice] = fotoIngresoDe(std::move(*imagen));
    fotosModificadas_ = true;
    redibujar_();
}

QCoro::Task<> IngresoStockRapidoController::agregarImagenes() {
    if (fotos_.size() >= maxFotos) {
        mostrarAviso_(QStringLiteral(u"Máximo 20 fotos por producto."), QStringLiteral("Imagen"));
        co_return;
    }
    QPointer<IngresoStockRapidoController> yo(this);
    const bool permiso = co_await permisoGaleriaOk_();
    if (!yo || !vivo_() || !permiso) co_return;
    const auto elegidas = co_await seleccionarImagenesGaleria(selectorImagenes_);
    if (elegidas.isEmpty() || !yo || !vivo_()) co_return;
    // Files over the limit are cut before being read. With room for 2 and 5 chosen, only the first
    // 2 are opened.
    const int lugar = maxFotos - static_cast<int>(fotos_.size());
    const auto tomadas = elegidas.mid(0, std::max(0, lugar));
    // Lo que no es una imagen se queda fuera con su aviso.
    QList<FotoIngreso> nuevas;
    for (const auto& e : tomadas) {
        auto lectura = leerImagenElegida(e.ruta, QStringLiteral("Imagen"), [yo](const QString& texto) {
            if (yo) yo->mostrarAviso_(texto, QStringLiteral("Imagen"));
        });
        std::optional<ImagenElegida> imagen = co_await std::move(lectura);
        // Checked on each turn because every read is a wait during which the form may close.
        if (!yo || !vivo_()) co_return;
        if (imagen) nuevas.push_back(fotoIngresoDe(std::move(*imagen)));
    }
    if (nuevas.isEmpty()) co_return;
    // The room is measured again, since the gallery may have grown while the images were being
    // read. The photos enter together, so a close halfway adds none.
    fotos_.append(nuevas.mid(0, std::max<qsizetype>(0, maxFotos - fotos_.size())));
    fotosModificadas_ = true;
    redibujar_();
    if (tomadas.size() < elegidas.size()) {
        mostrarAviso_(
            QStringLiteral("Solo se agregaron %1: máximo 20 fotos por producto.").arg(tomadas.size()),
            QStringLiteral("Imagen"));
    }
}

void IngresoStockRapidoController::limpiarHuecoImagen(int indice) {
    if (indice < 0 || indice >= fotos_.size()) return;
    // The following photos move up one place, so no gap remains and an index held from before may
    // now point to another photo.
    fotos_.removeAt(indice);
    fotosModificadas_ = true;
    redibujar_();
}

bool IngresoStockRapidoController::hayFotosNuevasParaSubir() const {
    return std::any_of(fotos_.begin(), fotos_.end(),
                       [](const FotoIngreso& f) { return f.rutaNueva && !f.rutaNueva->trimmed().isEmpty(); });
}

QCoro::Task<bool> IngresoStockRapidoController::subirFotosNuevasSiHay_(QList<std::optional<qint64>>& ids,
                                                                       QList<std::optional<QString>>& urls) {
    // The lists are filled by reference, so they must outlive this coroutine; confirmar keeps them
    // until it has finished waiting. With nothing pending they are left as they came.
    if (!hayFotosNuevasParaSubir()) co_return true;
    if (!apiArticulo_) throw std::logic_error("Falta el cliente de artículos");
    // Se copian las rutas: la lista de la página puede cambiar mientras se sube.
    QList<std::optional<QString>> rutas;
    for (const auto& f : fotos_)
        rutas.push_back(f.rutaNueva);
    for (int i = 0; i < rutas.size() && i < urls.size(); ++i) {
        // Photos that are already stored have no new path and are skipped, keeping their id and
        // URL.
        const QString ruta = rutas[i].value_or(QString()).trimmed();
        if (ruta.isEmpty()) continue;
        // Uploads go one at a time. A failure throws and ends the loop, and confirmar receives it
        // as a failed result.
        auto tarea = apiArticulo_->subirImagenArticulo({}, {}, ruta);
        const auto r = co_await std::move(tarea);
        // Written at the photo's own index, so the order of the gallery does not change.
        ids[i] = r.idRecurso;
        urls[i] = r.accessUrl;
    }
    co_return true;
}

// --- Relacionados ---

QCoro::Task<> IngresoStockRapidoController::cargarRelacionadosYCatalogo_() {
    QPointer<IngresoStockRapidoController> yo(this);
    auto carga = leerRelacionadosYCatalogo_();
    const auto cargado = co_await intentar(carga);
    if (cargado) co_return;
    if (!yo || !vivo_()) co_return;
    // A failure here leaves the section empty and the rest of the form usable. The original
    // relations are cleared along with the current ones, so the comparison on saving does not read
    // the failure as the user removing them.
    catalogoRelacionados_.clear();
    gruposCompatibilidad_.clear();
    idsRelacionados_.clear();
    idsRelacionadosOriginales_.clear();
    grupoPorRelacionado_.clear();
    grupoPorRelacionadoOriginal_.clear();
    grupoInversoPorRelacionado_.clear();
    grupoInversoPorRelacionadoOriginal_.clear();
    redibujar_();
}

QCoro::Task<> IngresoStockRapidoController::leerRelacionadosYCatalogo_() {
    QPointer<IngresoStockRapidoController> yo(this);
    const qint64 id = item().idArticulo;
    if (!apiArticulo_) throw std::logic_error("Falta el cliente de artículos");
    // QCoro tasks start when they are created, so these requests run at the same time and the
    // waits below just collect the replies.
    auto tareaCatalogo = apiArticulo_->obtenerArticulos();
    auto tareaRelaciones = apiArticulo_->obtenerRelacionesAgrupadas(id);
    // Optional because the compatibility service may be missing; the groups then stay empty and
    // the relations still load.
    std::optional<QCoro::Task<QList<GrupoCompatibilidad>>> tareaGrupos;
    if (apiGruposCompatibilidad_) tareaGrupos.emplace(apiGruposCompatibilidad_->obtener());
    QList<ArticuloListaItem> catalogo = co_await std::move(tareaCatalogo);
    const QList<ArticuloRelacionAgrupada> relaciones = co_await std::move(tareaRelaciones);
    QList<GrupoCompatibilidad> grupos;
    if (tareaGrupos) grupos = co_await std::move(*tareaGrupos);
    if (!yo || !vivo_()) co_return;

    // Finds related articles the catalogue did not bring. With a catalogue of 1 and 2 and
    // relations to 2 and 7, only 7 is requested.
    QSet<qint64> presentes;
    for (const auto& a : catalogo)
        presentes.insert(a.idArticulo);
    std::vector<QCoro::Task<std::optional<ArticuloListaItem>>> faltantes;
    for (const auto& r : relaciones) {
        if (presentes.contains(r.idArticulo)) continue;
        // Marked as present at once so that an article related twice is requested once.
        presentes.insert(r.idArticulo);
        // The service and the id are passed as parameters, not captured. The lambda is a temporary
        // that dies at the end of this statement, and captures read after a suspension would die
        // with it, while parameters live in the coroutine's own frame.
        faltantes.push_back(
            [](ApiArticuloService* api, qint64 idFaltante) -> QCoro::Task<std::optional<ArticuloListaItem>> {
                // El que no se deja leer se queda fuera del catálogo.
                auto pedido = api->obtenerArticuloPorId(idFaltante);
                auto leido = co_await intentar(pedido);
                co_return std::move(leido).comoOpcional();
            }(apiArticulo_, r.idArticulo));
    }
    // These requests are already under way, so waiting for them in turn does not queue them. No
    // member is touched inside the loop, which is why one check after it is enough.
    for (auto& t : faltantes) {
        auto leido = co_await std::move(t);
        if (leido) catalogo.push_back(*leido);
    }
    if (!yo || !vivo_()) co_return;
    // From here to the redraw there are no waits, so the page does not see a mixture of old and
    // new relations.
    catalogoRelacionados_ = catalogo;
    idsRelacionados_.clear();
    grupoPorRelacionado_.clear();
    grupoInversoPorRelacionado_.clear();
    for (const auto& r : relaciones) {
        // The id list has no repeats, while the maps keep the last value: if an article comes
        // twice with groups 3 and 5, it appears once with group 5.
        if (!idsRelacionados_.contains(r.idArticulo)) idsRelacionados_.push_back(r.idArticulo);
        grupoPorRelacionado_.insert(r.idArticulo, r.idGrupoCompatibilidad);
        grupoInversoPorRelacionado_.insert(r.idArticulo, r.idGrupoCompatibilidadInverso);
    }
    // A snapshot of what is stored, used by leerFormulario as the original side of the comparison.
    // Later edits touch just the current lists.
    idsRelacionadosOriginales_ = idsRelacionados_;
    grupoPorRelacionadoOriginal_ = grupoPorRelacionado_;
    grupoInversoPorRelacionadoOriginal_ = grupoInversoPorRelacionado_;
    gruposCompatibilidad_ = grupos;
    redibujar_();
}

void IngresoStockRapidoController::agregarRelacionado(const ArticuloListaItem& articulo) {
    // Adding the same article twice has no effect. It enters without a group, which
    // relacionesDesde_ reads as none.
    if (!idsRelacionados_.contains(articulo.idArticulo)) idsRelacionados_.push_back(articulo.idArticulo);
    bool enCatalogo = false;
    for (const auto& a : catalogoRelacionados_)
        enCatalogo = enCatalogo || a.idArticulo == articulo.idArticulo;
    // An article found through search may not be in the catalogue; it is added so the list can
    // show its data and not just its id.
    if (!enCatalogo) catalogoRelacionados_.push_back(articulo);
    redibujar_();
}

void IngresoStockRapidoController::quitarRelacionado(qint64 idArticulo) {
    idsRelacionados_.removeAll(idArticulo);
    // Both groups are forgotten as well, so adding the article again does not bring back the old
    // assignment. It stays in the catalogue.
    grupoPorRelacionado_.remove(idArticulo);
    grupoInversoPorRelacionado_.remove(idArticulo);
    redibujar_();
}

void IngresoStockRapidoController::asignarGrupoRelacionado(qint64 idArticulo, std::optional<qint64> idGrupo) {
    // Passing nullopt removes the assignment: on reading, an empty value and a missing key give
    // the same result.
    grupoPorRelacionado_.insert(idArticulo, idGrupo);
    redibujar_();
}

void IngresoStockRapidoController::asignarGrupoInversoRelacionado(qint64 idArticulo,
                                                                  std::optional<qint64> idGrupo) {
    // The inverse group is kept in its own map, so each direction of the relation can have a
    // different one.
    grupoInversoPorRelacionado_.insert(idArticulo, idGrupo);
    redibujar_();
}

QCoro::Task<QList<ArticuloListaItem>> IngresoStockRapidoController::buscarParaRelacionados(QString texto) {
    const QString t = texto.trimmed();
    // Fewer than two characters gives an empty result without a request, so a single letter does
    // not search the whole catalogue.
    if (t.size() < 2 || !apiArticulo_) co_return QList<ArticuloListaItem>{};
    auto tarea = apiArticulo_->obtenerArticulos(t);
    auto hallados = co_await intentar(tarea);
    // A failed search looks the same as one with no matches. Nothing of the controller is touched
    // after the wait, so no check is needed here.
    co_return std::move(hallados).valorO({});
}

QList<ArticuloRelacionAgrupada>
IngresoStockRapidoController::relacionesDesde_(const QList<qint64>& ids,
                                               const QHash<qint64, std::optional<qint64>>& grupos,
                                               const QHash<qint64, std::optional<qint64>>& inversos) const {
    // The result follows the order of ids. An id without an entry in a map gets nullopt, because
    // QHash::value returns a default-built value for a missing key. Ids left in the maps but not
    // in the list are ignored.
    QList<ArticuloRelacionAgrupada> salida;
    for (qint64 id : ids)
        salida.push_back(ArticuloRelacionAgrupada{id, grupos.value(id), std::nullopt, inversos.value(id)});
    return salida;
}

} // namespace nuvra
