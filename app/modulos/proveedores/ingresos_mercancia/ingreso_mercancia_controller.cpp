/*
 * Holds the capture of a goods receipt and turns it into one request to the server. Lines come in
 * by hand, from an order, from a reviewed document or from a pending task, and all of them go
 * through agregarLineaCaptura_, which gives them a fresh key. That key, not the position, ties a
 * line to its text fields and its label mark. What is typed in a field reaches the line when
 * aplicarEdicionLineaDesdeCampos runs, which guardarIngreso does before it builds the payload. The
 * lists are observable properties, changed by copying, editing and assigning back.
 */
#include "modulos/proveedores/ingresos_mercancia/ingreso_mercancia_controller.h"

#include "core/auth/app_capacidades.h"
#include "core/formato/formato_cantidad.h"
#include "core/formato/formato_hora.h"
#include "core/formato/formato_moneda.h"
#include "core/navigation/app_nav.h"
#include "core/network/claves_en_duda.h"
#include "core/sat/articulo_sat_datos.h"
#include "core/settings/app_settings_service.h"
#include "core/tareas_pendientes/guardado_borrador_pendiente.h"
#include "core/tareas_pendientes/tarea_pendiente.h"
#include "core/tareas_pendientes/tareas_pendientes_service.h"
#include "core/ui/app_ia_motor_badge.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/avisar_fallo.h"
#include "core/ui/aviso_comprometido.h"
#include "core/ui/confirmacion_dialogo.h"
#include "marco/http/error_http.h"
#include "marco/lanzar.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"
#include "marco/reloj.h"
#include "marco/resultado.h"
#include "modulos/articulos/agregar_articulos/agregar_articulos_pantalla.h"
#include "modulos/etiquetas/etiquetas_impresion_service.h"
#include "modulos/proveedores/ingresos_mercancia/captura_sat_articulo_dialog.h"
#include "modulos/proveedores/ingresos_mercancia/piezas_ingreso.h"
#include "modulos/proveedores/ingresos_mercancia/precarga_revision_controller.h"
#include "modulos/proveedores/ingresos_mercancia/precarga_revision_pantalla.h"
#include "services/api_articulo_service.h"
#include "services/api_ingreso_mercancia_service.h"
#include "services/api_precarga_compra_service.h"
#include "services/api_proveedor_service.h"
#include "services/capacidades_service.h"

#include <QDebug>
#include <QPointer>
#include <QStringMatcher>
#include <algorithm>
#include <cmath>

namespace nuvra {

namespace {

// Needs no controller, just the static type and key of the task, so the notices that
// guardarIngreso leaves with the session can call it after the screen has closed. With no task
// service registered it does nothing.
void descartarCapturaPendienteIngreso() {
    if (auto* s = buscarSiExiste<TareasPendientesService>())
        s->descartarPorTipoRecurso(IngresoMercanciaController::tipoPendiente,
                                   IngresoMercanciaController::clavePendiente);
}

const QString kOrigenIngreso = QStringLiteral("IngresoMercancia");
const QString kMenuProveedores = QStringLiteral("/menu-principal-proveedores");

// Zero is a valid cost. A negative amount and a text that does not parse both give nullopt, so the
// caller cannot tell them apart.
std::optional<double> costoValidoIngreso(const QString& texto) {
    const auto v = parsearMontoCapturado(texto);
    if (!v || *v < 0) return std::nullopt;
    return v;
}

// Fixed notation without locale or thousands separator: 12.5 gives "12.50" and 1234 gives
// "1234.00". costoDeCampoIngreso compares against this exact text, so a change of format here must
// also reach the fields.
QString dosDecimalesIngreso(double v) {
    return QString::number(v, 'f', 2);
}

// El costo del campo de una línea. El campo muestra dos decimales: mientras siga mostrando el
// costo de la línea, vale el costo completo (uno de precarga trae cuatro).
std::optional<double> costoDeCampoIngreso(const QString& texto, double costoLinea) {
    // A cost of 12.3456 shows as "12.35". While the field reads "12.35" this returns 12.3456; with
    // "12.40" it parses the text and returns 12.4. Without the comparison, merely walking through
    // the lines would round their costs.
    if (texto.trimmed() == dosDecimalesIngreso(costoLinea)) return costoLinea;
    return costoValidoIngreso(texto);
}

QString fechaCortaIngreso(const QDateTime& f) {
    return f.toString(QStringLiteral("dd/MM/yyyy"));
}

// Goes through text so that a number and a string with a number are both accepted: 15 and " 15 "
// give 15. A string such as "12.5" gives nullopt rather than a truncated 12.
std::optional<qint64> enteroDeTexto(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return std::nullopt;
    bool ok = false;
    const qint64 n = v.toString().trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

std::optional<double> realDeTexto(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return std::nullopt;
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    return ok && std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
}

// The text is taken by value because a coroutine can outlive the caller's variable; a reference
// could dangle after the first suspension.
QCoro::Task<std::optional<ArticuloListaItem>> formularioArticuloIngreso(QString texto) {
    auto dialogo = AgregarArticuloDialog::mostrar(std::nullopt, texto);
    co_return co_await std::move(dialogo);
}

// The service is a local of the coroutine, so it stays alive until the awaited print job ends.
QCoro::Task<> imprimirEtiquetasConServicio(QList<DatosEtiquetaArticulo> etiquetas, QString titulo) {
    EtiquetasImpresionService servicio;
    auto trabajo = servicio.imprimir(std::move(etiquetas), std::move(titulo));
    co_await std::move(trabajo);
}

// As with printing, the selector lives in the coroutine frame and outlasts the wait for the
// choice.
QCoro::Task<QList<ArchivoPrecarga>> elegirArchivosPrecarga(OrigenArchivoPrecarga origen) {
    PrecargaCompraSelectorArchivos selector;
    auto eleccion = selector.elegir(origen);
    co_return co_await std::move(eleccion);
}

// Los alias que enseñó la precarga de un ingreso ya registrado. No es de la pantalla: tras el
// ingreso, la pantalla se va al detalle (o ya se cerró) y el envío sigue.
QCoro::Task<> enviarAliasPrecarga(std::optional<qint64> idProveedor, PrecargaAplicada precarga) {
    // guardarIngreso sends 0 when the user may not list suppliers. Here that becomes "no
    // supplier", so the aliases do not go out under a supplier 0.
    if (idProveedor && *idProveedor < 1) idProveedor.reset();
    auto envio = buscar<ApiPrecargaCompraService>().guardarAlias(idProveedor, precarga.alias);
    const auto enviados = co_await intentar(envio);
    // Los alias solo ahorran emparejar a mano la próxima vez: su falla queda en la consola.
    // Guardados en el equipo, suben con la cola.
    if (!enviados && !enviados.guardado())
        qDebug().noquote() << QStringLiteral("precarga: no se pudieron guardar los alias: ") +
                                  textoDeFallo(enviados.fallo(), QString(), TextoDeFallo::propio);
}

} // namespace

IngresoMercanciaController::IngresoMercanciaController()
    : IngresoMercanciaController(Opciones{}) {}

// Dialogs, printing, file choice and the review screen come in as stored functions. The methods
// below call these members instead of the dialogs directly, so replacing a member changes the step
// without touching the flow.
IngresoMercanciaController::IngresoMercanciaController(Opciones opciones)
    : abrirFormularioArticulo(formularioArticuloIngreso)
    , mostrarDialogoSat(CapturaSatArticuloDialog::mostrar)
    , imprimirEtiquetas(imprimirEtiquetasConServicio)
    , elegirArchivos(elegirArchivosPrecarga)
    , abrirRevision(abrirRevisionPrecargaPagina)
    , preguntarContinuarBorrador(preguntarContinuarPrecarga)
    , opciones_(std::move(opciones)) {
    fechaIngreso = ahora();
    // A change of the catalogue just marks the search index as stale; indiceBusqueda_ rebuilds it
    // at the next search. The returned notifier is kept in a member because the subscription ends
    // when it is destroyed.
    vigiaArticulos_ = articulos.addNotifier([this] { indiceVigente_ = false; });
}

IngresoMercanciaController::~IngresoMercanciaController() = default;

void IngresoMercanciaController::onInit() {
    campoFecha.ponerTexto(fechaCortaIngreso(fechaIngreso.value()));
    // The counter gives observers something to follow when the search text changes, since the text
    // itself lives in the field object.
    connect(&campoBuscador, &TextoEditable::textoCambiado, this, [this] { versionBuscador = versionBuscador + 1; });
    // The two functions below are handed over and kept elsewhere, so they hold a QPointer and
    // check it: with the controller gone they give a fixed title and an empty identity.
    QPointer<IngresoMercanciaController> yo(this);
    // La captura viaja en los argumentos de su tarea: se guarda con ella, por usuario y
    // empresa, y se va cuando la tarea se descarta.
    ponerGuardadoBorradorPendiente(
        ruta,
        [yo]() -> QCoro::Task<QString> {
            if (!yo) co_return QStringLiteral(u"Ingreso de mercancía");
            co_return yo->subtituloPendiente();
        },
        [yo]() -> IdentidadTareaPendiente {
            if (!yo) return {};
            return {tipoPendiente, QStringLiteral(u"Ingreso mercancía"), clavePendiente,
                    QVariantMap{{QStringLiteral("restaurarPendiente"), true},
                                {argumentoCaptura, varianteDesdeJson(yo->exportarPendiente().toJson())}}};
        });
    // The loading runs as a coroutine, so onInit can return while the catalogues are still on
    // their way. The pending-draft hook is already in place by then.
    if (opciones_.cargarAlIniciar) lanzar(iniciar_(), kOrigenIngreso);
}

// The draft hook goes first. Once the field maps are empty, exportarPendiente would find just the
// confirmed values of the lines and lose what was typed but not applied.
void IngresoMercanciaController::onClose() {
    quitarGuardadoBorradorPendiente(ruta);
    disconnect(&campoBuscador, nullptr, this, nullptr);
    // deleteLater leaves the fields alive until control returns to the event loop, so a handler
    // still running on one of them can finish. The maps are then emptied so that no later lookup
    // returns a pointer to a field about to go.
    for (auto* c : camposCostoLinea_)
        c->deleteLater();
    for (auto* c : camposNotaLinea_)
        c->deleteLater();
    camposCostoLinea_.clear();
    camposNotaLinea_.clear();
    // Tells a document reading in progress that it may cancel: precargarDesde gave the service a
    // question that reads this same flag.
    if (lecturaTerminada_) *lecturaTerminada_ = true;
}

// The catalogues must be in before the rest: orders look up their articles in them, and both
// orders and recovered captures look up their supplier there.
QCoro::Task<> IngresoMercanciaController::iniciar_() {
    QVariant argumento = opciones_.argumentos.value_or(QVariant());
    // Arguments given in the options win over those of the navigation, even when they hold an
    // invalid QVariant, because what counts is that the optional is set.
    if (!opciones_.argumentos) {
        if (auto* nav = Navegador::actual()) argumento = nav->argumentos();
    }
    const QVariantMap mapa = argumento.toMap();
    auto carga = cargarCatalogos();
    co_await std::move(carga);
    const QVariant pedido = mapa.value(QStringLiteral("pedidoProveedor"));
    if (pedido.typeId() == QMetaType::QVariantMap) {
        // Abierta desde un pedido: no se ofrece el borrador de precarga.
        aplicarLineasDePedido(pedido.toMap());
        co_return;
    }
    // La captura que se dejó en pendientes vuelve con sus líneas.
    if (mapa.value(QStringLiteral("restaurarPendiente")).toBool()) {
        // Awaited to its end, including its question about discarding, so that the draft offer
        // below does not open a second dialog on top of it.
        auto recupera = recuperarPendiente_(mapa);
        co_await std::move(recupera);
    }
    // Reached on a plain opening and also after a recovery; the order path above is the one that
    // skips it.
    auto oferta = ofrecerBorradorPrecarga_();
    co_await std::move(oferta);
}

QCoro::Task<> IngresoMercanciaController::cargarCatalogos() {
    cargando = true;
    auto peticion = buscar<ApiArticuloService>().obtenerArticulos();
    auto leidos = co_await intentar(peticion);
    if (!leidos) {
        // Without articles there is nothing to capture, so the load ends here: the suppliers are
        // not requested and the lists keep what they had.
        avisarFallo(leidos,
                    avisoFallaIngreso(leidos.fallo(), QStringLiteral(u"No se pudo cargar catálogos")));
        cargando = false;
        co_return;
    }
    articulos = *leidos;
    if (puedeListarProveedores()) {
        auto lectura = buscar<ApiProveedorService>().obtenerProveedores();
        auto leidosProveedores = co_await intentar(lectura);
        // A failure here gives no notice. It ends as an empty list with no supplier chosen, and
        // guardarIngreso will then ask for one.
        const std::optional<QList<Proveedor>> ps = std::move(leidosProveedores).comoOpcional();
        proveedores = ps.value_or(QList<Proveedor>{});
        // The first supplier comes preselected. Later steps, such as an order, a recovered capture
        // or a reviewed document, may replace it.
        if (ps && !ps->isEmpty())
            cambiarProveedor(ps->first());
        else
            cambiarProveedor(std::nullopt);
    } else {
        // Without the permission the list is emptied and the selection cleared, which also turns
        // credit off in cambiarProveedor.
        proveedores = QList<Proveedor>{};
        cambiarProveedor(std::nullopt);
    }
    cargando = false;
}

// Entry i of the index belongs to article i of the catalogue, and articulosFiltrados relies on
// that. The rebuild happens at most once per change of the catalogue, however many searches
// follow.
void IngresoMercanciaController::indiceBusqueda_() const {
    if (indiceVigente_) return;
    indice_.clear();
    const QList<ArticuloListaItem> lista = articulos.value();
    indice_.reserve(lista.size());
    // Los cuatro textos en uno, separados por un carácter que no se teclea: contener el texto
    // buscado en la unión es contenerlo en alguno de ellos.
    const QChar separador(0x1F);
    // The separator keeps a match from running over two fields: with name "Tubo" and sku "12",
    // searching "tubo12" finds nothing, while "tubo" and "12" both do.
    for (const auto& a : lista)
        indice_.push_back((a.nombre + separador + a.sku + separador + a.skuProveedor + separador +
                           a.descripcion.value_or(QString()))
                              .toLower());
    indiceVigente_ = true;
}

// Case does not matter, since text and index are both in lower case, but accents do: "cafe" does
// not find "café". Blank text gives an empty list, not the whole catalogue, and a negative limit
// means no limit.
QList<ArticuloListaItem> IngresoMercanciaController::articulosFiltrados(int limite) const {
    const QString t = campoBuscador.texto().trimmed().toLower();
    if (t.isEmpty()) return {};
    indiceBusqueda_();
    const QList<ArticuloListaItem> lista = articulos.value();
    const QStringMatcher buscado(t);
    // Primero qué renglones: copiar un artículo cuesta, y la lista final se aparta de una vez.
    QList<qsizetype> encontrados;
    for (qsizetype i = 0; i < lista.size() && i < indice_.size(); ++i) {
        if (buscado.indexIn(indice_[i]) < 0) continue;
        encontrados.push_back(i);
        // Stops at the limit, so the results are the first matches in catalogue order, not the
        // best ones.
        if (limite >= 0 && encontrados.size() >= limite) break;
    }
    // Todos coinciden: la misma lista, sin copiar nada.
    if (encontrados.size() == lista.size()) return lista;
    QList<ArticuloListaItem> r;
    r.reserve(encontrados.size());
    for (qsizetype i : encontrados)
        r.push_back(lista[i]);
    return r;
}

// Returns a copy, which stays valid if the catalogue is replaced during a wait. The search is
// linear, so avoid calling it in a loop over many lines.
std::optional<ArticuloListaItem> IngresoMercanciaController::articuloPorId(qint64 id) const {
    for (const auto& a : articulos.value())
        if (a.idArticulo == id) return a;
    return std::nullopt;
}

// The article's purchase price becomes the suggested cost, and the user may change it before
// adding the line. Emptying the search text makes articulosFiltrados return nothing, which clears
// the results.
void IngresoMercanciaController::elegirArticuloDesdeBusqueda(const ArticuloListaItem& articulo) {
    articuloParaLinea = articulo;
    campoCosto.ponerTexto(dosDecimalesIngreso(articulo.precioCompra));
    campoBuscador.ponerTexto(QString());
    // An explicit bump, so observers learn of the choice even if the search text was already empty
    // and its change brings no signal.
    versionBuscador = versionBuscador + 1;
}

// An article already listed keeps its position; a new one goes at the end. Assigning the whole
// list back is what triggers the notifier that marks the search index as stale.
void IngresoMercanciaController::reemplazarArticulo_(const ArticuloListaItem& articulo) {
    QList<ArticuloListaItem> lista = articulos.value();
    auto it = std::find_if(lista.begin(), lista.end(),
                           [&](const ArticuloListaItem& a) { return a.idArticulo == articulo.idArticulo; });
    if (it != lista.end())
        *it = articulo;
    else
        lista.push_back(articulo);
    articulos = lista;
}

QCoro::Task<> IngresoMercanciaController::crearArticuloDesdeBusqueda() {
    const QString texto = campoBuscador.texto().trimmed();
    if (texto.isEmpty()) co_return;
    auto formulario = abrirFormularioArticulo(texto);
    const std::optional<ArticuloListaItem> nuevo = co_await std::move(formulario);
    if (!nuevo) co_return;
    // The article joins the catalogue before it is chosen, because labels and SAT data later look
    // it up there by id.
    reemplazarArticulo_(*nuevo);
    elegirArticuloDesdeBusqueda(*nuevo);
    AppSnackbar::OpcionesBanner o;
    o.duration = std::chrono::milliseconds(2000);
    o.snackPosition = SnackPosition::bottom;
    AppSnackbar::banner(QStringLiteral(u"Artículo"), nuevo->nombre + QStringLiteral(" listo para ingresar"), o);
}

void IngresoMercanciaController::limpiarArticuloParaLinea() {
    articuloParaLinea = std::nullopt;
    // The text in the search field is left alone; the bump makes observers look again although no
    // key was pressed.
    versionBuscador = versionBuscador + 1;
}

// The key that comes in the line is overwritten, so a restored line cannot clash with one already
// present. This does not call cambioLineas_: callers add their batch first and then announce it
// once.
void IngresoMercanciaController::agregarLineaCaptura_(LineaCapturaIngreso linea) {
    linea.clave = siguienteClaveLinea++;
    QList<LineaCapturaIngreso> ls = lineas.value();
    ls.push_back(linea);
    // Both fields exist before the list is published, so whoever reacts to the new line finds
    // them. aplicarEdicionLineaDesdeCampos looks fields up without creating them and would skip a
    // line that had none.
    costoCtrlLinea(linea);
    notaCtrlLinea(linea);
    lineas = ls;
}

// Each check warns and leaves the capture as it was. Adding an article that is already in the list
// makes a second line; quantities are not merged.
void IngresoMercanciaController::agregarLinea() {
    const auto& articulo = articuloParaLinea.value();
    if (!articulo) {
        AppSnackbar::banner(QStringLiteral(u"Validación"),
                            QStringLiteral(u"Busca y elige un artículo de la lista antes de agregar la línea"));
        return;
    }
    // An empty or unreadable quantity turns into 0 and falls under the same check as a typed 0.
    const int cantidad = parsearEnteroCapturado(campoCantidad.texto()).value_or(0);
    if (cantidad <= 0) {
        AppSnackbar::banner(QStringLiteral(u"Validación"), QStringLiteral("La cantidad debe ser mayor a 0"));
        return;
    }
    const auto costo = costoValidoIngreso(campoCosto.texto());
    if (!costo) {
        AppSnackbar::banner(QStringLiteral(u"Validación"), QStringLiteral("El costo debe ser mayor o igual a 0"));
        return;
    }
    LineaCapturaIngreso l;
    l.idArticulo = articulo->idArticulo;
    l.nombreArticulo = articulo->nombre;
    l.sku = articulo->sku;
    l.imagenUrl = articulo->primeraImagenDisponible();
    l.cantidad = cantidad;
    l.costoUnitario = *costo;
    l.notaLinea = campoNotaLinea.texto().trimmed();
    agregarLineaCaptura_(l);
    // Just the quantity and the note are reset. The chosen article and its cost stay, ready for
    // another line of the same article.
    campoCantidad.ponerTexto(QStringLiteral("1"));
    campoNotaLinea.ponerTexto(QString());
    cambioLineas_();
}

// Creates the field on first request and returns the same one afterwards. The line's cost is used
// at creation alone: a later change of the line does not reach the text, so whoever changes the
// cost must also write the field.
TextoEditable& IngresoMercanciaController::costoCtrlLinea(const LineaCapturaIngreso& linea) {
    auto*& c = camposCostoLinea_[linea.clave];
    if (!c) c = new TextoEditable(dosDecimalesIngreso(linea.costoUnitario), this);
    return *c;
}

TextoEditable& IngresoMercanciaController::notaCtrlLinea(const LineaCapturaIngreso& linea) {
    auto*& c = camposNotaLinea_[linea.clave];
    if (!c) c = new TextoEditable(linea.notaLinea, this);
    return *c;
}

// An index out of range is ignored. Replacing one element and assigning the list back is what
// tells observers of the change.
void IngresoMercanciaController::reemplazarLinea_(int indice, const LineaCapturaIngreso& linea) {
    QList<LineaCapturaIngreso> ls = lineas.value();
    if (indice < 0 || indice >= ls.size()) return;
    ls[indice] = linea;
    lineas = ls;
}

// Text typed in a cost field is not part of the lines, so observers of the list would miss it.
// This counter is the signal that the live totals may have changed.
void IngresoMercanciaController::cambioLineas_() {
    revisionCostos = revisionCostos + 1;
}

// Returns false in one case, a cost that cannot be read. An index out of range or a line without
// fields counts as nothing to apply and gives true, so guardarIngreso is not stopped by it.
bool IngresoMercanciaController::aplicarEdicionLineaDesdeCampos(int indice) {
    const QList<LineaCapturaIngreso> ls = lineas.value();
    if (indice < 0 || indice >= ls.size()) return true;
    const LineaCapturaIngreso linea = ls[indice];
    TextoEditable* costo = camposCostoLinea_.value(linea.clave);
    TextoEditable* nota = camposNotaLinea_.value(linea.clave);
    if (!costo || !nota) return true;
    const auto nuevoCosto = costoDeCampoIngreso(costo->texto(), linea.costoUnitario);
    if (!nuevoCosto) {
        // The field goes back to the line's cost, so the error does not repeat: with "abc" typed,
        // the first save stops here and a second one goes on with the previous cost.
        costo->ponerTexto(dosDecimalesIngreso(linea.costoUnitario));
        AppSnackbar::banner(QStringLiteral(u"Validación"),
                            QStringLiteral(u"El costo unitario debe ser un número mayor o igual a 0"));
        return false;
    }
    QString nuevaNota = nota->texto().trimmed();
    // The cut note is written back to the field, so the user sees exactly what the line will keep.
    if (nuevaNota.size() > maximoNotaLinea) {
        nuevaNota = nuevaNota.left(maximoNotaLinea);
        nota->ponerTexto(nuevaNota);
    }
    // An exact comparison of doubles works here because costoDeCampoIngreso returns the line's own
    // value while the text is unchanged. Leaving early spares observers a notice without a change.
    if (*nuevoCosto == linea.costoUnitario && nuevaNota == linea.notaLinea) return true;
    LineaCapturaIngreso copia = linea;
    copia.costoUnitario = *nuevoCosto;
    copia.notaLinea = nuevaNota;
    reemplazarLinea_(indice, copia);
    // Puts the text in the two-decimal form: "7.5" becomes "7.50", which the next pass recognises
    // as the line's cost.
    costo->ponerTexto(dosDecimalesIngreso(*nuevoCosto));
    cambioLineas_();
    return true;
}

// What was typed is applied first and the line is read afterwards. Read the other way round, the
// older copy would overwrite the new cost and note.
void IngresoMercanciaController::incrementarCantidadLinea(int indice) {
    if (indice < 0 || indice >= lineas.value().size()) return;
    // The result is not looked at: an unreadable cost has already been reverted with a notice, and
    // the quantity goes up all the same.
    aplicarEdicionLineaDesdeCampos(indice);
    LineaCapturaIngreso l = lineas.value().at(indice);
    l.cantidad += 1;
    reemplazarLinea_(indice, l);
    cambioLineas_();
}

// From 2 it goes down to 1; from 1 the line is removed, so this path leaves no line with quantity
// 0.
void IngresoMercanciaController::decrementarCantidadLinea(int indice) {
    if (indice < 0 || indice >= lineas.value().size()) return;
    aplicarEdicionLineaDesdeCampos(indice);
    LineaCapturaIngreso l = lineas.value().at(indice);
    if (l.cantidad > 1) {
        l.cantidad -= 1;
        reemplazarLinea_(indice, l);
        cambioLineas_();
        return;
    }
    eliminarLinea(indice);
}

// take removes the entry and returns null when there is none, so calling it for a key without
// fields does no harm.
void IngresoMercanciaController::quitarCamposLinea_(qint64 clave) {
    if (auto* c = camposCostoLinea_.take(clave)) c->deleteLater();
    if (auto* c = camposNotaLinea_.take(clave)) c->deleteLater();
}

void IngresoMercanciaController::eliminarLinea(int indice) {
    QList<LineaCapturaIngreso> ls = lineas.value();
    if (indice < 0 || indice >= ls.size()) return;
    // The key is taken from the removed line before its position means nothing; the fields and the
    // label mark are found by it.
    const qint64 clave = ls.takeAt(indice).clave;
    // The list without the line is published before its fields are scheduled for deletion, so
    // observers have let go of the line by then.
    lineas = ls;
    quitarCamposLinea_(clave);
    QSet<qint64> sin = lineasSinEtiqueta.value();
    // The set is assigned just when the key was in it, which avoids a needless notice.
    if (sin.remove(clave)) lineasSinEtiqueta = sin;
    cambioLineas_();
}

// "hasta" is a gap between lines, counted before the line is taken out, so it may equal the size.
// With A, B, C, D, moving 0 to 3 becomes 0 to 2 and gives B, C, A, D; moving 0 to 4 sends A to the
// end. Totals do not depend on the order, so cambioLineas_ is not called.
void IngresoMercanciaController::reordenarLinea(int desde, int hasta) {
    QList<LineaCapturaIngreso> ls = lineas.value();
    if (desde < 0 || desde >= ls.size() || hasta < 0 || hasta > ls.size()) return;
    if (desde < hasta) --hasta;
    if (desde == hasta) return;
    ls.move(desde, hasta);
    lineas = ls;
}

// For use while a cost is being typed: the line stays untouched and observers recompute from
// costoVivoLinea.
void IngresoMercanciaController::notificarCostoLineaEnEdicion() {
    cambioLineas_();
}

// Half-typed text that does not parse counts as the line's confirmed cost, so the total does not
// jump to zero during editing. The lookup creates no field, which keeps the method const.
double IngresoMercanciaController::costoVivoLinea(const LineaCapturaIngreso& linea) const {
    if (const TextoEditable* c = camposCostoLinea_.value(linea.clave)) {
        if (const auto v = costoDeCampoIngreso(c->texto(), linea.costoUnitario)) return *v;
    }
    return linea.costoUnitario;
}

qint64 IngresoMercanciaController::totalPiezas() const {
    qint64 n = 0;
    for (const auto& l : lineas.value())
        n += l.cantidad;
    return n;
}

// Uses full costs, not the displayed ones: 3 pieces at 12.3456 add 37.0368, although the field
// shows 12.35 and would suggest 37.05.
double IngresoMercanciaController::totalCostoResumenVivo() const {
    double s = 0;
    for (const auto& l : lineas.value())
        s += double(l.cantidad) * costoVivoLinea(l);
    return s;
}

// Credit is owed to somebody, so clearing the supplier also clears the credit mark.
void IngresoMercanciaController::cambiarProveedor(const std::optional<Proveedor>& proveedor) {
    proveedorSeleccionado = proveedor;
    if (!proveedor) aCredito = false;
}

// Turning credit off needs no checks. Turning it on requires a supplier with an id; otherwise the
// property is set to false so the switch can return to its place.
void IngresoMercanciaController::cambiarCredito(bool valor) {
    if (!valor) {
        aCredito = false;
        return;
    }
    const auto& p = proveedorSeleccionado.value();
    if (!p || !p->idProveedor) {
        aCredito = false;
        AppSnackbar::banner(QStringLiteral(u"Compra a crédito"), QStringLiteral("Primero selecciona el proveedor"));
        return;
    }
    aCredito = true;
}

// Date and visible text change together here; setting fechaIngreso alone would leave the field
// showing the previous day.
void IngresoMercanciaController::ponerFechaIngreso_(const QDateTime& fecha) {
    fechaIngreso = fecha;
    campoFecha.ponerTexto(fechaCortaIngreso(fecha));
}

void IngresoMercanciaController::usarFechaActual() {
    ponerFechaIngreso_(ahora());
}

// This and the permission queries below answer no when the capabilities service is not registered.
// They are read at each call, so a change of permissions takes effect at the next one.
bool IngresoMercanciaController::puedeListarProveedores() {
    auto* c = buscarSiExiste<CapacidadesService>();
    return c && c->capacidades.value().puedeListarProveedores();
}

// Editing SAT data has no permission of its own here: it follows the one for adding articles.
bool IngresoMercanciaController::puedeEditarSatArticulos() {
    auto* c = buscarSiExiste<CapacidadesService>();
    return c && c->capacidades.value().puedeAgregarArticulo();
}

bool IngresoMercanciaController::puedeImprimirEtiquetas() {
    auto* c = buscarSiExiste<CapacidadesService>();
    return c && c->capacidades.value().puedeImprimirEtiquetas();
}

bool IngresoMercanciaController::verPrecioCompra() {
    auto* c = buscarSiExiste<CapacidadesService>();
    return c && c->capacidades.value().verPrecioCompra();
}

// Both the permission and the user's setting are needed. A setting left on has no effect once the
// permission is withdrawn.
bool IngresoMercanciaController::etiquetasAlGuardar() const {
    if (!puedeImprimirEtiquetas()) return false;
    auto* ajustes = buscarSiExiste<AppSettingsService>();
    return ajustes && ajustes->etiquetasAlGuardarIngreso.value();
}

QCoro::Task<> IngresoMercanciaController::cambiarEtiquetasAlGuardar(bool valor) {
    if (auto* ajustes = buscarSiExiste<AppSettingsService>()) ajustes->guardarEtiquetasAlGuardarIngreso(valor);
    co_return;
}

// The set stores the exceptions, so a new line is labelled without having to be registered
// anywhere.
void IngresoMercanciaController::cambiarEtiquetaLinea(qint64 clave, bool marcada) {
    QSet<qint64> sin = lineasSinEtiqueta.value();
    if (marcada)
        sin.remove(clave);
    else
        sin.insert(clave);
    lineasSinEtiqueta = sin;
}

QList<DatosEtiquetaArticulo> IngresoMercanciaController::etiquetasDeLineas() const {
    QList<DatosEtiquetaArticulo> r;
    const QSet<qint64> sin = lineasSinEtiqueta.value();
    for (const auto& l : lineas.value()) {
        if (sin.contains(l.clave) || l.cantidad < 1) continue;
        // One copy per piece up to maximoCopiasEtiqueta. The article is optional because it may
        // not be in the catalogue, and the line's own name, sku and id go along for that case.
        r.push_back(etiquetaLineaIngreso(articuloPorId(l.idArticulo), l.nombreArticulo, l.sku, l.idArticulo,
                                         std::min(l.cantidad, maximoCopiasEtiqueta)));
    }
    return r;
}

// An article that is not in the catalogue answers false: nothing is known about its data, so it is
// not reported as incomplete.
bool IngresoMercanciaController::articuloSinDatosSat(qint64 idArticulo) const {
    const auto a = articuloPorId(idArticulo);
    return a && !articuloTieneDatosSat(a->claveProdServ, a->claveUnidad);
}

std::optional<ClavesSatDocumento> IngresoMercanciaController::satDocumentoDe(qint64 idArticulo) const {
    const auto m = satDocumento.value();
    if (auto it = m.constFind(idArticulo); it != m.constEnd()) return *it;
    return std::nullopt;
}

// Prepares the dialog from the article's own data and what the document brought, then saves and
// refreshes the catalogue. It leaves at once if the article is unknown or is already being saved.
QCoro::Task<> IngresoMercanciaController::capturarSatArticulo(qint64 idArticulo) {
    const auto articulo = articuloPorId(idArticulo);
    if (!articulo || articulosGuardandoSat.value().contains(idArticulo)) co_return;
    const auto doc = satDocumentoDe(idArticulo);
    const std::optional<QString> docProd = doc ? doc->claveProdServ : std::nullopt;
    const std::optional<QString> docUnidad = doc ? doc->claveUnidad : std::nullopt;
    ClavesSatCapturadas inicial;
    const QString propio = articulo->claveProdServ.trimmed();
    const bool propioCompleto = claveProdServSatCompleta(propio);
    // A complete key of the article wins over the document's. If it is incomplete, the document's
    // key is proposed, and without one the article's own text stays as it is.
    inicial.claveProdServ = !propioCompleto && docProd ? *docProd : propio;
    // The unit follows the same decision as the key: the document's unit is used just when the
    // article's key is incomplete, so key and unit tend to come from one source. An article
    // without a unit starts with H87.
    if (!propioCompleto && docUnidad && !docUnidad->trimmed().isEmpty())
        inicial.claveUnidad = *docUnidad;
    else {
        const QString u = articulo->claveUnidad.trimmed();
        inicial.claveUnidad = u.isEmpty() ? QStringLiteral("H87") : u;
    }
    const QString objeto = articulo->objetoImp.trimmed();
    static const QStringList validos{QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"),
                                     QStringLiteral("04")};
    // A value outside the four listed, or an empty one, starts the dialog at 02.
    inicial.objetoImp = validos.contains(objeto) ? objeto : QStringLiteral("02");

    auto dialogo = mostrarDialogoSat(docProd, docUnidad, inicial, articulo->nombre);
    const std::optional<ClavesSatCapturadas> respuesta = co_await std::move(dialogo);
    if (!respuesta) co_return;
    // Checked again because the dialog was awaited: another call may have begun saving this same
    // article meanwhile.
    if (articulosGuardandoSat.value().contains(idArticulo)) co_return;
    QSet<qint64> g = articulosGuardandoSat.value();
    g.insert(idArticulo);
    articulosGuardandoSat = g;
    auto peticion = buscar<ApiArticuloService>().actualizarSatArticulo(idArticulo, respuesta->claveProdServ,
                                                                      respuesta->claveUnidad, respuesta->objetoImp);
    const auto guardado = co_await intentar(peticion);
    if (guardado) {
        // The article is read again after the request, so the SAT data go onto its present
        // version; using the copy from the start would undo changes made during the wait. The
        // values come from the server's answer, not from the dialog.
        if (const auto actual = articuloPorId(idArticulo)) {
            reemplazarArticulo_(actual->conSat(guardado->claveProdServ, guardado->claveUnidad, guardado->objetoImp));
            AppSnackbar::OpcionesBanner o;
            o.duration = std::chrono::milliseconds(2000);
            o.snackPosition = SnackPosition::bottom;
            AppSnackbar::banner(QStringLiteral("Datos SAT"),
                                actual->nombre + QStringLiteral(": ") + guardado->claveProdServ +
                                    QStringLiteral(u" · ") + guardado->claveUnidad,
                                o);
        }
    } else if (const auto* g = guardado.guardado()) {
        // The operation was stored to be sent later. The article in memory is not changed, so it
        // goes on showing its previous SAT data.
        AppSnackbar::banner(QStringLiteral("Datos SAT"), g->mensaje());
    } else {
        if (!guardado.falloDe<ErrorHttp>())
            qDebug().noquote() << QStringLiteral("ingreso: no se pudieron guardar datos SAT: ") +
                                      textoDeFallo(guardado.fallo(), QString(), TextoDeFallo::propio);
        avisarFallo(guardado, {.titulo = QStringLiteral("Datos SAT"),
                               .siNo = QStringLiteral("No se pudieron guardar los datos SAT"),
                               .texto = TextoDeFallo::usuario});
    }
    // The set is read again before removing the id. Saves of other articles may have started or
    // ended during the wait, and the earlier copy would erase those changes.
    g = articulosGuardandoSat.value();
    g.remove(idArticulo);
    articulosGuardandoSat = g;
}

// Validates, applies what was typed, builds the payload and commits it to the session. There is no
// suspension between this check and setting guardando, so a second press cannot slip in between.
QCoro::Task<> IngresoMercanciaController::guardarIngreso() {
    if (guardando.value()) co_return;
    // Stays 0 for a user who may not list suppliers; the same user is not asked to choose one, and
    // credit is ruled out below.
    qint64 idProveedor = 0;
    if (puedeListarProveedores()) {
        const auto& p = proveedorSeleccionado.value();
        if (!p || !p->idProveedor) {
            AppSnackbar::banner(QStringLiteral(u"Validación"), QStringLiteral("Selecciona un proveedor"));
            co_return;
        }
        idProveedor = *p->idProveedor;
    }
    if (lineas.value().isEmpty()) {
        AppSnackbar::banner(QStringLiteral(u"Validación"), QStringLiteral(u"Agrega al menos una línea"));
        co_return;
    }
    // Stops at the first cost that cannot be read; earlier lines keep their applied edits. The
    // loop comes before the payload because applying replaces the lines that the payload copies.
    for (int i = 0; i < lineas.value().size(); ++i)
        if (!aplicarEdicionLineaDesdeCampos(i)) co_return;

    IngresoMercanciaPayload payload;
    payload.idProveedor = idProveedor;
    payload.referencia = campoReferencia.texto().trimmed();
    payload.observaciones = campoObservaciones.texto().trimmed();
    payload.fechaIngreso = fechaIngreso.value();
    for (const auto& l : lineas.value())
        payload.lineas.push_back({l.idArticulo, double(l.cantidad), l.costoUnitario, l.notaLinea});
    const std::optional<PrecargaAplicada> precarga = precargaAplicada.value();
    if (precarga) {
        // Folio, fiscal UUID and document ids travel just when the capture comes from a reviewed
        // document; quitarVinculoPrecarga drops them by clearing precargaAplicada.
        payload.folioProveedor = precarga->folioProveedor;
        payload.uuidCfdi = precarga->uuidCfdi;
        payload.idsRecursoDocumento = precarga->idsRecursoDocumento;
    }
    // Credit is sent with a real supplier id alone, whatever the switch says.
    payload.aCredito = aCredito.value() && idProveedor > 0;
    // Taken before sending, so the labels match the lines of this payload even if the lines change
    // while the request is in progress.
    const QList<DatosEtiquetaArticulo> etiquetas = etiquetasAlGuardar() ? etiquetasDeLineas() : QList<DatosEtiquetaArticulo>{};

    guardando = true;
    // El ingreso es de la sesión: sigue aunque la pantalla se cierre, el shell avisa cómo
    // terminó y el mismo ingreso otra vez (desde la pantalla abierta de nuevo) lleva la
    // clave del intento que quedó sin respuesta.
    // La firma es lo recibido sin la fecha, que al abrir la captura otra vez es la de ese
    // momento: el mismo ingreso no deja de serlo por reabrir la pantalla.
    auto claves = ClavesEnDuda::deSesion(QStringLiteral("ingreso-mercancia"));
    Json firma = payload.toJson();
    firma.erase("fechaIngreso");
    const QString clave = claves.clave(QStringLiteral("ingreso-mercancia"), QString(), json::aTexto(firma));
    auto aviso = avisoComprometido<IngresoMercanciaDetalle>(QStringLiteral("Ingreso"),
                                                            QStringLiteral("Ingreso guardado correctamente"),
                                                            QStringLiteral("Ingreso pendiente"));
    // Con la pantalla ya cerrada, la captura pendiente que dejó ya está en el servidor o en la
    // cola: si se quedara, guardarla otra vez haría un segundo ingreso.
    // Lo mismo el borrador de la precarga que lo llenó (de quien lo guardó, aunque la sesión
    // ya sea otra), y sus alias se mandan como con la pantalla abierta. Es el aviso de quien lo
    // guardó: si otro tiene la sesión, corre cuando él vuelva, con sus capturas.
    const QString claveBorrador = PrecargaCompraBorradorStore::clave();
    // The earlier callback is moved into the new lambda and called at its end, so the original
    // notice still appears. The lambda captures values and no controller, because it may run when
    // the screen is gone.
    aviso.hecho = [hecho = std::move(aviso.hecho), precarga, claveBorrador,
                   idProveedor](const IngresoMercanciaDetalle& d) {
        descartarCapturaPendienteIngreso();
        if (precarga) {
            lanzar(enviarAliasPrecarga(idProveedor, *precarga), kOrigenIngreso);
            PrecargaCompraBorradorStore::limpiar(claveBorrador);
        }
        hecho(d);
    };
    // The receipt is stored but not yet registered, so the draft is cleared while the aliases are
    // not sent from here.
    aviso.guardado = [pendiente = std::move(aviso.guardado), precarga,
                      claveBorrador](const OperacionGuardadaOffline& guardado) {
        descartarCapturaPendienteIngreso();
        if (precarga) PrecargaCompraBorradorStore::limpiar(claveBorrador);
        pendiente(guardado);
    };
    // The function holds its own copies of the payload and the key, so it can run without the
    // controller. The same key goes to the record of doubtful attempts and to the request, which
    // lets a repeat be matched with the first one.
    auto envio = SesionUsuario::actual()->comprometer<IngresoMercanciaDetalle>(
        QStringLiteral("Ingreso.crear"),
        [claves, clave, payload] {
            return claves.esperar(clave, buscar<ApiIngresoMercanciaService>().crearIngreso(payload, QString(), clave));
        },
        std::move(aviso));
    const auto guardado = co_await intentar(envio);
    // Released right after the wait, before telling the outcomes apart, so no path leaves the save
    // button blocked.
    guardando = false;
    if (const auto& detalle = guardado) {
        AppSnackbar::banner(QStringLiteral("Ingreso"), QStringLiteral("Ingreso guardado correctamente"));
        // Launched apart: a slow or failed print delays neither the cleanup nor the move to the
        // detail.
        lanzar(imprimirEtiquetasIngreso_(etiquetas), kOrigenIngreso);
        if (precarga) {
            // Works with the local copy of the preload, so clearing precargaAplicada just below
            // does not affect the sending.
            lanzar(enviarAliasPrecarga(idProveedor, *precarga), kOrigenIngreso);
            borradorPrecarga.limpiar();
            precargaAplicada = std::nullopt;
        }
        lanzar(descartarPendiente_(), kOrigenIngreso);
        // Replaces the route instead of stacking it, so going back does not return to a form that
        // has already been saved.
        if (auto* nav = Navegador::actual())
            nav->reemplazarCon(QStringLiteral("/detalle-ingreso-mercancia"),
                               QVariantMap{{QStringLiteral("idIngresoMercancia"), detalle->idIngresoMercancia}});
        co_return;
    }
    // A stored receipt has no server id yet, so there is no detail to open and the screen goes
    // back instead. The labels are printed anyway, since the goods are already in hand.
    if (const auto* pendiente = guardado.guardado()) {
        AppSnackbar::banner(QStringLiteral("Ingreso pendiente"), pendiente->mensaje());
        lanzar(imprimirEtiquetasIngreso_(etiquetas), kOrigenIngreso);
        if (precarga) {
            borradorPrecarga.limpiar();
            precargaAplicada = std::nullopt;
        }
        lanzar(descartarPendiente_(), kOrigenIngreso);
        AppNav::popRouteOrFallback({QVariant(), kMenuProveedores, false});
        co_return;
    }
    // On a real failure nothing is cleared: lines, fields, document link and draft stay for
    // another attempt.
    avisarFallo(guardado,
                {.siNo = QStringLiteral("No se pudo guardar el ingreso"), .texto = TextoDeFallo::usuario});
}

QCoro::Task<> IngresoMercanciaController::imprimirEtiquetasIngreso_(QList<DatosEtiquetaArticulo> etiquetas) {
    if (etiquetas.isEmpty()) co_return;
    // The function is copied into the coroutine and no member is used after the wait, so the
    // printing does not depend on the controller staying alive.
    auto imprimir = imprimirEtiquetas;
    auto trabajo = imprimir(std::move(etiquetas), QStringLiteral("etiquetas_ingreso"));
    const auto impresas = co_await intentar(trabajo);
    if (!impresas)
        avisarFallo(impresas, {.titulo = QStringLiteral("Etiquetas"),
                               .texto = TextoDeFallo::propio,
                               .prefijo = QStringLiteral("No se pudieron imprimir: ")});
}

QCoro::Task<> IngresoMercanciaController::descartarPendiente_() {
    descartarCapturaPendienteIngreso();
    co_return;
}

// Lines or a reference count as progress. A supplier, a date or observations alone do not.
bool IngresoMercanciaController::tieneAvanceParaPendiente() const {
    return !lineas.value().isEmpty() || !campoReferencia.texto().trimmed().isEmpty();
}

// The first that applies wins: a preload draft, the reference, the number of lines, the fixed
// title. With reference "F-10" and 3 lines it gives "F-10".
QString IngresoMercanciaController::subtituloPendiente() const {
    if (borradorPrecarga.hayBorrador()) return QStringLiteral("Precarga pendiente");
    const QString ref = campoReferencia.texto().trimmed();
    if (!ref.isEmpty()) return ref;
    if (!lineas.value().isEmpty()) return QString::number(lineas.value().size()) + QStringLiteral(u" línea(s)");
    return QStringLiteral(u"Ingreso de mercancía");
}

// Builds a snapshot without altering lines or fields, so it can be called at any moment of the
// editing.
CapturaIngresoPendiente IngresoMercanciaController::exportarPendiente() const {
    CapturaIngresoPendiente p;
    // Lo tecleado en los campos de cada línea cuenta aunque no se haya confirmado.
    for (auto l : lineas.value()) {
        if (const TextoEditable* campo = camposCostoLinea_.value(l.clave)) {
            // A cost that cannot be read leaves the confirmed one in the snapshot, without a
            // warning.
            if (const auto c = costoDeCampoIngreso(campo->texto(), l.costoUnitario)) l.costoUnitario = *c;
        }
        if (const TextoEditable* n = camposNotaLinea_.value(l.clave))
            l.notaLinea = n->texto().trimmed().left(maximoNotaLinea);
        p.lineas.push_back(l);
    }
    p.referencia = campoReferencia.texto();
    p.observaciones = campoObservaciones.texto();
    // Just the id is kept; restaurarPendiente looks the supplier up again in the catalogue loaded
    // at that time.
    if (const auto& s = proveedorSeleccionado.value()) p.idProveedor = s->idProveedor;
    p.aCredito = aCredito.value();
    p.fechaIngreso = fechaIngreso.value();
    // These are the keys of the present lines, which travel inside the lines as well.
    // restaurarPendiente needs both to translate them into new keys.
    p.lineasSinEtiqueta = lineasSinEtiqueta.value();
    p.precargaAplicada = precargaAplicada.value();
    p.satDocumento = satDocumento.value();
    return p;
}

QCoro::Task<> IngresoMercanciaController::recuperarPendiente_(QVariantMap argumentos) {
    const auto recuperada = intentarAhora([&] {
        // fromJson finishes before restaurarPendiente begins, so a capture that cannot be read
        // adds no lines. intentarAhora turns the failure into a result that can be examined below.
        restaurarPendiente(CapturaIngresoPendiente::fromJson(jsonDesdeVariante(argumentos.value(argumentoCaptura))));
    });
    if (recuperada) co_return;
    qDebug().noquote() << QStringLiteral("IngresoMercancia.recuperarPendiente: ") +
                              textoDeFallo(recuperada.fallo(), QString(), TextoDeFallo::propio);
    // Una tarea sin captura legible (guardada por una versión anterior o dañada) lo dice en
    // lugar de abrir vacía como si nada.
    auto pregunta = ConfirmacionDialogo::mostrar(
        QStringLiteral(u"No se pudo recuperar la captura guardada de este ingreso. ¿Descartar el pendiente?"),
        QStringLiteral("Descartar"), QStringLiteral("Ingreso pendiente"),
        ConfirmacionDialogo::opcionesDestructivas());
    const bool descartar = co_await std::move(pregunta);
    // Declining leaves the pending task in place for another occasion.
    if (!descartar) co_return;
    auto* s = buscarSiExiste<TareasPendientesService>();
    if (!s) co_return;
    // With an id that one task is discarded; without it the discard goes by type and key.
    const QString id = argumentos.value(QStringLiteral("idTareaPendiente")).toString();
    if (id.isEmpty())
        s->descartarPorTipoRecurso(tipoPendiente, clavePendiente);
    else
        s->descartar(id);
}

void IngresoMercanciaController::restaurarPendiente(const CapturaIngresoPendiente& p) {
    // Cada línea recibe clave nueva; las que iban sin etiqueta siguen sin ella.
    QSet<qint64> sinEtiqueta;
    for (const auto& l : p.lineas) {
        if (p.lineasSinEtiqueta.contains(l.clave)) sinEtiqueta.insert(siguienteClaveLinea);
        agregarLineaCaptura_(l);
    }
    lineasSinEtiqueta = sinEtiqueta;
    campoReferencia.ponerTexto(p.referencia);
    campoObservaciones.ponerTexto(p.observaciones);
    // Matched by id against the loaded list, so the catalogues must come first. An id that is not
    // there leaves the selection as it was.
    if (p.idProveedor) {
        for (const auto& prov : proveedores.value())
            if (prov.idProveedor == p.idProveedor) cambiarProveedor(prov);
    }
    // Comes after the supplier, since credit depends on the selected one having an id.
    if (p.aCredito) aCredito = proveedorSeleccionado.value().has_value() && proveedorSeleccionado.value()->idProveedor;
    // A snapshot without a valid date keeps the date set when the controller was created.
    if (p.fechaIngreso.isValid()) ponerFechaIngreso_(p.fechaIngreso);
    precargaAplicada = p.precargaAplicada;
    satDocumento = p.satDocumento;
    cambioLineas_();
}

void IngresoMercanciaController::irAHistorial() {
    if (auto* nav = Navegador::actual()) nav->irA(QStringLiteral("/historial-ingresos-mercancia"));
}

void IngresoMercanciaController::regresar() {
    AppNav::popRouteOrFallback({QVariant(), kMenuProveedores, false});
}

// --- Lo que llega de un documento leído y de un pedido ---

QCoro::Task<> IngresoMercanciaController::precargarDesde(OrigenArchivoPrecarga origen) {
    if (leyendoPrecarga.value()) co_return;
    auto eleccion = elegirArchivos(origen);
    auto elegidos = co_await intentar(eleccion);
    if (!elegidos) {
        qDebug().noquote() << QStringLiteral("precarga: no se pudo elegir el archivo: ") +
                                  textoDeFallo(elegidos.fallo(), QString(), TextoDeFallo::propio);
        avisarFallo(elegidos, {.titulo = QStringLiteral("Precarga"),
                               .siNo = QStringLiteral(u"No se pudo abrir la cámara o el archivo"),
                               .texto = TextoDeFallo::fijo});
        co_return;
    }
    const QList<ArchivoPrecarga> archivos = std::move(*elegidos);
    // Closing the picker without choosing is not an error, so nothing is shown.
    if (archivos.isEmpty()) co_return;
    leyendoPrecarga = true;
    estadoLecturaPrecarga = QStringLiteral(u"En cola…");
    // Mientras la captura espera, la pregunta de cancelar dice que no; al terminar la
    // lectura o al cerrarse la captura, que sí.
    auto terminada = std::make_shared<bool>(false);
    // The flag is shared because the service may ask after the controller is gone. A new one per
    // reading keeps a late question about an earlier reading from seeing this one's value.
    lecturaTerminada_ = terminada;
    // El avance llega por una llamada del servicio, que no es de la captura: mira que siga.
    auto analisis = buscar<ApiPrecargaCompraService>().analizarAsync(
        archivos, [terminada] { return *terminada; },
        [yo = QPointer<IngresoMercanciaController>(this)](QString texto) {
            // Blank progress texts are skipped, so the last useful message stays on screen.
            if (yo && !texto.trimmed().isEmpty()) yo->estadoLecturaPrecarga = texto;
        });
    auto lectura = co_await intentar(analisis);
    *terminada = true;
    leyendoPrecarga = false;
    estadoLecturaPrecarga = QStringLiteral(u"Leyendo documento…");
    if (lectura) {
        AppIaMotorBadge::mostrar(lectura->motor, lectura->nombreMotor, QStringLiteral(u"Leído con"));
        auto revision = abrirRevisionPrecarga(*lectura, std::nullopt);
        co_await std::move(revision);
        co_return;
    }
    qDebug().noquote() << QStringLiteral("precarga: analizar falló: ") +
                              textoDeFallo(lectura.fallo(), QString(), TextoDeFallo::tecnicoDePeticion, true);
    if (const auto* e = lectura.falloDe<ErrorHttp>()) {
        // A cancelled reading is logged above but not announced, as it is not a failure the user
        // has to deal with.
        if (e->tipo() == TipoErrorHttp::cancelado) co_return;
        AppSnackbar::OpcionesBanner o;
        o.duration = std::chrono::milliseconds(6000);
        avisarFallo(lectura, {.titulo = QStringLiteral("No se pudo leer el documento"),
                              .texto = TextoDeFallo::usuario,
                              .opciones = o});
    } else {
        avisarFallo(lectura, {.titulo = QStringLiteral("Precarga"),
                              .siNo = QStringLiteral("No se pudo leer el documento"),
                              .texto = TextoDeFallo::fijo});
    }
}

QCoro::Task<> IngresoMercanciaController::ofrecerBorradorPrecarga_() {
    const auto borrador = borradorPrecarga.cargar();
    // The catalogues were awaited before getting here, so the capture may have closed meanwhile; a
    // question would then have no screen behind it.
    if (!borrador || cerrado()) co_return;
    const QDateTime g = borrador->guardadoEn;
    const QString texto = QStringLiteral("Tienes una precarga de ") + QString::number(borrador->lineas.size()) +
                          QStringLiteral(u" línea(s) guardada el ") + g.toString(QStringLiteral("dd/MM")) +
                          QLatin1Char(' ') + horaAmPmDe(g) + QStringLiteral(u". ¿Quieres continuarla?");
    auto pregunta = preguntarContinuarBorrador(texto);
    const std::optional<bool> respuesta = co_await std::move(pregunta);
    // There are three outcomes: dismissing the question keeps the draft for the next opening, "no"
    // deletes it, and "yes" goes on to the review.
    if (!respuesta) co_return;
    if (!*respuesta) {
        borradorPrecarga.limpiar();
        co_return;
    }
    // Un borrador que ya no se lee se descarta.
    auto lectura = intentarAhora([&] { return borrador->resultado(); });
    if (!lectura) {
        borradorPrecarga.limpiar();
        co_return;
    }
    auto revision = abrirRevisionPrecarga(std::move(*lectura), borrador);
    co_await std::move(revision);
}

// The review receives the present lists of suppliers and articles. If it closes without a result,
// the capture stays exactly as it was.
QCoro::Task<> IngresoMercanciaController::abrirRevisionPrecarga(ResultadoPrecargaCompra resultado,
                                                                std::optional<BorradorPrecargaCompra> borrador) {
    PrecargaRevisionArgs args{std::move(resultado), std::move(borrador), proveedores.value(), articulos.value(),
                              puedeListarProveedores()};
    auto apertura = abrirRevision(std::move(args));
    const std::optional<ResultadoRevisionPrecarga> r = co_await std::move(apertura);
    if (!r) co_return;
    aplicarPrecarga(*r);
}

// Suppliers and articles created during the review enter the catalogues first, because the
// selection and the lines that follow refer to them.
void IngresoMercanciaController::aplicarPrecarga(const ResultadoRevisionPrecarga& r) {
    QList<Proveedor> ps = proveedores.value();
    for (const auto& nuevo : r.proveedoresNuevos) {
        // Compared by id, so a supplier already listed is not repeated.
        const bool esta = std::any_of(ps.begin(), ps.end(),
                                      [&](const Proveedor& p) { return p.idProveedor == nuevo.idProveedor; });
        if (!esta) ps.push_back(nuevo);
    }
    proveedores = ps;
    for (const auto& a : r.articulosNuevos)
        reemplazarArticulo_(a);
    if (r.proveedor && puedeListarProveedores()) {
        // The entry of the list is preferred to the copy from the review, so the selection matches
        // an element that is really in the list. The review's copy serves when the id is not
        // found.
        std::optional<Proveedor> elegido = r.proveedor;
        for (const auto& p : ps)
            if (p.idProveedor == r.proveedor->idProveedor) elegido = p;
        cambiarProveedor(elegido);
    }
    const auto& sel = proveedorSeleccionado.value();
    // Decided after the supplier is set. Without a selected supplier that has an id, the credit
    // read from the review is dropped.
    aCredito = r.aCredito && sel && sel->idProveedor.has_value();
    // An empty reference or a missing date in the review does not erase what the user had already
    // entered.
    if (!r.referencia.isEmpty()) campoReferencia.ponerTexto(r.referencia);
    if (r.fecha) ponerFechaIngreso_(*r.fecha);
    QHash<qint64, ClavesSatDocumento> sat = satDocumento.value();
    for (const auto& l : r.lineas) {
        // A line with neither key leaves the article's earlier entry alone. When two lines bring
        // keys for the same article, the later line's entry stays.
        if (l.claveProdServ || l.claveUnidad) sat.insert(l.idArticulo, ClavesSatDocumento{l.claveProdServ, l.claveUnidad});
        LineaCapturaIngreso c;
        c.idArticulo = l.idArticulo;
        c.nombreArticulo = l.tituloArticulo;
        c.sku = l.skuArticulo;
        c.imagenUrl = l.imagenUrl;
        c.cantidad = int(l.cantidad);
        c.costoUnitario = l.costoUnitario;
        c.notaLinea = l.nota;
        agregarLineaCaptura_(c);
    }
    // Assigned once after the loop, so observers get one notice instead of one per line.
    satDocumento = sat;
    precargaAplicada = r.precarga;
    cambioLineas_();
    AppSnackbar::OpcionesBanner o;
    o.snackPosition = SnackPosition::bottom;
    AppSnackbar::banner(QStringLiteral("Precarga aplicada"),
                        QString::number(r.lineas.size()) +
                            QStringLiteral(u" línea(s) agregadas. Revisa y pulsa «Guardar ingreso»."),
                        o);
}

// The lines stay. What goes is the link to the document: the next save carries no folio, UUID or
// document ids and sends no aliases.
void IngresoMercanciaController::quitarVinculoPrecarga() {
    precargaAplicada = std::nullopt;
    borradorPrecarga.limpiar();
}

void IngresoMercanciaController::aplicarLineasDePedido(const QVariantMap& pedido) {
    // The order's supplier is applied just when the user may list suppliers and the id is in the
    // loaded list; otherwise the selection does not change.
    if (const auto id = enteroDeTexto(pedido.value(QStringLiteral("idProveedor"))); id && puedeListarProveedores()) {
        for (const auto& p : proveedores.value())
            if (p.idProveedor == *id) cambiarProveedor(p);
    }
    int agregadas = 0;
    const QVariant lineasPedido = pedido.value(QStringLiteral("lineas"));
    // Una lista de mapas; también la que llega como QList<QVariantMap>.
    const bool esLista = lineasPedido.typeId() == QMetaType::QVariantList ||
                         (lineasPedido.isValid() && lineasPedido.canConvert<QVariantList>() &&
                          lineasPedido.typeId() != QMetaType::QString && lineasPedido.typeId() != QMetaType::QVariantMap);
    if (esLista) {
        for (const QVariant& e : lineasPedido.toList()) {
            // Entries that are not maps, articles missing from the catalogue and quantities below
            // 1 are passed over without a notice. The final message counts the lines really added.
            if (e.typeId() != QMetaType::QVariantMap) continue;
            const QVariantMap m = e.toMap();
            const auto idArticulo = enteroDeTexto(m.value(QStringLiteral("idArticulo")));
            const auto articulo = idArticulo ? articuloPorId(*idArticulo) : std::nullopt;
            if (!articulo) continue;
            // Pieces are whole, so fractions go up: 2.3 becomes 3 and 0.4 becomes 1. A missing or
            // unreadable quantity counts as 0 and the line is skipped.
            const double cantidad = std::ceil(realDeTexto(m.value(QStringLiteral("cantidad"))).value_or(0));
            if (cantidad < 1) continue;
            const auto costo = realDeTexto(m.value(QStringLiteral("costoUnitario")));
            LineaCapturaIngreso l;
            l.idArticulo = articulo->idArticulo;
            l.nombreArticulo = articulo->nombre;
            l.sku = articulo->sku;
            l.imagenUrl = articulo->primeraImagenDisponible();
            l.cantidad = int(cantidad);
            // A missing, unreadable or negative cost gives way to the article's purchase price. A
            // cost of 0 is respected.
            l.costoUnitario = costo && *costo >= 0 ? *costo : articulo->precioCompra;
            agregarLineaCaptura_(l);
            ++agregadas;
        }
    } else {
        // Without a list of lines the method ends here, before writing the reference or showing a
        // notice; the supplier may already have been selected.
        return;
    }
    const QVariant idPedido = pedido.value(QStringLiteral("idPedido"));
    // The order number fills the reference just when it is blank, for example "Pedido #42", so a
    // reference already typed is kept. This happens even if no line could be added.
    if (idPedido.isValid() && !idPedido.isNull() && campoReferencia.texto().trimmed().isEmpty())
        campoReferencia.ponerTexto(QStringLiteral("Pedido #") + idPedido.toString());
    cambioLineas_();
    if (agregadas > 0) {
        AppSnackbar::OpcionesBanner o;
        o.snackPosition = SnackPosition::bottom;
        AppSnackbar::banner(QStringLiteral("Pedido"),
                            QString::number(agregadas) +
                                QStringLiteral(u" línea(s) precargadas. Revisa costos y pulsa «Guardar ingreso»."),
                            o);
    }
}

} // namespace nuvra
