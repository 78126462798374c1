/*
 * Shows the kardex of one article: a card to choose it, buttons for the period, PDF and CSV, and
 * the list of movements with their totals. Clicks go to the controller, whose coroutines are
 * started through lanzar, and its properties drive the texts, the enabled buttons and the visible
 * page. The model turns each movement into roles and the delegate paints them, so the delegate
 * never sees the movement itself. The controller must already be registered when the screen is
 * built.
 */
#include "modulos/almacen/kardex/kardex_pantalla.h"

#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_modulo_responsive_scaffold.h"
#include "core/ui/boton_icono.h"
#include "core/ui/fila_ajustable.h"
#include "core/ui/indicador_circular.h"
#include "core/ui/modelo_lista.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "marco/registro.h"
#include "modulos/almacen/compartido/piezas_almacen.h"
#include "modulos/almacen/kardex/kardex_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace nuvra {

namespace {

const QString kOrigenKardexPantalla = QStringLiteral("Kardex");

// The roles begin after Qt::UserRole so they don't clash with Qt's own. The model answers them and
// the delegate reads them, so a new one needs a case in dato as well as its use in paint.
enum RolMovimientoKardex { RolDetalleMov = Qt::UserRole + 1, RolCantidadMov, RolSaldoMov, RolEntradaMov };

// The date always comes first; reason, note and user follow only when they have text. With an
// empty note the result is date · reason · user, without a doubled separator.
QString detalleFilaKardex(const MovimientoInventario& m) {
    QStringList partes{fechaHoraAlmacen(m.creadoEn)};
    for (const QString& p : {m.motivoLegible(), m.nota, m.nombreUsuario})
        if (!p.isEmpty()) partes << p;
    return partes.join(QStringLiteral(" · "));
}

// Gives the delegate texts that are ready to paint, so number formatting and signs are settled
// here and not while painting.
class ModeloMovimientosKardex : public ModeloLista<MovimientoInventario> {
public:
    using ModeloLista::ModeloLista;

protected:
    QVariant dato(const MovimientoInventario& m, int rol) const override {
        switch (rol) {
        case Qt::DisplayRole:
        // The accessible text is the same movement type that is painted as the title.
        case Qt::AccessibleTextRole:
            return m.tipoLegible();
        case RolDetalleMov:
            return detalleFilaKardex(m);
        case RolCantidadMov:
            // The plus is added by hand for entries; any other quantity goes through
            // cantidadAlmacen as it is.
            return m.cantidad > 0 ? QStringLiteral("+") + cantidadAlmacen(m.cantidad) : cantidadAlmacen(m.cantidad);
        case RolSaldoMov:
            return QStringLiteral("Saldo ") + cantidadAlmacen(m.stockDespues);
        // A boolean of its own saves the delegate from working out the direction from the
        // formatted quantity.
        case RolEntradaMov:
            return m.cantidad > 0;
        default:
            return {};
        }
    }
};

// La tarjeta densa de un movimiento: la flecha de su sentido, el tipo y su detalle, y al
// final la cantidad con el saldo debajo.
class DelegadoMovimientoKardex : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The gap between cards, counted inside each row: sizeHint adds it to the height and paint
    // takes it off the bottom of the card.
    static constexpr int kAire = 6;

    static QFont fuente(RolTexto rol, bool negrita = false) {
        QFont f = AppTheme::actual().fuente(rol);
        if (negrita) f.setWeight(QFont::Bold);
        return f;
    }

    // Text heights of 20 and 16 give 20 + 2 + 16 = 38, and the row is 10 + 38 + 10 + 6 = 64. The
    // 28 is a floor for very small fonts. The margins and the 2 between lines must match those in
    // paint, or the text no longer fits the card. The index is not used, so all rows are equally
    // tall.
    QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex&) const override {
        const int alto = QFontMetrics(fuente(RolTexto::tituloPequeno)).height() + 2 +
                         QFontMetrics(fuente(RolTexto::cuerpoPequeno)).height();
        return {o.rect.width(), 10 + qMax(alto, 28) + 10 + kAire};
    }

    // Lays out three blocks: the icon on the left, the quantity over the balance on the right, and
    // the type over its detail in the space between. The right block is measured first because the
    // middle one takes what remains.
    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        const auto& t = AppTheme::actual();
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const QRect tarjeta = o.rect.adjusted(0, 0, 0, -kAire);
        pintarTarjetaDeLista(p, tarjeta, o.state.testFlag(QStyle::State_HasFocus));
        const bool entrada = i.data(RolEntradaMov).toBool();
        // The same color serves the arrow and the quantity; entries use a fixed green and the rest
        // the error color of the theme.
        const QColor color = entrada ? QColor(0x38, 0x8E, 0x3C) : t.colores.error;
        const QRect dentro = tarjeta.adjusted(12, 10, -12, -10);
        iconoMaterial(entrada ? QStringLiteral("south_west") : QStringLiteral("north_east"), color, 22)
            .paint(p, QRect(dentro.left(), dentro.center().y() - 11, 22, 22));
        const QFont fCant = fuente(RolTexto::tituloPequeno, true);
        const QFont fPeq = fuente(RolTexto::cuerpoPequeno);
        const QFontMetrics mCant(fCant), mPeq(fPeq);
        const QString cantidad = i.data(RolCantidadMov).toString();
        const QString saldo = i.data(RolSaldoMov).toString();
        // The end block is as wide as the longer of its two texts plus 2, so neither the quantity
        // nor the balance has to be cut.
        const int anchoFin = qMax(mCant.horizontalAdvance(cantidad), mPeq.horizontalAdvance(saldo)) + 2;
        const QFont fTit = fuente(RolTexto::tituloPequeno);
        const QFontMetrics mTit(fTit);
        const int altoTexto = mTit.height() + 2 + mPeq.height();
        const int arriba = dentro.top() + (dentro.height() - altoTexto) / 2;
        // Inside a width of 376 with an end block of 60, the middle column gets 376 - 22 - 12 - 60
        // - 12 = 270. The last 12 is the gap before the end block. Longer texts are elided to this
        // width.
        const QRect columna(dentro.left() + 22 + 12, arriba, dentro.width() - 22 - 12 - anchoFin - 12, altoTexto);
        p->setFont(fTit);
        p->setPen(t.colores.onSurface);
        p->drawText(QRect(columna.left(), columna.top(), columna.width(), mTit.height()), Qt::AlignLeft | Qt::AlignVCenter,
                    mTit.elidedText(i.data(Qt::DisplayRole).toString(), Qt::ElideRight, columna.width()));
        p->setFont(fPeq);
        p->setPen(t.colores.onSurfaceVariant);
        p->drawText(QRect(columna.left(), columna.top() + mTit.height() + 2, columna.width(), mPeq.height()),
                    Qt::AlignLeft | Qt::AlignVCenter,
                    mPeq.elidedText(i.data(RolDetalleMov).toString(), Qt::ElideRight, columna.width()));
        // The + 1 is needed because QRect::right() is left + width - 1; with it the block ends
        // exactly on the inner edge.
        const QRect fin(dentro.right() - anchoFin + 1, arriba, anchoFin, altoTexto);
        p->setFont(fCant);
        p->setPen(color);
        p->drawText(QRect(fin.left(), fin.top(), fin.width(), mCant.height()), Qt::AlignRight | Qt::AlignVCenter,
                    cantidad);
        p->setFont(fPeq);
        p->setPen(t.colores.onSurfaceVariant);
        p->drawText(QRect(fin.left(), fin.top() + mTit.height() + 2, fin.width(), mPeq.height()),
                    Qt::AlignRight | Qt::AlignVCenter, saldo);
        // Pairs with the save above, so the font, pen and antialiasing do not leak into the next
        // row.
        p->restore();
    }
};

} // namespace

KardexPantalla::KardexPantalla(QWidget* parent)
    : QWidget(parent)
    , c_(&buscar<KardexController>()) {
    setObjectName(QStringLiteral("kardexPantalla"));
    // The lambdas capture a QPointer, which becomes null if the controller is destroyed first. The
    // click handlers check it before each call.
    QPointer<KardexController> c = c_;
    auto* volver = piezas_almacen::botonVolver(this, [c] {
        if (c) c->regresar();
    });

    auto* tarjeta = piezas_almacen::tarjetaArticulo(QStringLiteral("tarjetaArticuloKardex"));
    connect(tarjeta, &QPushButton::clicked, this, [this, c] {
        if (c) lanzar(c->elegirArticulo(this), kOrigenKardexPantalla);
    });
    // Without an article the card invites the user to choose one; with it, the card shows the
    // name, the SKU and the listed stock, which does not depend on the period.
    parteReactiva(tarjeta, [c, tarjeta] {
        const auto a = c->articulo.value();
        if (!a) {
            piezas_almacen::ponerTextosTarjetaArticulo(tarjeta, QStringLiteral("Elige un artículo"),
                                                       QStringLiteral("Busca por nombre, SKU o escanea"));
            return;
        }
        piezas_almacen::ponerTextosTarjetaArticulo(tarjeta, a->nombre,
                                                   a->sku + QStringLiteral(" · Stock actual ") + cantidadAlmacen(a->stock));
    });

    auto* zonaBotones = new QWidget;
    auto* botones = new FilaAjustable(zonaBotones, 8, Qt::AlignLeft);
    auto* rango = piezas_almacen::boton({}, QStringLiteral("btnRangoKardex"), QStringLiteral("contorno"),
                                        QStringLiteral("date_range"));
    connect(rango, &QPushButton::clicked, this, [this] { elegirRango_(); });
    auto* pdf = piezas_almacen::boton(QStringLiteral("PDF"), QStringLiteral("btnPdfKardex"), QStringLiteral("texto"),
                                      QStringLiteral("picture_as_pdf"));
    connect(pdf, &QPushButton::clicked, this, [c] {
        if (c) lanzar(c->verPdf(), kOrigenKardexPantalla);
    });
    auto* csv = piezas_almacen::boton(QStringLiteral("Excel (CSV)"), QStringLiteral("btnCsvKardex"),
                                      QStringLiteral("texto"), QStringLiteral("table_view"));
    connect(csv, &QPushButton::clicked, this, [c] {
        if (c) lanzar(c->exportarCsv(), kOrigenKardexPantalla);
    });
    botones->addWidget(rango);
    botones->addWidget(pdf);
    botones->addWidget(csv);
    // The minimum width follows the new text, so the row of buttons can't squeeze the button and
    // cut the dates.
    const auto textoRango = [c, rango] {
        rango->setText(fechaCortaAlmacen(c->desde.value()) + QStringLiteral(" – ") + fechaCortaAlmacen(c->hasta.value()));
        rango->setMinimumWidth(rango->sizeHint().width());
    };
    // The label joins both dates, so each end needs its own observer; with just one, a change in
    // the other would leave an old date on the button.
    observar(rango, c->desde, [textoRango](const QDateTime&) { textoRango(); });
    observar(rango, c->hasta, [textoRango](const QDateTime&) { textoRango(); });
    // One observer handles both export buttons, since both depend on there being an article. An
    // article without movements can still be exported.
    observar(pdf, c->articulo, [pdf, csv](const std::optional<ArticuloListaItem>& a) {
        pdf->setEnabled(bool(a));
        csv->setEnabled(bool(a));
    });

    // The stack holds four pages: no article, loading, no movements, and the list with its totals.
    // The reactive block further down picks which one is seen.
    auto* cuerpo = new QStackedWidget;
    cuerpo->setObjectName(QStringLiteral("cuerpoKardex"));
    auto* nada = new QWidget;
    nada->setObjectName(QStringLiteral("sinArticuloKardex"));
    cuerpo->addWidget(nada);
    auto* cargando = new QWidget;
    cargando->setObjectName(QStringLiteral("cargandoKardex"));
    auto* cv = new QVBoxLayout(cargando);
    cv->addWidget(new IndicadorCircular(36, 4), 0, Qt::AlignCenter);
    cuerpo->addWidget(cargando);
    auto* vacio = piezas_almacen::etiqueta(QStringLiteral("Sin movimientos en este periodo"),
                                           QStringLiteral("vacioKardex"), "cuerpoMediano");
    vacio->setAlignment(Qt::AlignCenter);
    cuerpo->addWidget(vacio);
    auto* conLista = new QWidget;
    auto* lv = new QVBoxLayout(conLista);
    lv->setContentsMargins(0, 0, 0, 0);
    lv->setSpacing(6);
    auto* totales = piezas_almacen::etiqueta({}, QStringLiteral("totalesKardex"), "cuerpoPequeno");
    lv->addWidget(totales);
    auto* modelo = new ModeloMovimientosKardex(this);
    lista_ = piezas_almacen::listaTarjetas(QStringLiteral("listaKardex"), modelo, new DelegadoMovimientoKardex());
    // Lets the view measure one row and reuse its size, which holds because the delegate's
    // sizeHint ignores the index.
    lista_->setUniformItemSizes(true);
    lista_->setMinimumHeight(320);
    lv->addWidget(lista_, 1);
    cuerpo->addWidget(conLista);
    // Runs over the whole body at once, so the list, the totals and the visible page come from the
    // same state.
    parteReactiva(cuerpo, [c, cuerpo, nada, cargando, vacio, conLista, totales, modelo] {
        const bool ocupado = c->cargando.value();
        const bool conArticulo = c->articulo.value().has_value();
        const QList<MovimientoInventario> movs = c->movimientos.value();
        // The controller keeps the movements oldest first for the report, so only this copy is
        // reversed: ids 3, 5, 9 are shown as 9, 5, 3.
        QList<MovimientoInventario> nuevosPrimero(movs.crbegin(), movs.crend());
        modelo->reemplazar(std::move(nuevosPrimero));
        totales->setText(QStringLiteral("Entradas ") + cantidadAlmacen(c->totalEntradas()) +
                         QStringLiteral(" · Salidas ") + cantidadAlmacen(c->totalSalidas()));
        // The order of the cases matters. Loading goes first, so a list that is still empty
        // doesn't read as a period without movements, and the missing article goes before the
        // empty list for the same reason.
        if (ocupado)
            cuerpo->setCurrentWidget(cargando);
        else if (!conArticulo)
            cuerpo->setCurrentWidget(nada);
        else if (movs.isEmpty())
            cuerpo->setCurrentWidget(vacio);
        else
            cuerpo->setCurrentWidget(conLista);
    });

    AppModuloResponsiveScaffold::Datos datos;
    datos.tituloBarra = QStringLiteral("Kardex");
    datos.tituloPanel = QStringLiteral("Entradas y salidas");
    datos.descripcion =
        QStringLiteral("Cada venta, ingreso, ajuste, conteo y devolución con el saldo después del movimiento.");
    datos.botonInicial = volver;
    datos.entradas << tarjeta << zonaBotones << cuerpo;
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->addWidget(new AppModuloResponsiveScaffold(datos, this));
}

void KardexPantalla::elegirRango_() { piezas_almacen::elegirPeriodoDe(this, c_.data(), kOrigenKardexPantalla); }

} // namespace nuvra
