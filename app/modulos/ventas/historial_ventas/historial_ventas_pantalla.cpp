/*
 * Builds the sales history page: a title bar with a back button, and below it the history content
 * inside a responsive body. The back button goes to the controller found in the registry, while
 * the background is repainted from the current theme.
 */
#include "modulos/ventas/historial_ventas/historial_ventas_pantalla.h"

#include "core/theme/app_theme.h"
#include "core/ui/app_responsive_page_body.h"
#include "core/ui/app_titulo_appbar.h"
#include "core/ui/boton_icono.h"
#include "core/ui/vigia_tema.h"
#include "marco/registro.h"
#include "modulos/ventas/historial_ventas/historial_ventas_contenido.h"
#include "modulos/ventas/historial_ventas/historial_ventas_controller.h"

#include <QPalette>
#include <QVBoxLayout>

namespace nuvra {

HistorialVentasPantalla::HistorialVentasPantalla(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("historialVentasPantalla"));
    // El fondo sigue al tema: uno puesto una sola vez se quedaba blanco en el oscuro, con el
    // texto ya claro de la paleta encima.
    const auto pintarFondo = [this] {
        // The theme is read again on each call, so the same lambda serves for the first paint and
        // for later theme changes.
        const TemaApp& tema = AppTheme::actual();
        QPalette pal = palette();
        pal.setColor(QPalette::Window, tema.oscuro ? tema.colores.surface : QColor(Qt::white));
        setPalette(pal);
    };
    pintarFondo();
    alCambiarTema(this, pintarFondo);
    // Without this, Qt would not fill a plain child widget with the palette's Window colour set
    // above.
    setAutoFillBackground(true);

    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    auto* volver = new BotonIcono(QStringLiteral("arrow_back"), QStringLiteral("Volver"), QStringLiteral("volver"));
    // The click handler keeps this plain pointer, so the registered controller must outlive the
    // button's connection.
    auto* c = &buscar<HistorialVentasController>();
    connect(volver, &QToolButton::clicked, this, [c] { c->volverAtras(); });
    AppTituloAppbar::Opciones op;
    op.botonInicial = volver;
    raiz->addWidget(new AppTituloAppbar(QStringLiteral("Historial de Ventas/Cotizaciones"), op, this));

    contenido_ = new HistorialVentasContenido(QMargins(12, 12, 12, 12), true);
    // The stretch of 1 gives the body the height left over by the title bar.
    raiz->addWidget(new AppResponsivePageBody(
                        QStringLiteral("Historial comercial"),
                        QStringLiteral("Filtra ventas y cotizaciones, retoma documentos y genera salidas como ticket o PDF."),
                        contenido_, 920, true),
                    1);
}

} // namespace nuvra
