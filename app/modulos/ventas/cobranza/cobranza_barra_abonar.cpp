/*
 * Draws the bar that registers a payment, an adjustment or a settlement, as three pages of one
 * stack. The controller holds the mode, the amounts and the method: fields are tied to its
 * editable texts, buttons call it, and redibujar_ repaints the whole bar from its values. There is
 * a single method selector and a single action button, which move to the page in use instead of
 * being repeated. The constructor must create every widget before the reactive block at its end,
 * because redibujar_ uses them without null checks.
 */
#include "modulos/ventas/cobranza/cobranza_barra_abonar.h"

#include "core/formato/formato_moneda.h"
#include "core/theme/app_theme.h"
#include "core/ui/app_textfield_redondeado.h"
#include "core/ui/indicador_circular.h"
#include "core/ui/texto_lineas.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "marco/texto_editable.h"
#include "modulos/ventas/cobranza/cobranza_controller.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <initializer_list>
#include <tuple>

namespace nuvra {

namespace {

const QString kOrigenBarraCobranza = QStringLiteral("Cobranza");
// Must match the code in the methods table, since this constant is what filters that entry out and
// what replaces it on display.
const QString kTerminalBarraCobranza = QStringLiteral("TERMINAL_MP");

// The code is what the selector stores as item data and what reaches metodoPago; the two texts are
// for display only.
struct MetodoBarraCobranza {
    const char16_t* codigo;
    const char16_t* entrada;
    const char16_t* elegido;
};

// Lo que se lee en la lista abierta y lo que se ve ya elegido ("Terminal MP").
constexpr MetodoBarraCobranza kMetodosBarraCobranza[] = {
    {u"EFECTIVO", u"Efectivo", u"Efectivo"},
    {u"TRANSFERENCIA", u"Transferencia", u"Transferencia"},
    {u"TARJETA", u"Tarjeta", u"Tarjeta"},
    {u"TERMINAL_MP", u"Terminal Mercado Pago", u"Terminal MP"}};

// This number is at once the id of the mode button and the page index in filas_, so the pages must
// be added in the order payment, adjustment, settlement. Changing one without the others would
// show the wrong form for a mode.
int indiceModoBarraCobranza(ModoCobroCobranza m) {
    return m == ModoCobroCobranza::abono ? 0 : m == ModoCobroCobranza::ajuste ? 1 : 2;
}

QLabel* etiquetaPequenaBarraCobranza(const QString& texto, const QString& nombre, QWidget* parent) {
    auto* l = new QLabel(texto, parent);
    l->setObjectName(nombre);
    l->setProperty("estiloTexto", QStringLiteral("cuerpoPequeno"));
    return l;
}

// Quita el widget de los lugares donde pudo estar y lo pone en el destino.
void moverAlLugarBarraCobranza(QWidget* w, std::initializer_list<QHBoxLayout*> lugares, QHBoxLayout* destino) {
    // Leaving early keeps a widget that is already in place from being taken out and appended
    // again at the end.
    if (destino->indexOf(w) >= 0) return;
    for (auto* l : lugares)
        l->removeWidget(w);
    // The method selector gets the stretch and fills the free width, while the action button keeps
    // its natural size.
    destino->addWidget(w, qobject_cast<QComboBox*>(w) ? 1 : 0);
}

} // namespace

// Ties a field and a controller text in both directions, starting from the text's current value.
// textEdited fires for typing but not for setText, so a change coming from the controller is not
// sent back as if the user had typed it.
void enlazarCampoCobranza(AppTextfieldRedondeado* campo, TextoEditable& texto) {
    QLineEdit* linea = campo->lineaEdicion();
    linea->setText(texto.texto());
    QObject::connect(linea, &QLineEdit::textEdited, &texto, &TextoEditable::ponerTexto);
    QObject::connect(&texto, &TextoEditable::textoCambiado, linea, [linea](const QString& t) {
        // After the user types, the text notifies this same field. Without the comparison, setText
        // would run on each keystroke and send the cursor to the end, which makes editing in the
        // middle impossible.
        if (linea->text() != t) linea->setText(t);
    });
}

CobranzaBarraAbonar::CobranzaBarraAbonar(CobranzaController& c, QWidget* parent)
    : QFrame(parent)
    , c_(c) {
    setObjectName(QStringLiteral("barraAbonar"));
    setFrameShape(QFrame::StyledPanel);
    setProperty("tipo", QStringLiteral("tarjeta"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(12, 10, 12, 10);
    v->setSpacing(6);

    // Encabezado: a qué se cobra, cuánto debe y quién cobra.
    auto* cabeza = new QHBoxLayout;
    encabezado_ = new TextoLineas(QString(), this);
    encabezado_->setObjectName(QStringLiteral("encabezadoBarra"));
    encabezado_->setLineasMaximas(1);
    QFont negrita = AppTheme::actual().fuente(RolTexto::tituloMediano);
    negrita.setBold(true);
    encabezado_->setEstilo(negrita, std::nullopt);
    deuda_ = new QLabel(this);
    deuda_->setObjectName(QStringLiteral("deudaBarra"));
    sesion_ = etiquetaPequenaBarraCobranza(QString(), QStringLiteral("nombreSesionBarra"), this);
    sesion_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cabeza->addWidget(encabezado_, 1);
    cabeza->addWidget(deuda_);
    cabeza->addSpacing(8);
    cabeza->addWidget(sesion_);
    v->addLayout(cabeza);

    pista_ = etiquetaPequenaBarraCobranza(QStringLiteral("Selecciona una nota en \"Notas activas\""),
                                          QStringLiteral("pistaBarra"), this);
    v->addWidget(pista_);

    // El selector de modo y el conteo.
    auto* filaModos = new QHBoxLayout;
    filaModos->setSpacing(0);
    modos_ = new QButtonGroup(this);
    // Being exclusive lets redibujar_ mark one button and have the previous one unmarked by the
    // group.
    modos_->setExclusive(true);
    const std::tuple<QString, QString, ModoCobroCobranza> modos[] = {
        {QStringLiteral("modoAbono"), QStringLiteral("Abono"), ModoCobroCobranza::abono},
        {QStringLiteral("modoAjuste"), QStringLiteral("Ajuste"), ModoCobroCobranza::ajuste},
        {QStringLiteral("modoLiquidar"), QStringLiteral("Liquidar"), ModoCobroCobranza::liquidacion}};
    for (const auto& [clave, texto, modo] : modos) {
        auto* b = new QPushButton(texto, this);
        b->setCheckable(true);
        b->setObjectName(clave);
        b->setProperty("tipo", QStringLiteral("segmento"));
        modos_->addButton(b, indiceModoBarraCobranza(modo));
        filaModos->addWidget(b);
        // The structured binding is copied to a plain local so the lambda can capture it by value;
        // the loop variable is gone by the time of the click.
        const ModoCobroCobranza m = modo;
        connect(b, &QPushButton::clicked, this, [this, m] {
            c_.cambiarModoCobro(m);
            // Un modo rechazado deja marcado el que sigue vigente.
            redibujar_();
        });
    }
    filaModos->addSpacing(10);
    conteo_ = etiquetaPequenaBarraCobranza(QString(), QStringLiteral("conteoBarra"), this);
    filaModos->addWidget(conteo_);
    filaModos->addStretch(1);
    v->addLayout(filaModos);

    // Created once and without a place in any layout; redibujar_ puts it in the payment or the
    // settlement page.
    metodo_ = new QComboBox(this);
    metodo_->setObjectName(QStringLiteral("metodoPago"));
    metodo_->setToolTip(QStringLiteral(u"Método de pago"));
    metodo_->setPlaceholderText(QStringLiteral(u"Método de pago"));
    metodo_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // En un teléfono el método cede ancho antes que la cantidad y el botón (sin este mínimo
    // lo fijaría el texto de ayuda).
    metodo_->setMinimumWidth(96);
    // activated reports only the user's choices. Rebuilding the list or setting the index from
    // redibujar_ therefore does not overwrite metodoPago, which matters when the selector shows a
    // method other than the stored one.
    connect(metodo_, &QComboBox::activated, this, [this](int idx) {
        const QString codigo = metodo_->itemData(idx).toString();
        if (!codigo.isEmpty()) c_.metodoPago = codigo;
    });

    accion_ = new QPushButton(QStringLiteral("Abonar"), this);
    accion_->setObjectName(QStringLiteral("registrarMovimiento"));
    accion_->setProperty("tipo", QStringLiteral("lleno"));
    // El mínimo de la hoja de estilo es el de un botón corto: en un teléfono el renglón lo
    // apretaría hasta cortar «Liquidar». Este mínimo también sobrevive al cambio de tema.
    accion_->setStyleSheet(QStringLiteral("QPushButton { min-width: 64px; }"));
    // The layout lives inside the button, so the spinner stays centred in it and travels with it
    // from page to page.
    auto* dentro = new QHBoxLayout(accion_);
    dentro->setContentsMargins(0, 0, 0, 0);
    girando_ = new IndicadorCircular(18, 2, accion_);
    girando_->setObjectName(QStringLiteral("girandoBarra"));
    girando_->setColor(AppTheme::actual().colores.onPrimary);
    dentro->addWidget(girando_, 0, Qt::AlignCenter);
    connect(accion_, &QPushButton::clicked, this,
            [this] { lanzar(c_.registrarMovimiento(), kOrigenBarraCobranza); });

    filas_ = new QStackedWidget(this);
    // The Maximum vertical policy keeps the stack from growing past its size hint when the bar has
    // height to spare.
    filas_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);

    // Abono: cantidad, método, botón; debajo la nota.
    {
        auto* w = new QWidget;
        auto* col = new QVBoxLayout(w);
        col->setContentsMargins(0, 0, 0, 0);
        auto* fila = new QHBoxLayout;
        montoAbono_ = campoMonto_(QStringLiteral("montoAbonoCtrl"), QStringLiteral("Cantidad"), c_.montoAbonoCtrl);
        fila->addWidget(montoAbono_);
        // An empty slot that reserves the position of the shared selector in this row; the action
        // slot below works the same way.
        lugarMetodoAbono_ = new QHBoxLayout;
        lugarMetodoAbono_->setContentsMargins(0, 0, 0, 0);
        fila->addLayout(lugarMetodoAbono_, 1);
        lugarAccionAbono_ = new QHBoxLayout;
        lugarAccionAbono_->setContentsMargins(0, 0, 0, 0);
        fila->addLayout(lugarAccionAbono_);
        col->addLayout(fila);
        AppTextfieldRedondeado::Opciones op;
        op.nombre = QStringLiteral("notaAbonoCtrl");
        op.etiqueta = QStringLiteral("Nota (opcional)");
        op.compacto = true;
        notaAbono_ = new AppTextfieldRedondeado(op, w);
        enlazarCampoCobranza(notaAbono_, c_.notaAbonoCtrl);
        col->addWidget(notaAbono_);
        filas_->addWidget(w);
    }
    // Ajuste: sentido, la línea del descuento global, monto, motivo y botón.
    {
        auto* w = new QWidget;
        auto* col = new QVBoxLayout(w);
        col->setContentsMargins(0, 0, 0, 0);
        auto* filaSentido = new QHBoxLayout;
        filaSentido->setSpacing(0);
        sentidos_ = new QButtonGroup(this);
        const std::pair<QString, QString> sentidos[] = {{QStringLiteral(u"\u2212 Bajar"), QStringLiteral("DECREMENTO")},
                                                        {QStringLiteral("+ Subir"), QStringLiteral("INCREMENTO")}};
        // The ids follow the order of the array: 0 lowers and 1 raises. redibujar_ looks the
        // buttons up by those numbers, so reordering the array would mark the opposite direction.
        int i = 0;
        for (const auto& [texto, codigo] : sentidos) {
            auto* b = new QPushButton(texto, w);
            b->setCheckable(true);
            b->setProperty("tipo", QStringLiteral("segmento"));
            b->setObjectName(codigo == u"INCREMENTO" ? QStringLiteral("sentidoIncremento")
                                                     : QStringLiteral("sentidoDecremento"));
            sentidos_->addButton(b, i++);
            filaSentido->addWidget(b);
            const QString s = codigo;
            // Only the controller is told here; the labels, the global discount line and the
            // button text follow when the bar is redrawn.
            connect(b, &QPushButton::clicked, this, [this, s] { c_.cambiarSentidoAjuste(s); });
        }
        filaSentido->addStretch(1);
        col->addLayout(filaSentido);
        lineaGlobal_ = new QLabel(QStringLiteral("Sin nota = descuento global del cliente"), w);
        lineaGlobal_->setObjectName(QStringLiteral("lineaDescuentoGlobal"));
        lineaGlobal_->setProperty("tipo", QStringLiteral("resaltado"));
        const auto& col0 = AppTheme::actual().colores;
        lineaGlobal_->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; padding: 4px 8px; border-radius: 6px; }")
                                        .arg(col0.tertiary.name(), col0.onTertiary.name()));
        col->addWidget(lineaGlobal_);
        auto* fila = new QHBoxLayout;
        montoAjuste_ = campoMonto_(QStringLiteral("montoAjusteCtrl"), QStringLiteral(u"Monto \u2212"), c_.montoAjusteCtrl);
        fila->addWidget(montoAjuste_);
        AppTextfieldRedondeado::Opciones op;
        op.nombre = QStringLiteral("motivoAjusteCtrl");
        op.etiqueta = QStringLiteral("Motivo");
        op.compacto = true;
        motivo_ = new AppTextfieldRedondeado(op, w);
        enlazarCampoCobranza(motivo_, c_.motivoAjusteCtrl);
        fila->addWidget(motivo_, 1);
        lugarAccionAjuste_ = new QHBoxLayout;
        lugarAccionAjuste_->setContentsMargins(0, 0, 0, 0);
        fila->addLayout(lugarAccionAjuste_);
        col->addLayout(fila);
        filas_->addWidget(w);
    }
    // Liquidación: efectivo, descuento, botón; debajo el método.
    {
        auto* w = new QWidget;
        auto* col = new QVBoxLayout(w);
        col->setContentsMargins(0, 0, 0, 0);
        auto* fila = new QHBoxLayout;
        efectivo_ = campoMonto_(QStringLiteral("efectivoCtrl"), QStringLiteral("Efectivo"), c_.efectivoCtrl);
        descuento_ = campoMonto_(QStringLiteral("descuentoCtrl"), QStringLiteral("Descuento"), c_.descuentoCtrl);
        fila->addWidget(efectivo_, 1);
        fila->addWidget(descuento_, 1);
        lugarAccionLiquidar_ = new QHBoxLayout;
        lugarAccionLiquidar_->setContentsMargins(0, 0, 0, 0);
        fila->addLayout(lugarAccionLiquidar_);
        col->addLayout(fila);
        // The slot sits below the amounts, so in a settlement the method takes a row of its own
        // instead of sharing the first one.
        lugarMetodoLiquidar_ = new QHBoxLayout;
        lugarMetodoLiquidar_->setContentsMargins(0, 0, 0, 0);
        col->addLayout(lugarMetodoLiquidar_);
        filas_->addWidget(w);
    }
    v->addWidget(filas_);

    // Goes last because redibujar_ touches the widgets of all three pages, and it also gives the
    // shared selector and button their first place.
    parteReactiva(this, [this] { redibujar_(); });
}

// Builds an amount field with the numeric keyboard, the character filter and the Enter key in
// common, and ties it to the controller text it receives.
AppTextfieldRedondeado* CobranzaBarraAbonar::campoMonto_(const QString& nombre, const QString& etiqueta,
                                                          TextoEditable& texto) {
    AppTextfieldRedondeado::Opciones op;
    op.nombre = nombre;
    op.etiqueta = etiqueta;
    op.compacto = true;
    op.teclado = Qt::ImhFormattedNumbersOnly;
    // Decimales con punto o coma, sin signo.
    op.filtro = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.,]*")));
    // Enter en un monto registra, como el botón de la fila (y solo cuando el botón se puede pulsar).
    op.alEnviar = [this](const QString&) {
        // Going through click reuses the button's own path. Since the button is disabled while a
        // movement is being registered, a second Enter does not launch another one.
        if (accion_ && accion_->isEnabled()) accion_->click();
    };
    auto* campo = new AppTextfieldRedondeado(op, this);
    campo->setMinimumWidth(110);
    enlazarCampoCobranza(campo, texto);
    return campo;
}

// Returns the codes the selector offers at this moment, in list order, so the terminal appears
// only when the last rebuild included it.
QStringList CobranzaBarraAbonar::codigosMetodos() const {
    QStringList r;
    for (int i = 0; i < metodo_->count(); ++i)
        r << metodo_->itemData(i).toString();
    return r;
}

void CobranzaBarraAbonar::rehacerMetodos_(bool conTerminal) {
    // The two flags record what the list was built for, so redibujar_ rebuilds it when the
    // terminal comes or goes and not on every repaint.
    conTerminal_ = conTerminal;
    metodosHechos_ = true;
    // Se arma de nuevo: lo que muestra sigue la regla de "Tarjeta" en vez de la terminal.
    metodo_->clear();
    for (const auto& m : kMetodosBarraCobranza) {
        const QString codigo = QString::fromUtf16(m.codigo);
        if (codigo == kTerminalBarraCobranza && !conTerminal) continue;
        metodo_->addItem(QString::fromUtf16(m.entrada), codigo);
    }
}

// Repaints everything from the controller and keeps no copy of its values beyond the current row
// and the state of the method list. It runs as a reactive block and also directly after a mode
// click, so repeating it with the same values must leave the bar unchanged.
void CobranzaBarraAbonar::redibujar_() {
    const ModoCobroCobranza modo = c_.modoCobro.value();
    const bool subgrupo = c_.cobrandoSubgrupoCxc();
    const bool cargando = c_.cargando.value();
    const bool habilitado = c_.formularioCobroHabilitado();
    const QString sentido = c_.sentidoAjuste.value();
    const bool incremento = sentido == u"INCREMENTO";
    // With neither a note nor a subgroup chosen, lowering applies to the client as a whole;
    // raising is never treated as global.
    const bool global = !c_.hayNotaOSubgrupoSeleccionado() && !incremento;
    const auto& colores = AppTheme::actual().colores;

    encabezado_->setTexto((subgrupo ? QStringLiteral("Subgrupo ") : QStringLiteral("Nota ")) +
                          c_.etiquetaNotaSeleccionada());
    deuda_->setText(formatoMoneda(c_.deudaNotaSeleccionada()));
    deuda_->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; color: %1; }").arg(colores.error.name()));
    sesion_->setText(c_.nombreSesion.value());
    pista_->setVisible(!habilitado);
    conteo_->setText(subgrupo ? QString::number(c_.gruposCxc.value().size()) + QStringLiteral(" subg.")
                              : QString::number(c_.notas.value().size()) + QStringLiteral(" notas"));
    // Marks the mode the controller really holds, which after a refused change is not the button
    // just pressed.
    if (auto* b = modos_->button(indiceModoBarraCobranza(modo))) b->setChecked(true);

    const int fila = indiceModoBarraCobranza(modo);
    // Moving widgets between layouts is limited to an actual change of row; the other repaints,
    // such as those caused by a new balance, leave the layouts alone.
    if (fila != filaActual_) {
        filaActual_ = fila;
        filas_->setCurrentIndex(fila);
        QHBoxLayout* lugarAccion =
            fila == 0 ? lugarAccionAbono_ : fila == 1 ? lugarAccionAjuste_ : lugarAccionLiquidar_;
        moverAlLugarBarraCobranza(accion_, {lugarAccionAbono_, lugarAccionAjuste_, lugarAccionLiquidar_},
                                  lugarAccion);
        // The adjustment page has no slot for the method, so the selector stays in whichever
        // layout it had and is hidden below.
        if (fila != 1)
            moverAlLugarBarraCobranza(metodo_, {lugarMetodoAbono_, lugarMetodoLiquidar_},
                                      fila == 0 ? lugarMetodoAbono_ : lugarMetodoLiquidar_);
    }
    metodo_->setVisible(fila != 1);

    // La terminal solo en la fila de abono y sin subgrupo, mientras esté disponible.
    const bool conTerminal = modo == ModoCobroCobranza::abono && !subgrupo && c_.terminalMpHabilitada.value();
    // The first pass builds the list in any case, because conTerminal_ says nothing until a list
    // exists.
    if (!metodosHechos_ || conTerminal != conTerminal_) rehacerMetodos_(conTerminal);
    QString mostrado = c_.metodoPago.value();
    // Only the display changes: if TERMINAL_MP is stored and a subgroup is selected, the selector
    // shows Tarjeta while metodoPago keeps its value. When the terminal is offered again, the
    // selector returns to it.
    if (!conTerminal_ && mostrado == kTerminalBarraCobranza) mostrado = QStringLiteral("TARJETA");
    const int idx = metodo_->findData(mostrado);
    // findData gives -1 for a code that is not in the list; that index leaves the selector without
    // a selection and shows its placeholder.
    metodo_->setCurrentIndex(idx);
    for (const auto& m : kMetodosBarraCobranza) {
        // La entrada elegida se lee corta ("Terminal MP"); las demás como en la lista abierta.
        const int i = metodo_->findData(QString::fromUtf16(m.codigo));
        // The terminal gives -1 when it was left out of the list. When it is the chosen entry it
        // reads Terminal MP, and it recovers its long text as soon as another one is chosen.
        if (i >= 0)
            metodo_->setItemText(i, i == idx ? QString::fromUtf16(m.elegido) : QString::fromUtf16(m.entrada));
    }

    // Uses the ids given in the constructor: 1 raises, and any other direction marks the button
    // that lowers.
    if (auto* b = sentidos_->button(incremento ? 1 : 0)) b->setChecked(true);
    lineaGlobal_->setVisible(global);
    montoAjuste_->setEtiqueta(incremento ? QStringLiteral("Monto +") : QStringLiteral(u"Monto \u2212"));
    motivo_->setEtiqueta(global ? QStringLiteral("Motivo descuento") : QStringLiteral("Motivo"));

    // Fields on the hidden pages are updated too, so a page is already in the right state when its
    // mode is chosen. The mode and direction buttons are left out and keep responding without a
    // selection.
    for (auto* campo : {montoAbono_, notaAbono_, efectivo_, descuento_, montoAjuste_, motivo_})
        campo->setEnabled(habilitado);
    metodo_->setEnabled(habilitado);

    QString texto;
    switch (modo) {
    case ModoCobroCobranza::abono:
        texto = QStringLiteral("Abonar");
        break;
    case ModoCobroCobranza::liquidacion:
        texto = QStringLiteral("Liquidar");
        break;
    case ModoCobroCobranza::ajuste:
        // The direction is checked first, so Desc. appears only for a global decrease; a decrease
        // on a note or a subgroup reads Bajar.
        texto = incremento ? QStringLiteral("Subir") : global ? QStringLiteral("Desc.") : QStringLiteral("Bajar");
        break;
    }
    // Mientras se registra, el botón solo gira.
    accion_->setText(cargando ? QString() : texto);
    // The accessible name keeps the action's text while the visible one is empty, so a screen
    // reader can still announce the button as it spins.
    accion_->setAccessibleName(texto);
    girando_->setVisible(cargando);
    // This state also governs the Enter key in the amount fields, which checks it before clicking.
    accion_->setEnabled(habilitado && !cargando);
}

} // namespace nuvra
