/*
 * Shows the departments in a list view whose rows are painted by hand. The controller's
 * departamentos property feeds the model, which answers two roles, the name and the hidden state,
 * and the delegate draws rows from them. A click on a row's button, or a key on the current row,
 * goes from the delegate to abrirMenuDe, whose options start controller tasks; when those reload,
 * the property changes and the model is refilled. The page's own buttons start their tasks the
 * same way, through a weak pointer to the controller.
 */
#include "modulos/articulos/departamentos/departamentos_pantalla.h"

#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/menu_acciones_fila.h"
#include "core/ui/modelo_lista.h"
#include "core/ui/pagina_lista_ocultos.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "marco/registro.h"
#include "modulos/articulos/departamentos/departamentos_controller.h"

#include <QKeyEvent>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <functional>

namespace nuvra {

namespace {

const QString kOrigenDepartamentosPantalla = QStringLiteral("DepartamentosPantalla");

class ModeloDepartamentos : public ModeloLista<Departamento> {
public:
    using ModeloLista::ModeloLista;

protected:
    // UserRole carries the hidden state as a bool, which paint reads back with toBool(). Other
    // roles get an invalid QVariant, so the view falls back to its defaults for them.
    QVariant dato(const Departamento& d, int rol) const override {
        if (rol == Qt::DisplayRole) return d.nombreDepartamento;
        if (rol == Qt::UserRole) return DepartamentosController::estaOculto(d);
        return {};
    }
};

// Un renglón: el edificio (gris si está oculto), el nombre y su estado, y el botón de
// opciones al final, que el delegado atiende.
class DelegadoDepartamento : public QStyledItemDelegate {
public:
    static constexpr int kAlto = 62;
    static constexpr int kBoton = 48;

    DelegadoDepartamento(QObject* padre, std::function<void(int, QPoint)> alMenu)
        : QStyledItemDelegate(padre)
        , alMenu_(std::move(alMenu)) {}

    static QRect boton(const QRect& fila) {
        // Both paint and editorEvent use this rectangle, so the drawn button and its click area
        // stay together. In a row 400 wide starting at 0, right() is 399, so the button covers x
        // from 351 to 398.
        return {fila.right() - kBoton, fila.top(), kBoton, fila.height()};
    }

    // Only the height counts: in its default list mode, QListView stretches rows to the viewport,
    // so a width of 0 does no harm.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {0, kAlto}; }

    void paint(QPainter* p, const QStyleOptionViewItem& op, const QModelIndex& i) const override {
        const auto& tema = AppTheme::actual().colores;
        const QRect r = op.rect;
        const bool oculto = i.data(Qt::UserRole).toBool();
        // The view uses one painter for the rows it draws, so font and pen changes are undone by
        // the restore() at the end.
        p->save();
        // The focus state gets the same background as the mouse, which shows keyboard users the
        // row their keys will act on.
        if (op.state & (QStyle::State_MouseOver | QStyle::State_HasFocus))
            p->fillRect(r, tema.surfaceContainerHigh);
        iconoMaterial(QStringLiteral("apartment"), oculto ? tema.outline : tema.primary, 24)
            .paint(p, QRect(r.left() + 16, r.center().y() - 12, 24, 24));
        QFont titulo = op.font;
        titulo.setPixelSize(15);
        QFont estado = op.font;
        estado.setPixelSize(13);
        // The text starts after a margin of 16, the icon's 24 and a gap of 16. With the 400-wide
        // row above, ancho is 351 - 4 - 56 = 291, so long names are elided before they reach the
        // button.
        const int x = r.left() + 56;
        const int ancho = boton(r).left() - 4 - x;
        const int altoTitulo = QFontMetrics(titulo).height();
        const int altoEstado = QFontMetrics(estado).height();
        // Centres the two lines and their gap of 2 as one block. In a row of 62 at top 0 the
        // centre is 30; with line heights of 18 and 16 the block is 36, so the name starts at 12
        // and the state at 32.
        const int y = r.center().y() - (altoTitulo + 2 + altoEstado) / 2;
        p->setFont(titulo);
        p->setPen(tema.onSurface);
        p->drawText(QRect(x, y, ancho, altoTitulo), Qt::AlignVCenter | Qt::AlignLeft,
                    QFontMetrics(titulo).elidedText(i.data().toString(), Qt::ElideRight, ancho));
        p->setFont(estado);
        p->setPen(tema.onSurfaceVariant);
        p->drawText(QRect(x, y + altoTitulo + 2, ancho, altoEstado), Qt::AlignVCenter | Qt::AlignLeft,
                    oculto ? QStringLiteral("Estado: oculto") : QStringLiteral("Estado: visible"));
        const QRect b = boton(r);
        iconoMaterial(QStringLiteral("more_vert"), tema.onSurfaceVariant, 22)
            .paint(p, QRect(b.center().x() - 11, b.center().y() - 11, 22, 22));
        // The last row gets no separator; in the others it starts at the text's left edge, not
        // under the icon.
        if (i.row() + 1 < i.model()->rowCount()) {
            p->setPen(tema.outlineVariant);
            p->drawLine(x, r.bottom(), r.right(), r.bottom());
        }
        p->restore();
    }

    bool editorEvent(QEvent* e, QAbstractItemModel* m, const QStyleOptionViewItem& op,
                     const QModelIndex& i) override {
        // Acts on the release of the left button, and only inside the button's rectangle; other
        // releases go on to the base class. Returning true marks the event as handled.
        if (e->type() == QEvent::MouseButtonRelease) {
            auto* raton = static_cast<QMouseEvent*>(e);
            if (raton->button() == Qt::LeftButton && boton(op.rect).contains(raton->position().toPoint())) {
                alMenu_(i.row(), boton(op.rect).bottomLeft());
                return true;
            }
        }
        if (e->type() == QEvent::KeyPress) {
            const int tecla = static_cast<QKeyEvent*>(e)->key();
            // Gives the keyboard the same menu at the same point as a click on the button.
            if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter || tecla == Qt::Key_Menu) {
                alMenu_(i.row(), boton(op.rect).bottomLeft());
                return true;
            }
        }
        return QStyledItemDelegate::editorEvent(e, m, op, i);
    }

private:
    std::function<void(int, QPoint)> alMenu_;
};

} // namespace

DepartamentosPantalla::DepartamentosPantalla(QWidget* parent)
    : QWidget(parent)
    , c_(buscar<DepartamentosController>()) {
    setObjectName(QStringLiteral("departamentosPantalla"));
    // The callbacks below are stored by the page and their work runs later, so they check a weak
    // pointer instead of using c_ directly.
    QPointer<DepartamentosController> pc(&c_);
    auto* raiz = pagina_lista_ocultos::armarPagina(
        this, c_,
        {
            .titulo = QStringLiteral("Departamentos"),
            .nombreOcultos = QStringLiteral("mostrarOcultosDepartamentos"),
            .nombreRecargar = QStringLiteral("recargarDepartamentos"),
            .etiquetaNuevo = QStringLiteral("Nuevo departamento"),
            .nombreNuevo = QStringLiteral("nuevoDepartamento"),
            .alRecargar =
                [pc] {
                    if (pc) lanzar(pc->cargarDepartamentos(), kOrigenDepartamentosPantalla);
                },
            .alNuevo =
                [pc] {
                    if (pc) lanzar(pc->abrirDialogoCrear(), kOrigenDepartamentosPantalla);
                },
        });

    lista_ = new QListView;
    lista_->setObjectName(QStringLiteral("listaDepartamentos"));
    // Neither setModel nor setItemDelegate takes ownership, so the model and the delegate get the
    // list as parent and are destroyed with it.
    auto* modelo = new ModeloDepartamentos(lista_);
    lista_->setModel(modelo);
    lista_->setItemDelegate(
        new DelegadoDepartamento(lista_, [this](int fila, QPoint donde) { abrirMenuDe(fila, donde); }));
    lista_->setFrameShape(QFrame::NoFrame);
    // Valid because sizeHint gives the same height to all rows; rows of varying height would break
    // the layout.
    lista_->setUniformItemSizes(true);
    // Without mouse tracking the view gets moves only while a button is held, and the hover
    // background in paint depends on them.
    lista_->setMouseTracking(true);
    lista_->setSelectionMode(QAbstractItemView::NoSelection);
    lista_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    lista_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    observar(lista_, c_.departamentos, [modelo](const QList<Departamento>& d) { modelo->reemplazar(d); });

    pagina_lista_ocultos::agregarCuerpo(
        raiz, lista_, c_, c_.departamentos,
        {
            .titulo = QStringLiteral("CRUD de departamentos"),
            .subtitulo = QStringLiteral("Crea, edita, oculta o elimina departamentos para clasificar artículos."),
            .textoVacio = QStringLiteral("No hay departamentos"),
            .nombreVacio = QStringLiteral("sinDepartamentos"),
        });
}

// The point is in viewport coordinates, as the delegate's row rectangles are, and is mapped to the
// screen from the viewport, not from the list widget. The cast relies on the constructor having
// installed this model type.
void DepartamentosPantalla::abrirMenuDe(int fila, const QPoint& dondeEnLista) {
    auto* modelo = static_cast<ModeloDepartamentos*>(lista_->model());
    if (fila < 0 || fila >= modelo->rowCount()) return;
    // Copied because the list may be reloaded while the menu is open; by then the row number could
    // point to another department.
    const Departamento d = modelo->en(fila);
    QPointer<DepartamentosController> pc(&c_);
    abrirMenuAccionesFila(
        lista_, QStringLiteral("menuDepartamento"),
        {{"Editar", "editar"}, {"Ocultar", "ocultar"}, {"Eliminar permanente", "eliminar"}}, this,
        [pc, d](const QString& v) {
            // Un renglón sin id no hace nada con su menú.
            if (!pc || !d.idDepartamento) return;
            // These values must match the second item of the pairs above; one that matches none
            // does nothing.
            if (v == u"editar")
                lanzar(pc->abrirDialogoEditar(d), kOrigenDepartamentosPantalla);
            else if (v == u"ocultar")
                lanzar(pc->ocultarDepartamento(*d.idDepartamento), kOrigenDepartamentosPantalla);
            else if (v == u"eliminar")
                lanzar(pc->eliminarDepartamentoPermanente(*d.idDepartamento), kOrigenDepartamentosPantalla);
        },
        lista_->viewport()->mapToGlobal(dondeEnLista));
}

} // namespace nuvra
