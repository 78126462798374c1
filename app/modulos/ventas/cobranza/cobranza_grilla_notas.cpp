/*
 * Flattens the controller's cinta subgroups and sale notes into one list of rows, paints the rows
 * by hand and turns taps into controller calls. Reactive blocks set up in the constructor refill
 * the model or repaint the viewport, while the delegate reads selection and marks from the
 * controller as it paints. Row buttons are not widgets: painting, tooltips and hit testing derive
 * them from the same two static functions and must keep doing so. An event filter on the viewport
 * handles the mouse; press, timer and release share filaPresion_ and presionUsada_ to tell a tap
 * from a long press.
 */
#include "modulos/ventas/cobranza/cobranza_grilla_notas.h"

#include "core/formato/formato_moneda.h"
#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/indicador_circular.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "modulos/ventas/cobranza/cobranza_controller.h"

#include <QAbstractItemView>
#include <QFrame>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QToolTip>
#include <QVBoxLayout>

namespace nuvra {

namespace {

const QString kOrigenGrillaNotas = QStringLiteral("Cobranza");
// Both the side of a button and the step to the next one. paint insets each button by 6 per side,
// which leaves the 20 px requested for the icon: 32 - 12 = 20.
constexpr int kLadoBotonGrillaNotas = 32;
// The tick in paint uses fixed offsets inside this square, up to x 15 and y 14, so a new side
// needs new offsets.
constexpr int kLadoCasillaGrillaNotas = 20;

// Heights run from 9 for the divider to 60 for a note, so the list cannot use uniform item sizes.
// paint splits the height of groups and notes into two text lines.
int altoElementoGrillaNotas(ElementoGrillaNotas::Tipo t) {
    switch (t) {
    case ElementoGrillaNotas::Tipo::encabezado:
        return 28;
    case ElementoGrillaNotas::Tipo::grupo:
        return 56;
    case ElementoGrillaNotas::Tipo::divisor:
        return 9;
    case ElementoGrillaNotas::Tipo::nota:
        return 60;
    case ElementoGrillaNotas::Tipo::aviso:
        return 44;
    }
    // Reached only with a value outside the enum, since each declared kind returns above.
    return 40;
}

QString subtituloGrupoCobranza(const CintaCxcGrupo& g) {
    return QStringLiteral("Saldo ") + formatoMoneda(g.total) + QStringLiteral(u" · ") +
           QString::number(g.movimientos.size()) + QStringLiteral(" renglones");
}

} // namespace

// Two groups and three notes give 1 + 2 + 1 + 1 + 3 = 8 rows. A row fills grupo or nota, never
// both, and the unused one stays default-built, so readers must check tipo first.
QList<ElementoGrillaNotas> elementosGrillaNotas(const QList<CintaCxcGrupo>& grupos,
                                                const QList<VentaDocumentoResumen>& notas) {
    using T = ElementoGrillaNotas::Tipo;
    QList<ElementoGrillaNotas> r;
    if (!grupos.isEmpty()) {
        r << ElementoGrillaNotas{T::encabezado, QStringLiteral("Subgrupos (cinta)"), {}, {}};
        for (const CintaCxcGrupo& g : grupos)
            r << ElementoGrillaNotas{T::grupo, g.nombreGrupo, g, {}};
        r << ElementoGrillaNotas{T::divisor, {}, {}, {}};
        r << ElementoGrillaNotas{T::encabezado, QStringLiteral("Notas de venta"), {}, {}};
    }
    // With groups but no notes, this row sits under the "Notas de venta" heading. With neither it
    // is still added, but the panel then shows its empty page in place of the list.
    if (notas.isEmpty()) r << ElementoGrillaNotas{T::aviso, QStringLiteral("Sin notas activas"), {}, {}};
    for (const VentaDocumentoResumen& n : notas)
        r << ElementoGrillaNotas{T::nota, QStringLiteral("Folio ") + n.folio, {}, n};
    return r;
}

QString subtituloNotaCobranza(const VentaDocumentoResumen& n, bool modoUnir) {
    std::optional<QDate> fecha;
    // The day is taken after converting to local time: 8 March 02:00 UTC is still 7 March at
    // UTC-6. A note with no date passes an empty optional on to the formatter.
    if (n.fechaDocumento) fecha = n.fechaDocumento->toLocalTime().date();
    QStringList partes{CobranzaController::formatearFechaUi(fecha), QStringLiteral("Total ") + formatoMoneda(n.total),
                       QStringLiteral("Saldo ") + formatoMoneda(n.saldoPendiente)};
    const QString descripcion = n.descripcion.trimmed();
    // A description made only of spaces adds no part, so the line does not end in a dangling
    // separator.
    if (!descripcion.isEmpty()) partes << descripcion;
    if (modoUnir && !CobranzaController::notaElegibleParaUnir(n)) partes << QStringLiteral("No elegible");
    return partes.join(QStringLiteral(u" · "));
}

// Roles not handled here yield an invalid QVariant, and so does the subtitle of headings, dividers
// and notices.
QVariant ModeloGrillaNotas::dato(const ElementoGrillaNotas& e, int rol) const {
    if (rol == Qt::DisplayRole) return e.texto;
    if (rol == RolSubtitulo) {
        if (e.tipo == ElementoGrillaNotas::Tipo::grupo) return subtituloGrupoCobranza(e.grupo);
        // The model does not know the joining mode, so this text never carries "No elegible";
        // paint builds its own subtitle with the live mode.
        if (e.tipo == ElementoGrillaNotas::Tipo::nota) return subtituloNotaCobranza(e.nota, false);
    }
    return {};
}

// --- Delegado ---

DelegadoGrillaNotas::DelegadoGrillaNotas(CobranzaController& c, QObject* parent)
    : QStyledItemDelegate(parent)
    , c_(c) {}

// The order of this list is the order on screen, and its index is the one used with rectsBotones.
// Kinds other than group and note have no buttons, so the loops over them do nothing.
QList<BotonGrillaNotas> DelegadoGrillaNotas::botones(const ElementoGrillaNotas& e) {
    using A = AccionGrillaNotas;
    if (e.tipo == ElementoGrillaNotas::Tipo::grupo)
        return {{A::movimientos, QStringLiteral("payments"), QStringLiteral("Movimientos")},
                {A::abrirCinta, QStringLiteral("description"), QStringLiteral("Abrir cinta")},
                {A::detalleGrupo, QStringLiteral("receipt"), QStringLiteral("Detalle del subgrupo")}};
    if (e.tipo != ElementoGrillaNotas::Tipo::nota) return {};
    QList<BotonGrillaNotas> r;
    // An editable note gets four buttons instead of three. The extra one goes first, at the left
    // end, so the others keep their place.
    if (CobranzaController::puedeEditarDetalleCredito(e.nota))
        r << BotonGrillaNotas{A::editarArticulos, QStringLiteral("edit"), QStringLiteral(u"Editar artículos")};
    r << BotonGrillaNotas{A::movimientos, QStringLiteral("payments"), QStringLiteral("Movimientos")}
      << BotonGrillaNotas{A::verPdf, QStringLiteral("description"), QStringLiteral("Ver PDF de la venta")}
      << BotonGrillaNotas{A::detalleAbonos, QStringLiteral("receipt"), QStringLiteral("Detalle abonos")};
    return r;
}

// Returns one rectangle per entry of botones(e), in the same order, so both lists can be walked
// with one index.
QList<QRect> DelegadoGrillaNotas::rectsBotones(const QRect& renglon, const ElementoGrillaNotas& e) {
    const qsizetype n = botones(e).size();
    QList<QRect> r;
    // Buttons are aligned to the right edge. In a row from x = 0 to 399 with three buttons, x
    // starts at 399 - 4 - 96 = 299 and the rectangles begin at 300, 332 and 364; the last ends at
    // 395, leaving 4 px free.
    int x = renglon.right() - 4 - int(n) * kLadoBotonGrillaNotas;
    const int y = renglon.center().y() - kLadoBotonGrillaNotas / 2;
    for (qsizetype i = 0; i < n; ++i, x += kLadoBotonGrillaNotas)
        r << QRect(x + 1, y, kLadoBotonGrillaNotas, kLadoBotonGrillaNotas);
    return r;
}

QRect DelegadoGrillaNotas::rectCasilla(const QRect& renglon) {
    return QRect(renglon.left() + 10, renglon.center().y() - kLadoCasillaGrillaNotas / 2, kLadoCasillaGrillaNotas,
                 kLadoCasillaGrillaNotas);
}

// Draws one row from its record and the controller's current state. Nothing is cached, so a
// viewport update is enough to show a new selection or mark.
void DelegadoGrillaNotas::paint(QPainter* p, const QStyleOptionViewItem& opcion, const QModelIndex& indice) const {
    const std::optional<ElementoGrillaNotas> registro = registroDeFila<ElementoGrillaNotas>(indice);
    if (!registro) return;
    const ElementoGrillaNotas& e = *registro;
    const auto& tema = AppTheme::actual();
    const auto& col = tema.colores;
    const QRect r = opcion.rect;
    // The view shares this painter among rows, so pen, font, opacity and render hints must be
    // undone by the restore at the end. The return for a missing record comes before the save,
    // which keeps the pair balanced.
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    using T = ElementoGrillaNotas::Tipo;
    switch (e.tipo) {
    case T::encabezado: {
        QFont f = tema.fuente(RolTexto::etiquetaMediana);
        f.setBold(true);
        p->setFont(f);
        p->setPen(col.onSurfaceVariant);
        p->drawText(r.adjusted(12, 0, -12, 0), Qt::AlignLeft | Qt::AlignBottom, e.texto);
        break;
    }
    case T::divisor:
        p->fillRect(QRect(r.left(), r.center().y(), r.width(), 1), col.outlineVariant);
        break;
    case T::aviso:
        p->setFont(tema.fuente(RolTexto::cuerpoMediano));
        p->setPen(col.onSurfaceVariant);
        p->drawText(r, Qt::AlignCenter, e.texto);
        break;
    case T::grupo:
    case T::nota: {
        const bool unir = c_.modoUnirNotas.value();
        bool resaltado = false;
        bool apagado = false;
        int izquierda = r.left() + 12;
        if (e.tipo == T::grupo) {
            // The selection may be empty, hence the test before comparing. Rows are matched by
            // account id, so the highlight survives a refill with fresh copies of the groups.
            const auto& sel = c_.grupoCxcSeleccionado.value();
            resaltado = sel && sel->idCuenta == e.grupo.idCuenta;
        } else {
            const auto& sel = c_.notaSeleccionada.value();
            const bool marcada = c_.notaMarcadaParaUnir(e.nota.idVenta);
            // A note is highlighted when it is the selected one or when it is marked for joining,
            // so several notes can be lit at once.
            resaltado = (sel && sel->idVenta == e.nota.idVenta) || marcada;
            // Outside the joining mode no note is dimmed, whatever its eligibility.
            apagado = unir && !CobranzaController::notaElegibleParaUnir(e.nota);
        }
        if (resaltado) {
            QColor fondo = col.primary;
            fondo.setAlphaF(0.12);
            p->fillRect(r, fondo);
        }
        // Set after the background fill, so a highlighted row keeps its full tint and only its
        // contents fade.
        if (apagado) p->setOpacity(0.45);
        if (e.tipo == T::grupo) {
            iconoMaterial(QStringLiteral("calculate"), col.onSurfaceVariant, 22)
                .paint(p, QRect(izquierda, r.center().y() - 11, 22, 22));
            izquierda += 34;
        } else if (unir) {
            // La casilla de marcar para unir.
            const QRect casilla = rectCasilla(r);
            const bool marcada = c_.notaMarcadaParaUnir(e.nota.idVenta);
            p->setPen(QPen(marcada ? col.primary : col.outline, 2));
            p->setBrush(marcada ? QBrush(col.primary) : Qt::NoBrush);
            p->drawRoundedRect(casilla.adjusted(1, 1, -1, -1), 3, 3);
            if (marcada) {
                p->setPen(QPen(col.onPrimary, 2));
                p->drawPolyline(QPolygon({casilla.topLeft() + QPoint(5, 10), casilla.topLeft() + QPoint(9, 14),
                                          casilla.topLeft() + QPoint(15, 6)}));
            }
            // The text starts after the box: with the row at x = 0 the box covers 10 to 29 and
            // izquierda becomes 41, against 12 for a note outside the joining mode.
            izquierda = casilla.right() + 12;
        }
        const QList<BotonGrillaNotas> bs = botones(e);
        const QList<QRect> rs = rectsBotones(r, e);
        // The text stops 6 px before the first button. With buttons from x = 300 the limit is 294,
        // so a note starting at 12 gets 282 px, and longer text is elided.
        const int derecha = rs.isEmpty() ? r.right() - 8 : rs.first().left() - 6;
        // A note's 60 px minus 12 of padding leaves 48, split into 24 for the title and 24 for the
        // subtitle.
        const QRect texto(izquierda, r.top() + 6, derecha - izquierda, r.height() - 12);
        QFont ft = tema.fuente(RolTexto::tituloPequeno);
        ft.setBold(true);
        const QFontMetrics fmt(ft);
        p->setFont(ft);
        p->setPen(col.onSurface);
        const QRect titulo(texto.left(), texto.top(), texto.width(), texto.height() / 2);
        p->drawText(titulo, Qt::AlignLeft | Qt::AlignVCenter, fmt.elidedText(e.texto, Qt::ElideRight, titulo.width()));
        const QFont fs = tema.fuente(RolTexto::cuerpoPequeno);
        const QFontMetrics fms(fs);
        p->setFont(fs);
        p->setPen(col.onSurfaceVariant);
        const QString sub = e.tipo == T::grupo ? subtituloGrupoCobranza(e.grupo) : subtituloNotaCobranza(e.nota, unir);
        const QRect subtitulo(texto.left(), titulo.bottom(), texto.width(), texto.height() - titulo.height());
        p->drawText(subtitulo, Qt::AlignLeft | Qt::AlignVCenter, fms.elidedText(sub, Qt::ElideRight, subtitulo.width()));
        for (qsizetype i = 0; i < bs.size(); ++i)
            iconoMaterial(bs[i].icono, col.onSurfaceVariant, 20).paint(p, rs[i].adjusted(6, 6, -6, -6));
        // Back to full opacity before the bottom line, so the separator looks the same under
        // dimmed notes.
        p->setOpacity(1);
        if (e.tipo == T::nota) p->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), col.outlineVariant);
        break;
    }
    }
    p->restore();
}

QSize DelegadoGrillaNotas::sizeHint(const QStyleOptionViewItem& opcion, const QModelIndex& indice) const {
    const std::optional<ElementoGrillaNotas> e = registroDeFila<ElementoGrillaNotas>(indice);
    if (!e) return {};
    // El ancho lo pone la vista: cada fila ocupa el de la lista, sin barra de lado.
    (void)opcion;
    return QSize(1, altoElementoGrillaNotas(e->tipo));
}

// The buttons have no widgets to carry tooltips, so the one under the pointer is found through the
// same rectangles paint uses. Anything else, including a pointer over the text, falls through to
// the base class.
bool DelegadoGrillaNotas::helpEvent(QHelpEvent* evento, QAbstractItemView* vista, const QStyleOptionViewItem& opcion,
                                    const QModelIndex& indice) {
    const std::optional<ElementoGrillaNotas> registro = evento && evento->type() == QEvent::ToolTip
                                                            ? registroDeFila<ElementoGrillaNotas>(indice)
                                                            : std::nullopt;
    if (registro) {
        const ElementoGrillaNotas& e = *registro;
        const QList<BotonGrillaNotas> bs = botones(e);
        const QList<QRect> rs = rectsBotones(opcion.rect, e);
        for (qsizetype i = 0; i < bs.size(); ++i) {
            if (!rs[i].contains(evento->pos())) continue;
            QToolTip::showText(evento->globalPos(), bs[i].tooltip, vista);
            return true;
        }
    }
    return QStyledItemDelegate::helpEvent(evento, vista, opcion, indice);
}

// --- Panel ---

CobranzaGrillaNotas::CobranzaGrillaNotas(CobranzaController& c, QWidget* parent)
    : QWidget(parent)
    , c_(c) {
    setObjectName(QStringLiteral("cobranzaGrillaNotas"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(6);

    auto* cabeza = new QHBoxLayout;
    auto* titulo = new QLabel(QStringLiteral("Notas"), this);
    titulo->setProperty("estiloTexto", QStringLiteral("tituloMediano"));
    titulo->setStyleSheet(QStringLiteral("font-weight: bold;"));
    unir_ = new QPushButton(QStringLiteral("Unir"), this);
    unir_->setObjectName(QStringLiteral("unirNotas"));
    unir_->setProperty("tipo", QStringLiteral("chip"));
    unir_->setCheckable(true);
    // With two or more marks in joining mode a click starts the join; in any other case it calls
    // the mode toggle.
    connect(unir_, &QPushButton::clicked, this, [this] {
        if (c_.modoUnirNotas.value() && c_.notasParaUnir.value().size() >= 2) {
            lanzar(c_.unirNotasSeleccionadas(), kOrigenGrillaNotas);
        } else {
            c_.alternarModoUnirNotas();
        }
        // Qt flips the checked state of a checkable button on each click by itself. Redrawing here
        // puts it back in line with modoUnirNotas, which is the real state.
        redibujarCabeza_();
    });
    liquidarTodo_ = new QPushButton(QStringLiteral("Liquidar todo"), this);
    liquidarTodo_->setObjectName(QStringLiteral("liquidarTodo"));
    liquidarTodo_->setProperty("tipo", QStringLiteral("chipAccion"));
    // A layout inside the button keeps the spinner at its left edge, where the icon otherwise
    // goes.
    auto* dentro = new QHBoxLayout(liquidarTodo_);
    dentro->setContentsMargins(8, 0, 0, 0);
    liquidando_ = new IndicadorCircular(14, 2, liquidarTodo_);
    dentro->addWidget(liquidando_, 0, Qt::AlignLeft | Qt::AlignVCenter);
    dentro->addStretch(1);
    connect(liquidarTodo_, &QPushButton::clicked, this,
            [this] { lanzar(c_.liquidarTodoCliente(), kOrigenGrillaNotas); });
    cabeza->addWidget(titulo);
    cabeza->addSpacing(8);
    cabeza->addWidget(unir_);
    cabeza->addWidget(liquidarTodo_);
    cabeza->addStretch(1);
    v->addLayout(cabeza);

    pistaUnir_ = new QLabel(this);
    pistaUnir_->setObjectName(QStringLiteral("pistaUnir"));
    pistaUnir_->setProperty("estiloTexto", QStringLiteral("cuerpoPequeno"));
    v->addWidget(pistaUnir_);

    auto* marco = new QFrame(this);
    marco->setObjectName(QStringLiteral("cajaNotas"));
    marco->setFrameShape(QFrame::StyledPanel);
    // The selector limits the border to this frame. The label, the stack and the list inside are
    // QFrames too and would otherwise each get one.
    marco->setStyleSheet(QStringLiteral("QFrame#cajaNotas { border: 1px solid %1; border-radius: 10px; }")
                             .arg(AppTheme::actual().colores.outlineVariant.name()));
    auto* mv = new QVBoxLayout(marco);
    // One pixel on each side keeps the children from covering the border.
    mv->setContentsMargins(1, 1, 1, 1);
    caja_ = new QStackedWidget(marco);
    auto* vacio = new QLabel(QStringLiteral("Sin notas ni subgrupos con saldo"));
    vacio->setObjectName(QStringLiteral("sinNotasNiSubgrupos"));
    vacio->setAlignment(Qt::AlignCenter);
    caja_->addWidget(vacio);
    lista_ = new QListView;
    lista_->setObjectName(QStringLiteral("notasActivas"));
    lista_->setFrameShape(QFrame::NoFrame);
    lista_->setUniformItemSizes(false);
    // The selection lives in the controller and is painted by the delegate, so Qt's own selection
    // stays off.
    lista_->setSelectionMode(QAbstractItemView::NoSelection);
    lista_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    lista_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lista_->setMouseTracking(true);
    // Setting a model or delegate on a view does not hand over ownership, so both are given the
    // list as parent.
    modelo_ = new ModeloGrillaNotas(lista_);
    lista_->setModel(modelo_);
    lista_->setItemDelegate(new DelegadoGrillaNotas(c_, lista_));
    // Mouse events are delivered to the viewport, not to the list itself, so the filter has to sit
    // there.
    lista_->viewport()->installEventFilter(this);
    caja_->addWidget(lista_);
    mv->addWidget(caja_);
    v->addWidget(marco, 1);

    // Single shot, so one press marks the note at most once however long it is held.
    presion_.setSingleShot(true);
    presion_.setInterval(kMsPresionLarga);
    connect(&presion_, &QTimer::timeout, this, [this] { presionLarga_(); });

    parteReactiva(this, [this] {
        const QList<CintaCxcGrupo> grupos = c_.gruposCxc.value();
        const QList<VentaDocumentoResumen> notas = c_.notas.value();
        // The indexes follow the order of addWidget: 0 is the empty message, 1 the list.
        caja_->setCurrentIndex(grupos.isEmpty() && notas.isEmpty() ? 0 : 1);
        modelo_->reemplazar(elementosGrillaNotas(grupos, notas));
    });
    // Kept apart from the block above so that selecting or marking repaints the rows without
    // refilling the model.
    parteReactiva(this, [this] {
        // La selección y las marcas se pintan en el delegado.
        (void)c_.modoUnirNotas.value();
        (void)c_.notasParaUnir.value();
        (void)c_.notaSeleccionada.value();
        (void)c_.grupoCxcSeleccionado.value();
        lista_->viewport()->update();
    });
    parteReactiva(this, [this] { redibujarCabeza_(); });
}

// Brings both header buttons and the hint in line with the controller. In joining mode the button
// reads "Unir…" with zero or one mark and "Unir (3)" with three.
void CobranzaGrillaNotas::redibujarCabeza_() {
    const auto& col = AppTheme::actual().colores;
    const bool unir = c_.modoUnirNotas.value();
    const qsizetype marcadas = c_.notasParaUnir.value().size();
    unir_->setChecked(unir);
    unir_->setText(!unir ? QStringLiteral("Unir")
                   : marcadas < 2 ? QStringLiteral(u"Unir…")
                                  : QStringLiteral("Unir (") + QString::number(marcadas) + u')');
    unir_->setIcon(iconoMaterial(unir ? QStringLiteral("call_merge") : QStringLiteral("merge_type"),
                                 unir ? col.onSecondaryContainer : col.onSurfaceVariant, 16));
    pistaUnir_->setVisible(unir);
    pistaUnir_->setText(marcadas < 2 ? QStringLiteral(u"Elige ≥2 notas sin abonos ni factura")
                                     : QStringLiteral("Listo: toca de nuevo Unir para fusionar"));
    const bool cargando = c_.cargando.value();
    (void)c_.notas.value();
    (void)c_.gruposCxc.value();
    // The leading spaces leave room for the spinner, and the icon is removed because it would take
    // the same spot.
    liquidarTodo_->setText(cargando ? QStringLiteral(u"    Liquidando…") : QStringLiteral("Liquidar todo"));
    liquidarTodo_->setIcon(cargando ? QIcon() : iconoMaterial(QStringLiteral("done_all"), col.primary, 16));
    liquidando_->setVisible(cargando);
    liquidarTodo_->setEnabled(c_.puedeLiquidarTodo() && !cargando);
}

// Returning true keeps presses, releases and double clicks from the list's own handling. Moves,
// wheel and tooltip events go on as usual.
bool CobranzaGrillaNotas::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto != lista_->viewport()) return QWidget::eventFilter(objeto, evento);
    switch (evento->type()) {
    case QEvent::MouseButtonPress: {
        auto* raton = static_cast<QMouseEvent*>(evento);
        if (raton->button() != Qt::LeftButton) return true;
        // indexAt gives row -1 over empty space, which later matches no release.
        filaPresion_ = lista_->indexAt(raton->position().toPoint()).row();
        presionUsada_ = false;
        // Only notes react to a long press; on a group the timer is not started and the release is
        // an ordinary tap.
        if (filaPresion_ >= 0 && modelo_->en(filaPresion_).tipo == ElementoGrillaNotas::Tipo::nota) presion_.start();
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* raton = static_cast<QMouseEvent*>(evento);
        // Stopped before anything else, so the timer cannot fire after the button is up.
        presion_.stop();
        if (raton->button() != Qt::LeftButton) return true;
        const int fila = lista_->indexAt(raton->position().toPoint()).row();
        // La presión larga ya hizo lo suyo: soltar no cuenta además como toque.
        if (!presionUsada_ && fila >= 0 && fila == filaPresion_) tocar_(fila, raton->position().toPoint());
        filaPresion_ = -1;
        presionUsada_ = false;
        return true;
    }
    // Qt sends the second press of a double click as this event. Since it leaves filaPresion_ at
    // -1, the release that follows matches no row and a double click counts as one tap.
    case QEvent::MouseButtonDblClick:
        return true;
    default:
        return QWidget::eventFilter(objeto, evento);
    }
}

// Decides what a tap means, buttons first and the rest of the row after. The point and visualRect
// are both in viewport coordinates.
void CobranzaGrillaNotas::tocar_(int fila, const QPoint& punto) {
    if (fila < 0 || fila >= modelo_->rowCount()) return;
    // A copy, so the row stays valid if the action makes the model refill.
    const ElementoGrillaNotas e = modelo_->en(fila);
    const QRect r = lista_->visualRect(modelo_->index(fila));
    const QList<BotonGrillaNotas> bs = DelegadoGrillaNotas::botones(e);
    const QList<QRect> rs = DelegadoGrillaNotas::rectsBotones(r, e);
    const bool unir = c_.modoUnirNotas.value();
    // Placed before the button loop, so in joining mode the buttons of an ineligible note do not
    // respond either. Buttons of groups still do.
    if (e.tipo == ElementoGrillaNotas::Tipo::nota && unir && !CobranzaController::notaElegibleParaUnir(e.nota))
        return;
    // In a row from x = 0 to 399, a tap at x = 340 falls in the button from 332 to 363. That is
    // "Ver PDF" with or without the edit button.
    for (qsizetype i = 0; i < bs.size(); ++i) {
        if (!rs[i].contains(punto)) continue;
        accion_(bs[i].accion, e);
        return;
    }
    if (e.tipo == ElementoGrillaNotas::Tipo::grupo) {
        if (!unir) c_.seleccionarGrupoCxc(e.grupo);
    } else if (e.tipo == ElementoGrillaNotas::Tipo::nota) {
        if (unir) c_.toggleNotaParaUnir(e.nota);
        else lanzar(c_.seleccionarNota(e.nota), kOrigenGrillaNotas);
    }
}

void CobranzaGrillaNotas::presionLarga_() {
    const int fila = filaPresion_;
    // The list may have been refilled with fewer rows while the button was held.
    if (fila < 0 || fila >= modelo_->rowCount()) return;
    const ElementoGrillaNotas e = modelo_->en(fila);
    if (e.tipo != ElementoGrillaNotas::Tipo::nota) return;
    // Set before the eligibility test, so holding an ineligible note in joining mode does nothing
    // and its release is not taken as a tap.
    presionUsada_ = true;
    if (c_.modoUnirNotas.value() && !CobranzaController::notaElegibleParaUnir(e.nota)) return;
    // The mode is switched on only when it is off; calling the toggle unconditionally would leave
    // it when marking a second note this way.
    if (!c_.modoUnirNotas.value()) c_.alternarModoUnirNotas();
    c_.toggleNotaParaUnir(e.nota);
}

// Relies on botones having offered the action for this kind of row: each case reads e.grupo or
// e.nota without checking that it is the one filled in.
void CobranzaGrillaNotas::accion_(AccionGrillaNotas accion, const ElementoGrillaNotas& e) {
    const bool grupo = e.tipo == ElementoGrillaNotas::Tipo::grupo;
    switch (accion) {
    case AccionGrillaNotas::editarArticulos:
        lanzar(c_.editarDetalleCreditoNota(e.nota), kOrigenGrillaNotas);
        break;
    case AccionGrillaNotas::movimientos:
        // The one action shared by both kinds of row, so the kind picks the call.
        if (grupo) c_.irAMovimientosDeGrupo(e.grupo);
        else lanzar(c_.irAMovimientosDeNota(e.nota), kOrigenGrillaNotas);
        break;
    case AccionGrillaNotas::abrirCinta:
        lanzar(c_.abrirCintaSubgrupo(e.grupo), kOrigenGrillaNotas);
        break;
    case AccionGrillaNotas::detalleGrupo:
        lanzar(c_.abrirDetalleGrupoCxc(e.grupo, this), kOrigenGrillaNotas);
        break;
    case AccionGrillaNotas::verPdf:
        lanzar(c_.abrirPdfVentaNota(e.nota), kOrigenGrillaNotas);
        break;
    case AccionGrillaNotas::detalleAbonos:
        c_.abrirDetalleAbonos(e.nota);
        break;
    }
}

} // namespace nuvra
