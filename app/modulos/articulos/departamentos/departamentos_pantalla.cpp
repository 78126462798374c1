#include "modulos/articulos/departamentos/departamentos_pantalla.h"

#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_bar_accion_principal.h"
#include "core/ui/app_boton_mostrar_ocultos.h"
#include "core/ui/app_responsive_page_body.h"
#include "core/ui/app_titulo_appbar.h"
#include "core/ui/boton_icono.h"
#include "core/ui/indicador_circular.h"
#include "core/ui/modelo_lista.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "marco/registro.h"
#include "modulos/articulos/departamentos/departamentos_controller.h"

#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStackedLayout>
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
        return {fila.right() - kBoton, fila.top(), kBoton, fila.height()};
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {0, kAlto}; }

    void paint(QPainter* p, const QStyleOptionViewItem& op, const QModelIndex& i) const override {
        const auto& tema = AppTheme::actual().colores;
        const QRect r = op.rect;
        const bool oculto = i.data(Qt::UserRole).toBool();
        p->save();
        if (op.state & (QStyle::State_MouseOver | QStyle::State_HasFocus))
            p->fillRect(r, tema.surfaceContainerHigh);
        iconoMaterial(QStringLiteral("apartment"), oculto ? tema.outline : tema.primary, 24)
            .paint(p, QRect(r.left() + 16, r.center().y() - 12, 24, 24));
        QFont titulo = op.font;
        titulo.setPixelSize(15);
        QFont estado = op.font;
        estado.setPixelSize(13);
        const int x = r.left() + 56;
        const int ancho = boton(r).left() - 4 - x;
        const int altoTitulo = QFontMetrics(titulo).height();
        const int altoEstado = QFontMetrics(estado).height();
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
        if (i.row() + 1 < i.model()->rowCount()) {
            p->setPen(tema.outlineVariant);
            p->drawLine(x, r.bottom(), r.right(), r.bottom());
        }
        p->restore();
    }

    bool editorEvent(QEvent* e, QAbstractItemModel* m, const QStyleOptionViewItem& op,
                     const QModelIndex& i) override {
        if (e->type() == QEvent::MouseButtonRelease) {
            auto* raton = static_cast<QMouseEvent*>(e);
            if (raton->button() == Qt::LeftButton && boton(op.rect).contains(raton->position().toPoint())) {
                alMenu_(i.row(), boton(op.rect).bottomLeft());
                return true;
            }
        }
        if (e->type() == QEvent::KeyPress) {
            const int tecla = static_cast<QKeyEvent*>(e)->key();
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
    QPointer<DepartamentosController> pc(&c_);
    QPointer<DepartamentosPantalla> yo(this);
    if (!c_.contextoDialogos) c_.contextoDialogos = [yo]() -> QWidget* { return yo.data(); };
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);

    AppTituloAppbar::Opciones barra;
    auto* ocultos = new AppBotonMostrarOcultos(c_.mostrarOcultos, [pc](bool valor) {
        if (pc) pc->cambiarFiltroOcultos(valor);
    });
    ocultos->setObjectName(QStringLiteral("mostrarOcultosDepartamentos"));
    auto* recargar = new BotonIcono(QStringLiteral("refresh"), QStringLiteral("Recargar"),
                                    QStringLiteral("recargarDepartamentos"));
    connect(recargar, &QToolButton::clicked, this, [pc] {
        if (pc) lanzar(pc->cargarDepartamentos(), kOrigenDepartamentosPantalla);
    });
    auto* nuevo = new AppBarAccionPrincipal(
        QStringLiteral("add"), QStringLiteral("Nuevo departamento"),
        [pc] {
            if (pc) lanzar(pc->abrirDialogoCrear(), kOrigenDepartamentosPantalla);
        },
        QStringLiteral("nuevoDepartamento"), 520);
    barra.acciones = {ocultos, recargar, nuevo};
    raiz->addWidget(new AppTituloAppbar(QStringLiteral("Departamentos"), barra, this));

    auto* contenido = new QWidget;
    auto* pila = new QStackedLayout(contenido);
    auto* cargando = new QWidget;
    (new QVBoxLayout(cargando))->addWidget(new IndicadorCircular(40, 4), 0, Qt::AlignCenter);
    auto* vacio = new QLabel(QStringLiteral("No hay departamentos"));
    vacio->setObjectName(QStringLiteral("sinDepartamentos"));
    vacio->setAlignment(Qt::AlignCenter);
    lista_ = new QListView;
    lista_->setObjectName(QStringLiteral("listaDepartamentos"));
    auto* modelo = new ModeloDepartamentos(lista_);
    lista_->setModel(modelo);
    lista_->setItemDelegate(
        new DelegadoDepartamento(lista_, [this](int fila, QPoint donde) { abrirMenuDe(fila, donde); }));
    lista_->setFrameShape(QFrame::NoFrame);
    lista_->setUniformItemSizes(true);
    lista_->setMouseTracking(true);
    lista_->setSelectionMode(QAbstractItemView::NoSelection);
    lista_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    lista_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pila->addWidget(cargando);
    pila->addWidget(vacio);
    pila->addWidget(lista_);

    observar(lista_, c_.departamentos, [modelo](const QList<Departamento>& d) { modelo->reemplazar(d); });
    parteReactiva(contenido, [pc, pila, cargando, vacio, this] {
        if (!pc) return;
        const bool sinFilas = pc->departamentos.value().isEmpty();
        if (pc->cargando.value() && sinFilas)
            pila->setCurrentWidget(cargando);
        else if (sinFilas)
            pila->setCurrentWidget(vacio);
        else
            pila->setCurrentWidget(lista_);
    });

    raiz->addWidget(
        new AppResponsivePageBody(
            QStringLiteral("CRUD de departamentos"),
            QStringLiteral("Crea, edita, oculta o elimina departamentos para clasificar artículos."),
            contenido, 920, true),
        1);
}

void DepartamentosPantalla::abrirMenuDe(int fila, const QPoint& dondeEnLista) {
    auto* modelo = static_cast<ModeloDepartamentos*>(lista_->model());
    if (fila < 0 || fila >= modelo->rowCount()) return;
    const Departamento d = modelo->en(fila);
    QPointer<DepartamentosController> pc(&c_);
    auto* menu = new QMenu(lista_);
    menu->setObjectName(QStringLiteral("menuDepartamento"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const std::pair<const char*, const char*> entradas[] = {
        {"Editar", "editar"}, {"Ocultar", "ocultar"}, {"Eliminar permanente", "eliminar"}};
    for (const auto& [texto, valor] : entradas) {
        QAction* a = menu->addAction(QString::fromUtf8(texto));
        a->setObjectName(QString::fromLatin1(valor));
        a->setData(QString::fromLatin1(valor));
    }
    connect(menu, &QMenu::triggered, this, [pc, d](QAction* a) {
        // Un renglón sin id no hace nada con su menú.
        if (!pc || !d.idDepartamento) return;
        const QString v = a->data().toString();
        if (v == u"editar")
            lanzar(pc->abrirDialogoEditar(d), kOrigenDepartamentosPantalla);
        else if (v == u"ocultar")
            lanzar(pc->ocultarDepartamento(*d.idDepartamento), kOrigenDepartamentosPantalla);
        else if (v == u"eliminar")
            lanzar(pc->eliminarDepartamentoPermanente(*d.idDepartamento), kOrigenDepartamentosPantalla);
    });
    menu->popup(lista_->viewport()->mapToGlobal(dondeEnLista));
}

} // namespace nuvra
