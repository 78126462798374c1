/*
 * Shows the bottom bar used while choosing lines to invoice or items to merge. One class serves
 * both modes, which is fixed at construction and decides which controller calls the buttons make.
 * The reactive block asks estadoDe for a plain snapshot of the controller and poner_ applies it to
 * the widgets, so the rules for what is enabled can be checked without building the bar.
 */
#include "modulos/ventas/cobranza/cinta/barra_seleccion_cinta.h"

#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_button_primary.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "modulos/ventas/cobranza/cinta/cobranza_cinta_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace nuvra {

namespace {

const QString kOrigenBarraSeleccionCinta = QStringLiteral("Cinta");

} // namespace

EstadoBarraSeleccionCinta BarraSeleccionCinta::estadoDe(const CobranzaCintaController& c, Modo modo) {
    EstadoBarraSeleccionCinta e;
    if (modo == Modo::facturar) {
        // Both actions need at least one selected line; the preview also waits for the previous
        // one to finish. With two lines chosen and a preview being generated, "Continuar" stays
        // available and "Previa" does not.
        const bool hay = !c.movimientosSeleccionadosFacturar().isEmpty();
        e.texto = c.textoBarraFacturar();
        e.conPrevia = true;
        e.ocupada = c.guardando.value() || c.revisandoFactura.value();
        e.puedeContinuar = hay;
        e.puedePrevia = hay && !c.generandoPrevia.value();
        return e;
    }
    // When merging, conPrevia and puedePrevia keep their false defaults. A count of 3 gives
    // "Fusionar 3 elemento(s)"; with zero the text becomes an instruction and "Continuar" is
    // disabled.
    const int n = c.totalSeleccionFusion();
    e.texto = n > 0 ? QStringLiteral("Fusionar ") + QString::number(n) + QStringLiteral(" elemento(s)")
                    : QStringLiteral("Toca los chips a fusionar");
    e.ocupada = c.guardando.value();
    e.puedeContinuar = n > 0;
    return e;
}

BarraSeleccionCinta::BarraSeleccionCinta(CobranzaCintaController& c, Modo modo, QWidget* parent)
    : QFrame(parent)
    , c_(c)
    , modo_(modo) {
    setObjectName(modo == Modo::facturar ? QStringLiteral("barraFacturarCinta") : QStringLiteral("barraFusionarCinta"));
    setProperty("tarjeta", true);
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(12, 8, 12, 8);
    h->setSpacing(8);
    texto_ = new QLabel;
    texto_->setObjectName(QStringLiteral("textoBarraSeleccionCinta"));
    texto_->setWordWrap(true);
    QFont f = texto_->font();
    f.setWeight(QFont::DemiBold);
    texto_->setFont(f);
    // Sin tope de renglones: en un teléfono el monto baja entero a su propio renglón en lugar
    // de quedar cortado bajo el segundo.
    h->addWidget(texto_, 1);

    cancelar_ = new QPushButton(QStringLiteral("Cancelar"));
    cancelar_->setObjectName(QStringLiteral("cancelarSeleccionCinta"));
    cancelar_->setProperty("tipo", QStringLiteral("texto"));
    // Each mode has its own cancel call in the controller, so the choice follows modo_.
    connect(cancelar_, &QPushButton::clicked, this, [this] {
        if (modo_ == Modo::facturar)
            c_.cancelarModoFacturar();
        else
            c_.cancelarModoFusionar();
    });
    h->addWidget(cancelar_);
    // Only invoicing creates this button; when merging, previa_ stays null and whoever uses it
    // must check first.
    if (modo == Modo::facturar) {
        previa_ = new QPushButton(QStringLiteral("Previa"));
        previa_->setObjectName(QStringLiteral("previaSeleccionCinta"));
        previa_->setProperty("tipo", QStringLiteral("contorno"));
        previa_->setIcon(iconoMaterial(QStringLiteral("picture_as_pdf"), AppTheme::actual().colores.primary, 18));
        connect(previa_, &QPushButton::clicked, this,
                [this] { lanzar(c_.previaFacturar(), kOrigenBarraSeleccionCinta); });
        h->addWidget(previa_);
    }
    continuar_ = new AppButtonPrimary(
        QStringLiteral("Continuar"),
        [this] {
            if (modo_ == Modo::facturar)
                lanzar(c_.continuarFacturar(), kOrigenBarraSeleccionCinta);
            else
                lanzar(c_.continuarFusionar(), kOrigenBarraSeleccionCinta);
        },
        QStringLiteral("continuarSeleccionCinta"));
    continuar_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    continuar_->setMinimumWidth(112);
    h->addWidget(continuar_);

    // Goes last because the block fills in widgets that must already exist. It runs again when a
    // reactive value read through estadoDe changes.
    parteReactiva(this, [this] { poner_(estadoDe(c_, modo_)); });
}

void BarraSeleccionCinta::poner_(const EstadoBarraSeleccionCinta& e) {
    texto_->setText(e.texto);
    // Being busy overrides the other flags, so even cancelling waits until the work under way
    // ends.
    cancelar_->setEnabled(!e.ocupada);
    if (previa_) previa_->setEnabled(!e.ocupada && e.puedePrevia);
    continuar_->setOcupado(e.ocupada);
    continuar_->setEnabled(!e.ocupada && e.puedeContinuar);
}

} // namespace nuvra
