#include "modulos/articulos/compatibilidad/compatibilidad_articulos_pantalla.h"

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
#include "modulos/articulos/compatibilidad/compatibilidad_articulos_controller.h"

#include <QEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStackedLayout>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace nuvra {

namespace {

const QString kOrigenPantallaCompatibilidad = QStringLiteral("CompatibilidadArticulosPantalla");
constexpr int kAltoRenglon = 64;
constexpr int kAnchoBotonMenu = 48;

class ModeloGruposCompatibilidad : public ModeloLista<GrupoCompatibilidad> {
public:
    using ModeloLista::ModeloLista;
    static constexpr int RolOculto = Qt::UserRole + 1;

protected:
    QVariant dato(const GrupoCompatibilidad& g, int rol) const override {
        const bool oculto = CompatibilidadArticulosController::estaOculto(g);
        if (rol == Qt::DisplayRole) return g.nombreGrupoCompatibilidad;
        if (rol == Qt::ToolTipRole)
            return oculto ? QStringLiteral("Estado: oculto") : QStringLiteral("Estado: visible");
        if (rol == RolOculto) return oculto;
        return {};
    }
};

QRect rectBotonMenu(const QRect& renglon) {
    return QRect(renglon.right() - kAnchoBotonMenu, renglon.top(), kAnchoBotonMenu, renglon.height());
}

// El renglón de un grupo: el icono (gris si está oculto), el nombre, su estado, el botón de
// opciones a la derecha y la línea que lo separa del siguiente.
class DelegadoGrupoCompatibilidad : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return {0, kAltoRenglon};
    }
    void paint(QPainter* p, const QStyleOptionViewItem& op, const QModelIndex& i) const override {
        const auto& col = AppTheme::actual().colores;
        p->save();
        const QRect r = op.rect;
        if (op.state.testFlag(QStyle::State_HasFocus) || op.state.testFlag(QStyle::State_MouseOver))
            p->fillRect(r, col.surfaceContainerHighest);
        const bool oculto = i.data(ModeloGruposCompatibilidad::RolOculto).toBool();
        iconoMaterial(QStringLiteral("hub"), oculto ? col.outline : col.primary, 24)
            .paint(p, QRect(r.left() + 16, r.center().y() - 12, 24, 24));
        const QRect texto = r.adjusted(56, 10, -kAnchoBotonMenu - 4, -10);
        QFont nombre = op.font;
        nombre.setPixelSize(15);
        const QFontMetrics fmN(nombre);
        QFont estado = op.font;
        estado.setPixelSize(13);
        const QFontMetrics fmE(estado);
        const int alto = fmN.height() + 2 + fmE.height();
        int y = texto.center().y() - alto / 2;
        p->setFont(nombre);
        p->setPen(col.onSurface);
        p->drawText(QRect(texto.left(), y, texto.width(), fmN.height()), Qt::AlignLeft | Qt::AlignVCenter,
                    fmN.elidedText(i.data(Qt::DisplayRole).toString(), Qt::ElideRight, texto.width()));
        y += fmN.height() + 2;
        p->setFont(estado);
        p->setPen(col.onSurfaceVariant);
        p->drawText(QRect(texto.left(), y, texto.width(), fmE.height()), Qt::AlignLeft | Qt::AlignVCenter,
                    i.data(Qt::ToolTipRole).toString());
        const QRect menu = rectBotonMenu(r);
        iconoMaterial(QStringLiteral("more_vert"), col.onSurfaceVariant, 22)
            .paint(p, QRect(menu.center().x() - 11, menu.center().y() - 11, 22, 22));
        if (i.row() + 1 < i.model()->rowCount()) {
            p->setPen(col.outlineVariant);
            p->drawLine(r.left() + 56, r.bottom(), r.right(), r.bottom());
        }
        p->restore();
    }
};

} // namespace

CompatibilidadArticulosPantalla::CompatibilidadArticulosPantalla(QWidget* parent)
    : QWidget(parent)
    , c_(buscar<CompatibilidadArticulosController>()) {
    setObjectName(QStringLiteral("compatibilidadArticulosPantalla"));
    QPointer<CompatibilidadArticulosController> pc(&c_);
    QPointer<CompatibilidadArticulosPantalla> yo(this);
    if (!c_.contextoDialogos) c_.contextoDialogos = [yo]() -> QWidget* { return yo.data(); };
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);

    AppTituloAppbar::Opciones ob;
    auto* ocultos = new AppBotonMostrarOcultos(c_.mostrarOcultos, [pc](bool valor) {
        if (pc) lanzar(pc->cambiarFiltroOcultos(valor), kOrigenPantallaCompatibilidad);
    });
    ocultos->setObjectName(QStringLiteral("mostrarOcultosCompatibilidad"));
    auto* recargar = new BotonIcono(QStringLiteral("refresh"), QStringLiteral("Recargar"),
                                    QStringLiteral("recargarCompatibilidad"));
    connect(recargar, &QToolButton::clicked, this, [pc] {
        if (pc) lanzar(pc->cargarGrupos(), kOrigenPantallaCompatibilidad);
    });
    auto* nuevo = new AppBarAccionPrincipal(
        QStringLiteral("add"), QStringLiteral("Nuevo grupo"),
        [pc] {
            if (pc) lanzar(pc->abrirDialogoCrear(), kOrigenPantallaCompatibilidad);
        },
        QStringLiteral("nuevoGrupoCompatibilidad"), 520);
    ob.acciones = {ocultos, recargar, nuevo};
    raiz->addWidget(new AppTituloAppbar(QStringLiteral("Compatibilidad"), ob, this));

    auto* contenido = new QWidget;
    auto* pila = new QStackedLayout(contenido);
    auto* girando = new QWidget;
    auto* colGira = new QVBoxLayout(girando);
    colGira->addWidget(new IndicadorCircular(40, 4), 0, Qt::AlignCenter);
    auto* vacio = new QLabel(QStringLiteral("No hay grupos de compatibilidad"));
    vacio->setObjectName(QStringLiteral("sinGruposCompatibilidad"));
    vacio->setAlignment(Qt::AlignCenter);
    vacio->setWordWrap(true);
    lista_ = new QListView;
    lista_->setObjectName(QStringLiteral("listaGruposCompatibilidad"));
    auto* modelo = new ModeloGruposCompatibilidad(lista_);
    lista_->setModel(modelo);
    lista_->setItemDelegate(new DelegadoGrupoCompatibilidad(lista_));
    lista_->setFrameShape(QFrame::NoFrame);
    lista_->setUniformItemSizes(true);
    lista_->setMouseTracking(true);
    lista_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lista_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    lista_->setSelectionMode(QAbstractItemView::NoSelection);
    // El botón de opciones de cada renglón abre su menú; con el teclado, Enter.
    lista_->installEventFilter(this);
    lista_->viewport()->installEventFilter(this);
    pila->addWidget(girando);
    pila->addWidget(vacio);
    pila->addWidget(lista_);

    observar(lista_, c_.grupos, [modelo](const QList<GrupoCompatibilidad>& g) { modelo->reemplazar(g); });
    parteReactiva(contenido, [pc, pila, girando, vacio, this] {
        if (!pc) return;
        const bool sinGrupos = pc->grupos.value().isEmpty();
        const bool cargando = pc->cargando.value();
        pila->setCurrentWidget(cargando && sinGrupos ? girando
                               : sinGrupos           ? static_cast<QWidget*>(vacio)
                                                     : lista_);
    });

    raiz->addWidget(
        new AppResponsivePageBody(
            QStringLiteral("Grupos de compatibilidad"),
            QStringLiteral("Crea tantos nombres como necesites para organizar la compatibilidad de tus "
                           "productos."),
            contenido, 920, true),
        1);
}

bool CompatibilidadArticulosPantalla::eventFilter(QObject* objeto, QEvent* evento) {
    if (const int fila = filaElegidaConEnter(lista_, objeto, evento); fila >= 0) {
        abrirMenuDe(fila);
        return true;
    }
    if (objeto == lista_->viewport() && evento->type() == QEvent::MouseButtonRelease) {
        const auto* raton = static_cast<QMouseEvent*>(evento);
        const QModelIndex i = lista_->indexAt(raton->position().toPoint());
        if (raton->button() == Qt::LeftButton && i.isValid() &&
            rectBotonMenu(lista_->visualRect(i)).contains(raton->position().toPoint()))
            abrirMenuDe(i.row());
    }
    return QWidget::eventFilter(objeto, evento);
}

void CompatibilidadArticulosPantalla::abrirMenuDe(int fila) {
    auto* modelo = static_cast<ModeloGruposCompatibilidad*>(lista_->model());
    if (fila < 0 || fila >= modelo->rowCount()) return;
    const GrupoCompatibilidad grupo = modelo->en(fila);
    QPointer<CompatibilidadArticulosController> pc(&c_);
    auto* menu = new QMenu(lista_);
    menu->setObjectName(QStringLiteral("menuGrupoCompatibilidad"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const std::pair<QString, QString> opciones[] = {
        {QStringLiteral("Editar"), QStringLiteral("editar")},
        {QStringLiteral("Ocultar"), QStringLiteral("ocultar")},
        {QStringLiteral("Eliminar permanente"), QStringLiteral("eliminar")},
    };
    for (const auto& [texto, valor] : opciones) {
        QAction* a = menu->addAction(texto);
        a->setObjectName(valor);
        connect(a, &QAction::triggered, this, [pc, grupo, v = valor] {
            // Un grupo sin id no se puede tocar.
            if (!pc || !grupo.idGrupoCompatibilidad) return;
            const qint64 id = *grupo.idGrupoCompatibilidad;
            if (v == u"editar")
                lanzar(pc->abrirDialogoEditar(grupo), kOrigenPantallaCompatibilidad);
            else if (v == u"ocultar")
                lanzar(pc->ocultar(id), kOrigenPantallaCompatibilidad);
            else
                lanzar(pc->eliminarPermanente(id), kOrigenPantallaCompatibilidad);
        });
    }
    const QRect renglon = lista_->visualRect(modelo->index(fila));
    menu->popup(lista_->viewport()->mapToGlobal(rectBotonMenu(renglon).bottomLeft()));
}

} // namespace nuvra
