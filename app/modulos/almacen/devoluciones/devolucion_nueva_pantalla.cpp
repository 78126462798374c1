/*
 * Builds the form for returning goods to a supplier and keeps it in step with
 * DevolucionNuevaController, which holds the draft. Edits in the fields are written to the
 * controller, and reactive blocks repaint the supplier, debt, lines and totals from it. Each
 * article row is painted by a delegate whose buttons are not widgets but rectangles, computed by
 * one function for painting, clicks and tooltips. The list does not scroll by itself: its height
 * is set to the sum of its rows, which depends on the width because texts wrap, so it is measured
 * again after a change of data or width.
 */
#include "modulos/almacen/devoluciones/devolucion_nueva_pantalla.h"

#include "core/formato/formato_moneda.h"
#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_modulo_responsive_scaffold.h"
#include "core/ui/modelo_lista.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "marco/registro.h"
#include "modulos/almacen/compartido/piezas_almacen.h"
#include "modulos/almacen/devoluciones/devoluciones_controller.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace nuvra {

namespace {

const QString kOrigenDevolucionNueva = QStringLiteral("DevolucionNueva");

enum RolLineaDevolucion { RolDetalleLineaDev = Qt::UserRole + 1, RolExcedeLineaDev, RolCantidadLineaDev };

class ModeloLineasDevolucion : public ModeloLista<DevolucionLineaCaptura> {
public:
    using ModeloLista::ModeloLista;
    // Adds the cost to the detail text. Set it before the rows are shown, as changing it sends no
    // notice to the view.
    bool conCostos = false;

protected:
    QVariant dato(const DevolucionLineaCaptura& l, int rol) const override {
        switch (rol) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return l.nombre;
        case RolDetalleLineaDev: {
            QStringList partes;
            if (!l.sku.isEmpty()) partes << l.sku;
            partes << QStringLiteral("Stock ") + cantidadAlmacen(l.stock);
            // Order of the parts: SKU, stock, cost, series. Stock is present in every row, so the
            // detail is not empty even for an article with no SKU or series.
            if (conCostos) partes << formatoMoneda(l.costo);
            if (!l.series.isEmpty()) partes << QStringLiteral("Series: ") + l.series.join(QStringLiteral(", "));
            return partes.join(QStringLiteral(" · "));
        }
        case RolExcedeLineaDev:
            // Strictly greater: returning 5 of 5 is within stock, 6 of 5 turns the detail to the
            // error colour.
            return l.cantidad > l.stock;
        case RolCantidadLineaDev:
            return cantidadAlmacen(l.cantidad);
        default:
            return {};
        }
    }
};

// The value ninguno has no rectangle and triggers nothing; it lets the switches cover a "no
// button" case.
enum class BotonLineaDevolucion { ninguno, series, menos, mas };

// Un renglón de la devolución: nombre y detalle (en el color de error si la cantidad pasa la
// existencia) y al final los botones de series, menos y más con la cantidad en medio.
class DelegadoLineaDevolucion : public QStyledItemDelegate {
public:
    using Accion = std::function<void(int fila, BotonLineaDevolucion boton)>;
    // The action is called without a check, so it must hold a callable. The view may be null at
    // first and be supplied later with ponerVista().
    DelegadoLineaDevolucion(Accion accion, QAbstractItemView* vista)
        : QStyledItemDelegate(vista)
        , accion_(std::move(accion))
        , vista_(vista) {}
    void ponerVista(QAbstractItemView* vista) { vista_ = vista; }

    static constexpr int kAire = 6, kBoton = 36, kCantidad = 44;

    static QFont fuente(RolTexto rol) { return AppTheme::actual().fuente(rol); }

    // Single source for the button positions, laid out from the right edge. For a row at 0,0 of
    // 400 × 62, the inner right edge is 391, so plus starts at 356, minus at 276 and series at
    // 236, all at y = 9. The 44 px between minus and plus are left for the quantity. ninguno
    // returns an empty rectangle, which contains no point.
    static QRect rectBoton(const QRect& fila, BotonLineaDevolucion b) {
        const QRect dentro = fila.adjusted(8, 0, -8, -kAire);
        const int y = dentro.center().y() - kBoton / 2;
        const int mas = dentro.right() - kBoton + 1;
        const int menos = mas - kCantidad - kBoton;
        const int series = menos - kBoton - 4;
        switch (b) {
        case BotonLineaDevolucion::mas:
            return {mas, y, kBoton, kBoton};
        case BotonLineaDevolucion::menos:
            return {menos, y, kBoton, kBoton};
        case BotonLineaDevolucion::series:
            return {series, y, kBoton, kBoton};
        case BotonLineaDevolucion::ninguno:
            break;
        }
        return {};
    }

    // El ancho del texto: lo que dejan los botones en la vista. Nombre y detalle bajan de
    // renglón en lugar de cortarse, así los importes se leen enteros a cualquier ancho.
    int anchoTexto(const QRect& fila) const {
        // In that 400 px row the text gets 236 - 8 - 12 = 216 px. The floor of 40 keeps the width
        // positive in a very narrow view, where the subtraction could go below zero and the
        // wrapping would have no usable width.
        return qMax(40, rectBoton(fila, BotonLineaDevolucion::series).left() - 8 - (fila.left() + 12));
    }
    QRect filaEnVista(const QStyleOptionViewItem& o) const {
        const int ancho = vista_ ? vista_->viewport()->width() : o.rect.width();
        return {0, 0, ancho, 200};
    }

    // Measures with the same fonts, wrap flag and width rule as paint(); if they diverge, text is
    // cut or leaves a hole. The content is at least one button high, so the smallest row is 10 +
    // 36 + 10 + 6 = 62. The 10000 is just a height large enough for the wrapped text not to be
    // limited.
    QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        const QRect fila = filaEnVista(o);
        const int ancho = anchoTexto(fila);
        const int alto = QFontMetrics(fuente(RolTexto::tituloPequeno))
                             .boundingRect(0, 0, ancho, 10000, Qt::TextWordWrap, i.data(Qt::DisplayRole).toString())
                             .height() +
                         2 +
                         QFontMetrics(fuente(RolTexto::cuerpoPequeno))
                             .boundingRect(0, 0, ancho, 10000, Qt::TextWordWrap, i.data(RolDetalleLineaDev).toString())
                             .height();
        return {fila.width(), 10 + qMax(alto, kBoton) + 10 + kAire};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        const auto& t = AppTheme::actual();
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const QRect tarjeta = o.rect.adjusted(0, 0, 0, -kAire);
        pintarTarjetaDeLista(p, tarjeta, o.state.testFlag(QStyle::State_HasFocus));
        const auto icono = [&](BotonLineaDevolucion b, const QString& nombre) {
            const QRect r = rectBoton(o.rect, b);
            // The 7 px inset on each side leaves 22 px of the 36 px button, the size the icon is
            // requested at; the whole 36 px still respond to the click.
            iconoMaterial(nombre, t.colores.primary, 22).paint(p, r.adjusted(7, 7, -7, -7));
        };
        icono(BotonLineaDevolucion::series, QStringLiteral("push_pin"));
        icono(BotonLineaDevolucion::menos, QStringLiteral("remove_circle_outline"));
        icono(BotonLineaDevolucion::mas, QStringLiteral("add_circle_outline"));
        const QRect menos = rectBoton(o.rect, BotonLineaDevolucion::menos);
        const QFont fTit = fuente(RolTexto::tituloPequeno);
        const QFont fPeq = fuente(RolTexto::cuerpoPequeno);
        p->setFont(fTit);
        p->setPen(t.colores.onSurface);
        // The quantity fills the gap between both buttons. It starts one pixel after right(),
        // which in QRect is the last pixel still inside the minus button.
        p->drawText(QRect(menos.right() + 1, menos.top(), kCantidad, kBoton), Qt::AlignCenter,
                    i.data(RolCantidadLineaDev).toString());
        const int izquierda = tarjeta.left() + 12;
        const int ancho = anchoTexto(o.rect);
        const QString titulo = i.data(Qt::DisplayRole).toString();
        const QString detalle = i.data(RolDetalleLineaDev).toString();
        const QRect rTit = QFontMetrics(fTit).boundingRect(0, 0, ancho, 10000, Qt::TextWordWrap, titulo);
        const QRect rDet = QFontMetrics(fPeq).boundingRect(0, 0, ancho, 10000, Qt::TextWordWrap, detalle);
        const int alto = rTit.height() + 2 + rDet.height();
        // Name and detail are centred as one block. With heights of 20 and 16 the block is 38, the
        // row 64 and the card 58, which leaves 10 px above and below; a short text next to the
        // taller buttons gets more.
        const int arriba = tarjeta.top() + (tarjeta.height() - alto) / 2;
        p->drawText(QRect(izquierda, arriba, ancho, rTit.height()), Qt::AlignLeft | Qt::TextWordWrap, titulo);
        p->setFont(fPeq);
        p->setPen(i.data(RolExcedeLineaDev).toBool() ? t.colores.error : t.colores.onSurfaceVariant);
        p->drawText(QRect(izquierda, arriba + rTit.height() + 2, ancho, rDet.height()), Qt::AlignLeft | Qt::TextWordWrap,
                    detalle);
        p->restore();
    }

    // Acts on release, testing the same rectangles that were painted, since the mouse position and
    // o.rect share the viewport's coordinates. The buttons do not overlap, so the first hit is the
    // only one. Returning true marks the event as handled; a release elsewhere on the row returns
    // false and does nothing.
    bool editorEvent(QEvent* e, QAbstractItemModel* m, const QStyleOptionViewItem& o, const QModelIndex& i) override {
        if (e->type() != QEvent::MouseButtonRelease) return QStyledItemDelegate::editorEvent(e, m, o, i);
        const QPoint donde = static_cast<QMouseEvent*>(e)->position().toPoint();
        for (BotonLineaDevolucion b :
             {BotonLineaDevolucion::series, BotonLineaDevolucion::menos, BotonLineaDevolucion::mas}) {
            if (!rectBoton(o.rect, b).contains(donde)) continue;
            accion_(i.row(), b);
            return true;
        }
        return false;
    }

    bool helpEvent(QHelpEvent* e, QAbstractItemView* vista, const QStyleOptionViewItem& o,
                   const QModelIndex& i) override {
        // Just the series button has its own tooltip; other positions go to the base class.
        if (e->type() == QEvent::ToolTip && rectBoton(o.rect, BotonLineaDevolucion::series).contains(e->pos())) {
            QToolTip::showText(e->globalPos(), QStringLiteral("Series"), vista);
            return true;
        }
        return QStyledItemDelegate::helpEvent(e, vista, o, i);
    }

private:
    Accion accion_;
    QPointer<QAbstractItemView> vista_;
};

QCheckBox* interruptorDevolucion(const QString& texto, const QString& nombre) {
    auto* c = new QCheckBox(texto);
    c->setObjectName(nombre);
    c->setCursor(Qt::PointingHandCursor);
    return c;
}

} // namespace

// Makes the list as tall as its rows: two rows of 62 give 126 with the 2 extra pixels, and no rows
// give 0. As the vertical scroll bar is off, a height below the sum would hide the last rows. Call
// it after the model has its new rows, because the hints are read from there.
void DevolucionNuevaPantalla::ajustarAltoLista_() {
    int alto = 0;
    for (int i = 0; i < lista_->model()->rowCount(); ++i)
        alto += lista_->sizeHintForRow(i);
    lista_->setFixedHeight(alto > 0 ? alto + 2 : 0);
}

bool DevolucionNuevaPantalla::eventFilter(QObject* objeto, QEvent* evento) {
    if (lista_ && objeto == lista_->viewport() && evento->type() == QEvent::Resize) {
        auto* r = static_cast<QResizeEvent*>(evento);
        // Reacts to width alone. Setting the height also resizes the viewport, and answering that
        // would measure all rows again for nothing. When the event arrives the viewport already
        // has its new width, which is what the delegate measures with. The event is not consumed,
        // so the view still lays itself out.
        if (r->size().width() != r->oldSize().width()) ajustarAltoLista_();
    }
    return QWidget::eventFilter(objeto, evento);
}

DevolucionNuevaPantalla::DevolucionNuevaPantalla(QWidget* parent)
    : QWidget(parent)
    , c_(&buscar<DevolucionNuevaController>()) {
    setObjectName(QStringLiteral("devolucionNuevaPantalla"));
    QPointer<DevolucionNuevaController> c = c_;
    // Read once, when the screen is built; the model, the debt area and the total all use this
    // same value.
    const bool conCostos = DevolucionNuevaController::costosVisibles();
    auto* volver = piezas_almacen::botonVolver(this, [c] {
        if (c) c->regresar();
    });

    auto* datosCard = piezas_almacen::tarjeta(QStringLiteral("datosDevolucion"));
    auto* dv = new QVBoxLayout(datosCard);
    dv->setContentsMargins(16, 14, 16, 14);
    dv->setSpacing(8);
    dv->addWidget(piezas_almacen::etiqueta(QStringLiteral("Proveedor"), QStringLiteral("etiquetaProveedorDevolucion"),
                                           "etiquetaMediana"));
    auto* proveedor = new QComboBox;
    proveedor->setObjectName(QStringLiteral("cmbProveedorDevolucion"));
    proveedor->setAccessibleName(QStringLiteral("Proveedor"));
    dv->addWidget(proveedor);
    // activated fires for the user's choice and not for setCurrentIndex(), so refilling the combo
    // below does not overwrite the chosen supplier. An entry without data clears the choice.
    connect(proveedor, &QComboBox::activated, this, [c, proveedor](int i) {
        if (!c) return;
        const QVariant id = proveedor->itemData(i);
        c->idProveedor = id.isValid() ? std::optional<qint64>(id.toLongLong()) : std::nullopt;
    });
    dv->addWidget(piezas_almacen::etiqueta(QStringLiteral("Motivo (defecto, garantía, sobrante…)"),
                                           QStringLiteral("etiquetaMotivoDevolucion"), "etiquetaMediana"));
    auto* motivo = new QLineEdit;
    motivo->setObjectName(QStringLiteral("campoMotivoDevolucion"));
    motivo->setAccessibleName(QStringLiteral("Motivo (defecto, garantía, sobrante…)"));
    motivo->setMaxLength(200);
    // Restores the draft before connecting textChanged, so loading the text does not write it back
    // to the controller. The same order is used for the reference.
    motivo->setText(c->motivo.value());
    connect(motivo, &QLineEdit::textChanged, this, [c](const QString& t) {
        if (c) c->motivo = t;
    });
    dv->addWidget(motivo);
    dv->addWidget(piezas_almacen::etiqueta(QStringLiteral("Referencia / nota de crédito (opcional)"),
                                           QStringLiteral("etiquetaReferenciaDevolucion"), "etiquetaMediana"));
    auto* referencia = new QLineEdit;
    referencia->setObjectName(QStringLiteral("campoReferenciaDevolucion"));
    referencia->setAccessibleName(QStringLiteral("Referencia / nota de crédito (opcional)"));
    referencia->setMaxLength(80);
    referencia->setText(c->referencia.value());
    connect(referencia, &QLineEdit::textChanged, this, [c](const QString& t) {
        if (c) c->referencia = t;
    });
    dv->addWidget(referencia);
    auto* zonaDeuda = new QWidget;
    auto* zd = new QVBoxLayout(zonaDeuda);
    zd->setContentsMargins(0, 4, 0, 0);
    zd->setSpacing(0);
    auto* deuda = interruptorDevolucion(QStringLiteral("Descontar de lo que le debo"), QStringLiteral("chkDeudaDevolucion"));
    connect(deuda, &QCheckBox::toggled, this, [c](bool on) {
        if (c) c->aplicarADeuda = on;
    });
    auto* deudaActual = piezas_almacen::etiqueta({}, QStringLiteral("deudaActualDevolucion"), "cuerpoPequeno");
    deudaActual->setIndent(26);
    zd->addWidget(deuda);
    zd->addWidget(deudaActual);
    dv->addWidget(zonaDeuda);
    auto* negativo =
        interruptorDevolucion(QStringLiteral("Permitir dejar stock negativo"), QStringLiteral("chkNegativoDevolucion"));
    connect(negativo, &QCheckBox::toggled, this, [c](bool on) {
        if (c) c->permitirNegativo = on;
    });
    dv->addWidget(negativo);

    auto* articulosCard = piezas_almacen::tarjeta(QStringLiteral("articulosDevolucion"));
    auto* av = new QVBoxLayout(articulosCard);
    av->setContentsMargins(16, 14, 16, 14);
    av->setSpacing(8);
    auto* cabeza = new QHBoxLayout;
    cabeza->addWidget(piezas_almacen::etiqueta(QStringLiteral("Artículos"), QStringLiteral("tituloArticulosDevolucion"),
                                               "tituloMediano"),
                      1);
    auto* agregar = piezas_almacen::boton(QStringLiteral("Agregar"), QStringLiteral("btnAgregarDevolucion"),
                                          QStringLiteral("contorno"), QStringLiteral("add"));
    // Keeps the layout from squeezing the button below the width its icon and label need.
    agregar->setMinimumWidth(agregar->sizeHint().width());
    connect(agregar, &QPushButton::clicked, this, [this, c] {
        if (c) lanzar(c->agregarArticulo(this), kOrigenDevolucionNueva);
    });
    cabeza->addWidget(agregar);
    av->addLayout(cabeza);
    auto* vacio = piezas_almacen::etiqueta(QStringLiteral("Aún no agregas artículos"), QStringLiteral("vacioDevolucion"));
    av->addWidget(vacio);
    auto* modelo = new ModeloLineasDevolucion(this);
    modelo->conCostos = conCostos;
    // Translates a painted button into a change of the draft. The row is looked up in the
    // controller's current list and checked against its bounds, since a click could refer to a row
    // that is gone. From there on the article id is used, not the row. Minus on a quantity of 3
    // asks for 2; the new value is handed to cambiarCantidad() without applying a limit here.
    auto accion = [this, c](int fila, BotonLineaDevolucion b) {
        if (!c) return;
        const QList<DevolucionLineaCaptura> ls = c->lineas.value();
        if (fila < 0 || fila >= ls.size()) return;
        const DevolucionLineaCaptura l = ls.at(fila);
        switch (b) {
        case BotonLineaDevolucion::series:
            lanzar(c->editarSeries(this, l.idArticulo), kOrigenDevolucionNueva);
            break;
        case BotonLineaDevolucion::menos:
            c->cambiarCantidad(l.idArticulo, l.cantidad - 1);
            break;
        case BotonLineaDevolucion::mas:
            c->cambiarCantidad(l.idArticulo, l.cantidad + 1);
            break;
        case BotonLineaDevolucion::ninguno:
            break;
        }
    };
    // List and delegate need each other: the list is created with the delegate, so the delegate
    // starts without a view and receives it right after.
    auto* delegado = new DelegadoLineaDevolucion(accion, nullptr);
    lista_ = piezas_almacen::listaTarjetas(QStringLiteral("listaLineasDevolucion"), modelo, delegado);
    delegado->ponerVista(lista_);
    // Las filas miden distinto según el ancho: con el ajuste de texto la vista las vuelve a
    // medir al cambiar de ancho, y la lista mide lo que suman.
    lista_->setWordWrap(true);
    // Rows are not selectable; the buttons still work because clicks reach the delegate through
    // editorEvent().
    lista_->setSelectionMode(QAbstractItemView::NoSelection);
    lista_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The filter goes on the viewport, not on the list, because the viewport's width is the one
    // the rows are measured with.
    lista_->viewport()->installEventFilter(this);
    av->addWidget(lista_);
    auto* total = piezas_almacen::etiqueta({}, QStringLiteral("totalDevolucion"), "tituloPequeno");
    total->setAlignment(Qt::AlignRight);
    av->addWidget(total);

    auto* guardar = piezas_almacen::boton(QStringLiteral("Guardar devolución"), QStringLiteral("btnGuardarDevolucion"),
                                          QStringLiteral("lleno"), QStringLiteral("save"));
    connect(guardar, &QPushButton::clicked, this, [c] {
        if (c) lanzar(c->guardar(), kOrigenDevolucionNueva);
    });
    // Disabled while saving, so a second click cannot send the same return again.
    observar(guardar, c->guardando, [guardar](bool ocupado) { guardar->setEnabled(!ocupado); });
    observar(negativo, c->permitirNegativo, [negativo](bool on) {
        // Writes the box only if it differs. The box also writes to the controller when toggled,
        // and this comparison stops the two from answering each other.
        if (negativo->isChecked() != on) negativo->setChecked(on);
    });

    // Rebuilds the combo whenever the values it reads change. clear() drops the selection, so it
    // has to be restored afterwards from the controller's id, not from the combo.
    parteReactiva(proveedor, [c, proveedor, zonaDeuda, deuda, deudaActual, conCostos] {
        const QList<Proveedor> lista = c->proveedores.value();
        const std::optional<qint64> elegido = c->idProveedor.value();
        proveedor->clear();
        for (const Proveedor& p : lista)
            if (p.idProveedor) proveedor->addItem(p.nombreProveedor, *p.idProveedor);
        // No choice, or an id missing from the list, gives -1, which leaves the combo with nothing
        // selected.
        proveedor->setCurrentIndex(elegido ? proveedor->findData(*elegido) : -1);
        const std::optional<Proveedor> p = c->proveedor();
        // The debt option needs both visible costs and a chosen supplier. Hiding the area does not
        // change the value of aplicarADeuda.
        zonaDeuda->setVisible(conCostos && p.has_value());
        if (p) deudaActual->setText(QStringLiteral("Deuda actual ") + formatoMoneda(p->deudaProveedor));
        const bool on = c->aplicarADeuda.value();
        if (deuda->isChecked() != on) deuda->setChecked(on);
    });
    // The order matters: the model is refilled first, then visibility is set, and the height is
    // computed last from the new rows. With no lines, the notice replaces both list and total.
    parteReactiva(lista_, [this, c, modelo, vacio, total, conCostos] {
        const QList<DevolucionLineaCaptura> ls = c->lineas.value();
        modelo->reemplazar(ls);
        vacio->setVisible(ls.isEmpty());
        lista_->setVisible(!ls.isEmpty());
        total->setVisible(!ls.isEmpty());
        ajustarAltoLista_();
        QString t = cantidadAlmacen(c->totalPiezas()) + QStringLiteral(" piezas");
        // The amount is added just when costs may be seen; otherwise the total shows pieces alone.
        if (conCostos) t += QStringLiteral(" · ") + formatoMoneda(c->totalCosto());
        total->setText(t);
    });

    AppModuloResponsiveScaffold::Datos datos;
    datos.tituloBarra = QStringLiteral("Nueva devolución");
    datos.tituloPanel = QStringLiteral("Devolver mercancía al proveedor");
    datos.descripcion =
        QStringLiteral("Elige proveedor y artículos. Al guardar se resta el stock y se genera el comprobante.");
    datos.botonInicial = volver;
    datos.entradas << datosCard << articulosCard << guardar;
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->addWidget(new AppModuloResponsiveScaffold(datos, this));
}

} // namespace nuvra
