/*
 * Covers its area with a child widget and floats the draggable cart button above it. A drag goes
 * to the controller as a delta; colocar_ places the button from the offset that the cart service
 * holds, both on a resize and from the reactive part. A tap launches the opening of the cart.
 */
#include "modulos/articulos/carrito_local_fab_overlay.h"

#include "core/ui/marcas_acomodo.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "marco/registro.h"
#include "modulos/articulos/carrito_local_boton.h"
#include "modulos/articulos/carrito_local_botones.h"
#include "modulos/articulos/listar_articulos/listar_articulos_controller.h"
#include "modulos/articulos/services/carrito_local_service.h"

#include <QMarginsF>
#include <QVBoxLayout>

namespace nuvra {

CarritoLocalFabOverlay::CarritoLocalFabOverlay(ListarArticulosController& controller, QWidget* hijo, QWidget* parent)
    : QWidget(parent)
    , controller_(controller) {
    setObjectName(QStringLiteral("carritoLocalFabOverlay"));
    auto* capa = new QVBoxLayout(this);
    capa->setContentsMargins(0, 0, 0, 0);
    if (hijo) capa->addWidget(hijo);
    // El mismo dibujo que el botón de la barra (animado con piezas, vacío sin ellas), de 56.
    auto* dibujo = new CarritoLocalBoton(controller_, lado);
    boton_ = new CarritoFabArrastrable(
        [this] { lanzar(controller_.abrirCarritoLocal(), QStringLiteral("Carrito")); },
        [this](double dx, double dy) {
            controller_.moverCarritoFabConDelta(QSizeF(size()), QMarginsF(), dx, dy);
        },
        dibujo, this);
    boton_->setObjectName(QStringLiteral("carritoLocalFab"));
    // Flota sobre la lista a propósito (y se puede arrastrar).
    marcarEncimaDeHermanos(boton_);
    boton_->raise();
    // Comes after boton_ is set, because colocar_ uses the button without checking it.
    parteReactiva(boton_, [this] {
        if (auto* carrito = buscarSiExiste<CarritoLocalService>()) (void)carrito->posicionFab.value();
        colocar_();
    });
}

// Rests at the right edge, centred in height, and adds the offset: 400 x 800 without margins or
// offset gives x = 400 - 10 - 56 = 334 and y = (800 - 56) / 2 = 372.
QPointF CarritoLocalFabOverlay::posicionBoton(QSizeF tamano, QMarginsF m, QPointF d) {
    return QPointF(tamano.width() - m.right() - margen - lado + d.x(),
                   m.top() + (tamano.height() - m.top() - m.bottom() - lado) / 2.0 + d.y());
}

void CarritoLocalFabOverlay::resizeEvent(QResizeEvent* evento) {
    QWidget::resizeEvent(evento);
    colocar_();
}

void CarritoLocalFabOverlay::colocar_() {
    auto* carrito = buscarSiExiste<CarritoLocalService>();
    const QPointF d = carrito ? carrito->posicionFab.value() : QPointF();
    const QPointF esquina = posicionBoton(QSizeF(size()), QMarginsF(), d);
    // El dibujo deja lugar al latido alrededor del círculo.
    const QSize caja = boton_->sizeHint().isValid() ? boton_->sizeHint() : QSize(lado, lado);
    boton_->resize(caja);
    // Half the excess goes to each side, so the circle stays on its corner: a box of 72 moves 8
    // left and 8 up.
    boton_->move(int(esquina.x() - (caja.width() - lado) / 2.0), int(esquina.y() - (caja.height() - lado) / 2.0));
    boton_->raise();
}

} // namespace nuvra
