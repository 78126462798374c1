/*
 * Builds the filter bar and keeps it in step with the controller, which holds all the state:
 * dates, search text, selected client, debt and suggestions. User actions go out as controller
 * calls, the asynchronous ones through lanzar, and results come back when the reactive parts read
 * the controller's values again and rewrite labels, debt box and suggestion strip. The widgets
 * keep no copy of that state apart from the plain lines of the debt box.
 */
#include "modulos/ventas/cobranza/cobranza_filtros.h"

#include "core/formato/formato_moneda.h"
#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_textfield_redondeado.h"
#include "core/ui/boton_fila.h"
#include "core/ui/boton_icono.h"
#include "core/ui/selector_cliente.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "modulos/ventas/cobranza/cobranza_barra_abonar.h"
#include "modulos/ventas/cobranza/cobranza_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace nuvra {

namespace {

const QString kOrigenFiltrosCobranza = QStringLiteral("Cobranza");
constexpr int kAltoSugerenciasCobranza = 36;

// El selector de clientes con el texto del campo; el elegido pasa a ser el cliente de la caja.
// Ligada al controlador.
QCoro::Task<> elegirClienteFiltrosCobranza(CobranzaController& c, QWidget* contexto, QString texto) {
    SelectorCliente::Opciones op;
    op.textoBusquedaInicial = texto;
    auto tarea = SelectorCliente::mostrarDialogo(contexto, op);
    const std::optional<Cliente> elegido = co_await std::move(tarea);
    // Leaving the selector without a choice keeps the current client untouched.
    if (!elegido) co_return;
    const Cliente cliente = *elegido;
    // c is a reference used after the wait for the dialog, so the controller has to be still alive
    // when the dialog answers.
    auto tarea2 = c.seleccionarClienteBusqueda(cliente);
    co_await std::move(tarea2);
}

QString sinSimboloFiltrosCobranza(double monto) {
    return formatoMoneda(monto, {.simbolo = false});
}

} // namespace

CobranzaFiltros::CobranzaFiltros(CobranzaController& c, QWidget* parent)
    : QWidget(parent)
    , c_(c) {
    setObjectName(QStringLiteral("cobranzaFiltros"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(12, 8, 12, 8);
    v->setSpacing(6);

    // Fechas del historial y la deuda del cliente.
    auto* fila1 = new QHBoxLayout;
    // chipFecha_ also fills in the label pointer passed as its last argument, which the first
    // reactive part below writes to.
    auto* desde = chipFecha_(QStringLiteral("Desde"), QStringLiteral("fechaInicio"), fechaInicio_);
    auto* hasta = chipFecha_(QStringLiteral("Hasta"), QStringLiteral("fechaFin"), fechaFin_);
    connect(desde, &QPushButton::clicked, this,
            [this] { lanzar(c_.elegirFechaInicio(this), kOrigenFiltrosCobranza); });
    connect(hasta, &QPushButton::clicked, this, [this] { lanzar(c_.elegirFechaFin(this), kOrigenFiltrosCobranza); });
    // Both dates share the free width equally, while the debt box, without stretch, takes the
    // width its text asks for.
    fila1->addWidget(desde, 1);
    fila1->addWidget(hasta, 1);
    chipDeuda_ = new QLabel(this);
    chipDeuda_->setObjectName(QStringLiteral("chipDeuda"));
    chipDeuda_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The format is fixed to rich text instead of being detected, so variable text placed in this
    // label must be escaped, as redibujarDeuda_ does.
    chipDeuda_->setTextFormat(Qt::RichText);
    fila1->addWidget(chipDeuda_);
    v->addLayout(fila1);

    // "Cliente o folio" y el estado de cuenta.
    auto* fila2 = new QHBoxLayout;
    auto* buscar = new BotonIcono(QStringLiteral("search"), QStringLiteral("Buscar"), QStringLiteral("buscarCliente"));
    AppTextfieldRedondeado::Opciones op;
    op.nombre = QStringLiteral("clienteCtrl");
    op.etiqueta = QStringLiteral("Cliente o folio");
    op.compacto = true;
    op.controlFinal = buscar;
    campo_ = new AppTextfieldRedondeado(op, this);
    enlazarCampoCobranza(campo_, c_.clienteCtrl);
    // textEdited fires only when the user types, not when code sets the text, so filling the field
    // from the controller does not start another suggestion search.
    connect(campo_->lineaEdicion(), &QLineEdit::textEdited, this,
            [this](const QString& t) { c_.onClienteTextoChanged(t); });
    // Enter always goes to the controller's search, whereas the search button goes through
    // buscarOElegir_ and may open the client selector instead.
    connect(campo_->lineaEdicion(), &QLineEdit::returnPressed, this,
            [this] { lanzar(c_.buscarClienteOFolio(), kOrigenFiltrosCobranza); });
    connect(buscar, &QToolButton::clicked, this, [this] { buscarOElegir_(); });
    fila2->addWidget(campo_, 1);
    auto* estadoCuenta =
        new BotonIcono(QStringLiteral("print"), QStringLiteral("Estado de cuenta"), QStringLiteral("estadoCuenta"));
    connect(estadoCuenta, &QToolButton::clicked, this,
            [this] { lanzar(c_.generarEstadoCuentaPdfCliente(), kOrigenFiltrosCobranza); });
    fila2->addWidget(estadoCuenta);
    v->addLayout(fila2);

    // Las sugerencias, en una tira que se desplaza de lado.
    sugerencias_ = new QScrollArea(this);
    sugerencias_->setObjectName(QStringLiteral("sugerenciasClientes"));
    // The strip has a fixed height and no vertical bar: chips are 36 - 8 = 28 px high, and a long
    // list scrolls sideways.
    sugerencias_->setFixedHeight(kAltoSugerenciasCobranza);
    sugerencias_->setFrameShape(QFrame::NoFrame);
    sugerencias_->setWidgetResizable(true);
    sugerencias_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* tira = new QWidget;
    filaSugerencias_ = new QHBoxLayout(tira);
    filaSugerencias_->setContentsMargins(0, 0, 0, 0);
    filaSugerencias_->setSpacing(6);
    sugerencias_->setWidget(tira);
    v->addWidget(sugerencias_);

    // The reactive parts come last because their callbacks use the widgets created above without
    // checking for null. They are separate so that a change of date, for instance, does not
    // rebuild the suggestion chips.
    parteReactiva(this, [this] {
        fechaInicio_->setText(CobranzaController::formatearFechaUi(c_.fechaInicio.value()));
        fechaFin_->setText(CobranzaController::formatearFechaUi(c_.fechaFin.value()));
    });
    parteReactiva(this, [this] { redibujarDeuda_(); });
    parteReactiva(this, [this] { redibujarSugerencias_(); });
}

// Returns the button and leaves in fecha the label for the date, still without text. The label's
// object name derives from the button's: "fechaInicio" gives "fechaInicioTexto".
QPushButton* CobranzaFiltros::chipFecha_(const QString& titulo, const QString& nombre, QLabel*& fecha) {
    auto* b = new BotonFila(this);
    b->setObjectName(nombre);
    b->setProperty("tipo", QStringLiteral("contorno"));
    b->setMinimumHeight(44);
    auto* h = new QHBoxLayout(b);
    h->setContentsMargins(8, 2, 4, 2);
    h->setSpacing(4);
    auto* icono = new QLabel(b);
    icono->setPixmap(
        iconoMaterial(QStringLiteral("calendar_today"), AppTheme::actual().colores.primary, 18).pixmap(18, 18));
    // The icon and both labels lie on top of the button; without this attribute they, and not the
    // button, would be the target of the mouse.
    icono->setAttribute(Qt::WA_TransparentForMouseEvents);
    h->addWidget(icono);
    auto* col = new QVBoxLayout;
    col->setSpacing(0);
    auto* t = new QLabel(titulo, b);
    t->setProperty("estiloTexto", QStringLiteral("etiquetaPequena"));
    t->setAttribute(Qt::WA_TransparentForMouseEvents);
    fecha = new QLabel(b);
    fecha->setObjectName(nombre + QStringLiteral("Texto"));
    fecha->setAttribute(Qt::WA_TransparentForMouseEvents);
    col->addWidget(t);
    col->addWidget(fecha);
    h->addLayout(col);
    h->addStretch(1);
    return b;
}

// Each branch fills two parallel lists: renglonesDeuda_ with plain text, which renglonesDeuda()
// exposes, and html with the same lines plus colour and weight. Both must change together, or the
// exposed text would no longer match what is displayed.
void CobranzaFiltros::redibujarDeuda_() {
    const auto& colores = AppTheme::actual().colores;
    const QString error = colores.error.name();
    // A theme without a container colour falls back to the error colour itself, softened by the
    // same 35 % opacity.
    QColor fondo = colores.errorContainer.isValid() ? colores.errorContainer : colores.error;
    fondo.setAlphaF(0.35);
    chipDeuda_->setStyleSheet(QStringLiteral("QLabel#chipDeuda { background: rgba(%1,%2,%3,%4); border-radius: 8px; "
                                             "padding: 4px 10px; }")
                                  .arg(fondo.red())
                                  .arg(fondo.green())
                                  .arg(fondo.blue())
                                  .arg(fondo.alphaF()));
    // The text is escaped before it goes inside the tag, so a character such as "<" in it is shown
    // and not read as markup.
    auto negrita = [](const QString& texto, const QString& color) {
        return QStringLiteral("<b style=\"color:%1\">%2</b>").arg(color, texto.toHtmlEscaped());
    };
    QStringList html;
    // Without a client the box shows a dash instead of an amount, so that it is not taken for a
    // debt of zero.
    if (!c_.clienteSeleccionado.value()) {
        renglonesDeuda_ = {QStringLiteral("Deuda"), QStringLiteral(u"—")};
        html = {renglonesDeuda_[0], negrita(renglonesDeuda_[1], error)};
    } else {
        // Las listas de la deuda se leen aquí para que el cuadro siga sus cambios.
        (void)c_.notas.value();
        (void)c_.gruposCxc.value();
        (void)c_.gruposCxcAFavor.value();
        const DesgloseCuentaCliente d = c_.desgloseDeudaCliente();
        // With discounts there are three lines, otherwise label and total only. The minus sign is
        // part of the literal and the discount is formatted without symbol, so 1250.5 reads "Desc.
        // −1,250.50".
        if (d.tieneDescuentos()) {
            renglonesDeuda_ = {QStringLiteral("Subt. ") + formatoMoneda(d.subtotal),
                               QStringLiteral(u"Desc. \u2212") + sinSimboloFiltrosCobranza(d.descuentos),
                               QStringLiteral("Deuda ") + formatoMoneda(d.total())};
            html = {renglonesDeuda_[0].toHtmlEscaped(), negrita(renglonesDeuda_[1], QStringLiteral("#1565C0")),
                    negrita(renglonesDeuda_[2], error)};
        } else {
            renglonesDeuda_ = {QStringLiteral("Deuda"), formatoMoneda(d.total())};
            html = {renglonesDeuda_[0], negrita(renglonesDeuda_[1], error)};
        }
    }
    chipDeuda_->setText(QStringLiteral("<div align=\"right\">") + html.join(QStringLiteral("<br>")) +
                        QStringLiteral("</div>"));
}

void CobranzaFiltros::redibujarSugerencias_() {
    const QList<Cliente> lista = c_.clientesBusqueda.value();
    // takeAt hands over the layout item, which is deleted at once, but not its widget. The chip
    // waits for deleteLater because this can run as a result of that very chip's click, while its
    // signal is still being delivered. The final stretch is an item without a widget, hence the
    // check.
    while (QLayoutItem* item = filaSugerencias_->takeAt(0)) {
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
    for (const Cliente& cliente : lista) {
        const QString alias = cliente.aliasCliente.trimmed();
        // The chip is created without a parent; addWidget gives it to the strip. An alias made
        // only of spaces counts as missing and the client's name is used.
        auto* chip = new QPushButton(alias.isEmpty() ? cliente.nombreCliente : alias);
        chip->setObjectName(QStringLiteral("sugerenciaCliente"));
        chip->setProperty("tipo", QStringLiteral("chip"));
        chip->setProperty("estiloTexto", QStringLiteral("etiquetaPequena"));
        chip->setFixedHeight(kAltoSugerenciasCobranza - 8);
        // The client is captured by value because the list is local and is gone by the time the
        // chip is clicked.
        const Cliente elegido = cliente;
        connect(chip, &QPushButton::clicked, this,
                [this, elegido] { lanzar(c_.seleccionarClienteBusqueda(elegido), kOrigenFiltrosCobranza); });
        filaSugerencias_->addWidget(chip);
    }
    // The stretch pushes the chips to the left; it is removed and added again with them on each
    // redraw.
    filaSugerencias_->addStretch(1);
    sugerencias_->setVisible(!lista.isEmpty());
}

void CobranzaFiltros::buscarOElegir_() {
    // The text comes from the controller, to which the constructor bound the field. If it looks
    // like a folio it is searched directly; otherwise it becomes the initial text of the client
    // selector.
    const QString texto = c_.clienteCtrl.texto();
    if (CobranzaController::pareceFolio(texto)) {
        lanzar(c_.buscarClienteOFolio(), kOrigenFiltrosCobranza);
        return;
    }
    lanzar(elegirClienteFiltrosCobranza(c_, this, texto), kOrigenFiltrosCobranza);
}

} // namespace nuvra
