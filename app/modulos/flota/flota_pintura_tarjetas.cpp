/*
 * Measures and paints the texts of fleet cards and builds the scrolling pages and lists that hold
 * them. Measuring and painting are separate passes over the same wrapping rules:
 * altoTextosTarjetaFlota gives the height a row needs, and pintarTextosTarjetaFlota repeats that
 * measurement before drawing. Fonts, wrap mode, line height and the 4 px gap under the title must
 * therefore stay equal in both passes, or texts are cut or sit off centre. The narrow-card flag
 * decides whether a text may take two lines, so a change in it alters the row heights too.
 */
#include "modulos/flota/flota_pintura_tarjetas.h"

#include "core/theme/app_theme.h"
#include "modulos/crm/servicio/crm_servicio_detalle_listas.h"

#include <QColor>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTextLayout>
#include <QVBoxLayout>

namespace nuvra {

TarjetaTocableFlota::TarjetaTocableFlota(std::function<void()> alTocar)
    : alTocar_(std::move(alTocar)) {
    setCursor(Qt::PointingHandCursor);
}

// Acts on release, not on press: dragging off the card before letting go cancels the tap. An empty
// callback is ignored.
void TarjetaTocableFlota::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && alTocar_) alTocar_();
}

// Counts real wrapped lines and stops at maximo, so a text needing five lines with a maximum of
// two gives 2. With a maximum of one, or a text that fits, no layout is built.
int renglonesTarjetaFlota(const QString& texto, const QFont& fuente, int ancho, int maximo) {
    if (maximo <= 1 || QFontMetrics(fuente).horizontalAdvance(texto) <= ancho) return 1;
    QTextLayout trazo(texto, fuente);
    QTextOption op;
    // Breaks inside a word when it is wider than the card. The painting function must use the same
    // mode, or its breaks would not match this count.
    op.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    trazo.setTextOption(op);
    trazo.beginLayout();
    int n = 0;
    while (n < maximo) {
        QTextLine l = trazo.createLine();
        if (!l.isValid()) break;
        l.setLineWidth(ancho);
        ++n;
    }
    trazo.endLayout();
    return std::max(1, n);
}

// Draws at most the given number of lines and returns only the height of those drawn, which the
// caller adds to y to place the next text.
int pintarRenglonesTarjetaFlota(QPainter* p, int x, int y, int ancho, const QString& texto,
                                const QFont& fuente, const QColor& color, int renglones) {
    const QFontMetrics m(fuente);
    p->setFont(fuente);
    p->setPen(color);
    QTextLayout trazo(texto, fuente);
    QTextOption op;
    op.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    trazo.setTextOption(op);
    trazo.beginLayout();
    int usado = 0;
    for (int n = 0; n < renglones; ++n) {
        QTextLine l = trazo.createLine();
        if (!l.isValid()) break;
        l.setLineWidth(ancho);
        const int desde = l.textStart();
        const bool ultimo = n == renglones - 1;
        // The last allowed line takes everything from its start to the end of the text, not just
        // what fits, so that elidedText has an overflow to mark with the ellipsis.
        QString tramo = texto.mid(desde, ultimo ? -1 : l.textLength());
        if (ultimo) tramo = m.elidedText(tramo.trimmed(), Qt::ElideRight, ancho);
        p->drawText(QRect(x, y + usado, ancho, m.height()), Qt::AlignLeft | Qt::AlignVCenter,
                    tramo.trimmed());
        usado += m.height();
    }
    trazo.endLayout();
    return usado;
}

namespace {

// Los renglones de cada texto (el título primero) y el alto de todos juntos.
struct RenglonesTarjetaFlota {
    QList<int> cuantos;
    int alto = 0;
};

// The one source of heights for both painting and size requests. If the title font were 18 px high
// and the other 16, a title and two texts of one line each would give 18 + 4 + 16 + 16 = 54.
RenglonesTarjetaFlota medirTextosTarjetaFlota(const QFont& ft, const QFont& fr, int ancho,
                                              const QString& titulo, const QStringList& renglones,
                                              bool angosto) {
    const int max = angosto ? 2 : 1;
    RenglonesTarjetaFlota r;
    r.cuantos << renglonesTarjetaFlota(titulo, ft, ancho, max);
    r.alto = r.cuantos.last() * QFontMetrics(ft).height() + 4;
    for (const QString& t : renglones) {
        r.cuantos << renglonesTarjetaFlota(t, fr, ancho, max);
        r.alto += r.cuantos.last() * QFontMetrics(fr).height();
    }
    return r;
}

} // namespace

void pintarTextosTarjetaFlota(QPainter* p, const QRect& area, const QFont& base, const QString& titulo,
                              const QStringList& renglones, bool angosto) {
    const auto& c = AppTheme::actual().colores;
    const QFont ft = fuenteTarjetaFlota(base, 15, true);
    const QFont fr = fuenteTarjetaFlota(base, 13, false);
    const RenglonesTarjetaFlota m = medirTextosTarjetaFlota(ft, fr, area.width(), titulo, renglones, angosto);
    // Centres the block: 54 px of text in an area of 80 starts 13 px down. Texts taller than the
    // area start at its top instead of above it.
    int y = area.top() + std::max(0, (area.height() - m.alto) / 2);
    y += pintarRenglonesTarjetaFlota(p, area.left(), y, area.width(), titulo, ft, c.onSurface,
                                     m.cuantos.at(0)) +
         4;
    // Index 0 of the counts belongs to the title, hence the k + 1.
    for (qsizetype k = 0; k < renglones.size(); ++k)
        y += pintarRenglonesTarjetaFlota(p, area.left(), y, area.width(), renglones.at(k), fr,
                                         c.onSurfaceVariant, m.cuantos.at(k + 1));
}

int altoTextosTarjetaFlota(const QFont& base, int ancho, const QString& titulo, const QStringList& renglones,
                           bool angosto) {
    return medirTextosTarjetaFlota(fuenteTarjetaFlota(base, 15, true), fuenteTarjetaFlota(base, 13, false),
                                   ancho, titulo, renglones, angosto)
        .alto;
}

// Without seminegrita the weight of the base font is kept, not reset to normal.
QFont fuenteTarjetaFlota(const QFont& base, int px, bool seminegrita) {
    QFont f = base;
    f.setPixelSize(px);
    if (seminegrita) f.setWeight(QFont::DemiBold);
    return f;
}

// The tab must arrive without a layout, since this installs its own. Callers add their widgets to
// the returned columna.
PaginaPestanaFlota paginaPestanaFlota(QWidget* pestana, const QString& clave, int separacion) {
    auto* raiz = new QVBoxLayout(pestana);
    raiz->setContentsMargins(0, 0, 0, 0);
    auto* desplazable = new QScrollArea(pestana);
    desplazable->setObjectName(QStringLiteral("desplazable") + clave);
    desplazable->setWidgetResizable(true);
    desplazable->setFrameShape(QFrame::NoFrame);
    desplazable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    raiz->addWidget(desplazable);
    PaginaPestanaFlota pagina;
    pagina.cuerpo = new QWidget;
    pagina.cuerpo->setObjectName(QStringLiteral("cuerpo") + clave);
    pagina.columna = new QVBoxLayout(pagina.cuerpo);
    pagina.columna->setContentsMargins(16, 16, 16, 16);
    pagina.columna->setSpacing(separacion);
    // The scroll area takes ownership of the body here. Its layout has to be in place before this
    // call for the body to show.
    desplazable->setWidget(pagina.cuerpo);
    return pagina;
}

namespace {

ListaAltoContenido* sinBordeTarjetasFlota(ListaAltoContenido* lista, const QString& nombre) {
    lista->setObjectName(nombre);
    // Las tarjetas ya llevan su borde: la lista no pone otro alrededor.
    lista->setStyleSheet(QStringLiteral("QListView { background: transparent; border: none; }"));
    return lista;
}

// List whose rows may differ in height, so its own height is the sum of them all and must be
// worked out again when the width changes.
class ListaTarjetasAltoVariableFlota : public ListaAltoContenido {
public:
    explicit ListaTarjetasAltoVariableFlota(QWidget* padre)
        : ListaAltoContenido(padre) {
        setUniformItemSizes(false);
    }

    QSize sizeHint() const override {
        int alto = 0;
        // Without a model the height is just the frame.
        const int filas = model() ? model()->rowCount() : 0;
        for (int f = 0; f < filas; ++f)
            alto += sizeHintForRow(f);
        return {QListView::sizeHint().width(), alto + 2 * frameWidth()};
    }

protected:
    void resizeEvent(QResizeEvent* e) override {
        ListaAltoContenido::resizeEvent(e);
        // Row heights depend on the width alone, so a resize that only changes the height, such as
        // one caused by the list's own adjustment, stops here.
        if (e->size().width() == e->oldSize().width()) return;
        // Las filas se acomodan de nuevo con su alto a este ancho.
        scheduleDelayedItemsLayout();
        ajustar();
    }
};

} // namespace

ListaAltoContenido* listaTarjetasFlota(QWidget* padre, const QString& nombre) {
    return sinBordeTarjetasFlota(new ListaAltoContenido(padre), nombre);
}

ListaAltoContenido* listaTarjetasAltoVariableFlota(QWidget* padre, const QString& nombre) {
    return sinBordeTarjetasFlota(new ListaTarjetasAltoVariableFlota(padre), nombre);
}

bool cambioAnchoTarjetasFlota(int ancho, bool& angosto) {
    // Con menos de esto entre los márgenes, nombres y cifras ya no caben en un renglón.
    constexpr int kAnchoTarjetaAngosta = 560;
    // The 32 are the two 16 px side margins of the page. A width of 592 leaves 560 and is not
    // narrow; 591 leaves 559 and is.
    const bool nuevo = ancho - 32 < kAnchoTarjetaAngosta;
    // The caller keeps angosto between calls, so true comes back only when the threshold is
    // crossed, not on each resize.
    if (nuevo == angosto) return false;
    angosto = nuevo;
    return true;
}

} // namespace nuvra
