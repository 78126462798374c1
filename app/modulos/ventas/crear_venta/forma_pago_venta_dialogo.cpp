/*
 * Builds two full-screen modals, one that asks how a sale was paid and one that asks which credit
 * receipt to produce. Each mostrar hands a content builder and an actions builder to
 * AppModalPantallaCompleta and awaits an optional result. A choice travels back through
 * PaginaModal::cerrarCon as a std::any holding the same type that mostrar names as its template
 * argument, so the two must change together. In the payment modal, the chosen option id decides
 * which fields are visible and which values are read on confirmation.
 */
#include "modulos/ventas/crear_venta/forma_pago_venta_dialogo.h"

#include "core/theme/app_theme.h"
#include "core/ui/app_textfield_redondeado.h"
#include "modulos/ventas/services/venta_facturacion_sat_helper.h"

#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace nuvra {

namespace {

// Compares against the ASCII range because QChar::isDigit would also accept digits from other
// scripts. For example, "12-34" becomes "1234", and text without digits becomes an empty string.
QString soloCifrasPago(const QString& texto) {
    QString r;
    for (const QChar c : texto) {
        if (c >= u'0' && c <= u'9') r += c;
    }
    return r;
}

// The button is created without a parent, so the caller has to place it in a layout or hand it
// over to an owner.
QPushButton* botonFormaPago(const QString& texto, const char* nombre, const char* tipo) {
    auto* b = new QPushButton(texto);
    b->setObjectName(QString::fromLatin1(nombre));
    b->setProperty("tipo", QString::fromLatin1(tipo));
    return b;
}

} // namespace

// Falls back to "01" when the derived id is not in the option catalogue, so the body starts from
// an id that has been looked up or from this fixed default.
QString FormaPagoVentaDialogo::idOpcionInicial(const QString& claveInicial, const QString& tipoCobroInicial) {
    const QString id = idOpcionFormaPagoCobro(claveInicial, tipoCobroInicial);
    return opcionFormaPagoCobroPorId(id) ? id : QStringLiteral("01");
}

FormaPagoVentaCuerpo::FormaPagoVentaCuerpo(const OpcionesFormaPagoVenta& op,
                                           std::function<void(const FormaPagoCobroVenta&)> onConfirmar,
                                           QWidget* parent)
    : QWidget(parent)
    , onConfirmar_(std::move(onConfirmar))
    , idOpcion_(FormaPagoVentaDialogo::idOpcionInicial(op.claveInicial, op.tipoCobroInicial)) {
    setObjectName(QStringLiteral("formaPagoVentaCuerpo"));
    auto* c = new QVBoxLayout(this);
    c->setSpacing(10);
    auto* pregunta = new QLabel(QStringLiteral(u"¿Cómo pagó el cliente? Esta forma se usará al facturar."), this);
    pregunta->setWordWrap(true);
    c->addWidget(pregunta);
    // A notice made only of spaces counts as absent, but one that passes the test is shown
    // untrimmed.
    if (op.aviso && !op.aviso->trimmed().isEmpty()) {
        auto* aviso = new QLabel(*op.aviso, this);
        aviso->setObjectName(QStringLiteral("avisoFormaPago"));
        aviso->setWordWrap(true);
        aviso->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::actual().colores.tertiary.name()));
        c->addWidget(aviso);
    }
    auto* grupo = new QButtonGroup(this);
    const auto agregarRadio = [&](const QString& id, const QString& etiqueta) {
        auto* r = new QRadioButton(etiqueta, this);
        r->setObjectName(QStringLiteral("opcionPago_") + id);
        r->setProperty("idOpcion", id);
        // The initial check must come before the connect below. Otherwise toggled would run elegir
        // while the constructor is still building, and elegir uses terminacion_, which is created
        // further down.
        r->setChecked(id == idOpcion_);
        grupo->addButton(r);
        radios_ << r;
        c->addWidget(r);
        // The id is captured by value because the reference parameter is gone by the time the user
        // clicks. Changing option also emits toggled(false) from the old radio, which is ignored
        // so that elegir runs just for the new one.
        connect(r, &QRadioButton::toggled, this, [this, id](bool marcado) {
            if (marcado) elegir(id);
        });
        return r;
    };
    for (const OpcionFormaPagoCobro& o : opcionesFormaPagoCobro())
        agregarRadio(o.id, o.etiqueta);
    // The terminal entry is added by hand after the catalogue options, which is why mostrarCampos
    // and confirmar compare its id explicitly.
    if (op.permitirTerminalMp) {
        agregarRadio(QString::fromLatin1(FormaPagoVentaDialogo::kIdTerminal),
                     QStringLiteral("Terminal Mercado Pago (Point)"));
        auto* sub = new QLabel(QStringLiteral(u"Envía el monto a la terminal; 04 o 28 según la tarjeta"), this);
        sub->setObjectName(QStringLiteral("subtituloTerminalMp"));
        sub->setProperty("estiloTexto", QStringLiteral("cuerpoPequeno"));
        sub->setContentsMargins(28, 0, 0, 0);
        c->addWidget(sub);
    }

    AppTextfieldRedondeado::Opciones oFolio;
    oFolio.nombre = QStringLiteral("folioPago");
    oFolio.etiqueta = QStringLiteral(u"Folio o número de transferencia");
    oFolio.ayuda = QStringLiteral("Opcional");
    oFolio.mayusculas = AppTextfieldRedondeado::Mayusculas::todas;
    oFolio.largoMaximo = 40;
    folio_ = new AppTextfieldRedondeado(oFolio, this);
    folio_->setTexto(normalizarFolioPago(op.folioInicial));
    c->addWidget(folio_);

    AppTextfieldRedondeado::Opciones oTerm;
    oTerm.nombre = QStringLiteral("terminacionTarjeta");
    oTerm.etiqueta = QStringLiteral(u"Terminación del voucher (4 dígitos)");
    oTerm.teclado = Qt::ImhDigitsOnly;
    oTerm.largoMaximo = 4;
    oTerm.filtro = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}")), this);
    // Typing removes the error left by a failed confirmation; with no error pending it returns at
    // once, as happens when the initial text is set below.
    oTerm.alCambiar = [this](const QString&) {
        if (errorTerminacion_.isEmpty()) return;
        errorTerminacion_.clear();
        terminacion_->setError({});
    };
    terminacion_ = new AppTextfieldRedondeado(oTerm, this);
    // Filtering comes before cutting so that separators don't use up the four places: "12-345"
    // becomes "12345" and then "1234".
    terminacion_->setTexto(soloCifrasPago(op.terminacionInicial).left(4));
    c->addWidget(terminacion_);

    auto* continuar = botonFormaPago(QStringLiteral("Continuar"), "continuarFormaPago", "lleno");
    continuar->setParent(this);
    connect(continuar, &QPushButton::clicked, this, [this] { confirmar(); });
    c->addWidget(continuar);
    c->addStretch();
    mostrarCampos();
}

// Keeps the id, the radios and the visible fields in step, whether the change comes from a click
// or from a direct call. Checking a radio here emits toggled and re-enters this method once; the
// nested call finds it already checked, so the recursion ends there.
void FormaPagoVentaCuerpo::elegir(const QString& id) {
    idOpcion_ = id;
    errorTerminacion_.clear();
    terminacion_->setError({});
    for (QRadioButton* r : std::as_const(radios_)) {
        if (r->property("idOpcion").toString() == id && !r->isChecked()) r->setChecked(true);
    }
    mostrarCampos();
}

// Hiding a field doesn't erase it, so its text is still there if the user returns to that option.
// An id without a catalogue entry hides both fields.
void FormaPagoVentaCuerpo::mostrarCampos() {
    const auto opcion = opcionFormaPagoCobroPorId(idOpcion_);
    const bool terminal = idOpcion_ == QLatin1String(FormaPagoVentaDialogo::kIdTerminal);
    folio_->setVisible(!terminal && opcion && opcion->requiereFolio);
    terminacion_->setVisible(!terminal && opcion && opcion->requiereTerminacion);
}

void FormaPagoVentaCuerpo::confirmar() {
    if (idOpcion_ == QLatin1String(FormaPagoVentaDialogo::kIdTerminal)) {
        // The values are positional, so reordering the members of FormaPagoCobroVenta would change
        // their meaning here. The final true is what sets this result apart from the manual path,
        // which leaves that member at its default.
        if (onConfirmar_)
            onConfirmar_({QStringLiteral("04"), {}, {}, QStringLiteral("TARJETA_CREDITO"), true});
        return;
    }
    // The argument of value_or is evaluated even when the option is found, so the catalogue must
    // never be empty.
    const OpcionFormaPagoCobro o = opcionFormaPagoCobroPorId(idOpcion_).value_or(opcionesFormaPagoCobro().first());
    FormaPagoCobroVenta r;
    r.formaPagoSat = o.formaPagoSat;
    r.tipoCobro = o.tipoCobro;
    if (o.requiereTerminacion) {
        // A rejected termination shows its error and returns before the callback, which leaves the
        // modal open for correction.
        if (const auto error = validarTerminacionTarjetaBaucher(terminacion_->texto())) {
            errorTerminacion_ = *error;
            terminacion_->setError(errorTerminacion_);
            return;
        }
        r.terminacionTarjeta = soloCifrasPago(terminacion_->texto());
    }
    // The folio is optional, so it is normalised but not validated. Reading it just for options
    // that require it keeps out text typed earlier under another option.
    if (o.requiereFolio) r.folioPago = normalizarFolioPago(folio_->texto());
    if (onConfirmar_) onConfirmar_(r);
}

// The options are copied into the builder because it may run after the caller's object is gone.
// QPointer turns null if the page is destroyed first, making a late confirmation do nothing.
ConstructorContenidoModal FormaPagoVentaDialogo::contenido(const OpcionesFormaPagoVenta& opciones) {
    return [opciones](PaginaModal& pagina) -> QWidget* {
        QPointer<PaginaModal> p(&pagina);
        return new FormaPagoVentaCuerpo(opciones, [p](const FormaPagoCobroVenta& r) {
            if (p) p->cerrarCon(std::any(r));
        });
    };
}

ConstructorAccionesModal FormaPagoVentaDialogo::acciones() {
    return [](PaginaModal& pagina) -> QList<QWidget*> {
        auto* cancelar = botonFormaPago(QStringLiteral("Cancelar"), "cancelarFormaPago", "texto");
        QPointer<PaginaModal> p(&pagina);
        QObject::connect(cancelar, &QPushButton::clicked, cancelar, [p] {
            // An empty std::any marks a cancellation, as opposed to the filled one sent on
            // confirmation.
            if (p) p->cerrarCon(std::any());
        });
        return {cancelar};
    };
}

// Takes the options by value so they live in the coroutine frame; a reference could dangle once
// the coroutine suspends.
QCoro::Task<std::optional<FormaPagoCobroVenta>> FormaPagoVentaDialogo::mostrar(OpcionesFormaPagoVenta opciones) {
    QWidget* context = opciones.context;
    auto tarea = AppModalPantallaCompleta::mostrarConAcciones<FormaPagoCobroVenta>(
        acciones(), contenido(opciones), QStringLiteral("Forma de pago"), context);
    co_return co_await std::move(tarea);
}

ConstructorContenidoModal SalidaComprobanteCreditoDialogo::contenido() {
    return [](PaginaModal&) -> QWidget* {
        auto* l = new QLabel(QStringLiteral(u"¿Qué documento deseas generar para el cliente?"));
        l->setObjectName(QStringLiteral("preguntaComprobanteCredito"));
        l->setWordWrap(true);
        return l;
    };
}

ConstructorAccionesModal SalidaComprobanteCreditoDialogo::acciones() {
    return [](PaginaModal& pagina) -> QList<QWidget*> {
        QPointer<PaginaModal> p(&pagina);
        QList<QWidget*> r;
        const auto agregar = [&](const QString& texto, const char* nombre, const char* tipo,
                                 SalidaComprobanteCredito valor) {
            auto* b = botonFormaPago(texto, nombre, tipo);
            // Copies p and valor, unlike the enclosing lambda, which captures by reference: the
            // click arrives after this builder has returned and its locals no longer exist.
            QObject::connect(b, &QPushButton::clicked, b, [p, valor] {
                if (p) p->cerrarCon(std::any(valor));
            });
            r << b;
        };
        // Postponing closes with a real value, masTarde, so the caller can tell it from a modal
        // closed without an answer.
        agregar(QStringLiteral(u"Más tarde"), "comprobanteMasTarde", "texto", SalidaComprobanteCredito::masTarde);
        agregar(QStringLiteral("Ticket"), "comprobanteTicket", "contorno", SalidaComprobanteCredito::ticket);
        agregar(QStringLiteral("Carta"), "comprobanteCarta", "contorno", SalidaComprobanteCredito::carta);
        agregar(QStringLiteral("Ambos"), "comprobanteAmbos", "lleno", SalidaComprobanteCredito::ambos);
        return r;
    };
}

QCoro::Task<std::optional<SalidaComprobanteCredito>> SalidaComprobanteCreditoDialogo::mostrar(QWidget* context) {
    auto tarea = AppModalPantallaCompleta::mostrarConAcciones<SalidaComprobanteCredito>(
        acciones(), contenido(), QStringLiteral(u"Comprobante de compra a crédito"), context);
    co_return co_await std::move(tarea);
}

} // namespace nuvra
