/*
 * Adds to the screen the widgets that start and serve its facturar and fusionar modes. Clicks only
 * call the controller, and one reactive block turns the controller's values into what is shown, so
 * the mode flags there decide the visibility. lugarBarra_, acciones_ and chipSubgrupo_ are used
 * without a check and must exist before this runs.
 */
#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/boton_icono.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "modulos/ventas/cobranza/cinta/barra_seleccion_cinta.h"
#include "modulos/ventas/cobranza/cinta/cobranza_cinta_controller.h"
#include "modulos/ventas/cobranza/cinta/cobranza_cinta_pantalla.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

// Las piezas de la pantalla de la cinta que sirven a los modos de facturar y de fusionar.
namespace nuvra {

namespace {

const QString kOrigenSeleccionCinta = QStringLiteral("Cinta");

} // namespace

void CobranzaCintaPantalla::ponerSeleccionCinta_(QHBoxLayout* filaChips) {
    auto* barraFacturar = new BarraSeleccionCinta(c_, BarraSeleccionCinta::Modo::facturar);
    auto* barraFusionar = new BarraSeleccionCinta(c_, BarraSeleccionCinta::Modo::fusionar);
    // Both bars are built once and stay in the layout; changing mode shows or hides them and
    // builds nothing.
    lugarBarra_->addWidget(barraFacturar);
    lugarBarra_->addWidget(barraFusionar);

    // El chip de acción que empieza a fusionar, junto a "Subgrupo".
    auto* chipFusionar = new QPushButton(QStringLiteral("Fusionar"));
    chipFusionar->setObjectName(QStringLiteral("chipFusionar"));
    chipFusionar->setProperty("tipo", QStringLiteral("chip"));
    // Height and font are copied from the Subgrupo chip so that the two look alike. They are
    // copied once, so that chip needs its minimum height and font set beforehand.
    chipFusionar->setFixedHeight(chipSubgrupo_->minimumHeight());
    chipFusionar->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    chipFusionar->setFont(chipSubgrupo_->font());
    chipFusionar->setIcon(
        iconoMaterial(QStringLiteral("merge"), AppTheme::actual().colores.onSurfaceVariant, 14));
    chipFusionar->setIconSize(QSize(14, 14));
    connect(chipFusionar, &QPushButton::clicked, this, [this] { c_.iniciarFusionar(); });
    if (filaChips) filaChips->addWidget(chipFusionar);

    // En la barra de título: facturar el subgrupo que se ve.
    auto* facturarSubgrupo = new BotonIcono(QStringLiteral("receipt_long"), QStringLiteral("Facturar subgrupo"),
                                            QStringLiteral("facturarSubgrupo"));
    connect(facturarSubgrupo, &QToolButton::clicked, this,
            [this] { lanzar(c_.iniciarFacturarSubgrupo(), kOrigenSeleccionCinta); });
    // Index 0 puts the button ahead of the actions already in the title bar.
    acciones_->insertWidget(0, facturarSubgrupo);

    // The two values read and dropped are there so that a change in either runs the block again
    // and puedeFacturarSubgrupo is asked anew. With only modoFusionar true, the fusionar bar shows
    // and both chips and the title action hide. With only modoFacturar true, the facturar bar
    // shows, the chips stay and the title action hides.
    parteReactiva(this, [this, barraFacturar, barraFusionar, chipFusionar, facturarSubgrupo] {
        (void)c_.cinta.value();
        (void)c_.ventasConSaldo.value();
        const bool facturar = c_.modoFacturar.value();
        const bool fusionar = c_.modoFusionar.value();
        barraFacturar->setVisible(facturar);
        barraFusionar->setVisible(fusionar);
        chipFusionar->setVisible(!fusionar);
        chipSubgrupo_->setVisible(!fusionar);
        chipFusionar->setEnabled(!c_.guardando.value());
        facturarSubgrupo->setVisible(!facturar && !fusionar && c_.puedeFacturarSubgrupo());
    });
}

} // namespace nuvra
