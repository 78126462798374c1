/*
 * Shows the payment history of the chosen date range as a list with buttons on each row, and sends
 * clicks to the controller for reprinting a receipt or opening invoices. The model derives each
 * row's texts and buttons from the record on request, and the click handler turns a button's
 * position back into an action through the same botones list. Two reactive blocks keep the panel
 * current, one filling the model and the other choosing between loading, empty and list pages.
 */
#include "modulos/ventas/cobranza/cobranza_historial.h"

#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/indicador_circular.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "modulos/ventas/cobranza/cobranza_controller.h"
#include "modulos/ventas/cobranza/cobranza_fila_delegado.h"
#include "modulos/ventas/cobranza/cobranza_grilla_abonos.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace nuvra {

namespace {

const QString kOrigenHistorialCobranza = QStringLiteral("Cobranza");

} // namespace

QString tituloHistorialCobranza(const VentaAbonoHistorial& h) {
    return h.nombreCliente + QStringLiteral(u" · Folio ") + h.folio + QStringLiteral(u" · ") + h.abono.etiquetaTipo();
}

ModeloHistorialCobranza::ModeloHistorialCobranza(CobranzaController& c, QObject* parent)
    : ModeloLista<VentaAbonoHistorial>(parent)
    , c_(c) {}

// The position of an action depends on the record. With idVenta 0, button 0 is the cinta invoice
// and button 1 the reprint; with idVenta 7, button 0 is the reprint. Positions must therefore be
// resolved against this list for the same record.
QList<ModeloHistorialCobranza::Boton> ModeloHistorialCobranza::botones(const VentaAbonoHistorial& h) {
    if (h.abono.idVenta < 1) return {Boton::facturaCinta, Boton::reimprimir};
    return {Boton::reimprimir};
}

QVariant ModeloHistorialCobranza::dato(const VentaAbonoHistorial& h, int rol) const {
    switch (rol) {
    case Qt::DisplayRole:
        return tituloHistorialCobranza(h);
    case RolSubtituloFilaCobranza:
        // Uses the subtitle function of the movements panel, so a payment reads the same in both
        // places.
        return subtituloAbonoCobranza(h.abono);
    case RolBotonesFilaCobranza: {
        // Read on each request instead of being stored in the row, so the buttons follow the busy
        // state without refilling the model.
        const bool libre = !c_.cargando.value();
        QList<BotonFilaCobranza> r;
        for (Boton b : botones(h))
            r << (b == Boton::facturaCinta
                      ? BotonFilaCobranza{QStringLiteral("receipt_long"), QStringLiteral("Factura de la cinta"), libre}
                      : BotonFilaCobranza{QStringLiteral("description"), QStringLiteral("Reimprimir comprobante"),
                                          libre});
        return QVariant::fromValue(r);
    }
    default:
        return {};
    }
}

CobranzaHistorial::CobranzaHistorial(CobranzaController& c, QWidget* parent)
    : QWidget(parent)
    , c_(c) {
    setObjectName(QStringLiteral("cobranzaHistorial"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(12, 12, 12, 12);
    pila_ = new QStackedWidget(this);

    // The order of the addWidget calls fixes the page numbers used below: 0 loading, 1 empty, 2
    // list.
    pila_->addWidget(paginaCargandoCentrada(QStringLiteral("cargandoHistorial")));

    auto* vacio = new QLabel(QStringLiteral("Sin abonos en el rango de fechas"));
    vacio->setObjectName(QStringLiteral("sinAbonosHistorial"));
    vacio->setAlignment(Qt::AlignCenter);
    pila_->addWidget(vacio);

    auto* listaW = new QWidget;
    auto* lv = new QVBoxLayout(listaW);
    lv->setContentsMargins(0, 0, 0, 0);
    // Part of the list page, so it is visible only while there are rows.
    auto* actualizar = new QPushButton(QStringLiteral("Actualizar"), listaW);
    actualizar->setObjectName(QStringLiteral("actualizarHistorial"));
    actualizar->setProperty("tipo", QStringLiteral("texto"));
    actualizar->setIcon(iconoMaterial(QStringLiteral("refresh"), AppTheme::actual().colores.primary, 18));
    connect(actualizar, &QPushButton::clicked, this,
            [this] { lanzar(c_.cargarHistorialAbonos(), kOrigenHistorialCobranza); });
    lv->addWidget(actualizar, 0, Qt::AlignRight);
    lista_ = new QListView(listaW);
    lista_->setObjectName(QStringLiteral("listaHistorial"));
    lista_->setFrameShape(QFrame::NoFrame);
    lista_->setSelectionMode(QAbstractItemView::NoSelection);
    lista_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    lista_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    modelo_ = new ModeloHistorialCobranza(c_, lista_);
    lista_->setModel(modelo_);
    lista_->setItemDelegate(new DelegadoFilaCobranza(lista_));
    new ClicsFilaCobranza(lista_, [this](int fila, int boton) {
        // A copy, so the record stays valid if the model is refilled while it is being handled.
        const VentaAbonoHistorial h = modelo_->en(fila);
        const auto b = ModeloHistorialCobranza::botones(h).value(boton);
        if (b == ModeloHistorialCobranza::Boton::facturaCinta)
            lanzar(c_.facturasCintaDeAbono(h), kOrigenHistorialCobranza);
        else
            lanzar(c_.reimprimirComprobanteAbono(h.abono, h), kOrigenHistorialCobranza);
    });
    lv->addWidget(lista_, 1);
    pila_->addWidget(listaW);
    v->addWidget(pila_);

    parteReactiva(this, [this] { modelo_->reemplazar(c_.historialAbonos.value()); });
    parteReactiva(this, [this] {
        const bool vacio = c_.historialAbonos.value().isEmpty();
        // The loading page appears only when there is nothing to show. Reloading with rows present
        // keeps page 2, so the list does not flicker away.
        pila_->setCurrentIndex(vacio ? (c_.cargando.value() ? 0 : 1) : 2);
        // Los botones se apagan mientras la caja trabaja.
        lista_->viewport()->update();
    });
}

} // namespace nuvra
