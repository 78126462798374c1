/*
 * Turns raw mouse events on the list's viewport into three actions on a movement: swipe left to
 * remove it, drag its handle to reorder it, or open a context menu. A left press picks the row and
 * the candidate gesture, moves promote it and draw the mark, and the release resets the state and
 * launches the controller's coroutine. The movible_ check runs at the press and again at the
 * release, so a row that has stopped qualifying in between is left alone. Swipe and menu both end
 * in pedirEliminarRenglonCinta, which asks before removing.
 */
#include "modulos/ventas/cobranza/cinta/gestos_lista_cinta.h"

#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/modelo_lista.h"
#include "marco/lanzar.h"
#include "modulos/ventas/cobranza/cinta/cinta_lista_modelo.h"
#include "modulos/ventas/cobranza/cinta/cobranza_cinta_controller.h"

#include <QContextMenuEvent>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace nuvra {

namespace {

// La marca del gesto sobre la lista; no recibe el ratón.
class MarcaGestoCinta : public QWidget {
public:
    bool borrar = false;
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const auto& c = AppTheme::actual().colores;
        if (!borrar) {
            p.fillRect(rect(), c.primary);
            return;
        }
        QColor fondo = c.error;
        fondo.setAlpha(60);
        p.fillRect(rect(), fondo);
        iconoMaterial(QStringLiteral("delete"), c.error, 14)
            .paint(&p, QRect(width() - 18, (height() - 14) / 2, 14, 14));
    }
};

} // namespace

// The movement is taken by value, so the coroutine keeps its own copy while the question is open
// and does not depend on the list's model staying unchanged.
QCoro::Task<> pedirEliminarRenglonCinta(CobranzaCintaController& c, CintaCxcMovimiento linea) {
    if (linea.estaBloqueado() || c.modoFacturar.value() || c.guardando.value()) co_return;
    auto pregunta = c.confirmarEliminarRenglon();
    const bool si = co_await std::move(pregunta);
    if (!si) co_return;
    auto quitar = c.eliminarRenglon(linea);
    co_await std::move(quitar);
}

GestosListaCinta::GestosListaCinta(QListView* lista, ModeloListaCinta* modelo, CobranzaCintaController& c)
    : QObject(lista)
    , lista_(lista)
    , modelo_(modelo)
    , c_(c) {
    // An item view receives its mouse events on the viewport, so a filter on the list itself would
    // not see them. The mark is a child of the same viewport and shares its coordinates.
    lista_->viewport()->installEventFilter(this);
    marca_ = new MarcaGestoCinta(lista_->viewport());
    marca_->setObjectName(QStringLiteral("marcaGestoCinta"));
    marca_->setAttribute(Qt::WA_TransparentForMouseEvents);
    marca_->hide();
}

void GestosListaCinta::mostrarMarca_(const QPoint& punto) {
    auto* marca = static_cast<MarcaGestoCinta*>(marca_);
    const QRect fila = lista_->visualRect(modelo_->index(fila_));
    if (gesto_ == Gesto::deslizar) {
        marca->borrar = true;
        // The red strip grows from the row's right edge with the pointer: a start at x 300 and a
        // pointer at 220 give 80 pixels. The clamp keeps it at zero when the pointer goes right of
        // the start, and within the row's width.
        const int ancho = qBound(0, inicio_.x() - punto.x(), fila.width());
        marca->setGeometry(fila.right() - ancho, fila.top(), ancho, fila.height());
    } else {
        marca->borrar = false;
        const QModelIndex i = lista_->indexAt(punto);
        const QRect destino = i.isValid() ? lista_->visualRect(i) : fila;
        // A pointer above the dragged row marks the top edge of the row under it, otherwise the
        // bottom edge. With no row under the pointer, the dragged row supplies the edge.
        const int y = punto.y() < fila.top() ? destino.top() : destino.bottom();
        marca->setGeometry(fila.left(), y - 1, fila.width(), 2);
    }
    marca->show();
    marca->raise();
    marca->update();
}

void GestosListaCinta::ocultarMarca_() {
    marca_->hide();
}

// The result points into the model's element, so it is for immediate use; the context menu, which
// outlives the call, takes a copy instead.
const CintaCxcMovimiento* GestosListaCinta::movible_(int fila) const {
    if (fila < 0 || fila >= modelo_->rowCount()) return nullptr;
    const ElementoListaCinta& e = modelo_->elemento(fila);
    if (e.tipo != ElementoListaCinta::Tipo::movimiento || e.modoFacturar || c_.modoFacturar.value() ||
        !c_.viendoSubgrupoManual() || e.movimiento.estaBloqueado())
        return nullptr;
    return &e.movimiento;
}

// Returns the movement's posicion, not its row number, because the list also holds other kinds of
// element. A drop on one of those matches no movement and yields the last position, as does a drop
// below the rows. Without movements the result is -1, which the release handler ignores, unless
// the drop is above the viewport, which gives 0.
int GestosListaCinta::posicionDestino_(const QPoint& punto) const {
    const QModelIndex i = lista_->indexAt(punto);
    int ultima = -1;
    for (int f = 0; f < modelo_->rowCount(); ++f) {
        const ElementoListaCinta& e = modelo_->elemento(f);
        if (e.tipo != ElementoListaCinta::Tipo::movimiento) continue;
        if (i.isValid() && f == i.row()) return e.posicion;
        ultima = e.posicion;
    }
    // Soltado debajo de los renglones: al final; encima de todos, al principio.
    if (!i.isValid() && punto.y() < 0) return 0;
    return ultima;
}

bool GestosListaCinta::eventFilter(QObject* objeto, QEvent* evento) {
    if (!esVisorDe(objeto, lista_)) return false;
    switch (evento->type()) {
    case QEvent::MouseButtonPress: {
        auto* m = static_cast<QMouseEvent*>(evento);
        gesto_ = Gesto::ninguno;
        if (m->button() != Qt::LeftButton) return false;
        const QPoint p = m->position().toPoint();
        const QModelIndex i = lista_->indexAt(p);
        if (!i.isValid() || !movible_(i.row())) return false;
        fila_ = i.row();
        inicio_ = p;
        const QRect r = lista_->visualRect(i);
        // The handle is the strip at the right end of the row: with a right edge at 299 it starts
        // at x 275. Returning true there keeps the press from the list, while a press elsewhere is
        // passed on so that ordinary clicks still work.
        if (p.x() >= r.right() - kAnchoAsa) {
            gesto_ = Gesto::arrastrar;
            lista_->viewport()->setCursor(Qt::ClosedHandCursor);
            return true;
        }
        gesto_ = Gesto::posible;
        return false;
    }
    case QEvent::MouseMove: {
        auto* m = static_cast<QMouseEvent*>(evento);
        if (gesto_ == Gesto::arrastrar || gesto_ == Gesto::deslizar) {
            mostrarMarca_(m->position().toPoint());
            return true;
        }
        if (gesto_ != Gesto::posible) return false;
        const QPoint d = m->position().toPoint() - inicio_;
        // A swipe needs more than 12 pixels to the left and more horizontal than vertical travel:
        // (-13, 5) starts one, (-13, 20) does not. Until then the moves still reach the list.
        if (d.x() < -12 && std::abs(d.x()) > std::abs(d.y())) {
            gesto_ = Gesto::deslizar;
            mostrarMarca_(m->position().toPoint());
            return true;
        }
        return false;
    }
    case QEvent::MouseButtonRelease: {
        auto* m = static_cast<QMouseEvent*>(evento);
        // The gesture is copied and cleared first, so every exit below leaves the filter ready for
        // the next press.
        const Gesto gesto = gesto_;
        gesto_ = Gesto::ninguno;
        ocultarMarca_();
        const QPoint p = m->position().toPoint();
        if (gesto == Gesto::arrastrar) {
            lista_->viewport()->unsetCursor();
            const CintaCxcMovimiento* mov = movible_(fila_);
            if (!mov) return true;
            const int desde = modelo_->elemento(fila_).posicion;
            const int hasta = posicionDestino_(p);
            if (hasta >= 0 && hasta != desde) lanzar(c_.reordenar(desde, hasta), QStringLiteral("Cinta"));
            return true;
        }
        if (gesto == Gesto::deslizar) {
            const CintaCxcMovimiento* mov = movible_(fila_);
            // Exactly 80 pixels is enough: from x 300, a release at 220 asks for removal and one
            // at 221 does nothing.
            if (mov && p.x() - inicio_.x() <= -kUmbralDeslizar)
                lanzar(pedirEliminarRenglonCinta(c_, *mov), QStringLiteral("Cinta"));
            return true;
        }
        return false;
    }
    case QEvent::ContextMenu: {
        auto* m = static_cast<QContextMenuEvent*>(evento);
        const QModelIndex i = lista_->indexAt(m->pos());
        const CintaCxcMovimiento* mov = i.isValid() ? movible_(i.row()) : nullptr;
        if (!mov) return false;
        auto* menu = new QMenu(lista_);
        menu->setObjectName(QStringLiteral("menuRenglonCinta"));
        menu->setAttribute(Qt::WA_DeleteOnClose);
        // popup returns at once, so the action runs later. It therefore holds a copy of the
        // movement and a QPointer that turns null if the controller is destroyed first.
        const CintaCxcMovimiento linea = *mov;
        QPointer<CobranzaCintaController> c(&c_);
        menu->addAction(QStringLiteral("Eliminar renglón"), menu, [c, linea] {
            if (c) lanzar(pedirEliminarRenglonCinta(*c, linea), QStringLiteral("Cinta"));
        });
        menu->popup(m->globalPos());
        return true;
    }
    default:
        return false;
    }
}

} // namespace nuvra
