/*
 * Shows one list with two possible contents: the lines of the selected receivables subgroup or,
 * without a subgroup, the payments of the selected note. redibujar_ reads the controller, builds
 * the elements and gives them to the model, whose dato answers the roles that the row delegate
 * paints. Clicks come back as a row number, are resolved to an element through the model and end
 * in controller calls, whose effects return through the reactive parts.
 */
#include "modulos/ventas/cobranza/cobranza_grilla_abonos.h"

#include "core/formato/formato_moneda.h"
#include "core/theme/app_theme.h"
#include "core/ui/boton_icono.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "modulos/ventas/cobranza/cinta/parsear_renglon_cinta.h"
#include "modulos/ventas/cobranza/cobranza_controller.h"
#include "modulos/ventas/cobranza/cobranza_fila_delegado.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace nuvra {

namespace {

const QString kOrigenGrillaAbonos = QStringLiteral("Cobranza");
// Los pagos de un subgrupo, en verde.
const QColor kVerdePagoGrillaAbonos(0x2E, 0x7D, 0x32);

// The day is taken after converting to local time, since the two can differ: 02:00 UTC on the 5th
// is still the 4th at UTC-6. A missing moment stays missing.
std::optional<QDate> fechaLocalGrillaAbonos(const std::optional<QDateTime>& momento) {
    if (!momento) return std::nullopt;
    return momento->toLocalTime().date();
}

} // namespace

// The amount is negated before formatting, so -50 becomes "- " followed by the format of 50 and
// the sign is not written twice; zero gets "+ ".
QString montoRenglonGrillaAbonos(double monto) {
    return monto < 0 ? QStringLiteral("- ") + formatoMoneda(-monto) : QStringLiteral("+ ") + formatoMoneda(monto);
}

QString tituloAbonoCobranza(const VentaAbono& a) {
    return a.etiquetaTipo() + QStringLiteral(" #") + QString::number(a.idVentaAbono);
}

QString subtituloAbonoCobranza(const VentaAbono& a) {
    return CobranzaController::formatearFechaUi(fechaLocalGrillaAbonos(a.fechaAbono)) +
           QStringLiteral(u" · Efectivo ") + formatoMoneda(a.montoAbono) + QStringLiteral(u" · Desc. ") +
           formatoMoneda(a.montoDescuento);
}

ModeloGrillaAbonos::ModeloGrillaAbonos(CobranzaController& c, QObject* parent)
    : ModeloLista<ElementoGrillaAbonos>(parent)
    , c_(c) {}

// An element with renglon set is a subgroup line and its abono is just an empty filler; without
// it, abono holds the data. This test must come first, because both kinds share the same roles
// with different answers.
QVariant ModeloGrillaAbonos::dato(const ElementoGrillaAbonos& e, int rol) const {
    if (e.renglon) {
        const CintaCxcMovimiento& m = *e.renglon;
        switch (rol) {
        case Qt::DisplayRole:
            return conceptoVisibleCinta(m.concepto, m.textoCaptura);
        case RolMontoFilaCobranza:
            return montoRenglonGrillaAbonos(m.monto);
        case RolColorMontoFilaCobranza:
            // An empty value makes the delegate use the normal text colour, so only negative
            // amounts are green.
            return m.monto < 0 ? QVariant(kVerdePagoGrillaAbonos) : QVariant();
        default:
            // Subgroup lines answer nothing for subtitle, buttons and highlight; the delegate then
            // lets the title take two lines and paints no buttons.
            return {};
        }
    }
    switch (rol) {
    case Qt::DisplayRole:
        return tituloAbonoCobranza(e.abono);
    case RolSubtituloFilaCobranza:
        return subtituloAbonoCobranza(e.abono);
    case RolBotonesFilaCobranza:
        // While the controller is loading the button is painted dimmed and its clicks are
        // swallowed, without selecting the payment either.
        return QVariant::fromValue(QList<BotonFilaCobranza>{
            {QStringLiteral("picture_as_pdf"), QStringLiteral("Reimprimir comprobante"), !c_.cargando.value()}});
    case RolResaltadaFilaCobranza: {
        const auto& sel = c_.abonoSeleccionado.value();
        // The match is by id, so the highlight survives when the payments are loaded again as new
        // objects.
        return sel && sel->idVentaAbono == e.abono.idVentaAbono;
    }
    default:
        return {};
    }
}

CobranzaGrillaAbonos::CobranzaGrillaAbonos(CobranzaController& c, QWidget* parent)
    : QWidget(parent)
    , c_(c) {
    setObjectName(QStringLiteral("cobranzaGrillaAbonos"));
    const auto& col = AppTheme::actual().colores;
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(6);
    titulo_ = new QLabel(this);
    titulo_->setObjectName(QStringLiteral("tituloMovimientos"));
    titulo_->setProperty("estiloTexto", QStringLiteral("tituloMediano"));
    titulo_->setStyleSheet(QStringLiteral("font-weight: bold;"));
    v->addWidget(titulo_);

    auto* marco = new QFrame(this);
    marco->setObjectName(QStringLiteral("cajaMovimientos"));
    marco->setStyleSheet(QStringLiteral("QFrame#cajaMovimientos { border: 1px solid %1; border-radius: 10px; }")
                             .arg(col.outlineVariant.name()));
    auto* mv = new QVBoxLayout(marco);
    mv->setContentsMargins(1, 1, 1, 1);
    // The order of insertion matters: the notice is page 0 and the list page 1, the indexes that
    // redibujar_ uses.
    caja_ = new QStackedWidget(marco);
    aviso_ = new QLabel;
    aviso_->setObjectName(QStringLiteral("avisoMovimientos"));
    aviso_->setAlignment(Qt::AlignCenter);
    aviso_->setWordWrap(true);
    caja_->addWidget(aviso_);
    lista_ = new QListView;
    lista_->setObjectName(QStringLiteral("listaMovimientos"));
    lista_->setFrameShape(QFrame::NoFrame);
    // The view's own selection is off; the highlighted row comes from the controller's
    // abonoSeleccionado through the model.
    lista_->setSelectionMode(QAbstractItemView::NoSelection);
    lista_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    lista_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    modelo_ = new ModeloGrillaAbonos(c_, lista_);
    lista_->setModel(modelo_);
    lista_->setItemDelegate(new DelegadoFilaCobranza(lista_));
    // The object belongs to the list and is not stored. The first callback ignores the button
    // index because payment rows have a single button.
    new ClicsFilaCobranza(
        lista_,
        [this](int fila, int) {
            const ElementoGrillaAbonos e = modelo_->en(fila);
            if (!e.renglon) lanzar(c_.reimprimirComprobanteAbono(e.abono), kOrigenGrillaAbonos);
        },
        [this](int fila) {
            // The element is copied, so it stays valid even if selecting the payment leads to the
            // model's rows being replaced.
            const ElementoGrillaAbonos e = modelo_->en(fila);
            // Los renglones de un subgrupo no se eligen.
            if (!e.renglon) c_.seleccionarAbono(e.abono);
        });
    caja_->addWidget(lista_);
    mv->addWidget(caja_);
    v->addWidget(marco, 1);

    pieNota_ = new QWidget(this);
    auto* pie = new QHBoxLayout(pieNota_);
    pie->setContentsMargins(0, 0, 0, 0);
    seleccionado_ = new QLabel(pieNota_);
    seleccionado_->setObjectName(QStringLiteral("abonoSeleccionado"));
    eliminar_ = new BotonIcono(QStringLiteral("delete"), QStringLiteral("Eliminar abono seleccionado"),
                               QStringLiteral("eliminarAbono"), pieNota_);
    eliminar_->setColorIcono(col.error);
    connect(eliminar_, &QToolButton::clicked, this,
            [this] { lanzar(c_.anularMovimientoSeleccionado(), kOrigenGrillaAbonos); });
    pie->addWidget(seleccionado_, 1);
    pie->addWidget(eliminar_);
    v->addWidget(pieNota_);
    saldo_ = new QLabel(this);
    saldo_->setObjectName(QStringLiteral("saldoSubgrupo"));
    saldo_->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; color: %1; }").arg(col.error.name()));
    v->addWidget(saldo_);

    // This part rebuilds texts and rows, so it has to come after every widget that redibujar_
    // touches.
    parteReactiva(this, [this] { redibujar_(); });
    parteReactiva(this, [this] {
        // El resaltado y los botones apagados se leen al pintar.
        (void)c_.cargando.value();
        (void)c_.abonoSeleccionado.value();
        // These two values are not stored in the elements; dato looks them up when asked, so the
        // rows must be painted again for a change to show.
        lista_->viewport()->update();
    });
}

// A selected subgroup wins over a selected note. The payment footer and the balance are never
// visible together: the first goes with notes, the second with subgroups.
void CobranzaGrillaAbonos::redibujar_() {
    const std::optional<CintaCxcGrupo> grupo = c_.grupoCxcSeleccionado.value();
    QList<ElementoGrillaAbonos> elementos;
    if (grupo) {
        titulo_->setText(QStringLiteral(u"Renglones · ") + grupo->nombreGrupo);
        for (const CintaCxcMovimiento& m : grupo->movimientos)
            elementos << ElementoGrillaAbonos{m, {}};
        aviso_->setText(QStringLiteral("Sin renglones en este subgrupo"));
        saldo_->setText(QStringLiteral("Saldo ") + formatoMoneda(grupo->total));
    } else {
        titulo_->setText(QStringLiteral("Abonos"));
        // Two empty cases are told apart: a note without payments, and no note at all, where the
        // payment list is not even read and the notice asks for a selection.
        const bool conNota = c_.notaSeleccionada.value().has_value();
        if (conNota)
            for (const VentaAbono& a : c_.abonosNota.value())
                elementos << ElementoGrillaAbonos{std::nullopt, a};
        aviso_->setText(conNota ? QStringLiteral("Sin abonos en esta nota")
                                : QStringLiteral("Selecciona una nota o subgrupo"));
        const auto& sel = c_.abonoSeleccionado.value();
        seleccionado_->setText(QStringLiteral("Seleccionado: ") +
                               (sel ? u'#' + QString::number(sel->idVentaAbono) : QStringLiteral("-")));
    }
    saldo_->setVisible(grupo.has_value());
    pieNota_->setVisible(!grupo);
    // Deleting is blocked only while loading; whether a payment is selected does not change the
    // state of the button.
    eliminar_->setEnabled(!c_.cargando.value());
    modelo_->reemplazar(elementos);
    // The notice written above is visible only when there are no elements; otherwise the list
    // covers its place.
    caja_->setCurrentIndex(elementos.isEmpty() ? 0 : 1);
}

} // namespace nuvra
