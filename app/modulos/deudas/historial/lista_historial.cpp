/*
 * Shows a history as day headings, event cards joined by a rail, and a loader row at the end that
 * asks for more. ListaHistorial switches between loading, empty and list pages and feeds
 * ModeloHistorial; DelegadoHistorial measures, paints and handles clicks for the rows. Painting
 * the loader calls back into pedirMas_(), which defers the request and uses pedido_ to avoid
 * repeating it. sizeHint(), paint() and editorEvent() each work out the same geometry, so a change
 * of margins or fonts has to reach all three.
 */
#include "modulos/deudas/historial/lista_historial.h"

#include "core/formato/formato_hora.h"
#include "core/formato/formato_moneda.h"
#include "core/theme/app_theme.h"
#include "core/theme/contraste.h"
#include "core/theme/icono_material.h"
#include "core/ui/indicador_circular.h"
#include "core/ui/modelo_lista.h"
#include "core/ui/pila_lista_tarjetas.h"
#include "core/ui/recarga_con_rueda.h"
#include "marco/reloj.h"
#include "modulos/ahorros/pantalla_saldos_comun.h"

#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace nuvra {

namespace {

// These measures are shared by sizing, painting and hit testing, so changing one here moves all of
// them together.
constexpr int kMargenHistorial = 12;
constexpr int kRielHistorial = 40;
constexpr int kInsigniaHistorial = 32;
constexpr int kRellenoTarjetaHistorial = 10;
constexpr int kBotonComprobanteHistorial = 30;
constexpr int kAltoEncabezadoHistorial = 36;
constexpr int kAltoCargadorHistorial = 56;

// Hasta `maximo` renglones del texto en ese ancho; el último se corta con "…" si no cabe.
QStringList renglonesHistorial(const QString& texto, const QFont& fuente, int ancho, int maximo) {
    QStringList salida;
    // A width of zero or less would leave nothing to break the text against, so the answer is no
    // lines.
    if (texto.isEmpty() || ancho <= 0) return salida;
    QTextLayout layout(texto, fuente);
    layout.beginLayout();
    int inicio = 0;
    while (salida.size() < maximo) {
        QTextLine linea = layout.createLine();
        if (!linea.isValid()) break;
        linea.setLineWidth(ancho);
        inicio = linea.textStart();
        // The last permitted line takes all the remaining text, not just what the layout put on
        // it, so that elidedText() can tell whether something is left over. With a maximum of 2,
        // the first line is cut by the layout and the second holds the rest, shortened if needed.
        // simplified() turns inner line breaks into spaces so it stays on one line.
        if (salida.size() == maximo - 1) {
            salida << QFontMetrics(fuente).elidedText(texto.mid(inicio).simplified(), Qt::ElideRight, ancho);
            break;
        }
        salida << texto.mid(inicio, linea.textLength()).trimmed();
    }
    layout.endLayout();
    return salida;
}

struct MedidasLineaHistorial {
    QFont titulo;
    QFont detalle;
    QFont pequena;
    QFont monto;
};

MedidasLineaHistorial medidasHistorial(const QFont& base) {
    return {fuenteTarjetaDeLista(base, 14, QFont::DemiBold), fuenteTarjetaDeLista(base, 13), fuenteTarjetaDeLista(base, 12),
            fuenteTarjetaDeLista(base, 14, QFont::Bold)};
}

// El ancho de la columna de textos de una línea en una fila de ese ancho.
int anchoTextosHistorial(const LineaHistorial& l, const QRect& tarjeta, const MedidasLineaHistorial& m) {
    // With a card of 330 and an amount 70 wide, the texts get 330 - 20 - 70 - 8 = 232 pixels, or
    // 198 with a receipt button. sizeHint() repeats this sum with cached widths, and both must
    // agree or the reserved height would not fit the painted lines.
    int ancho = tarjeta.width() - 2 * kRellenoTarjetaHistorial -
                QFontMetrics(m.monto).horizontalAdvance(l.monto) - 8;
    if (l.comprobante) ancho -= kBotonComprobanteHistorial + 4;
    // A very long amount could leave zero or a negative width; 40 keeps something to draw in.
    return std::max(40, ancho);
}

} // namespace

std::optional<QDate> diaLocalHistorial(const std::optional<QDateTime>& momento) {
    if (!momento || !momento->isValid()) return std::nullopt;
    // The day is taken after converting to local time: 03:00 UTC on the 2nd is still the 1st at
    // UTC-6, and the event belongs under that heading.
    return momento->toLocalTime().date();
}

QString etiquetaDiaHistorial(const std::optional<QDate>& dia) {
    if (!dia || !dia->isValid()) return QStringLiteral("Sin fecha");
    // Today comes from Reloj and not from the system clock directly, so the labels follow whatever
    // time Reloj gives.
    const QDate hoy = Reloj::actual().ahora().toLocalTime().date();
    // Como fechas de calendario (días julianos): un cambio de horario no mueve la cuenta.
    const qint64 diferencia = hoy.toJulianDay() - dia->toJulianDay();
    // Just 0 and 1 have their own words. A future date gives a negative difference and is written
    // in full, like older ones.
    if (diferencia == 0) return QStringLiteral("Hoy");
    if (diferencia == 1) return QStringLiteral("Ayer");
    static const QStringList dias = {QStringLiteral("lunes"),  QStringLiteral("martes"),
                                     QStringLiteral(u"miércoles"), QStringLiteral("jueves"),
                                     QStringLiteral("viernes"), QStringLiteral(u"sábado"),
                                     QStringLiteral("domingo")};
    static const QStringList meses = {
        QStringLiteral("enero"),      QStringLiteral("febrero"), QStringLiteral("marzo"),
        QStringLiteral("abril"),      QStringLiteral("mayo"),    QStringLiteral("junio"),
        QStringLiteral("julio"),      QStringLiteral("agosto"),  QStringLiteral("septiembre"),
        QStringLiteral("octubre"),    QStringLiteral("noviembre"), QStringLiteral("diciembre")};
    // Qt counts weekdays from Monday as 1 and months from January as 1, hence the subtraction: a
    // Wednesday is 3 and reads position 2, "miércoles". Both values are in range because an
    // invalid date has already returned.
    return dias.at(dia->dayOfWeek() - 1) + QLatin1Char(' ') + QString::number(dia->day()) +
           QStringLiteral(" de ") + meses.at(dia->month() - 1) + QStringLiteral(" de ") +
           QString::number(dia->year());
}

QString horaHistorial(const QDateTime& momento) {
    return horaAmPmDe(momento.toLocalTime());
}

QString textoMontoHistorial(double monto) {
    // The sign is written apart and the amount formatted without it, so -50 does not end up with
    // two signs. Zero takes the "+". The minus is the typographic U+2212, not a hyphen, which
    // matters when comparing or searching this text.
    return (monto >= 0 ? QStringLiteral("+") : QStringLiteral(u"\u2212")) + formatoMoneda(std::fabs(monto));
}

QColor colorLineaHistorial(LineaHistorial::Color color) {
    const auto& t = AppTheme::actual();
    // Starts with the outline colour, which is what the contorno case leaves untouched.
    QColor base = t.colores.outline;
    switch (color) {
    case LineaHistorial::Color::verde:
        base = QColor(0x38, 0x8E, 0x3C);
        break;
    case LineaHistorial::Color::error:
        base = t.colores.error;
        break;
    case LineaHistorial::Color::contorno:
        break;
    }
    // El monto va sobre la tarjeta: el mismo tono, aclarado u oscurecido lo justo para leerse.
    return colorLegibleSobre(base, t.tarjeta.fondo);
}

QVariant ModeloHistorial::dato(const ElementoHistorial& e, int rol) const {
    // The delegate paints from the whole record, not from these texts; they serve those who ask
    // for display or accessibility text.
    if (rol != Qt::DisplayRole && rol != Qt::AccessibleTextRole) return {};
    switch (e.tipo) {
    case ElementoHistorial::Tipo::encabezado:
        return e.textoDia;
    case ElementoHistorial::Tipo::linea:
        return e.linea.titulo + QLatin1Char(' ') + e.linea.monto;
    case ElementoHistorial::Tipo::cargador:
        break;
    }
    return QStringLiteral("Cargando más");
}

DelegadoHistorial::DelegadoHistorial(Acciones acciones, QObject* parent)
    : QStyledItemDelegate(parent)
    , acciones_(std::move(acciones)) {}

QRect DelegadoHistorial::rectTarjeta(const QRect& fila) {
    // The card begins after the margin, the rail and a gap of 6, and leaves the margin at the
    // right. In a row 400 wide it starts at 58 and measures 330, ending 12 before the edge. The 4
    // pixels above and below separate it from its neighbours.
    return QRect(fila.left() + kMargenHistorial + kRielHistorial + 6, fila.top() + 4,
                 fila.width() - 2 * kMargenHistorial - kRielHistorial - 6, fila.height() - 8);
}

QRect DelegadoHistorial::rectComprobante(const QRect& fila) {
    const QRect t = rectTarjeta(fila);
    // Only the size and the vertical centring are final. The left edge is a placeholder of 0,
    // because it depends on the width of the amount; callers must use moveLeft() before drawing or
    // testing a click.
    return QRect(0, t.top() + (t.height() - kBotonComprobanteHistorial) / 2, kBotonComprobanteHistorial,
                 kBotonComprobanteHistorial);
}

const DelegadoHistorial::Medidas& DelegadoHistorial::medidas_(const QFont& base) const {
    // Keeps measurements for one base font. Another font replaces the whole record, including the
    // stored text widths, which would be wrong for it. The reference returned is good until a call
    // with a different font.
    if (!cache_ || cache_->base != base) {
        Medidas m;
        m.base = base;
        const MedidasLineaHistorial f = medidasHistorial(base);
        m.titulo = f.titulo;
        m.detalle = f.detalle;
        m.pequena = f.pequena;
        m.monto = f.monto;
        m.altoTitulo = QFontMetrics(m.titulo).height();
        m.altoDetalle = QFontMetrics(m.detalle).height();
        m.altoPequena = QFontMetrics(m.pequena).height();
        cache_ = std::move(m);
    }
    return *cache_;
}

int DelegadoHistorial::anchoCacheado_(QHash<QString, int>& cache, const QFont& fuente, const QString& texto) const {
    // The text alone is the key, so each table must be used with one font; mixing them would
    // return widths measured with the other.
    auto it = cache.constFind(texto);
    if (it != cache.constEnd()) return *it;
    // Sin crecer sin fin en una sesión larga: pasado el tope se vuelve a medir desde cero.
    if (cache.size() > 20000) cache.clear();
    const int ancho = QFontMetrics(fuente).horizontalAdvance(texto);
    cache.insert(texto, ancho);
    return ancho;
}

QSize DelegadoHistorial::sizeHint(const QStyleOptionViewItem& opcion, const QModelIndex& indice) const {
    const std::optional<ElementoHistorial> registro = registroDeFila<ElementoHistorial>(indice);
    // Fallback size for an index that yields no record, so the view still gets a valid height.
    if (!registro) return QSize(320, 40);
    const ElementoHistorial& e = *registro;
    if (e.tipo == ElementoHistorial::Tipo::encabezado) return QSize(320, kAltoEncabezadoHistorial);
    if (e.tipo == ElementoHistorial::Tipo::cargador) return QSize(320, kAltoCargadorHistorial);
    // La vista pide la medida sin el ancho de la fila: el de su área visible es el que pinta.
    int anchoFila = opcion.rect.width();
    if (const auto* vista = qobject_cast<const QAbstractItemView*>(opcion.widget))
        anchoFila = vista->viewport()->width();
    // medidas_() returns a const reference, and the cast lets anchoCacheado_() fill the width
    // tables while measuring. The same texts are measured again on each relayout, and the tables
    // save that work.
    Medidas& md = const_cast<Medidas&>(medidas_(opcion.font));
    // Just the width of this rectangle is used, so the height of 100 has no effect. The minimum of
    // 200 covers a view that has not received its real width yet.
    const QRect tarjeta = rectTarjeta(QRect(0, 0, std::max(anchoFila, 200), 100));
    int ancho = tarjeta.width() - 2 * kRellenoTarjetaHistorial - anchoCacheado_(md.anchosMonto, md.monto, e.linea.monto) - 8;
    if (e.linea.comprobante) ancho -= kBotonComprobanteHistorial + 4;
    ancho = std::max(40, ancho);
    // Adds up what paint() goes through: 4 outside the card, 10 of padding, and the title. With
    // heights of 17, 16 and 15, a title, one line of detail and one of information give 31 + 18 +
    // 17, plus 14 at the bottom, 80 in all.
    int alto = 4 + kRellenoTarjetaHistorial + md.altoTitulo;
    // A lo más dos renglones: uno si cabe entero, si no dos (el segundo se corta).
    if (!e.linea.detalle.isEmpty())
        alto += 2 + (anchoCacheado_(md.anchosDetalle, md.detalle, e.linea.detalle) <= ancho ? 1 : 2) * md.altoDetalle;
    if (!e.linea.informacion.isEmpty()) alto += 2 + md.altoPequena;
    if (!e.linea.anulacion.isEmpty()) alto += 2 + md.altoPequena;
    alto += kRellenoTarjetaHistorial + 4;
    // The badge needs its 32 pixels plus 8 above and 8 below, even if the texts take less.
    return QSize(320, std::max(alto, kInsigniaHistorial + 16));
}

void DelegadoHistorial::paint(QPainter* p, const QStyleOptionViewItem& opcion, const QModelIndex& indice) const {
    const std::optional<ElementoHistorial> registro = registroDeFila<ElementoHistorial>(indice);
    if (!registro) return;
    const ElementoHistorial& e = *registro;
    const auto& c = AppTheme::actual().colores;
    const QRect fila = opcion.rect;
    // Each way out of the function after this point needs its own restore(), including the early
    // returns for headings and the loader.
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    if (e.tipo == ElementoHistorial::Tipo::encabezado) {
        QFont f = fuenteTarjetaDeLista(opcion.font, int(AppTheme::actual().textos.tituloPequeno.tamano),
                                  QFont::Bold);
        p->setFont(f);
        p->setPen(c.primary);
        const QRect r = fila.adjusted(kMargenHistorial + 4, 8, -kMargenHistorial, 0);
        p->drawText(r, Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(f).elidedText(e.textoDia, Qt::ElideRight, r.width()));
        p->restore();
        return;
    }
    if (e.tipo == ElementoHistorial::Tipo::cargador) {
        const QRectF rueda(fila.center().x() - 12, fila.center().y() - 12, 24, 24);
        p->setPen(QPen(c.primary, 3, Qt::SolidLine, Qt::RoundCap));
        // Qt measures arcs in sixteenths of a degree, with 0 at three o'clock and positive angles
        // running counterclockwise. This one starts at the top and covers 270 degrees clockwise.
        p->drawArc(rueda, 90 * 16, -270 * 16);
        p->restore();
        // Being painted is how the loader row knows it has come into view. This may run on many
        // repaints, so the receiver has to tolerate repeated calls, as pedirMas_() does.
        if (acciones_.alVerCargador) acciones_.alVerCargador();
        return;
    }
    const LineaHistorial& l = e.linea;
    const QColor color = colorLineaHistorial(l.color);

    // El riel: la insignia y la raya que une con el evento siguiente del mismo día.
    const int xRiel = fila.left() + kMargenHistorial + kRielHistorial / 2;
    const QRect insignia(xRiel - kInsigniaHistorial / 2, fila.top() + 8, kInsigniaHistorial, kInsigniaHistorial);
    p->setPen(QPen(c.outlineVariant, 2));
    // The first event of a day has no line above and the last none below; an event alone in its
    // day shows just the badge. The lower line goes one pixel past bottom(), which in QRect is the
    // last row inside, to meet the line of the next row.
    if (!e.primeroDelDia) p->drawLine(QPoint(xRiel, fila.top()), QPoint(xRiel, insignia.top()));
    if (!e.ultimoDelDia) p->drawLine(QPoint(xRiel, insignia.bottom() + 1), QPoint(xRiel, fila.bottom() + 1));
    QColor tinte = color;
    // A faint version of the line's colour fills the circle, and the icon on top uses the full
    // colour.
    tinte.setAlphaF(0.12);
    p->setPen(Qt::NoPen);
    p->setBrush(tinte);
    p->drawEllipse(insignia);
    iconoMaterial(l.icono, color, 18).paint(p, insignia.adjusted(7, 7, -7, -7));

    const QRect tarjeta = rectTarjeta(fila);
    pintarTarjetaDeLista(p, tarjeta, opcion.state.testFlag(QStyle::State_HasFocus));
    const MedidasLineaHistorial md = medidasHistorial(opcion.font);
    const int ancho = anchoTextosHistorial(l, tarjeta, md);
    const int x = tarjeta.left() + kRellenoTarjetaHistorial;
    int y = tarjeta.top() + kRellenoTarjetaHistorial;

    // El monto a la derecha y, antes de él, el botón del comprobante.
    QFont fm = md.monto;
    // Set before measuring, so that the width is that of the font actually drawn. editorEvent()
    // builds the same font to find the button.
    fm.setStrikeOut(l.anulado);
    const int anchoMonto = QFontMetrics(fm).horizontalAdvance(l.monto);
    const QRect rMonto(tarjeta.right() - kRellenoTarjetaHistorial - anchoMonto, tarjeta.top(), anchoMonto + 1,
                       tarjeta.height());
    p->setFont(fm);
    p->setPen(color);
    p->drawText(rMonto, Qt::AlignRight | Qt::AlignVCenter, l.monto);
    if (l.comprobante) {
        QRect boton = rectComprobante(fila);
        // Places the button 4 pixels left of the amount. With the card's right edge at 387 and an
        // amount 70 wide, the amount starts at 307 and the button at 273. editorEvent() must
        // arrive at the same place or clicks would miss the icon.
        boton.moveLeft(rMonto.left() - 4 - kBotonComprobanteHistorial);
        iconoMaterial(l.comprobante->esImagen() ? QStringLiteral("image") : QStringLiteral("attach_file"),
                      c.onSurfaceVariant, 20)
            .paint(p, boton.adjusted(5, 5, -5, -5));
    }

    QFont ft = md.titulo;
    ft.setStrikeOut(l.anulado);
    const int altoT = QFontMetrics(ft).height();
    p->setFont(ft);
    p->setPen(c.onSurface);
    p->drawText(QRect(x, y, ancho, altoT), Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(ft).elidedText(l.titulo, Qt::ElideRight, ancho));
    y += altoT;
    if (!l.detalle.isEmpty()) {
        y += 2;
        p->setFont(md.detalle);
        p->setPen(c.onSurfaceVariant);
        const int altoD = QFontMetrics(md.detalle).height();
        // The limit of two lines is the same one sizeHint() reserves height for.
        for (const QString& renglon : renglonesHistorial(l.detalle, md.detalle, ancho, 2)) {
            p->drawText(QRect(x, y, ancho, altoD), Qt::AlignLeft | Qt::AlignVCenter, renglon);
            y += altoD;
        }
    }
    // From here y moves only for texts that exist, so a cancellation line rises into the place of
    // missing information.
    const int altoP = QFontMetrics(md.pequena).height();
    p->setFont(md.pequena);
    if (!l.informacion.isEmpty()) {
        y += 2;
        p->setPen(c.onSurfaceVariant);
        p->drawText(QRect(x, y, ancho, altoP), Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(md.pequena).elidedText(l.informacion, Qt::ElideRight, ancho));
        y += altoP;
    }
    if (!l.anulacion.isEmpty()) {
        y += 2;
        p->setPen(c.error);
        p->drawText(QRect(x, y, ancho, altoP), Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(md.pequena).elidedText(l.anulacion, Qt::ElideRight, ancho));
    }
    p->restore();
}

bool DelegadoHistorial::editorEvent(QEvent* evento, QAbstractItemModel* modelo, const QStyleOptionViewItem& opcion,
                                    const QModelIndex& indice) {
    Q_UNUSED(modelo);
    // Acts on release; other events return false and are left to the view.
    if (evento->type() != QEvent::MouseButtonRelease) return false;
    const std::optional<ElementoHistorial> registro = registroDeFila<ElementoHistorial>(indice);
    if (!registro) return false;
    const ElementoHistorial& e = *registro;
    if (e.tipo != ElementoHistorial::Tipo::linea) return false;
    const auto* raton = static_cast<QMouseEvent*>(evento);
    if (raton->button() != Qt::LeftButton) return false;
    const QPoint punto = raton->position().toPoint();
    const QRect tarjeta = rectTarjeta(opcion.rect);
    // The rail and the margins are part of the row but not of the card, so clicks there do
    // nothing.
    if (!tarjeta.contains(punto)) return false;
    // The receipt button lies inside the card, so it is tested first; otherwise its clicks would
    // open the event.
    if (e.linea.comprobante) {
        const MedidasLineaHistorial md = medidasHistorial(opcion.font);
        QFont fm = md.monto;
        fm.setStrikeOut(e.linea.anulado);
        QRect boton = rectComprobante(opcion.rect);
        boton.moveLeft(tarjeta.right() - kRellenoTarjetaHistorial - QFontMetrics(fm).horizontalAdvance(e.linea.monto) -
                       4 - kBotonComprobanteHistorial);
        if (boton.contains(punto)) {
            // e.indice is passed instead of the row number, because rows also include headings and
            // the loader.
            if (acciones_.alComprobante) acciones_.alComprobante(e.indice);
            return true;
        }
    }
    if (acciones_.alTocar) acciones_.alTocar(e.indice);
    return true;
}

ListaHistorial::ListaHistorial(DelegadoHistorial::Acciones acciones, std::function<void()> recargar,
                               QWidget* parent)
    : QWidget(parent)
    , alVerCargador_(std::move(acciones.alVerCargador)) {
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    pila_ = new QStackedWidget;
    // The order of the pages is fixed: 0 loading, 1 empty, 2 list. mostrar() selects them by
    // number.
    pila_->addWidget(paginaCargandoCentrada(QStringLiteral("cargandoHistorial")));

    // Vacía: un texto centrado dentro de un área que se puede jalar para recargar.
    auto* area = areaVaciaSaldos(QStringLiteral("vacioHistorial"), recargar, &vacio_);
    pila_->addWidget(area);

    modelo_ = new ModeloHistorial(this);
    // Has to be assigned before acciones is moved into the delegate below.
    acciones.alVerCargador = [this] { pedirMas_(); };
    lista_ = new QListView;
    lista_->setObjectName(QStringLiteral("listaHistorial"));
    prepararVistaDeTarjetas(lista_);
    lista_->setModel(modelo_);
    lista_->setItemDelegate(new DelegadoHistorial(std::move(acciones), lista_));
    lista_->setResizeMode(QListView::Adjust);
    lista_->setWordWrap(true);
    lista_->setUniformItemSizes(false);
    instalarRecargaConRueda(lista_, recargar);
    // Scrolling allows another request, so a page that failed or brought nothing can be asked for
    // again.
    connect(lista_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { pedido_ = false; });
    pila_->addWidget(lista_);
    raiz->addWidget(pila_);
}

void ListaHistorial::mostrar(QList<ElementoHistorial> elementos, bool cargando,
                             const std::optional<QString>& error) {
    if (elementos.isEmpty()) {
        // Old rows are removed even though the list is about to be hidden, so they cannot reappear
        // or count in the next comparison.
        modelo_->reemplazar({});
        // The full-page loading indicator is for when there is nothing to show; with rows present,
        // the list stays visible during a load.
        if (cargando) {
            pila_->setCurrentIndex(0);
            return;
        }
        vacio_->setText(error.value_or(QStringLiteral(u"Todavía no hay movimientos con este filtro.")));
        pila_->setCurrentIndex(1);
        return;
    }
    // Solo otra lista de renglones vuelve a armar la vista (y deja pedir otra página).
    bool igual = modelo_->rowCount() == elementos.size();
    for (int i = 0; igual && i < elementos.size(); ++i) {
        const ElementoHistorial& a = modelo_->en(i);
        const ElementoHistorial& b = elementos.at(i);
        // ultimoDelDia takes part because a new page may continue the same day: the row that used
        // to be last then needs its line downwards.
        igual = a.tipo == b.tipo && a.indice == b.indice && a.textoDia == b.textoDia &&
                a.linea.titulo == b.linea.titulo && a.linea.monto == b.linea.monto &&
                a.linea.informacion == b.linea.informacion && a.ultimoDelDia == b.ultimoDelDia;
    }
    if (!igual) {
        // Position and row counts are read before reemplazar(), which changes the model and
        // empties elementos by moving from it.
        const int desplazamiento = lista_->verticalScrollBar()->value();
        // Growth is taken as a page added at the end: going from 30 rows to 55 keeps the scroll
        // position. From an empty model there is no position to keep.
        const bool mismaCabeza = modelo_->rowCount() > 0 && elementos.size() > modelo_->rowCount();
        modelo_->reemplazar(std::move(elementos));
        // Al agregar una página la lista sigue donde estaba.
        if (mismaCabeza) lista_->verticalScrollBar()->setValue(desplazamiento);
        pedido_ = false;
    }
    pila_->setCurrentIndex(2);
}

void ListaHistorial::pedirMas_() {
    if (pedido_ || !alVerCargador_) return;
    // Marked before the timer runs, so further repaints of the loader in the meantime do not queue
    // more requests. mostrar() clears it when the rows change.
    pedido_ = true;
    // Después de terminar de pintar, nunca desde dentro del pintado.
    QTimer::singleShot(0, this, [this] {
        if (alVerCargador_) alVerCargador_();
    });
}

} // namespace nuvra
