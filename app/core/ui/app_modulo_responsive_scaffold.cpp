/*
 * Builds a module menu page that holds two complete layouts at once, a desktop view in two halves
 * and a scrolling list for narrow windows, and shows one of them according to the window width.
 * The title bar stays above both. The entry widgets exist only once, in a container that moves
 * between the layouts, so a width change never rebuilds them. The constructor builds everything,
 * applies the current width and then subscribes to width changes. Both paths end in aplicar, which
 * acts only when the answer flips between desktop and narrow.
 */
#include "core/ui/app_modulo_responsive_scaffold.h"

#include "core/theme/app_theme.h"
#include "core/ui/ancho_ventana.h"
#include "core/ui/app_breakpoints.h"
#include "core/ui/app_responsive_page_body.h"
#include "core/ui/app_titulo_appbar.h"
#include "core/ui/layout_centrado.h"
#include "core/ui/texto_lineas.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace nuvra {

AppModuloResponsiveScaffold::AppModuloResponsiveScaffold(const Datos& datos, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("appModuloResponsiveScaffold"));
    AppTituloAppbar::Opciones op;
    op.acciones = datos.acciones;
    op.botonInicial = datos.botonInicial;
    barra_ = new AppTituloAppbar(datos.tituloBarra, op, this);

    // Las entradas viven en un solo contenedor que pasa de la tarjeta a la lista.
    entradas_ = new QWidget(this);
    entradas_->setObjectName(QStringLiteral("entradasModulo"));
    auto* lista = new QVBoxLayout(entradas_);
    lista->setContentsMargins(0, 0, 0, 0);
    lista->setSpacing(10);
    // Null entries are skipped, so a caller can leave gaps in the list. Adding an entry to the
    // layout makes it a child of the container.
    for (auto* e : datos.entradas) {
        if (e) lista->addWidget(e);
    }

    escritorioW_ = new QWidget(this);
    auto* mitades = new QHBoxLayout(escritorioW_);
    mitades->setContentsMargins(0, 0, 0, 0);
    mitades->setSpacing(0);
    panel_ = new PanelExplicativo(datos.tituloPanel, datos.descripcion, escritorioW_);
    // La tarjeta toma el alto de sus entradas; si la ventana no lo da, la mitad derecha se
    // desplaza en lugar de apretar los renglones.
    auto* derecha = new AreaCentradaDesplazable(escritorioW_);
    derecha->setObjectName(QStringLiteral("desplazableTarjetaModulo"));
    auto* centrado = derecha->columna();
    centrado->setContentsMargins(24, 24, 24, 24);
    centrado->setAnchoMaximo(anchoTarjeta);
    centrado->setSoloAltoNecesario(true);
    tarjeta_ = new QFrame;
    tarjeta_->setObjectName(QStringLiteral("tarjetaModulo"));
    tarjeta_->setProperty("tarjeta", true);
    columnaTarjeta_ = new QVBoxLayout(tarjeta_);
    columnaTarjeta_->setContentsMargins(16, 16, 16, 16);
    centrado->addWidget(tarjeta_);
    mitades->addWidget(panel_, 1);
    mitades->addWidget(derecha, 1);

    movil_ = new QScrollArea(this);
    movil_->setWidgetResizable(true);
    movil_->setFrameShape(QFrame::NoFrame);
    auto* interior = new QWidget;
    columnaMovil_ = new QVBoxLayout(interior);
    columnaMovil_->setContentsMargins(16, 16, 16, 16);
    columnaMovil_->setSpacing(0);
    descripcionMovil_ = new TextoLineas(datos.descripcion, interior);
    descripcionMovil_->setObjectName(QStringLiteral("descripcionModulo"));
    QFont f = AppTheme::actual().fuente(RolTexto::cuerpoMediano);
    f.setPixelSize(14);
    descripcionMovil_->setFont(f);
    descripcionMovil_->setAltoLinea(1.35);
    descripcionMovil_->setVisible(!datos.descripcion.trimmed().isEmpty());
    columnaMovil_->addWidget(descripcionMovil_);
    columnaMovil_->addSpacing(12);
    // The column now holds description, gap and stretch at indexes 0, 1 and 2. aplicar relies on
    // that order.
    columnaMovil_->addStretch(1);
    movil_->setWidget(interior);

    auto* columna = new QVBoxLayout(this);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(0);
    columna->addWidget(barra_);
    columna->addWidget(escritorioW_, 1);
    columna->addWidget(movil_, 1);

    aplicar(anchoVentana(this));
    alCambiarAnchoVentana(this, [this](int ancho) { aplicar(ancho); });
}

void AppModuloResponsiveScaffold::aplicar(int ancho) {
    const bool escritorio = AppBreakpoints::esEscritorio(ancho);
    // escritorio_ starts false, so without aplicado_ a first call in a narrow window would look
    // like no change and the entries would never enter a layout.
    if (aplicado_ && escritorio == escritorio_) return;
    aplicado_ = true;
    escritorio_ = escritorio;
    if (escritorio) {
        columnaMovil_->removeWidget(entradas_);
        columnaTarjeta_->addWidget(entradas_);
    } else {
        columnaTarjeta_->removeWidget(entradas_);
        // Index 2 puts the entries after the gap and pushes the stretch to 3, which keeps them at
        // the top.
        columnaMovil_->insertWidget(2, entradas_);
    }
    escritorioW_->setVisible(escritorio);
    movil_->setVisible(!escritorio);
    // Qt hides a widget when its parent changes, so the container is shown again after the move.
    entradas_->show();
}

} // namespace nuvra
