/*
 * Shows the shipments as painted cards under a bar of filters, with buttons to reload and, given
 * permission, to add. User actions go to the controller as launched coroutines, and its properties
 * come back through two reactive blocks, one for the filters and one for the list. A delegate
 * paints each card and works out by geometry whether a click fell on the hide button, since the
 * cards contain no child widgets. The floating button sits outside the layouts and is placed by
 * hand on every resize.
 */
#include "modulos/garantias_composturas/listar_garantias_composturas/listar_garantias_composturas_pantalla.h"

#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_bar_accion_principal.h"
#include "core/ui/app_responsive_page_body.h"
#include "core/ui/app_titulo_appbar.h"
#include "core/ui/boton_icono.h"
#include "core/ui/indicador_circular.h"
#include "core/ui/marcas_acomodo.h"
#include "core/ui/pila_lista_tarjetas.h"
#include "core/ui/recarga_con_rueda.h"
#include "core/ui/vigia_tema.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "marco/registro.h"
#include "modulos/garantias_composturas/listar_garantias_composturas/listar_garantias_composturas_controller.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStackedWidget>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace nuvra {

namespace {

const QString kOrigenPantallaGarantias = QStringLiteral(u"Garantías Composturas");
constexpr int kAvatarGarantia = 40;
constexpr int kBotonOcultarGarantia = 36;
constexpr int kLadoFlotanteGarantia = 56;

struct OpcionFiltroGarantia {
    QString etiqueta;
    QString clave;
};

// The empty key of the first entry matches the controller's convention for no filter. That entry
// has to stay first, because redibujarFiltros_ falls back to index 0.
const QList<OpcionFiltroGarantia>& tiposFiltroGarantia() {
    static const QList<OpcionFiltroGarantia> t = {
        {QStringLiteral("Todos"), QString()},
        {QStringLiteral(u"Garantía"), QStringLiteral("GARANTIA")},
        {QStringLiteral("Compostura"), QStringLiteral("COMPOSTURA")}};
    return t;
}

// The keys travel to the service as they are, while the labels are just for display. The
// unfiltered entry comes first here for the same reason as in the type list.
const QList<OpcionFiltroGarantia>& estadosFiltroGarantia() {
    static const QList<OpcionFiltroGarantia> e = {{QStringLiteral("Todos"), QString()},
                                                  {QStringLiteral("Enviada"), QStringLiteral("ENVIADA")},
                                                  {QStringLiteral("En taller"), QStringLiteral("EN_TALLER")},
                                                  {QStringLiteral("Lista"), QStringLiteral("LISTA")},
                                                  {QStringLiteral("Entregada"), QStringLiteral("ENTREGADA")},
                                                  {QStringLiteral("Cancelada"), QStringLiteral("CANCELADA")}};
    return e;
}

// Stores the key as item data, which is what the signal handlers read with itemData and the redraw
// looks up with findData. The visible text can therefore change without touching the filter.
QComboBox* desplegableFiltroGarantia(const QString& nombre, const QList<OpcionFiltroGarantia>& opciones) {
    auto* combo = new QComboBox;
    combo->setObjectName(nombre);
    for (const auto& o : opciones)
        combo->addItem(o.etiqueta, o.clave);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return combo;
}

} // namespace

QString tituloTarjetaGarantia(const GarantiaCompostura& g) {
    // Whatever is not COMPOSTURA, an empty type included, is titled as a warranty; the avatar icon
    // follows the same rule.
    const QString tipo = g.tipo == u"COMPOSTURA" ? QStringLiteral("Compostura") : QStringLiteral(u"Garantía");
    return tipo + QStringLiteral(u" — ") + g.descripcionEquipo;
}

// Empty names are skipped so that no separator is left hanging before the state. Without a
// supplier, a client Ana and the state LISTA give "Ana · LISTA". The state is shown as its raw
// key, not as the label used in the filter.
QString subtituloTarjetaGarantia(const GarantiaCompostura& g) {
    QStringList partes;
    if (!g.nombreProveedor.isEmpty()) partes << g.nombreProveedor;
    if (!g.nombreCliente.isEmpty()) partes << g.nombreCliente;
    partes << g.estado;
    return partes.join(QStringLiteral(u" · "));
}

// The title also serves as the accessible text, because the delegate paints the card itself and
// leaves no label for a screen reader to find.
QVariant ModeloGarantiasComposturas::dato(const GarantiaCompostura& g, int rol) const {
    if (rol == Qt::DisplayRole || rol == Qt::AccessibleTextRole) return tituloTarjetaGarantia(g);
    if (rol == Qt::ToolTipRole) return subtituloTarjetaGarantia(g);
    return {};
}

DelegadoGarantiaCompostura::DelegadoGarantiaCompostura(Acciones acciones, QObject* parent)
    : DelegadoTarjetaLista(parent)
    , acciones_(std::move(acciones)) {}

// Painting, clicks and the tooltip share this rectangle, so the visible button and its active area
// cannot drift apart. With a card whose right edge is 399, the button starts at 399 - 8 - 36 = 355
// and is centred vertically.
QRect DelegadoGarantiaCompostura::rectOcultar(const QRect& fila) {
    const QRect t = rectTarjeta(fila);
    return QRect(t.right() - 8 - kBotonOcultarGarantia, t.center().y() - kBotonOcultarGarantia / 2,
                 kBotonOcultarGarantia, kBotonOcultarGarantia);
}

QSize DelegadoGarantiaCompostura::sizeHint(const QStyleOptionViewItem& opcion, const QModelIndex&) const {
    // El alto crece con la fuente del sistema: dos renglones de texto y el margen.
    const int renglones = QFontMetrics(fuenteTarjeta(opcion.font, 15)).height() +
                          QFontMetrics(fuenteTarjeta(opcion.font, 13)).height();
    // Line heights of 20 and 17 add up to 73 with the margin, so kAlto wins and the row is 76
    // high. With a larger font, 26 and 23 give 85 and the row grows.
    return QSize(320, std::max(kAlto, renglones + 36));
}

void DelegadoGarantiaCompostura::pintarContenido(QPainter* p, const QStyleOptionViewItem& opcion,
                                                 const QRect& t, const GarantiaCompostura& g) const {
    const auto& c = AppTheme::actual().colores;
    const QRect avatar(t.left() + 12, t.center().y() - kAvatarGarantia / 2, kAvatarGarantia, kAvatarGarantia);
    p->setPen(Qt::NoPen);
    p->setBrush(c.primaryContainer);
    p->drawEllipse(avatar);
    const QString icono = g.tipo == u"COMPOSTURA" ? QStringLiteral("build") : QStringLiteral("verified");
    // Trimming 9 pixels from each side of the 40 pixel circle leaves 22, the size the icon is
    // requested at. The hide icon does the same with 7 pixels on a 36 pixel button.
    iconoMaterial(icono, c.onPrimaryContainer, 22).paint(p, avatar.adjusted(9, 9, -9, -9));

    // Right limit of the text. It starts at the card's padding and moves to the left of the hide
    // button when that button is painted, so a long title is cut short instead of running under
    // the icon.
    int derecha = t.right() - 12;
    // An empty std::function throws when called, so its presence is tested first. A delegate built
    // without this callback behaves as if there were no permission.
    const bool conOcultar = acciones_.puedeMutar && acciones_.puedeMutar();
    if (conOcultar) {
        const QRect b = rectOcultar(opcion.rect);
        iconoMaterial(QStringLiteral("visibility_off"), c.onSurfaceVariant, 22)
            .paint(p, b.adjusted(7, 7, -7, -7));
        derecha = b.left() - 4;
    }
    const int x = avatar.right() + 14;
    // On a very narrow card the limit can fall to the left of x; the clamp keeps a negative width
    // out of the rectangles and the eliding.
    const int ancho = std::max(0, derecha - x);
    const QFont ft = fuenteTarjeta(opcion.font, 15, QFont::DemiBold);
    const QFont fs = fuenteTarjeta(opcion.font, 13);
    const int altoT = QFontMetrics(ft).height();
    const int altoS = QFontMetrics(fs).height();
    // Centres both lines as one block with a 2 pixel gap. With heights of 20 and 17 the block
    // measures 39, so the title starts 19 pixels above the middle of the card.
    const int y = t.center().y() - (altoT + altoS + 2) / 2;
    p->setFont(ft);
    p->setPen(c.onSurface);
    p->drawText(QRect(x, y, ancho, altoT), Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(ft).elidedText(tituloTarjetaGarantia(g), Qt::ElideRight, ancho));
    p->setFont(fs);
    p->setPen(c.onSurfaceVariant);
    p->drawText(QRect(x, y + altoT + 2, ancho, altoS), Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(fs).elidedText(subtituloTarjetaGarantia(g), Qt::ElideRight, ancho));
}

void DelegadoGarantiaCompostura::alSoltarClic(const GarantiaCompostura& g, const QStyleOptionViewItem& opcion,
                                              const QMouseEvent& raton) {
    // Without permission the button is not painted, so its area counts as part of the card and a
    // click there goes to alTocar. The permission is asked again on each click because it may have
    // changed since the last paint.
    const bool conOcultar = acciones_.puedeMutar && acciones_.puedeMutar();
    if (conOcultar && rectOcultar(opcion.rect).contains(raton.position().toPoint())) {
        if (acciones_.alOcultar) acciones_.alOcultar(g);
    } else if (acciones_.alTocar) {
        acciones_.alTocar(g);
    }
}

bool DelegadoGarantiaCompostura::helpEvent(QHelpEvent* evento, QAbstractItemView* vista,
                                           const QStyleOptionViewItem& opcion, const QModelIndex& indice) {
    // Over the hide button the tooltip names the action; elsewhere the base class shows the
    // model's ToolTipRole, which is the subtitle. Returning true stops the base from replacing
    // this text.
    if (evento->type() == QEvent::ToolTip && acciones_.puedeMutar && acciones_.puedeMutar() &&
        rectOcultar(opcion.rect).contains(evento->pos())) {
        QToolTip::showText(evento->globalPos(), QStringLiteral("Ocultar"), vista);
        return true;
    }
    return QStyledItemDelegate::helpEvent(evento, vista, opcion, indice);
}

ListarGarantiasComposturasPantalla::ListarGarantiasComposturasPantalla(QWidget* parent)
    : QWidget(parent)
    , c_(buscar<ListarGarantiasComposturasController>()) {
    setObjectName(QStringLiteral("listarGarantiasComposturasPantalla"));
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);

    auto* actualizar =
        new BotonIcono(QStringLiteral("refresh"), QStringLiteral("Actualizar"), QStringLiteral("actualizar"));
    connect(actualizar, &QToolButton::clicked, this,
            [this] { lanzar(c_.cargar(), kOrigenPantallaGarantias); });
    AppTituloAppbar::Opciones op;
    op.acciones = {actualizar};
    // Read once, so the two add buttons exist or not for the whole life of the page. The delegate,
    // by contrast, asks the controller on each paint, click and tooltip.
    const bool puedeMutar = c_.puedeMutar();
    if (puedeMutar) {
        op.acciones << new AppBarAccionPrincipal(
            QStringLiteral("add"), QStringLiteral("Nueva"),
            [this] { lanzar(c_.irAAgregar(), kOrigenPantallaGarantias); }, QStringLiteral("nueva"), 520);
    }
    raiz->addWidget(new AppTituloAppbar(QStringLiteral(u"Garantías Composturas"), op, this));

    auto* contenido = new QWidget;
    auto* columna = new QVBoxLayout(contenido);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(0);
    columna->addWidget(construirFiltros_());

    modelo_ = new ModeloGarantiasComposturas(this);
    DelegadoGarantiaCompostura::Acciones acciones;
    acciones.puedeMutar = [this] { return c_.puedeMutar(); };
    // Tapping a card asks to edit it. The controller checks the permission itself, so without it
    // the tap does nothing.
    acciones.alTocar = [this](const GarantiaCompostura& g) {
        lanzar(c_.irAEditar(g), kOrigenPantallaGarantias);
    };
    acciones.alOcultar = [this](const GarantiaCompostura& g) {
        lanzar(c_.ocultar(g), kOrigenPantallaGarantias);
    };
    lista_ = new QListView;
    lista_->setObjectName(QStringLiteral("listaGarantias"));
    lista_->setModel(modelo_);
    // The view does not take ownership of its delegate, so the list is passed as parent to have it
    // destroyed along with the list.
    lista_->setItemDelegate(new DelegadoGarantiaCompostura(std::move(acciones), lista_));
    prepararVistaDeTarjetas(lista_);
    // Without tracking, the widget would get mouse moves only while a button is held down.
    lista_->setMouseTracking(true);
    instalarRecargaConRueda(lista_, [this] { lanzar(c_.cargar(), kOrigenPantallaGarantias); });
    pila_ = pilaDeLista(paginaCargandoCentrada(QStringLiteral("cargandoGarantias")), lista_,
                        avisoListaVacia(QStringLiteral("No hay registros"), QStringLiteral("vacioGarantias")));
    columna->addWidget(pila_, 1);

    raiz->addWidget(
        new AppResponsivePageBody(QStringLiteral(u"Envíos a taller"),
                                  QStringLiteral(u"Garantías y composturas con proveedor, fechas, "
                                                 u"corto y estado."),
                                  contenido, 920, true),
        1);

    if (puedeMutar) {
        // Child of the page but not added to any layout, so it floats over the content;
        // colocarBotonFlotante_ gives it its position.
        flotante_ = new QToolButton(this);
        flotante_->setObjectName(QStringLiteral("agregarFlotante"));
        marcarEncimaDeHermanos(flotante_);
        flotante_->setToolTip(QStringLiteral("Nueva"));
        flotante_->setCursor(Qt::PointingHandCursor);
        flotante_->setFixedSize(kLadoFlotanteGarantia, kLadoFlotanteGarantia);
        flotante_->setIconSize(QSize(24, 24));
        // The icon and the style sheet carry fixed colours taken from the current theme, so both
        // have to be rebuilt when the theme changes. The block runs once now and again on each
        // change.
        const auto pintarFlotante = [this] {
            const auto& c = AppTheme::actual().colores;
            flotante_->setIcon(iconoMaterial(QStringLiteral("add"), c.onPrimaryContainer, 24));
            flotante_->setStyleSheet(
                QStringLiteral("QToolButton { background: %1; border: none; border-radius: 16px; }")
                    .arg(c.primaryContainer.name()));
        };
        pintarFlotante();
        alCambiarTema(flotante_, pintarFlotante);
        connect(flotante_, &QToolButton::clicked, this,
                [this] { lanzar(c_.irAAgregar(), kOrigenPantallaGarantias); });
        flotante_->raise();
    }

    // The reactive blocks come last because they use the combos, the check box, the stack and the
    // model created above.
    parteReactiva(this, [this] { redibujarFiltros_(); });
    parteReactiva(this, [this] { redibujarLista_(); });
}

ListarGarantiasComposturasPantalla::~ListarGarantiasComposturasPantalla() = default;

// Creates the filter inputs and stores them in the members that redibujarFiltros_ needs, so it has
// to run before that block is set up.
QWidget* ListarGarantiasComposturasPantalla::construirFiltros_() {
    auto* barra = new QWidget;
    barra->setObjectName(QStringLiteral("filtrosGarantias"));
    auto* columna = new QVBoxLayout(barra);
    columna->setContentsMargins(12, 8, 12, 8);
    columna->setSpacing(6);
    auto* fila = new QHBoxLayout;
    fila->setSpacing(12);
    // Puts the caption above its combo and gives each pair the same stretch, so both filters share
    // the width of the row equally.
    const auto conEtiqueta = [fila](const QString& texto, QComboBox* combo) {
        auto* caja = new QVBoxLayout;
        caja->setSpacing(2);
        auto* etiqueta = new QLabel(texto);
        etiqueta->setProperty("estiloTexto", nombreRolTexto(RolTexto::etiquetaMediana));
        caja->addWidget(etiqueta);
        caja->addWidget(combo);
        fila->addLayout(caja, 1);
    };
    tipo_ = desplegableFiltroGarantia(QStringLiteral("filtroTipo"), tiposFiltroGarantia());
    estado_ = desplegableFiltroGarantia(QStringLiteral("filtroEstado"), estadosFiltroGarantia());
    conEtiqueta(QStringLiteral("Tipo"), tipo_);
    conEtiqueta(QStringLiteral("Estado"), estado_);
    columna->addLayout(fila);
    vencidas_ = new QCheckBox(QStringLiteral("Solo vencidas"));
    vencidas_->setObjectName(QStringLiteral("soloVencidas"));
    columna->addWidget(vencidas_);
    // Solo lo que elige el usuario carga; lo que pone el redibujo no.
    connect(tipo_, &QComboBox::activated, this,
            [this](int i) { c_.cambiarTipo(tipo_->itemData(i).toString()); });
    connect(estado_, &QComboBox::activated, this,
            [this](int i) { c_.cambiarEstado(estado_->itemData(i).toString()); });
    connect(vencidas_, &QCheckBox::clicked, this, [this](bool marcado) { c_.cambiarSoloVencidas(marcado); });
    return barra;
}

// Copies the controller's filters into the inputs. setCurrentIndex does not emit activated and
// setChecked does not emit clicked, so this redraw cannot start a load and loop back here.
void ListarGarantiasComposturasPantalla::redibujarFiltros_() {
    const int iTipo = tipo_->findData(c_.filtroTipo.value());
    const int iEstado = estado_->findData(c_.filtroEstado.value());
    // findData returns -1 for a key that is not in the list; the clamp turns that into 0, the
    // unfiltered entry, instead of leaving the combo blank.
    tipo_->setCurrentIndex(std::max(0, iTipo));
    estado_->setCurrentIndex(std::max(0, iEstado));
    vencidas_->setChecked(c_.soloVencidas.value());
}

void ListarGarantiasComposturasPantalla::redibujarLista_() {
    // Both properties are read on every run, so a change in either the busy flag or the records
    // repaints the stack.
    mostrarRegistrosEnPila(pila_, modelo_, c_.cargando.value(), c_.registros.value());
}

void ListarGarantiasComposturasPantalla::resizeEvent(QResizeEvent* evento) {
    QWidget::resizeEvent(evento);
    colocarBotonFlotante_();
}

void ListarGarantiasComposturasPantalla::colocarBotonFlotante_() {
    // The button does not exist without permission, yet resize events arrive all the same.
    if (!flotante_) return;
    // Keeps 16 pixels from the right and bottom edges: in a page of 800 by 600 the corner lands at
    // 728, 528.
    flotante_->move(width() - kLadoFlotanteGarantia - 16, height() - kLadoFlotanteGarantia - 16);
    flotante_->raise();
}

} // namespace nuvra
