/*
 * Builds the three-tab screen and binds it to ReportesDineroController. Clicks and the Enter key
 * launch the controller's coroutines; results come back through its properties, which the reactive
 * blocks read to refill the models and choose the visible page of each stack. Widgets therefore
 * hold no results of their own. Permissions are read once, in the constructor, and a tab that
 * isn't allowed gets a notice in place of its controls. Closures hold the controller through a
 * QPointer and do nothing if it has gone.
 */
#include "modulos/reportes/dinero/reportes_dinero_pantalla.h"

#include "core/auth/app_capacidades.h"
#include "core/formato/formato_moneda.h"
#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_titulo_appbar.h"
#include "core/ui/indicador_circular.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "marco/registro.h"
#include "marco/texto_editable.h"
#include "modulos/reportes/dinero/reportes_dinero_controller.h"
#include "modulos/reportes/dinero/reportes_dinero_filas.h"
#include "services/capacidades_service.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace nuvra {

namespace {

const QString kOrigenDinero = QStringLiteral("ReportesDineroPantalla");

// The style travels as a dynamic property and the object name is optional. Like the other helpers
// here, it returns a widget with no parent, so the caller must place it in a layout that will own
// it.
QLabel* textoDinero(const QString& texto, const char* estilo, const QString& nombre = {}) {
    auto* l = new QLabel(texto);
    l->setProperty("estiloTexto", QString::fromLatin1(estilo));
    l->setWordWrap(true);
    if (!nombre.isEmpty()) l->setObjectName(nombre);
    return l;
}

QWidget* avisoCentradoDinero(const QString& texto, const QString& nombre) {
    auto* w = new QWidget;
    auto* c = new QVBoxLayout(w);
    auto* l = textoDinero(texto, "cuerpoMediano", nombre);
    l->setAlignment(Qt::AlignCenter);
    // Equal stretches above and below keep the notice vertically centred at any height.
    c->addStretch(1);
    c->addWidget(l);
    c->addStretch(1);
    return w;
}

QPushButton* botonDinero(const QString& texto, const QString& nombre, const char* tipo) {
    auto* b = new QPushButton(texto);
    b->setObjectName(nombre);
    b->setProperty("tipo", QString::fromLatin1(tipo));
    return b;
}

QListView* listaDinero(const QString& nombre) {
    auto* l = new QListView;
    l->setObjectName(nombre);
    l->setFrameShape(QFrame::NoFrame);
    l->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Scrolling by pixel lets a long bubble, which can be taller than the view, be read in full
    // instead of jumping from row to row.
    l->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    l->setSelectionMode(QAbstractItemView::NoSelection);
    return l;
}

// Enter manda la pregunta; Mayús+Enter parte el renglón.
class CampoPreguntaNl : public QPlainTextEdit {
public:
    std::function<void()> alEnviar;

protected:
    void keyPressEvent(QKeyEvent* e) override {
        // Key_Enter is the keypad key. Returning without calling the base class keeps the line
        // break out of the text, even when alEnviar is empty.
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !(e->modifiers() & Qt::ShiftModifier)) {
            if (alEnviar) alEnviar();
            return;
        }
        QPlainTextEdit::keyPressEvent(e);
    }
};

} // namespace

ReportesDineroPantalla::ReportesDineroPantalla(QWidget* parent)
    : QWidget(parent)
    , c_(&buscar<ReportesDineroController>()) {
    setObjectName(QStringLiteral("reportesDineroPantalla"));
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    raiz->addWidget(new AppTituloAppbar(QStringLiteral("Dinero e IA"), AppTituloAppbar::Opciones{}, this));

    tbcDinero_ = new QTabBar;
    tbcDinero_->setObjectName(QStringLiteral("tbcDinero"));
    tbcDinero_->setExpanding(true);
    tbcDinero_->addTab(QStringLiteral("Preguntar"));
    tbcDinero_->addTab(QStringLiteral("Reorden"));
    tbcDinero_->addTab(QStringLiteral("Anomalías"));
    raiz->addWidget(tbcDinero_);

    // A copy taken at construction: capabilities that change later don't rebuild the tabs. When
    // the service isn't registered, the session's own capabilities are used.
    const AppCapacidades caps = [] {
        if (auto* s = buscarSiExiste<CapacidadesService>()) return s->capacidades.value();
        return CapacidadesService::deSesion();
    }();
    // Pages must be added in the same order as the tabs, because one index drives both. For that
    // reason a denied tab still adds a page.
    vistas_ = new QStackedWidget;
    // When the role doesn't match, crearTabNl_ doesn't run and chat_ stays null, which
    // scrollAlFinal_ has to allow for.
    vistas_->addWidget(caps.rol() == u"ADMINISTRADOR"
                           ? crearTabNl_()
                           : avisoCentradoDinero(QStringLiteral("El chat del negocio es solo para administrador."),
                                                 QStringLiteral("sinPermisoNl")));
    // Either capability is enough: the specific one or the one for the reports menu. The anomalies
    // tab follows the same pattern.
    vistas_->addWidget(caps.tiene(QStringLiteral("acc.reportes.proyecciones")) || caps.tiene(QStringLiteral("pag.reportes.menu"))
                           ? crearTabReorden_()
                           : avisoCentradoDinero(QStringLiteral("Sin permiso para proyecciones."),
                                                 QStringLiteral("sinPermisoReorden")));
    vistas_->addWidget(caps.tiene(QStringLiteral("acc.reportes.anomalias")) || caps.tiene(QStringLiteral("pag.reportes.menu"))
                           ? crearTabAnomalias_()
                           : avisoCentradoDinero(QStringLiteral("Sin permiso para anomalías."),
                                                 QStringLiteral("sinPermisoAnomalias")));
    raiz->addWidget(vistas_, 1);

    // Limits a stored index to the existing tabs: 7 opens the last one and -1 the first. Both
    // widgets are set before the signal is connected, so this initial selection isn't written back
    // to the controller.
    const int inicial = std::clamp(c_->indicePestana.value(), 0, 2);
    tbcDinero_->setCurrentIndex(inicial);
    vistas_->setCurrentIndex(inicial);
    QPointer<ReportesDineroController> pc = c_;
    connect(tbcDinero_, &QTabBar::currentChanged, this, [this, pc](int i) {
        vistas_->setCurrentIndex(i);
        // QTabBar reports -1 when it has no current tab; that value must not reach the stored
        // index.
        if (pc && i >= 0) pc->indicePestana = i;
    });
    // Un borrador aplicado con la pantalla ya dibujada mueve la barra a su pestaña.
    alCambiar(tbcDinero_, c_->indicePestana, [this](int indice) {
        const int i = std::clamp(indice, 0, 2);
        // The comparison ends the round trip: a click changes the property, the property calls
        // back here, and the index already matches.
        if (i != tbcDinero_->currentIndex()) tbcDinero_->setCurrentIndex(i);
    });
    connect(c_, &ReportesDineroController::scrollAlFinalPedido, this, [this] { scrollAlFinal_(); });
}

void ReportesDineroPantalla::scrollAlFinal_() {
    // Tras el siguiente dibujo, cuando el chat ya está en pantalla.
    QPointer<QListView> chat = chat_;
    QTimer::singleShot(0, this, [chat] {
        // Nothing is scrolled while another tab or the example questions cover the chat.
        if (!chat || !chat->isVisible()) return;
        QScrollBar* barra = chat->verticalScrollBar();
        auto* animacion = new QPropertyAnimation(barra, "value", barra);
        animacion->setDuration(250);
        animacion->setEasingCurve(QEasingCurve::OutCubic);
        // The slider limits its value to its maximum, so aiming 80 beyond it still ends at the
        // bottom: with a maximum of 500 the target is 580 and the bar stops at 500. No start value
        // is set, so the movement begins at the current position.
        animacion->setEndValue(barra->maximum() + 80);
        animacion->start(QAbstractAnimation::DeleteWhenStopped);
    });
}

// Builds the chat tab: header, a stack that shows either the example questions or the
// conversation, and the input row. It also sets chat_, which scrollAlFinal_ uses.
QWidget* ReportesDineroPantalla::crearTabNl_() {
    QPointer<ReportesDineroController> pc = c_;
    auto* tab = new QWidget;
    auto* fuera = new QVBoxLayout(tab);
    fuera->setContentsMargins(12, 12, 12, 12);
    auto* panel = new QFrame;
    panel->setProperty("tarjeta", true);
    fuera->addWidget(panel);
    auto* col = new QVBoxLayout(panel);
    col->setContentsMargins(12, 10, 12, 12);
    col->setSpacing(8);

    auto* cabeza = new QHBoxLayout;
    auto* chispa = new QLabel;
    chispa->setPixmap(iconoMaterial(QStringLiteral("auto_awesome"), AppTheme::actual().colores.primary, 20).pixmap(20, 20));
    cabeza->addWidget(chispa);
    cabeza->addWidget(textoDinero(QStringLiteral("Pregúntale a tu negocio"), "tituloPequeno"), 1);
    auto* vaciar = botonDinero(QStringLiteral("Vaciar"), QStringLiteral("vaciarChatNl"), "texto");
    connect(vaciar, &QPushButton::clicked, tab, [pc] {
        if (pc) pc->vaciarChatNl();
    });
    cabeza->addWidget(vaciar);
    col->addLayout(cabeza);

    auto* zona = new QWidget;
    auto* pila = new QStackedLayout(zona);
    auto* ejemplos = new QWidget;
    auto* colEj = new QVBoxLayout(ejemplos);
    colEj->addWidget(textoDinero(
        QStringLiteral("Pregunta libre sobre ventas, utilidad, CxC, stock, más/menos vendidos o pedidos."), "cuerpoMediano",
        QStringLiteral("ayudaNl")));
    QList<QPushButton*> chips;
    int n = 0;
    for (const QString& e : {QStringLiteral("¿Qué es lo que más se vende?"), QStringLiteral("¿Qué es lo que menos se vende?"),
                             QStringLiteral("Utilidad del mes"), QStringLiteral("¿Cuánto hay por cobrar?"),
                             QStringLiteral("Stock de Hikvision")}) {
        auto* chip = botonDinero(e, QStringLiteral("ejemploNl%1").arg(n++), "chip");
        // The text is captured by value because the list being iterated is gone once the loop
        // ends, long before a click.
        connect(chip, &QPushButton::clicked, tab, [pc, e] {
            if (pc) lanzar(pc->enviarEjemplo(e), kOrigenDinero);
        });
        colEj->addWidget(chip, 0, Qt::AlignLeft);
        chips.append(chip);
    }
    colEj->addStretch(1);
    chat_ = listaDinero(QStringLiteral("chatNl"));
    // Bubble heights depend on the view's width, so the rows must be laid out again whenever it is
    // resized.
    chat_->setResizeMode(QListView::Adjust);
    // The view takes ownership of neither model nor delegate; passing it as their parent is what
    // frees them with it.
    auto* modelo = new ModeloChatNl(chat_);
    chat_->setModel(modelo);
    chat_->setItemDelegate(new DelegadoBurbujaChat(chat_));
    pila->addWidget(ejemplos);
    pila->addWidget(chat_);
    col->addWidget(zona, 1);

    auto* filaEntrada = new QHBoxLayout;
    auto* campo = new CampoPreguntaNl;
    campo->setObjectName(QStringLiteral("preguntaNl"));
    campo->setPlaceholderText(QStringLiteral("Escribe tu pregunta…"));
    // The field can range from one to four lines plus 16 pixels of padding: a line spacing of 18
    // gives between 34 and 88.
    const int renglon = campo->fontMetrics().lineSpacing();
    campo->setMinimumHeight(renglon + 16);
    campo->setMaximumHeight(renglon * 4 + 16);
    TextoEditable* editable = &c_->pregunta();
    connect(campo, &QPlainTextEdit::textChanged, campo, [campo, editable] { editable->ponerTexto(campo->toPlainText()); });
    connect(editable, &TextoEditable::textoCambiado, campo, [campo](const QString& t) {
        // Without this check, each keystroke would come back from the editable text and
        // setPlainText would reset the cursor and the undo history.
        if (campo->toPlainText() != t) campo->setPlainText(t);
    });
    campo->alEnviar = [pc] {
        // The field stays enabled during a query, so Enter needs its own check; the send button is
        // disabled by the reactive block below.
        if (pc && !pc->consultandoNl.value()) lanzar(pc->consultarNl(), kOrigenDinero);
    };
    filaEntrada->addWidget(campo, 1);
    auto* enviar = botonDinero(QString(), QStringLiteral("enviarNl"), "lleno");
    enviar->setIcon(iconoMaterial(QStringLiteral("send"), AppTheme::actual().colores.onPrimary, 20));
    connect(enviar, &QPushButton::clicked, tab, [pc] {
        if (pc) lanzar(pc->consultarNl(), kOrigenDinero);
    });
    filaEntrada->addWidget(enviar);
    col->addLayout(filaEntrada);

    // Recomputes the whole chat view from the messages and the busy flag, so no widget depends on
    // what was shown before.
    parteReactiva(zona, [pc, pila, ejemplos, modelo, chips, enviar, this] {
        if (!pc) return;
        QList<MensajeChatNl> mensajes = pc->mensajesNl.value();
        const bool pensando = pc->consultandoNl.value();
        // The first question leaves the examples as soon as the query starts, even if the message
        // list is still empty.
        pila->setCurrentWidget(mensajes.isEmpty() && !pensando ? ejemplos : static_cast<QWidget*>(chat_));
        // The waiting bubble is added to this local copy only, so it never enters the controller's
        // conversation. Its role is what makes DelegadoBurbujaChat draw the arc.
        if (pensando) mensajes.append(MensajeChatNl{QStringLiteral("pensando"), QStringLiteral("Pensando…"), 0});
        modelo->reemplazar(mensajes);
        for (QPushButton* chip : chips)
            chip->setEnabled(!pensando);
        enviar->setEnabled(!pensando);
        enviar->setText(pensando ? QStringLiteral("…") : QString());
    });
    return tab;
}

// Builds the reorder tab. The three buttons only launch coroutines; summary, draft text and lines
// are filled in by the reactive block at the end.
QWidget* ReportesDineroPantalla::crearTabReorden_() {
    QPointer<ReportesDineroController> pc = c_;
    auto* tab = new QWidget;
    auto* col = new QVBoxLayout(tab);
    col->setContentsMargins(12, 12, 12, 12);
    col->setSpacing(8);
    auto* botones = new QHBoxLayout;
    auto* calcular = botonDinero(QStringLiteral("Calcular"), QStringLiteral("calcularReorden"), "lleno");
    auto* redactar = botonDinero(QStringLiteral("Redactar pedido"), QStringLiteral("redactarPedido"), "contorno");
    auto* crear = botonDinero(QStringLiteral("Crear pedido"), QStringLiteral("crearPedido"), "contorno");
    connect(calcular, &QPushButton::clicked, tab, [pc] {
        if (pc) lanzar(pc->cargarReorden(), kOrigenDinero);
    });
    connect(redactar, &QPushButton::clicked, tab, [pc] {
        if (pc) lanzar(pc->redactarPedido(), kOrigenDinero);
    });
    connect(crear, &QPushButton::clicked, tab, [pc] {
        if (pc) lanzar(pc->crearPedidoDesdeProyeccion(), kOrigenDinero);
    });
    botones->addWidget(calcular);
    botones->addWidget(redactar);
    botones->addWidget(crear);
    botones->addStretch(1);
    col->addLayout(botones);

    auto* resumen = textoDinero(QString(), "cuerpoMediano", QStringLiteral("resumenReorden"));
    auto* barra = new QProgressBar;
    barra->setObjectName(QStringLiteral("progresoReorden"));
    // Equal limits put the bar in its indeterminate mode, since there is no measurable progress.
    barra->setRange(0, 0);
    barra->setTextVisible(false);
    barra->setFixedHeight(4);
    col->addWidget(resumen);
    col->addWidget(barra);
    auto* texto = textoDinero(QString(), "cuerpoMediano", QStringLiteral("textoPedido"));
    // Makes the drafted order selectable with the mouse, so that it can be copied elsewhere.
    texto->setTextInteractionFlags(Qt::TextSelectableByMouse);
    texto->setContentsMargins(12, 10, 12, 10);
    texto->setProperty("tarjeta", true);
    col->addWidget(texto);

    auto* zona = new QWidget;
    auto* pila = new QStackedLayout(zona);
    auto* vacio = avisoCentradoDinero(QStringLiteral("Pulsa Calcular para ver qué pedir."), QStringLiteral("sinLineasReorden"));
    auto* lista = listaDinero(QStringLiteral("lineasReorden"));
    auto* modelo = new ModeloLineasReorden(lista);
    lista->setModel(modelo);
    lista->setItemDelegate(new DelegadoFilaDinero(lista));
    // Valid because DelegadoFilaDinero gives every row the same 56-pixel height; it spares the
    // view from measuring each one. A delegate with variable heights would need this removed.
    lista->setUniformItemSizes(true);
    pila->addWidget(vacio);
    pila->addWidget(lista);
    col->addWidget(zona, 1);

    parteReactiva(tab, [pc, resumen, barra, texto, pila, vacio, lista, modelo] {
        if (!pc) return;
        const QList<Json> lineas = pc->lineasReorden.value();
        // Work counts as busy only while there are no lines. Recalculating, or drafting the order
        // with lines present, keeps the summary and the list in view instead of swapping them for
        // the bar.
        const bool ocupado = pc->trabajandoReorden.value() && lineas.isEmpty();
        resumen->setText(QStringLiteral("Capital estimado: ") + formatoMoneda(pc->capitalReorden.value()) +
                         QStringLiteral(" · ") + QString::number(lineas.size()) + QStringLiteral(" artículo(s)"));
        resumen->setVisible(!ocupado);
        barra->setVisible(ocupado);
        const QString pedido = pc->textoPedido.value();
        texto->setText(pedido);
        // Hidden while empty, because its margins and card style would otherwise leave a blank
        // box.
        texto->setVisible(!pedido.isEmpty());
        modelo->reemplazar(lineas);
        // The cast gives both branches of the conditional a common pointer type.
        pila->setCurrentWidget(lineas.isEmpty() ? vacio : static_cast<QWidget*>(lista));
    });
    return tab;
}

// Builds the anomalies tab. Both buttons run the same coroutine and differ only in the flag that
// asks for the AI sentence.
QWidget* ReportesDineroPantalla::crearTabAnomalias_() {
    QPointer<ReportesDineroController> pc = c_;
    auto* tab = new QWidget;
    auto* col = new QVBoxLayout(tab);
    col->setContentsMargins(12, 12, 12, 12);
    col->setSpacing(8);
    auto* botones = new QHBoxLayout;
    auto* revisar = botonDinero(QStringLiteral("Revisar"), QStringLiteral("revisarAnomalias"), "lleno");
    auto* conIa = botonDinero(QStringLiteral("Revisar + frase IA"), QStringLiteral("revisarAnomaliasIa"), "contorno");
    connect(revisar, &QPushButton::clicked, tab, [pc] {
        if (pc) lanzar(pc->cargarAnomalias(false), kOrigenDinero);
    });
    connect(conIa, &QPushButton::clicked, tab, [pc] {
        if (pc) lanzar(pc->cargarAnomalias(true), kOrigenDinero);
    });
    botones->addWidget(revisar);
    botones->addWidget(conIa);
    botones->addStretch(1);
    col->addLayout(botones);
    auto* resumenIa = textoDinero(QString(), "tituloPequeno", QStringLiteral("resumenAnomaliasIa"));
    col->addWidget(resumenIa);

    auto* zona = new QWidget;
    // Three exclusive pages: spinner, empty notice and list. The reactive block below picks one.
    auto* pila = new QStackedLayout(zona);
    auto* girando = new QWidget;
    auto* colGira = new QVBoxLayout(girando);
    colGira->addWidget(new IndicadorCircular(36, 4), 0, Qt::AlignCenter);
    auto* vacio = avisoCentradoDinero(QStringLiteral("Sin anomalías detectadas."), QStringLiteral("sinAnomalias"));
    auto* lista = listaDinero(QStringLiteral("alertasDinero"));
    auto* modelo = new ModeloAlertasDinero(lista);
    lista->setModel(modelo);
    lista->setItemDelegate(new DelegadoFilaDinero(lista));
    lista->setUniformItemSizes(true);
    pila->addWidget(girando);
    pila->addWidget(vacio);
    pila->addWidget(lista);
    col->addWidget(zona, 1);

    parteReactiva(tab, [pc, resumenIa, pila, girando, vacio, lista, modelo] {
        if (!pc) return;
        const QList<Json> alertas = pc->alertas.value();
        const QString ia = pc->resumenAnomaliasIa.value();
        resumenIa->setText(ia);
        resumenIa->setVisible(!ia.isEmpty());
        modelo->reemplazar(alertas);
        const bool cargando = pc->cargandoAnomalias.value();
        // Existing alerts win over the loading flag: a second check leaves the old rows visible
        // until they are replaced, and the spinner appears only when there is nothing to show.
        pila->setCurrentWidget(alertas.isEmpty() ? (cargando ? girando : vacio) : static_cast<QWidget*>(lista));
    });
    return tab;
}

} // namespace nuvra
