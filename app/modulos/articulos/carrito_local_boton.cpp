/*
 * Shows the shell's round cart button in one of two forms: a child CarritoFabAnimado while the
 * cart holds pieces, or a still, paler circle painted here when it is empty. actualizar_ re-reads
 * the total from CarritoLocalService into piezas_, and that number decides which form is seen.
 * Mouse and keyboard both end in tocar, which calls an opener held in one static slot shared by
 * all instances. The slot has to be filled through ponerAbrirCarrito before a tap can open
 * anything; until then a tap is logged as a warning when a console service is registered.
 */
#include "modulos/articulos/carrito_local_boton.h"

#include "core/diagnostics/app_console_service.h"
#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "marco/reactivo.h"
#include "marco/registro.h"
#include "modulos/articulos/carrito_local_botones.h"
#include "modulos/articulos/services/carrito_local_service.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace nuvra {

namespace {

// A function-local static is built on first use, so ponerAbrirCarrito can be called during the
// static initialisation of another source file, whatever the order.
CarritoLocalBoton::AbrirCarrito& abridorHojaCarritoBoton() {
    static CarritoLocalBoton::AbrirCarrito f;
    return f;
}

QColor colorOVacioCarritoBoton(const QColor& c, const QColor& respaldo) {
    return c.isValid() ? c : respaldo;
}

} // namespace

void CarritoLocalBoton::ponerAbrirCarrito(AbrirCarrito abrir) {
    abridorHojaCarritoBoton() = std::move(abrir);
}

CarritoLocalBoton::CarritoLocalBoton(ListarArticulosController& controller, int lado, QWidget* parent)
    : QWidget(parent)
    , controller_(controller)
    , lado_(lado) {
    setObjectName(QStringLiteral("carritoLocalBoton"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    // Lugar para el latido del botón animado.
    setFixedSize(int(lado_ * 1.25), int(lado_ * 1.25));
    auto* capa = new QVBoxLayout(this);
    capa->setContentsMargins(0, 0, 0, 0);
    if (auto* carrito = buscarSiExiste<CarritoLocalService>()) {
        const auto& c = AppTheme::actual().colores;
        CarritoFabAnimado::Colores colores{
            .fondo = colorOVacioCarritoBoton(c.primaryContainer, c.primary),
            .fondoResalte = c.primary,
            .icono = colorOVacioCarritoBoton(c.onPrimaryContainer, c.onPrimary),
            .iconoResalte = c.onPrimary,
        };
        fab_ = new CarritoFabAnimado(*carrito, 0, colores, lado_, this);
        // Los toques los atiende este botón.
        fab_->setAttribute(Qt::WA_TransparentForMouseEvents);
        capa->addWidget(fab_, 0, Qt::AlignCenter);
    }
    // Has to come after fab_ is created, because actualizar_ hands it the count and switches its
    // visibility.
    parteReactiva(this, [this] { actualizar_(); });
}

void CarritoLocalBoton::actualizar_() {
    auto* carrito = buscarSiExiste<CarritoLocalService>();
    piezas_ = carrito ? carrito->totalCarrito() : 0;
    if (fab_) {
        fab_->ponerPiezas(piezas_);
        fab_->setVisible(piezas_ > 0);
    }
    setAccessibleName(piezas_ > 0 ? fab_->accessibleName() : QStringLiteral("Carrito vacío"));
    update();
}

void CarritoLocalBoton::tocar() {
    if (abridorHojaCarritoBoton()) {
        abridorHojaCarritoBoton()(controller_);
        return;
    }
    if (auto* consola = buscarSiExiste<AppConsoleService>())
        consola->registrarWarning(QStringLiteral("La hoja del carrito aún no está disponible."),
                                  QStringLiteral("Carrito"));
}

void CarritoLocalBoton::paintEvent(QPaintEvent*) {
    // With pieces in the cart the child does the drawing; painting here too would leave the pale
    // circle behind it.
    if (piezas_ > 0) return;
    const auto& c = AppTheme::actual().colores;
    QColor fondo = colorOVacioCarritoBoton(c.primaryContainer, c.primary);
    fondo.setAlphaF(0.88);
    QColor icono = colorOVacioCarritoBoton(c.onPrimaryContainer, c.onPrimary);
    icono.setAlphaF(0.72);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // With lado_ at 48 the widget measures 60, so the circle starts 6 px in from each side and the
    // icon below gets int(22.08) = 22 px.
    const QRectF circulo(QPointF((width() - lado_) / 2.0, (height() - lado_) / 2.0), QSizeF(lado_, lado_));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 30));
    p.drawEllipse(circulo.translated(0, 1.5));
    p.setBrush(fondo);
    p.drawEllipse(circulo);
    const int px = int(lado_ * 0.46);
    const QIcon i = iconoMaterial(QStringLiteral("shopping_cart"), icono, px);
    i.paint(&p, QRect(int(circulo.center().x() - px / 2.0), int(circulo.center().y() - px / 2.0), px, px));
}

void CarritoLocalBoton::mouseReleaseEvent(QMouseEvent* evento) {
    // Letting go outside the button cancels the tap, as with an ordinary push button.
    if (evento->button() == Qt::LeftButton && rect().contains(evento->position().toPoint())) {
        tocar();
        return;
    }
    QWidget::mouseReleaseEvent(evento);
}

void CarritoLocalBoton::keyPressEvent(QKeyEvent* evento) {
    if (evento->key() == Qt::Key_Space || evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) {
        tocar();
        return;
    }
    QWidget::keyPressEvent(evento);
}

} // namespace nuvra
