/*
 * Shows the returns of a period as a list of cards and opens the PDF of the one chosen by click or
 * keyboard. The controller owns the data: a reactive block copies devoluciones into the model and
 * picks the loading page, the empty notice or the list. The model turns each return into text by
 * role, and the delegate measures and paints that text. Measuring and painting share the same
 * geometry helpers and fonts, and they must keep doing so or text would be cut or overlap.
 */
#include "modulos/almacen/devoluciones/devoluciones_pantalla.h"

#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_modulo_responsive_scaffold.h"
#include "core/ui/boton_icono.h"
#include "core/ui/indicador_circular.h"
#include "core/ui/modelo_lista.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "marco/registro.h"
#include "modulos/almacen/compartido/piezas_almacen.h"
#include "modulos/almacen/devoluciones/devoluciones_controller.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QVBoxLayout>

namespace nuvra {

namespace {

const QString kOrigenDevolucionesPantalla = QStringLiteral("Devoluciones");

// The values start above Qt::UserRole to stay clear of Qt's own roles. The subtitle role feeds the
// delegate, and the id role feeds the click that opens the PDF.
enum RolDevolucion { RolSubtituloDevolucion = Qt::UserRole + 1, RolIdDevolucion };

class ModeloDevoluciones : public ModeloLista<DevolucionProveedor> {
public:
    using ModeloLista::ModeloLista;

protected:
    QVariant dato(const DevolucionProveedor& d, int rol) const override {
        switch (rol) {
        case Qt::DisplayRole:
        // Screen readers get the same title that is painted, such as "#12 · " followed by the
        // supplier's name.
        case Qt::AccessibleTextRole:
            return QStringLiteral("#") + QString::number(d.idDevolucion) + QStringLiteral(" · ") + d.nombreProveedor;
        case RolSubtituloDevolucion:
            return subtituloTarjetaDevolucion(d);
        case RolIdDevolucion:
            return d.idDevolucion;
        default:
            return {};
        }
    }
};

// El renglón de una devolución: el icono de regreso, el título, el detalle (y el motivo en su
// propio renglón) y el botón del comprobante al final.
class DelegadoDevolucion : public QStyledItemDelegate {
public:
    // The view may be missing at first, because the delegate is created before the list that
    // receives it; ponerVista() completes the pair.
    explicit DelegadoDevolucion(QAbstractItemView* vista = nullptr)
        : vista_(vista) {}
    void ponerVista(QAbstractItemView* vista) { vista_ = vista; }
    static constexpr int kAire = 6, kIcono = 24, kBotonPdf = 36;

    // Asked from the current theme on each call instead of being stored, so measuring and painting
    // both follow the theme in force.
    static QFont fuenteTitulo() { return AppTheme::actual().fuente(RolTexto::tituloPequeno); }
    static QFont fuenteTexto() { return AppTheme::actual().fuente(RolTexto::cuerpoPequeno); }

    // Square at the right end of the card, centred on the card and not on the row, whose last 6 px
    // are the gap to the next one. For a row of 400 × 80 at the origin, the card's right() is 399
    // and the button starts at 399 - 8 - 36 + 1 = 356, leaving 8 px free on its right.
    static QRect botonPdf(const QRect& fila) {
        const QRect tarjeta = fila.adjusted(0, 0, 0, -kAire);
        return {tarjeta.right() - 8 - kBotonPdf + 1, tarjeta.center().y() - kBotonPdf / 2, kBotonPdf, kBotonPdf};
    }
    // Only the left edge and the width mean anything here; top and height are 0. In the same 400
    // px row the text starts at 12 + 24 + 12 = 48 and measures 356 - 8 - 48 = 300. The minimum of
    // 40 keeps a very narrow view from producing a zero or negative width.
    static QRect columnaTexto(const QRect& fila) {
        const int izquierda = fila.left() + 12 + kIcono + 12;
        return {izquierda, 0, qMax(40, botonPdf(fila).left() - 8 - izquierda), 0};
    }
    // Título y detalle bajan de renglón en lugar de cortarse: los importes se leen enteros.
    static std::pair<QRect, QRect> medidas(int ancho, const QModelIndex& i) {
        // The height of 10000 is just a generous ceiling: boundingRect returns the height the
        // wrapped text really takes at that width.
        const QRect t = QFontMetrics(fuenteTitulo())
                            .boundingRect(0, 0, ancho, 10000, Qt::TextWordWrap, i.data(Qt::DisplayRole).toString());
        const QRect d = QFontMetrics(fuenteTexto())
                            .boundingRect(0, 0, ancho, 10000, Qt::TextWordWrap, i.data(RolSubtituloDevolucion).toString());
        return {t, d};
    }

    QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        // The viewport width is preferred over the option's rectangle, since wrapping, and with it
        // the height, depends on the width the row will really have. The rectangle is the fallback
        // while there is no view.
        const int anchoFila = vista_ ? vista_->viewport()->width() : o.rect.width();
        const auto [t, d] = medidas(columnaTexto(QRect(0, 0, anchoFila, 100)).width(), i);
        // The tallest of text and button decides. A title of 20 and a detail of 32 give 20 + 2 +
        // 32 = 54, above the button's 36, so the row is 10 + 54 + 10 + 6 = 80.
        return {anchoFila, 10 + qMax(t.height() + 2 + d.height(), kBotonPdf) + 10 + kAire};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        const auto& t = AppTheme::actual();
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const QRect tarjeta = o.rect.adjusted(0, 0, 0, -kAire);
        pintarTarjetaDeLista(p, tarjeta, o.state.testFlag(QStyle::State_HasFocus));
        const QRect dentro = tarjeta.adjusted(12, 10, -12, -10);
        iconoMaterial(QStringLiteral("assignment_return"), t.colores.primary, kIcono)
            .paint(p, QRect(dentro.left(), dentro.center().y() - kIcono / 2, kIcono, kIcono));
        const QRect pdf = botonPdf(o.rect);
        // The 22 px icon is centred in the 36 px button by trimming (36 - 22) / 2 = 7 from each
        // side.
        iconoMaterial(QStringLiteral("picture_as_pdf"), t.colores.primary, 22)
            .paint(p, pdf.adjusted((kBotonPdf - 22) / 2, (kBotonPdf - 22) / 2, -(kBotonPdf - 22) / 2,
                                   -(kBotonPdf - 22) / 2));
        const QRect columna = columnaTexto(o.rect);
        const auto [rt, rd] = medidas(columna.width(), i);
        // Centres the text block when the button is what sets the height; when the text does, the
        // spare space is 0 and it starts at the inner top edge.
        const int arriba = dentro.top() + (dentro.height() - (rt.height() + 2 + rd.height())) / 2;
        p->setFont(fuenteTitulo());
        p->setPen(t.colores.onSurface);
        p->drawText(QRect(columna.left(), arriba, columna.width(), rt.height()), Qt::AlignLeft | Qt::TextWordWrap,
                    i.data(Qt::DisplayRole).toString());
        p->setFont(fuenteTexto());
        p->setPen(t.colores.onSurfaceVariant);
        p->drawText(QRect(columna.left(), arriba + rt.height() + 2, columna.width(), rd.height()),
                    Qt::AlignLeft | Qt::TextWordWrap, i.data(RolSubtituloDevolucion).toString());
        p->restore();
    }

    bool helpEvent(QHelpEvent* e, QAbstractItemView* vista, const QStyleOptionViewItem& o,
                   const QModelIndex& i) override {
        // The button is painted, not a widget, so its tooltip has to be resolved by position
        // against the same rectangle that paint() uses.
        if (e->type() == QEvent::ToolTip && botonPdf(o.rect).contains(e->pos())) {
            QToolTip::showText(e->globalPos(), QStringLiteral("PDF"), vista);
            return true;
        }
        return QStyledItemDelegate::helpEvent(e, vista, o, i);
    }

private:
    QPointer<QAbstractItemView> vista_;
};

} // namespace

DevolucionesPantalla::DevolucionesPantalla(QWidget* parent)
    : QWidget(parent)
    , c_(&buscar<DevolucionesController>()) {
    setObjectName(QStringLiteral("devolucionesPantalla"));
    // The callbacks hold a QPointer because the controller's life is not tied to this widget's;
    // the button and list handlers test it before calling.
    QPointer<DevolucionesController> c = c_;
    auto* volver = piezas_almacen::botonVolver(this, [c] {
        if (c) c->regresar();
    });
    auto* nueva =
        new BotonIcono(QStringLiteral("add"), QStringLiteral("Nueva devolución"), QStringLiteral("btnNuevaDevolucion"));
    connect(nueva, &QToolButton::clicked, this, [c] {
        if (c) lanzar(c->nueva(), kOrigenDevolucionesPantalla);
    });

    rango_ = piezas_almacen::boton({}, QStringLiteral("btnRangoDevoluciones"), QStringLiteral("contorno"),
                                   QStringLiteral("date_range"));
    connect(rango_, &QPushButton::clicked, this, [this] { elegirRango_(); });
    auto* zonaRango = new QWidget;
    auto* zr = new QVBoxLayout(zonaRango);
    zr->setContentsMargins(0, 0, 0, 0);
    zr->addWidget(rango_, 0, Qt::AlignLeft);
    // Either end of the range rewrites the whole label, so both observers share this function. The
    // minimum width follows the new text so that a longer date is not clipped.
    const auto textoRango = [c, this] {
        rango_->setText(fechaCortaAlmacen(c->desde.value()) + QStringLiteral(" – ") +
                        fechaCortaAlmacen(c->hasta.value()));
        rango_->setMinimumWidth(rango_->sizeHint().width());
    };
    observar(rango_, c->desde, [textoRango](const QDateTime&) { textoRango(); });
    observar(rango_, c->hasta, [textoRango](const QDateTime&) { textoRango(); });

    auto* cuerpo = new QStackedWidget;
    cuerpo->setObjectName(QStringLiteral("cuerpoDevoluciones"));
    auto* cargando = paginaCargandoCentrada(QStringLiteral("cargandoDevoluciones"));
    cuerpo->addWidget(cargando);
    auto* vacio = piezas_almacen::etiqueta(QStringLiteral("Sin devoluciones en este periodo"),
                                           QStringLiteral("vacioDevoluciones"), "cuerpoMediano");
    vacio->setAlignment(Qt::AlignCenter);
    cuerpo->addWidget(vacio);
    auto* modelo = new ModeloDevoluciones(this);
    auto* delegado = new DelegadoDevolucion();
    lista_ = piezas_almacen::listaTarjetas(QStringLiteral("listaDevoluciones"), modelo, delegado);
    delegado->ponerVista(lista_);
    // El alto de una tarjeta depende del ancho; con el ajuste de texto la vista las vuelve a
    // medir al cambiar de ancho.
    lista_->setWordWrap(true);
    lista_->setResizeMode(QListView::Adjust);
    lista_->setMinimumHeight(360);
    lista_->viewport()->setCursor(Qt::PointingHandCursor);
    // Lets eventFilter() see the list's events first, which is how a row can be chosen from the
    // keyboard.
    lista_->installEventFilter(this);
    // A click anywhere on the card opens the PDF, not only one on the painted button.
    connect(lista_, &QListView::clicked, this, [c](const QModelIndex& i) {
        if (c && i.isValid()) lanzar(c->verPdf(i.data(RolIdDevolucion).toLongLong()), kOrigenDevolucionesPantalla);
    });
    cuerpo->addWidget(lista_);
    // With rows already present the list stays visible during a reload, since cargando is
    // consulted only when the list is empty. An empty list therefore shows either the loading page
    // or the notice, never a blank list.
    parteReactiva(cuerpo, [c, cuerpo, cargando, vacio, modelo, this] {
        const QList<DevolucionProveedor> lista = c->devoluciones.value();
        modelo->reemplazar(lista);
        if (lista.isEmpty())
            cuerpo->setCurrentWidget(c->cargando.value() ? cargando : static_cast<QWidget*>(vacio));
        else
            cuerpo->setCurrentWidget(lista_);
    });

    AppModuloResponsiveScaffold::Datos datos;
    datos.tituloBarra = QStringLiteral("Devoluciones a proveedor");
    datos.tituloPanel = QStringLiteral("Mercancía que regresa al proveedor");
    datos.descripcion =
        QStringLiteral("Resta el stock, queda en el kardex y, si quieres, se descuenta de lo que le debes.");
    datos.botonInicial = volver;
    datos.acciones = {nueva};
    datos.entradas << zonaRango << cuerpo;
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->addWidget(new AppModuloResponsiveScaffold(datos, this));
}

void DevolucionesPantalla::elegirRango_() { piezas_almacen::elegirPeriodoDe(this, c_.data(), kOrigenDevolucionesPantalla); }

// A row of 0 or more means the event chose that row; it is consumed here and anything else goes on
// to QWidget. The row works as an index into devoluciones because the model is filled from that
// same list in the same order.
bool DevolucionesPantalla::eventFilter(QObject* objeto, QEvent* evento) {
    const int fila = filaElegidaConEnter(lista_, objeto, evento);
    if (fila >= 0 && c_) {
        lanzar(c_->verPdf(c_->devoluciones.value().value(fila).idDevolucion), kOrigenDevolucionesPantalla);
        return true;
    }
    return QWidget::eventFilter(objeto, evento);
}

} // namespace nuvra
