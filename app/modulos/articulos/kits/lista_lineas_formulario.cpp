/*
 * Turns mouse and key events on a list of form rows into three actions for its owner: tap, remove
 * and reorder. A press records the row and the starting point, later moves feed a swipe or a
 * reorder, and the release reads that state, clears it and then runs one callback at most. The
 * rows themselves are not changed here, so moving or deleting one is up to the callback. While a
 * gesture lasts, the delegate can read its row and offset through the getters, and this class
 * paints only the drop line.
 */
#include "modulos/articulos/kits/lista_lineas_formulario.h"

#include "core/theme/app_theme.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace nuvra {

ListaLineasFormulario::ListaLineasFormulario(QWidget* parent)
    : QListView(parent) {
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setMouseTracking(true);
    setUniformItemSizes(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

// Takes the height of row 0 for the whole list, which holds because the item sizes are uniform: 5
// rows of 60 px ask for 300 px plus the frame. With no model or no rows only the frame is left.
QSize ListaLineasFormulario::sizeHint() const {
    if (!ajustar_) return QListView::sizeHint();
    int alto = 0;
    if (model()) {
        const int n = model()->rowCount();
        if (n > 0) alto = sizeHintForRow(0) * n;
    }
    return {QListView::sizeHint().width(), alto + 2 * frameWidth()};
}

// Pins the height to the current row count. Nothing here listens to the model, so the owner has to
// call it after adding or removing rows.
void ListaLineasFormulario::reajustarAlto() {
    if (!ajustar_) return;
    setFixedHeight(sizeHint().height());
    updateGeometry();
}

void ListaLineasFormulario::setAjustarAlContenido(bool ajustar) {
    ajustar_ = ajustar;
    setVerticalScrollBarPolicy(ajustar ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setSizePolicy(QSizePolicy::Preferred, ajustar ? QSizePolicy::Fixed : QSizePolicy::Expanding);
    // Lifts the limits that reajustarAlto pinned; with them in place the expanding policy could
    // not make the list grow.
    if (!ajustar) {
        setMinimumHeight(0);
        setMaximumHeight(QWIDGETSIZE_MAX);
    }
}

// Gives the gap where a drop at `y` lands, switching at the middle of each row. With two rows of
// 40 px, y = 10 gives 0, y = 30 gives 1 and y = 70 gives 2, the end of the list.
int ListaLineasFormulario::soltarEn_(int y) const {
    const int n = model() ? model()->rowCount() : 0;
    for (int fila = 0; fila < n; ++fila) {
        const QRect r = visualRect(model()->index(fila, 0));
        if (y < r.center().y()) return fila;
    }
    return n;
}

void ListaLineasFormulario::limpiar_() {
    filaPulsada_ = -1;
    filaDeslizada_ = -1;
    desplazamiento_ = 0;
    filaReorden_ = -1;
    viewport()->update();
}

void ListaLineasFormulario::mousePressEvent(QMouseEvent* e) {
    const QModelIndex i = indexAt(e->position().toPoint());
    if (e->button() != Qt::LeftButton || !i.isValid()) return QListView::mousePressEvent(e);
    setCurrentIndex(i);
    setFocus(Qt::MouseFocusReason);
    inicio_ = e->position().toPoint();
    filaPulsada_ = i.row();
    const QRect r = visualRect(i);
    // The handle starts a reorder on the press itself, with no minimum travel. Released without
    // moving, it still reports a drop, at the row's own place or the one after, and both mean it
    // stays put.
    if (zonaEn && zonaEn(i.row(), inicio_ - r.topLeft(), r.size()) == u"asa") {
        filaReorden_ = i.row();
        yReorden_ = inicio_.y();
        viewport()->update();
    }
}

void ListaLineasFormulario::mouseMoveEvent(QMouseEvent* e) {
    const QPoint punto = e->position().toPoint();
    if (filaReorden_ >= 0) {
        yReorden_ = punto.y();
        viewport()->update();
        return;
    }
    if (filaPulsada_ < 0) return QListView::mouseMoveEvent(e);
    const int dx = punto.x() - inicio_.x();
    // Solo de la orilla final hacia el inicio.
    if (filaDeslizada_ >= 0 || dx < -12) {
        // Once a swipe has begun it goes on even if the pointer returns to the start, so that
        // release does not count as a tap. Moving right of the start is held at 0.
        filaDeslizada_ = filaPulsada_;
        desplazamiento_ = std::min(0, dx);
        viewport()->update();
    }
}

void ListaLineasFormulario::mouseReleaseEvent(QMouseEvent* e) {
    const QPoint punto = e->position().toPoint();
    const int pulsada = filaPulsada_;
    if (filaReorden_ >= 0) {
        const int desde = filaReorden_;
        const int destino = soltarEn_(punto.y());
        // The row and the gap are copied first because limpiar_ resets the fields, and the
        // callback then finds no gesture under way.
        limpiar_();
        if (alSoltar) alSoltar(desde, destino);
        return;
    }
    if (filaDeslizada_ >= 0) {
        const int fila = filaDeslizada_;
        // An offset of -90 removes the row; at -89 it just slides back.
        const bool quitar = desplazamiento_ <= -umbralQuitar;
        limpiar_();
        if (quitar && alQuitar) alQuitar(fila);
        return;
    }
    limpiar_();
    const QModelIndex i = indexAt(punto);
    // A tap needs press and release on the same row. `pulsada` is -1 when the press was not a left
    // click on a row, and no valid row matches that.
    if (e->button() != Qt::LeftButton || !i.isValid() || i.row() != pulsada) return;
    const QRect r = visualRect(i);
    const QString zona = zonaEn ? zonaEn(i.row(), punto - r.topLeft(), r.size()) : QString();
    if (alTocar) alTocar(i.row(), zona);
}

void ListaLineasFormulario::keyPressEvent(QKeyEvent* e) {
    const QModelIndex i = currentIndex();
    if (i.isValid() && e->key() == Qt::Key_Delete && alQuitar) {
        alQuitar(i.row());
        return;
    }
    if (i.isValid() && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && alTocar) {
        alTocar(i.row(), QString());
        return;
    }
    QListView::keyPressEvent(e);
}

void ListaLineasFormulario::paintEvent(QPaintEvent* e) {
    QListView::paintEvent(e);
    if (filaReorden_ < 0 || !model()) return;
    // La raya donde caería el renglón tomado.
    const int destino = soltarEn_(yReorden_);
    const int n = model()->rowCount();
    int y = 0;
    // The last gap has no row below it, so its line goes under the final row.
    if (destino < n)
        y = visualRect(model()->index(destino, 0)).top();
    else if (n > 0)
        y = visualRect(model()->index(n - 1, 0)).bottom();
    QPainter p(viewport());
    p.fillRect(QRect(0, y - 1, viewport()->width(), 3), AppTheme::actual().colores.primary);
}

} // namespace nuvra
