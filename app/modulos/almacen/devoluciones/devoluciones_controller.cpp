/*
 * Drives two flows: listing the supplier returns of a date range and capturing a new one. The list
 * side loads by desde and hasta, opens the PDF of a return by its id, and loads again when nueva()
 * gets a valid result from the capture route. The capture side gathers articles in lineas;
 * guardar() checks them, sends them with the current idempotency key, opens the PDF and leaves
 * through salir with the new id. Navigation, dialogs and PDF opening go through std::function
 * members filled in by the constructors, so each can be swapped without touching the flows.
 */
#include "modulos/almacen/devoluciones/devoluciones_controller.h"

#include "core/auth/app_capacidades.h"
#include "core/formato/formato_moneda.h"
#include "core/navigation/app_nav.h"
#include "core/network/idempotency_key.h"
#include "marco/operacion_guardada_offline.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/dialogo_tarjeta.h"
#include "core/ui/ventana_overlay.h"
#include "marco/lanzar.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"
#include "marco/reloj.h"
#include "marco/resultado.h"
#include "modulos/ahorros/historial/ahorros_historial_fecha.h"
#include "modulos/almacen/compartido/piezas_almacen.h"
#include "modulos/almacen/compartido/selector_articulo_almacen.h"
#include "modulos/almacen/devoluciones/pdf_devolucion_proveedor.h"
#include "modulos/almacen/series/series_controller.h"
#include "modulos/almacen/services/pdf_reporte_almacen_base.h"
#include "services/api_almacen_service.h"
#include "services/api_proveedor_service.h"
#include "services/capacidades_service.h"
#include "services/empresa_contexto_service.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <any>

namespace nuvra {

namespace {

const QString kOrigenDevoluciones = QStringLiteral("Devoluciones");
// Noventa días hacia atrás.
constexpr qint64 kRangoInicialDevolucionesSeg = 7'776'000;

// Without a current navigator the answer is an invalid QVariant, which nueva() reads the same way
// as leaving without saving.
QCoro::Task<QVariant> abrirDevolucionNuevaConNavegador() {
    if (auto* nav = Navegador::actual()) {
        auto espera = nav->irAYEsperar(QStringLiteral("/almacen/devolucion-nueva"));
        co_return co_await std::move(espera);
    }
    co_return QVariant();
}

// The report is taken by value so that the coroutine owns it and can move it on, whatever the
// caller does with its own copy.
QCoro::Task<> abrirPdfDevolucionAlmacen(ReporteTabular r) {
    auto apertura = abrirPdfReporteAlmacen(std::move(r));
    co_await std::move(apertura);
}

} // namespace

// The parts are gathered first and joined afterwards, so an absent cost, a discount of 0 or an
// empty reference leaves no stray separator. With a cost, no discount and reference F-12 the first
// line has four parts: date, pieces, cost and F-12.
QString subtituloTarjetaDevolucion(const DevolucionProveedor& d) {
    QStringList partes{fechaHoraAlmacen(d.fecha), cantidadAlmacen(d.totalPiezas) + QStringLiteral(" pzas")};
    if (d.totalCosto) partes << formatoMoneda(*d.totalCosto);
    if (d.aplicadoDeuda > 0) partes << QStringLiteral("Descontado ") + formatoMoneda(d.aplicadoDeuda);
    if (!d.referencia.isEmpty()) partes << d.referencia;
    QString t = partes.join(QStringLiteral(" · "));
    if (!d.motivo.isEmpty()) t += u'\n' + d.motivo;
    return t;
}

DevolucionesController::DevolucionesController()
    : DevolucionesController(Opciones{}) {}

DevolucionesController::DevolucionesController(Opciones opciones)
    : abrirNueva(abrirDevolucionNuevaConNavegador)
    , abrirPdf(abrirPdfDevolucionAlmacen)
    , api_(buscar<ApiAlmacenService>())
    , opciones_(opciones) {
    // The clock is read once, so the two ends are exactly 90 days apart (90 × 86,400 s = 7,776,000
    // s).
    const QDateTime ahoraMismo = ahora();
    desde = ahoraMismo.addSecs(-kRangoInicialDevolucionesSeg);
    hasta = ahoraMismo;
}

DevolucionesController::~DevolucionesController() = default;

void DevolucionesController::onInit() {
    Controlador::onInit();
    if (auto* empresa = buscarSiExiste<EmpresaContextoService>()) {
        // The step is held by the company service, not by this object, so it keeps a QPointer and
        // does nothing once the controller is gone. onClose() takes the step out under the same
        // key.
        QPointer<DevolucionesController> yo(this);
        empresa->ponerPaso(PasoEmpresa::devoluciones, [yo](qint64) -> QCoro::Task<> {
            if (yo) co_await yo->cargar();
        });
    }
    if (opciones_.cargarAlIniciar) lanzar(cargar(), kOrigenDevoluciones);
}

void DevolucionesController::onClose() {
    if (auto* empresa = buscarSiExiste<EmpresaContextoService>()) empresa->quitarPaso(PasoEmpresa::devoluciones);
}

// Reads both ends of the range from the properties and sends only their dates, without the time of
// day. On failure the previous rows stay in devoluciones and a notice is shown.
QCoro::Task<> DevolucionesController::cargar() {
    // Each load takes its own number, and after the wait only the newest may write. If load 1
    // answers after load 2 has started, 1 is not equal to 2 and it returns without touching the
    // rows or cargando, which by then belong to load 2.
    const quint64 numero = ++carga_;
    cargando = true;
    auto peticion = api_.obtenerDevoluciones(ymdHistorialAhorro(desde.value().date()),
                                             ymdHistorialAhorro(hasta.value().date()));
    auto leidas = co_await intentar(peticion);
    // La última respuesta en llegar de la carga más nueva es la que queda.
    if (numero != carga_) co_return;
    if (leidas)
        devoluciones = std::move(*leidas);
    else
        avisarFallaAlmacen(leidas, QStringLiteral("No se pudieron cargar las devoluciones: "));
    cargando = false;
}

// Both ends are set before loading, because cargar() takes the range from the properties and must
// not mix a new start with an old end.
QCoro::Task<> DevolucionesController::cambiarRango(QDateTime nuevoDesde, QDateTime nuevoHasta) {
    desde = nuevoDesde;
    hasta = nuevoHasta;
    co_await cargar();
}

QCoro::Task<> DevolucionesController::nueva() {
    auto espera = abrirNueva();
    const QVariant resultado = co_await std::move(espera);
    // guardar() leaves with the new id on success, while going back or a save left pending leaves
    // with an empty QVariant. Only the first case reloads the list.
    if (!resultado.isValid() || resultado.isNull()) co_return;
    co_await cargar();
}

// Reading and opening are wrapped in a single task, so one intentar covers a failure in either
// step and both end in the same notice.
QCoro::Task<> DevolucionesController::verPdf(qint64 idDevolucion) {
    auto apertura = leerYAbrirPdf_(idDevolucion);
    const auto abierto = co_await intentar(apertura);
    if (!abierto) avisarFallaAlmacen(abierto, QStringLiteral("No se pudo generar el PDF: "));
}

// Reads the return again by id instead of using the row in the list, so the PDF is built from what
// the service answers at that moment.
QCoro::Task<> DevolucionesController::leerYAbrirPdf_(qint64 idDevolucion) {
    auto lectura = api_.obtenerDevolucion(idDevolucion);
    const DevolucionProveedor d = co_await std::move(lectura);
    auto apertura = abrirPdf(reporteDevolucionProveedor(d));
    co_await std::move(apertura);
}

void DevolucionesController::regresar() {
    AppNav::popRouteOrFallback({QVariant(), QStringLiteral("/menu-almacen"), false});
}

DialogoTarjeta* crearDialogoSeriesDevolucion(QWidget* ventana, const QString& nombre, const QString& inicial) {
    auto* d = new DialogoTarjeta(ventana, 420 + 48);
    d->setObjectName(QStringLiteral("dialogoSeriesDevolucion"));
    QPointer<DialogoTarjeta> dp = d;
    auto* w = new QWidget;
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(10);
    v->addWidget(piezas_almacen::etiqueta(QStringLiteral("Series de ") + nombre, QStringLiteral("tituloSeriesDevolucion"),
                                          "titularPequeno"));
    // El campo es hijo del contenido del diálogo: vive lo que vive el diálogo.
    auto* campo = new QPlainTextEdit(inicial);
    campo->setObjectName(QStringLiteral("campoSeriesDevolucion"));
    campo->setPlaceholderText(QStringLiteral("Una serie por renglón (o separadas por coma)"));
    // These hints steer on-screen keyboards only; they do not convert text that is typed or pasted
    // in another way.
    campo->setInputMethodHints(Qt::ImhUppercaseOnly | Qt::ImhNoPredictiveText);
    // Tab moves on to the buttons instead of writing a tab character among the series.
    campo->setTabChangesFocus(true);
    const int renglon = campo->fontMetrics().lineSpacing();
    // Room for eight lines plus the document margin above and below and 8 px more. With a line
    // spacing of 16 and a margin of 4 that is 128 + 8 + 8 = 144 px.
    campo->setFixedHeight(renglon * 8 + 2 * int(campo->document()->documentMargin()) + 8);
    v->addWidget(campo);
    auto* pie = new QHBoxLayout;
    pie->addStretch(1);
    auto* cancelar = piezas_almacen::boton(QStringLiteral("Cancelar"), QStringLiteral("btnCancelarSeriesDevolucion"),
                                           QStringLiteral("texto"));
    auto* listo = piezas_almacen::boton(QStringLiteral("Listo"), QStringLiteral("btnListoSeriesDevolucion"),
                                        QStringLiteral("lleno"));
    // Closing with an empty value is what pedirSeriesDevolucion() turns into nullopt. The QPointer
    // covers a dialog that has already been destroyed.
    QObject::connect(cancelar, &QPushButton::clicked, w, [dp] {
        if (dp) dp->cerrarCon({});
    });
    QObject::connect(listo, &QPushButton::clicked, w, [dp, campo] {
        if (dp) dp->cerrarCon(campo->toPlainText());
    });
    pie->addWidget(cancelar);
    pie->addWidget(listo);
    v->addLayout(pie);
    d->columna()->addWidget(w);
    campo->setFocus();
    return d;
}

// Nullopt means "leave the series as they are": there was no window to show the dialog on, or it
// closed without text. Pressing the accept button on an empty field still returns a QString, an
// empty one, and editarSeries() goes on with it.
QCoro::Task<std::optional<QString>> pedirSeriesDevolucion(QWidget* context, QString nombre, QString inicial) {
    QWidget* ventana = ventanaParaOverlay(context);
    if (!ventana) co_return std::nullopt;
    DialogoTarjeta* d = crearDialogoSeriesDevolucion(ventana, nombre, inicial);
    const std::any r = co_await DialogoKit::abrirYEsperar(d);
    // any_cast matches the exact type only, so the accept button has to close with a QString; a
    // value of another type would read as a cancel.
    if (const auto* texto = std::any_cast<QString>(&r)) co_return *texto;
    co_return std::nullopt;
}

DevolucionNuevaController::DevolucionNuevaController()
    : elegir(elegirArticuloAlmacen)
    , pedirSeries(pedirSeriesDevolucion)
    , abrirPdf(abrirPdfDevolucionAlmacen)
    , salir([](QVariant resultado) { AppNav::popRouteOrFallback({resultado, QStringLiteral("/menu-almacen"), false}); })
    , api_(buscar<ApiAlmacenService>())
    , idempotencyKey_(crearIdempotencyKeySeguro(QStringLiteral("devolucion-prov"))) {}

DevolucionNuevaController::~DevolucionNuevaController() = default;

void DevolucionNuevaController::onInit() {
    Controlador::onInit();
    // Suppliers are requested only when their service is registered; otherwise proveedores stays
    // empty and the rest of the capture works without it.
    if (buscarSiExiste<ApiProveedorService>()) lanzar(cargarProveedores_(), kOrigenDevoluciones);
}

QCoro::Task<> DevolucionNuevaController::cargarProveedores_() {
    auto peticion = buscar<ApiProveedorService>().obtenerProveedores();
    auto leidos = co_await intentar(peticion);
    if (leidos)
        proveedores = std::move(*leidos);
    else
        avisarFallaAlmacen(leidos, QStringLiteral("No se pudieron cargar los proveedores: "));
}

double DevolucionNuevaController::totalPiezas() const {
    double t = 0;
    for (const DevolucionLineaCaptura& l : lineas.value())
        t += l.cantidad;
    return t;
}

// Sum of quantity times unit cost over the lines: 3 at 12.50 and 2 at 40 give 37.50 + 80 = 117.50.
// With no lines it is 0.
double DevolucionNuevaController::totalCosto() const {
    double t = 0;
    for (const DevolucionLineaCaptura& l : lineas.value())
        t += l.cantidad * l.costo;
    return t;
}

// Finds the chosen id in the loaded list. It gives nullopt when nothing is chosen and also when
// the id is not in proveedores, for example while that list is still loading.
std::optional<Proveedor> DevolucionNuevaController::proveedor() const {
    const std::optional<qint64> id = idProveedor.value();
    if (!id) return std::nullopt;
    for (const Proveedor& p : proveedores.value())
        if (p.idProveedor == id) return p;
    return std::nullopt;
}

bool DevolucionNuevaController::costosVisibles() {
    return CapacidadesService::deSesion().tiene(QStringLiteral("campo.articulos.precio_compra"));
}

// Called after the lines are written, so that changed contents travel under a new key. A save that
// fails does not come through here, and repeating it with the same lines sends the same key again.
void DevolucionNuevaController::cambio_() {
    idempotencyKey_ = crearIdempotencyKeySeguro(QStringLiteral("devolucion-prov"));
}

// Keeps one line per article: picking an article already present adds 1 to its quantity and leaves
// its series alone. A new line copies the name, stock and purchase price of that moment, and later
// checks and totals use those copies. The other methods that look lines up by idArticulo rely on
// there being no duplicates.
void DevolucionNuevaController::agregarLinea(const ArticuloListaItem& a) {
    QList<DevolucionLineaCaptura> ls = lineas.value();
    bool estaba = false;
    for (DevolucionLineaCaptura& l : ls) {
        if (l.idArticulo != a.idArticulo) continue;
        l.cantidad += 1;
        estaba = true;
        break;
    }
    if (!estaba) {
        DevolucionLineaCaptura l;
        l.idArticulo = a.idArticulo;
        l.nombre = a.nombre;
        l.sku = a.sku;
        l.stock = a.stock;
        l.costo = a.precioCompra;
        ls << l;
    }
    lineas.setValue(std::move(ls));
    cambio_();
}

QCoro::Task<> DevolucionNuevaController::agregarArticulo(QWidget* context) {
    auto pregunta = elegir(context, QStringLiteral("Artículo a devolver"));
    const std::optional<ArticuloListaItem> elegido = co_await std::move(pregunta);
    if (!elegido) co_return;
    agregarLinea(*elegido);
}

// A quantity of 0 or less removes the line, so lines edited here keep a positive quantity. The
// loop has to stop right after the match, since removeAt shifts the indexes that follow.
void DevolucionNuevaController::cambiarCantidad(qint64 idArticulo, double cantidad) {
    QList<DevolucionLineaCaptura> ls = lineas.value();
    for (qsizetype i = 0; i < ls.size(); ++i) {
        if (ls.at(i).idArticulo != idArticulo) continue;
        if (cantidad > 0)
            ls[i].cantidad = cantidad;
        else
            ls.removeAt(i);
        break;
    }
    lineas.setValue(std::move(ls));
    cambio_();
}

QCoro::Task<> DevolucionNuevaController::editarSeries(QWidget* context, qint64 idArticulo) {
    std::optional<DevolucionLineaCaptura> linea;
    for (const DevolucionLineaCaptura& l : lineas.value())
        if (l.idArticulo == idArticulo) linea = l;
    if (!linea) co_return;
    // Name and series are copied out before the dialog opens; the list may change while the
    // coroutine is waiting.
    const QString nombre = linea->nombre;
    const QString inicial = linea->series.join(u'\n');
    auto pregunta = pedirSeries(context, nombre, inicial);
    const std::optional<QString> texto = co_await std::move(pregunta);
    if (!texto) co_return;
    const QStringList series = partirSeries(*texto, false);
    // The lines are read again after the dialog instead of reusing the earlier copy, which would
    // undo quantities or articles changed in the meantime. If the line has been removed by then,
    // nothing matches and the series are dropped.
    QList<DevolucionLineaCaptura> ls = lineas.value();
    for (DevolucionLineaCaptura& l : ls)
        if (l.idArticulo == idArticulo) l.series = series;
    lineas.setValue(std::move(ls));
    cambio_();
}

// The validations run first and return with guardando still false, so the user can correct and try
// again. From there the flow ends in one of three ways: saved, kept as pending, or failed, and
// each of them clears guardando.
QCoro::Task<> DevolucionNuevaController::guardar() {
    if (guardando.value()) co_return;
    const std::optional<qint64> prov = idProveedor.value();
    if (!prov) {
        AppSnackbar::validacion(QStringLiteral("Elige el proveedor."));
        co_return;
    }
    const QList<DevolucionLineaCaptura> ls = lineas.value();
    if (ls.isEmpty()) {
        AppSnackbar::validacion(QStringLiteral("Agrega al menos un artículo."));
        co_return;
    }
    if (!permitirNegativo.value()) {
        for (const DevolucionLineaCaptura& l : ls) {
            // Having exactly the stock is enough: with 5 in stock, 5 passes and 6 stops. The first
            // line that falls short ends the check, so one article is named at a time.
            if (l.cantidad <= l.stock) continue;
            AppSnackbar::validacion(QStringLiteral("No hay stock suficiente de ") + l.nombre +
                                    QStringLiteral(". Activa \"Permitir dejar stock negativo\" si de verdad salió."));
            co_return;
        }
    }
    // Set before the first wait, so a second press during the request returns at the top. It stays
    // set while the PDF opens too.
    guardando = true;
    // Sin el permiso de costos no se ofrece el descuento, y no se manda aunque quedara puesto.
    const bool aDeuda = aplicarADeuda.value() && costosVisibles();
    auto peticion = api_.crearDevolucion(*prov, motivo.value().trimmed(), referencia.value().trimmed(),
                                         aDeuda, permitirNegativo.value(), ls, idempotencyKey_);
    const auto guardada = co_await intentar(peticion);
    if (guardada) {
        AppSnackbar::exito(QStringLiteral("Devolución #") + QString::number(guardada->idDevolucion) +
                           QStringLiteral(" guardada") +
                           (guardada->aplicadoDeuda > 0 ? QStringLiteral("; se descontó de la deuda") : QString()) +
                           u'.');
        auto apertura = abrirPdf(reporteDevolucionProveedor(*guardada));
        // La devolución ya quedó; un comprobante que no abre no la deshace, pero se dice.
        const auto abierto = co_await intentar(apertura);
        if (!abierto) avisarFallaAlmacen(abierto, QStringLiteral("No se pudo generar el PDF: "));
        // Cleared before salir, because leaving the route can take this controller with it and no
        // member should be touched afterwards.
        guardando = false;
        salir(QVariant::fromValue(guardada->idDevolucion));
        co_return;
    }
    // Checked before reporting a failure: the operation has no result yet, but it was kept as
    // pending. There is no id to hand over, so it leaves with an empty QVariant and the list is
    // not reloaded.
    if (const auto* pendiente = guardada.guardado()) {
        AppSnackbar::banner(QStringLiteral("Devolución pendiente"), pendiente->mensaje());
        guardando = false;
        salir(QVariant());
        co_return;
    }
    avisarFallaAlmacen(guardada, QStringLiteral("No se pudo guardar: "));
    // The screen stays open with everything captured, ready for another attempt.
    guardando = false;
}

void DevolucionNuevaController::regresar() { salir(QVariant()); }

} // namespace nuvra
