/*
 * Offers one action through two buttons, a labelled one and an icon-only one, and swaps between
 * them by window width. The constructor creates both, wires them to the same callback, applies
 * theme and width once, and registers for later changes. After that, aplicarTema and aplicarAncho
 * only restyle or swap the existing buttons.
 */
#include "core/ui/app_bar_accion_principal.h"

#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/ancho_ventana.h"
#include "core/ui/estilos_kit.h"
#include "core/ui/vigia_tema.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>

namespace nuvra {

AppBarAccionPrincipal::AppBarAccionPrincipal(const QString& icono, const QString& etiqueta,
                                             std::function<void()> accion, const QString& nombre,
                                             int anchoMinimoEtiqueta, QWidget* parent)
    : QWidget(parent)
    , icono_(icono)
    , anchoMinimo_(anchoMinimoEtiqueta) {
    setObjectName(nombre);
    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(4, 0, 4, 0);

    conTexto_ = new QPushButton(etiqueta, this);
    conTexto_->setObjectName(nombre + QStringLiteral("Boton"));
    conTexto_->setIconSize(QSize(20, 20));
    conTexto_->setCursor(Qt::PointingHandCursor);
    soloIcono_ = new QToolButton(this);
    soloIcono_->setObjectName(nombre + QStringLiteral("Icono"));
    soloIcono_->setToolTip(etiqueta);
    soloIcono_->setAccessibleName(etiqueta);
    soloIcono_->setIconSize(QSize(20, 20));
    soloIcono_->setFixedSize(36, 34);
    soloIcono_->setCursor(Qt::PointingHandCursor);
    fila->addWidget(conTexto_, 0, Qt::AlignVCenter);
    fila->addWidget(soloIcono_, 0, Qt::AlignVCenter);

    connect(conTexto_, &QPushButton::clicked, this, [accion] {
        // Calling an empty std::function throws, so a button built without an action has to do
        // nothing here.
        if (accion) accion();
    });
    connect(soloIcono_, &QToolButton::clicked, this, [accion] {
        if (accion) accion();
    });

    aplicarTema();
    alCambiarTema(this, [this] { aplicarTema(); });
    aplicarAncho(anchoVentana(this));
    alCambiarAnchoVentana(this, [this](int ancho) { aplicarAncho(ancho); });
}

void AppBarAccionPrincipal::aplicarAncho(int ancho) {
    // The limit is inclusive: with the default of 520, a window 520 wide shows the label and one
    // 519 wide shows only the icon. Deriving both visibilities from this one flag keeps exactly
    // one button in the row.
    conEtiqueta_ = ancho >= anchoMinimo_;
    conTexto_->setVisible(conEtiqueta_);
    soloIcono_->setVisible(!conEtiqueta_);
}

void AppBarAccionPrincipal::aplicarTema() {
    const auto& tema = AppTheme::actual();
    const QIcon icono = iconoMaterial(icono_, tema.colores.onSecondaryContainer, 20);
    conTexto_->setIcon(icono);
    soloIcono_->setIcon(icono);
    conTexto_->setStyleSheet(estilos_kit::botonTonal(tema, 12, 14));
    soloIcono_->setStyleSheet(estilos_kit::botonTonal(tema, 12, 0));
}

} // namespace nuvra
