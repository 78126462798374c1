/*
 * Draws the diagnostic console as a terminal and keeps it in step with the entries held by the
 * console service. The route first registers the controller and the constructor then looks it up,
 * so that order matters. A change in the entries goes through sincronizarEntradas_, which patches
 * or rebuilds the text document, hands the scroll bar to the controller and refreshes the status
 * strip. The buttons do no work here; they call the controller, whose properties bring the result
 * back through refrescarEstado_. The list ids_ mirrors the document's blocks one to one, and the
 * patching relies on it.
 */
#include "modulos/configuracion/consola_sistema/consola_sistema_pantalla.h"

#include "config/api_config.h"
#include "core/theme/fuentes.h"
#include "core/ui/app_titulo_appbar.h"
#include "core/ui/boton_icono.h"
#include "core/ui/indicador_circular.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "marco/registro.h"
#include "modulos/configuracion/consola_sistema/consola_sistema_binding.h"
#include "modulos/configuracion/consola_sistema/consola_sistema_controller.h"
#include "routes/app_pages.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace nuvra {

namespace {

// The same gray as #CCCCCC in the terminal's style sheet; the two have to change together or the
// text and the icons drift apart.
const QColor kBaseTerminal(0xCC, 0xCC, 0xCC);
const QColor kSeguirEncendido(0x00, 0xFF, 0x41);

QFont fuenteTerminal(bool negrita = false) {
    QFont f(familiaMonoespaciada());
    f.setPixelSize(12);
    f.setBold(negrita);
    return f;
}

QTextBlockFormat formatoBloqueTerminal() {
    QTextBlockFormat b;
    b.setBottomMargin(2);
    b.setLineHeight(135, QTextBlockFormat::ProportionalHeight);
    return b;
}

} // namespace

// Info leaves the switch through break and shares the final return, so a value outside the three
// levels is also drawn in blue instead of leaving the function without a result.
QColor _LineaTerminal::colorNivel(AppConsoleLevel nivel) {
    switch (nivel) {
    case AppConsoleLevel::error:
        return QColor(0xEF, 0x53, 0x50);
    case AppConsoleLevel::warning:
        return QColor(0xFF, 0xB7, 0x4D);
    case AppConsoleLevel::info:
        break;
    }
    return QColor(0x4F, 0xC3, 0xF7);
}

QTextCharFormat _LineaTerminal::formatoBase() {
    QTextCharFormat f;
    f.setFont(fuenteTerminal());
    f.setForeground(kBaseTerminal);
    return f;
}

// Splits the first line around the level label. With "10:00 [X] fallo" and the label "[X]", donde
// is 6: "10:00 " and " fallo" go in the base format and the label in bold. If the label isn't
// found, the line is written plain and nothing is lost.
void _LineaTerminal::escribir(QTextCursor& cursor, const AppConsoleEntry& entrada) {
    const QTextCharFormat base = formatoBase();
    const QStringList lineas = AppConsoleService::formatearEntrada(entrada).split(u'\n');
    const QString primera = lineas.value(0);
    const QString etiqueta = u'[' + etiquetaNivel(entrada.level) + u']';
    const qsizetype donde = primera.indexOf(etiqueta);
    if (donde < 0) {
        cursor.insertText(primera, base);
    } else {
        QTextCharFormat resaltado = base;
        resaltado.setFont(fuenteTerminal(true));
        resaltado.setForeground(colorNivel(entrada.level));
        cursor.insertText(primera.left(donde), base);
        cursor.insertText(etiqueta, resaltado);
        cursor.insertText(primera.mid(donde + etiqueta.size()), base);
    }
    // La pila sigue en el mismo bloque, separada con saltos de línea suaves.
    for (qsizetype i = 1; i < lineas.size(); ++i)
        cursor.insertText(QString(QChar::LineSeparator) + lineas.at(i), base);
}

// Hands the registry a factory, not an instance. The screen's constructor asks for the controller
// by reference, so this has to run before the screen is built.
void ConsolaSistemaBinding::dependencies() {
    Registro::instancia().perezoso<ConsolaSistemaController>(
        [] { return std::make_unique<ConsolaSistemaController>(); }, true);
}

// The scroll bar dies with this screen while the controller may live on, so it is told to let go.
// c_ is a QPointer and reads null if the controller went first.
ConsolaSistemaPantalla::~ConsolaSistemaPantalla() {
    if (c_) c_->adjuntarBarra(nullptr);
}

ConsolaSistemaPantalla::ConsolaSistemaPantalla(QWidget* parent)
    : QWidget(parent)
    , c_(&buscar<ConsolaSistemaController>()) {
    setObjectName(QStringLiteral("consolaSistemaPantalla"));
    auto& c = *c_;
    auto* barraApp = new AppTituloAppbar(QStringLiteral("Consola del sistema"));

    // La terminal: fondo casi negro y letra gris claro, con o sin tema oscuro.
    auto* terminal = new QWidget;
    terminal->setObjectName(QStringLiteral("terminalConsola"));
    terminal->setAttribute(Qt::WA_StyledBackground, true);
    terminal->setStyleSheet(
        QStringLiteral("QWidget#terminalConsola { background-color: #0D0D0D; }"
                       "QLabel { color: #CCCCCC; background: transparent; }"
                       "QTextEdit#registroConsola { background-color: #0D0D0D; border: none; "
                       "color: #CCCCCC; selection-background-color: #2F4F6F; "
                       "selection-color: #FFFFFF; }"
                       "QToolButton { background: transparent; border: none; }"));
    auto* col = new QVBoxLayout(terminal);
    col->setContentsMargins(12, 8, 12, 4);
    col->setSpacing(6);

    estado_ = new QLabel;
    estado_->setObjectName(QStringLiteral("estadoConsola"));
    estado_->setFont(fuenteTerminal());
    estado_->setWordWrap(true);
    // Plain text keeps Qt from guessing whether the status, which carries a configured URL, is
    // rich text.
    estado_->setTextFormat(Qt::PlainText);
    col->addWidget(estado_);

    pila_ = new QStackedWidget;
    auto* vacio =
        new QLabel(QStringLiteral("Sin fallos registrados\n(en release solo se guardan WARN/ERROR)"));
    vacio->setObjectName(QStringLiteral("consolaVacia"));
    vacio->setFont(fuenteTerminal());
    vacio->setAlignment(Qt::AlignCenter);
    vacio->setWordWrap(true);
    vacio->setTextFormat(Qt::PlainText);
    registro_ = new QTextEdit;
    registro_->setObjectName(QStringLiteral("registroConsola"));
    registro_->setReadOnly(true);
    // Without this the document would keep an undo history of each append and removal, which is of
    // no use in a read-only log.
    registro_->setUndoRedoEnabled(false);
    registro_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    registro_->setLineWrapMode(QTextEdit::WidgetWidth);
    registro_->setFrameShape(QFrame::NoFrame);
    registro_->document()->setDefaultFont(fuenteTerminal());
    registro_->document()->setDocumentMargin(2);
    // In a scroll area the mouse presses reach the viewport and not the QTextEdit itself, so the
    // filter goes there; eventFilter compares against this same object.
    registro_->viewport()->installEventFilter(this);
    // The order fixes the indexes: 0 is the empty notice and 1 the log, as sincronizarEntradas_
    // expects.
    pila_->addWidget(vacio);
    pila_->addWidget(registro_);
    col->addWidget(pila_, 1);

    auto* barra = new QHBoxLayout;
    barra->setSpacing(0);
    auto* copiar = new BotonIcono(QStringLiteral("content_copy"), QStringLiteral("Copiar todo"),
                                  QStringLiteral("copiarConsola"));
    auto* limpiar = new BotonIcono(QStringLiteral("delete_outline"), QStringLiteral("Limpiar"),
                                   QStringLiteral("limpiarConsola"));
    descargar_ = new BotonIcono(QStringLiteral("download"), QStringLiteral("Descargar TXT"),
                                QStringLiteral("descargarConsola"));
    girando_ = new IndicadorCircular(18, 2);
    girando_->setObjectName(QStringLiteral("girando"));
    girando_->setColor(kBaseTerminal);
    girando_->hide();
    auto* inicio = new BotonIcono(QStringLiteral("vertical_align_top"), QStringLiteral("Ir al inicio"),
                                  QStringLiteral("irInicioConsola"));
    auto* final = new BotonIcono(QStringLiteral("vertical_align_bottom"), QStringLiteral("Ir al final"),
                                 QStringLiteral("irFinalConsola"));
    seguir_ = new BotonIcono(QStringLiteral("play_arrow"), QStringLiteral("Auto-scroll"),
                             QStringLiteral("autoScrollConsola"));
    // The follow button is left out because refrescarEstado_ sets its color according to the
    // auto-scroll state.
    for (auto* b : {copiar, limpiar, descargar_, inicio, final})
        b->setColorIcono(kBaseTerminal);
    // The download button and its spinner share one cell and take turns being visible, so the
    // other five buttons keep their place during a download.
    auto* celdaDescarga = new QWidget;
    auto* cd = new QHBoxLayout(celdaDescarga);
    cd->setContentsMargins(0, 0, 0, 0);
    cd->addWidget(descargar_);
    cd->addWidget(girando_);
    // Seis lugares iguales, cada botón en el centro del suyo.
    for (QWidget* b :
         {static_cast<QWidget*>(copiar), static_cast<QWidget*>(limpiar), celdaDescarga,
          static_cast<QWidget*>(inicio), static_cast<QWidget*>(final), static_cast<QWidget*>(seguir_)})
        barra->addWidget(b, 1, Qt::AlignCenter);
    col->addLayout(barra);

    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    raiz->addWidget(barraApp);
    raiz->addWidget(terminal, 1);

    connect(copiar, &QToolButton::clicked, this, [this] {
        if (c_) c_->copiarConsolaCompleta();
    });
    connect(limpiar, &QToolButton::clicked, this, [this] {
        if (c_) c_->limpiarConsola();
    });
    // A slot can't co_await, so lanzar starts the download and the click returns at once. The
    // spinner follows descargandoTxt, not this call.
    connect(descargar_, &QToolButton::clicked, this, [this] {
        if (c_) lanzar(c_->descargarConsolaTxt(), QStringLiteral("Consola"));
    });
    connect(inicio, &QToolButton::clicked, this, [this] {
        if (c_) c_->desplazarAlInicio();
    });
    connect(final, &QToolButton::clicked, this, [this] {
        if (c_) c_->desplazarAlFinal(true);
    });
    connect(seguir_, &QToolButton::clicked, this, [this] {
        if (c_) c_->alternarAutoScroll();
    });

    alCambiar(this, c.consola.entradas, [this](const auto&) { sincronizarEntradas_(); });
    alCambiar(this, c.autoScroll, [this](const auto&) { refrescarEstado_(); });
    alCambiar(this, c.descargandoTxt, [this](const auto&) { refrescarEstado_(); });
    // First fill: shows what was recorded before the screen opened, and also sets the status text
    // and the icons.
    sincronizarEntradas_();
}

bool ConsolaSistemaPantalla::eventFilter(QObject* objeto, QEvent* evento) {
    // Un toque sobre el registro deja de seguir lo nuevo antes de que empiece la selección.
    if (objeto == registro_->viewport() && evento->type() == QEvent::MouseButtonPress && c_)
        c_->pausarAutoScrollParaSeleccion();
    // The press is passed on after the pause, so the editor still receives it and can start the
    // selection.
    return QWidget::eventFilter(objeto, evento);
}

void ConsolaSistemaPantalla::agregarBloque_(QTextCursor& cursor, const AppConsoleEntry& entrada,
                                            bool primero) {
    // An empty QTextDocument already holds one block. The first entry takes that block; inserting
    // another would leave a blank one on top and shift the block numbers that sincronizarEntradas_
    // uses for deleting.
    if (primero)
        cursor.setBlockFormat(formatoBloqueTerminal());
    else
        cursor.insertBlock(formatoBloqueTerminal(), _LineaTerminal::formatoBase());
    _LineaTerminal::escribir(cursor, entrada);
}

void ConsolaSistemaPantalla::reconstruir_(const QList<AppConsoleEntry>& entradas) {
    auto* doc = registro_->document();
    doc->clear();
    QTextCursor cursor(doc);
    // The edit block groups the insertions into one document change, so the layout is not redone
    // for each entry. It needs its matching endEditBlock.
    cursor.beginEditBlock();
    for (qsizetype i = 0; i < entradas.size(); ++i)
        agregarBloque_(cursor, entradas.at(i), i == 0);
    cursor.endEditBlock();
    // ids_ is refilled in the same order as the blocks. With an empty list both the document and
    // ids_ end up empty.
    ids_.clear();
    for (const auto& e : entradas)
        ids_ << e.id;
}

void ConsolaSistemaPantalla::sincronizarEntradas_() {
    if (!c_) return;
    const QList<AppConsoleEntry> entradas = c_->consola.entradas.value();
    // Lo que se quitó por arriba (el tope de la consola) se borra y lo nuevo se agrega al
    // final; cualquier otro cambio rehace el documento.
    qsizetype quitar = -1;
    // Looks for the overlap between what is drawn and what arrives. With ids_ 4, 5, 6 and entries
    // 5, 6, 7, k is 1, the remaining 5 and 6 match, one block is removed and 7 is appended. Only
    // ids are compared, so an entry that must be redrawn needs a new id.
    if (!entradas.isEmpty() && !ids_.isEmpty()) {
        const qsizetype k = ids_.indexOf(entradas.first().id);
        // The size test keeps entradas.at(i - k) inside the list in the loop below; a shorter list
        // means something was removed from the end and calls for a rebuild.
        if (k >= 0 && ids_.size() - k <= entradas.size()) {
            quitar = k;
            for (qsizetype i = k; i < ids_.size(); ++i)
                if (ids_.at(i) != entradas.at(i - k).id) {
                    quitar = -1;
                    break;
                }
        }
    }
    if (quitar < 0 || (quitar == ids_.size() && quitar > 0)) {
        reconstruir_(entradas);
    } else {
        auto* doc = registro_->document();
        QTextCursor cursor(doc);
        cursor.beginEditBlock();
        if (quitar > 0) {
            cursor.movePosition(QTextCursor::Start);
            const QTextBlock ultimoQuitado = doc->findBlockByNumber(int(quitar) - 1);
            // Selects up to the start of the first block that stays, so the removed entries take
            // their block breaks with them. That block exists because quitar is an index inside
            // ids_.
            cursor.setPosition(ultimoQuitado.next().position(), QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
            ids_.remove(0, quitar);
        }
        cursor.movePosition(QTextCursor::End);
        // ids_ has already lost the removed entries, so its size is the index of the first entry
        // not yet drawn.
        for (qsizetype i = ids_.size(); i < entradas.size(); ++i) {
            agregarBloque_(cursor, entradas.at(i), ids_.isEmpty() && i == 0);
            ids_ << entradas.at(i).id;
        }
        cursor.endEditBlock();
    }
    const bool hay = !entradas.isEmpty();
    pila_->setCurrentIndex(hay ? 1 : 0);
    // The bar is attached before the deferred scroll below, which needs it. With an empty log the
    // controller gets null.
    c_->adjuntarBarra(hay ? registro_->verticalScrollBar() : nullptr);
    refrescarEstado_();
    // Con el seguimiento encendido, lo nuevo se muestra cuando ya está acomodado.
    if (hay && c_->autoScroll.value() && !seguimientoPendiente_) {
        // The flag folds a burst of entries into a single scroll per turn of the event loop.
        // Auto-scroll is read again when the timer fires, since a press on the log may have turned
        // it off meanwhile.
        seguimientoPendiente_ = true;
        QTimer::singleShot(0, this, [this] {
            seguimientoPendiente_ = false;
            if (c_ && c_->autoScroll.value()) c_->desplazarAlFinal();
        });
    }
}

void ConsolaSistemaPantalla::refrescarEstado_() {
    if (!c_) return;
    const bool seguir = c_->autoScroll.value();
    // The number counts entries, although the text says "lineas": an entry with a ten-line stack
    // adds one.
    estado_->setText(QStringLiteral("Nuvra> consola | release | API: ") + ApiConfig::baseUrl() +
                     QStringLiteral(" | ") + QString::number(c_->consola.entradas.value().size()) +
                     QStringLiteral(" lineas | auto-scroll: ") +
                     (seguir ? QStringLiteral("ON") : QStringLiteral("OFF")));
    seguir_->setNombreIcono(seguir ? QStringLiteral("play_arrow") : QStringLiteral("pause"));
    seguir_->setColorIcono(seguir ? kSeguirEncendido : kBaseTerminal);
    const bool bajando = c_->descargandoTxt.value();
    descargar_->setToolTip(bajando ? QStringLiteral("Descargando…") : QStringLiteral("Descargar TXT"));
    descargar_->setEnabled(!bajando);
    descargar_->setVisible(!bajando);
    girando_->setVisible(bajando);
}

} // namespace nuvra

// The macro sits outside the namespace, hence the full ::nuvra:: names. The first function builds
// the screen and the second runs the binding it depends on.
NUVRA_RUTA(
    consolaSistema, QStringLiteral("/consola-sistema"), [] { return new ::nuvra::ConsolaSistemaPantalla; },
    [] { ::nuvra::ConsolaSistemaBinding().dependencies(); })
