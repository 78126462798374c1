/*
 * Shows the controller's users as hand-painted cards and turns clicks and keys into controller
 * calls. Data flows one way: `usuarios` fills the model, the delegate paints from the model's
 * roles, and a user action launches a coroutine whose outcome returns through the same properties.
 * The cards contain no child widgets, so the event filter works out from the click position
 * whether the menu or the card was hit. Painting, hit testing and menu placement therefore all
 * rely on `zonaMenu`.
 */
#include "modulos/usuarios/administracion_usuarios_pantalla.h"

#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_responsive_page_body.h"
#include "core/ui/app_textfield_redondeado.h"
#include "core/ui/app_titulo_appbar.h"
#include "core/ui/boton_icono.h"
#include "core/ui/indicador_circular.h"
#include "core/ui/modelo_lista.h"
#include "core/ui/recarga_con_rueda.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "marco/registro.h"
#include "modulos/almacen/compartido/piezas_almacen.h"
#include "modulos/usuarios/administracion_usuarios_controller.h"
#include "modulos/usuarios/renglones_cortados.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace nuvra {

namespace {

const QString kOrigenPantallaUsuarios = QStringLiteral("AdministracionUsuariosPantalla");

// These start above Qt::UserRole to stay clear of Qt's own roles, and must differ from each other,
// because the delegate asks the model for each piece by this number.
constexpr int kRolSubtituloUsuario = Qt::UserRole + 1;
constexpr int kRolInicialUsuario = Qt::UserRole + 2;
constexpr int kRolActivoUsuario = Qt::UserRole + 3;

constexpr int kSeparacionUsuario = 4;
constexpr int kRellenoUsuario = 12;
constexpr int kAvatarUsuario = 40;
constexpr int kBotonMenuUsuario = 36;
// Tarjeta de tres renglones: el nombre y dos para el subtítulo.
constexpr int kAltoTarjetaUsuario = 84;

// Texts are worked out from the user on each request and not stored, so replacing the list is
// enough to refresh them. An unknown role gets an invalid QVariant, which Qt reads as no data.
class ModeloUsuariosAdmin : public ModeloLista<UsuarioAdmin> {
public:
    using ModeloLista::ModeloLista;

protected:
    QVariant dato(const UsuarioAdmin& u, int rol) const override {
        switch (rol) {
        case Qt::DisplayRole:
            return u.nombreParaMostrar();
        case kRolSubtituloUsuario:
            return AdministracionUsuariosController::subtitulo(u);
        case kRolInicialUsuario:
            return AdministracionUsuariosController::inicialAvatar(u);
        case kRolActivoUsuario:
            return u.estaActivo();
        default:
            return {};
        }
    }
};

QFont fuenteUsuario(const QFont& base, int px, bool negritas) {
    QFont f = base;
    f.setPixelSize(px);
    if (negritas) f.setWeight(QFont::DemiBold);
    return f;
}

class DelegadoUsuarioAdmin : public QStyledItemDelegate {
public:
    QSize sizeHint(const QStyleOptionViewItem& op, const QModelIndex&) const override {
        // 84 for the card plus 4 above and 4 below makes rows 92 high; the width never goes under
        // 200.
        return {std::max(200, op.rect.width()), kAltoTarjetaUsuario + 2 * kSeparacionUsuario};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& op, const QModelIndex& i) const override {
        const auto& tema = AppTheme::actual();
        const auto& col = tema.colores;
        // The view uses the same painter for the other rows, so pen, brush, font and hints must be
        // put back by the `restore` at the end.
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const QRect tarjeta = op.rect.adjusted(0, kSeparacionUsuario, 0, -kSeparacionUsuario);
        pintarTarjetaDeLista(p, tarjeta, op.state.testFlag(QStyle::State_HasFocus));

        const bool activo = i.data(kRolActivoUsuario).toBool();
        const QRect avatar(tarjeta.left() + kRellenoUsuario, tarjeta.center().y() - kAvatarUsuario / 2,
                           kAvatarUsuario, kAvatarUsuario);
        p->setPen(Qt::NoPen);
        p->setBrush(activo ? col.primaryContainer : col.surfaceContainerHighest);
        p->drawEllipse(avatar);
        p->setPen(activo ? col.onPrimaryContainer : col.onSurfaceVariant);
        p->setFont(fuenteUsuario(op.font, 17, true));
        p->drawText(avatar, Qt::AlignCenter, i.data(kRolInicialUsuario).toString());

        // In a card 600 wide starting at 0, the avatar spans 12 to 51, so the text starts at 65.
        // Its width is 599 - 12 - 36 - 65 = 486, which ends it at 550, short of the menu button at
        // 559.
        const int x = avatar.right() + 14;
        const QRect texto(x, tarjeta.top() + kRellenoUsuario,
                          tarjeta.right() - kRellenoUsuario - kBotonMenuUsuario - x,
                          tarjeta.height() - 2 * kRellenoUsuario);
        const QFont fT = fuenteUsuario(op.font, 15, true);
        p->setFont(fT);
        p->setPen(col.onSurface);
        // The text is measured with the same font it is painted in; with another one the cut would
        // fall in the wrong place.
        p->drawText(
            QRect(texto.left(), texto.top(), texto.width(), 22), Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetrics(fT).elidedText(i.data(Qt::DisplayRole).toString(), Qt::ElideRight, texto.width()));
        const QFont fS = fuenteUsuario(op.font, 13, false);
        p->setFont(fS);
        p->setPen(col.onSurfaceVariant);
        // Dos renglones de subtítulo; lo que no cabe termina en puntos suspensivos.
        const QFontMetrics fm(fS);
        const QStringList renglones =
            renglonesCortados(i.data(kRolSubtituloUsuario).toString(), fS, texto.width(), 2);
        // The first line starts 24 below the top of the text area, under the 22 taken by the name,
        // and the second one line spacing further down.
        for (int n = 0; n < renglones.size(); ++n)
            p->drawText(
                QRect(texto.left(), texto.top() + 24 + n * fm.lineSpacing(), texto.width(), fm.lineSpacing()),
                Qt::AlignLeft | Qt::AlignVCenter, renglones.at(n));
        // Takes the whole row's rectangle, not the card's, because `zonaMenu` removes the margins
        // itself. Taking 7 off each side of the 36-pixel button leaves 22, the size asked of the
        // icon.
        iconoMaterial(QStringLiteral("more_vert"), col.onSurfaceVariant, 22)
            .paint(p, AdministracionUsuariosPantalla::zonaMenu(op.rect).adjusted(7, 7, -7, -7));
        p->restore();
    }
};

} // namespace

// Expects the full row, margins included. A row at (0, 0) of 600 by 92 holds a card from y 4 to
// 87, so the button starts at x = 599 - 12 - 36 + 8 = 559 and y = 45 - 18 = 27. Callers must pass
// the same rectangle, or the painted button and the clickable one would drift apart.
QRect AdministracionUsuariosPantalla::zonaMenu(const QRect& fila) {
    const QRect tarjeta = fila.adjusted(0, kSeparacionUsuario, 0, -kSeparacionUsuario);
    return {tarjeta.right() - kRellenoUsuario - kBotonMenuUsuario + 8,
            tarjeta.center().y() - kBotonMenuUsuario / 2, kBotonMenuUsuario, kBotonMenuUsuario};
}

AdministracionUsuariosPantalla::AdministracionUsuariosPantalla(QWidget* parent)
    : QWidget(parent)
    , c_(buscar<AdministracionUsuariosController>()) {
    setObjectName(QStringLiteral("administracionUsuariosPantalla"));
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    // Callbacks keep this guarded pointer instead of the reference `c_`, which could not tell them
    // that the controller has been destroyed.
    QPointer<AdministracionUsuariosController> pc(&c_);

    AppTituloAppbar::Opciones ob;
    auto* nuevo = new BotonIcono(QStringLiteral("person_add"), QStringLiteral("Nuevo usuario"),
                                 QStringLiteral("nuevoUsuario"));
    connect(nuevo, &QToolButton::clicked, this, [pc] {
        if (pc) lanzar(pc->abrirAltaUsuario(), kOrigenPantallaUsuarios);
    });
    ob.acciones = {nuevo};
    raiz->addWidget(new AppTituloAppbar(QStringLiteral("Administración de usuarios"), ob, this));

    auto* cuerpo = new QStackedWidget;
    cuerpo->setObjectName(QStringLiteral("cuerpoUsuarios"));
    auto* girando = new QWidget;
    auto* colGira = new QVBoxLayout(girando);
    colGira->addWidget(new IndicadorCircular(40, 4), 0, Qt::AlignCenter);
    cuerpo->addWidget(girando);

    auto* contenido = new QWidget;
    auto* col = new QVBoxLayout(contenido);
    col->setContentsMargins(12, 8, 12, 12);
    col->setSpacing(8);

    // From here on this local name hides the `buscar<>` function inside the constructor, so
    // services must be looked up before this point, as `c_` is.
    auto* buscar =
        new BotonIcono(QStringLiteral("search"), QStringLiteral("Buscar"), QStringLiteral("buscarUsuario"));
    connect(buscar, &QToolButton::clicked, this, [pc] {
        if (pc) lanzar(pc->cargarLista(), kOrigenPantallaUsuarios);
    });
    AppTextfieldRedondeado::Opciones ob2;
    ob2.nombre = QStringLiteral("busquedaUsuario");
    ob2.etiqueta = QStringLiteral("Buscar usuario");
    ob2.controlFinal = buscar;
    ob2.autocorregir = false;
    // Typing only stores the text; nothing is requested until the user submits, presses the search
    // button or reloads. The button can therefore call `cargarLista` without passing the text.
    ob2.alCambiar = [pc](const QString& t) {
        if (pc) pc->busquedaCtrl.ponerTexto(t);
    };
    ob2.alEnviar = [pc](const QString& t) {
        if (!pc) return;
        // Stored before loading, because `cargarLista` reads the search text from the controller.
        pc->busquedaCtrl.ponerTexto(t);
        lanzar(pc->cargarLista(), kOrigenPantallaUsuarios);
    };
    auto* busqueda = new AppTextfieldRedondeado(ob2);
    busqueda->setTexto(c_.busquedaCtrl.texto());
    col->addWidget(busqueda);

    auto* zona = new QStackedWidget;
    auto* vacio = new QLabel(QStringLiteral("No hay usuarios para mostrar"));
    vacio->setObjectName(QStringLiteral("sinUsuarios"));
    vacio->setProperty("estiloTexto", QStringLiteral("cuerpoMediano"));
    vacio->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    vacio->setWordWrap(true);
    zona->addWidget(vacio);
    auto* modelo = new ModeloUsuariosAdmin(this);
    lista_ = piezas_almacen::listaTarjetas(QStringLiteral("listaUsuarios"), modelo, new DelegadoUsuarioAdmin);
    // Two filters are needed because mouse events reach the viewport while key events reach the
    // list itself.
    lista_->viewport()->installEventFilter(this);
    lista_->installEventFilter(this);
    auto recargar = [pc] {
        if (pc) lanzar(pc->cargarLista(), kOrigenPantallaUsuarios);
    };
    instalarRecargaConRueda(lista_, recargar);
    zona->addWidget(lista_);
    col->addWidget(zona, 1);
    cuerpo->addWidget(contenido);

    // The model takes the whole list in its order, so model row n is `usuarios[n]`; `abrirMenu`,
    // `tocar_` and the event filter count on that match.
    observar(lista_, c_.usuarios, [modelo](const QList<UsuarioAdmin>& u) { modelo->reemplazar(u); });
    parteReactiva(cuerpo, [pc, cuerpo, girando, contenido, zona, vacio, this] {
        if (!pc) return;
        const QList<UsuarioAdmin> usuarios = pc->usuarios.value();
        const bool cargando = pc->cargando.value();
        // Loading with no users shows the spinner. A reload with users already present keeps the
        // cards visible, and an empty list once loading ends shows the label.
        cuerpo->setCurrentWidget(cargando && usuarios.isEmpty() ? girando : contenido);
        // The cast gives both branches a common type, since QLabel* and QListView* do not convert
        // to each other.
        zona->setCurrentWidget(usuarios.isEmpty() ? static_cast<QWidget*>(vacio) : lista_);
    });

    raiz->addWidget(new AppResponsivePageBody(
                        QStringLiteral("Usuarios"),
                        QStringLiteral("Toca un usuario para editarlo. Eliminar solo lo desactiva: el "
                                       "historial se conserva."),
                        cuerpo, 920),
                    1);
}

void AdministracionUsuariosPantalla::abrirMenu(int fila) {
    const QList<UsuarioAdmin> usuarios = c_.usuarios.value();
    if (fila < 0 || fila >= usuarios.size()) return;
    // The actions hold this copy, so a reload while the menu is open cannot make them act on a
    // different user who now occupies the row.
    const UsuarioAdmin u = usuarios.at(fila);
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("menuUsuario"));
    // `popup` returns at once, so the menu has to delete itself on closing; otherwise each one
    // opened would remain as a child of the screen until that is destroyed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<AdministracionUsuariosController> pc(&c_);
    for (const auto& [texto, valor] : AdministracionUsuariosController::opcionesMenu(u)) {
        QAction* a = menu->addAction(texto);
        a->setObjectName(valor);
        a->setData(valor);
        connect(a, &QAction::triggered, this, [pc, u, valor] {
            if (pc) lanzar(pc->elegirDelMenu(u, valor), kOrigenPantallaUsuarios);
        });
    }
    // `visualRect` works in viewport coordinates, which is why the viewport, and not the list,
    // does the conversion to screen coordinates.
    const QRect r = lista_->visualRect(lista_->model()->index(fila, 0));
    menu->popup(lista_->viewport()->mapToGlobal(zonaMenu(r).bottomLeft()));
}

// Expects viewport coordinates. The menu zone is tested first because it lies inside the row;
// anywhere else on the row opens the edit form, including the strips of 4 pixels around the card.
void AdministracionUsuariosPantalla::tocar_(const QPoint& punto) {
    const QModelIndex i = lista_->indexAt(punto);
    if (!i.isValid()) return;
    if (zonaMenu(lista_->visualRect(i)).contains(punto)) {
        abrirMenu(i.row());
        return;
    }
    const QList<UsuarioAdmin> usuarios = c_.usuarios.value();
    if (i.row() < usuarios.size())
        lanzar(c_.abrirEdicionUsuario(usuarios.at(i.row())), kOrigenPantallaUsuarios);
}

bool AdministracionUsuariosPantalla::eventFilter(QObject* objeto, QEvent* evento) {
    if (lista_ && objeto == lista_->viewport() && evento->type() == QEvent::MouseButtonRelease) {
        auto* m = static_cast<QMouseEvent*>(evento);
        // The release is acted on but not consumed: it goes on to the checks below, so the list
        // can still do its own handling.
        if (m->button() == Qt::LeftButton) tocar_(m->position().toPoint());
    }
    const int fila = filaElegidaConEnter(lista_, objeto, evento);
    if (fila >= 0) {
        const QList<UsuarioAdmin> usuarios = c_.usuarios.value();
        if (fila < usuarios.size())
            lanzar(c_.abrirEdicionUsuario(usuarios.at(fila)), kOrigenPantallaUsuarios);
        // A chosen row consumes the event even when the index is beyond the controller's list, in
        // which case nothing opens.
        return true;
    }
    return QWidget::eventFilter(objeto, evento);
}

} // namespace nuvra
