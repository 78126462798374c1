/*
 * Keeps the state of the article form and fills it from one of three sources: scanned or searched
 * text, an existing article, or a saved draft. onInit reads the route arguments, then listens to
 * the fields and starts the loads; onClose undoes the connections and the draft registration. An
 * article opens with the catalogue row and is completed when its full record arrives, with flags
 * and id checks protecting what changed meanwhile. Work runs in coroutines on the same object, so
 * state is checked again after a wait, and screen changes are announced by signals.
 */
#include "modulos/articulos/agregar_articulos/agregar_articulos_controller.h"

#include "core/auth/app_capacidades.h"
#include "core/formato/formato_cantidad.h"
#include "core/formato/formato_moneda.h"
#include "core/settings/app_settings_service.h"
#include "core/tareas_pendientes/guardado_borrador_pendiente.h"
#include "core/ui/app_snackbar.h"
#include "marco/json/json.h"
#include "marco/lanzar.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "modulos/articulos/articulos_navigation.h"
#include "modulos/articulos/compartido/selector_etiquetas_articulo.h"
#include "modulos/articulos/ingreso_rapido/articulo_validacion_sku_helper.h"
#include "services/api_almacen_service.h"
#include "services/api_articulo_service.h"
#include "services/api_categoria_articulo_service.h"
#include "services/api_departamento_service.h"
#include "services/api_grupo_compatibilidad_service.h"
#include "services/api_grupo_etiqueta_service.h"
#include "services/api_sub_grupo_service.h"
#include "services/api_subcategoria_articulo_service.h"
#include "services/capacidades_service.h"

#include <QApplication>
#include <QPointer>
#include <QRegularExpression>
#include <QWidget>
#include <chrono>
#include <cmath>

namespace nuvra {

namespace {

// An absent service gives an empty result, which the permission checks below treat as a refusal.
// The screen settings do the opposite and count as switched on when their service is missing.
std::optional<AppCapacidades> capacidadesFormularioArticulo() {
    auto* servicio = buscarSiExiste<CapacidadesService>();
    if (!servicio) return std::nullopt;
    return servicio->capacidades.value();
}

// Un ajuste de pantalla del artículo: sin servicio de ajustes cuenta como encendido.
bool ajusteFormularioArticulo(QProperty<bool> AppSettingsService::*ajuste) {
    auto* ajustes = buscarSiExiste<AppSettingsService>();
    return !ajustes || (ajustes->*ajuste).value();
}

// Un monto tecleado: sin signo menos (no hay precios negativos).
std::optional<double> leerPrecioFormularioArticulo(const QString& texto) {
    // Each minus is removed before parsing, so "-45" is read as 45 and not rejected.
    QString sinSigno = texto;
    sinSigno.remove(QLatin1Char('-'));
    return parsearMontoCapturado(sinSigno);
}

// Tells a key that is missing or null from one that holds text; an empty text still counts as a
// value.
std::optional<QString> textoDeArgumento(const QVariantMap& m, const QString& clave) {
    const QVariant v = m.value(clave);
    if (!v.isValid() || v.isNull()) return std::nullopt;
    return v.toString();
}

} // namespace

// Any of these services may be absent, which is why the methods check the pointer before using it.
// The SKU helper is always created, so it is used without that check.
AgregarArticulosController::AgregarArticulosController(std::optional<QVariant> argumentos)
    : argumentos_(std::move(argumentos)) {
    apiArticulo_ = buscarSiExiste<ApiArticuloService>();
    apiDepartamento_ = buscarSiExiste<ApiDepartamentoService>();
    apiGruposEtiquetas_ = buscarSiExiste<ApiGrupoEtiquetaService>();
    apiCategorias_ = buscarSiExiste<ApiCategoriaArticuloService>();
    apiSubCategorias_ = buscarSiExiste<ApiSubCategoriaArticuloService>();
    apiSubGrupos_ = buscarSiExiste<ApiSubGrupoService>();
    apiGruposCompatibilidad_ = buscarSiExiste<ApiGrupoCompatibilidadService>();
    apiAlmacen_ = buscarSiExiste<ApiAlmacenService>();
    validacionSku_ = std::make_unique<ArticuloValidacionSkuHelper>(apiArticulo_, std::nullopt,
                                                                   [this] { redibujar_(); });
    // The helper receives functions and not texts, so it reads what the field holds at the moment
    // it asks. They capture this object, which is one reason to dispose of the helper before it
    // goes away.
    validacionSku_->fijarLectores([this] { return skuCtrl.texto(); },
                                  [this] { return skuProveedorCtrl.texto(); });
}

// Covers a controller destroyed without passing through onClose. When onClose did run, this is a
// second dispose, so the helper has to tolerate being called twice.
AgregarArticulosController::~AgregarArticulosController() {
    cerrando_ = true;
    if (validacionSku_) validacionSku_->dispose();
}

// The one place that emits cambio, guarded because answers can arrive when the form is already
// closing.
void AgregarArticulosController::redibujar_() {
    if (vivo_()) Q_EMIT cambio();
}

// --- Apertura ---

void AgregarArticulosController::leerArgumentos_(const QVariant& argumentos, bool& restaurar,
                                                 std::optional<qint64>& idRestaurar) {
    // Arguments that aren't a map are ignored, leaving both output parameters as the caller set
    // them.
    if (argumentos.typeId() != QMetaType::QVariantMap) return;
    const QVariantMap m = argumentos.toMap();
    const QVariant bandera = m.value(QStringLiteral("restaurarPendiente"));
    // A real boolean is required: the text "true" does not ask for a restore.
    restaurar = bandera.typeId() == QMetaType::Bool && bandera.toBool();
    const QVariant id = m.value(QStringLiteral("idArticulo"));
    if (id.isValid() && !id.isNull()) {
        bool ok = false;
        // The id may come as a number or as text: " 42 " gives 42, while "abc" fails to convert
        // and leaves the id empty.
        const qint64 n = (id.typeId() == QMetaType::QString ? id.toString().trimmed() : id.toString()).toLongLong(&ok);
        if (ok) idRestaurar = n;
    }
    const QVariant articulo = m.value(QStringLiteral("articulo"));
    // A full article in the arguments takes priority over the loose scan fields. Those are skipped
    // when a draft is going to be restored, since the draft brings its own texts.
    if (articulo.metaType() == QMetaType::fromType<ArticuloListaItem>()) {
        cargarArticuloParaEdicion(articulo.value<ArticuloListaItem>());
    } else if (!restaurar) {
        prellenarDesdeEscaneo(textoDeArgumento(m, QStringLiteral("codigoBarras")),
                              textoDeArgumento(m, QStringLiteral("nombre")),
                              textoDeArgumento(m, QStringLiteral("sku")));
    }
}

void AgregarArticulosController::onInit() {
    guardado = false;
    articuloGuardado.reset();
    // These two loads start before the permission check further down, so they also run for someone
    // who can't change articles.
    lanzar(cargarCompatibilidad_(), QStringLiteral("AgregarArticulos"));
    lanzar(cargarStockDecimal_(), QStringLiteral("AgregarArticulos"));

    bool restaurar = false;
    std::optional<qint64> idRestaurar;
    // El diálogo se abre sobre otra pantalla: los argumentos de la ruta de abajo no son suyos.
    if (!modoDialogo) {
        auto* nav = Navegador::actual();
        // Arguments given to the constructor win over those of the navigator. With neither, the
        // variant is invalid and leerArgumentos_ ignores it.
        const QVariant argumentos = argumentos_ ? *argumentos_ : (nav ? nav->argumentos() : QVariant());
        leerArgumentos_(argumentos, restaurar, idRestaurar);
    }

    const auto margen = [this] {
        if (vivo_()) Q_EMIT refrescarMargen();
    };
    // The fields are connected after the arguments are read, so prefilling doesn't set off these
    // reactions. The connections are kept so that onClose can undo them.
    conexiones_.push_back(connect(&precioVentaCtrl, &TextoEditable::textoCambiado, this, margen));
    conexiones_.push_back(connect(&precioCompraCtrl, &TextoEditable::textoCambiado, this, margen));
    conexiones_.push_back(
        connect(&skuCtrl, &TextoEditable::textoCambiado, this, [this] { programarValidacionSku_(); }));
    conexiones_.push_back(connect(&skuProveedorCtrl, &TextoEditable::textoCambiado, this,
                                  [this] { programarValidacionSkuProveedor_(); }));
    // The name decides both suggestions and the SKU one of them, so both fields refresh the stored
    // options.
    conexiones_.push_back(
        connect(&nombreCtrl, &TextoEditable::textoCambiado, this, [this] { actualizarPuedeSugerir_(); }));
    conexiones_.push_back(
        connect(&skuCtrl, &TextoEditable::textoCambiado, this, [this] { actualizarPuedeSugerir_(); }));
    actualizarPuedeSugerir_();

    // Lo prellenado antes de escuchar el campo también se comprueba.
    if (!editando() && !skuCtrl.texto().trimmed().isEmpty()) programarValidacionSku_();

    if (!modoDialogo) registrarGuardadoPendiente_();
    // Without the right, the loads below are not started; the connections made above stay in
    // place.
    if (!puedeMutarArticulo()) return;
    lanzar(cargarDepartamentos(), QStringLiteral("AgregarArticulos"));
    lanzar(cargarCatalogoParaRelacionados(), QStringLiteral("AgregarArticulos"));
    if (restaurar && !modoDialogo) lanzar(restaurarBorradorPendiente_(idRestaurar), QStringLiteral("AgregarArticulos"));
}

// The order matters: first the closing flag, then the connections, so that no field change can
// schedule another check, and last the helper. The draft registration is removed under the same
// condition that created it.
void AgregarArticulosController::onClose() {
    cerrando_ = true;
    for (const auto& c : conexiones_)
        QObject::disconnect(c);
    conexiones_.clear();
    validacionSku_->dispose();
    if (!modoDialogo) quitarGuardadoBorradorPendiente(kRuta);
}

// Has to be called before onInit, which uses this mode to decide whether to read the route's
// arguments and register the draft. The callback receives whether something was saved.
void AgregarArticulosController::configurarModoDialogo(std::function<void(bool)> alCerrar) {
    modoDialogo = true;
    alCerrarDialogo = std::move(alCerrar);
}

// The search text becomes the name and, when it looks like a code, the SKU as well: "abc-12" fills
// both with "ABC-12", while "taladro rojo" has a space and fills just the name. The limit for a
// SKU is 40 characters. An article being edited is left untouched.
void AgregarArticulosController::precargarDesdeTextoBusqueda(const QString& texto) {
    const QString t = texto.trimmed();
    if (t.isEmpty() || editando()) return;
    nombreCtrl.ponerTexto(t.toUpper());
    static const QRegularExpression soloSku(QStringLiteral(R"(^[A-Za-z0-9\-_.()]+$)"));
    if (t.size() <= 40 && !t.contains(QRegularExpression(QStringLiteral(R"(\s)"))) && soloSku.match(t).hasMatch())
        skuCtrl.ponerTexto(t.toUpper());
    redibujar_();
}

// Each value is trimmed and put in capitals, and an empty one leaves its field as it was, so a
// scan that brings just the barcode doesn't erase the rest. It does nothing while editing.
void AgregarArticulosController::prellenarDesdeEscaneo(const std::optional<QString>& codigoBarras,
                                                       const std::optional<QString>& nombre,
                                                       const std::optional<QString>& sku) {
    if (editando()) return;
    const QString codigo = codigoBarras.value_or(QString()).trimmed().toUpper();
    const QString s = sku.value_or(QString()).trimmed().toUpper();
    const QString n = nombre.value_or(QString()).trimmed().toUpper();
    if (!codigo.isEmpty()) codigoBarrasCtrl.ponerTexto(codigo);
    if (!s.isEmpty()) skuCtrl.ponerTexto(s);
    if (!n.isEmpty()) nombreCtrl.ponerTexto(n);
    redibujar_();
}

// The public entry treats the article as a catalogue row, so the full record is read afterwards.
void AgregarArticulosController::cargarArticuloParaEdicion(const ArticuloListaItem& a) {
    cargarArticuloParaEdicion_(a, false);
}

void AgregarArticulosController::cargarArticuloParaEdicion_(const ArticuloListaItem& a, bool esCompleto) {
    idArticulo = a.idArticulo;
    registroCargado_ = a;
    // The id is in place before the SKU is written below: once the fields are connected, writing
    // it schedules a check, which must exclude this same article.
    validacionSku_->fijarIdExcluir(a.idArticulo);
    nombreCtrl.ponerTexto(a.nombre);
    descripcionHtml = a.descripcion.value_or(QString());
    descripcionEditada_ = false;
    notasInternasCtrl.ponerTexto(a.notasInternas.value_or(QString()));
    urlWebCtrl.ponerTexto(a.urlWeb.value_or(QString()));
    skuCtrl.ponerTexto(a.sku.toUpper());
    skuProveedorCtrl.ponerTexto(a.skuProveedor.toUpper());
    codigoBarrasCtrl.ponerTexto(a.codigoBarras.toUpper());
    claveProdServCtrl.ponerTexto(a.claveProdServ);
    // A blank key takes the same default as a cleared form, and so does objetoImp on the next
    // line.
    claveUnidadCtrl.ponerTexto(a.claveUnidad.trimmed().isEmpty() ? QStringLiteral("H87") : a.claveUnidad);
    objetoImp = a.objetoImp.trimmed().isEmpty() ? QStringLiteral("02") : a.objetoImp;
    // Los precios guardados ya son netos: se muestran como están y sin la casilla de IVA.
    precioCompraCtrl.ponerTexto(json::numeroComoTexto(a.precioCompra));
    precioVentaCtrl.ponerTexto(json::numeroComoTexto(a.precioVenta));
    precioCompraIncluyeIva = false;
    precioVentaIncluyeIva = false;
    stock = a.stock;
    // The stock lives as a number and as the text of its field, and the two are written together
    // to keep them equal.
    stockDecimalCtrl.ponerTexto(formatoCantidadStock(a.stock));
    stockMinimoCtrl.ponerTexto(formatoCantidadStock(a.stockMinimo));
    separarGananciaInventario = a.separarGananciaInventario;
    esServicio = a.esServicio;
    excluirMasVendidos = a.excluirMasVendidos;
    ubicacionCtrl.ponerTexto(a.ubicacion);
    controlaSerie = a.controlaSerie;
    unidadMedida = a.unidadMedida;
    permiteDecimales = a.permiteDecimales;
    idProveedorPreferido = a.idProveedorPreferido;
    // La fila del catálogo no siempre trae ubicación, serie y unidad al día.
    camposAlmacenEditados = false;
    // The subcategory isn't set here: it is deduced from the labels once the group tree has been
    // loaded.
    idDepartamento = a.idDepartamento;
    idCategoriaArticulo = a.idCategoriaArticulo;
    etiquetasSeleccionadasIds = idsEtiquetasDesdeArticulo(a.etiquetas);
    cargarImagenesGuardadas_(a);
    redibujar_();
    if (esCompleto) {
        // Ya es el registro completo: leerlo otra vez pisaría lo que se ponga encima.
        aplicarRegistroCompleto_(a, a.idArticulo);
        lanzar(completarClasificacionEdicion_(), QStringLiteral("AgregarArticulos"));
    } else {
        // With a plain row, the full record is read first and the classification is completed in
        // that same task.
        lanzar(prepararEdicionCompleta_(a.idArticulo), QStringLiteral("AgregarArticulos"));
    }
    lanzar(cargarCatalogoParaRelacionados(), QStringLiteral("AgregarArticulos"));
    lanzar(cargarRelacionadosParaEdicion(a.idArticulo), QStringLiteral("AgregarArticulos"));
}

// Puts the full record over the row already on screen. Name, SKU, barcode, prices and current
// stock are not rewritten, because the user may have been typing in them since the form opened.
void AgregarArticulosController::aplicarRegistroCompleto_(const ArticuloListaItem& a, qint64 id) {
    registroCargado_ = a;
    // Pictures are replaced if the user hasn't touched them and the form still shows this article.
    if (!imagenesModificadas && idArticulo.value() == id) cargarImagenesGuardadas_(a);
    // An empty list or a missing id in the record doesn't erase what the row had brought.
    if (!a.etiquetas.isEmpty()) etiquetasSeleccionadasIds = idsEtiquetasDesdeArticulo(a.etiquetas);
    if (a.idDepartamento) idDepartamento = a.idDepartamento;
    if (a.idCategoriaArticulo) idCategoriaArticulo = a.idCategoriaArticulo;
    stockMinimoCtrl.ponerTexto(formatoCantidadStock(a.stockMinimo));
    separarGananciaInventario = a.separarGananciaInventario;
    esServicio = a.esServicio;
    excluirMasVendidos = a.excluirMasVendidos;
    idProveedorPreferido = a.idProveedorPreferido;
    // If the user changed location, unit or decimals while the record was being read, those values
    // stay. Raising the flag at the end makes the ones just written count as current, so a later
    // record doesn't replace them either.
    if (!camposAlmacenEditados) {
        ubicacionCtrl.ponerTexto(a.ubicacion);
        controlaSerie = a.controlaSerie;
        unidadMedida = a.unidadMedida;
        permiteDecimales = a.permiteDecimales;
        camposAlmacenEditados = true;
    }
    const QString descripcion = a.descripcion.value_or(QString());
    if (!descripcion.trimmed().isEmpty()) {
        descripcionHtml = descripcion;
        // Mientras el usuario no la haya tocado, el editor muestra la del registro completo.
        if (!descripcionEditada_) {
            versionDescripcion = versionDescripcion.value() + 1;
            Q_EMIT refrescarDescripcion();
        }
    }
    redibujar_();
}

// A failed read isn't the end: the classification is still completed with what the row had. The id
// check discards the record if the form moved on to another article during the wait.
QCoro::Task<> AgregarArticulosController::prepararEdicionCompleta_(qint64 id) {
    if (apiArticulo_) {
        auto lectura = apiArticulo_->obtenerArticuloPorId(id);
        auto lecturaHecha = co_await intentar(lectura);
        std::optional<ArticuloListaItem> completo = std::move(lecturaHecha).comoOpcional();
        if (completo && idArticulo.value() == id) aplicarRegistroCompleto_(*completo, id);
    }
    co_await completarClasificacionEdicion_();
}

// The deduction needs the group tree, which arrives at the end of the chain started by
// cargarDepartamentos, so the two steps can't be swapped.
QCoro::Task<> AgregarArticulosController::completarClasificacionEdicion_() {
    co_await cargarDepartamentos();
    aplicarJerarquiaDesdeEtiquetasSeleccionadas();
}

QCoro::Task<> AgregarArticulosController::cargarCompatibilidad_() {
    QList<GrupoCompatibilidad> grupos;
    if (apiGruposCompatibilidad_) {
        auto lectura = apiGruposCompatibilidad_->obtener();
        auto lecturaHecha = co_await intentar(lectura);
        // A failed read gives an empty list, the same as having no service.
        grupos = std::move(lecturaHecha).valorO({});
    }
    gruposCompatibilidad = grupos;
    redibujar_();
}

QCoro::Task<> AgregarArticulosController::cargarStockDecimal_() {
    // Decimal stock stays off unless the service answers that it is active; an absent service or a
    // failure counts as no.
    bool activo = false;
    if (apiAlmacen_) {
        auto lectura = apiAlmacen_->stockDecimalActivo();
        auto lecturaHecha = co_await intentar(lectura);
        activo = std::move(lecturaHecha).valorO(false);
    }
    stockDecimalDisponible = activo;
    redibujar_();
}

// --- Valores derivados ---

std::optional<double> AgregarArticulosController::precioCompraNeto() const {
    // Text that can't be read gives an empty value, not zero. IVA is taken from the result alone,
    // so the field keeps what was typed.
    auto v = leerPrecioFormularioArticulo(precioCompraCtrl.texto());
    if (v && precioCompraIncluyeIva.value()) v = quitarIvaPrecio(*v);
    return v;
}

std::optional<double> AgregarArticulosController::precioVentaNeto() const {
    auto v = leerPrecioFormularioArticulo(precioVentaCtrl.texto());
    if (v && precioVentaIncluyeIva.value()) v = quitarIvaPrecio(*v);
    return v;
}

// With either price missing the margin is 0. A net sale of 150 and a net purchase of 100 give 50.
double AgregarArticulosController::margenGanancia() const {
    const auto venta = precioVentaNeto();
    const auto compra = precioCompraNeto();
    return venta && compra ? *venta - *compra : 0.0;
}

// The percentage is calculated on the cost, not on the sale price: with 150 and 100 it is 50 /
// 100, that is 50. A cost of zero returns 0 to avoid the division.
double AgregarArticulosController::margenPorcentaje() const {
    const auto compra = precioCompraNeto();
    if (!compra || *compra == 0) return 0;
    return margenGanancia() / *compra * 100.0;
}

// A margin of exactly 0 also warns, and so does a missing price, because margenGanancia returns 0
// for it.
bool AgregarArticulosController::advertenciaSepararSinMargen() const {
    return separarGananciaInventario.value() && margenGanancia() <= 0;
}

// Runs of blanks become one space before the cut to 40 characters, so they don't use up the limit:
// "  a1   b2 " gives "A1 B2".
QString AgregarArticulosController::ubicacionNormalizada() const {
    static const QRegularExpression blancos(QStringLiteral(R"(\s+)"));
    return ubicacionCtrl.texto().trimmed().toUpper().replace(blancos, QStringLiteral(" ")).left(40);
}

QString AgregarArticulosController::skuNormalizado() const {
    return ArticuloValidacionSkuHelper::normalizarSku(skuCtrl.texto());
}

QString AgregarArticulosController::skuProveedorNormalizado() const {
    return ArticuloValidacionSkuHelper::normalizarSku(skuProveedorCtrl.texto());
}

// Built from the fields as they are now, saved or not. The price is the net one and is empty if
// the text can't be read; the id is empty for a new article.
DatosEtiquetaArticulo AgregarArticulosController::etiquetaDelFormulario() const {
    DatosEtiquetaArticulo d;
    d.nombre = nombreCtrl.texto().trimmed();
    d.sku = skuCtrl.texto().trimmed().toUpper();
    d.codigoBarras = codigoBarrasCtrl.texto().trimmed();
    d.precio = precioVentaNeto();
    d.copias = 1;
    d.idArticulo = idArticulo.value();
    return d;
}

// --- Lo que se muestra ---

bool AgregarArticulosController::puedeMutarArticulo() const {
    // While the capabilities are unknown the answer is no.
    const auto c = capacidadesFormularioArticulo();
    return c && c->puedeAgregarArticulo();
}

bool AgregarArticulosController::puedeVerUrlWeb() const {
    const auto c = capacidadesFormularioArticulo();
    return c && c->tiene(QStringLiteral("campo.articulos.url_web"));
}

bool AgregarArticulosController::puedeVerNotasInternas() const {
    const auto c = capacidadesFormularioArticulo();
    return c && c->puedeVerNotasInternasArticulo();
}

// Al editar, el precio de compra y el SKU de proveedor guardados solo los ve quien tiene el
// derecho; un alta los ofrece siempre, porque ahí no se muestra nada guardado.
bool AgregarArticulosController::puedeVerPrecioCompra() const {
    if (!editando()) return true;
    const auto c = capacidadesFormularioArticulo();
    return c && c->verPrecioCompra();
}

bool AgregarArticulosController::puedeVerSkuProveedor() const {
    if (!editando()) return true;
    const auto c = capacidadesFormularioArticulo();
    return c && c->verProveedor();
}

// The right and the screen setting must both agree: the setting can hide the field from someone
// with the right, but it can't grant it. The three methods that follow use the same rule.
bool AgregarArticulosController::mostrarPrecioCompra() const {
    return puedeVerPrecioCompra() && ajusteFormularioArticulo(&AppSettingsService::verPrecioCompraArticulos);
}

bool AgregarArticulosController::mostrarSkuProveedor() const {
    return puedeVerSkuProveedor() && ajusteFormularioArticulo(&AppSettingsService::verSkuProveedorArticulos);
}

bool AgregarArticulosController::mostrarUrlWeb() const {
    return puedeVerUrlWeb() && ajusteFormularioArticulo(&AppSettingsService::verUrlWebArticulos);
}

bool AgregarArticulosController::mostrarNotasInternas() const {
    return puedeVerNotasInternas() && ajusteFormularioArticulo(&AppSettingsService::verNotasInternasArticulos);
}

// --- Acciones sencillas ---

void AgregarArticulosController::alternarPrecioCompraIncluyeIva(bool valor) {
    // The typed price doesn't change; the net value and the margin do, so a margin refresh is
    // enough.
    precioCompraIncluyeIva = valor;
    if (vivo_()) Q_EMIT refrescarMargen();
}

void AgregarArticulosController::alternarPrecioVentaIncluyeIva(bool valor) {
    precioVentaIncluyeIva = valor;
    if (vivo_()) Q_EMIT refrescarMargen();
}

// Marks the text as the user's. It neither moves the version nor emits a signal, since those ask
// the editor to show a description set from elsewhere.
void AgregarArticulosController::actualizarDescripcionHtml(const QString& html) {
    descripcionHtml = html;
    descripcionEditada_ = true;
}

// Empties what describes the article but keeps the id, the department, the category and the
// subcategory.
void AgregarArticulosController::limpiarCamposFormulario() {
    for (TextoEditable* t : {&nombreCtrl, &notasInternasCtrl, &urlWebCtrl, &skuCtrl, &skuProveedorCtrl,
                             &codigoBarrasCtrl, &claveProdServCtrl, &precioCompraCtrl, &precioVentaCtrl,
                             &ubicacionCtrl})
        t->ponerTexto(QString());
    claveUnidadCtrl.ponerTexto(QStringLiteral("H87"));
    stockDecimalCtrl.ponerTexto(QStringLiteral("0"));
    stockMinimoCtrl.ponerTexto(QStringLiteral("0"));
    descripcionHtml.clear();
    descripcionEditada_ = false;
    // The version moves before the signal, so whoever reacts to it already finds the new number.
    versionDescripcion = versionDescripcion.value() + 1;
    if (vivo_()) Q_EMIT refrescarDescripcion();
    avisoCodigoBarras = std::nullopt;
    objetoImp = QStringLiteral("02");
    stock = 0;
    unidadMedida = QStringLiteral("PIEZA");
    for (QProperty<bool>* b : {&permiteDecimales, &separarGananciaInventario, &esServicio, &excluirMasVendidos,
                               &precioVentaIncluyeIva, &precioCompraIncluyeIva, &controlaSerie})
        *b = false;
    // With the flag raised, a full record that arrives late does not fill location, unit, series
    // and decimals again.
    camposAlmacenEditados = true;
    idProveedorPreferido = std::nullopt;
    etiquetasSeleccionadasIds = ConjuntoIdsEtiquetas{};
    idsRelacionados = QList<qint64>{};
    // The group maps are keyed by related article, so they are emptied together with the list of
    // ids.
    grupoRelacionado = QHash<qint64, std::optional<qint64>>{};
    grupoInversoRelacionado = QHash<qint64, std::optional<qint64>>{};
    limpiarImagenesHuecos();
    if (vivo_()) Q_EMIT refrescarMargen();
    redibujar_();
}

// Switching decimals off rounds the stock and rewrites its text: 2.5 becomes 3 and 2.4 becomes 2.
// Switching them on changes no quantity.
void AgregarArticulosController::cambiarPermiteDecimales(bool valor) {
    permiteDecimales = valor;
    marcarCamposAlmacenEditados();
    if (!valor) {
        stock = std::round(stock.value());
        stockDecimalCtrl.ponerTexto(formatoCantidadStock(stock.value()));
    }
    redibujar_();
}

void AgregarArticulosController::cambiarUnidadMedida(const std::optional<QString>& unidad) {
    // An absent or blank unit falls back to PIEZA, so the form keeps a unit.
    unidadMedida = unidad && !unidad->trimmed().isEmpty() ? *unidad : QStringLiteral("PIEZA");
    marcarCamposAlmacenEditados();
    redibujar_();
}

// Rounds before adding, so the result is a whole number: 2.4 gives 3 and 2.5 gives 4.
void AgregarArticulosController::incrementarStock() {
    stock = std::round(stock.value()) + 1;
    stockDecimalCtrl.ponerTexto(formatoCantidadStock(stock.value()));
    redibujar_();
}

// Here the subtraction comes before the rounding: 2.5 goes to 1.5 and ends as 2. From 0.4 the
// floor leaves 0, so the stock doesn't drop below zero.
void AgregarArticulosController::decrementarStock() {
    if (stock.value() <= 0) return;
    stock = std::round(std::max(0.0, stock.value() - 1));
    stockDecimalCtrl.ponerTexto(formatoCantidadStock(stock.value()));
    redibujar_();
}

// Unreadable or negative text leaves the last accepted stock in place. The field isn't rewritten,
// so the typing isn't interrupted.
void AgregarArticulosController::capturarStockDecimal(const QString& texto) {
    const auto v = parsearCantidad(texto, permiteDecimales.value());
    if (!v || *v < 0) return;
    stock = *v;
    redibujar_();
}

// Reports the saved flag and not a plain false, so the opener learns of a save made before
// cancelling.
void AgregarArticulosController::cancelar() {
    _cerrarPresentacion(guardado);
}

// --- Relacionados ---

QCoro::Task<> AgregarArticulosController::cargarCatalogoParaRelacionados() {
    // onInit and the opening of an article both ask for this list; once it has content it isn't
    // read again. A failed read leaves it empty, so a later call can try again.
    if (!catalogoRelacionados.value().isEmpty() || !apiArticulo_) co_return;
    auto lectura = apiArticulo_->obtenerArticulos();
    auto lecturaHecha = co_await intentar(lectura);
    std::optional<QList<ArticuloListaItem>> leidos = std::move(lecturaHecha).comoOpcional();
    if (!leidos) co_return;
    catalogoRelacionados = *leidos;
    redibujar_();
}

QCoro::Task<> AgregarArticulosController::cargarRelacionadosParaEdicion(qint64 id) {
    std::optional<QList<ArticuloRelacionAgrupada>> relaciones;
    if (apiArticulo_) {
        auto lectura = apiArticulo_->obtenerRelacionesAgrupadas(id);
        auto lecturaHecha = co_await intentar(lectura);
        relaciones = std::move(lecturaHecha).comoOpcional();
    }
    QList<qint64> ids;
    QHash<qint64, std::optional<qint64>> grupos;
    QHash<qint64, std::optional<qint64>> inversos;
    for (const auto& r : relaciones.value_or(QList<ArticuloRelacionAgrupada>{})) {
        // An article that appears in several relations is listed once, and its groups are those of
        // the last row: two rows for 15 with groups 2 and 6 leave one id with group 6.
        if (!ids.contains(r.idArticulo)) ids.push_back(r.idArticulo);
        grupos.insert(r.idArticulo, r.idGrupoCompatibilidad);
        inversos.insert(r.idArticulo, r.idGrupoCompatibilidadInverso);
    }
    idsRelacionados = ids;
    grupoRelacionado = grupos;
    grupoInversoRelacionado = inversos;
    redibujar_();
}

// Fewer than two characters after trimming return an empty list without asking the service. The
// results go to the caller and don't alter the loaded catalogue.
QCoro::Task<QList<ArticuloListaItem>> AgregarArticulosController::buscarParaRelacionados(QString texto) {
    const QString t = texto.trimmed();
    if (t.size() < 2 || !apiArticulo_) co_return QList<ArticuloListaItem>{};
    auto lectura = apiArticulo_->obtenerArticulos(t);
    auto hallados = co_await intentar(lectura);
    co_return std::move(hallados).valorO({});
}

// An article can't be related to itself, nor added twice.
void AgregarArticulosController::agregarRelacionado(const ArticuloListaItem& articulo) {
    if (idArticulo.value() == articulo.idArticulo) return;
    QList<qint64> ids = idsRelacionados.value();
    if (ids.contains(articulo.idArticulo)) return;
    ids.push_back(articulo.idArticulo);
    idsRelacionados = ids;
    redibujar_();
}

// The id leaves the list and both maps; if its groups stayed behind, adding the article again
// would bring back the old ones.
void AgregarArticulosController::quitarRelacionado(qint64 id) {
    QList<qint64> ids = idsRelacionados.value();
    ids.removeAll(id);
    idsRelacionados = ids;
    auto grupos = grupoRelacionado.value();
    grupos.remove(id);
    grupoRelacionado = grupos;
    auto inversos = grupoInversoRelacionado.value();
    inversos.remove(id);
    grupoInversoRelacionado = inversos;
    redibujar_();
}

void AgregarArticulosController::asignarGrupoRelacionado(const ArticuloListaItem& articulo,
                                                         std::optional<qint64> idGrupo) {
    // The maps are keyed by article id. An empty group is stored as a value, which isn't the same
    // as having no entry.
    auto grupos = grupoRelacionado.value();
    grupos.insert(articulo.idArticulo, idGrupo);
    grupoRelacionado = grupos;
    redibujar_();
}

void AgregarArticulosController::asignarGrupoInversoRelacionado(const ArticuloListaItem& articulo,
                                                                std::optional<qint64> idGrupo) {
    // The opposite direction has its own map, so each side of a relation can have a different
    // group.
    auto inversos = grupoInversoRelacionado.value();
    inversos.insert(articulo.idArticulo, idGrupo);
    grupoInversoRelacionado = inversos;
    redibujar_();
}

// --- Borradores y pendientes ---

ArticuloBorradorDatos AgregarArticulosController::exportarBorradorPendiente() const {
    // The field texts are copied as typed, without trimming or parsing, so a half-written amount
    // comes back the same.
    ArticuloBorradorDatos d;
    d.idArticulo = idArticulo.value();
    d.nombre = nombreCtrl.texto();
    d.descripcionHtml = descripcionHtml;
    d.notasInternas = notasInternasCtrl.texto();
    d.urlWeb = urlWebCtrl.texto();
    d.sku = skuCtrl.texto();
    d.skuProveedor = skuProveedorCtrl.texto();
    d.codigoBarras = codigoBarrasCtrl.texto();
    d.claveProdServ = claveProdServCtrl.texto();
    d.claveUnidad = claveUnidadCtrl.texto();
    d.objetoImp = objetoImp.value();
    d.precioCompra = precioCompraCtrl.texto();
    d.precioVenta = precioVentaCtrl.texto();
    d.stock = stock.value();
    // The text is stored beside the number because they can differ: unreadable text stays in the
    // field while stock keeps its last valid value.
    d.stockDecimalTexto = stockDecimalCtrl.texto();
    d.unidadMedida = unidadMedida.value();
    d.permiteDecimales = permiteDecimales.value();
    d.stockMinimo = stockMinimoCtrl.texto();
    d.ubicacion = ubicacionCtrl.texto();
    d.idDepartamento = idDepartamento.value();
    d.idCategoria = idCategoriaArticulo.value();
    d.idSubCategoria = idSubCategoriaArticulo.value();
    d.rutasImagenLocal = rutasImagenLocal();
    d.urlsImagenRemota = urlsImagenRemota();
    return d;
}

void AgregarArticulosController::aplicarBorradorPendiente(const ArticuloBorradorDatos& d) {
    // A draft without an id leaves the current one alone. When there is one, it goes in before the
    // texts, because writing the SKU can schedule a check that has to exclude it.
    if (d.idArticulo) {
        idArticulo = d.idArticulo;
        validacionSku_->fijarIdExcluir(d.idArticulo);
    }
    nombreCtrl.ponerTexto(d.nombre);
    descripcionHtml = d.descripcionHtml;
    descripcionEditada_ = false;
    versionDescripcion = versionDescripcion.value() + 1;
    if (vivo_()) Q_EMIT refrescarDescripcion();
    notasInternasCtrl.ponerTexto(d.notasInternas);
    urlWebCtrl.ponerTexto(d.urlWeb);
    skuCtrl.ponerTexto(d.sku);
    skuProveedorCtrl.ponerTexto(d.skuProveedor);
    codigoBarrasCtrl.ponerTexto(d.codigoBarras);
    claveProdServCtrl.ponerTexto(d.claveProdServ);
    claveUnidadCtrl.ponerTexto(d.claveUnidad);
    precioCompraCtrl.ponerTexto(d.precioCompra);
    precioVentaCtrl.ponerTexto(d.precioVenta);
    stockDecimalCtrl.ponerTexto(d.stockDecimalTexto);
    stockMinimoCtrl.ponerTexto(d.stockMinimo);
    ubicacionCtrl.ponerTexto(d.ubicacion);
    objetoImp = d.objetoImp;
    stock = d.stock;
    unidadMedida = d.unidadMedida;
    permiteDecimales = d.permiteDecimales;
    idDepartamento = d.idDepartamento;
    idCategoriaArticulo = d.idCategoria;
    idSubCategoriaArticulo = d.idSubCategoria;
    // Ubicación, unidad y decimales del borrador son lo último que el usuario dejó.
    camposAlmacenEditados = true;

    limpiarImagenesHuecos();
    QList<HuecoImagenArticulo> huecos;
    bool hayLocal = false;
    // The two lists are paired by position and may differ in length, so the longer one sets the
    // count and the missing side is read as empty.
    const qsizetype total = std::max(d.rutasImagenLocal.size(), d.urlsImagenRemota.size());
    for (qsizetype i = 0; i < total; ++i) {
        const auto local = i < d.rutasImagenLocal.size() ? d.rutasImagenLocal[i] : std::nullopt;
        const auto remota = i < d.urlsImagenRemota.size() ? d.urlsImagenRemota[i] : std::nullopt;
        const bool sinLocal = !local || local->isEmpty();
        const bool sinRemota = !remota || remota->isEmpty();
        // Positions with neither picture are skipped and the rest close up: with local (a, none)
        // and remote (none, none, u), three positions are visited and two slots remain, a and u.
        if (sinLocal && sinRemota) continue;
        HuecoImagenArticulo h;
        h.rutaLocal = local;
        h.urlRemota = remota;
        hayLocal = hayLocal || !sinLocal;
        huecos.push_back(std::move(h));
    }
    huecosImagen = huecos;
    // A local file is a picture still to be uploaded, so it marks the images as changed; remote
    // addresses alone don't.
    if (hayLocal) imagenesModificadas = true;
    actualizarPuedeSugerir_();
    if (vivo_()) Q_EMIT refrescarMargen();
    redibujar_();
}

QCoro::Task<> AgregarArticulosController::restaurarBorradorPendiente_(std::optional<qint64> id) {
    const auto borrador = ArticuloBorradorStore().cargar(id);
    // Nothing was stored for this id, so the form stays as it was opened.
    if (!borrador) co_return;
    // Un borrador de un artículo guardado no trae sus etiquetas, relacionados, banderas ni
    // proveedor: se lee el artículo, se abre como edición y el borrador va encima.
    if (borrador->idArticulo && apiArticulo_) {
        auto lectura = apiArticulo_->obtenerArticuloPorId(*borrador->idArticulo);
        auto lecturaHecha = co_await intentar(lectura);
        std::optional<ArticuloListaItem> articulo = std::move(lecturaHecha).comoOpcional();
        if (articulo) cargarArticuloParaEdicion_(*articulo, true);
    }
    // Applied even if the article couldn't be read: the draft carries its own id, so the form
    // still opens as an edit.
    aplicarBorradorPendiente(*borrador);
}

// Decides whether there is something worth keeping: text in one of these five fields or a local
// picture. Remote pictures, stock and classification don't count, and in a dialog the answer is
// no.
bool AgregarArticulosController::tieneAvanceParaPendiente() const {
    if (modoDialogo) return false;
    for (const TextoEditable* t : {&nombreCtrl, &skuCtrl, &codigoBarrasCtrl, &precioVentaCtrl, &precioCompraCtrl})
        if (!t->texto().trimmed().isEmpty()) return true;
    for (const auto& h : huecosImagen.value())
        if (h.rutaLocal && !h.rutaLocal->isEmpty()) return true;
    return false;
}

QString AgregarArticulosController::tituloPendiente() const {
    return editando() ? QStringLiteral(u"Editar artículo") : QStringLiteral(u"Agregar artículo");
}

// The name comes first. With just a SKU typed it gives "Sin nombre", and with nothing filled in,
// "Formulario abierto".
QString AgregarArticulosController::subtituloPendiente() const {
    const QString nombre = nombreCtrl.texto().trimmed();
    if (!nombre.isEmpty()) return nombre;
    return tieneAvanceParaPendiente() ? QStringLiteral("Sin nombre") : QStringLiteral("Formulario abierto");
}

// An article with id 42 uses "42", while those not yet saved share the key "nuevo".
QString AgregarArticulosController::claveRecursoPendiente() const {
    return editando() ? QString::number(*idArticulo.value()) : QStringLiteral("nuevo");
}

// The counterpart of leerArgumentos_, which expects these same keys and a real boolean in the
// flag. Without an id the restore looks for the draft of a new article.
QVariantMap AgregarArticulosController::argumentosPendiente() const {
    QVariantMap args;
    if (editando()) args.insert(QStringLiteral("idArticulo"), *idArticulo.value());
    args.insert(QStringLiteral("restaurarPendiente"), true);
    return args;
}

void AgregarArticulosController::registrarGuardadoPendiente_() {
    // The two functions are stored outside the controller and may be called when it no longer
    // exists, so they hold a guarded pointer and check it first.
    QPointer<AgregarArticulosController> yo(this);
    ponerGuardadoBorradorPendiente(
        kRuta,
        [yo]() -> QCoro::Task<QString> {
            if (!yo) co_return QStringLiteral("Formulario abierto");
            // The draft is stored first and then the subtitle is returned.
            ArticuloBorradorStore().guardar(yo->exportarBorradorPendiente());
            co_return yo->subtituloPendiente();
        },
        [yo]() -> IdentidadTareaPendiente {
            if (!yo) return {};
            return IdentidadTareaPendiente{kTipoPendiente, yo->tituloPendiente(), yo->claveRecursoPendiente(),
                                           yo->argumentosPendiente()};
        });
}

// --- Mensajes y cierre ---

void AgregarArticulosController::_avisar(const QString& titulo, const QString& mensaje,
                                         std::optional<int> segundos) {
    // Emitted before choosing how to show the message, so listeners get it in both modes.
    Q_EMIT aviso(titulo, mensaje);
    // Inside a visible dialog the message is shown from its own context; a hidden or destroyed one
    // falls back to the banner at the bottom. Both last 3 seconds unless told otherwise.
    if (modoDialogo && contextoDialogo && contextoDialogo->isVisible()) {
        AppSnackbar::desdeContexto(contextoDialogo.data(), mensaje, titulo, segundos.value_or(3));
        return;
    }
    AppSnackbar::OpcionesBanner opciones;
    opciones.duration = std::chrono::seconds(segundos.value_or(3));
    opciones.snackPosition = SnackPosition::bottom;
    AppSnackbar::banner(titulo, mensaje, opciones);
}

void AgregarArticulosController::_cerrarPresentacion(bool ok) {
    if (!modoDialogo) {
        ArticulosNavigation::cerrarFormularioArticulo(ok);
        return;
    }
    // The callback may not have been set, and calling an empty std::function throws an exception.
    if (alCerrarDialogo) alCerrarDialogo(ok);
}

} // namespace nuvra
