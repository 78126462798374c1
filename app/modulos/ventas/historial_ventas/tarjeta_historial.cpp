/*
 * Shows each history document as a coloured card and turns mouse input on it into actions.
 * Functions that paint nothing reduce a document to texts, badges and menu entries, while the
 * colour helpers choose backgrounds and readable text. The model holds rows with their colour and
 * selection state; the delegate reads a row back to measure, paint or answer the mouse. A left
 * press remembers the row and may start a timer, and the release then opens the menu, toggles or
 * taps, unless the hold has already acted. Painting and hit testing share the same rectangles, so
 * the drawn button and the active area coincide.
 */
#include "modulos/ventas/historial_ventas/tarjeta_historial.h"

#include "core/formato/formato_moneda.h"
#include "core/offline/interceptor_offline_generico.h"
#include "core/theme/app_theme.h"
#include "core/theme/contraste.h"
#include "core/theme/icono_material.h"
#include "modulos/ventas/historial_ventas/historial_ventas_menu_visibilidad.h"
#include "modulos/ventas/models/venta_factura_models.h"
#include "modulos/ventas/services/venta_facturacion_sat_helper.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <QWidgetAction>
#include <algorithm>
#include <cmath>

namespace nuvra {

namespace {

QString normalTarjeta(const QString& s) {
    return s.trimmed().toUpper();
}

// Undoes the sRGB curve for one channel between 0 and 1. Very dark values lie on its straight
// stretch; the rest follow the power, so 0.5 becomes about 0.214.
double canalLinealTarjeta(double c) {
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Scales the alpha the colour already has instead of replacing it: 0.5 scaled by 0.78 gives 0.39.
QColor conOpacidadTarjeta(QColor c, double a) {
    c.setAlphaF(c.alphaF() * a);
    return c;
}

// Sizes are rounded to whole pixels, so 11.5 becomes 12 and 10.5 becomes 11. The floor of 1 is
// there because Qt does not accept a pixel size of zero or less.
QFont fuenteTarjetaPx(double px, QFont::Weight peso) {
    QFont f = AppTheme::actual().fuente(RolTexto::cuerpoPequeno);
    f.setPixelSize(qMax(1, qRound(px)));
    f.setWeight(peso);
    return f;
}

// Medidas de la tarjeta.
constexpr int kIzquierdaTarjeta = 12;
constexpr int kDerechaTarjeta = 2;
constexpr int kVerticalTarjeta = 4;
// sizeHint adds up these heights and pintarTarjeta moves down by them. A new line on the card has
// to be counted in both, or it will be cut off or leave a gap.
constexpr int kAltoTitulo = 28;
constexpr int kAltoFacturado = 16;
constexpr int kAltoDetalle = 16;
constexpr int kAltoMontos = 20;
constexpr int kLadoCasilla = 18;

// The folio wins over the id, and an id counts only from 1 up. An empty result means there is
// nothing to refer to, and the caller then adds no badge.
QString referenciaUnionTarjeta(const VentaDocumentoResumen& r) {
    const QString f = r.folioUnion.trimmed();
    if (!f.isEmpty()) return f;
    if (r.idVentaUnion && *r.idVentaUnion >= 1) return QString::number(*r.idVentaUnion);
    return {};
}

// Same preference as for the merge: folio, then a positive id, then empty.
QString referenciaVentaGeneradaTarjeta(const VentaDocumentoResumen& r) {
    const QString f = r.folioVentaGenerada.trimmed();
    if (!f.isEmpty()) return f;
    if (r.idVentaGenerada && *r.idVentaGenerada >= 1) return QString::number(*r.idVentaGenerada);
    return {};
}

} // namespace

// The order of the tests is the rule, since the first match wins. A cancelled invoice outranks a
// cancelled document, and cancellation outranks being invoiced. All texts are trimmed and
// upper-cased first, so case and outer spaces do not alter the colour.
quint32 argbFondoTarjetaHistorial(const ColoresTarjetaHistorial& c, const QString& tipoDocumento,
                                  const QString& estadoDocumento, const QString& estadoCobro,
                                  const QString& estadoFactura, const QString& formaPago, bool tieneUnionGenerada,
                                  bool puedeDescargarCfdi) {
    const QString f = normalTarjeta(estadoFactura);
    const QString d = normalTarjeta(estadoDocumento);
    const QString cobro = normalTarjeta(estadoCobro);
    const QString t = normalTarjeta(tipoDocumento);
    const QString p = normalTarjeta(formaPago);
    if (f == u"CANCELADA") return c.facturaCancelada;
    // A document cancelled because it was merged gets its own colour, apart from an ordinary
    // cancellation.
    if (d == u"CANCELADA" || cobro == u"CANCELADO") return tieneUnionGenerada ? c.unida : c.cancelada;
    if (t == u"VENTA" && (f == u"TIMBRADA" || puedeDescargarCfdi)) return c.ventaFacturada;
    // Whatever is not a sale takes the quote colour, so the two lines below deal with sales alone.
    if (t != u"VENTA") return c.cotizacion;
    // A credit sale that is already paid falls through to the cash colour.
    if (cobro != u"PAGADO" && p == u"CREDITO") return c.ventaCredito;
    return c.ventaContado;
}

// The three weights add up to 1, so black gives 0 and white gives 1.
double luminanciaRelativaTarjeta(const QColor& color) {
    return 0.2126 * canalLinealTarjeta(color.redF()) + 0.7152 * canalLinealTarjeta(color.greenF()) +
           0.0722 * canalLinealTarjeta(color.blueF());
}

// Dark means a luminance up to about 0.337, because the square root of 0.15 is about 0.387 and
// 0.05 is added beforehand. Middle grey has about 0.214, so it counts as dark and gets white text.
bool fondoTarjetaEsOscuro(const QColor& fondo) {
    const double l = luminanciaRelativaTarjeta(fondo) + 0.05;
    return l * l <= 0.15;
}

QColor colorTextoTarjetaHistorial(const QColor& fondo) {
    return fondoTarjetaEsOscuro(fondo) ? QColor(Qt::white) : QColor::fromRgba(0xFF1B1F3B);
}

// Keeps hue and saturation and moves only the lightness, away from the text colour, until the
// contrast reaches 4.5. The text colour is fixed from the original background, so the target does
// not shift during the search.
QColor fondoLegibleTarjetaHistorial(const QColor& fondo) {
    const QColor texto = colorTextoTarjetaHistorial(fondo);
    if (razonContraste(texto, fondo) >= 4.5) return fondo;
    // Oscurecer un fondo oscuro (o aclarar uno claro) no cambia el color de su texto.
    const bool oscurecer = fondoTarjetaEsOscuro(fondo);
    float h = 0, s = 0, l = 0, a = 1;
    fondo.toHsl().getHslF(&h, &s, &l, &a);
    // Steps of one hundredth find the smallest change that suffices: a dark background at 0.40
    // tries 0.39, then 0.38. A hundred steps reach the end of the scale from any starting point.
    for (int paso = 1; paso <= 100; ++paso) {
        const float luz = std::clamp(oscurecer ? l - paso * 0.01f : l + paso * 0.01f, 0.0f, 1.0f);
        const QColor c = QColor::fromHslF(h, s, luz, a).toRgb();
        if (razonContraste(texto, c) >= 4.5) return c;
    }
    return oscurecer ? QColor(Qt::black) : QColor(Qt::white);
}

// The main text colour at 78% opacity looks softer, but that also lowers its contrast, so it goes
// through colorLegibleSobre against the same background.
QColor colorTextoSecundarioTarjetaHistorial(const QColor& fondo) {
    return colorLegibleSobre(conOpacidadTarjeta(colorTextoTarjetaHistorial(fondo), 0.78), fondo);
}

ColoresBadgeTarjetaHistorial coloresBadgeTarjetaHistorial(const QColor& tarjeta, const QColor& tono) {
    ColoresBadgeTarjetaHistorial c;
    // Sobre una tarjeta oscura la insignia es clara; sobre una clara, un tinte de su tono.
    c.fondo = fondoTarjetaEsOscuro(tarjeta) ? mezclaOpaca(QColor(Qt::white), tono, 0.12)
                                            : mezclaOpaca(tarjeta, tono, 0.16);
    // The text is fitted to the badge's own background, not to the card, and the border is mixed
    // from both. The three colours therefore have to be worked out in this order.
    c.texto = colorLegibleSobre(tono, c.fondo);
    c.borde = mezclaOpaca(c.fondo, c.texto, 0.55);
    return c;
}

// The same name gets the same colour in every session, because the hash depends only on its
// characters. "Ana" and " ana " both reduce to "ana", which hashes to 96724; modulo 8 that is 4,
// the fifth colour. A blank name takes the first.
QColor TarjetaHistorial::colorBadgeUsuario_(const QString& nombre) {
    static const quint32 paleta[8] = {0xFF1565C0, 0xFF6A1B9A, 0xFF00695C, 0xFFEF6C00,
                                      0xFFC62828, 0xFF4527A0, 0xFF00838F, 0xFF558B2F};
    const QString s = nombre.trimmed().toLower();
    if (s.isEmpty()) return QColor::fromRgba(paleta[0]);
    quint32 h = 0;
    for (const QChar u : s)
        h = (h * 31u + u.unicode()) & 0x7FFFFFFFu;
    return QColor::fromRgba(paleta[h % 8]);
}

// Builds every text of the card without painting, so the model can use the title as display text.
// tipoDocumento has to be exactly COTIZACION in upper case for the quote wording to apply.
TextosTarjetaHistorial TarjetaHistorial::textos(const VentaDocumentoResumen& r) {
    const bool q = r.tipoDocumento == u"COTIZACION";
    QString pago;
    if (q) {
        pago = QStringLiteral("COTIZACION");
    } else if (!r.formaPagoSat.trimmed().isEmpty()) {
        // The SAT form is added to the internal one, not put in its place, and the payment folio
        // is shown only along with it: internal form, SAT label, folio.
        pago = r.formaPago + QStringLiteral(u" · ") + etiquetaFormaPagoSat(r.formaPagoSat, r.tipoCobro);
        if (!r.folioPago.trimmed().isEmpty()) pago += QStringLiteral(u" · ") + r.folioPago.trimmed();
    } else {
        pago = r.formaPago;
    }
    const QString cobro = q ? QStringLiteral("COTIZACION") : r.estadoCobro;
    const QString montos = q ? QStringLiteral("Monto cotizado: ") + formatoMoneda(r.total)
                             : QStringLiteral("Total: ") + formatoMoneda(r.total) + QStringLiteral(" | Saldo: ") +
                                   formatoMoneda(r.saldoPendiente);
    const QString facturado = r.lineaFacturadoA();
    const QString desc = r.descripcion.trimmed();
    // When there is an invoicing line, the title switches to the sale's own name and the bare
    // folio, since the second line already carries the invoicing data.
    QString nombre = facturado.isEmpty() ? r.nombreCliente : r.nombreVentaHistorial();
    if (!desc.isEmpty()) nombre += QStringLiteral(u" · ") + desc;
    const QString referencia = facturado.isEmpty() ? r.etiquetaReferenciaHistorial() : r.folio;
    const QString estadoFactura = etiquetaEstadoFactura(r.estadoFactura);

    TextosTarjetaHistorial t;
    t.titulo = referencia + QStringLiteral(" - ") + nombre;
    if (r.esLocal) t.titulo += QStringLiteral(" (pendiente de subir)");
    t.lineaFacturado = facturado;
    t.lineaDetalle = r.tipoDocumento + QStringLiteral(" | ") + pago + QStringLiteral(" | Cobro: ") + cobro;
    if (!estadoFactura.isEmpty()) t.lineaDetalle += QStringLiteral(" | ") + estadoFactura;
    t.lineaMontos = montos + QStringLiteral(" | Nota: ") + (desc.isEmpty() ? QStringLiteral(u"Sin descripción") : desc);

    const QString quien = r.nombreBadgeQuienRealizo();
    if (!quien.isEmpty())
        t.badges.push_back({r.prefijoBadgeQuienRealizo() + u' ' + quien, colorBadgeUsuario_(quien),
                            QStringLiteral("person")});
    const QString union_ = referenciaUnionTarjeta(r);
    // Having a merge reference is not enough: the document must also be cancelled, which is the
    // state of the originals after a merge.
    if (r.estadoDocumento.toUpper() == u"CANCELADA" && !union_.isEmpty())
        t.badges.push_back({QStringLiteral("Unida en ") + union_, QColor::fromRgba(0xFF6A1B9A), {}});
    const QString generada = referenciaVentaGeneradaTarjeta(r);
    if (q && !generada.isEmpty())
        t.badges.push_back({QStringLiteral("Venta ") + generada, QColor::fromRgba(0xFF2E7D32), {}});
    return t;
}

// The order of the calls is the order in the menu. The short values are what alElegirMenu
// receives, so changing one here means changing whoever handles it. Entries that do not apply are
// left out, while those waiting on a document being generated stay visible but disabled.
QList<EntradaMenuHistorial> TarjetaHistorial::entradasMenu(const VentaDocumentoResumen& r, bool generando,
                                                           bool esAdministrador) {
    using V = HistorialVentasMenuVisibilidad;
    const bool q = r.tipoDocumento == u"COTIZACION";
    const bool venta = r.tipoDocumento == u"VENTA";
    const bool cfdi = r.puedeDescargarCfdi();
    QList<EntradaMenuHistorial> m;
    auto poner = [&m](bool si, const char* valor, const QString& etiqueta, bool deshabilitada = false,
                      bool error = false) {
        if (si) m.push_back({QString::fromLatin1(valor), etiqueta, deshabilitada, error});
    };
    poner(V::mostrarRetomarCotizacion(r), "retomar", QStringLiteral(u"Retomar cotización (completa)"));
    poner(r.puedeEditarDetalleCredito(), "editar_credito", QStringLiteral(u"Editar artículos (crédito)"));
    poner(!r.esLocal && (venta || q), "retomar_articulos", QStringLiteral(u"Retomar solo artículos"));
    poner(V::mostrarImprimirTicket(r), "imprimir_ticket", QStringLiteral("Generar ticket"));
    poner(V::mostrarImprimirTicket(r), "imprimir_venta", QStringLiteral(u"Imprimir venta…"), generando);
    poner(cfdi, "imprimir_factura", QStringLiteral(u"Imprimir factura…"));
    // This entry, WhatsApp and the supplier TXT are added unconditionally, so the menu never comes
    // out empty.
    poner(true, "pdf_abrir", generando ? QStringLiteral(u"Generando PDF…") : QStringLiteral("Crear PDF y abrir"),
          generando);
    poner(venta, "pdf_carta", generando ? QStringLiteral(u"Generando carta…") : QStringLiteral("Crear PDF carta"),
          generando);
    poner(true, "whatsapp",
          q ? QStringLiteral(u"Enviar cotización por WhatsApp") : QStringLiteral("Enviar comprobante por WhatsApp"),
          generando);
    // Mail needs either a document the server knows, with a positive id, or a local one while the
    // offline queue is available.
    const bool correo = (!r.esLocal && r.idVenta > 0) || (r.localId && colaOfflineDisponible());
    poner(correo, "documento_email",
          q ? QStringLiteral(u"Enviar cotización por correo") : QStringLiteral("Enviar comprobante por correo"),
          generando);
    poner(true, "txt_proveedor", QStringLiteral("Generar TXT proveedor"));
    poner(V::mostrarCambiarFormaPago(r), "cambiar_forma_pago", QStringLiteral("Cambiar forma de pago"));
    poner(r.puedePreviaFactura(), "previa_factura", QStringLiteral("Previa factura (PDF)"));
    poner(r.puedeFacturar(), "facturar", QStringLiteral("Facturar"));
    poner(r.tieneEstadoFacturaCfdi(), "factura_estado", QStringLiteral("Ver estado CFDI"));
    poner(cfdi, "factura_pdf", QStringLiteral("Ver PDF factura (SAT)"));
    poner(cfdi, "factura_pdf_share", QStringLiteral("Compartir PDF factura"));
    poner(cfdi, "factura_xml", QStringLiteral("Descargar / compartir XML"));
    poner(cfdi, "factura_zip", QStringLiteral("Descargar / enviar ZIP (PDF + XML)"));
    poner(cfdi, "factura_email", QStringLiteral("Enviar factura por correo"));
    // The two final arguments leave the entry enabled and mark it for the error colour, as with
    // cancelling the sale below.
    poner(r.tieneFacturaTimbrada(), "factura_cancelar", QStringLiteral("Cancelar CFDI"), false, true);
    poner(!r.esLocal && venta && r.esCreditoPendiente(), "abonos_cobrar", QStringLiteral("Abonos / Cobrar"));
    poner(V::mostrarCancelarVenta(r, esAdministrador), "cancelar_venta", QStringLiteral("Cancelar venta"), false,
          true);
    return m;
}

// A reset replaces all the rows and makes persistent indexes invalid. A press held during the
// change thus no longer points to a row, and neither the timer nor the release acts on the wrong
// document.
void ModeloTarjetasHistorial::poner(QList<Fila> filas) {
    beginResetModel();
    filas_ = std::move(filas);
    endResetModel();
}

int ModeloTarjetasHistorial::rowCount(const QModelIndex& padre) const {
    // The list is flat: a valid parent is a card, and cards have no children.
    return padre.isValid() ? 0 : int(filas_.size());
}

QVariant ModeloTarjetasHistorial::data(const QModelIndex& indice, int rol) const {
    const Fila* f = fila(indice.row());
    if (!f) return {};
    if (rol == Qt::DisplayRole) return TarjetaHistorial::textos(f->renglon).titulo;
    if (rol == Qt::BackgroundRole) return f->fondo;
    // Hands over a copy of the whole row, so its reader does not depend on the model's storage.
    if (rol == kRolRegistro) return QVariant::fromValue(*f);
    return {};
}

DelegadoTarjetaHistorial::DelegadoTarjetaHistorial(Acciones acciones, QObject* parent)
    : QStyledItemDelegate(parent)
    , acciones_(std::move(acciones)) {
    mantener_.setSingleShot(true);
    mantener_.setInterval(kMantenerMs);
    // The row is looked up when the time runs out, not at the press, so a card that vanished
    // meanwhile triggers nothing. mantenido_ is set before the callback so that the coming release
    // is not also taken for a tap.
    connect(&mantener_, &QTimer::timeout, this, [this] {
        const std::optional<ModeloTarjetasHistorial::Fila> f =
            registroDeFila<ModeloTarjetasHistorial::Fila>(QModelIndex(pulsado_));
        if (!f) return;
        mantenido_ = true;
        const VentaDocumentoResumen r = f->renglon;
        if (acciones_.alMantener) acciones_.alMantener(r);
    });
}

// The gap between cards belongs to the bottom of each row. It is neither painted nor clickable,
// because painting and mouse handling both start from this rectangle.
QRect DelegadoTarjetaHistorial::rectTarjeta(const QRect& renglon) {
    return renglon.adjusted(0, 0, 0, -kSeparacion);
}

QRect DelegadoTarjetaHistorial::rectBotonMenu(const QRect& tarjeta) {
    // right() is the last pixel inside, hence the + 1. A card 300 wide starting at 0 ends at 299,
    // so the button covers 270 to 297 and leaves the margin of 2.
    return QRect(tarjeta.right() - kDerechaTarjeta - 28 + 1, tarjeta.top() + kVerticalTarjeta, 28, 28);
}

QRect DelegadoTarjetaHistorial::rectCasilla(const QRect& tarjeta) {
    // Centred in the title line: 28 minus 18 leaves 10, so 5 above and 5 below.
    return QRect(tarjeta.left() + kIzquierdaTarjeta, tarjeta.top() + kVerticalTarjeta + (kAltoTitulo - kLadoCasilla) / 2,
                 kLadoCasilla, kLadoCasilla);
}

QSize DelegadoTarjetaHistorial::sizeHint(const QStyleOptionViewItem& opcion, const QModelIndex& indice) const {
    const std::optional<ModeloTarjetasHistorial::Fila> f =
        registroDeFila<ModeloTarjetasHistorial::Fila>(indice);
    const bool facturado = f && !f->renglon.lineaFacturadoA().isEmpty();
    // Without an invoicing line this is 8 + 28 + 16 + 20 = 72, and with it 88; the gap is added
    // afterwards. pintarTarjeta applies the same condition to that line.
    const int alto = 2 * kVerticalTarjeta + kAltoTitulo + (facturado ? kAltoFacturado : 0) + kAltoDetalle + kAltoMontos;
    return {qMax(200, opcion.rect.width()), alto + kSeparacion};
}

void DelegadoTarjetaHistorial::pintarTarjeta(QPainter* p, const QRect& tarjeta, const ModeloTarjetasHistorial::Fila& fila) {
    const TemaApp& tema = AppTheme::actual();
    const SeleccionTarjetaHistorial& sel = fila.seleccion;
    const TextosTarjetaHistorial t = TarjetaHistorial::textos(fila.renglon);
    const QColor principal = colorTextoTarjetaHistorial(fila.fondo);
    const QColor secundario = colorTextoSecundarioTarjetaHistorial(fila.fondo);

    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    // During selection, cards that cannot join fade as a whole. The opacity is set before the
    // first stroke and lasts until restore().
    if (sel.activa && !sel.elegible && !sel.marcada) p->setOpacity(0.55);
    QPainterPath forma;
    forma.addRoundedRect(QRectF(tarjeta), 12, 12);
    p->fillPath(forma, fila.fondo);
    // The border goes before the clip is set. Half of its width lies outside the shape and would
    // otherwise be cut away.
    if (sel.marcada) {
        p->setPen(QPen(tema.colores.primary, 1.5));
        p->drawPath(forma);
    }
    p->setClipPath(forma);

    int x = tarjeta.left() + kIzquierdaTarjeta;
    const int derecha = tarjeta.right() - kDerechaTarjeta;
    int y = tarjeta.top() + kVerticalTarjeta;

    // Línea 1: casilla, título y botón de opciones.
    if (sel.activa && (sel.elegible || sel.marcada)) {
        const QRect c = rectCasilla(tarjeta);
        p->setPen(QPen(sel.marcada ? tema.colores.primary : principal, 1.5));
        p->setBrush(sel.marcada ? tema.colores.primary : Qt::transparent);
        p->drawRoundedRect(QRectF(c).adjusted(1, 1, -1, -1), 3, 3);
        if (sel.marcada)
            iconoMaterial(QStringLiteral("check"), tema.colores.onPrimary, kLadoCasilla - 2).paint(p, c.adjusted(1, 1, -1, -1));
        x = c.right() + 7;
    }
    const QRect menu = rectBotonMenu(tarjeta);
    iconoMaterial(QStringLiteral("more_vert"), principal, 18).paint(p, menu.adjusted(5, 5, -5, -5));
    p->setFont(fuenteTarjetaPx(11.5, QFont::DemiBold));
    p->setPen(principal);
    // The title ends 2 px before the options button, so a long name is shortened instead of
    // running under the icon.
    const QRect titulo(x, y, menu.left() - x - 2, kAltoTitulo);
    p->drawText(titulo, Qt::AlignLeft | Qt::AlignVCenter,
                p->fontMetrics().elidedText(t.titulo, Qt::ElideRight, titulo.width()));
    y += kAltoTitulo;
    // Back to the left margin: only the title makes room for the box.
    x = tarjeta.left() + kIzquierdaTarjeta;
    const int ancho = derecha - x;

    if (!t.lineaFacturado.isEmpty()) {
        p->setFont(fuenteTarjetaPx(11, QFont::DemiBold));
        p->drawText(QRect(x, y, ancho, kAltoFacturado), Qt::AlignLeft | Qt::AlignVCenter,
                    p->fontMetrics().elidedText(t.lineaFacturado, Qt::ElideRight, ancho));
        y += kAltoFacturado;
    }

    p->setFont(fuenteTarjetaPx(10.5, QFont::Normal));
    p->setPen(secundario);
    p->drawText(QRect(x, y, ancho, kAltoDetalle), Qt::AlignLeft | Qt::AlignVCenter,
                p->fontMetrics().elidedText(t.lineaDetalle, Qt::ElideRight, ancho));
    y += kAltoDetalle;

    // Línea 4: montos y nota, y a su lado las insignias, 4 px entre sí.
    const QFont fuenteBadge = fuenteTarjetaPx(10, QFont::Bold);
    const QFontMetrics mb(fuenteBadge);
    QList<int> anchos;
    int anchoBadges = 0;
    for (const auto& b : t.badges) {
        // 16 px for the side padding and 13 more for an icon and its gap, up to 160. A 60 px text
        // with icon takes 89.
        const int w = qMin(160, mb.horizontalAdvance(b.texto) + 16 + (b.icono.isEmpty() ? 0 : 13));
        anchos << w;
        anchoBadges += w + 4;
    }
    // The badges reserve their room first and the text gets the rest, but at least 40 px. With 286
    // available and one badge of 89 plus its gap of 4, the text may use 193.
    const int anchoTexto = qMax(40, ancho - anchoBadges);
    const QString montos = p->fontMetrics().elidedText(t.lineaMontos, Qt::ElideRight, anchoTexto);
    p->drawText(QRect(x, y, anchoTexto, kAltoMontos), Qt::AlignLeft | Qt::AlignVCenter, montos);
    // Starts where the shortened text really ends, not where its reserved space does, so short
    // amounts keep their badges close. It is measured before the loop, which changes the painter's
    // font.
    int bx = x + p->fontMetrics().horizontalAdvance(montos) + 4;
    for (int i = 0; i < t.badges.size(); ++i) {
        const auto& b = t.badges[i];
        const int w = qMin(anchos[i], derecha - bx);
        // A badge that does not fit is narrowed to the card's edge. Below 16 px it is dropped
        // along with those after it.
        if (w < 16) break;
        const QRectF pastilla(bx, y + 2, w, kAltoMontos - 4);
        const ColoresBadgeTarjetaHistorial cb = coloresBadgeTarjetaHistorial(fila.fondo, b.color);
        p->setPen(QPen(cb.borde, 1));
        p->setBrush(cb.fondo);
        p->drawRoundedRect(pastilla.adjusted(0.5, 0.5, -0.5, -0.5), pastilla.height() / 2,
                           pastilla.height() / 2);
        int tx = bx + 6;
        if (!b.icono.isEmpty()) {
            iconoMaterial(b.icono, cb.texto, 11).paint(p, QRect(tx, y + (kAltoMontos - 11) / 2, 11, 11));
            tx += 13;
        }
        p->setFont(fuenteBadge);
        p->setPen(cb.texto);
        // What remains after both paddings and the icon: 89 - 12 - 13 = 64, enough for the 60 px
        // text measured above.
        const int anchoT = bx + w - 6 - tx;
        p->drawText(QRect(tx, y, anchoT, kAltoMontos), Qt::AlignLeft | Qt::AlignVCenter,
                    mb.elidedText(b.texto, Qt::ElideRight, anchoT));
        bx += w + 4;
    }
    p->restore();
}

void DelegadoTarjetaHistorial::paint(QPainter* p, const QStyleOptionViewItem& opcion, const QModelIndex& indice) const {
    const std::optional<ModeloTarjetasHistorial::Fila> f =
        registroDeFila<ModeloTarjetasHistorial::Fila>(indice);
    if (!f) return;
    pintarTarjeta(p, rectTarjeta(opcion.rect), *f);
}

// The menu deletes itself on closing and its actions are its children, so the caller only has to
// show it. Until then it also hangs from padre.
QMenu* DelegadoTarjetaHistorial::construirMenu(const VentaDocumentoResumen& renglon, QWidget* padre) {
    const TemaApp& tema = AppTheme::actual();
    auto* menu = new QMenu(padre);
    menu->setObjectName(QStringLiteral("menuTarjetaHistorial"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setStyleSheet(QStringLiteral("QMenu { background: %1; } QMenu::item { min-height: 48px; padding: 0 16px; }")
                            .arg(tema.colores.surface.name()));
    // Both queries are optional callbacks, and one that was not given counts as no.
    const bool generando = acciones_.generando && acciones_.generando();
    const bool admin = acciones_.esAdministrador && acciones_.esAdministrador();
    // The callback and the document are copied into each action, so choosing an entry still works
    // if the model has been refilled while the menu was open.
    const auto elegir = acciones_.alElegirMenu;
    for (const EntradaMenuHistorial& e : TarjetaHistorial::entradasMenu(renglon, generando, admin)) {
        QAction* a = nullptr;
        if (e.colorError) {
            // A menu's style sheet applies to its items alike, so an entry in the error colour
            // needs a label of its own inside a widget action. The text is also set on the action
            // because the label is not tied to it.
            auto* wa = new QWidgetAction(menu);
            auto* etiqueta = new QLabel(e.etiqueta);
            etiqueta->setMinimumHeight(48);
            etiqueta->setContentsMargins(16, 0, 16, 0);
            etiqueta->setStyleSheet(QStringLiteral("color: %1;").arg(tema.colores.error.name()));
            wa->setDefaultWidget(etiqueta);
            wa->setText(e.etiqueta);
            a = wa;
        } else {
            a = new QAction(e.etiqueta, menu);
        }
        a->setData(e.valor);
        a->setEnabled(!e.deshabilitada);
        menu->addAction(a);
        QObject::connect(a, &QAction::triggered, menu, [elegir, valor = e.valor, renglon] {
            if (elegir) elegir(valor, renglon);
        });
    }
    ultimoMenu_ = menu;
    return menu;
}

// Handles only the left button inside the card; other kinds of events go to the base class.
// Returning true marks the click as consumed, even where no action follows.
bool DelegadoTarjetaHistorial::editorEvent(QEvent* evento, QAbstractItemModel* modelo, const QStyleOptionViewItem& opcion,
                                           const QModelIndex& indice) {
    const auto tipo = evento->type();
    if (tipo != QEvent::MouseButtonPress && tipo != QEvent::MouseButtonRelease && tipo != QEvent::MouseButtonDblClick)
        return QStyledItemDelegate::editorEvent(evento, modelo, opcion, indice);
    const auto* raton = static_cast<QMouseEvent*>(evento);
    if (raton->button() != Qt::LeftButton) return false;
    const std::optional<ModeloTarjetasHistorial::Fila> f =
        registroDeFila<ModeloTarjetasHistorial::Fila>(indice);
    if (!f) return false;
    const QRect tarjeta = rectTarjeta(opcion.rect);
    const QPoint punto = raton->position().toPoint();
    if (!tarjeta.contains(punto)) return false;
    // Qt sends the second press of a double click as its own event type. Treating it as a press
    // gives the release that follows a fresh start.
    if (tipo != QEvent::MouseButtonRelease) {
        pulsado_ = indice;
        mantenido_ = false;
        // Over the options button the timer does not start, so holding it down does not select the
        // card.
        if (!rectBotonMenu(tarjeta).contains(punto)) mantener_.start();
        return true;
    }
    mantener_.stop();
    // The release is swallowed if the hold has already acted or if the button went down on another
    // card.
    if (mantenido_ || pulsado_ != QPersistentModelIndex(indice)) {
        mantenido_ = false;
        return true;
    }
    const VentaDocumentoResumen renglon = f->renglon;
    const SeleccionTarjetaHistorial sel = f->seleccion;
    if (rectBotonMenu(tarjeta).contains(punto)) {
        auto* vista = const_cast<QWidget*>(opcion.widget);
        QMenu* menu = construirMenu(renglon, vista);
        // popup() returns at once, so event handling is not blocked while the menu is open.
        // Without a widget the menu appears at the cursor.
        menu->popup(vista ? vista->mapToGlobal(rectBotonMenu(tarjeta).bottomLeft()) : QCursor::pos());
        return true;
    }
    if (sel.activa) {
        // In selection mode a tap never opens the document. A card that cannot be toggled consumes
        // the click and does nothing.
        if (sel.puedeAlternar && acciones_.alAlternar) acciones_.alAlternar(renglon);
    } else if (acciones_.alTocar) {
        acciones_.alTocar(renglon);
    }
    return true;
}

bool DelegadoTarjetaHistorial::helpEvent(QHelpEvent* evento, QAbstractItemView* vista, const QStyleOptionViewItem& opcion,
                                         const QModelIndex& indice) {
    // The hint belongs to the options button alone; elsewhere on the row the base class decides.
    if (evento->type() == QEvent::ToolTip && rectBotonMenu(rectTarjeta(opcion.rect)).contains(evento->pos())) {
        QToolTip::showText(evento->globalPos(), QStringLiteral("Opciones"), vista);
        return true;
    }
    return QStyledItemDelegate::helpEvent(evento, vista, opcion, indice);
}

} // namespace nuvra
