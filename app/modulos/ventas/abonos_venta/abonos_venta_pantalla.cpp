/*
 * Builds the payments screen and links it to AbonosVentaController. What the user types or picks
 * is written to the controller, and observers bring its changes back to the widgets. A stack shows
 * the spinner, the notice of no sale or the data, and a second stack does the same for an empty or
 * filled list. Touching a payment opens a menu whose entries come from accionesDe and run through
 * ejecutarAccion.
 */
#include "modulos/ventas/abonos_venta/abonos_venta_pantalla.h"

#include "core/formato/formato_moneda.h"
#include "core/theme/app_theme.h"
#include "core/ui/app_responsive_page_body.h"
#include "core/ui/app_textfield_redondeado.h"
#include "core/ui/app_titulo_appbar.h"
#include "core/ui/indicador_circular.h"
#include "core/ui/modelo_lista.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "marco/registro.h"
#include "marco/texto_editable.h"
#include "modulos/ventas/abonos_venta/abonos_venta_controller.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStackedLayout>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace nuvra {

namespace {

const QString kOrigenPantallaAbonos = QStringLiteral("AbonosVentaPantalla");

// Carries the two texts of a card in standard roles: the title as DisplayRole and the detail as
// ToolTipRole. The delegate reads both, so changing a role here changes what is painted.
class ModeloMovimientosAbono : public ModeloLista<VentaAbono> {
public:
    using ModeloLista::ModeloLista;

protected:
    QVariant dato(const VentaAbono& a, int rol) const override {
        if (rol == Qt::DisplayRole) return AbonosVentaPantalla::tituloMovimiento(a);
        if (rol == Qt::ToolTipRole) return AbonosVentaPantalla::subtituloMovimiento(a);
        return {};
    }
};

// Tarjeta de un movimiento con los tres puntos del menú a la derecha; el menú se abre con
// un toque en cualquier parte de la tarjeta.
class DelegadoMovimientoAbono : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Only the height matters: paint takes the width from the rectangle it receives. Of the 64
    // pixels, 3 above and 3 below separate the cards, leaving 58.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {0, 64}; }
    void paint(QPainter* p, const QStyleOptionViewItem& op, const QModelIndex& i) const override {
        const auto& col = AppTheme::actual().colores;
        // The view shares one painter among its rows; without this and the restore at the end, the
        // font and pen would leak into the next card.
        p->save();
        const QRect tarjeta = op.rect.adjusted(0, 3, 0, -3);
        pintarTarjetaDeLista(p, tarjeta, op.state.testFlag(QStyle::State_HasFocus));
        // Inner margins leave 46 of the card's 58 pixels, 23 for each line of text. The 40 on the
        // right keep the text clear of the menu dots, whose box starts 36 from the edge.
        const QRect r = tarjeta.adjusted(14, 6, -40, -6);
        QFont f = op.font;
        QFont t = f;
        t.setWeight(QFont::DemiBold);
        const QFontMetrics fmT(t);
        p->setFont(t);
        p->setPen(col.onSurface);
        // Elided with the metrics of the semibold font, the one it is drawn with; those of the
        // normal font would measure a narrower text.
        p->drawText(QRect(r.left(), r.top(), r.width(), r.height() / 2), Qt::AlignLeft | Qt::AlignVCenter,
                    fmT.elidedText(i.data(Qt::DisplayRole).toString(), Qt::ElideRight, r.width()));
        f.setPixelSize(12);
        const QFontMetrics fm(f);
        p->setFont(f);
        p->setPen(col.onSurfaceVariant);
        p->drawText(QRect(r.left(), r.top() + r.height() / 2, r.width(), r.height() / 2), Qt::AlignLeft | Qt::AlignVCenter,
                    fm.elidedText(i.data(Qt::ToolTipRole).toString(), Qt::ElideRight, r.width()));
        p->drawText(QRect(tarjeta.right() - 36, tarjeta.top(), 28, tarjeta.height()), Qt::AlignCenter, QStringLiteral(u"⋮"));
        p->restore();
    }
};

// Returns the label without a parent; it gets one when the caller adds it to a widget's layout.
// The object name allows it to be found or styled.
QLabel* lineaAbonos(const QString& texto, const QString& nombre) {
    auto* l = new QLabel(texto);
    l->setObjectName(nombre);
    l->setWordWrap(true);
    return l;
}

} // namespace

// The amount is what the movement takes off the debt, cash plus discount: 100 paid with a discount
// of 20 reads as 120, and the subtitle gives the two parts.
QString AbonosVentaPantalla::tituloMovimiento(const VentaAbono& a) {
    return a.etiquetaTipo() + QStringLiteral(" #") + QString::number(a.idVentaAbono) + QStringLiteral(u" · ") +
           formatoMoneda(a.montoAbono + a.montoDescuento);
}

QString AbonosVentaPantalla::subtituloMovimiento(const VentaAbono& a) {
    QString s = QStringLiteral("Efectivo: ") + formatoMoneda(a.montoAbono) + QStringLiteral(u" · Desc./ajuste: ") +
                formatoMoneda(a.montoDescuento) + QStringLiteral(u" · ") + a.metodoPago;
    // A stamped complement takes precedence over the cancelled state, so at most one of the two
    // notes appears. The state is compared in upper case, so "cancelada" matches too.
    if (a.tieneComplementoPagoTimbrado())
        s += QStringLiteral(u" · CFDI P timbrado");
    else if (a.estadoFacturaPago.toUpper() == u"CANCELADA")
        s += QStringLiteral(u" · CFDI P cancelado");
    return s;
}

// Looks up the controller in the registry, so the route's dependencies() must have run before. The
// widgets are created once here; later changes only update their contents.
AbonosVentaPantalla::AbonosVentaPantalla(QWidget* parent)
    : QWidget(parent)
    , c_(buscar<AbonosVentaController>()) {
    setObjectName(QStringLiteral("abonosVentaPantalla"));
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    raiz->addWidget(new AppTituloAppbar(QStringLiteral("Abonos de venta"), this));
    // Becomes null when the controller is destroyed. The callbacks that hold it check it first, as
    // the screen may still receive events by then.
    QPointer<AbonosVentaController> pc(&c_);

    auto* contenido = new QWidget;
    // The three pages share the same space; the reactive part at the end of the constructor picks
    // the visible one.
    auto* pila = new QStackedLayout(contenido);
    auto* girando = new QWidget;
    (new QVBoxLayout(girando))->addWidget(new IndicadorCircular(40, 4), 0, Qt::AlignCenter);
    auto* sinVenta = new QWidget;
    (new QVBoxLayout(sinVenta))->addWidget(lineaAbonos(QStringLiteral("No se encontro venta"), QStringLiteral("sinVenta")), 0,
                                          Qt::AlignCenter);
    auto* datos = new QWidget;
    auto* col = new QVBoxLayout(datos);
    col->setContentsMargins(12, 8, 12, 12);
    col->setSpacing(8);
    pila->addWidget(girando);
    pila->addWidget(sinVenta);
    pila->addWidget(datos);

    auto* tarjeta = new QFrame;
    tarjeta->setProperty("tarjeta", true);
    auto* colTarjeta = new QVBoxLayout(tarjeta);
    auto* folio = lineaAbonos({}, QStringLiteral("folioVenta"));
    auto* cliente = lineaAbonos({}, QStringLiteral("clienteVenta"));
    auto* forma = lineaAbonos({}, QStringLiteral("formaPagoVenta"));
    auto* estado = lineaAbonos({}, QStringLiteral("estadoCobroVenta"));
    auto* saldo = lineaAbonos({}, QStringLiteral("saldoPendienteVenta"));
    for (QLabel* l : {folio, cliente, forma, estado, saldo})
        colTarjeta->addWidget(l);
    col->addWidget(tarjeta);

    auto* fila = new QHBoxLayout;
    AppTextfieldRedondeado::Opciones oMonto;
    oMonto.nombre = QStringLiteral("montoAbono");
    oMonto.etiqueta = QStringLiteral("Monto abono");
    oMonto.pista = QStringLiteral("0.00");
    oMonto.teclado = Qt::ImhFormattedNumbersOnly;
    TextoEditable* monto = &c_.montoCtrl();
    // First half of a two-way link: each change in the field goes to the controller's text, which
    // registrarAbono reads.
    oMonto.alCambiar = [monto](const QString& t) { monto->ponerTexto(t); };
    auto* campoMonto = new AppTextfieldRedondeado(oMonto);
    // Copies the current value by hand, because the signal connected below reports only later
    // changes.
    campoMonto->setTexto(monto->texto());
    connect(monto, &TextoEditable::textoCambiado, campoMonto, [campoMonto](const QString& t) {
        // Without the comparison, each keystroke would come back through the signal and rewrite
        // the field being typed in. It does act when the controller resets the amount to "0".
        if (campoMonto->texto() != t) campoMonto->setTexto(t);
    });
    fila->addWidget(campoMonto, 1);
    auto* colMetodo = new QVBoxLayout;
    colMetodo->setSpacing(4);
    auto* etiquetaMetodo = new QLabel(QStringLiteral("Metodo"));
    etiquetaMetodo->setProperty("estiloTexto", QStringLiteral("etiquetaMediana"));
    auto* metodo = new QComboBox;
    metodo->setObjectName(QStringLiteral("metodoPago"));
    metodo->setAccessibleName(etiquetaMetodo->text());
    // The second argument is the value stored in metodoPago and sent with the payment; the first
    // is only what the user sees.
    metodo->addItem(QStringLiteral("Efectivo"), QStringLiteral("EFECTIVO"));
    metodo->addItem(QStringLiteral("Transferencia"), QStringLiteral("TRANSFERENCIA"));
    metodo->addItem(QStringLiteral("Tarjeta"), QStringLiteral("TARJETA"));
    colMetodo->addWidget(etiquetaMetodo);
    colMetodo->addWidget(metodo);
    fila->addLayout(colMetodo);
    col->addLayout(fila);
    observar(metodo, c_.metodoPago, [metodo](const QString& valor) {
        const int i = metodo->findData(valor);
        // findData gives -1 for a method that is not in the list, and the selection is then left
        // alone. Skipping the current index avoids a needless round trip with the connection
        // below.
        if (i >= 0 && i != metodo->currentIndex()) metodo->setCurrentIndex(i);
    });
    connect(metodo, &QComboBox::currentIndexChanged, this, [pc, metodo] {
        if (pc) pc->metodoPago = metodo->currentData().toString();
    });

    AppTextfieldRedondeado::Opciones oNota;
    oNota.nombre = QStringLiteral("notaAbono");
    oNota.etiqueta = QStringLiteral("Nota");
    oNota.pista = QStringLiteral("Opcional");
    // The note follows the same two-way link as the amount.
    TextoEditable* nota = &c_.notaCtrl();
    oNota.alCambiar = [nota](const QString& t) { nota->ponerTexto(t); };
    auto* campoNota = new AppTextfieldRedondeado(oNota);
    campoNota->setTexto(nota->texto());
    connect(nota, &TextoEditable::textoCambiado, campoNota, [campoNota](const QString& t) {
        if (campoNota->texto() != t) campoNota->setTexto(t);
    });
    col->addWidget(campoNota);

    auto* registrar = new QPushButton(QStringLiteral("Registrar abono"));
    registrar->setObjectName(QStringLiteral("registrarAbono"));
    registrar->setProperty("tipo", QStringLiteral("lleno"));
    // The spinner is a child of the button and is drawn inside it, in place of its text.
    auto* girandoBoton = new IndicadorCircular(16, 2, registrar);
    (new QHBoxLayout(registrar))->addWidget(girandoBoton, 0, Qt::AlignCenter);
    col->addWidget(registrar);
    connect(registrar, &QPushButton::clicked, this, [pc] {
        if (pc) lanzar(pc->registrarAbono(), kOrigenPantallaAbonos);
    });
    // Reacts to cargando, which is also raised by loading, deleting, receipts and complements, so
    // the button is blocked and spins during those too. The text is emptied to make room for the
    // spinner.
    observar(registrar, c_.cargando, [registrar, girandoBoton](bool ocupado) {
        registrar->setEnabled(!ocupado);
        registrar->setText(ocupado ? QString() : QStringLiteral("Registrar abono"));
        girandoBoton->setVisible(ocupado);
    });

    auto* divisor = new QFrame;
    divisor->setProperty("divisor", true);
    divisor->setFixedHeight(1);
    col->addWidget(divisor);

    auto* zonaLista = new QWidget;
    auto* pilaLista = new QStackedLayout(zonaLista);
    auto* sinAbonos = new QWidget;
    (new QVBoxLayout(sinAbonos))
        ->addWidget(lineaAbonos(QStringLiteral("Sin abonos registrados"), QStringLiteral("sinAbonos")), 0, Qt::AlignCenter);
    auto* lista = new QListView;
    lista->setObjectName(QStringLiteral("listaAbonos"));
    auto* modelo = new ModeloMovimientosAbono(lista);
    lista->setModel(modelo);
    lista->setItemDelegate(new DelegadoMovimientoAbono(lista));
    lista->setFrameShape(QFrame::NoFrame);
    // Valid because the delegate gives the same height to every row; if that stopped being true,
    // this would have to go.
    lista->setUniformItemSizes(true);
    lista->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pilaLista->addWidget(sinAbonos);
    pilaLista->addWidget(lista);
    col->addWidget(zonaLista, 1);
    connect(lista, &QListView::clicked, this, [pc, lista, modelo](const QModelIndex& i) {
        if (!pc || !i.isValid()) return;
        // Copies the payment: a reload may replace the model while the menu is open, and the
        // action must apply to the row that was touched.
        const VentaAbono abono = modelo->en(i.row());
        auto* menu = new QMenu(lista);
        menu->setObjectName(QStringLiteral("menuAbono"));
        // A new menu is created on each click with the list as parent; without this they would
        // pile up until the screen closed.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        for (const auto& [texto, valor] : pc->accionesDe(abono)) {
            QAction* a = menu->addAction(texto);
            a->setObjectName(valor);
            // The list returned by accionesDe dies with the loop, so the value is copied for the
            // moment the entry is chosen.
            const QString v = valor;
            QObject::connect(a, &QAction::triggered, pc, [pc, v, abono] {
                if (pc) lanzar(pc->ejecutarAccion(v, abono), kOrigenPantallaAbonos);
            });
        }
        // popup returns at once, without blocking. visualRect is in viewport coordinates, so they
        // are converted to open the menu at the top right corner of the row, next to the dots.
        menu->popup(lista->viewport()->mapToGlobal(lista->visualRect(i).topRight()));
    });
    // Changes the rows and the visible page together, so an empty list gives way to its notice.
    observar(lista, c_.abonos, [modelo, pilaLista, sinAbonos, lista](const QList<VentaAbono>& abonos) {
        modelo->reemplazar(abonos);
        pilaLista->setCurrentWidget(abonos.isEmpty() ? sinAbonos : static_cast<QWidget*>(lista));
    });

    parteReactiva(contenido, [pc, pila, girando, sinVenta, datos, folio, cliente, forma, estado, saldo] {
        if (!pc) return;
        const auto v = pc->venta.value();
        const bool cargando = pc->cargando.value();
        // The spinner appears only while there is no sale yet. Once one is loaded, later reloads
        // keep the data in view, and if the first load fails the notice of no sale takes its
        // place.
        if (!v) {
            pila->setCurrentWidget(cargando ? girando : sinVenta);
            return;
        }
        folio->setText(QStringLiteral("Folio: ") + v->folio);
        cliente->setText(QStringLiteral("Cliente: ") + v->nombreCliente);
        forma->setText(QStringLiteral("Forma pago: ") + v->formaPago);
        estado->setText(QStringLiteral("Estado cobro: ") + v->estadoCobro);
        saldo->setText(QStringLiteral("Saldo pendiente: ") + formatoMoneda(v->saldoPendiente));
        // Shown last, when the labels already hold the texts of this sale.
        pila->setCurrentWidget(datos);
    });

    raiz->addWidget(new AppResponsivePageBody(
                        QStringLiteral("Abonos de venta"),
                        QStringLiteral("Registra pagos parciales, consulta historial de abonos y genera comprobantes."),
                        contenido, 920, true),
                    1);
}

} // namespace nuvra
