/*
 * Draws the licence list screen and turns clicks on it into controller calls. The constructor
 * builds the filter bar, the list and its delegate, then registers two reactive parts:
 * redibujarFiltros_ copies the filters and counts into the badges, chips and search box, and
 * redibujarLista_ hands the records to the model and the page stack. User actions go the other
 * way, through c_, and the screen changes when the controller's properties do. The delegate
 * measures, paints and hit-tests cards by separate paths that share the same constants, rectangles
 * and label layout, so a change to one must be made in the others.
 */
#include "modulos/licencias/listar_licencias/listar_licencias_pantalla.h"

#include "core/theme/app_theme.h"
#include "core/theme/fuentes.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_bar_accion_principal.h"
#include "core/ui/app_responsive_page_body.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/app_titulo_appbar.h"
#include "core/ui/boton_icono.h"
#include "core/ui/fila_ajustable.h"
#include "core/ui/indicador_circular.h"
#include "core/ui/pila_lista_tarjetas.h"
#include "core/ui/recarga_con_rueda.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "marco/registro.h"
#include "modulos/licencias/listar_licencias/listar_licencias_controller.h"
#include "modulos/ventas/cobranza/cinta/hojas_chip_cinta.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace nuvra {

namespace {

const QString kOrigenPantallaLicencias = QStringLiteral("Licencias");
// Side of the in-use mark. It also sets where the text column starts, so rectClave, sizeHint and
// pintarContenido all count on it.
constexpr int kMarcaUso = 26;
constexpr int kBotonMenuLicencia = 36;
constexpr int kAnchoMaximoBadgeUso = 280;
// Each row of labels takes this height plus a gap of 4, and both sizeHint and pintarContenido add
// up rows that way.
constexpr int kAltoBadgeUso = 22;
// These four colours are fixed and do not follow the theme; the rest are read from AppTheme when
// they are needed.
const QColor kNaranja800(0xEF, 0x6C, 0x00);
const QColor kVerde600(0x43, 0xA0, 0x47);
const QColor kVerde700(0x38, 0x8E, 0x3C);
const QColor kVerdeAzulado(0x00, 0x96, 0x88);

// La letra de ancho fijo que trae el programa, la misma en cualquier equipo; se arma una vez
// porque la lista la pide para cada tarjeta al medirlas.
QFont fuenteClave(const QFont& base) {
    static const QFont f = [] {
        QFont r;
        r.setFamilies({familiaMonoespaciada()});
        r.setPixelSize(13);
        // The hint lets Qt fall back to another monospaced family if the named one cannot be
        // matched.
        r.setStyleHint(QFont::Monospace);
        r.setFixedPitch(true);
        return r;
    }();
    // The key font is the same for every base font; callers pass theirs, but it has no effect on
    // the result.
    Q_UNUSED(base);
    return f;
}

// A missing date becomes a dash instead of an empty text, so "Vence —" still reads as a licence
// without an expiry date.
QString fechaLicencia(const std::optional<QDateTime>& f) {
    return f ? f->date().toString(QStringLiteral("yyyy-MM-dd")) : QStringLiteral(u"—");
}

// Las etiquetas de uso acomodadas en renglones para un ancho dado.
// `anchos` guarda el ancho de cada texto ya medido con esa letra: una recarga trae casi siempre
// las mismas personas y equipos, y medir texto es lo que más cuesta al acomodar la lista.
QList<QList<QPair<QString, int>>> renglonesEtiquetasUso(const QStringList& etiquetas, const QFont& fuente,
                                                        int ancho, QHash<QString, int>* anchos = nullptr) {
    // Fills rows from left to right and returns each label with the width of its pill. With ancho
    // 300 and texts of 100, 120 and 90 pixels, the pills are 136, 156 and 126 wide: the first two
    // end at 298 and share a row, and the third would start at 304, so it opens a new one. An
    // empty list gives no rows at all.
    QList<QList<QPair<QString, int>>> renglones;
    const QFontMetrics fm(fuente);
    int x = 0;
    for (const QString& e : etiquetas) {
        // The cache is keyed by text alone, so one hash serves a single font; -1 marks a text not
        // measured yet, because 0 is a valid width.
        int avance = anchos ? anchos->value(e, -1) : -1;
        if (avance < 0) {
            avance = fm.horizontalAdvance(e);
            if (anchos) anchos->insert(e, avance);
        }
        // The 36 covers what surrounds the text in the painted pill: 26 on the left for the icon,
        // 8 on the right and 2 to spare. Beyond the maximum width the text is elided when painted.
        const int w = std::min(kAnchoMaximoBadgeUso, avance + 36);
        // The break comes before the label is added, so one wider than the whole row still gets a
        // row of its own and no row is left empty.
        if (renglones.isEmpty() || (x > 0 && x + w > ancho)) {
            renglones.append(QList<QPair<QString, int>>());
            x = 0;
        }
        renglones.last().append({e, w});
        x += w + 6;
    }
    return renglones;
}

} // namespace

// Caps the text at three characters so the badge stays narrow: 99 gives "99" and 100 gives "99+".
QString textoCuentaBadgeLicencia(qint64 cuenta) {
    return cuenta > 99 ? QStringLiteral("99+") : QString::number(cuenta);
}

// The order of the tests is the priority, since a licence can meet several at once: one that is in
// use and also expired reads "Vencida". Its use is still visible, because the mark on the left of
// the card asks estaUsada() on its own.
EstadoTarjetaLicencia estadoTarjetaLicencia(const Licencia& l) {
    using C = EstadoTarjetaLicencia::Color;
    if (l.estaDescartada()) return {QStringLiteral("Descartada"), C::apagado};
    if (l.vencida()) return {QStringLiteral("Vencida"), C::error};
    if (l.porVencer()) return {QStringLiteral("Por vencer"), C::naranja};
    if (l.estaUsada()) return {QStringLiteral("En uso"), C::verde};
    return {QStringLiteral("Disponible"), C::primario};
}

// The theme is read on every call, so the state text takes the current colours at the next paint.
// The switch has no default; primario leaves it and shares the final return.
QColor colorEstadoTarjetaLicencia(EstadoTarjetaLicencia::Color color) {
    const auto& c = AppTheme::actual().colores;
    switch (color) {
    case EstadoTarjetaLicencia::Color::apagado:
        return c.onSurfaceVariant;
    case EstadoTarjetaLicencia::Color::error:
        return c.error;
    case EstadoTarjetaLicencia::Color::naranja:
        return kNaranja800;
    case EstadoTarjetaLicencia::Color::verde:
        return kVerde700;
    case EstadoTarjetaLicencia::Color::primario:
        break;
    }
    return c.primary;
}

// Builds the grey line of the card, which is also its tooltip. A shared licence with 3 of 5 seats
// taken, bought on 2024-01-10 and without expiry reads, after its type, "3/5 asientos · Compra
// 2024-01-10 · Vence —". Both dates are always present, while customer and supplier are left out
// when blank.
QString lineaMetaLicencia(const Licencia& l) {
    QStringList partes{l.etiquetaTipo()};
    if (l.esCompartidaBool())
        partes << QStringLiteral("%1/%2 asientos").arg(l.asientosUsados).arg(l.maxAsientos);
    partes << QStringLiteral("Compra ") + fechaLicencia(l.fechaCompra);
    partes << QStringLiteral("Vence ") + fechaLicencia(l.fechaVencimiento);
    if (!l.clienteNombre.trimmed().isEmpty()) partes << l.clienteNombre.trimmed();
    if (!l.proveedorNombre.trimmed().isEmpty())
        partes << QStringLiteral("Prov. ") + l.proveedorNombre.trimmed();
    return partes.join(QStringLiteral(u" · "));
}

QString lineaCuentaLicencia(const Licencia& l) {
    // An empty result means the card has no account line. sizeHint and pintarContenido both test
    // for that, which keeps the reserved height equal to what is painted.
    if (!l.esCompartidaBool() || l.usuarioCuenta.isEmpty()) return {};
    QString s = QStringLiteral("Cuenta ") + l.usuarioCuenta;
    // La contraseña nunca se pinta: solo una máscara fija.
    if (!l.contrasenaCuenta.isEmpty()) s += QStringLiteral(u" · ••••••");
    return s;
}

// Gives one label per assignment, as "person · computer". A blank person name falls back to the
// computer's user, and an assignment with none of these texts adds nothing, so the list can be
// shorter than l.asignaciones.
QStringList etiquetasUsoLicencia(const Licencia& l) {
    QStringList etiquetas;
    for (const LicenciaAsignacion& a : l.asignaciones) {
        const QString persona =
            a.nombrePersona.trimmed().isEmpty() ? a.usuarioEquipo.trimmed() : a.nombrePersona.trimmed();
        QStringList partes;
        if (!persona.isEmpty()) partes << persona;
        if (!a.nombreEquipo.trimmed().isEmpty()) partes << a.nombreEquipo.trimmed();
        if (!partes.isEmpty()) etiquetas << partes.join(QStringLiteral(u" · "));
    }
    return etiquetas;
}

// Pairs the value kept in the filter with the text shown for it. The lists are static, so the
// returned reference stays valid for good; elegirEnHoja_ relies on that when it keeps using it
// after a co_await. Texts must not repeat within a list, because that function finds the value
// again by its text.
const QList<OpcionChipLicencia>& opcionesChipLicencia(ChipLicencia chip) {
    static const QList<OpcionChipLicencia> tipos = {
        {QString(), QStringLiteral("Todos")},
        {QStringLiteral("WINDOWS"), QStringLiteral("Windows")},
        {QStringLiteral("OFFICE"), QStringLiteral("Office")},
        {QStringLiteral("WINDOWS_365"), QStringLiteral("Win 365")},
        {QStringLiteral("KASPERSKY"), QStringLiteral("Kaspersky")},
        {QStringLiteral("OTRO"), QStringLiteral("Otro")}};
    static const QList<OpcionChipLicencia> estados = {
        {QString(), QStringLiteral("Todos")},
        {QStringLiteral("DISPONIBLE"), QStringLiteral("Disponible")},
        {QStringLiteral("EN_USO"), QStringLiteral("En uso")},
        {QStringLiteral("DESCARTADA"), QStringLiteral("Descartada")}};
    static const QList<OpcionChipLicencia> usos = {{QString(), QStringLiteral("Todas")},
                                                   {QStringLiteral("S"), QStringLiteral("Usadas")},
                                                   {QStringLiteral("N"), QStringLiteral("Libres")}};
    static const QList<OpcionChipLicencia> vence = {
        {QString(), QStringLiteral("Todas")},
        {QStringLiteral("vencida"), QStringLiteral("Vencidas")},
        {QStringLiteral("por_vencer"), QStringLiteral("Por vencer")},
        {QStringLiteral("vigente"), QStringLiteral("Vigentes")},
        {QStringLiteral("sin_fecha"), QStringLiteral("Sin fecha")}};
    switch (chip) {
    case ChipLicencia::tipo:
        return tipos;
    case ChipLicencia::estado:
        return estados;
    case ChipLicencia::uso:
        return usos;
    case ChipLicencia::vence:
        break;
    }
    return vence;
}

// Turns a filter value into the chip's text: "EN_USO" on the estado chip gives "Estado: En uso". A
// value that is not among the options is shown as it stands, so an unexpected filter remains
// visible.
QString textoChipLicencia(ChipLicencia chip, const QString& valor) {
    // Indexed by the number of the enumerator, so this order has to be the one ChipLicencia
    // declares: tipo, estado, uso, vence, starting at 0.
    static const QStringList etiquetas = {QStringLiteral("Tipo"), QStringLiteral("Estado"),
                                          QStringLiteral("Uso"), QStringLiteral("Vence")};
    QString texto = valor;
    for (const OpcionChipLicencia& o : opcionesChipLicencia(chip))
        if (o.valor == valor) texto = o.texto;
    return etiquetas.value(static_cast<int>(chip)) + QStringLiteral(": ") + texto;
}

QVariant ModeloLicencias::dato(const Licencia& l, int rol) const {
    if (rol == Qt::DisplayRole || rol == Qt::AccessibleTextRole) return l.tituloCard();
    // The card elides this line when it does not fit; the tooltip gives it whole.
    if (rol == Qt::ToolTipRole) return lineaMetaLicencia(l);
    return {};
}

DelegadoLicencia::DelegadoLicencia(Acciones acciones, QObject* parent)
    : DelegadoTarjetaLista(parent)
    , acciones_(std::move(acciones)) {}

// Works from the row's rectangle, not the card's, and serves both the painting and the hit test,
// so the icon and the area that responds are the same. For a card 400 wide starting at 0, right()
// is 399 and the button covers 357 to 392.
QRect DelegadoLicencia::rectMenu(const QRect& fila) {
    const QRect t = rectTarjeta(fila);
    return QRect(t.right() - 6 - kBotonMenuLicencia, t.top() + 8, kBotonMenuLicencia, kBotonMenuLicencia);
}

// The key's strip starts below the title, so y repeats the steps of pintarContenido: padding of
// 12, height of the title font, gap of 4. It takes the whole text column up to 4 pixels before the
// menu, which means a click to the right of a short key also counts as a click on it.
QRect DelegadoLicencia::rectClave(const QRect& fila, const QFont& base) {
    const QRect t = rectTarjeta(fila);
    const int x = t.left() + 12 + kMarcaUso + 12;
    const int y = t.top() + 12 + QFontMetrics(fuenteTarjeta(base, 15, QFont::DemiBold)).height() + 4;
    return QRect(x, y, rectMenu(fila).left() - 4 - x, QFontMetrics(fuenteClave(base)).height());
}

// Labels appear on cards in use, and on every card while the usage filter asks for used ones. The
// answer depends on the filter as well as on the licence, so the card's height can change without
// the record changing.
bool DelegadoLicencia::conEtiquetasUso_(const Licencia& l) const {
    return (acciones_.filtroUsadas && acciones_.filtroUsadas()) || l.estaUsada();
}

// Must add up the same pieces that pintarContenido lays out. With font heights of 18 for the
// title, 16 for the key and 15 for the small text, the fixed part is 12+18+4+16+4+15+12 = 81 and
// the row is 89 tall. An account line adds 17, and one row of labels adds 30.
QSize DelegadoLicencia::sizeHint(const QStyleOptionViewItem& opcion, const QModelIndex& indice) const {
    const std::optional<Licencia> licencia = registroDeFila<Licencia>(indice);
    // La lista mide todas sus filas en cada recarga: las letras y sus altos se arman una vez
    // por letra base y no una vez por tarjeta.
    if (!medidas_ || medidas_->base != opcion.font) {
        // Starting from a new Medidas also drops the label widths cached for the previous font,
        // which would no longer be valid.
        Medidas md;
        md.base = opcion.font;
        md.pequena = fuenteTarjeta(opcion.font, 12);
        md.altoPequena = QFontMetrics(md.pequena).height();
        md.altoFijo = 12 + QFontMetrics(fuenteTarjeta(opcion.font, 15, QFont::DemiBold)).height() + 4 +
                      QFontMetrics(fuenteClave(opcion.font)).height() + 4 + md.altoPequena + 12;
        medidas_ = md;
    }
    const QFont& fs = medidas_->pequena;
    int alto = medidas_->altoFijo;
    // A row without a record still gets the fixed height.
    if (licencia) {
        const Licencia& l = *licencia;
        if (!lineaCuentaLicencia(l).isEmpty()) alto += medidas_->altoPequena + 2;
        if (conEtiquetasUso_(l)) {
            // La lista no siempre da aquí el ancho de la fila (pide la medida con un rectángulo
            // vacío): las etiquetas se reparten en el ancho de la vista, que es el que pintan;
            // con otro ancho salían renglones de más y un hueco bajo la tarjeta.
            int anchoFila = opcion.rect.width();
            if (const auto* vista = qobject_cast<const QAbstractItemView*>(opcion.widget))
                anchoFila = vista->viewport()->width();
            // Has to match anchoEtiquetas in pintarContenido, where the card's width already comes
            // without its margins. If the two differed, the labels could break into a different
            // number of rows than the height allows for. The floor of 120 must be the same in both
            // too.
            const int ancho =
                std::max(120, anchoFila - 2 * kMargenTarjeta - kMarcaUso - 36 - kBotonMenuLicencia);
            const auto renglones =
                renglonesEtiquetasUso(etiquetasUsoLicencia(l), fs, ancho, &medidas_->anchosEtiqueta);
            // Each row counts 22 plus a gap of 4, and the extra 4 separates the block from the
            // line above: two rows add 56. Without labels nothing is added, not even the
            // separation.
            alto += renglones.size() * (kAltoBadgeUso + 4) + (renglones.isEmpty() ? 0 : 4);
        }
    }
    return QSize(320, std::max(alto, 56) + 8);
}

// Paints from top to bottom, with y moving past each piece. t is the card, while opcion.rect is
// the full row that rectMenu and rectClave expect; passing them t would take the card's margins
// off twice.
void DelegadoLicencia::pintarContenido(QPainter* p, const QStyleOptionViewItem& opcion, const QRect& t,
                                       const Licencia& l) const {
    const auto& c = AppTheme::actual().colores;

    // La palomita: lleno y con la marca cuando la licencia está en uso.
    const QRect marca(t.left() + 12, t.top() + 12, kMarcaUso, kMarcaUso);
    if (l.estaUsada()) {
        iconoMaterial(QStringLiteral("check_circle"), kVerde600, kMarcaUso).paint(p, marca);
    } else {
        iconoMaterial(QStringLiteral("radio_button_unchecked"), c.outline, kMarcaUso).paint(p, marca);
    }

    const QRect menu = rectMenu(opcion.rect);
    // Taking 7 off each side of the 36-pixel button leaves the 22 pixels of the icon, centred.
    iconoMaterial(QStringLiteral("more_vert"), c.onSurfaceVariant, 22).paint(p, menu.adjusted(7, 7, -7, -7));

    const int x = marca.right() + 12;
    const int derecha = menu.left() - 4;
    const int ancho = std::max(0, derecha - x);
    const QFont ft = fuenteTarjeta(opcion.font, 15, QFont::DemiBold);
    const QFont fe = fuenteTarjeta(opcion.font, 12, QFont::DemiBold);
    const QFont fs = fuenteTarjeta(opcion.font, 12);
    const QFont fk = fuenteClave(opcion.font);
    int y = t.top() + 12;

    const EstadoTarjetaLicencia estado = estadoTarjetaLicencia(l);
    // The state is measured first and keeps its full width on the right; the title gets what is
    // left and is elided. With a column of 304 and a state of 70 pixels, the title has 304 - 74 -
    // 8 = 222.
    const int anchoEstado = QFontMetrics(fe).horizontalAdvance(estado.texto) + 4;
    const int altoT = QFontMetrics(ft).height();
    p->setFont(fe);
    p->setPen(colorEstadoTarjetaLicencia(estado.color));
    p->drawText(QRect(derecha - anchoEstado, y, anchoEstado, altoT), Qt::AlignRight | Qt::AlignVCenter,
                estado.texto);
    p->setFont(ft);
    p->setPen(c.onSurface);
    const int anchoTitulo = std::max(0, ancho - anchoEstado - 8);
    p->drawText(QRect(x, y, anchoTitulo, altoT), Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(ft).elidedText(l.tituloCard(), Qt::ElideRight, anchoTitulo));
    y += altoT + 4;

    // Uses the same rectangle that alSoltarClic tests, so the copy area stays over the painted
    // key.
    const QRect clave = rectClave(opcion.rect, opcion.font);
    p->setFont(fk);
    p->setPen(c.onSurface);
    p->drawText(clave, Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(fk).elidedText(l.claveProducto, Qt::ElideRight, clave.width()));
    // QRect::bottom() is the last row inside the rectangle, hence the +1 before the gap of 4: a
    // key at 34 that is 16 tall has its bottom at 49, and the next line starts at 54.
    y = clave.bottom() + 1 + 4;

    const int altoS = QFontMetrics(fs).height();
    p->setFont(fs);
    p->setPen(c.onSurfaceVariant);
    p->drawText(QRect(x, y, ancho, altoS), Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(fs).elidedText(lineaMetaLicencia(l), Qt::ElideRight, ancho));
    y += altoS;
    const QString cuenta = lineaCuentaLicencia(l);
    if (!cuenta.isEmpty()) {
        // These 2 pixels and the line's height are what sizeHint adds for the account line.
        y += 2;
        p->drawText(QRect(x, y, ancho, altoS), Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(fs).elidedText(cuenta, Qt::ElideRight, ancho));
        y += altoS;
    }
    if (conEtiquetasUso_(l)) {
        y += 4;
        const int anchoEtiquetas = std::max(120, t.width() - kMarcaUso - 36 - kBotonMenuLicencia);
        // Measures the texts without the cache that sizeHint uses; the font and width are the
        // same, so the rows come out the same.
        for (const auto& renglon : renglonesEtiquetasUso(etiquetasUsoLicencia(l), fs, anchoEtiquetas)) {
            int bx = x;
            for (const auto& [texto, w] : renglon) {
                // Cuts a pill at the edge of the text column so it cannot run under the menu
                // button. This matters on narrow cards, where the floor of 120 or a single long
                // label can exceed the real space.
                const QRect pastilla(bx, y, std::min(w, std::max(0, derecha - bx)), kAltoBadgeUso);
                QColor fondo = kVerde700;
                fondo.setAlphaF(0.14);
                p->setPen(Qt::NoPen);
                p->setBrush(fondo);
                p->drawRoundedRect(pastilla, kAltoBadgeUso / 2.0, kAltoBadgeUso / 2.0);
                iconoMaterial(QStringLiteral("devices"), kVerde700, 14)
                    .paint(p, QRect(pastilla.left() + 8, pastilla.top() + 4, 14, 14));
                p->setPen(kVerde700);
                // The 26 is the icon's offset of 8, its 14 pixels and a gap of 4. A text of 100
                // gets a pill of 136 and 102 pixels of room; one of 300 is held to 280 and elided
                // to 246.
                const QRect r = pastilla.adjusted(26, 0, -8, 0);
                p->drawText(r, Qt::AlignLeft | Qt::AlignVCenter,
                            QFontMetrics(fs).elidedText(texto, Qt::ElideRight, r.width()));
                bx += w + 6;
            }
            y += kAltoBadgeUso + 4;
        }
    }
}

// The areas are tested from the most specific to the whole card: menu, key, then the rest, which
// opens the editor only if editing is allowed. A licence without a key lets the click on that
// strip pass on to the editor. The menu receives the global position because popup() works in
// screen coordinates.
void DelegadoLicencia::alSoltarClic(const Licencia& l, const QStyleOptionViewItem& opcion,
                                    const QMouseEvent& raton) {
    const QPoint punto = raton.position().toPoint();
    if (rectMenu(opcion.rect).contains(punto)) {
        if (acciones_.alMenu) acciones_.alMenu(l, raton.globalPosition().toPoint());
    } else if (rectClave(opcion.rect, opcion.font).contains(punto) && !l.claveProducto.isEmpty()) {
        if (acciones_.alCopiarClave) acciones_.alCopiarClave(l);
    } else if (acciones_.puedeEditar && acciones_.alTocar) {
        acciones_.alTocar(l);
    }
}

// The colour comes as a function and is asked for on each paint, so a badge tied to a theme colour
// follows theme changes. The fixed size policy makes sizeHint the actual size.
BadgeRapidoLicencia::BadgeRapidoLicencia(const QString& etiqueta, std::function<QColor()> color,
                                         QWidget* parent)
    : QAbstractButton(parent)
    , color_(std::move(color)) {
    setText(etiqueta);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void BadgeRapidoLicencia::ponerCuenta(qint64 cuenta) {
    cuenta_ = cuenta;
    // The count is painted by hand and is not part of text(), so assistive tools only get it
    // through this name.
    setAccessibleName(text() + QLatin1Char(' ') + textoCuenta());
    // A longer count widens the pill, and the layout must ask for the size again: going from "9"
    // to "99+" could otherwise squeeze the label.
    updateGeometry();
    update();
}

void BadgeRapidoLicencia::ponerSeleccionado(bool seleccionado) {
    seleccionado_ = seleccionado;
    update();
}

// Repeats the fonts and distances of paintEvent, and both must change together. With a count 14
// pixels wide and a label of 40, the width is 6 + 22 + 8 + 40 + 12 = 88; the height does not go
// below 32.
QSize BadgeRapidoLicencia::sizeHint() const {
    QFont f = font();
    f.setPixelSize(13);
    QFont fc = f;
    fc.setPixelSize(11);
    fc.setWeight(QFont::Bold);
    const int circulo = std::max(22, QFontMetrics(fc).horizontalAdvance(textoCuenta()) + 8);
    return QSize(6 + circulo + 8 + QFontMetrics(f).horizontalAdvance(text()) + 12,
                 std::max(32, QFontMetrics(f).height() + 12));
}

void BadgeRapidoLicencia::paintEvent(QPaintEvent*) {
    const auto& c = AppTheme::actual().colores;
    const QColor color = color_ ? color_() : c.primary;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inwards centres the 1-pixel border on the pixel grid; on the widget's edge,
    // half of the stroke would be clipped.
    const QRectF caja = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor fondo = color;
    fondo.setAlphaF(0.18);
    p.setPen(QPen(seleccionado_ ? color : c.outlineVariant, 1));
    p.setBrush(seleccionado_ ? QBrush(fondo) : QBrush(Qt::NoBrush));
    p.drawRoundedRect(caja, 8, 8);
    QFont f = font();
    f.setPixelSize(13);
    QFont fc = f;
    fc.setPixelSize(11);
    fc.setWeight(QFont::Bold);
    const QString cuenta = textoCuenta();
    const int anchoCirculo = std::max(22, QFontMetrics(fc).horizontalAdvance(cuenta) + 8);
    const QRectF circulo(6, (height() - 22) / 2.0, anchoCirculo, 22);
    QColor relleno = color;
    // Unselected, the count's pill is a light tint with coloured digits; selected, it is solid
    // with white digits.
    if (!seleccionado_) relleno.setAlphaF(0.15);
    p.setPen(Qt::NoPen);
    p.setBrush(relleno);
    p.drawRoundedRect(circulo, 11, 11);
    p.setFont(fc);
    p.setPen(seleccionado_ ? QColor(Qt::white) : color);
    p.drawText(circulo, Qt::AlignCenter, cuenta);
    p.setFont(f);
    p.setPen(seleccionado_ ? color : c.onSurface);
    // With QRectF, right() is x plus width, so unlike QRect it needs no +1.
    p.drawText(QRectF(circulo.right() + 8, 0, width() - circulo.right() - 8, height()),
               Qt::AlignLeft | Qt::AlignVCenter, text());
    if (hasFocus()) {
        p.setPen(QPen(c.primary, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(caja.adjusted(1, 1, -1, -1), 7, 7);
    }
}

ListarLicenciasPantalla::ListarLicenciasPantalla(QWidget* parent)
    : QWidget(parent)
    , c_(buscar<ListarLicenciasController>()) {
    setObjectName(QStringLiteral("listarLicenciasPantalla"));
    // tocarChip_ asks through this function and not through elegirEnHoja_ directly, so replacing
    // it changes how an option is chosen without opening the sheet.
    elegirOpcion = [this](ChipLicencia chip, QString actual) { return elegirEnHoja_(chip, std::move(actual)); };
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);

    auto* actualizar =
        new BotonIcono(QStringLiteral("refresh"), QStringLiteral("Actualizar"), QStringLiteral("actualizar"));
    connect(actualizar, &QAbstractButton::clicked, this,
            [this] { lanzar(c_.cargar(), kOrigenPantallaLicencias); });
    AppTituloAppbar::Opciones op;
    op.acciones = {actualizar};
    if (ListarLicenciasController::puedeCrear()) {
        op.acciones << new AppBarAccionPrincipal(
            QStringLiteral("add"), QStringLiteral("Agregar licencia"),
            [this] { lanzar(c_.irAAgregar(), kOrigenPantallaLicencias); }, QStringLiteral("agregarLicencia"),
            520);
    }
    raiz->addWidget(new AppTituloAppbar(QStringLiteral("Licencias"), op, this));

    auto* contenido = new QWidget;
    auto* columna = new QVBoxLayout(contenido);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(6);
    columna->addWidget(construirFiltros_());

    // Read once here and used by both the delegate and abrirMenu_, so tapping a card and its menu
    // entries agree for the life of the screen.
    puedeEditar_ = ListarLicenciasController::puedeEditar();
    modelo_ = new ModeloLicencias(this);
    DelegadoLicencia::Acciones acciones;
    acciones.puedeEditar = puedeEditar_;
    // Looks at the filter each time it is called, so the delegate never works with an old copy.
    acciones.filtroUsadas = [this] { return c_.filtroUsada.value() == u"S"; };
    acciones.alTocar = [this](const Licencia& l) { lanzar(c_.irAEditar(l), kOrigenPantallaLicencias); };
    acciones.alMenu = [this](const Licencia& l, QPoint donde) { abrirMenu_(l, donde); };
    acciones.alCopiarClave = [](const Licencia& l) {
        if (QClipboard* portapapeles = QGuiApplication::clipboard()) {
            portapapeles->setText(l.claveProducto);
            AppSnackbar::banner(QStringLiteral("Clave"), QStringLiteral("Clave copiada al portapapeles"));
        }
    };
    lista_ = new QListView;
    lista_->setObjectName(QStringLiteral("listaLicencias"));
    lista_->setModel(modelo_);
    // The view does not take ownership of its delegate; having the list as parent is what frees
    // it. The model is in the same case and has the screen as parent.
    lista_->setItemDelegate(new DelegadoLicencia(std::move(acciones), lista_));
    prepararVistaDeTarjetas(lista_);
    lista_->setResizeMode(QListView::Adjust);
    // El alto de una tarjeta depende del ancho (las etiquetas de uso bajan de renglón). En modo
    // lista la vista solo vuelve a medir las filas al cambiar de alto; con el ajuste de texto
    // puesto también lo hace al cambiar de ancho, y no quedan huecos ni tarjetas encimadas.
    lista_->setWordWrap(true);
    // Cards differ in height because of the account line and the labels. With uniform sizes the
    // view would apply one measurement to them all.
    lista_->setUniformItemSizes(false);
    lista_->setSpacing(0);
    instalarRecargaConRueda(lista_, [this] { lanzar(c_.cargar(), kOrigenPantallaLicencias); });
    pila_ = pilaDeLista(paginaCargandoCentrada(QStringLiteral("cargandoLicencias")), lista_,
                        avisoListaVacia(QStringLiteral("No hay licencias"), QStringLiteral("vacioLicencias")));
    columna->addWidget(pila_, 1);

    raiz->addWidget(
        new AppResponsivePageBody(QStringLiteral("Keys y licencias"),
                                  QStringLiteral(u"Filtra por tipo, uso o vencimiento. La palomita "
                                                 u"indica que ya está en uso."),
                                  contenido, 920, true),
        1);

    // Registered last because both functions use widgets and the model created above. Being
    // separate, typing in the search box redraws the filters without touching the list.
    parteReactiva(this, [this] { redibujarFiltros_(); });
    parteReactiva(this, [this] { redibujarLista_(); });
}

ListarLicenciasPantalla::~ListarLicenciasPantalla() = default;

// Returns the bar without a parent; the layout that receives it in the constructor gives it one.
// It fills in busqueda_, the three badges and chips_, which redibujarFiltros_ needs.
QWidget* ListarLicenciasPantalla::construirFiltros_() {
    auto* barra = new QWidget;
    barra->setObjectName(QStringLiteral("filtrosLicencias"));
    auto* columna = new QVBoxLayout(barra);
    columna->setContentsMargins(12, 8, 12, 0);
    columna->setSpacing(8);

    auto* etiqueta = new QLabel(QStringLiteral("Buscar"));
    etiqueta->setProperty("estiloTexto", nombreRolTexto(RolTexto::etiquetaMediana));
    columna->addWidget(etiqueta);
    auto* filaBusqueda = new QHBoxLayout;
    filaBusqueda->setSpacing(6);
    busqueda_ = new QLineEdit;
    busqueda_->setObjectName(QStringLiteral("busqueda"));
    busqueda_->setPlaceholderText(QStringLiteral(u"Clave, producto, cliente…"));
    busqueda_->addAction(
        iconoMaterial(QStringLiteral("search"), AppTheme::actual().colores.onSurfaceVariant, 18),
        QLineEdit::LeadingPosition);
    etiqueta->setBuddy(busqueda_);
    // Escribir solo guarda el texto; cargan Enter y el botón de filtrar.
    connect(busqueda_, &QLineEdit::textEdited, this, [this](const QString& t) { c_.busqueda = t; });
    connect(busqueda_, &QLineEdit::returnPressed, this,
            [this] { lanzar(c_.cargar(), kOrigenPantallaLicencias); });
    filaBusqueda->addWidget(busqueda_, 1);
    auto* filtrar =
        new BotonIcono(QStringLiteral("filter_alt"), QStringLiteral("Filtrar"), QStringLiteral("filtrar"));
    connect(filtrar, &QAbstractButton::clicked, this, [this] { c_.aplicarFiltros(); });
    filaBusqueda->addWidget(filtrar);
    columna->addLayout(filaBusqueda);

    // Los atajos y los chips pasan a otro renglón cuando no caben: cada texto se ve entero.
    const auto filaAjustable = [columna](const QString& nombre) {
        auto* fila = new QWidget;
        fila->setObjectName(nombre);
        auto* distribucion = new FilaAjustable(fila, 8, Qt::AlignLeft);
        columna->addWidget(fila);
        return distribucion;
    };

    auto* atajos = filaAjustable(QStringLiteral("atajosLicencias"));
    libres_ = new BadgeRapidoLicencia(QStringLiteral("Libres"), [] { return kVerdeAzulado; });
    libres_->setObjectName(QStringLiteral("badgeLibres"));
    porVencer_ = new BadgeRapidoLicencia(QStringLiteral("Por vencer"), [] { return kNaranja800; });
    porVencer_->setObjectName(QStringLiteral("badgePorVencer"));
    vencidas_ =
        new BadgeRapidoLicencia(QStringLiteral("Vencidas"), [] { return AppTheme::actual().colores.error; });
    vencidas_->setObjectName(QStringLiteral("badgeVencidas"));
    connect(libres_, &QAbstractButton::clicked, this, [this] { c_.aplicarRapidoLibres(); });
    connect(porVencer_, &QAbstractButton::clicked, this, [this] { c_.aplicarRapidoPorVencer(); });
    connect(vencidas_, &QAbstractButton::clicked, this, [this] { c_.aplicarRapidoVencidas(); });
    atajos->addWidget(libres_);
    atajos->addWidget(porVencer_);
    atajos->addWidget(vencidas_);

    auto* filaChips = filaAjustable(QStringLiteral("chipsLicencias"));
    // Same order as ChipLicencia, because the loop turns the index into the enumerator;
    // redibujarFiltros_ also depends on chips_ being filled in this order.
    static const char* const kNombresChip[] = {"chipTipo", "chipEstado", "chipUso", "chipVence"};
    for (int i = 0; i < 4; ++i) {
        auto* chip = new QPushButton;
        chip->setObjectName(QLatin1String(kNombresChip[i]));
        chip->setProperty("chip", true);
        chip->setCursor(Qt::PointingHandCursor);
        const auto cual = static_cast<ChipLicencia>(i);
        connect(chip, &QPushButton::clicked, this,
                [this, cual] { lanzar(tocarChip_(cual), kOrigenPantallaLicencias); });
        chips_ << chip;
        filaChips->addWidget(chip);
    }
    auto* limpiar = new QPushButton(QStringLiteral("Limpiar"));
    limpiar->setObjectName(QStringLiteral("limpiar"));
    limpiar->setFlat(true);
    connect(limpiar, &QPushButton::clicked, this, [this] { c_.limpiarFiltros(); });
    filaChips->addWidget(limpiar);
    return barra;
}

QCoro::Task<std::optional<QString>> ListarLicenciasPantalla::elegirEnHoja_(ChipLicencia chip, QString actual) {
    QList<EntradaHojaCinta> entradas;
    const auto& opciones = opcionesChipLicencia(chip);
    for (const OpcionChipLicencia& o : opciones)
        entradas << EntradaHojaCinta{.icono = o.valor == actual
                                                  ? QStringLiteral("check")
                                                  : QStringLiteral("radio_button_unchecked"),
                                     .titulo = o.texto};
    auto hoja = HojaChipCinta::elegir(entradas, this);
    const std::optional<EntradaHojaCinta> elegida = co_await std::move(hoja);
    if (!elegida) co_return std::nullopt;
    for (const OpcionChipLicencia& o : opciones)
        if (o.texto == elegida->titulo) co_return o.valor;
    co_return std::nullopt;
}

QCoro::Task<> ListarLicenciasPantalla::tocarChip_(ChipLicencia chip) {
    const QString actual = chip == ChipLicencia::tipo     ? c_.filtroTipo.value()
                           : chip == ChipLicencia::estado ? c_.filtroEstado.value()
                           : chip == ChipLicencia::uso    ? c_.filtroUsada.value()
                                                          : c_.filtroVencimiento.value();
    auto espera = elegirOpcion(chip, actual);
    const std::optional<QString> elegido = co_await std::move(espera);
    // Without a choice the filter stays as it was. An empty text does go through, since it is what
    // removes the filter.
    if (!elegido) co_return;
    switch (chip) {
    case ChipLicencia::tipo:
        c_.cambiarTipo(*elegido);
        break;
    case ChipLicencia::estado:
        c_.cambiarEstado(*elegido);
        break;
    case ChipLicencia::uso:
        c_.cambiarUsada(*elegido);
        break;
    case ChipLicencia::vence:
        c_.cambiarVencimiento(*elegido);
        break;
    }
}

// g++ 12 con -O1 y los sanitizadores toma por no iniciada la copia de la licencia que recibe
// cada acción (una falsa alarma de su análisis, que sin sanitizadores no aparece).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
// The menu opens without blocking, so this function returns before anything is chosen. Each entry
// therefore keeps its own copy of the licence: the reference received may no longer be valid when
// the action fires.
void ListarLicenciasPantalla::abrirMenu_(const Licencia& l, QPoint donde) {
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("menuLicencia"));
    // Every opening creates a new menu; this frees it on closing, when otherwise they would pile
    // up as children of the screen until it is destroyed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The pointer to member lets one lambda connect all the entries, provided the controller's
    // action takes a Licencia and returns QCoro::Task<>.
    const auto entrada = [this, menu, l](const char* nombre, const QString& texto,
                                         QCoro::Task<> (ListarLicenciasController::*accion)(Licencia)) {
        QAction* a = menu->addAction(texto);
        a->setObjectName(QLatin1String(nombre));
        connect(a, &QAction::triggered, this,
                [this, l, accion] { lanzar((c_.*accion)(l), kOrigenPantallaLicencias); });
    };
    // Sharing is offered to everyone; the entries that change the licence depend on the edit
    // permission, and a licence shows either "Reactivar" or "Descartar", never both.
    entrada("compartir", QStringLiteral("Compartir"), &ListarLicenciasController::compartir);
    if (puedeEditar_) {
        entrada("editar", QStringLiteral("Editar"), &ListarLicenciasController::irAEditar);
        if (l.estaDescartada())
            entrada("reactivar", QStringLiteral("Reactivar"), &ListarLicenciasController::reactivar);
        else
            entrada("descartar", QStringLiteral("Descartar"), &ListarLicenciasController::descartar);
        entrada("ocultar", QStringLiteral("Eliminar (ocultar)"), &ListarLicenciasController::ocultar);
        entrada("eliminarPermanente", QStringLiteral("Eliminar permanente"),
                &ListarLicenciasController::eliminarPermanente);
    }
    menu->popup(donde);
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

void ListarLicenciasPantalla::redibujarFiltros_() {
    const QString preset = c_.presetRapido();
    const LicenciaAlertas a = c_.alertas.value();
    libres_->ponerCuenta(c_.totalLibres.value());
    porVencer_->ponerCuenta(a.porVencer);
    vencidas_->ponerCuenta(a.vencidas);
    // The preset is a single text, so at most one badge is lit, and none when it matches none of
    // the three names.
    libres_->ponerSeleccionado(preset == u"libres");
    porVencer_->ponerSeleccionado(preset == u"por_vencer");
    vencidas_->ponerSeleccionado(preset == u"vencidas");
    // The order follows chips_, since each value is paired with its chip by position.
    const QStringList valores = {c_.filtroTipo.value(), c_.filtroEstado.value(), c_.filtroUsada.value(),
                                 c_.filtroVencimiento.value()};
    for (int i = 0; i < chips_.size(); ++i)
        chips_[i]->setText(textoChipLicencia(static_cast<ChipLicencia>(i), valores.value(i)));
    const QString texto = c_.busqueda.value();
    // setText moves the cursor to the end and clears the undo history, so it is called only when
    // the text really differs. While the user types, textEdited has already stored the same text
    // and nothing is rewritten. setText does not emit textEdited either, so the change does not
    // return to the controller.
    if (busqueda_->text() != texto) busqueda_->setText(texto);
}

void ListarLicenciasPantalla::redibujarLista_() {
    const bool cargando = c_.cargando.value();
    const QList<Licencia> licencias = c_.licencias.value();
    // Las etiquetas de uso dependen también del filtro de uso: al cambiarlo se vuelve a medir.
    (void)c_.filtroUsada.value();
    mostrarRegistrosEnPila(pila_, modelo_, cargando, licencias);
}

} // namespace nuvra
