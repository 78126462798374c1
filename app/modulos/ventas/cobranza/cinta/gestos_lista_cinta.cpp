#include "modulos/ventas/cobranza/cinta/gestos_lista_cinta.h"

#include "marco/lanzar.h"
#include "modulos/ventas/cobranza/cinta/cinta_lista_modelo.h"
#include "modulos/ventas/cobranza/cinta/cobranza_cinta_controller.h"

#include <QContextMenuEvent>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>

namespace nuvra {

QCoro::Task<> pedirEliminarRenglonCinta(CobranzaCintaController& c, CintaCxcMovimiento linea) {
    if (linea.estaBloqueado() || c.modoFacturar.value() || c.guardando.value()) co_return;
    QPointer<CobranzaCintaController> yo(&c);
    auto pregunta = c.confirmarEliminarRenglon();
    const bool si = co_await std::move(pregunta);
    if (!yo || yo->cerrado() || !si) co_return;
    auto quitar = yo->eliminarRenglon(linea);
    co_await std::move(quitar);
}

GestosListaCinta::GestosListaCinta(QListView* lista, ModeloListaCinta* modelo, CobranzaCintaController& c)
    : QObject(lista)
    , lista_(lista)
    , modelo_(modelo)
    , c_(c) {
    lista_->viewport()->installEventFilter(this);
}

const CintaCxcMovimiento* GestosListaCinta::movible_(int fila) const {
    if (fila < 0 || fila >= modelo_->rowCount()) return nullptr;
    const ElementoListaCinta& e = modelo_->elemento(fila);
    if (e.tipo != ElementoListaCinta::Tipo::movimiento || e.modoFacturar || c_.modoFacturar.value() ||
        !c_.viendoSubgrupoManual() || e.movimiento.estaBloqueado())
        return nullptr;
    return &e.movimiento;
}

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
    if (objeto != lista_->viewport()) return false;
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
        if (gesto_ == Gesto::arrastrar || gesto_ == Gesto::deslizar) return true;
        if (gesto_ != Gesto::posible) return false;
        const QPoint d = m->position().toPoint() - inicio_;
        if (d.x() < -12 && std::abs(d.x()) > std::abs(d.y())) {
            gesto_ = Gesto::deslizar;
            return true;
        }
        return false;
    }
    case QEvent::MouseButtonRelease: {
        auto* m = static_cast<QMouseEvent*>(evento);
        const Gesto gesto = gesto_;
        gesto_ = Gesto::ninguno;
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
