/*
 * Asks for the amounts that move a savings account: deposit or withdrawal, debt payment, yield and
 * transfer. DialogoMontoAhorro supplies the shared amount and note fields and the button wiring,
 * and each dialog adds its own widgets and its own aceptar(). Constructors must call crearMonto()
 * before terminar(), which uses that field. On acceptance the amount is read and checked, an error
 * keeps the dialog open, and a valid entry closes it with a typed struct. Each static mostrar()
 * opens its dialog, attaches the optional save step and returns that struct, or nothing on cancel.
 */
#include "modulos/ahorros/dialogos/dialogos_operacion_ahorro.h"

#include "core/formato/formato_decimal.h"
#include "core/formato/formato_moneda.h"
#include "core/ui/app_textfield_redondeado.h"
#include "core/ui/ventana_overlay.h"
#include "modulos/ahorros/dialogos/selector_comprobante_ahorro.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace nuvra {

namespace {

// Half a cent of slack for comparing doubles. With a balance of 100, an amount of 100 passes even
// if the balance is stored as 99.999999, while 100.01 is above 100.005 and is refused.
constexpr double kHolguraAhorro = 0.005;

const QString kMontoMayorACero = QStringLiteral("Escribe un monto mayor a 0");

QString noAlcanza(double saldo) {
    return QStringLiteral("No alcanza: el ahorro tiene ") + formatoMoneda(saldo);
}

// Produces text for the amount field, which is read back as a number later, so it carries no
// currency format. The sign is added apart because the formatter gets only the magnitude.
QString dosDecimalesSinMiles(double monto) {
    return (monto < 0 ? QStringLiteral("-") : QString()) + textoFijoRedondeado(std::abs(monto), 2);
}

QPushButton* botonTodo() {
    auto* b = new QPushButton(QStringLiteral("Todo"));
    b->setObjectName(QStringLiteral("todo"));
    b->setProperty("tipo", QStringLiteral("texto"));
    // Keeps this button from becoming the default one that Enter presses in a dialog; Enter in the
    // amount field should accept, not fill in the balance.
    b->setAutoDefault(false);
    return b;
}

// The layout is installed on contenido, which owns it from then on.
QVBoxLayout* columnaDialogo(QWidget* contenido) {
    auto* col = new QVBoxLayout(contenido);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    return col;
}

} // namespace

// Gives a notice, not a refusal: aceptar() does not consult it. It applies only to deposits from
// PERSONAL with a known available amount. With 200 available, 200 gives nothing and 250 gives the
// notice.
std::optional<QString> avisoBolsaPersonalAhorro(std::optional<double> disponible, bool retiro,
                                                const QString& fuente, double monto) {
    if (retiro || fuente != QStringLiteral("PERSONAL") || !disponible) return std::nullopt;
    if (monto <= *disponible + kHolguraAhorro) return std::nullopt;
    return QStringLiteral("Tu bolsa Personal tiene ") + formatoMoneda(*disponible) +
           QStringLiteral(". Puedes guardar de todos modos.");
}

// The lower of debt and balance, never below zero: a debt of 500 with 300 saved gives 300, and a
// balance of -20 gives 0.
double maximoPagoDeudaAhorro(double deuda, double saldo) {
    return std::max(0.0, std::min(deuda, saldo));
}

// --- Base ---

DialogoMontoAhorro::DialogoMontoAhorro(QWidget* ventana, int anchoVentana, const QString& titulo)
    : DialogoAdaptableAhorro(ventana, anchoVentana, titulo) {}

// Creates the field and keeps it in monto_, which montoLeido(), ponerError() and terminar() use
// without a null check. controlFinal is an optional widget placed in the field.
AppTextfieldRedondeado* DialogoMontoAhorro::crearMonto(QWidget* controlFinal) {
    OpcionesCampoMontoAhorro o;
    o.nombre = QStringLiteral("monto");
    o.controlFinal = controlFinal;
    o.alEnviar = [this] { aceptar(); };
    monto_ = campoMontoAhorro(o);
    return monto_;
}

AppTextfieldRedondeado* DialogoMontoAhorro::crearNota() {
    nota_ = campoNotaAhorro();
    return nota_;
}

// Closes the construction of each dialog, once its content is complete. The handlers call
// aceptar() at click time, when the derived object is fully built, so its own version runs.
void DialogoMontoAhorro::terminar(QWidget* contenido, const QString& textoAceptar) {
    auto* cancelar = botonCancelarAhorro();
    auto* aceptarBtn = botonAceptarAhorro(textoAceptar);
    connect(cancelar, &QPushButton::clicked, this, [this] { cerrar(); });
    connect(aceptarBtn, &QPushButton::clicked, this, [this] { aceptar(); });
    armar(contenido, cancelar, aceptarBtn);
    // Focus waits for the event loop, after the constructor has returned. The QPointer avoids
    // touching an editor that was destroyed before then.
    QTimer::singleShot(0, monto_->editor(), [e = QPointer<QWidget>(monto_->editor())] {
        if (e) e->setFocus(Qt::OtherFocusReason);
    });
}

// Blank or unreadable text comes back as 0, so the "mayor a 0" check in each aceptar() also covers
// an empty field.
double DialogoMontoAhorro::montoLeido() const {
    return montoDesdeTexto(monto_->texto());
}

QString DialogoMontoAhorro::notaLeida() const {
    // A dialog that never called crearNota() simply returns an empty note.
    return nota_ ? nota_->texto().trimmed() : QString();
}

// An empty string removes the error, which is how each aceptar() clears the mark of an earlier
// attempt.
void DialogoMontoAhorro::ponerError(const QString& error) {
    monto_->setError(error);
}

// --- Depósito y retiro ---

DialogoOperacionAhorro::DialogoOperacionAhorro(QWidget* ventana, int anchoVentana, Datos datos)
    : DialogoMontoAhorro(ventana, anchoVentana,
                         (datos.retiro ? QStringLiteral("Retirar de ") : QStringLiteral("Depositar en ")) +
                             datos.nombre)
    , d_(std::move(datos))
    , grupoElegido_(d_.grupoInicial) {
    // datos has been moved into d_ by now, so the body must read d_. The title could still use
    // datos because the base class is initialised before the members.
    setObjectName(d_.retiro ? QStringLiteral("dialogoRetiroAhorro")
                            : QStringLiteral("dialogoDepositoAhorro"));
    auto* contenido = new QWidget;
    auto* col = columnaDialogo(contenido);
    col->addWidget(textoDialogoAhorro(QStringLiteral("Ahorrado ") + formatoMoneda(d_.saldo),
                                      QStringLiteral("tituloMediano"), QStringLiteral("ahorrado")));
    // Only a withdrawal has a balance to empty, so a deposit passes a null button and skips the
    // connection below.
    QPushButton* todo = d_.retiro ? botonTodo() : nullptr;
    col->addWidget(crearMonto(todo));
    if (todo) {
        // Writes the whole balance into the field, 1250.5 as "1250.50", and drops any error left
        // by an earlier amount.
        connect(todo, &QPushButton::clicked, this, [this] {
            campoMonto()->setTexto(dosDecimalesSinMiles(d_.saldo));
            ponerError({});
        });
    }
    metodoFuente_ = new MetodoFuenteAhorro(
        d_.retiro ? QStringLiteral("Va a") : QStringLiteral(u"Salió de"),
        d_.retiro ? QStringLiteral(u"Se suma a tu «A entregar» en el corte de caja.")
                  : QStringLiteral(u"Se descuenta de tu «A entregar» en el corte de caja."));
    col->addWidget(metodoFuente_);
    aviso_ = avisoDialogoAhorro(QStringLiteral("avisoBolsaPersonal"));
    col->addWidget(aviso_);
    // Without groups no combo is created, and grupoElegido_ keeps the initial group it was given,
    // which aceptar() still returns.
    if (!d_.grupos.isEmpty()) {
        col->addWidget(textoDialogoAhorro(QStringLiteral("Anotar en"), QStringLiteral("etiquetaMediana")));
        // The combo writes the choice straight into grupoElegido_ through the pointer, so no
        // handler is needed here.
        grupo_ = comboGruposAhorro(
            this, d_.retiro ? QStringLiteral("Retiros (general)") : QStringLiteral(u"Depósitos (general)"),
            d_.grupos, &grupoElegido_);
        col->addWidget(grupo_);
    }
    col->addWidget(crearNota());
    comprobante_ = new SelectorComprobanteAhorro;
    col->addWidget(comprobante_);
    // The notice depends on both the amount and the source, so a change in either repaints it.
    connect(campoMonto()->lineaEdicion(), &QLineEdit::textChanged, this, [this] { pintarAviso(); });
    connect(metodoFuente_, &MetodoFuenteAhorro::fuenteCambio, this, [this] { pintarAviso(); });
    // The first paint is done by hand, since no signal has fired since the connections were made.
    pintarAviso();
    terminar(contenido, d_.retiro ? QStringLiteral("Retirar") : QStringLiteral("Depositar"));
}

void DialogoOperacionAhorro::pintarAviso() {
    const auto texto =
        avisoBolsaPersonalAhorro(d_.disponiblePersonal, d_.retiro, metodoFuente_->fuente(), montoLeido());
    aviso_->setText(texto.value_or(QString()));
    // Hidden when there is nothing to say, so an empty label leaves no gap in the column.
    aviso_->setVisible(texto.has_value());
}

void DialogoOperacionAhorro::aceptar() {
    const double monto = montoLeido();
    if (monto <= 0) return ponerError(kMontoMayorACero);
    // The balance limits withdrawals only; a deposit may be any positive amount.
    if (d_.retiro && monto > d_.saldo + kHolguraAhorro) return ponerError(noAlcanza(d_.saldo));
    ponerError({});
    DatosOperacionAhorro r;
    // Rounded after the checks: withdrawing 100.004 from a balance of 100 passes within the slack
    // and is delivered as 100.00.
    r.monto = centavosAhorro(monto);
    r.metodoPago = metodoFuente_->metodo();
    r.fuente = metodoFuente_->fuente();
    r.nota = notaLeida();
    r.nombreGrupo = grupoElegido_;
    r.comprobante = comprobante_->comprobante();
    cerrar(QVariant::fromValue(r));
}

// The parameters are taken by value because the coroutine outlives the caller's expression; they
// stay in its frame while the dialog is open.
QCoro::Task<std::optional<DatosOperacionAhorro>> DialogoOperacionAhorro::mostrar(QWidget* contexto,
                                                                                 Datos datos, Guardar guardar) {
    QWidget* ventana = ventanaParaOverlay(contexto);
    if (!ventana) co_return std::nullopt;
    auto* dialogo = new DialogoOperacionAhorro(ventana, anchoParaDialogoAhorro(ventana), std::move(datos));
    // Attached before esperar() opens the dialog. The caller's function already takes the struct,
    // so it is passed on without an adapter.
    if (guardar) dialogo->guardarAntesDeCerrar(guardadoDeDialogoAhorro<DatosOperacionAhorro>(std::move(guardar)));
    auto espera = esperar<DatosOperacionAhorro>(dialogo);
    co_return co_await std::move(espera);
}

// --- Pagar una deuda ---

DialogoPagarDeudaAhorro::DialogoPagarDeudaAhorro(QWidget* ventana, int anchoVentana, const QString& nombre,
                                                 const TitularCxp& titular, double saldo)
    : DialogoMontoAhorro(ventana, anchoVentana, QStringLiteral("Pagar deuda con ") + nombre)
    , deuda_(titular.saldo)
    , saldo_(saldo) {
    // From titular only the balance is kept, as deuda_; the name and type are used just to write
    // the labels.
    setObjectName(QStringLiteral("dialogoPagarDeudaAhorro"));
    auto* contenido = new QWidget;
    auto* col = columnaDialogo(contenido);
    col->addWidget(
        textoDialogoAhorro(titular.nombre + QStringLiteral(u" · ") +
                               (titular.tipo == TipoTitularCxp::proveedor ? QStringLiteral("Proveedor")
                                                                          : QStringLiteral("Otro")),
                           QStringLiteral("tituloMediano"), QStringLiteral("titular")));
    col->addWidget(textoDialogoAhorro(QStringLiteral("Se debe ") + formatoMoneda(deuda_) +
                                          QStringLiteral(u" · Ahorrado ") + formatoMoneda(saldo_),
                                      QStringLiteral("cuerpoMediano"), QStringLiteral("deuda")));
    col->addWidget(crearMonto());
    // Starts with the largest payment that both limits admit, so accepting without typing pays all
    // that can be paid. It needs the field made on the line before.
    campoMonto()->setTexto(dosDecimalesSinMiles(maximoPagoDeudaAhorro(deuda_, saldo_)));
    col->addWidget(crearNota());
    col->addWidget(textoDialogoAhorro(
        QStringLiteral(u"El abono aparece en Deudas con fuente «Ahorro». Para anularlo hazlo desde Ahorros."),
        QStringLiteral("cuerpoPequeno"), QStringLiteral("avisoAbono")));
    terminar(contenido, QStringLiteral("Pagar"));
}

void DialogoPagarDeudaAhorro::aceptar() {
    const double monto = montoLeido();
    if (monto <= 0) return ponerError(kMontoMayorACero);
    // The savings balance is checked before the debt, which decides the message when both are
    // exceeded. Owing 500 with 300 saved, 600 gets the balance message; owing 200 with 300 saved,
    // 250 gets the debt one.
    if (monto > saldo_ + kHolguraAhorro) return ponerError(noAlcanza(saldo_));
    if (monto > deuda_ + kHolguraAhorro)
        return ponerError(QStringLiteral("Solo se deben ") + formatoMoneda(deuda_));
    ponerError({});
    // The struct is filled by position, so the amount and note must follow the order of its
    // fields.
    cerrar(QVariant::fromValue(DatosPagoDeudaAhorro{centavosAhorro(monto), notaLeida()}));
}

QCoro::Task<std::optional<DatosPagoDeudaAhorro>>
DialogoPagarDeudaAhorro::mostrar(QWidget* contexto, QString nombre, TitularCxp titular, double saldo,
                                 Guardar guardar) {
    QWidget* ventana = ventanaParaOverlay(contexto);
    // A missing window is reported as a cancel, so callers do not have to tell the two apart.
    if (!ventana) co_return std::nullopt;
    auto* dialogo =
        new DialogoPagarDeudaAhorro(ventana, anchoParaDialogoAhorro(ventana), nombre, titular, saldo);
    if (guardar) dialogo->guardarAntesDeCerrar(guardadoDeDialogoAhorro<DatosPagoDeudaAhorro>(std::move(guardar)));
    auto espera = esperar<DatosPagoDeudaAhorro>(dialogo);
    co_return co_await std::move(espera);
}

// --- Rendimiento ---

DialogoRendimientoAhorro::DialogoRendimientoAhorro(QWidget* ventana, int anchoVentana, const QString& nombre)
    : DialogoMontoAhorro(ventana, anchoVentana, QStringLiteral("Rendimiento de ") + nombre) {
    setObjectName(QStringLiteral("dialogoRendimientoAhorro"));
    auto* contenido = new QWidget;
    auto* col = columnaDialogo(contenido);
    col->addWidget(textoDialogoAhorro(
        QStringLiteral(u"Intereses que generó el ahorro. No sale de Caja, Banco ni de tu bolsa."),
        QStringLiteral("cuerpoMediano"), QStringLiteral("explicacion")));
    col->addWidget(crearMonto());
    col->addWidget(crearNota());
    comprobante_ = new SelectorComprobanteAhorro;
    col->addWidget(comprobante_);
    terminar(contenido, QStringLiteral("Registrar"));
}

// There is no upper limit here: interest adds to the savings, so neither a balance nor a debt
// bounds it.
void DialogoRendimientoAhorro::aceptar() {
    const double monto = montoLeido();
    if (monto <= 0) return ponerError(kMontoMayorACero);
    ponerError({});
    cerrar(QVariant::fromValue(
        DatosRendimientoAhorro{centavosAhorro(monto), notaLeida(), comprobante_->comprobante()}));
}

QCoro::Task<std::optional<DatosRendimientoAhorro>> DialogoRendimientoAhorro::mostrar(QWidget* contexto,
                                                                                     QString nombre,
                                                                                     Guardar guardar) {
    QWidget* ventana = ventanaParaOverlay(contexto);
    if (!ventana) co_return std::nullopt;
    auto* dialogo = new DialogoRendimientoAhorro(ventana, anchoParaDialogoAhorro(ventana), nombre);
    if (guardar)
        dialogo->guardarAntesDeCerrar(guardadoDeDialogoAhorro<DatosRendimientoAhorro>(std::move(guardar)));
    // The result is empty if the dialog closes without a value or with one that is not a
    // DatosRendimientoAhorro.
    auto espera = esperar<DatosRendimientoAhorro>(dialogo);
    co_return co_await std::move(espera);
}

// --- Transferencia ---

DialogoTransferirAhorro::DialogoTransferirAhorro(QWidget* ventana, int anchoVentana,
                                                 const QList<QPair<qint64, QString>>& destinos,
                                                 const QString& nombre, double saldo)
    : DialogoMontoAhorro(ventana, anchoVentana, QStringLiteral("Transferir de ") + nombre)
    , saldo_(saldo) {
    setObjectName(QStringLiteral("dialogoTransferirAhorro"));
    auto* contenido = new QWidget;
    auto* col = columnaDialogo(contenido);
    col->addWidget(textoDialogoAhorro(QStringLiteral("Ahorrado ") + formatoMoneda(saldo_),
                                      QStringLiteral("tituloMediano"), QStringLiteral("ahorrado")));
    col->addWidget(textoDialogoAhorro(QStringLiteral("Va a"), QStringLiteral("etiquetaMediana")));
    destino_ = new QComboBox;
    destino_->setObjectName(QStringLiteral("destino"));
    destino_->setPlaceholderText(QStringLiteral("Va a"));
    for (const auto& [id, texto] : destinos)
        destino_->addItem(texto, id);
    // Adding the first item to an empty QComboBox selects it. Going back to -1 shows the
    // placeholder and keeps the combo from displaying a destination while destinoElegido_ is still
    // empty.
    destino_->setCurrentIndex(-1);
    col->addWidget(destino_);
    // Reacts to the user's choice only, so the setCurrentIndex in elegirDestino() does not come
    // back here. The account id is taken from the item data, not from the position.
    connect(destino_, &QComboBox::activated, this,
            [this](int i) { elegirDestino(destino_->itemData(i).toLongLong()); });
    col->addWidget(crearMonto());
    col->addWidget(crearNota());
    terminar(contenido, QStringLiteral("Transferir"));
}

// Serves both the combo and direct calls: it stores the id, then moves the combo only if that id
// is listed and not already showing. It ends by clearing the error, since a missing destination is
// reported on the amount field.
void DialogoTransferirAhorro::elegirDestino(qint64 idAhorro) {
    destinoElegido_ = idAhorro;
    const int i = destino_->findData(idAhorro);
    if (i >= 0 && destino_->currentIndex() != i) destino_->setCurrentIndex(i);
    ponerError({});
}

void DialogoTransferirAhorro::aceptar() {
    const double monto = montoLeido();
    // Comes first, so with neither a destination nor an amount the user is asked for the
    // destination. The check also makes the dereference in the final struct valid.
    if (!destinoElegido_) return ponerError(QStringLiteral(u"Elige a qué ahorro va"));
    if (monto <= 0) return ponerError(kMontoMayorACero);
    if (monto > saldo_ + kHolguraAhorro) return ponerError(noAlcanza(saldo_));
    ponerError({});
    cerrar(
        QVariant::fromValue(DatosTransferenciaAhorro{*destinoElegido_, centavosAhorro(monto), notaLeida()}));
}

// The list and name are by-value parameters held in the coroutine frame; the constructor takes
// what it needs from them while filling the combo and the title.
QCoro::Task<std::optional<DatosTransferenciaAhorro>>
DialogoTransferirAhorro::mostrar(QWidget* contexto, QList<QPair<qint64, QString>> destinos, QString nombre,
                                 double saldo, Guardar guardar) {
    QWidget* ventana = ventanaParaOverlay(contexto);
    if (!ventana) co_return std::nullopt;
    auto* dialogo =
        new DialogoTransferirAhorro(ventana, anchoParaDialogoAhorro(ventana), destinos, nombre, saldo);
    if (guardar)
        dialogo->guardarAntesDeCerrar(guardadoDeDialogoAhorro<DatosTransferenciaAhorro>(std::move(guardar)));
    auto espera = esperar<DatosTransferenciaAhorro>(dialogo);
    co_return co_await std::move(espera);
}

} // namespace nuvra
