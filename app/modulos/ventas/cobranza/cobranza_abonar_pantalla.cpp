/*
 * Builds the collections screen and rearranges it as its width changes. The controller holds the
 * state: reactive blocks turn its values into visible pages, and clicks go back to it instead of
 * switching pages directly. The notes and movements panels are created once and moved between a
 * side-by-side row and a temporary two-tab widget, so their contents survive a resize. That move
 * has a fixed order, because the tab widget is destroyed afterwards and would take along any panel
 * it still owned.
 */
#include "modulos/ventas/cobranza/cobranza_abonar_pantalla.h"

#include "core/theme/app_theme.h"
#include "core/ui/app_titulo_appbar.h"
#include "core/ui/indicador_circular.h"
#include "marco/reactivo.h"
#include "marco/registro.h"
#include "modulos/ventas/cobranza/cobranza_barra_abonar.h"
#include "modulos/ventas/cobranza/cobranza_controller.h"
#include "modulos/ventas/cobranza/cobranza_detalle_grupo.h"
#include "modulos/ventas/cobranza/cobranza_filtros.h"
#include "modulos/ventas/cobranza/cobranza_grilla_abonos.h"
#include "modulos/ventas/cobranza/cobranza_grilla_notas.h"
#include "modulos/ventas/cobranza/cobranza_historial.h"
#include "modulos/ventas/cobranza/cobranza_hoja_facturas_cinta.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>
#include <algorithm>

namespace nuvra {

namespace {

QFrame* divisorPantallaCobranza(QWidget* parent) {
    auto* d = new QFrame(parent);
    d->setFixedHeight(1);
    d->setStyleSheet(QStringLiteral("background: %1;").arg(AppTheme::actual().colores.outlineVariant.name()));
    return d;
}

} // namespace

// --- Pestañas de la caja angosta ---

PestanaMovilNotasAbonos::PestanaMovilNotasAbonos(CobranzaController& c, QWidget* notas, QWidget* abonos,
                                                 QWidget* parent)
    : QWidget(parent)
    , c_(c) {
    setObjectName(QStringLiteral("pestanaMovilNotasAbonos"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(6);
    barra_ = new QTabBar(this);
    barra_->setObjectName(QStringLiteral("barraPestanaMovil"));
    barra_->setExpanding(true);
    barra_->setDocumentMode(true);
    barra_->addTab(QStringLiteral("Notas activas"));
    barra_->addTab(QStringLiteral("Movimientos"));
    pila_ = new QStackedWidget(this);
    pila_->addWidget(notas);
    pila_->addWidget(abonos);
    v->addWidget(barra_);
    v->addWidget(pila_, 1);
    // The stored tab is clamped to 0 or 1 and applied before the signals are connected, so
    // building the widget does not write back to the controller.
    const int inicial = std::clamp(c_.pestanaMovil.value(), 0, 1);
    barra_->setCurrentIndex(inicial);
    pila_->setCurrentIndex(inicial);
    // The two connections feed each other, and the loop ends because the value is written only
    // when it differs and the tab bar emits nothing when its index stays the same. The check for i
    // >= 0 leaves out the -1 that a tab bar reports when it has no current tab.
    connect(barra_, &QTabBar::currentChanged, this, [this](int i) {
        pila_->setCurrentIndex(i);
        if (i >= 0 && c_.pestanaMovil.value() != i) c_.pestanaMovil = i;
    });
    alCambiar(this, c_.pestanaMovil, [this](int i) {
        if (i == 0 || i == 1) barra_->setCurrentIndex(i);
    });
}

int PestanaMovilNotasAbonos::pestanaActual() const {
    return barra_->currentIndex();
}

void PestanaMovilNotasAbonos::soltar(QWidget* notas, QWidget* abonos) {
    // removeWidget takes the panel out of the stack but leaves the stack as its parent. The caller
    // must therefore put both panels in another layout before deleting this widget.
    pila_->removeWidget(notas);
    pila_->removeWidget(abonos);
}

// --- Pantalla ---

CobranzaAbonarPantalla::CobranzaAbonarPantalla(QWidget* parent)
    : QWidget(parent)
    , c_(buscar<CobranzaController>()) {
    setObjectName(QStringLiteral("cobranzaAbonarPantalla"));
    // La hoja de detalle de un subgrupo es de esta pantalla (las pruebas ponen la suya).
    if (!c_.hojaDetalleGrupoCxc) c_.hojaDetalleGrupoCxc = &mostrarHojaDetalleGrupoCxc;
    // The controller keeps this function, so the screen is held through a QPointer: if the screen
    // has been destroyed, the sheet receives a null parent instead of a dangling pointer.
    if (!c_.hojaFacturasCinta)
        c_.hojaFacturasCinta = [pantalla = QPointer<QWidget>(this)](QString nombre,
                                                                    QList<VentaDocumentoResumen> documentos) {
            return mostrarHojaFacturasCinta(std::move(nombre), std::move(documentos), pantalla.data());
        };
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    raiz->addWidget(new AppTituloAppbar(QStringLiteral("Abonos a Notas de Clientes"), {}, this));

    pila_ = new QStackedWidget(this);
    pila_->addWidget(paginaCargandoCentrada(QStringLiteral("cargandoCobranza")));

    auto* cuerpo = new QWidget;
    auto* cv = new QVBoxLayout(cuerpo);
    cv->setContentsMargins(0, 0, 0, 0);
    cv->setSpacing(0);
    cv->addWidget(new CobranzaFiltros(c_, cuerpo));
    cv->addWidget(divisorPantallaCobranza(cuerpo));
    auto* tira = new QHBoxLayout;
    tira->setContentsMargins(0, 0, 0, 0);
    tira->setSpacing(0);
    tira->addWidget(botonPestana_(QStringLiteral("Abonos"), 0, QStringLiteral("pestanaAbonos")), 1);
    tira->addWidget(botonPestana_(QStringLiteral("Historial"), 1, QStringLiteral("pestanaHistorial")), 1);
    cv->addLayout(tira);
    cv->addWidget(divisorPantallaCobranza(cuerpo));

    // Las dos pestañas quedan hechas: cambiar de una a otra conserva desplazamientos y campos.
    pestanas_ = new QStackedWidget(cuerpo);
    auto* abonosW = new QWidget;
    abonosW->setObjectName(QStringLiteral("pestanaAbonosContenido"));
    auto* av = new QVBoxLayout(abonosW);
    av->setContentsMargins(12, 10, 12, 10);
    av->setSpacing(10);
    av->addWidget(new CobranzaBarraAbonar(c_, abonosW));
    paneles_ = new QWidget(abonosW);
    auto* pv = new QVBoxLayout(paneles_);
    pv->setContentsMargins(0, 0, 0, 0);
    ladoALadoW_ = new QWidget(paneles_);
    ladoALadoL_ = new QHBoxLayout(ladoALadoW_);
    ladoALadoL_->setContentsMargins(0, 0, 0, 0);
    ladoALadoL_->setSpacing(10);
    pv->addWidget(ladoALadoW_);
    // Both panels start without a parent or a place; the acomodar_ call that closes the
    // constructor gives them one.
    notas_ = new CobranzaGrillaNotas(c_);
    abonos_ = new CobranzaGrillaAbonos(c_);
    av->addWidget(paneles_, 1);
    pestanas_->addWidget(abonosW);
    pestanas_->addWidget(new CobranzaHistorial(c_));
    cv->addWidget(pestanas_, 1);
    pila_->addWidget(cuerpo);
    raiz->addWidget(pila_, 1);

    parteReactiva(this, [this] {
        // The waiting page appears only while loading with neither clients nor notes to show. A
        // reload over existing data keeps the body visible, along with what the user has typed.
        const bool soloEspera = c_.cargando.value() && c_.clientes.value().isEmpty() && c_.notas.value().isEmpty();
        pila_->setCurrentIndex(soloEspera ? 0 : 1);
    });
    parteReactiva(this, [this] {
        // Any value other than 1 falls back to the Abonos page, so the index stays inside the
        // two-element button array.
        const int activa = c_.pestana.value() == 1 ? 1 : 0;
        pestanas_->setCurrentIndex(activa);
        const auto& col = AppTheme::actual().colores;
        for (int i = 0; i < 2; ++i) {
            const bool esta = i == activa;
            botones_[i]->setChecked(esta);
            botones_[i]->setStyleSheet(
                QStringLiteral("QPushButton { border: none; border-bottom: 2px solid %1; border-radius: 0; "
                               "padding: 10px; font-weight: %2; color: %3; background: transparent; }")
                    .arg(esta ? col.primary.name() : QStringLiteral("transparent"),
                         esta ? QStringLiteral("bold") : QStringLiteral("normal"),
                         esta ? col.primary.name() : col.onSurface.name()));
        }
    });
    acomodar_(width());
}

QPushButton* CobranzaAbonarPantalla::botonPestana_(const QString& titulo, int indice, const QString& nombre) {
    auto* b = new QPushButton(titulo, this);
    b->setObjectName(nombre);
    b->setCheckable(true);
    // The array slot must be filled before the reactive block that styles the tabs, since that
    // block uses both buttons without a null check.
    botones_[indice] = b;
    connect(b, &QPushButton::clicked, this, [this, indice] {
        c_.cambiarPestana(indice);
        // The click has already toggled the checkable button. Setting it again from the
        // controller's value keeps the active tab marked when it is pressed twice, and unmarks a
        // tab the controller did not switch to.
        botones_[indice]->setChecked(c_.pestana.value() == indice);
    });
    return b;
}

void CobranzaAbonarPantalla::resizeEvent(QResizeEvent* evento) {
    QWidget::resizeEvent(evento);
    acomodar_(evento->size().width());
}

void CobranzaAbonarPantalla::acomodar_(int ancho) {
    const bool lado = ancho >= kAnchoLadoALado;
    // Work is done only when the width crosses the limit: going from 950 to 1000 returns here,
    // while going from 900 to 899 switches to tabs. acomodado_ lets the first call through
    // whatever the initial value of ladoALado_.
    if (acomodado_ && lado == ladoALado_) return;
    acomodado_ = true;
    ladoALado_ = lado;
    if (lado) {
        // There is no tab widget yet when the first layout is already a wide one.
        if (movil_) movil_->soltar(notas_, abonos_);
        // Los paneles cambian de dueño antes de que se vaya la pestaña que los tenía.
        ladoALadoL_->addWidget(notas_, 5);
        ladoALadoL_->addWidget(abonos_, 4);
        // Deleting it also ends its link to pestanaMovil. The QPointer becomes null by itself, so
        // the next wide pass finds nothing to release.
        delete movil_.data();
        // A stack hides its inactive page and the pages removed from it, so both panels have to be
        // shown explicitly after leaving the tabs.
        notas_->show();
        abonos_->show();
        ladoALadoW_->show();
    } else {
        // The panels leave the row first; the constructor of the tab widget then adopts them
        // through its stack. On the first pass they are not in the row yet and these calls do
        // nothing.
        ladoALadoL_->removeWidget(notas_);
        ladoALadoL_->removeWidget(abonos_);
        ladoALadoW_->hide();
        // Cada vez que se muestra empieza de nuevo desde `pestanaMovil`.
        movil_ = new PestanaMovilNotasAbonos(c_, notas_, abonos_, paneles_);
        paneles_->layout()->addWidget(movil_);
        movil_->show();
    }
}

} // namespace nuvra
