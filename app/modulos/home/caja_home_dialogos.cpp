/*
 * Builds the two cash dialogs of the home page, one to hand over money and one to close the
 * register, along with the functions that open them. Each opening function first loads fresh
 * figures through the controller, then looks for a window, and only then creates the dialog.
 * Confirming does not save directly: cerrarCon(true) sets off the step given to
 * guardarAntesDeCerrar, which sends the request while the dialog is still open. For the register
 * closing, the figures are first copied into plain values and turned into text lines, so the
 * dialog itself does no arithmetic. A closing returned by the server then leads to its PDF.
 */
#include "modulos/home/caja_home_dialogos.h"

#include "core/formato/formato_decimal.h"
#include "core/formato/formato_moneda.h"
#include "core/network/mensajes_error_http.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/app_textfield_redondeado.h"
#include "core/ui/avisar_fallo.h"
#include "core/ui/control_dialogo_progreso.h"
#include "core/ui/indicador_circular.h"
#include "core/ui/ventana_overlay.h"
#include "marco/alcance.h"
#include "marco/http/error_http.h"
#include "marco/reactivo.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "modulos/home/home_controller.h"
#include "modulos/ventas/pdf/pdf_corte_caja_service.h"
#include "services/api_ventas_service.h"

#include <QDebug>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <any>
#include <cmath>
#include <memory>

namespace nuvra {

namespace {

// Amounts are doubles, so a sum that should be zero may leave a tiny remainder. With this limit
// 0.01 still counts as an amount, while 0.000001 does not produce a line.
constexpr double kUmbralCajaDialogo = 0.009;
constexpr double kUmbralTerminalCorte = 0.004;
// Limit of lines per user in the closing dialog; the rest are summed up in a single line with
// their count.
constexpr int kMaxUsuariosCorte = 8;

QLabel* etiquetaCajaDialogo(const QString& texto, const QString& estilo, QWidget* padre,
                            const QString& nombre = {}) {
    auto* l = new QLabel(texto, padre);
    if (!estilo.isEmpty()) l->setProperty("estiloTexto", estilo);
    if (!nombre.isEmpty()) l->setObjectName(nombre);
    // Wrapping lets long texts grow downwards instead of forcing the card to be wider.
    l->setWordWrap(true);
    return l;
}

// Contenido con desplazamiento dentro de la tarjeta, y los botones al pie.
QVBoxLayout* contenidoDesplazableCaja(DialogoTarjeta& d) {
    // Returns the column inside the scroll area. What is added to it scrolls, while what goes into
    // d.columna() stays fixed, so the title has to be added before this call and the buttons after
    // it.
    auto* area = new QScrollArea(d.tarjeta());
    // Makes the body follow the width of the area; otherwise it would keep its own size and the
    // wrapped labels would not adapt to the card.
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    auto* cuerpo = new QWidget(area);
    auto* col = new QVBoxLayout(cuerpo);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    area->setWidget(cuerpo);
    d.columna()->addWidget(area, 1);
    return col;
}

// A lo más `maximo` de ancho, y nunca más ancha que la ventana.
void ajustarAnchoCaja(DialogoTarjeta& d, int maximo) {
    // The floor is applied last. With a maximum of 460, a dialog 1000 wide gives 460, one of 400
    // gives 368, and one of 220 gives 200 rather than 188.
    d.tarjeta()->setFixedWidth(qMax(200, qMin(maximo, d.width() - 32)));
}

} // namespace

void EntregarDineroDialogo::resizeEvent(QResizeEvent* evento) {
    // The card's width is fixed before the base class handles the event, so that the base already
    // works with the new measure.
    ajustarAnchoCaja(*this, 460);
    DialogoTarjeta::resizeEvent(evento);
}

void RealizarCorteDialogo::resizeEvent(QResizeEvent* evento) {
    ajustarAnchoCaja(*this, 480);
    DialogoTarjeta::resizeEvent(evento);
}

// --- Entregar dinero ---

QString EntregarDineroDialogo::montoInicial(double pendiente) {
    // A pending amount of zero or less proposes 0, so the dialog never suggests handing over a
    // negative sum.
    return pendiente > 0 ? textoFijoRedondeado(pendiente, 2) : QStringLiteral("0");
}

QString EntregarDineroDialogo::montoTodo(double pendiente, double reserva) {
    // With 500 pending and 120 in reserve it proposes 380.00. If the reserve exceeds what is
    // pending, as with 100 and 150, the result is 0.00 and not -50.
    const double resto = pendiente - reserva;
    return resto > 0 ? textoFijoRedondeado(resto, 2) : QStringLiteral("0.00");
}

// Assembles the form and leaves the figures panel and the register button tied to the controller's
// properties. The inputs are kept in members because the validation and the save read them later.
EntregarDineroDialogo::EntregarDineroDialogo(QWidget* ventana, HomeController& c)
    : DialogoTarjeta(ventana, 460)
    , c_(c) {
    setObjectName(QStringLiteral("entregarDineroDialogo"));
    columna()->addWidget(etiquetaCajaDialogo(QStringLiteral("Entregar dinero"), QStringLiteral("tituloMediano"), tarjeta()));
    QVBoxLayout* col = contenidoDesplazableCaja(*this);

    auto* panel = new QFrame;
    panel->setProperty("tarjeta", true);
    panel->setObjectName(QStringLiteral("panelEntrega"));
    auto* colPanel = new QVBoxLayout(panel);
    colPanel->addWidget(etiquetaCajaDialogo(QStringLiteral("Puedes entregar hasta"), QStringLiteral("etiquetaMediana"), panel));
    // Both labels are created empty, and the reactive block below gives them their text.
    auto* hasta = etiquetaCajaDialogo({}, QStringLiteral("titularPequeno"), panel, QStringLiteral("puedesEntregarHasta"));
    colPanel->addWidget(hasta);
    auto* detalle = etiquetaCajaDialogo({}, QStringLiteral("cuerpoPequeno"), panel, QStringLiteral("cifrasEntrega"));
    colPanel->addWidget(detalle);
    col->addWidget(panel);
    // The block can run again later, so it does not rely on the controller still being there; if
    // it is gone, the labels keep their last text.
    QPointer<HomeController> pc(&c);
    parteReactiva(panel, [pc, hasta, detalle] {
        if (!pc) return;
        hasta->setText(formatoMoneda(pc->cajaPendiente.value()));
        detalle->setText(QStringList{QStringLiteral("Contado: ") + formatoMoneda(pc->cajaVentas.value()),
                                     QStringLiteral("Abonos cobrados: ") + formatoMoneda(pc->cajaAbonos.value()),
                                     QStringLiteral(u"Cobrado desde el último corte: ") +
                                         formatoMoneda(pc->cajaCobrado.value()),
                                     QStringLiteral("Ya entregado: ") + formatoMoneda(pc->cajaEntregado.value()),
                                     QStringLiteral("En reserva: ") + formatoMoneda(pc->cajaReserva.value())}
                             .join(QLatin1Char('\n')));
    });

    auto* todo = new QPushButton(QStringLiteral("Todo"));
    todo->setObjectName(QStringLiteral("todoEntrega"));
    todo->setProperty("tipo", QStringLiteral("texto"));
    AppTextfieldRedondeado::Opciones oMonto;
    oMonto.nombre = QStringLiteral("montoEntregar");
    oMonto.etiqueta = QStringLiteral("Monto a entregar");
    oMonto.teclado = Qt::ImhFormattedNumbersOnly;
    oMonto.iconoInicio = QStringLiteral("attach_money");
    oMonto.controlFinal = todo;
    monto_ = new AppTextfieldRedondeado(oMonto);
    // Takes the pending amount once, when the dialog is built. The panel above follows later
    // changes, but this field does not, so it never overwrites what the user has typed.
    monto_->setTexto(montoInicial(c.cajaPendiente.value()));
    col->addWidget(monto_);

    AppTextfieldRedondeado::Opciones oReserva;
    oReserva.nombre = QStringLiteral("montoReserva");
    oReserva.etiqueta = QStringLiteral("Monto en reserva (gastos / chofer)");
    oReserva.ayuda = QStringLiteral("Dinero que se queda disponible para gastos");
    oReserva.teclado = Qt::ImhFormattedNumbersOnly;
    oReserva.iconoInicio = QStringLiteral("attach_money");
    reserva_ = new AppTextfieldRedondeado(oReserva);
    reserva_->setTexto(QStringLiteral("0"));
    col->addWidget(reserva_);

    AppTextfieldRedondeado::Opciones oDetalle;
    oDetalle.nombre = QStringLiteral("detalleReserva");
    oDetalle.etiqueta = QStringLiteral("Detalle de la reserva");
    oDetalle.pista = QStringLiteral(u"Ej. gasolina, peajes, fondo chofer…");
    detalle_ = new AppTextfieldRedondeado(oDetalle);
    col->addWidget(detalle_);

    AppTextfieldRedondeado::Opciones oObs;
    oObs.nombre = QStringLiteral("observacionesEntrega");
    oObs.etiqueta = QStringLiteral("Observaciones");
    oObs.lineasMinimas = 2;
    oObs.lineasMaximas = 2;
    observaciones_ = new AppTextfieldRedondeado(oObs);
    col->addWidget(observaciones_);

    auto* acciones = new QHBoxLayout;
    acciones->addStretch();
    auto* cancelar = new QPushButton(QStringLiteral("Cancelar"), tarjeta());
    cancelar->setObjectName(QStringLiteral("cancelarEntrega"));
    cancelar->setProperty("tipo", QStringLiteral("texto"));
    auto* registrar = new QPushButton(QStringLiteral("Registrar"), tarjeta());
    registrar->setObjectName(QStringLiteral("registrarEntrega"));
    registrar->setProperty("tipo", QStringLiteral("lleno"));
    registrar->setDefault(true);
    auto* girando = new IndicadorCircular(16, 2, registrar);
    girando->setObjectName(QStringLiteral("registrandoEntrega"));
    // A layout inside the button centres the spinner over it. That is why the text is emptied
    // while busy: otherwise both would be drawn in the same place.
    auto* colBoton = new QHBoxLayout(registrar);
    colBoton->setContentsMargins(0, 0, 0, 0);
    colBoton->addWidget(girando, 0, Qt::AlignCenter);
    acciones->addWidget(cancelar);
    acciones->addWidget(registrar);
    columna()->addLayout(acciones);
    // While the delivery is being sent the button is disabled and shows the spinner. When
    // entregandoCaja returns to false it recovers its text, so a failed attempt can be repeated.
    observar(registrar, c.entregandoCaja, [registrar, girando](bool ocupado) {
        registrar->setEnabled(!ocupado);
        registrar->setText(ocupado ? QString() : QStringLiteral("Registrar"));
        girando->setVisible(ocupado);
    });

    connect(todo, &QPushButton::clicked, this, [this] {
        // The reserve is read at the moment of the click, so changing it afterwards does not
        // correct the amount until the button is pressed again.
        monto_->setTexto(montoTodo(c_.cajaPendiente.value(), HomeController::leerMontoCaja(reserva_->texto())));
    });
    // Sin valor: cancelar no pasa por el guardado del diálogo.
    connect(cancelar, &QPushButton::clicked, this, [this] { cerrarCon({}); });
    connect(registrar, &QPushButton::clicked, this, [this] { this->registrar(); });
}

// Validates and asks to close, but sends nothing itself. The order matters: first the delivery in
// progress, then whether both texts are legible, and last the controller's rule on the amounts. A
// rejection shows its message and leaves the dialog open with everything typed.
void EntregarDineroDialogo::registrar() {
    if (c_.entregandoCaja.value()) return;
    // Un monto que no es número no se entrega como 0.
    if (!montoCapturadoVacioOLegible(monto_->texto()) || !montoCapturadoVacioOLegible(reserva_->texto())) {
        AppSnackbar::banner(QStringLiteral("Entregar dinero"), QStringLiteral(u"Escribe un número válido"));
        return;
    }
    const double monto = HomeController::leerMontoCaja(monto_->texto());
    const double reserva = HomeController::leerMontoCaja(reserva_->texto());
    if (const auto rechazo = c_.rechazoEntrega(monto, reserva)) {
        AppSnackbar::banner(QStringLiteral("Entregar dinero"), *rechazo);
        return;
    }
    // The value matters just for being present, since that is what sets off the save. The save
    // ignores its content and reads the fields again.
    cerrarCon(true);
}

// Loads the figures, opens the dialog and ends when it closes. The controller is held by reference
// across every wait, so it has to outlive this coroutine.
QCoro::Task<> mostrarDialogEntregarDinero(HomeController& controller, QWidget* contexto) {
    // a mano: la página que abre el diálogo no es el dueño (lo es el controlador) y puede irse
    // mientras se cargan las cifras; el guardado lo llama el diálogo, que puede haberse ido.
    QPointer<QWidget> ctx(contexto);
    auto carga = controller.cargarEntregaCajaHoy();
    co_await std::move(carga);
    // Looked up after the wait and through the QPointer, because the page may have been closed in
    // the meantime. Without a window there is nowhere to show the dialog, and the function ends
    // with nothing sent.
    QWidget* ventana = ventanaParaOverlay(ctx);
    if (!ventana) co_return;
    auto* d = new EntregarDineroDialogo(ventana, controller);
    // La entrega se manda con el diálogo abierto: si no se registra, sigue con lo tecleado. El
    // diálogo solo vive mientras esta corrutina lo espera, y ella termina con el controlador.
    QPointer<EntregarDineroDialogo> dp(d);
    d->guardarAntesDeCerrar([dp, &controller](std::any) {
        // If the dialog has gone there are no fields to read, so the step answers false and no
        // delivery is sent.
        if (!dp) return []() -> QCoro::Task<bool> { co_return false; }();
        // The same reader used in registrar() turns the texts into numbers, so what is sent
        // matches what was validated there.
        const double monto = HomeController::leerMontoCaja(dp->campoMonto()->texto());
        const double reserva = HomeController::leerMontoCaja(dp->campoReserva()->texto());
        const QString detalle = dp->campoDetalle()->texto().trimmed();
        const QString observaciones = dp->campoObservaciones()->texto().trimmed();
        return controller.entregarCaja(detalle, observaciones, monto, reserva);
    });
    auto espera = DialogoKit::abrirYEsperar(d);
    co_await std::move(espera);
}

// --- Realizar corte ---

CifrasCorteCaja CifrasCorteCaja::de(const HomeController& c) {
    // Gathers in plain values what the controller holds at this moment. Cash sales, credit and
    // payments come from the day's totals, and the rest comes from the team's summary when there
    // is one.
    CifrasCorteCaja f;
    f.contado = c.totalContadoHoy.value();
    f.credito = c.totalCreditoHoy.value();
    f.abonos = c.totalAbonosHoy();
    if (const auto equipo = c.cajaEquipo.value()) {
        const CajaUsuarioResumen& t = equipo->totales;
        f.real = t.cobrado;
        f.entregado = t.entregado;
        f.reserva = t.reserva;
        f.pagosDeuda = t.pagosDeuda;
        // Net movement of savings through the register, which can be negative: deposits of 300 and
        // withdrawals of 500 give -200.
        f.ahorro = t.ahorroDepositosCaja - t.ahorroRetirosCaja;
        f.pendiente = t.pendiente;
        f.documentos = t.documentos;
        f.porUsuario = equipo->porUsuario;
    } else {
        // Without the team's summary just the collected amount has a substitute; the other team
        // figures keep the initial values of the struct.
        f.real = c.totalCobradoEfectivoHoy();
    }
    return f;
}

// Turns the figures into text lines in three groups: totals, terminal and users. A group left
// empty makes the dialog leave out its heading too.
LineasCorteCaja LineasCorteCaja::de(const CifrasCorteCaja& f, const std::optional<CorteCaja>& previa) {
    LineasCorteCaja l;
    l.cifras << QStringLiteral("Contado: ") + formatoMoneda(f.contado)
             << QStringLiteral(u"Crédito: ") + formatoMoneda(f.credito)
             << QStringLiteral("Abonos: ") + formatoMoneda(f.abonos) << QStringLiteral("Real: ") + formatoMoneda(f.real)
             << QStringLiteral("Entregado: ") + formatoMoneda(f.entregado)
             << QStringLiteral("Reserva: ") + formatoMoneda(f.reserva);
    // Debt payments count only above the threshold, whereas savings are compared by absolute
    // value, because a net withdrawal also has to be shown.
    if (f.pagosDeuda > kUmbralCajaDialogo) l.cifras << QStringLiteral("Pagos de deudas: ") + formatoMoneda(f.pagosDeuda);
    if (f.ahorro != 0 && std::abs(f.ahorro) > kUmbralCajaDialogo)
        l.cifras << QStringLiteral("Ahorro (de caja): ") + formatoMoneda(f.ahorro);
    l.cifras << QStringLiteral("Pendiente: ") + formatoMoneda(f.pendiente)
             << QStringLiteral("Docs (contado): ") + QString::number(f.documentos);
    // The terminal group needs a preview with a collected amount or a commission worth showing; a
    // preview with both at zero adds nothing.
    if (previa && (previa->totalTerminalMp > kUmbralTerminalCorte || previa->comisionTerminalMp > kUmbralTerminalCorte)) {
        // What is pending in cash excludes what the terminal collected. With 1000 pending and 300
        // by terminal, 700 remain; if the terminal reaches 1200 the result stays at 0 instead of
        // going negative.
        const double efectivo = std::max(0.0, f.pendiente - previa->totalTerminalMp);
        l.terminal << QStringLiteral("Cobrado: ") + formatoMoneda(previa->totalTerminalMp) + QStringLiteral(" (") +
                          QString::number(previa->cobrosTerminalMp) + QStringLiteral(" cobros)")
                   << QStringLiteral(u"Comisión: ") + formatoMoneda(previa->comisionTerminalMp)
                   << QStringLiteral("Neto: ") + formatoMoneda(previa->netoTerminalMp)
                   << QStringLiteral("Pendiente en efectivo (sin terminal): ") + formatoMoneda(efectivo);
    }
    for (int i = 0; i < f.porUsuario.size() && i < kMaxUsuariosCorte; ++i) {
        const CajaUsuarioResumen& u = f.porUsuario.at(i);
        l.usuarios << u.etiquetaCorta() + QStringLiteral(": ") + formatoMoneda(u.cobrado) + QStringLiteral(" (pend. ") +
                          formatoMoneda(u.pendiente) + QStringLiteral(")");
    }
    // With 11 users there are eight lines and then "… y 3 más"; with exactly eight this line does
    // not appear.
    if (f.porUsuario.size() > kMaxUsuariosCorte)
        l.usuarios << QStringLiteral(u"… y ") + QString::number(f.porUsuario.size() - kMaxUsuariosCorte) +
                          QStringLiteral(u" más");
    return l;
}

// Receives the lines already written and does not follow the controller, so what the user confirms
// is the picture taken when the dialog was opened.
RealizarCorteDialogo::RealizarCorteDialogo(QWidget* ventana, const LineasCorteCaja& lineas, bool confirmarHabilitado)
    : DialogoTarjeta(ventana, 480) {
    setObjectName(QStringLiteral("realizarCorteDialogo"));
    columna()->addWidget(etiquetaCajaDialogo(QStringLiteral("Realizar corte"), QStringLiteral("tituloMediano"), tarjeta()));
    QVBoxLayout* col = contenidoDesplazableCaja(*this);
    col->addWidget(etiquetaCajaDialogo(QStringLiteral("Se registrará un corte inmutable de la caja del equipo (no se puede "
                                                      "reabrir ni editar). Las ventas pueden continuar."),
                                       QStringLiteral("cuerpoMediano"), nullptr));
    // These labels are created without a parent; adding them to the column hands them to the body
    // that owns the layout.
    col->addWidget(etiquetaCajaDialogo(lineas.cifras.join(QLatin1Char('\n')), QStringLiteral("tituloPequeno"), nullptr,
                                       QStringLiteral("cifrasCorte")));
    if (!lineas.terminal.isEmpty()) {
        col->addWidget(etiquetaCajaDialogo(QStringLiteral("Terminal Mercado Pago"), QStringLiteral("tituloPequeno"), nullptr));
        col->addWidget(etiquetaCajaDialogo(lineas.terminal.join(QLatin1Char('\n')), QStringLiteral("cuerpoMediano"),
                                           nullptr, QStringLiteral("terminalCorte")));
    }
    if (!lineas.usuarios.isEmpty()) {
        col->addWidget(etiquetaCajaDialogo(QStringLiteral("Por usuario"), QStringLiteral("tituloPequeno"), nullptr));
        col->addWidget(etiquetaCajaDialogo(lineas.usuarios.join(QLatin1Char('\n')), QStringLiteral("cuerpoPequeno"),
                                           nullptr, QStringLiteral("usuariosCorte")));
    }
    col->addStretch();
    auto* acciones = new QHBoxLayout;
    acciones->addStretch();
    auto* cancelar = new QPushButton(QStringLiteral("Cancelar"), tarjeta());
    cancelar->setObjectName(QStringLiteral("cancelarCorte"));
    cancelar->setProperty("tipo", QStringLiteral("texto"));
    confirmar_ = new QPushButton(QStringLiteral("Confirmar corte"), tarjeta());
    confirmar_->setObjectName(QStringLiteral("confirmarCorte"));
    confirmar_->setProperty("tipo", QStringLiteral("lleno"));
    // Decided once on creation: if a closing was already under way when the dialog opened, the
    // button starts disabled.
    confirmar_->setEnabled(confirmarHabilitado);
    acciones->addWidget(cancelar);
    acciones->addWidget(confirmar_);
    columna()->addLayout(acciones);
    // Sin valor: cancelar no pasa por el guardado del diálogo.
    connect(cancelar, &QPushButton::clicked, this, [this] { cerrarCon({}); });
    connect(confirmar_, &QPushButton::clicked, this, [this] { cerrarCon(true); });
}

namespace {
// La confirmación del diálogo de corte: deja en `creado` el corte que contestó el servidor.
QCoro::Task<bool> confirmarCorteCaja(HomeController& c, std::shared_ptr<std::optional<CorteCaja>> creado) {
    // This local lives in the coroutine frame, so the pointer handed to the controller stays valid
    // while the request is suspended.
    bool pendiente = false;
    auto corte = c.realizarCorteCaja(&pendiente);
    *creado = co_await std::move(corte);
    // A closing that was left pending also counts as done and lets the dialog close, but creado
    // stays empty, and the caller uses that to skip the PDF.
    co_return creado->has_value() || pendiente;
}
} // namespace

QCoro::Task<> mostrarDialogRealizarCorte(HomeController& controller, QWidget* contexto) {
    // a mano: la página que abre el diálogo no es el dueño (lo es el controlador) y puede irse
    // mientras se cargan las cifras.
    QPointer<QWidget> ctx(contexto);
    auto equipo = controller.cargarCajaEquipoHoy();
    co_await std::move(equipo);
    // Copied before the preview is requested, so changes in the controller during that second wait
    // do not alter the figures shown.
    const CifrasCorteCaja cifras = CifrasCorteCaja::de(controller);
    std::optional<CorteCaja> previa;
    auto tarea = buscar<ApiVentasService>().previsualizarCorteCaja();
    auto leida = co_await intentar(tarea);
    // The preview is optional: if it fails, the reason goes to the log, previa stays empty and the
    // dialog opens without the terminal group.
    if (leida)
        previa = std::move(leida).valor();
    else
        qDebug().noquote() << QStringLiteral(u"Previsualización de corte (terminal MP) no disponible: ") +
                                  textoDeFallo(leida.fallo(), {}, TextoDeFallo::tecnico, true);
    // Looked up after both waits, since the page could have gone during either of them.
    QWidget* ventana = ventanaParaOverlay(ctx);
    if (!ventana) co_return;
    auto* d = new RealizarCorteDialogo(ventana, LineasCorteCaja::de(cifras, previa), !controller.realizandoCorte.value());
    // El corte se manda con el diálogo abierto: si no se registra (ni queda guardado para
    // subirse), el diálogo sigue y se puede confirmar otra vez. El PDF se abre ya cerrado.
    auto creado = std::make_shared<std::optional<CorteCaja>>();
    // The result is shared through a shared_ptr, so the save step can write it and this coroutine
    // can still read it after the dialog has closed.
    d->guardarAntesDeCerrar([&controller, creado](std::any) { return confirmarCorteCaja(controller, creado); });
    auto espera = DialogoKit::abrirYEsperar(d);
    co_await std::move(espera);
    // Empty when the user cancels and also when the closing was left pending; in neither case is
    // there a server record to print.
    if (!*creado) co_return;
    const CorteCaja base = **creado;
    // The lambda is a coroutine and reads base from its own closure after suspending. Keeping it
    // in a named variable makes the closure last until the wait below ends; as a temporary it
    // would be destroyed too early.
    auto pdf = [base]() -> QCoro::Task<> {
        CorteCaja completo = base;
        // The detail is requested again only when the answer came without users and has a valid
        // id. With users already present, or an id of 0, the PDF is generated from what is at
        // hand.
        if (completo.porUsuario.isEmpty() && completo.idCorte > 0) {
            auto lectura = buscar<ApiVentasService>().obtenerCorteCaja(completo.idCorte);
            completo = co_await std::move(lectura);
        }
        auto abrir = PdfCorteCajaService::asegurar().generarYAbrir(completo);
        co_await std::move(abrir);
    };
    auto generacion = conOverlayCargaSimple(pdf, QStringLiteral(u"Generando PDF del corte…"));
    const auto abierto = co_await intentar(generacion);
    // By now the closing is registered, so a failure here, either reading the detail or opening
    // the file, is just announced. The prefix makes clear that the closing itself was saved, so
    // that nobody repeats it.
    if (!abierto)
        avisarFallo(abierto, {.titulo = QStringLiteral("Corte"),
                              .siNo = QStringLiteral("Error desconocido"),
                              .texto = TextoDeFallo::tecnicoDePeticion,
                              .textoPropio = true,
                              .prefijo = QStringLiteral("Corte guardado, pero no se abrió el PDF: ")});
}

} // namespace nuvra
