/*
 * Drives the detail screen of one stock count: it loads the lines, records the counted quantities,
 * closes the count and builds its PDF and CSV reports. A capture goes from the dialog or the
 * scanner to guardarLinea, which sends it to the server or, without network, writes it to the
 * device store and marks the article in pendientesOffline. That set, rebuilt from the device store
 * by a load, decides how cerrar works: empty means a plain closing request, otherwise the whole
 * count is sent. The closing runs as committed work on copies of the controller's data, so it can
 * end after the screen is gone. Filtering, quantity parsing, texts and report layouts are free
 * functions that need no controller.
 */
#include "modulos/almacen/conteos/conteo_detalle_controller.h"

#include "core/escaner/codigo_escaneado.h"
#include "core/escaner/lector_codigo_service.h"
#include "core/formato/formato_cantidad.h"
#include "core/navigation/app_nav.h"
#include "core/network/idempotency_key.h"
#include "core/offline/contexto_offline.h"
#include "core/offline/error_red_offline.h"
#include "core/offline/offline_operaciones_repository.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/avisar_fallo.h"
#include "core/ui/aviso_comprometido.h"
#include "core/ui/confirmacion_dialogo.h"
#include "core/ui/dialogo_tarjeta.h"
#include "core/ui/ventana_overlay.h"
#include "marco/json/json.h"
#include "marco/lanzar.h"
#include "marco/navegacion/navegador.h"
#include "marco/operacion_guardada_offline.h"
#include "marco/plataforma/almacen_preferencias.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "marco/segundo_plano.h"
#include "marco/sesion_usuario.h"
#include "modulos/almacen/compartido/con_controlador_texto.h"
#include "modulos/almacen/compartido/piezas_almacen.h"
#include "modulos/almacen/conteos/modelo_lineas_conteo.h"
#include "modulos/almacen/services/csv_reporte_almacen.h"
#include "modulos/almacen/services/pdf_reporte_almacen_base.h"
#include "services/api_almacen_service.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <any>
#include <cmath>

namespace nuvra {

namespace {

// Shown when a loaded count carries no department name, which here means it covers the whole
// warehouse.
const QString kDepartamentoTodoConteo = QStringLiteral("Todo el almacén");

bool contadaConteo(const ConteoLinea& l) { return l.stockContado.has_value(); }
// A counted line without a difference is taken as matching. When this returns true, diferencia is
// sure to hold a non-zero value, and reporteDiferenciasConteo relies on that to dereference it.
bool conDiferenciaConteo(const ConteoLinea& l) { return l.stockContado && l.diferencia.value_or(0) != 0; }

// Gives an empty text while no count is loaded, so "not loaded yet" is not confused with the
// whole-warehouse label.
QString departamentoConteo(const std::optional<ConteoResumen>& conteo) {
    if (!conteo) return {};
    return conteo->nombreDepartamento.isEmpty() ? kDepartamentoTodoConteo : conteo->nombreDepartamento;
}

// The navigation argument wins if it is an integer of one of the listed types; anything else, a
// text such as "12" included, is ignored and the "id" route parameter is parsed instead. With
// neither the result is 0, which cargar takes as nothing to load.
qint64 idDeRutaConteo() {
    auto* nav = Navegador::actual();
    if (!nav) return 0;
    const QVariant a = nav->argumentos();
    switch (a.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return a.toLongLong();
    default:
        break;
    }
    bool ok = false;
    const qint64 id = nav->parametros().value(QStringLiteral("id")).trimmed().toLongLong(&ok);
    return ok ? id : 0;
}

QCoro::Task<bool> confirmarCierreConteoKit(QWidget* context, QString texto) {
    ConfirmacionDialogo::Opciones o;
    o.context = context;
    auto pregunta = ConfirmacionDialogo::mostrar(texto, QStringLiteral("Cerrar y ajustar"),
                                                 QStringLiteral("Cerrar conteo"), o);
    co_return co_await std::move(pregunta);
}

} // namespace

// Lines are compared in upper case, so a search has to go through here before it reaches
// lineaConteoVisible: " cable " becomes "CABLE".
QString normalizarBusquedaConteo(const QString& busqueda) { return busqueda.trimmed().toUpper(); }

// The filter is applied first and the text search only to what passes it. The line's fields are
// upper-cased here but q is not, so a lower-case q would miss its matches.
bool lineaConteoVisible(const ConteoLinea& l, FiltroLineasConteo filtro, const QString& q) {
    switch (filtro) {
    case FiltroLineasConteo::todas:
        break;
    case FiltroLineasConteo::pendientes:
        if (contadaConteo(l)) return false;
        break;
    case FiltroLineasConteo::diferencias:
        if (!conDiferenciaConteo(l)) return false;
        break;
    }
    if (q.isEmpty()) return true;
    return coincideBusquedaConteo(l.nombreArticulo.toUpper(), l.sku.toUpper(), l.codigoBarras.toUpper(),
                                  l.ubicacion.toUpper(), q);
}

// Zero is a valid count, since "none on the shelf" differs from "not counted"; negative and
// non-finite values are refused. Each kind of article has its own parser.
std::optional<double> leerCantidadConteo(const QString& texto, bool permiteDecimales) {
    std::optional<double> cantidad;
    if (permiteDecimales) {
        cantidad = parsearCantidad(texto, true);
    } else {
        cantidad = parsearCantidadCapturada(texto, false);
    }
    if (!cantidad || !std::isfinite(*cantidad) || *cantidad < 0) return std::nullopt;
    // Checks the value again whatever the parser let through: 3.5 for an article without decimals
    // truncates to 3, differs, and is refused.
    if (!permiteDecimales && *cantidad != std::trunc(*cantidad)) return std::nullopt;
    return cantidad;
}

// Gives the difference shown while the server has not computed one. Rounding removes binary noise
// that would otherwise stay in the figure: 10.1 - 10 is 0.0999999999999996, times 1000 rounds to
// 100, and the result is 0.1.
double diferenciaLocalConteo(double contado, double sistema) {
    // std::round lleva los medios lejos del cero.
    return std::round((contado - sistema) * 1000.0) / 1000.0;
}

// The first sentence appears even with zero differences, while the one about uncounted articles
// needs at least one. With 3 and 2 the text says that 3 will be adjusted and 2 stay as they are.
QString textoCierreConteo(qint64 conDiferencia, qint64 sinContar) {
    QString t = QStringLiteral("Se ajustará el stock de %1 artículo(s) con diferencia.\n").arg(conDiferencia);
    if (sinContar >= 1) t += QStringLiteral("%1 artículo(s) sin contar se quedan como están.\n").arg(sinContar);
    return t + QStringLiteral("Esto no se puede deshacer.");
}

QString tituloDetalleConteo(qint64 idConteo, const std::optional<ConteoResumen>& conteo) {
    QString t = QStringLiteral("Conteo #") + QString::number(idConteo);
    if (conteo) t += QStringLiteral(" · ") + departamentoConteo(conteo);
    return t;
}

QString marcaDiferenciaConteo(const ConteoLinea& l) {
    if (!l.stockContado) return {};
    // A counted line with no difference value reads as 0 and is marked "OK", in step with
    // conDiferenciaConteo.
    const double d = l.diferencia.value_or(0);
    if (d == 0) return QStringLiteral("OK");
    // Only the plus sign is added by hand; a negative number already brings its own, so 2 gives
    // "+2" and -5 gives "-5".
    return d > 0 ? QStringLiteral("+") + cantidadAlmacen(d) : cantidadAlmacen(d);
}

// Builds the sheet to fill in on paper. It lists all the lines, not just the ones the screen's
// filter shows, and carries no system stock, so whoever counts does not see the expected figure.
ReporteTabular hojaConteo(qint64 idConteo, const std::optional<ConteoResumen>& conteo,
                          const QList<ConteoLinea>& lineas) {
    ReporteTabular r;
    r.titulo = QStringLiteral("HOJA DE CONTEO");
    r.subtitulo = QStringLiteral("#") + QString::number(idConteo);
    r.nombreArchivo = QStringLiteral("conteo_%1_hoja").arg(idConteo);
    const QString raya(22, u'_');
    r.filtros << departamentoConteo(conteo)
              << QStringLiteral("Contó: ") + raya + QStringLiteral("   Revisó: ") + raya;
    TablaReporte t;
    // The second text of each column is the key looked up in the rows, so both must match. "_c"
    // and "_n" have no value in any row: they are the blank spaces for writing.
    t.columnas = {{QStringLiteral("Ubic."), QStringLiteral("ubicacion"), FormatoColumna::texto, 0.8},
                  {QStringLiteral("SKU"), QStringLiteral("sku"), FormatoColumna::texto, 1.1},
                  {QStringLiteral("Artículo"), QStringLiteral("nombreArticulo"), FormatoColumna::texto, 3.2},
                  {QStringLiteral("Contado"), QStringLiteral("_c"), FormatoColumna::enBlanco, 0.9},
                  {QStringLiteral("Notas"), QStringLiteral("_n"), FormatoColumna::enBlanco, 1.4}};
    t.filas.reserve(lineas.size());
    for (const ConteoLinea& l : lineas)
        t.filas << FilaReporte{{QStringLiteral("ubicacion"), l.ubicacion},
                               {QStringLiteral("sku"), l.sku},
                               {QStringLiteral("nombreArticulo"), l.nombreArticulo}};
    r.tablas << std::move(t);
    return r;
}

// Lists only the counted lines that differ, valued at purchase cost, though the header compares
// counted lines with the total. The creation date is added only when the count is loaded.
ReporteTabular reporteDiferenciasConteo(qint64 idConteo, const std::optional<ConteoResumen>& conteo,
                                        const QList<ConteoLinea>& lineas) {
    ReporteTabular r;
    r.titulo = QStringLiteral("CONTEO #") + QString::number(idConteo);
    r.subtitulo = QStringLiteral("DIFERENCIAS");
    r.nombreArchivo = QStringLiteral("conteo_%1_diferencias").arg(idConteo);
    qint64 contados = 0;
    for (const ConteoLinea& l : lineas)
        if (contadaConteo(l)) ++contados;
    r.filtros << departamentoConteo(conteo) << QStringLiteral("Contados %1 de %2").arg(contados).arg(lineas.size());
    if (conteo) r.filtros << QStringLiteral("Creado ") + fechaHoraAlmacen(conteo->creadoEn);
    TablaReporte t;
    t.columnas = {{QStringLiteral("Ubic."), QStringLiteral("ubicacion"), FormatoColumna::texto, 0.8},
                  {QStringLiteral("SKU"), QStringLiteral("sku"), FormatoColumna::texto, 1.1},
                  {QStringLiteral("Artículo"), QStringLiteral("nombre"), FormatoColumna::texto, 3.0},
                  {QStringLiteral("Sistema"), QStringLiteral("sistema"), FormatoColumna::cantidad, 0.8},
                  {QStringLiteral("Contado"), QStringLiteral("contado"), FormatoColumna::cantidad, 0.8},
                  {QStringLiteral("Dif."), QStringLiteral("diferencia"), FormatoColumna::cantidad, 0.7},
                  {QStringLiteral("Valor"), QStringLiteral("valor"), FormatoColumna::moneda, 1.0}};
    // Shortage is kept as a negative sum, so the net is a plain addition. A line at -5 with cost
    // 20 gives -100 and one at +2 with cost 30 gives +60: shortage -100, surplus 60, net -40.
    double faltante = 0;
    double sobrante = 0;
    for (const ConteoLinea& l : lineas) {
        if (!conDiferenciaConteo(l)) continue;
        const double dif = *l.diferencia;
        // An article with purchase cost 0 still gets its row and adds to the number of articles,
        // but changes neither total.
        const double valor = dif * l.precioCompra;
        if (valor < 0) faltante += valor;
        if (valor > 0) sobrante += valor;
        t.filas << FilaReporte{{QStringLiteral("ubicacion"), l.ubicacion},
                               {QStringLiteral("sku"), l.sku},
                               {QStringLiteral("nombre"), l.nombreArticulo},
                               {QStringLiteral("sistema"), l.stockSistema},
                               {QStringLiteral("contado"), *l.stockContado},
                               {QStringLiteral("diferencia"), dif},
                               {QStringLiteral("valor"), valor},
                               {claveResaltarReporte, dif < 0}};
    }
    // The number of rows is read here, before the table is moved into the report; after the move
    // it could no longer be relied on.
    r.resumen << EntradaResumenReporte{QStringLiteral("Artículos con diferencia"), QString::number(t.filas.size())}
              << EntradaResumenReporte{QStringLiteral("Faltante (costo)"),
                                       formatearCeldaReporte(faltante, FormatoColumna::moneda)}
              << EntradaResumenReporte{QStringLiteral("Sobrante (costo)"),
                                       formatearCeldaReporte(sobrante, FormatoColumna::moneda)}
              << EntradaResumenReporte{QStringLiteral("Neto"),
                                       formatearCeldaReporte(faltante + sobrante, FormatoColumna::moneda)};
    r.tablas << std::move(t);
    return r;
}

// Builds the dialog without opening it; the caller does that and awaits its result. It closes with
// a double when a quantity is accepted and with an empty value when cancelled.
DialogoTarjeta* crearDialogoCapturaConteo(QWidget* ventana, const ConteoLinea& linea) {
    auto* d = new DialogoTarjeta(ventana, 420 + 48);
    d->setObjectName(QStringLiteral("dialogoCapturaConteo"));
    // The handlers below hold this guarded pointer, which turns null if the dialog is destroyed,
    // and they check it before closing.
    QPointer<DialogoTarjeta> dp = d;
    const bool decimales = linea.permiteDecimales;
    // The line is captured by value because the parameter is only a reference, and the handlers
    // created inside work after this function has returned.
    auto construir = [dp, linea, decimales](QWidget*, QLineEdit* campo) -> QWidget* {
        auto* w = new QWidget;
        auto* v = new QVBoxLayout(w);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(10);
        v->addWidget(piezas_almacen::etiqueta(linea.nombreArticulo, QStringLiteral("tituloCapturaConteo"),
                                              "titularPequeno"));
        QStringList datos;
        if (!linea.sku.isEmpty()) datos << linea.sku;
        if (!linea.ubicacion.isEmpty()) datos << QStringLiteral("Ubic. ") + linea.ubicacion;
        if (!datos.isEmpty())
            v->addWidget(piezas_almacen::etiqueta(datos.join(QStringLiteral(" · ")),
                                                  QStringLiteral("datosCapturaConteo"), "cuerpoPequeno"));
        auto* etiqueta = piezas_almacen::etiqueta(QStringLiteral("¿Cuántos hay?"), QStringLiteral("etiquetaCantidadConteo"),
                                                  "etiquetaMediana");
        etiqueta->setBuddy(campo);
        v->addWidget(etiqueta);
        campo->setObjectName(QStringLiteral("campoCantidadConteo"));
        campo->setInputMethodHints(decimales ? Qt::ImhFormattedNumbersOnly : Qt::ImhDigitsOnly);
        // The validator limits the characters, not the number: with decimals it lets "1.2.3" or an
        // empty field through, so leerCantidadConteo still has the last word when saving. A minus
        // sign cannot be typed.
        const QRegularExpression permitido(decimales ? QStringLiteral("[0-9.,]*") : QStringLiteral("[0-9]*"));
        campo->setValidator(new QRegularExpressionValidator(permitido, campo));
        // A line already counted starts with its previous quantity, and selecting it all lets the
        // first key typed replace it rather than add digits to it.
        if (linea.stockContado) campo->setText(cantidadAlmacen(*linea.stockContado));
        campo->selectAll();
        v->addWidget(campo);
        auto* pie = new QHBoxLayout;
        pie->addStretch(1);
        auto* cancelar = piezas_almacen::boton(QStringLiteral("Cancelar"), QStringLiteral("btnCancelarCapturaConteo"),
                                               QStringLiteral("texto"));
        auto* guardar = piezas_almacen::boton(QStringLiteral("Guardar"), QStringLiteral("btnGuardarCapturaConteo"),
                                              QStringLiteral("lleno"));
        QObject::connect(cancelar, &QPushButton::clicked, w, [dp] {
            if (dp) dp->cerrarCon({});
        });
        // Un texto que no se lee no cierra ni avisa: el campo sigue ahí para corregirlo.
        const auto aceptar = [dp, campo, decimales] {
            if (!dp) return;
            if (const std::optional<double> cantidad = leerCantidadConteo(campo->text(), decimales))
                dp->cerrarCon(*cantidad);
        };
        QObject::connect(guardar, &QPushButton::clicked, w, aceptar);
        // Enter follows the same path as the Guardar button, so a scanner or keyboard that ends
        // with Enter gets the same checks.
        QObject::connect(campo, &QLineEdit::returnPressed, w, aceptar);
        pie->addWidget(cancelar);
        pie->addWidget(guardar);
        v->addLayout(pie);
        return w;
    };
    auto* contenido = new ConControladorTexto(QString(), construir);
    d->columna()->addWidget(contenido);
    // The field is reached through the content widget, so focus is set once that widget exists and
    // sits in the dialog.
    contenido->campo()->setFocus();
    return d;
}

// The line comes by value because the coroutine stays suspended while the dialog is open and a
// reference might not outlive the wait. No window to show it on gives the same answer as a cancel.
QCoro::Task<std::optional<double>> preguntarCantidadConteo(QWidget* context, ConteoLinea linea) {
    QWidget* ventana = ventanaParaOverlay(context);
    if (!ventana) co_return std::nullopt;
    DialogoTarjeta* d = crearDialogoCapturaConteo(ventana, linea);
    const std::any r = co_await DialogoKit::abrirYEsperar(d);
    // any_cast matches the exact type: the dialog must close with a double, as an int or a float
    // would be read here as a cancel.
    if (const auto* cantidad = std::any_cast<double>(&r)) co_return *cantidad;
    co_return std::nullopt;
}

ConteoDetalleController::ConteoDetalleController()
    : ConteoDetalleController(Opciones{}) {}

// The three dialog functions get their real implementations here and stay replaceable, so whoever
// swaps one must do it before the action that calls it.
ConteoDetalleController::ConteoDetalleController(Opciones opciones)
    : preguntarCantidad(preguntarCantidadConteo)
    , leerCodigo(LectorCodigoService::leer)
    , confirmarCierre(confirmarCierreConteoKit)
    , api_(buscar<ApiAlmacenService>())
    , opciones_(opciones) {}

ConteoDetalleController::~ConteoDetalleController() = default;

void ConteoDetalleController::onInit() {
    Controlador::onInit();
    // An explicit id wins over the route, even if it is 0.
    idConteo_ = opciones_.idConteo ? *opciones_.idConteo : idDeRutaConteo();
    // La clave es la del usuario y la empresa con que se abrió el conteo.
    equipo_ = CapturasConteoEquipo::deLaSesion();
    // The device store has to be ready before this load starts: without it
    // reaplicarCapturasEquipo_ returns at once and offline captures would not come back.
    if (opciones_.cargarAlIniciar) lanzar(cargar(), QStringLiteral("ConteoDetalle"));
}

qint64 ConteoDetalleController::contados() const {
    qint64 n = 0;
    for (const ConteoLinea& l : lineas.value())
        if (contadaConteo(l)) ++n;
    return n;
}

qint64 ConteoDetalleController::conDiferencia() const {
    qint64 n = 0;
    for (const ConteoLinea& l : lineas.value())
        if (conDiferenciaConteo(l)) ++n;
    return n;
}

// False as well while nothing is loaded, so capturing, scanning and closing do nothing until the
// first load succeeds.
bool ConteoDetalleController::abierto() const {
    const std::optional<ConteoResumen> c = conteo.value();
    return c && c->abierto();
}

// Keeps the order of lineas and normalizes the search once for the whole pass. The properties are
// read through value(), so a Qt binding that calls this is evaluated again when the lines, the
// filter or the search change.
QList<ConteoLinea> ConteoDetalleController::visibles() const {
    const QString q = normalizarBusquedaConteo(busqueda.value());
    const FiltroLineasConteo f = filtro.value();
    QList<ConteoLinea> r;
    for (const ConteoLinea& l : lineas.value())
        if (lineaConteoVisible(l, f, q)) r << l;
    return r;
}

// The repository may not be registered at all, so its presence is checked before asking whether it
// is available.
bool ConteoDetalleController::offlineDisponible() const {
    auto* repo = buscarSiExiste<OfflineOperacionesRepository>();
    return repo && repo->disponible();
}

QCoro::Task<> ConteoDetalleController::cargar() {
    if (idConteo_ <= 0) co_return;
    // Numbers each load so that overlapping ones can be told apart when they end.
    const quint64 numero = ++carga_;
    cargando = true;
    auto peticion = api_.obtenerConteo(idConteo_);
    auto leido = co_await intentar(peticion);
    if (leido) {
        // Both the count and its lines must be in place before the captures are reapplied, because
        // that step reads abierto() and edits lineas. A failed load leaves what was on screen
        // untouched.
        conteo = leido->conteo;
        lineas = std::move(leido->lineas);
        reaplicarCapturasEquipo_();
    } else {
        avisarFallaAlmacen(leido, QStringLiteral("No se pudo cargar el conteo: "));
    }
    // Only the latest load lowers the flag. If load 2 starts while 1 is waiting, 1 ends with
    // carga_ at 2 and cargando stays true until 2 ends.
    if (numero == carga_) cargando = false;
}

// Lo capturado sin red vuelve a las líneas recién cargadas (el servidor no lo tiene); un
// conteo que ya llega cerrado no lo necesita.
void ConteoDetalleController::reaplicarCapturasEquipo_() {
    if (!equipo_) return;
    if (!abierto()) {
        pendientesOffline = QSet<qint64>();
        ignorarFallo(equipo_->quitarConteo(idConteo_),
                     "lo que quede en el equipo se vuelve a quitar en la próxima carga");
        return;
    }
    // Captures for an article that is not among the loaded lines are neither shown nor marked as
    // pending, but they stay in the device store.
    const QHash<qint64, double> guardadas = equipo_->delConteo(idConteo_);
    QSet<qint64> pendientes;
    QList<ConteoLinea> ls = lineas.value();
    for (ConteoLinea& l : ls) {
        const auto g = guardadas.constFind(l.idArticulo);
        if (g == guardadas.cend()) continue;
        // The device's quantity replaces the one the server sent, and the difference is worked out
        // here because the server has not seen this quantity.
        l.stockContado = *g;
        l.diferencia = diferenciaLocalConteo(*g, l.stockSistema);
        pendientes.insert(l.idArticulo);
    }
    if (!pendientes.isEmpty()) lineas = std::move(ls);
    // Assigned even when empty, so marks from an earlier load do not survive once the device has
    // nothing left for these lines.
    pendientesOffline = std::move(pendientes);
}

// Works on a copy and assigns it back, since a QProperty notifies its observers on assignment.
// There is no break after a match: several lines of the same article would all take the quantity.
void ConteoDetalleController::ponerLinea_(qint64 idArticulo, double cantidad, std::optional<double> diferencia) {
    QList<ConteoLinea> ls = lineas.value();
    for (ConteoLinea& l : ls) {
        if (l.idArticulo != idArticulo) continue;
        l.stockContado = cantidad;
        l.diferencia = diferencia;
    }
    lineas = std::move(ls);
}

// A cancelled dialog ends here without touching anything. A quantity of 0 does go on, because the
// test is on the optional and not on the number.
QCoro::Task<> ConteoDetalleController::capturar(QWidget* context, ConteoLinea linea) {
    if (!abierto()) co_return;
    auto pregunta = preguntarCantidad(context, linea);
    const std::optional<double> cantidad = co_await std::move(pregunta);
    if (!cantidad) co_return;
    auto guardado = guardarLinea(std::move(linea), *cantidad);
    co_await std::move(guardado);
}

// Has three endings: accepted by the server, kept on the device for lack of network, or refused
// with a notice. In the last one the line keeps its previous quantity.
QCoro::Task<> ConteoDetalleController::guardarLinea(ConteoLinea linea, double cantidad) {
    auto peticion = api_.registrarConteoLinea(idConteo_, linea.idArticulo, cantidad);
    const auto diferencia = co_await intentar(peticion);
    if (diferencia) {
        // Saving online also clears an older offline capture of the same article; if it stayed,
        // the next load would put the old quantity over the new one.
        QSet<qint64> p = pendientesOffline.value();
        p.remove(linea.idArticulo);
        pendientesOffline = std::move(p);
        if (equipo_)
            ignorarFallo(equipo_->quitar(idConteo_, linea.idArticulo),
                         "el servidor ya la tiene; lo que quede en el equipo se borra al cargar cerrado");
        // Uses the difference answered by the server, not the local calculation.
        ponerLinea_(linea.idArticulo, cantidad, *diferencia);
        co_return;
    }
    const std::exception_ptr& falla = diferencia.fallo();
    // Keeping the capture needs all three: a network failure, an available queue, since closing
    // with device captures goes through it, and a device store to write to. Any other case falls
    // to the notice at the end.
    if (esErrorDeRedOffline(falla) && offlineDisponible() && equipo_) {
        // Primero al equipo; si no se puede guardar, la línea no muestra lo que se perdería.
        const auto guardado = equipo_->guardar(idConteo_, linea.idArticulo, cantidad);
        if (!guardado) {
            avisarFallo(guardado, {.texto = TextoDeFallo::propio,
                                   .prefijo = QStringLiteral("No se pudo guardar: "),
                                   .comoError = true});
            co_return;
        }
        // Marked as pending only after the device write succeeded, so the set does not name an
        // article whose quantity was not stored.
        QSet<qint64> p = pendientesOffline.value();
        p.insert(linea.idArticulo);
        pendientesOffline = std::move(p);
        ponerLinea_(linea.idArticulo, cantidad, diferenciaLocalConteo(cantidad, linea.stockSistema));
        co_return;
    }
    avisarFallaAlmacen(falla, QStringLiteral("No se pudo guardar: "));
}

// Looks for the whole code and, if it has one, its key part, against barcode and SKU without
// regard to case. The order of the lines decides: the first line that matches either candidate
// wins.
std::optional<ConteoLinea> ConteoDetalleController::lineaPorCodigo(const QString& codigo) const {
    QStringList candidatos{CodigoEscaneado::normalizar(codigo).toUpper()};
    const PartesCodigoEscaneado partes = CodigoEscaneado::partir(codigo);
    if (partes.clave && !partes.clave->trimmed().isEmpty()) candidatos << partes.clave->trimmed().toUpper();
    for (const ConteoLinea& l : lineas.value()) {
        const QString barras = l.codigoBarras.toUpper();
        const QString sku = l.sku.toUpper();
        // Empty candidates are skipped; otherwise an empty code would match the first line that
        // has no barcode or SKU.
        for (const QString& c : candidatos)
            if (!c.isEmpty() && (barras == c || sku == c)) return l;
    }
    return std::nullopt;
}

QCoro::Task<> ConteoDetalleController::escanear(QWidget* context) {
    if (!abierto()) co_return;
    // The screen can be destroyed while the reader is open. This pointer then turns null, whereas
    // context would be left dangling.
    QPointer<QWidget> pantalla(context);
    auto lectura = leerCodigo(context, QStringLiteral("Escanear para contar"));
    const std::optional<QString> codigo = co_await std::move(lectura);
    // Ends quietly if nothing was read or if the screen was closed or hidden meanwhile. With a
    // null context there is no screen to check and the code is processed.
    if (!codigo || (context && (!pantalla || !pantalla->isVisible()))) co_return;
    const std::optional<ConteoLinea> linea = lineaPorCodigo(*codigo);
    if (!linea) {
        AppSnackbar::validacion(QStringLiteral("El código \"") + *codigo + QStringLiteral("\" no está en este conteo."),
                                nullptr, QStringLiteral("No encontrado"));
        co_return;
    }
    // Each scan is worth one unit and skips the dialog: an uncounted line goes from nothing to 1,
    // and one at 4 goes to 5. The line is looked up after the reading, so it adds to the current
    // quantity.
    if (escaneoSumaUno.value()) {
        auto guardado = guardarLinea(*linea, linea->stockContado.value_or(0) + 1);
        co_await std::move(guardado);
        co_return;
    }
    auto captura = capturar(pantalla, *linea);
    co_await std::move(captura);
}

namespace {

// Cómo terminó el cierre de un conteo: con los ajustes que aplicó el servidor, o guardado en la
// cola para cuando vuelva la red (con el mensaje de la cola).
struct CierreConteo {
    // A closing that returns fills exactly one of these two; one that fails throws instead.
    std::optional<qint64> ajustes;
    std::optional<QString> pendiente;
};

// El cierre de un conteo es lo comprometido: sigue con la pantalla cerrada. Sin capturas que solo
// estén en el equipo, se pide el cierre con su clave (la misma si el intento anterior quedó sin
// respuesta); sin red, o con capturas del equipo, el conteo completo va por la cola de
// operaciones. Cerrado o en la cola, las capturas del equipo sobran (de quien lo cerró).
QCoro::Task<CierreConteo> cerrarConteoComprometido(qint64 idConteo, Json contadas, bool completo,
                                                   ClavesEnDuda claves, IdentidadSesion quien) {
    // The service is looked up here and the rest arrives by value, so nothing depends on a
    // controller that may already be gone.
    auto& api = buscar<ApiAlmacenService>();
    std::exception_ptr falla;
    CierreConteo cierre;
    if (!completo) {
        const QString clave = claves.clave(QStringLiteral("conteo-cerrar"), QString::number(idConteo));
        auto peticion = claves.esperar(clave, api.cerrarConteo(idConteo, clave));
        auto respuesta = co_await intentar(peticion);
        if (respuesta) {
            cierre.ajustes = *respuesta;
        } else if (const auto* guardado = respuesta.guardado()) {
            cierre.pendiente = guardado->mensaje();
        } else if (esErrorDeRedOffline(respuesta.fallo()) && buscarSiExiste<OfflineOperacionesRepository>() &&
                   buscar<OfflineOperacionesRepository>().disponible()) {
            // Does not end the closing: it leads into the next block, which sends the whole count.
            // This is why that block is a separate if and not an else.
            completo = true;
        } else {
            falla = respuesta.fallo();
        }
    }
    if (completo) {
        // The description has to be built before the lambda below moves contadas away, or its
        // number of articles would be lost.
        const QString descripcion =
            QStringLiteral("Conteo #%1 (%2 artículos)").arg(idConteo).arg(qsizetype(contadas.size()));
        // Tras esperar al primer intento: su copia sin red sigue siendo de quien lo cerró.
        auto envio = SesionUsuario::enNombreDe(
            quien, [&] { return api.registrarConteoCompleto(idConteo, std::move(contadas), descripcion); });
        auto enviado = co_await intentar(envio);
        if (enviado) {
            cierre.ajustes = *enviado;
        } else if (const auto* guardado = enviado.guardado()) {
            cierre.pendiente = guardado->mensaje();
        } else {
            falla = enviado.fallo();
        }
    }
    // a mano: lo comprometido con la sesión falla lanzando; su falla la avisa quien lo mira o el shell.
    if (falla) std::rethrow_exception(falla);
    // Reached only when the count was closed or queued. After a failure the captures remain on the
    // device and the closing can be tried again with them.
    ignorarFallo(CapturasConteoEquipo(quien.idUsuario, quien.idEmpresa).quitarConteo(idConteo),
                 "lo que quede en el equipo se quita cuando el conteo vuelva a cargarse cerrado");
    co_return cierre;
}

QString textoConteoCerrado(qint64 ajustes) {
    return QStringLiteral("Se ajustaron %1 artículo(s).").arg(ajustes);
}

} // namespace

QCoro::Task<> ConteoDetalleController::cerrar(QWidget* context) {
    // The open dialog does not set cerrando, so the flag is checked here and again after the
    // answer: two confirmations opened at once start a single closing.
    if (!abierto() || cerrando.value()) co_return;
    const qint64 sinContar = lineas.value().size() - contados();
    const QString texto = textoCierreConteo(conDiferencia(), sinContar);
    auto pregunta = confirmarCierre(context, texto);
    const bool si = co_await std::move(pregunta);
    if (!si || cerrando.value()) co_return;
    cerrando = true;
    // A snapshot of the counted lines only, taken after confirming; uncounted ones are left out
    // instead of being sent as 0. It is used if the whole count has to be sent.
    Json contadas = Json::array();
    for (const ConteoLinea& l : lineas.value())
        if (l.stockContado) contadas.push_back(Json{{"idArticulo", l.idArticulo}, {"stockContado", *l.stockContado}});
    // These notices are for a closing that ends with nobody waiting on this screen. They capture
    // nothing from the controller; when the screen is still there, the messages further down are
    // used.
    TrabajoComprometido::SinPantalla<CierreConteo> sinPantalla;
    sinPantalla.hecho = [](const CierreConteo& c) {
        if (c.ajustes) {
            AppSnackbar::exito(textoConteoCerrado(*c.ajustes), QStringLiteral("Conteo cerrado"));
        } else if (c.pendiente) {
            AppSnackbar::banner(QStringLiteral("Conteo pendiente"), *c.pendiente);
        }
    };
    sinPantalla.guardado = [](const OperacionGuardadaOffline& g) {
        avisarGuardadoComprometido(g, QStringLiteral("Conteo pendiente"));
    };
    sinPantalla.fallo = [](std::exception_ptr e) { avisarFallaAlmacen(e, QStringLiteral("No se pudo cerrar: ")); };
    // Everything the work needs is copied into the lambda, including whether there were offline
    // captures at this moment, so later changes on screen do not alter what is sent.
    auto envio = SesionUsuario::actual()->comprometer<CierreConteo>(
        QStringLiteral("Conteo.cerrar"),
        [idConteo = idConteo_, contadas = std::move(contadas), completo = !pendientesOffline.value().isEmpty(),
         claves = claves_] {
            return cerrarConteoComprometido(idConteo, contadas, completo, claves, ContextoOffline::duenoActual());
        },
        std::move(sinPantalla));
    const auto cierre = co_await intentar(envio);
    if (cierre) {
        // Cleared before the reload, and also when the closing was queued, because the queue then
        // holds the whole count.
        pendientesOffline = QSet<qint64>();
        // El cierre ya quitó las capturas guardadas; la copia de esta pantalla, también.
        if (equipo_)
            ignorarFallo(equipo_->quitarConteo(idConteo_),
                         "lo que quede en el equipo se quita cuando el conteo vuelva a cargarse cerrado");
    }
    if (cierre && cierre->ajustes) {
        AppSnackbar::exito(textoConteoCerrado(*cierre->ajustes), QStringLiteral("Conteo cerrado"));
        // Reloading brings the closed state and the final lines from the server. cerrando stays
        // true meanwhile, so a second closing cannot start during the reload.
        auto recarga = cargar();
        co_await std::move(recarga);
    } else if (cierre) {
        // A queued closing is not followed by a reload, since the server has not applied it yet.
        AppSnackbar::banner(QStringLiteral("Conteo pendiente"), cierre->pendiente.value_or(QString()));
    } else {
        avisarFallaAlmacen(cierre, QStringLiteral("No se pudo cerrar: "));
    }
    cerrando = false;
}

ReporteTabular ConteoDetalleController::hoja() const { return hojaConteo(idConteo_, conteo.value(), lineas.value()); }

ReporteTabular ConteoDetalleController::reporteDiferencias() const {
    return reporteDiferenciasConteo(idConteo_, conteo.value(), lineas.value());
}

// Awaited by both the PDF and the CSV paths, so they share the same report layouts as hoja() and
// reporteDiferencias().
QCoro::Task<ReporteTabular> ConteoDetalleController::armarDocumento_(bool diferencias) const {
    // Con miles de líneas el reporte se arma en el grupo de hilos, sobre copias.
    const qint64 id = idConteo_;
    // Count and lines are captured by value and the builders are free functions, so the worker
    // thread does not read the controller's properties, which may change meanwhile.
    auto armar = [id, diferencias, c = conteo.value(), ls = lineas.value()] {
        return diferencias ? reporteDiferenciasConteo(id, c, ls) : hojaConteo(id, c, ls);
    };
    auto trabajo = enSegundoPlano(std::move(armar));
    co_return co_await std::move(trabajo);
}

// Building and opening are joined in armarYAbrirPdf_ so that a single intentar catches a failure
// in either step and gives one notice.
QCoro::Task<> ConteoDetalleController::abrirPdf_(bool diferencias) {
    auto apertura = armarYAbrirPdf_(diferencias);
    const auto abierto = co_await intentar(apertura);
    if (!abierto) avisarFallo(abierto, avisoFallaAlmacen(QStringLiteral("No se pudo generar el PDF: ")));
}

QCoro::Task<> ConteoDetalleController::armarYAbrirPdf_(bool diferencias) {
    auto armado = armarDocumento_(diferencias);
    ReporteTabular r = co_await std::move(armado);
    auto apertura = abrirPdfReporteAlmacen(std::move(r));
    co_await std::move(apertura);
}

QCoro::Task<> ConteoDetalleController::pdfHoja() { return abrirPdf_(false); }

QCoro::Task<> ConteoDetalleController::pdfDiferencias() { return abrirPdf_(true); }

// Three outcomes: a failure gives a notice, a path is shown as saved, and an empty path ends in
// silence because nothing was saved.
QCoro::Task<> ConteoDetalleController::csvDiferencias() {
    auto exportacion = armarYExportarCsv_();
    const auto ruta = co_await intentar(exportacion);
    if (!ruta)
        avisarFallo(ruta, avisoFallaAlmacen(QStringLiteral("No se pudo exportar: ")));
    else if (!ruta->isEmpty())
        AppSnackbar::exito(QStringLiteral("Guardado en ") + *ruta, QStringLiteral("Excel (CSV)"));
}

QCoro::Task<QString> ConteoDetalleController::armarYExportarCsv_() {
    auto armado = armarDocumento_(true);
    ReporteTabular r = co_await std::move(armado);
    auto exportacion = exportarCsvReporte(std::move(r));
    co_return co_await std::move(exportacion);
}

void ConteoDetalleController::regresar() {
    AppNav::popRouteOrFallback({QVariant(), QStringLiteral("/almacen/conteos"), false});
}

} // namespace nuvra
