/*
 * Builds the screen of article links to check: filter chips on top and, below, a spinner, an empty
 * message or a list with one painted card per link. The controller holds the data; observers copy
 * its items into the list's model, and reactive blocks refresh the chips and choose the visible
 * page. The cards are not widgets: a delegate measures, paints and hit-tests them from the same
 * rectangles, so layout changes belong in medir(). A click on a card button travels as a text key
 * to accionar(), which launches the matching controller task.
 */
#include "modulos/articulos/links_revision/links_revision_pantalla.h"

#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_responsive_page_body.h"
#include "core/ui/app_titulo_appbar.h"
#include "core/ui/boton_icono.h"
#include "core/ui/fila_ajustable.h"
#include "core/ui/indicador_circular.h"
#include "core/ui/modelo_lista.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "marco/registro.h"
#include "modulos/articulos/links_revision/links_revision_controller.h"

#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QStackedLayout>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <functional>

namespace nuvra {

namespace {

const QString kOrigenLinksPantalla = QStringLiteral("LinksRevisionPantalla");

class ModeloLinksRevision : public ModeloLista<ArticuloLinkEstado> {
public:
    using ModeloLista::ModeloLista;

protected:
    // The delegate does not draw from this role; it reads whole rows through en(). The display
    // text is the bare name, empty when there is none, without the fallback that nombreLink()
    // adds.
    QVariant dato(const ArticuloLinkEstado& l, int rol) const override {
        if (rol == Qt::DisplayRole) return l.nombreArticulo.value_or(QString());
        return {};
    }
};

// Spaces and case are ignored, so " en_stock " gives "Disponible". A missing value or an unknown
// code ends in the dash.
QString disponibilidadLink(const std::optional<QString>& valor) {
    const QString v = valor.value_or(QString()).trimmed().toUpper();
    if (v == u"EN_STOCK") return QStringLiteral("Disponible");
    if (v == u"AGOTADO") return QStringLiteral("Agotado");
    if (v == u"DESCONTINUADO") return QStringLiteral("Descontinuado");
    return QStringLiteral("—");
}

// One line of the before and after table: referencia comes from the stored base, actual from the
// last reading, and resaltada makes the new value bold and red when painted.
struct FilaComparacionLink {
    QString etiqueta;
    QString referencia;
    QString actual;
    bool resaltada = false;
};

// Both medir() and paint() call this, and they must get the same number of rows: the first
// reserves the height that the second fills. The result is empty unless the state is cambio and
// both snapshots are present.
QList<FilaComparacionLink> comparacionLink(const ArticuloLinkEstado& l) {
    if (l.estado != EstadoLinkArticulo::cambio || !l.base || !l.actual) return {};
    const auto& b = *l.base;
    const auto& a = *l.actual;
    QList<FilaComparacionLink> filas;
    // Price and availability are listed even when they did not change, to give context; only the
    // highlight depends on cambios. A new price without a currency borrows the base one, so a base
    // of 100 in MXN and a reading of 120 with no currency are both formatted as MXN.
    filas.append({QStringLiteral("Precio"), LinksRevisionController::precio(b.precio, b.moneda),
                  LinksRevisionController::precio(a.precio, a.moneda ? a.moneda : b.moneda),
                  l.cambios.contains(QStringLiteral("PRECIO"))});
    filas.append({QStringLiteral("Disponibilidad"), disponibilidadLink(b.disponibilidad),
                  disponibilidadLink(a.disponibilidad),
                  l.cambios.contains(QStringLiteral("DISPONIBILIDAD"))});
    // The name gets a row only when it changed, which is why its highlight is fixed to true.
    if (l.cambios.contains(QStringLiteral("NOMBRE")))
        filas.append({QStringLiteral("Nombre"), b.nombre.value_or(QStringLiteral("—")),
                      a.nombre.value_or(QStringLiteral("—")), true});
    return filas;
}

// Absent or blank codes leave no stray separator: with both the text is "SKU A1 · Prov. B2", with
// one just that part, with none an empty string. medir() keeps the line's height in all three
// cases.
QString lineaSkuLink(const ArticuloLinkEstado& l) {
    QStringList partes;
    if (l.sku && !l.sku->isEmpty()) partes << QStringLiteral("SKU ") + *l.sku;
    if (l.skuProveedor && !l.skuProveedor->isEmpty()) partes << QStringLiteral("Prov. ") + *l.skuProveedor;
    return partes.join(QStringLiteral(" · "));
}

// A card needs a title even without a name, so article 57 with a null or empty name shows as
// "Artículo 57".
QString nombreLink(const ArticuloLinkEstado& l) {
    return l.nombreArticulo && !l.nombreArticulo->isEmpty()
               ? *l.nombreArticulo
               : QStringLiteral("Artículo ") + QString::number(l.idArticulo);
}

// The date it last worked is added for broken links that have one, which can make the text wrap.
// For that reason medir() measures this same string instead of assuming a single line.
QString lineaRevisionLink(const ArticuloLinkEstado& l) {
    QString t = QStringLiteral("Última revisión: ") + LinksRevisionController::fecha(l.ultimaRevision);
    if (l.estado == EstadoLinkArticulo::roto && l.ultimoOk)
        t += QStringLiteral(" · Funcionó por última vez: ") + LinksRevisionController::fecha(l.ultimoOk);
    return t;
}

// accion is the key that accionar() compares, so both sides must spell it alike. rect stays empty
// until botones() places it, in the same coordinates as the row rectangle it was given.
struct BotonTarjetaLink {
    QString accion;
    QString icono;
    QString texto;
    QRect rect;
};

// La tarjeta de un enlace, medida y pintada con las mismas cuentas.
class DelegadoTarjetaLink : public QStyledItemDelegate {
public:
    static constexpr int kMargenFuera = 6;
    static constexpr int kRelleno = 14;
    static constexpr int kAltoBoton = 34;
    static constexpr int kColumnaEtiqueta = 100;

    // The view is also the QObject parent, so it deletes the delegate. The model is borrowed and
    // must live as long as the view does. The two callbacks keep the controller out of this class:
    // one asks whether an article is being checked, the other reports the row and the action key.
    DelegadoTarjetaLink(QListView* vista, ModeloLinksRevision* modelo, std::function<bool(qint64)> enRevision,
                        std::function<void(int, QString)> alAccionar)
        : QStyledItemDelegate(vista)
        , vista_(vista)
        , modelo_(modelo)
        , enRevision_(std::move(enRevision))
        , alAccionar_(std::move(alAccionar)) {}

    // Measuring and painting must ask for the same pixel size and weight, or the wrapped text will
    // not fit the rectangle reserved for it.
    static QFont fuente(const QFont& base, int px, bool negrita = false) {
        QFont f = base;
        f.setPixelSize(px);
        f.setBold(negrita);
        return f;
    }

    static QString textoChip(const ArticuloLinkEstado& l) { return etiquetaUi(l.estado); }

    // Lays the buttons out from left to right and wraps them to new lines inside the card. y is
    // passed by value, so the caller learns the final height from the rectangle of the last
    // button.
    QList<BotonTarjetaLink> botones(const ArticuloLinkEstado& l, const QRect& interior, int y,
                                    const QFont& base) const {
        QList<BotonTarjetaLink> r{
            {QStringLiteral("abrir"), QStringLiteral("open_in_new"), QStringLiteral("Abrir"), {}},
            {QStringLiteral("verificar"), QStringLiteral("refresh"), QStringLiteral("Verificar ahora"), {}},
            {QStringLiteral("corregir"), QStringLiteral("edit"), QStringLiteral("Corregir link"), {}}};
        // Accepting a change makes sense only when there is one, so the fourth button depends on
        // the state. It may open another line and make the card taller.
        if (l.estado == EstadoLinkArticulo::cambio)
            r.append(
                {QStringLiteral("revisado"), QStringLiteral("check"), QStringLiteral("Ya lo revisé"), {}});
        const QFontMetrics fm(fuente(base, 14, true));
        int x = interior.left();
        for (auto& b : r) {
            // Left padding, icon, gap, text and right padding: a text 40 pixels wide gives a
            // button of 88. paint() repeats the 12, 18 and 6 to place the icon and the text, so
            // these numbers must change together.
            const int ancho = 12 + 18 + 6 + fm.horizontalAdvance(b.texto) + 12;
            // The first button of a line stays there even if it is wider than the card; without
            // that test it would move down and leave an empty line above.
            if (x > interior.left() && x + ancho > interior.right()) {
                x = interior.left();
                y += kAltoBoton + 4;
            }
            b.rect = QRect(x, y, ancho, kAltoBoton);
            x += ancho + 6;
        }
        return r;
    }

    // Las posiciones de cada parte de la tarjeta para un ancho.
    struct Medidas {
        QRect tarjeta;
        QRect interior;
        QRect chip;
        QRect nombre;
        int yUrl = 0;
        QRect detalle;
        int yComparacion = 0;
        int yRevision = 0;
        QRect revision;
        QList<BotonTarjetaLink> botones;
        int alto = 0;
    };

    // Single source of the card's geometry, used by sizeHint(), paint() and editorEvent(). It
    // works from top to bottom with y as the cursor, where each part starts below the height that
    // the previous one really took. The coordinates are relative to the row passed in, so the same
    // row width and font give the same layout at any scroll position.
    Medidas medir(const ArticuloLinkEstado& l, const QRect& fila, const QFont& base) const {
        Medidas m;
        m.tarjeta = fila.adjusted(0, kMargenFuera, 0, -kMargenFuera);
        m.interior = m.tarjeta.adjusted(kRelleno, kRelleno, -kRelleno, -kRelleno);
        const int hChico = QFontMetrics(fuente(base, 13)).height();
        const int anchoChip = QFontMetrics(fuente(base, 12, true)).horizontalAdvance(textoChip(l)) + 20;
        // QRect::right() is the last pixel inside, hence the +1. With an interior from 14 to 385
        // and a chip of 80, the chip starts at 306 and ends at 385, and the name gets 306 - 8 - 14
        // = 284 pixels.
        m.chip = QRect(m.interior.right() - anchoChip + 1, m.interior.top(), anchoChip, 24);
        const int anchoTexto = m.chip.left() - 8 - m.interior.left();
        // The height of 10000 is just room for the text to wrap freely; boundingRect() returns the
        // space really used.
        m.nombre = QFontMetrics(fuente(base, 15, true))
                       .boundingRect(QRect(m.interior.left(), m.interior.top(), anchoTexto, 10000),
                                     Qt::TextWordWrap, nombreLink(l));
        // boundingRect() shrinks to the widest line. The full width is put back so that painting
        // wraps at the same points as the measurement, and because paint() takes the width of the
        // SKU line from here.
        m.nombre.setWidth(anchoTexto);
        // Skips the SKU line, which has no rectangle of its own: paint() places it 2 pixels below
        // the name, and 8 more separate it from the URL.
        int y = m.nombre.bottom() + 1 + 2 + hChico + 8;
        m.yUrl = y;
        y += hChico + 6;
        // Without detail the rectangle stays null and takes no height; paint() uses that to skip
        // the text.
        if (!l.detalle.isEmpty()) {
            const QRect d = QFontMetrics(fuente(base, 13))
                                .boundingRect(QRect(m.interior.left(), y, m.interior.width(), 10000),
                                              Qt::TextWordWrap, l.detalle);
            m.detalle = QRect(m.interior.left(), y, m.interior.width(), d.height());
            y += d.height() + 6;
        }
        m.yComparacion = y;
        // Each comparison row takes the small line height plus 4, the same step that paint()
        // advances.
        y += int(comparacionLink(l).size()) * (hChico + 4);
        m.yRevision = y + 2;
        m.revision = QFontMetrics(fuente(base, 12))
                         .boundingRect(QRect(m.interior.left(), m.yRevision, m.interior.width(), 10000),
                                       Qt::TextWordWrap, lineaRevisionLink(l));
        m.revision.setWidth(m.interior.width());
        y = m.revision.bottom() + 1 + 10;
        m.botones = botones(l, m.interior, y, base);
        y = m.botones.isEmpty() ? y : m.botones.last().rect.bottom() + 1;
        // The bottom padding and outer margin are added back. If the row starts at 0 and the last
        // button ends at 200, the height is 200 + 14 + 6 = 220 and the card is painted from 6 to
        // 214.
        m.alto = y - fila.top() + kRelleno + kMargenFuera;
        return m;
    }

    // The height depends on how the text wraps, so the width comes from the viewport and not from
    // the option. The 1000 is a placeholder: medir() counts alto from the top of the row and does
    // not use its bottom.
    QSize sizeHint(const QStyleOptionViewItem& op, const QModelIndex& i) const override {
        const int ancho = vista_->viewport()->width();
        const Medidas m = medir(modelo_->en(i.row()), QRect(0, 0, ancho, 1000), op.font);
        return {ancho, m.alto};
    }

    // Draws from a fresh medir() over the real row rectangle. Nothing is cached between calls, so
    // the layout follows any change in the data or the width.
    void paint(QPainter* p, const QStyleOptionViewItem& op, const QModelIndex& i) const override {
        const auto& tema = AppTheme::actual().colores;
        const ArticuloLinkEstado l = modelo_->en(i.row());
        const Medidas m = medir(l, op.rect, op.font);
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        QPainterPath fondo;
        // The half pixel inset centres the one pixel outline on the pixel grid; with antialiasing
        // it would otherwise blur across two pixels.
        fondo.addRoundedRect(QRectF(m.tarjeta).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        p->fillPath(fondo, tema.surfaceContainerLow);
        p->setPen(tema.outlineVariant);
        p->drawPath(fondo);

        // El chip del estado a la derecha; el nombre y los SKU ocupan lo que queda.
        const QFont chico = fuente(op.font, 13);
        const QFont fChip = fuente(op.font, 12, true);
        const QString chip = textoChip(l);
        const QRect rChip = m.chip;
        // Broken and changed links share the error colours; the other states use the secondary
        // ones.
        const bool alerta = l.estado == EstadoLinkArticulo::roto || l.estado == EstadoLinkArticulo::cambio;
        QPainterPath pChip;
        pChip.addRoundedRect(QRectF(rChip), 12, 12);
        p->fillPath(pChip, alerta ? tema.errorContainer : tema.secondaryContainer);
        p->setFont(fChip);
        p->setPen(alerta ? tema.onErrorContainer : tema.onSecondaryContainer);
        p->drawText(rChip, Qt::AlignCenter, chip);

        const int anchoTexto = m.nombre.width();
        p->setFont(fuente(op.font, 15, true));
        p->setPen(tema.onSurface);
        p->drawText(m.nombre, Qt::TextWordWrap, nombreLink(l));
        const int hChico = QFontMetrics(chico).height();
        p->setFont(chico);
        p->setPen(tema.onSurfaceVariant);
        p->drawText(QRect(m.interior.left(), m.nombre.bottom() + 1 + 2, anchoTexto, hChico),
                    Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(chico).elidedText(lineaSkuLink(l), Qt::ElideRight, anchoTexto));

        p->setPen(tema.primary);
        p->drawText(
            QRect(m.interior.left(), m.yUrl, m.interior.width(), hChico), Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetrics(chico).elidedText(l.urlWeb.value_or(QString()), Qt::ElideRight, m.interior.width()));
        // The same test that reserved the space, so text and height stay in step.
        if (!m.detalle.isEmpty()) {
            p->setPen(tema.onSurface);
            p->drawText(m.detalle, Qt::TextWordWrap, l.detalle);
        }
        int y = m.yComparacion;
        for (const auto& f : comparacionLink(l)) {
            int x = m.interior.left();
            p->setFont(chico);
            p->setPen(tema.onSurfaceVariant);
            p->drawText(QRect(x, y, kColumnaEtiqueta, hChico), Qt::AlignLeft | Qt::AlignVCenter, f.etiqueta);
            x += kColumnaEtiqueta;
            // The arrow is part of the reference text, and eliding in the middle keeps it visible
            // at the end when the old value is too long.
            const QString izquierda = f.referencia + QStringLiteral("  →  ");
            p->setPen(tema.onSurface);
            const int anchoResto = m.interior.right() - x;
            // The old value may take half of the remaining width plus 40, so with 300 pixels it
            // stops at 190 and leaves 110 for the new one. A short old value takes only its own
            // width.
            const QString ref =
                QFontMetrics(chico).elidedText(izquierda, Qt::ElideMiddle, anchoResto / 2 + 40);
            p->drawText(QRect(x, y, anchoResto, hChico), Qt::AlignLeft | Qt::AlignVCenter, ref);
            x += QFontMetrics(chico).horizontalAdvance(ref);
            // Bold text is wider, so the new value is elided with the metrics of the font it is
            // really drawn in.
            const QFont fActual = fuente(op.font, 13, f.resaltada);
            p->setFont(fActual);
            p->setPen(f.resaltada ? tema.error : tema.onSurface);
            p->drawText(QRect(x, y, m.interior.right() - x, hChico), Qt::AlignLeft | Qt::AlignVCenter,
                        QFontMetrics(fActual).elidedText(f.actual, Qt::ElideRight, m.interior.right() - x));
            y += hChico + 4;
        }
        p->setFont(fuente(op.font, 12));
        p->setPen(tema.onSurfaceVariant);
        p->drawText(m.revision, Qt::TextWordWrap, lineaRevisionLink(l));

        // Read at paint time and not stored in the row. A change in the set of links being checked
        // therefore needs a repaint, which the screen's constructor arranges.
        const bool revisando = enRevision_(l.idArticulo);
        const QFont fBoton = fuente(op.font, 14, true);
        p->setFont(fBoton);
        for (const auto& b : m.botones) {
            // Only the check button is dimmed during a check; the others keep working.
            const bool apagado = revisando && b.accion == u"verificar";
            const QColor color = apagado ? tema.outline : tema.primary;
            QPainterPath pb;
            pb.addRoundedRect(QRectF(b.rect).adjusted(0.5, 0.5, -0.5, -0.5), 17, 17);
            p->setPen(tema.outlineVariant);
            p->drawPath(pb);
            const QRect ico(b.rect.left() + 12, b.rect.center().y() - 9, 18, 18);
            if (apagado) {
                p->setPen(QPen(color, 2));
                // Qt measures arcs in sixteenths of a degree: this starts at twelve o'clock and
                // covers three quarters of the circle. It is a still drawing that stands in for
                // the icon during the check.
                p->drawArc(ico.adjusted(2, 2, -2, -2), 90 * 16, 270 * 16);
            } else {
                iconoMaterial(b.icono, color, 18).paint(p, ico);
            }
            p->setPen(color);
            p->drawText(b.rect.adjusted(12 + 18 + 6, 0, -12, 0), Qt::AlignLeft | Qt::AlignVCenter, b.texto);
        }
        p->restore();
    }

    // The buttons exist only as rectangles, so the click is resolved by measuring the card again
    // with the same row rectangle and font used to paint it. Returning true consumes the event;
    // releases outside the buttons go on to the base class.
    bool editorEvent(QEvent* e, QAbstractItemModel* m, const QStyleOptionViewItem& op,
                     const QModelIndex& i) override {
        if (e->type() == QEvent::MouseButtonRelease) {
            auto* raton = static_cast<QMouseEvent*>(e);
            if (raton->button() == Qt::LeftButton) {
                const ArticuloLinkEstado l = modelo_->en(i.row());
                for (const auto& b : medir(l, op.rect, op.font).botones) {
                    if (!b.rect.contains(raton->position().toPoint())) continue;
                    // The click on the dimmed button is swallowed, so a second check of the same
                    // article is not requested from here while the first is running.
                    if (b.accion == u"verificar" && enRevision_(l.idArticulo)) return true;
                    alAccionar_(i.row(), b.accion);
                    return true;
                }
            }
        }
        return QStyledItemDelegate::editorEvent(e, m, op, i);
    }

private:
    QListView* vista_;
    ModeloLinksRevision* modelo_;
    std::function<bool(qint64)> enRevision_;
    std::function<void(int, QString)> alAccionar_;
};

} // namespace

// Takes the controller from the registry and builds the whole tree of widgets once; later changes
// arrive through the observers and reactive blocks set up here.
LinksRevisionPantalla::LinksRevisionPantalla(QWidget* parent)
    : QWidget(parent)
    , c_(buscar<LinksRevisionController>()) {
    setObjectName(QStringLiteral("linksRevisionPantalla"));
    // Callbacks can outlive the controller. The QPointer turns null when it is destroyed, and the
    // lambdas that use it test it before touching anything.
    QPointer<LinksRevisionController> pc(&c_);
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);

    AppTituloAppbar::Opciones barra;
    auto* volver =
        new BotonIcono(QStringLiteral("arrow_back"), QStringLiteral("Volver"), QStringLiteral("volverLinks"));
    connect(volver, &QToolButton::clicked, this, [pc] {
        if (pc) pc->regresar();
    });
    barra.botonInicial = volver;
    auto* refrescar = new BotonIcono(QStringLiteral("refresh"), QStringLiteral("Refrescar"),
                                     QStringLiteral("refrescarLinks"));
    connect(refrescar, &QToolButton::clicked, this, [pc] {
        if (pc) lanzar(pc->cargar(), kOrigenLinksPantalla);
    });
    barra.acciones = {refrescar};
    raiz->addWidget(new AppTituloAppbar(QStringLiteral("Links por revisar"), barra, this));

    auto* contenido = new QWidget;
    auto* columna = new QVBoxLayout(contenido);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(10);
    auto* chips = new QWidget;
    auto* filaChips = new FilaAjustable(chips, 8, Qt::AlignLeft);
    filaChips->setContentsMargins(0, 0, 0, 0);
    // Kept in the order of filtrosLinks(), because the reactive block below pairs buttons and
    // filters by index.
    QList<QPushButton*> botonesChip;
    for (const FiltroLinks f : filtrosLinks()) {
        auto* b = new QPushButton(chips);
        b->setObjectName(QStringLiteral("chipFiltroLinks%1").arg(int(f)));
        b->setProperty("tipo", QStringLiteral("chip"));
        b->setCheckable(true);
        // The checked chip is decided by the controller's filter, not by Qt's own exclusion
        // between sibling buttons.
        b->setAutoExclusive(false);
        connect(b, &QPushButton::clicked, this, [pc, f, b] {
            if (!pc) return;
            // The click has already toggled the button. This puts back the state that matches the
            // current filter, so pressing the active chip does not leave it unchecked; the new
            // filter is asked for afterwards.
            b->setChecked(pc->filtro.value() == f);
            pc->cambiarFiltro(f);
        });
        filaChips->addWidget(b);
        botonesChip << b;
    }
    parteReactiva(chips, [pc, botonesChip] {
        if (!pc) return;
        const auto filtros = filtrosLinks();
        for (qsizetype k = 0; k < filtros.size(); ++k) {
            const qint64 n = pc->cuantos(filtros[k]);
            QString texto = etiquetaFiltroLinks(filtros[k]);
            // Zero is not shown: a count of 3 adds " (3)" to the label and a count of 0 leaves it
            // bare.
            if (n >= 1) texto += QStringLiteral(" (") + QString::number(n) + u')';
            botonesChip[k]->setText(texto);
            botonesChip[k]->setChecked(pc->filtro.value() == filtros[k]);
        }
    });
    columna->addWidget(chips);

    auto* cuerpo = new QWidget;
    auto* pila = new QStackedLayout(cuerpo);
    auto* cargando = new QWidget;
    (new QVBoxLayout(cargando))->addWidget(new IndicadorCircular(40, 4), 0, Qt::AlignCenter);
    auto* vacio = new QLabel;
    vacio->setObjectName(QStringLiteral("sinLinks"));
    vacio->setAlignment(Qt::AlignCenter);
    vacio->setWordWrap(true);
    lista_ = new QListView;
    lista_->setObjectName(QStringLiteral("listaLinks"));
    auto* modelo = new ModeloLinksRevision(lista_);
    lista_->setModel(modelo);
    // setItemDelegate() does not take ownership; the delegate is freed because the list is its
    // parent. With the controller gone, the first callback answers that nothing is being checked.
    lista_->setItemDelegate(new DelegadoTarjetaLink(
        lista_, modelo, [pc](qint64 id) { return pc && pc->verificando.value().contains(id); },
        [this](int fila, const QString& accion) { accionar(fila, accion); }));
    lista_->setFrameShape(QFrame::NoFrame);
    // Lays the cards out again when the view changes size. Their heights depend on the width, and
    // would otherwise stay as measured for the old one.
    lista_->setResizeMode(QListView::Adjust);
    // Clicks belong to the painted buttons, so the rows themselves are not selectable.
    lista_->setSelectionMode(QAbstractItemView::NoSelection);
    lista_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    lista_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lista_->setAutoFillBackground(false);
    lista_->viewport()->setAutoFillBackground(false);
    pila->addWidget(cargando);
    pila->addWidget(vacio);
    pila->addWidget(lista_);
    columna->addWidget(cuerpo, 1);

    observar(lista_, c_.items, [modelo](const QList<ArticuloLinkEstado>& l) { modelo->reemplazar(l); });
    // A repaint is enough here: the check changes the look of a button but no measurement in
    // medir(), so the rows keep their size.
    observar(lista_, c_.verificando, [this](const QSet<qint64>&) { lista_->viewport()->update(); });
    parteReactiva(cuerpo, [pc, pila, cargando, vacio, this] {
        if (!pc) return;
        const bool sinFilas = pc->items.value().isEmpty();
        vacio->setText(pc->filtro.value() == FiltroLinks::noVerificables
                           ? QStringLiteral("No hay links bloqueados para revisión automática.")
                           : QStringLiteral("Todo en orden: no hay links por revisar."));
        // The spinner appears only while there is nothing to show. On a reload with rows already
        // present the list stays in view.
        if (pc->cargando.value() && sinFilas)
            pila->setCurrentWidget(cargando);
        else if (sinFilas)
            pila->setCurrentWidget(vacio);
        else
            pila->setCurrentWidget(lista_);
    });

    raiz->addWidget(
        new AppResponsivePageBody(
            QStringLiteral("Links de productos"),
            QStringLiteral("Cada madrugada se revisan los links de tus productos. Aquí aparecen los "
                           "que ya no existen o cambiaron de precio, nombre o disponibilidad."),
            contenido, 920, true),
        1);
}

// Entry point for the delegate and for outside callers. A row out of range, or a key that matches
// none of the four, does nothing.
void LinksRevisionPantalla::accionar(int fila, const QString& accion) {
    // The cast is unchecked and relies on the constructor having installed this model type;
    // changing the list's model means changing this line.
    auto* modelo = static_cast<ModeloLinksRevision*>(lista_->model());
    if (fila < 0 || fila >= modelo->rowCount()) return;
    // Works on its own copy of the row, since an action may lead to the model's contents being
    // replaced.
    const ArticuloLinkEstado l = modelo->en(fila);
    if (accion == u"abrir")
        lanzar(c_.abrirLink(l), kOrigenLinksPantalla);
    else if (accion == u"verificar")
        lanzar(c_.verificar(l), kOrigenLinksPantalla);
    else if (accion == u"corregir")
        lanzar(c_.editarArticulo(l), kOrigenLinksPantalla);
    else if (accion == u"revisado")
        lanzar(c_.marcarRevisado(l), kOrigenLinksPantalla);
}

} // namespace nuvra
