/*
 * Builds the full-screen summary of the money moved since the last corte and registers it as what
 * the sales card on the home screen opens. mostrarResumenVentasHoy starts the detail load, picks
 * the bar actions from the user's permissions and shows a modal whose body is
 * ResumenVentasHoyCuerpo. The body keeps no figures of its own: two reactive halves read
 * HomeController and rebuild their rows, while the search field between them stays put. Free
 * functions turn sales, abonos and cash deliveries into two-line rows. Tapping a row goes back
 * through the body to a ticket preview, or to another route when an abono has no ticket to show.
 */
#include "modulos/home/resumen_ventas_hoy.h"

#include "core/auth/app_capacidades.h"
#include "core/formato/formato_hora.h"
#include "core/formato/formato_moneda.h"
#include "core/theme/app_theme.h"
#include "core/ui/app_bar_accion_principal.h"
#include "core/ui/app_modal_pantalla_completa.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/app_textfield_redondeado.h"
#include "core/ui/control_dialogo_progreso.h"
#include "core/ui/indicador_circular.h"
#include "core/ui/modelo_lista.h"
#include "core/ui/ventana_overlay.h"
#include "marco/json/json.h"
#include "marco/lanzar.h"
#include "marco/navegacion/navegador.h"
#include "marco/reactivo.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "marco/texto_editable.h"
#include "modulos/home/caja_home_dialogos.h"
#include "modulos/home/home_controller.h"
#include "modulos/home/home_pantalla.h"
#include "modulos/ventas/historial_ventas/vista_previa_documento_dialogo.h"
#include "services/api_ventas_service.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace nuvra {

namespace {

// Amounts are doubles, so "there is money" is tested against just under a cent: 0.01 counts as
// present, while a rounding residue such as 0.0000001 does not. A negative amount fails the plain
// comparison too, which is why the savings rows go through std::abs first.
constexpr double kPresenteResumenHoy = 0.009;
const QString kOrigenResumenHoy = QStringLiteral("ResumenVentasHoy");
// Desde este ancho de ventana las acciones de la barra llevan su texto.
constexpr int kAnchoEtiquetasAccionesResumen = 640;

// A missing or invalid moment gives an empty text, which unirNoVacios then drops, so a row without
// a time shows no dangling separator. Valid moments are converted to local time before formatting.
QString horaCortaResumen(const std::optional<QDateTime>& momento) {
    if (!momento || !momento->isValid()) return {};
    return horaAmPmDe(momento->toLocalTime());
}

// The JSON carries the moment as ISO text. Qt reads a trailing Z or an offset as that zone, and
// text without one as local time; the conversion in horaCortaResumen then leaves both in local
// time. Text that does not parse gives an empty result.
QString horaDesdeIsoResumen(const QString& texto) {
    const QDateTime m = QDateTime::fromString(texto.trimmed(), Qt::ISODateWithMs);
    if (!m.isValid()) return {};
    return horaCortaResumen(m);
}

// A name made only of spaces counts as no name, so the customer part of a row is never blank.
QString clienteOPublico(const QString& nombre) {
    const QString n = nombre.trimmed();
    return n.isEmpty() ? QStringLiteral("PUBLICO GENERAL") : n;
}

// Parts are tested trimmed but joined just as they came. For example "ANA", "", "EFECTIVO" gives
// "ANA · EFECTIVO", and a list of blanks gives an empty text.
QString unirNoVacios(const QStringList& partes) {
    QStringList r;
    for (const auto& p : partes)
        if (!p.trimmed().isEmpty()) r << p;
    return r.join(QStringLiteral(u" · "));
}

// --- Lista compacta (modelo y delegado) ---

class ModeloFilasHoy : public ModeloLista<FilaCompactaHoy> {
public:
    using ModeloLista::ModeloLista;

protected:
    // The three texts travel on standard roles that DelegadoFilaHoy reads back, so both must
    // change together. Using the tooltip role for the second line also lets the view show it whole
    // on hover when the row cuts it short.
    QVariant dato(const FilaCompactaHoy& f, int rol) const override {
        if (rol == Qt::DisplayRole) return f.linea1;
        if (rol == Qt::ToolTipRole) return f.linea2;
        if (rol == Qt::UserRole) return f.derecha;
        return {};
    }
};

class DelegadoFilaHoy : public QStyledItemDelegate {
public:
    // listaCompactaHoy multiplies this height by the number of rows to size the view, so sizeHint
    // and that sum must keep using the same constant.
    static constexpr int alto = 52;
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return {0, alto};
    }
    void paint(QPainter* p, const QStyleOptionViewItem& op, const QModelIndex& i) const override {
        const auto& col = AppTheme::actual().colores;
        p->save();
        // The dividing line is the top edge of each row but the first, so the card gets no line
        // against its own border.
        if (i.row() > 0) {
            p->setPen(col.outlineVariant);
            p->drawLine(op.rect.topLeft(), op.rect.topRight());
        }
        // Takes 12 px off the sides and 6 px off top and bottom, which leaves 40 of the 52 px: 20
        // for each line of text.
        const QRect r = op.rect.adjusted(12, 6, -12, -6);
        const QString derecha = i.data(Qt::UserRole).toString();
        QFont f = op.font;
        f.setPixelSize(12);
        const QFontMetrics fm(f);
        // The left text gives up the width of the right text plus 8 px of air, and 18 px more for
        // the chevron. In a row 300 px wide, r measures 276: without right text 258 remain, and
        // with one of 70 px there remain 276 - (78 + 18) = 180.
        const int anchoDerecha = derecha.isEmpty() ? 0 : fm.horizontalAdvance(derecha) + 8;
        const QRect texto = r.adjusted(0, 0, -(anchoDerecha + 18), 0);
        QFont negrita = f;
        negrita.setBold(true);
        p->setFont(negrita);
        p->setPen(col.onSurface);
        p->drawText(texto.adjusted(0, 0, 0, -texto.height() / 2), Qt::AlignLeft | Qt::AlignVCenter,
                    fm.elidedText(i.data(Qt::DisplayRole).toString(), Qt::ElideRight, texto.width()));
        p->setFont(f);
        p->setPen(col.onSurfaceVariant);
        p->drawText(texto.adjusted(0, texto.height() / 2, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                    fm.elidedText(i.data(Qt::ToolTipRole).toString(), Qt::ElideRight, texto.width()));
        if (!derecha.isEmpty()) {
            p->setFont(negrita);
            p->setPen(col.error);
            // Stops 18 px before the edge, the same strip that texto leaves free, so the amount
            // does not run under the chevron drawn next.
            p->drawText(r.adjusted(0, 0, -18, 0), Qt::AlignRight | Qt::AlignVCenter, derecha);
        }
        p->setFont(f);
        p->setPen(col.onSurfaceVariant);
        p->drawText(r, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral(u"›"));
        p->restore();
    }
};

// Una tarjeta con la lista entera, sin desplazamiento propio (desplaza el resumen).
QListView* listaCompactaHoy(const QList<FilaCompactaHoy>& filas, const QString& nombre,
                            std::function<void(int)> alTocar, QWidget* padre) {
    // The view owns its model and its delegate, so all of them go when vaciarResumenHoy drops the
    // view on the next rebuild.
    auto* vista = new QListView(padre);
    vista->setObjectName(nombre);
    auto* modelo = new ModeloFilasHoy(vista);
    modelo->reemplazar(filas);
    vista->setModel(modelo);
    vista->setItemDelegate(new DelegadoFilaHoy(vista));
    vista->setProperty("tarjeta", true);
    vista->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    vista->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    vista->setUniformItemSizes(true);
    // With both scroll bars off, a row that did not fit could not be reached, so the height covers
    // the whole list. Three rows with a frame of 1 px give 3 × 52 + 2 + 2 = 160. An empty list
    // would leave just the frame, and callers show a note in that case instead.
    vista->setFixedHeight(int(filas.size()) * DelegadoFilaHoy::alto + 2 * vista->frameWidth() + 2);
    // What is reported is the row number, which is also the position in filas because the model is
    // filled once and not sorted. Callers rely on this to index their own list.
    QObject::connect(vista, &QListView::clicked, vista, [alTocar](const QModelIndex& i) {
        if (i.isValid()) alTocar(i.row());
    });
    return vista;
}

// --- Piezas del cuerpo ---

QLabel* textoResumenHoy(const QString& texto, const QString& estilo, const QString& nombre = {}) {
    auto* l = new QLabel(texto);
    l->setProperty("estiloTexto", estilo);
    l->setWordWrap(true);
    if (!nombre.isEmpty()) l->setObjectName(nombre);
    return l;
}

QLabel* tituloResumenHoy(const QString& texto) {
    auto* l = textoResumenHoy(texto, QStringLiteral("tituloPequeno"));
    l->setStyleSheet(QStringLiteral("font-weight: 700;"));
    return l;
}

QLabel* notaResumenHoy(const QString& texto, const QString& nombre = {}) {
    auto* l = textoResumenHoy(texto, QStringLiteral("cuerpoPequeno"), nombre);
    // The colour is written into the style as it is at build time, so a change of theme reaches
    // the label when its half is built again.
    l->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::actual().colores.onSurfaceVariant.name()));
    return l;
}

// Etiqueta a la izquierda y valor a la derecha; el valor se llama "valor" + nombre.
QWidget* filaResumenHoy(const QString& etiqueta, const QString& valor, bool negrita = false,
                        std::optional<QColor> colorValor = std::nullopt, const QString& nombre = {}) {
    // Created without a parent; the column that receives it through addWidget adopts it. The same
    // holds for the other pieces of the body that are built loose.
    auto* w = new QWidget;
    if (!nombre.isEmpty()) w->setObjectName(QStringLiteral("fila") + nombre);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 2, 0, 2);
    auto* l = new QLabel(etiqueta, w);
    l->setWordWrap(true);
    auto* v = new QLabel(valor, w);
    if (!nombre.isEmpty()) v->setObjectName(QStringLiteral("valor") + nombre);
    QString css = negrita ? QStringLiteral("font-weight: 700;") : QStringLiteral("font-weight: 600;");
    if (colorValor) css += QStringLiteral("color: %1;").arg(colorValor->name());
    v->setStyleSheet(css);
    if (negrita) l->setStyleSheet(QStringLiteral("font-weight: 700;"));
    h->addWidget(l, 1);
    h->addWidget(v, 0, Qt::AlignRight);
    return w;
}

QWidget* divisorResumenHoy() {
    auto* d = new QFrame;
    d->setProperty("divisor", true);
    d->setFixedHeight(1);
    return d;
}

// Returns no colour for zero or negative amounts, and filaResumenHoy then leaves the value in the
// inherited one. Only money still to be delivered is highlighted.
std::optional<QColor> acentoSi(double monto) {
    if (monto > kPresenteResumenHoy) return AppTheme::actual().colores.primary;
    return std::nullopt;
}

// Un usuario con su dinero en caja; un toque filtra por él.
class FilaCajaUsuarioHoy : public QFrame {
public:
    FilaCajaUsuarioHoy(const CajaUsuarioResumen& u, bool seleccionado, std::function<void()> alTocar)
        : alTocar_(std::move(alTocar)) {
        setObjectName(QStringLiteral("filaCajaUsuario") + QString::number(u.idUsuario));
        setProperty("seleccionado", seleccionado);
        setCursor(Qt::PointingHandCursor);
        const auto& col = AppTheme::actual().colores;
        if (seleccionado) {
            // The alpha has to travel in the text, hence HexArgb: a plain name() would drop it and
            // paint the tint solid. 0.45 comes out as 73 in hexadecimal in front of the colour.
            // The selector carries the object name so that the background does not spread to the
            // labels inside.
            QColor tinte = col.primaryContainer;
            tinte.setAlphaF(0.45);
            setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border-radius: 8px; }")
                              .arg(objectName(), tinte.name(QColor::HexArgb)));
        }
        auto* h = new QHBoxLayout(this);
        h->setContentsMargins(8, 6, 8, 6);
        auto* izq = new QVBoxLayout;
        auto* titulo = new QLabel(u.nombreParaIdentificar(), this);
        titulo->setStyleSheet(QStringLiteral("font-weight: 700;"));
        // A label asks by default for at least the width of its text. An explicit minimum of 1
        // lets a long name be clipped instead of pushing the amount out of the row.
        titulo->setMinimumWidth(1);
        izq->addWidget(titulo);
        // The collected amount is there even at zero, while documents and abonos appear only when
        // there are some. One document reads "1 doc" and three read "3 docs", followed by the
        // collected part.
        QStringList sub;
        if (u.documentos > 0)
            sub << QString::number(u.documentos) + QStringLiteral(" doc") + (u.documentos == 1 ? QString() : QStringLiteral("s"));
        sub << QStringLiteral("Cobrado ") + formatoMoneda(u.cobrado);
        if (u.abonos > kPresenteResumenHoy) sub << QStringLiteral("Abonos ") + formatoMoneda(u.abonos);
        auto* subtitulo = new QLabel(sub.join(QStringLiteral(u" · ")), this);
        subtitulo->setObjectName(QStringLiteral("subtituloCajaUsuario"));
        subtitulo->setProperty("estiloTexto", QStringLiteral("cuerpoPequeno"));
        izq->addWidget(subtitulo);
        h->addLayout(izq, 1);
        auto* der = new QVBoxLayout;
        auto* pendiente = new QLabel(formatoMoneda(u.pendiente), this);
        pendiente->setStyleSheet(QStringLiteral("font-weight: 800; color: %1;")
                                     .arg((u.pendiente > kPresenteResumenHoy ? col.primary : col.onSurface).name()));
        der->addWidget(pendiente, 0, Qt::AlignRight);
        auto* caption = new QLabel(QStringLiteral("En caja"), this);
        caption->setProperty("estiloTexto", QStringLiteral("cuerpoPequeno"));
        der->addWidget(caption, 0, Qt::AlignRight);
        h->addLayout(der);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* e) override {
        // Acts on release and only if the pointer is still inside, so sliding off the row before
        // letting go cancels the tap. The callback may cause a rebuild that discards this very
        // row, so nothing here touches the object after calling it.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && alTocar_) alTocar_();
    }

private:
    std::function<void()> alTocar_;
};

// Leaves the column empty before a rebuild; without it the new rows would pile up under the old
// ones. The widgets go through deleteLater because the rebuild can start inside a click on one of
// them, which must survive until its handler returns. It looks only at direct widgets: the
// builders add nothing else to the column, and a nested layout would leave its widgets behind.
void vaciarResumenHoy(QVBoxLayout* col) {
    while (QLayoutItem* item = col->takeAt(0)) {
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
}

// The abono path has only a ticket, while the preview also takes a document row, so the row is put
// together from the ticket's own fields. The path from the documents list already has its row and
// does not need this.
VentaDocumentoResumen filaDesdeTicketResumen(const VentaTicket& t) {
    VentaDocumentoResumen r;
    r.idVenta = t.idVenta;
    r.folio = t.folio;
    r.tipoDocumento = t.tipoDocumento;
    r.estadoDocumento = t.estadoDocumento;
    r.formaPago = t.formaPago;
    r.estadoCobro = t.estadoCobro;
    r.idCliente = t.idCliente;
    r.nombreCliente = t.nombreCliente;
    r.descripcion = t.descripcion;
    r.total = t.total;
    r.saldoPendiente = t.saldoPendiente;
    r.fechaDocumento = t.fechaDocumento;
    return r;
}

} // namespace

// --- Textos y cálculos ---

AccionesResumenHoy AccionesResumenHoy::de(const AppCapacidades& c) {
    AccionesResumenHoy a;
    // Any one of the three permissions is enough to deliver money, whereas the corte asks for
    // sight of all the sales. With neither, the bar gets no actions at all.
    a.entrega = c.puedeCobranza() || c.tiene(QStringLiteral("pag.ventas.cobranza")) ||
                c.tiene(QStringLiteral("pag.ventas.crear"));
    a.corte = c.puedeVerTodasVentas();
    return a;
}

QString lineaDocumentosCerradosHoy(qint64 n) {
    // Noun and adjective share the plural: 1 gives "1 documento cerrado" and 0 or 5 give
    // "documentos cerrados".
    const QString s = n == 1 ? QString() : QStringLiteral("s");
    return QString::number(n) + QStringLiteral(" documento") + s + QStringLiteral(" cerrado") + s +
           QStringLiteral(u" desde el último corte.");
}

// Adds up the full total of each document by payment form, credit included, so the sum can exceed
// the money collected. The key is trimmed and upper-cased: " efectivo" with 100 and "EFECTIVO"
// with 50 make one group of 150, and a blank form goes to "SIN FORMA".
QList<GrupoFormaPagoHoy> gruposFormaPagoHoy(const QList<VentaDocumentoResumen>& ventas) {
    QList<GrupoFormaPagoHoy> grupos;
    for (const auto& v : ventas) {
        QString forma = v.formaPago.trimmed().toUpper();
        if (forma.isEmpty()) forma = QStringLiteral("SIN FORMA");
        auto it = std::find_if(grupos.begin(), grupos.end(), [&](const GrupoFormaPagoHoy& g) { return g.forma == forma; });
        if (it == grupos.end())
            grupos.append({forma, v.total});
        else
            it->total += v.total;
    }
    // Largest group first. The sort is stable, so groups with equal totals keep the order in which
    // their form first appeared and do not swap places between rebuilds.
    std::stable_sort(grupos.begin(), grupos.end(),
                     [](const GrupoFormaPagoHoy& a, const GrupoFormaPagoHoy& b) { return a.total > b.total; });
    return grupos;
}

FilaCompactaHoy filaDocumentoHoy(const VentaDocumentoResumen& v) {
    FilaCompactaHoy f;
    f.linea1 = QStringLiteral("Folio ") + v.folio + QStringLiteral(u" · ") + formatoMoneda(v.total);
    f.linea2 = unirNoVacios({clienteOPublico(v.nombreCliente), v.formaPago, v.estadoCobro,
                             horaCortaResumen(v.fechaDocumento)});
    // The right-hand text is filled only while something is owed, and the delegate paints it in
    // the error colour. A sale of 120 with 20 pending shows "Saldo" with the 20; once paid, the
    // left text takes over that space.
    if (v.saldoPendiente > kPresenteResumenHoy) f.derecha = QStringLiteral("Saldo ") + formatoMoneda(v.saldoPendiente);
    return f;
}

// Either sign is enough: the folio reads CINTA whatever its case or outer spaces, or there is no
// valid sale id. A folio "A-10" with idVenta 0 is therefore treated as cinta, since there would be
// no ticket to open.
bool esAbonoCintaHoy(const VentaAbonoHistorial& a) {
    return a.folio.trimmed().toUpper() == u"CINTA" || a.abono.idVenta <= 0;
}

// The amount of an adjustment lives mainly in the discount. With discount 50 and payment 20 the
// result is 50; with discount 0 and payment 30 it falls back to the sum, 30. Any other kind of
// movement uses the payment alone and ignores the discount.
double montoAbonoHoy(const VentaAbonoHistorial& a) {
    if (a.abono.tipoMovimiento.toUpper() == u"AJUSTE")
        return a.abono.montoDescuento > kPresenteResumenHoy ? a.abono.montoDescuento
                                                            : a.abono.montoAbono + a.abono.montoDescuento;
    return a.abono.montoAbono;
}

FilaCompactaHoy filaAbonoHoy(const VentaAbonoHistorial& a) {
    FilaCompactaHoy f;
    const QString monto = formatoMoneda(montoAbonoHoy(a));
    // A cinta charge has no sale folio worth showing, so the word Cinta takes its place, by the
    // same test that later decides what a tap opens.
    f.linea1 = a.abono.etiquetaTipo() + (esAbonoCintaHoy(a) ? QStringLiteral(u" · Cinta · ") + monto
                                                            : QStringLiteral(u" · Folio ") + a.folio +
                                                                  QStringLiteral(u" · ") + monto);
    // The note wins over the adjustment reason, which appears only when the note is blank; the two
    // are not shown together.
    const QString nota = a.abono.nota.trimmed();
    f.linea2 = unirNoVacios({clienteOPublico(a.nombreCliente), a.abono.metodoPago.trimmed(),
                             horaCortaResumen(a.abono.fechaAbono), nota.isEmpty() ? a.abono.motivoAjuste.trimmed() : nota});
    return f;
}

// Movements arrive as raw JSON and not as a typed row, so the fields are read by key here. The
// reserve joins the first line only when there is one, and derecha stays empty.
FilaCompactaHoy filaEntregaCajaHoy(const Json& m) {
    const double entregado = json::leerDoble(m, "montoEntregado");
    const double reserva = json::leerDoble(m, "montoReserva");
    FilaCompactaHoy f;
    f.linea1 = QStringLiteral("Ent. ") + formatoMoneda(entregado);
    if (reserva > kPresenteResumenHoy) f.linea1 += QStringLiteral(u" · Res. ") + formatoMoneda(reserva);
    f.linea2 = unirNoVacios({json::leerTexto(m, "detalleReserva").trimmed(), json::leerTexto(m, "observaciones").trimmed(),
                             horaDesdeIsoResumen(json::leerTexto(m, "creadoEn"))});
    return f;
}

// --- Apertura ---

QList<QWidget*> accionesBarraResumenHoy(const AccionesResumenHoy& acciones, QPointer<HomeController> c,
                                        QPointer<QWidget> pagina) {
    // En ventanas angostas las dos acciones quedan en icono (su texto como ayuda) para que el
    // título se lea entero.
    QList<QWidget*> botones;
    // The corte goes before the delivery in the bar. The buttons may be pressed long after they
    // were made, so they hold the controller through a QPointer and do nothing once it is gone.
    if (acciones.corte)
        botones << new AppBarAccionPrincipal(
            QStringLiteral("point_of_sale"), QStringLiteral("Realizar corte"),
            [c, pagina] {
                if (c) lanzar(mostrarDialogRealizarCorte(*c, pagina), kOrigenResumenHoy);
            },
            QStringLiteral("accionRealizarCorte"), kAnchoEtiquetasAccionesResumen);
    if (acciones.entrega)
        botones << new AppBarAccionPrincipal(
            QStringLiteral("payments"), QStringLiteral("Entregar dinero"),
            [c, pagina] {
                if (c) lanzar(mostrarDialogEntregarDinero(*c, pagina), kOrigenResumenHoy);
            },
            QStringLiteral("accionEntregarDinero"), kAnchoEtiquetasAccionesResumen);
    return botones;
}


QCoro::Task<> mostrarResumenVentasHoy(QWidget* contexto, HomeController& controller) {
    QPointer<HomeController> c(&controller);
    // The load is launched without waiting for it, so the modal opens at once and the body shows
    // its progress indicator while cargandoDetalleHoy is set. The controller reference is used
    // only before the co_await; whatever runs later goes through c.
    lanzar(controller.cargarDetalleVentasHoy(), kOrigenResumenHoy);
    // The permissions for the bar are read once, on opening. The body reads them again on each
    // rebuild.
    const AccionesResumenHoy acciones = AccionesResumenHoy::de(controller.capacidades.value());
    AppModalPantallaCompleta::Opciones<bool> op;
    op.context = contexto;
    if (acciones.corte || acciones.entrega)
        op.accionesBarra = [c, acciones](PaginaModal& pagina) { return accionesBarraResumenHoy(acciones, c, &pagina); };
    auto contenido = [c](PaginaModal&) -> QWidget* {
        // The modal must receive a widget in any case, so a controller that has already gone gives
        // an empty page.
        if (!c) return new QWidget;
        return new ResumenVentasHoyCuerpo(*c);
    };
    auto modal = AppModalPantallaCompleta::mostrar<bool>(contenido, QStringLiteral(u"Ventas del último corte"), op);
    co_await std::move(modal);
}

namespace {
// La tarjeta de ventas del inicio abre este resumen.
const bool resumenHoyPuesto = [] {
    HomePantalla::ponerMostrarResumenVentasHoy([](QWidget* contexto, HomeController& c) {
        lanzar(mostrarResumenVentasHoy(contexto, c), kOrigenResumenHoy);
    });
    return true;
}();
} // namespace

// --- Cuerpo ---

ResumenVentasHoyCuerpo::ResumenVentasHoyCuerpo(HomeController& controller, QWidget* parent)
    : QWidget(parent)
    , c_(&controller) {
    setObjectName(QStringLiteral("resumenVentasHoyCuerpo"));
    auto* exterior = new QVBoxLayout(this);
    exterior->setContentsMargins(0, 0, 0, 0);
    auto* area = new QScrollArea(this);
    // The inner widget follows the width of the area, so the labels wrap and only vertical
    // scrolling is needed.
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    auto* interior = new QWidget(area);
    auto* col = new QVBoxLayout(interior);
    col->setContentsMargins(16, 12, 16, 24);
    col->setSpacing(6);
    area->setWidget(interior);
    exterior->addWidget(area);

    auto* arriba = new QWidget(interior);
    auto* colArriba = new QVBoxLayout(arriba);
    colArriba->setContentsMargins(0, 0, 0, 0);
    colArriba->setSpacing(6);
    col->addWidget(arriba);

    // El campo no se rehace con lo demás: conserva el foco y el cursor al teclear.
    AppTextfieldRedondeado::Opciones ob;
    ob.nombre = QStringLiteral("busquedaUsuarioCaja");
    ob.pista = QStringLiteral("Buscar usuario por nombre, login o id");
    ob.iconoInicio = QStringLiteral("search");
    ob.autocorregir = false;
    ob.compacto = true;
    // The text being searched lives in the controller and the field only mirrors it: typing writes
    // it there, and on opening the field is filled with what was already there. The filtered list
    // of users is worked out from it by the controller.
    TextoEditable* editable = &controller.busquedaUsuarioCajaController();
    ob.alCambiar = [editable](const QString& t) { editable->ponerTexto(t); };
    auto* campo = new AppTextfieldRedondeado(ob, interior);
    campo->setTexto(editable->texto());
    campo->lineaEdicion()->setInputMethodHints(Qt::ImhNoPredictiveText);
    // Has to be set before the reactive parts are hooked up, because construirArriba_ uses it
    // without checking it.
    busqueda_ = campo;
    col->addWidget(campo);

    auto* abajo = new QWidget(interior);
    auto* colAbajo = new QVBoxLayout(abajo);
    colAbajo->setContentsMargins(0, 0, 0, 0);
    colAbajo->setSpacing(6);
    col->addWidget(abajo);
    col->addStretch();

    // Each half empties its column and fills it again from the controller. Keeping them apart
    // leaves the field between them out of both rebuilds.
    parteReactiva(arriba, [this, colArriba] {
        vaciarResumenHoy(colArriba);
        construirArriba_(colArriba);
    });
    parteReactiva(abajo, [this, colAbajo] {
        vaciarResumenHoy(colAbajo);
        construirAbajo_(colAbajo);
    });
}

// Fills the part above the search field: the totals since the last corte and, for those who may
// see all sales, the team's cash. It also decides whether the field is visible, since that depends
// on the same permission.
void ResumenVentasHoyCuerpo::construirArriba_(QVBoxLayout* col) {
    if (!c_) return;
    HomeController& c = *c_;
    const bool staff = c.capacidades.value().puedeVerTodasVentas();
    const auto equipo = c.cajaEquipo.value();
    const auto seleccion = c.usuarioCajaSeleccionado.value();
    busqueda_->setVisible(staff);

    col->addWidget(tituloResumenHoy(QStringLiteral(u"Desglose desde el último corte")));
    col->addWidget(notaResumenHoy(lineaDocumentosCerradosHoy(c.totalDocumentosHoy.value()),
                                  QStringLiteral("lineaDocumentosCerrados")));
    const double contado = c.totalContadoHoy.value();
    // This figure follows the selected user, as do the sums and lists below that use the filtered
    // accessors.
    const double abonos = c.totalAbonosHoyFiltrado();
    col->addWidget(filaResumenHoy(QStringLiteral("Contado"), formatoMoneda(contado), contado > kPresenteResumenHoy, {},
                                  QStringLiteral("Contado")));
    col->addWidget(filaResumenHoy(QStringLiteral(u"Crédito"), formatoMoneda(c.totalCreditoHoy.value()), false, {},
                                  QStringLiteral("Credito")));
    col->addWidget(filaResumenHoy(QStringLiteral("Abonos"), formatoMoneda(abonos), abonos > kPresenteResumenHoy, {},
                                  QStringLiteral("Abonos")));
    col->addWidget(divisorResumenHoy());
    col->addWidget(filaResumenHoy(QStringLiteral("Dinero real (contado + abonos)"),
                                  formatoMoneda(c.totalCobradoEfectivoHoy()), true, {}, QStringLiteral("DineroReal")));
    // Without team data these rows are simply left out; the notice that it could not be loaded is
    // given by construirAbajo_, next to where the users would go.
    if (staff && equipo) {
        const CajaUsuarioResumen& t = equipo->totales;
        col->addWidget(filaResumenHoy(QStringLiteral("En caja del equipo (a entregar)"), formatoMoneda(t.pendiente), true,
                                      acentoSi(t.pendiente), QStringLiteral("EnCajaEquipo")));
        col->addWidget(filaResumenHoy(QStringLiteral("Entregado equipo"), formatoMoneda(t.entregado)));
        col->addWidget(filaResumenHoy(QStringLiteral("Reserva equipo"), formatoMoneda(t.reserva)));
        if (t.pagosDeuda > kPresenteResumenHoy)
            col->addWidget(filaResumenHoy(QStringLiteral("Pagos de deudas (de caja)"), formatoMoneda(t.pagosDeuda)));
        // Net savings taken from the cash: deposits of 200 and withdrawals of 350 give -150, which
        // must be shown, so the test uses the absolute value. Deposits and withdrawals of 300
        // cancel out and the row disappears.
        const double ahorro = t.ahorroDepositosCaja - t.ahorroRetirosCaja;
        if (std::abs(ahorro) > kPresenteResumenHoy)
            col->addWidget(filaResumenHoy(QStringLiteral("Ahorro (de caja)"), formatoMoneda(ahorro)));
    }
    col->addWidget(notaResumenHoy(QStringLiteral(u"El crédito no suma al dinero real: aún no está cobrado.")));
    if (staff) {
        col->addWidget(tituloResumenHoy(QStringLiteral("Caja por usuario")));
        col->addWidget(notaResumenHoy(QStringLiteral(u"Toca un usuario para filtrar documentos y abonos. Pendiente = "
                                                     u"cobrado \u2212 entregado \u2212 reserva.")));
    }
    Q_UNUSED(seleccion);
}

// Fills the part below the search field, in this order: cash by user or by collector, the user's
// own cash, payment forms, documents, abonos and cash deliveries. Selecting a user changes the
// titles as well as the lists, so a new section has to decide whether it follows the selection.
void ResumenVentasHoyCuerpo::construirAbajo_(QVBoxLayout* col) {
    if (!c_) return;
    HomeController& c = *c_;
    // The click handlers run after this method has returned, so they capture this pointer and not
    // the local reference.
    QPointer<HomeController> pc = c_;
    const bool staff = c.capacidades.value().puedeVerTodasVentas();
    const auto equipo = c.cajaEquipo.value();
    const auto seleccion = c.usuarioCajaSeleccionado.value();
    const bool cargando = c.cargandoDetalleHoy.value();

    if (staff) {
        // The way back from the filter: clearing the selection makes the lists cover everyone
        // again. It is offered only while someone is selected.
        if (seleccion) {
            auto* todos = new QPushButton(QStringLiteral("Ver todos"));
            todos->setObjectName(QStringLiteral("verTodosUsuarios"));
            todos->setProperty("tipo", QStringLiteral("texto"));
            QObject::connect(todos, &QPushButton::clicked, todos, [pc] {
                if (pc) pc->seleccionarUsuarioCaja(std::nullopt);
            });
            col->addWidget(todos, 0, Qt::AlignLeft);
        }
        if (!equipo) {
            col->addWidget(notaResumenHoy(QStringLiteral("No se pudo cargar la caja del equipo."), QStringLiteral("avisoCajaUsuarios")));
        } else {
            // An empty list has two readings, told apart by the search text: nobody moved cash, or
            // nobody matches what was typed.
            const QList<CajaUsuarioResumen> usuarios = c.usuariosCajaFiltrados();
            if (usuarios.isEmpty()) {
                col->addWidget(notaResumenHoy(c.busquedaUsuarioCaja.value().trimmed().isEmpty()
                                                  ? QStringLiteral(u"Nadie tiene movimiento de caja desde el último corte.")
                                                  : QStringLiteral(u"Sin coincidencias en la búsqueda"),
                                              QStringLiteral("avisoCajaUsuarios")));
            }
            for (const auto& u : usuarios) {
                const qint64 id = u.idUsuario;
                col->addWidget(new FilaCajaUsuarioHoy(u, seleccion && *seleccion == id, [pc, id] {
                    if (pc) pc->seleccionarUsuarioCaja(id);
                }));
            }
            // The total comes from the team and not from the visible rows, so it stays the same
            // while the search narrows the list.
            auto* total = new QFrame;
            total->setObjectName(QStringLiteral("totalEnCaja"));
            total->setStyleSheet(QStringLiteral("QFrame#totalEnCaja { background: %1; border-radius: 8px; }")
                                     .arg(AppTheme::actual().colores.secondaryContainer.name()));
            auto* h = new QHBoxLayout(total);
            h->addWidget(new QLabel(QStringLiteral("Total en caja")), 1);
            auto* v = new QLabel(formatoMoneda(equipo->totales.pendiente));
            v->setStyleSheet(QStringLiteral("font-weight: 800;"));
            h->addWidget(v);
            col->addWidget(total);
        }
    } else {
        // Someone without sight of all sales gets the cash collected per person as plain rows:
        // there is nothing to tap and no filter to set.
        col->addWidget(tituloResumenHoy(QStringLiteral("Cobrado por persona")));
        col->addWidget(notaResumenHoy(QStringLiteral(u"Solo contado cobrado desde el último corte. El crédito no aparece aquí.")));
        const auto cobradores = c.cobradoresHoy.value();
        if (cobradores.isEmpty())
            col->addWidget(notaResumenHoy(QStringLiteral(u"Nadie cobró contado desde el último corte.")));
        for (const auto& p : cobradores)
            col->addWidget(filaResumenHoy(p.etiquetaCorta(), formatoMoneda(p.cobrado), true));
    }

    // This block is the signed-in user's own cash. It uses the controller's plain caja values and
    // not the filtered ones, so choosing another user above does not alter it.
    col->addWidget(tituloResumenHoy(staff ? QStringLiteral("Mi caja (para entregar)") : QStringLiteral("Mi caja (solo cobrado)")));
    col->addWidget(notaResumenHoy(QStringLiteral(u"Tu contado desde el último corte. El crédito no entra hasta el abono.")));
    col->addWidget(filaResumenHoy(QStringLiteral(u"Mías (contado)"), formatoMoneda(c.cajaVentas.value())));
    if (c.cajaAbonos.value() > kPresenteResumenHoy)
        col->addWidget(filaResumenHoy(QStringLiteral("Mis abonos"), formatoMoneda(c.cajaAbonos.value())));
    col->addWidget(filaResumenHoy(QStringLiteral("Entregado"), formatoMoneda(c.cajaEntregado.value())));
    col->addWidget(filaResumenHoy(QStringLiteral("Reserva"), formatoMoneda(c.cajaReserva.value())));
    if (std::abs(c.cajaAhorroNeto.value()) > kPresenteResumenHoy)
        col->addWidget(filaResumenHoy(QStringLiteral("Ahorro (de caja)"), formatoMoneda(c.cajaAhorroNeto.value())));
    col->addWidget(filaResumenHoy(QStringLiteral("A entregar"), formatoMoneda(c.cajaPendiente.value()), true,
                                  acentoSi(c.cajaPendiente.value()), QStringLiteral("AEntregar")));

    // One filtered list feeds both the payment groups and the document rows, so the two sections
    // describe the same documents.
    const QList<VentaDocumentoResumen> ventas = c.ventasHoyDetalleFiltradas();
    const auto grupos = gruposFormaPagoHoy(ventas);
    if (!grupos.isEmpty()) {
        col->addWidget(tituloResumenHoy(QStringLiteral("Ventas por forma de pago")));
        col->addWidget(notaResumenHoy(seleccion ? QStringLiteral("Desglose filtrado del usuario seleccionado.")
                                                : QStringLiteral(u"Desglose de documentos cerrados (incluye crédito).")));
        // The names end in the position within the sorted groups, so valorFormaPago0 is the form
        // with the largest total and not a fixed payment form.
        for (int i = 0; i < grupos.size(); ++i)
            col->addWidget(filaResumenHoy(grupos[i].forma, formatoMoneda(grupos[i].total), false, {},
                                          QStringLiteral("FormaPago") + QString::number(i)));
    }

    col->addWidget(tituloResumenHoy(seleccion ? QStringLiteral("Documentos del usuario")
                                              : QStringLiteral(u"Documentos desde el último corte")));
    // Loading is checked before the list, so neither rows from an earlier load nor the "no hay
    // ventas" note appear while the detail is on its way.
    if (cargando) {
        auto* g = new IndicadorCircular(28, 3);
        g->setObjectName(QStringLiteral("cargandoDocumentosHoy"));
        col->addWidget(g, 0, Qt::AlignHCenter);
    } else if (!ventas.isEmpty()) {
        QList<FilaCompactaHoy> filas;
        for (const auto& v : ventas)
            filas << filaDocumentoHoy(v);
        // The handler keeps its own copy of the list that the rows were made from, so row i still
        // means the same sale even if the controller's list changes in the meantime.
        QPointer<ResumenVentasHoyCuerpo> yo(this);
        col->addWidget(listaCompactaHoy(filas, QStringLiteral("listaDocumentosHoy"), [yo, ventas](int i) {
            if (yo) yo->abrirVistaPreviaVenta_(ventas.at(i));
        }, nullptr));
    } else {
        col->addWidget(notaResumenHoy(QStringLiteral(u"No hay ventas cerradas desde el último corte.")));
    }

    const QList<VentaAbonoHistorial> abonos = c.abonosHoyDetalleFiltrados();
    col->addWidget(tituloResumenHoy(seleccion ? QStringLiteral("Abonos del usuario") : QStringLiteral(u"Abonos desde el último corte")));
    col->addWidget(notaResumenHoy(QStringLiteral(u"Pagos en efectivo/transferencia cobrados desde el último corte (ajustes de "
                                                 u"saldo no se suman). Aunque la venta sea de otro día.")));
    if (!cargando && !abonos.isEmpty()) {
        col->addWidget(filaResumenHoy(QStringLiteral("Sumatoria cobrada"), formatoMoneda(c.totalAbonosHoyFiltrado()), true, {},
                                      QStringLiteral("SumatoriaCobrada")));
        // Adjustments lower a balance without money coming in. They get their own row, in a
        // different colour, so that the sum above can be read as collected money.
        const double ajustes = c.totalAjustesHoyFiltrado();
        if (ajustes > kPresenteResumenHoy)
            col->addWidget(filaResumenHoy(QStringLiteral("Desc./ajustes (no suman)"), formatoMoneda(ajustes), false,
                                          QColor(0x1E, 0x88, 0xE5), QStringLiteral("Ajustes")));
    }
    // While loading, only the title and its explanation remain. The empty note waits for the load
    // to finish, so as not to announce that there are no abonos too early.
    if (!cargando) {
        if (!abonos.isEmpty()) {
            QList<FilaCompactaHoy> filas;
            for (const auto& a : abonos)
                filas << filaAbonoHoy(a);
            QPointer<ResumenVentasHoyCuerpo> yo(this);
            col->addWidget(listaCompactaHoy(filas, QStringLiteral("listaAbonosHoy"), [yo, abonos](int i) {
                if (yo) yo->abrirVentaDelAbono_(abonos.at(i));
            }, nullptr));
        } else {
            col->addWidget(notaResumenHoy(QStringLiteral(u"Sin abonos registrados desde el último corte.")));
        }
    }

    const QList<Json> movimientos = c.cajaMovimientos.value();
    // The deliveries are not narrowed by user, so they are hidden while one is selected; otherwise
    // they would look like that person's.
    if (!movimientos.isEmpty() && !seleccion) {
        col->addWidget(tituloResumenHoy(QStringLiteral(u"Entregas de caja (desde el último corte)")));
        for (const auto& m : movimientos) {
            const FilaCompactaHoy f = filaEntregaCajaHoy(m);
            auto* tarjeta = new QFrame;
            tarjeta->setProperty("tarjeta", true);
            tarjeta->setObjectName(QStringLiteral("tarjetaEntregaCaja"));
            auto* v = new QVBoxLayout(tarjeta);
            auto* l1 = new QLabel(f.linea1, tarjeta);
            l1->setStyleSheet(QStringLiteral("font-weight: 600;"));
            v->addWidget(l1);
            if (!f.linea2.isEmpty()) v->addWidget(notaResumenHoy(f.linea2));
            col->addWidget(tarjeta);
        }
    }
}

void ResumenVentasHoyCuerpo::abrirVistaPreviaVenta_(const VentaDocumentoResumen& venta) {
    // Without a valid id there is no ticket to ask for, so the tap ends in a notice and no request
    // is made.
    if (venta.idVenta <= 0) {
        AppSnackbar::banner(QStringLiteral("Ventas"), QStringLiteral("Documento sin id"));
        return;
    }
    const qint64 id = venta.idVenta;
    // The preview receives the way to read the ticket and not the ticket itself, together with the
    // row already at hand. Only the id is captured.
    CargadorTicketPrevia cargador = [id]() -> QCoro::Task<VentaTicket> {
        auto tarea = buscar<ApiVentasService>().obtenerTicket(id);
        co_return co_await std::move(tarea);
    };
    lanzar(VistaPreviaDocumentoDialogo::mostrar(cargador, this, venta), kOrigenResumenHoy);
}

namespace {
// El ticket de la venta del abono, leído con su capa de espera, en su vista previa. Ligadas al
// cuerpo: si se cierra mientras se lee, no se muestra nada.
QCoro::Task<> mostrarTicketDelAbonoResumen(ResumenVentasHoyCuerpo& cuerpo, qint64 id) {
    auto leer = [id]() -> QCoro::Task<VentaTicket> {
        auto tarea = buscar<ApiVentasService>().obtenerTicket(id);
        co_return co_await std::move(tarea);
    };
    auto tarea = conOverlayCargaSimple(leer, QString());
    const VentaTicket ticket = co_await std::move(tarea);
    if (!contextoMontado(&cuerpo)) co_return;
    // The ticket has already been read under the waiting layer, so the loader handed to the
    // preview just returns it and avoids a second request.
    CargadorTicketPrevia cargador = [ticket]() -> QCoro::Task<VentaTicket> { co_return ticket; };
    auto previa = VistaPreviaDocumentoDialogo::mostrar(cargador, &cuerpo, filaDesdeTicketResumen(ticket));
    co_await std::move(previa);
}

// Takes the abono by value because the coroutine goes on after the click handler has returned.
// Cinta charges have no ticket: they go to the customer's collections, or to a notice when there
// is no customer id of 1 or more.
QCoro::Task<> abrirVentaDelAbonoResumen(ResumenVentasHoyCuerpo& cuerpo, VentaAbonoHistorial abono) {
    if (esAbonoCintaHoy(abono)) {
        if (!abono.idCliente || *abono.idCliente < 1) {
            AppSnackbar::banner(QStringLiteral("Cobranza"), QStringLiteral("Cobro de cinta CxC (sin folio de venta)"));
            co_return;
        }
        if (auto* nav = Navegador::actual())
            nav->irA(QStringLiteral("/cobranza"), QVariantMap{{QStringLiteral("idCliente"), *abono.idCliente}});
        co_return;
    }
    const qint64 id = abono.abono.idVenta;
    auto ticket = mostrarTicketDelAbonoResumen(cuerpo, id);
    // A failed read turns into a result that can be tested and leads to the sale's abonos. If the
    // body was closed during the read, the task ends normally, which counts as done and causes no
    // navigation.
    const auto mostrado = co_await intentar(ticket);
    // Sin ticket se abren los abonos de esa venta, sin aviso.
    if (!mostrado)
        if (auto* nav = Navegador::actual())
            nav->irA(QStringLiteral("/abonos-venta"), QVariantMap{{QStringLiteral("idVenta"), id}});
}
} // namespace

void ResumenVentasHoyCuerpo::abrirVentaDelAbono_(const VentaAbonoHistorial& abono) {
    lanzar(abrirVentaDelAbonoResumen(*this, abono), kOrigenResumenHoy);
}

} // namespace nuvra
