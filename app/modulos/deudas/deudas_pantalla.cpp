/*
 * Shows what the business owes: paints each holder's card by hand and turns clicks and leftward
 * drags into calls on DeudasController. The constructor builds the balances widgets first and then
 * hooks up redibujar_, which relies on them being there. Data flows from the controller's
 * properties through redibujar_ into the model, and the delegate paints from the model. In the
 * other direction, buttons and delegate callbacks launch the controller's coroutines. The state of
 * a swipe lives in the screen, which sees the viewport's mouse events before the list does; the
 * delegate asks for the current shift at paint time.
 */
#include "modulos/deudas/deudas_pantalla.h"

#include "core/formato/formato_moneda.h"
#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_bar_accion_principal.h"
#include "core/ui/app_responsive_page_body.h"
#include "core/ui/app_titulo_appbar.h"
#include "core/ui/boton_icono.h"
#include "core/ui/enlace_texto_editable.h"
#include "core/ui/fila_ajustable.h"
#include "core/ui/indicador_circular.h"
#include "core/ui/modelo_lista.h"
#include "core/ui/pila_lista_tarjetas.h"
#include "core/ui/recarga_con_rueda.h"
#include "core/ui/vigia_tema.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "marco/registro.h"
#include "modulos/ahorros/cinta/barra_meta_ahorro.h"
#include "modulos/ahorros/cinta/cinta_ahorro_comun.h"
#include "modulos/ahorros/cinta/vista_cinta.h"
#include "modulos/ahorros/pantalla_saldos_comun.h"
#include "modulos/deudas/deudas_controller.h"
#include "modulos/deudas/historial/deudas_historial_vista.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace nuvra {

namespace {

const QString kOrigenPantallaDeudas = QStringLiteral("Deudas");
constexpr int kAltoFilaTitular = 72;
// Icons are inset 7 px per side, so a 36 px button leaves 36 - 14 = 22 px for the icon.
constexpr int kBotonFilaTitular = 36;
constexpr int kAvatarTitular = 40;
// Lo que hay que deslizar (en fracción del ancho) para que cuente como eliminar.
constexpr double kFraccionDeslizar = 0.4;

// A holder with no due state equals neither value compared here and falls through to the normal
// colour.
QColor colorVencimientoTitular(const TitularCxp& t) {
    if (t.estadoVencimiento == std::optional(EstadoVencimientoCxp::vencida))
        return colorFechaCinta(MarcaFechaCinta::vencida);
    if (t.estadoVencimiento == std::optional(EstadoVencimientoCxp::pronto))
        return colorFechaCinta(MarcaFechaCinta::pronto);
    return colorFechaCinta(MarcaFechaCinta::normal);
}

// Por hoja de estilo: la del tema pone el color del texto al pulir la etiqueta.
void colorEtiquetaDeudas(QLabel* l, const QColor& color) {
    // name() yields "#rrggbb", so an alpha channel in the colour is lost here.
    l->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
}

// Returned without a parent; the layout it is added to hands it to its widget, which then owns it.
QLabel* negritaDeudas(const QString& nombre) {
    auto* l = new QLabel;
    l->setObjectName(nombre);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

} // namespace

// The delegate paints the card itself, so the name is exposed here for accessibility tools and for
// item text lookups. Roles not handled give an invalid QVariant.
QVariant ModeloTitularesCxp::dato(const TitularCxp& t, int rol) const {
    if (rol == Qt::DisplayRole || rol == Qt::AccessibleTextRole) return t.nombre;
    if (rol == RolLlave) return QStringLiteral("deuda-") + t.clave();
    return {};
}

DelegadoFilaTitular::DelegadoFilaTitular(Acciones acciones, QObject* parent)
    : QStyledItemDelegate(parent)
    , acciones_(std::move(acciones)) {}

// Measured from the card's right edge. With a card from x = 0 and 300 wide, right() is 299, so the
// button starts at 299 - 6 - 36 = 257 and covers 257 to 292.
QRect DelegadoFilaTitular::rectBotonCinta(const QRect& fila) {
    const QRect t = rectTarjetaDeLista(fila);
    return QRect(t.right() - 6 - kBotonFilaTitular, t.top() + (t.height() - kBotonFilaTitular) / 2, kBotonFilaTitular,
                 kBotonFilaTitular);
}

// Shifts the ribbon button left by its own width plus a 2 px gap: 38 px, so a button at 257 gives
// one at 219. paint and editorEvent both take the rectangle from here, which keeps the drawn icon
// and its click area together.
QRect DelegadoFilaTitular::rectBotonAbonar(const QRect& fila) {
    return rectBotonCinta(fila).translated(-kBotonFilaTitular - 2, 0);
}

// Shared by paint and editorEvent, so a click area exists exactly where the icon is drawn. A
// balance equal to the threshold gets no button.
bool DelegadoFilaTitular::conAbonar(const TitularCxp& t, bool puedeMutar) {
    return puedeMutar && t.saldo > kUmbralSaldoCinta;
}

// Same size for each row, 72 + 8 = 80 px high, which the list's setUniformItemSizes(true) depends
// on. A height that varied with the holder would break the list's layout.
QSize DelegadoFilaTitular::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    return QSize(320, kAltoFilaTitular + 8);
}

void DelegadoFilaTitular::paint(QPainter* p, const QStyleOptionViewItem& opcion, const QModelIndex& indice) const {
    const auto* m = qobject_cast<const ModeloTitularesCxp*>(indice.model());
    if (!m || indice.row() < 0 || indice.row() >= m->rowCount()) return;
    const TitularCxp& titular = m->en(indice.row());
    const auto& c = AppTheme::actual().colores;
    // Zero or negative: the shift of the card being swiped, in pixels. Without a callback the card
    // stays in place.
    const int corrido = acciones_.corrimiento ? acciones_.corrimiento(titular) : 0;
    const QRect base = rectTarjetaDeLista(opcion.rect);
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    // Uses the unshifted rectangle and must be painted before the card, which then covers all but
    // the strip uncovered by the swipe.
    if (corrido < 0) {
        // Debajo de la tarjeta que se desliza: "Eliminar" sobre el color de error.
        p->setPen(Qt::NoPen);
        p->setBrush(c.error);
        p->drawRoundedRect(base, 12, 12);
        const QFont f = fuenteTarjetaDeLista(opcion.font, 14, QFont::DemiBold);
        const QString texto = QStringLiteral("Eliminar");
        const int ancho = QFontMetrics(f).horizontalAdvance(texto);
        // The text ends 16 px from the right edge, and the icon begins 28 px before the text: 22
        // px of icon and a 6 px gap.
        const QRect rTexto(base.right() - 16 - ancho, base.top(), ancho + 1, base.height());
        p->setFont(f);
        p->setPen(c.onError);
        p->drawText(rTexto, Qt::AlignRight | Qt::AlignVCenter, texto);
        iconoMaterial(QStringLiteral("delete"), c.onError, 22)
            .paint(p, QRect(rTexto.left() - 28, base.center().y() - 11, 22, 22));
    }
    // From here on, positions derive from the shifted row, so avatar, texts and buttons travel
    // with the card.
    const QRect fila = opcion.rect.translated(corrido, 0);
    const QRect t = rectTarjetaDeLista(fila);
    pintarTarjetaDeLista(p, t, opcion.state.testFlag(QStyle::State_HasFocus));

    const QRect avatar(t.left() + 12, t.top() + (t.height() - kAvatarTitular) / 2, kAvatarTitular, kAvatarTitular);
    p->setPen(Qt::NoPen);
    p->setBrush(c.secondaryContainer);
    p->drawEllipse(avatar);
    iconoMaterial(titular.tipo == TipoTitularCxp::proveedor ? QStringLiteral("local_shipping")
                                                            : QStringLiteral("person"),
                  c.onSecondaryContainer, 22)
        .paint(p, avatar.adjusted(9, 9, -9, -9));

    // botones ends up holding the leftmost button drawn. The balance is placed against it, so it
    // moves right when there is no payment button.
    QRect botones = rectBotonCinta(fila);
    iconoMaterial(QStringLiteral("receipt_long"), c.onSurfaceVariant, 22).paint(p, botones.adjusted(7, 7, -7, -7));
    if (conAbonar(titular, acciones_.puedeMutar)) {
        botones = rectBotonAbonar(fila);
        QColor color = c.primary;
        // Dimmed while a payment is running; editorEvent ignores clicks on it under the same
        // condition.
        if (acciones_.abonando && acciones_.abonando()) color.setAlphaF(0.38);
        iconoMaterial(QStringLiteral("payments"), color, 22).paint(p, botones.adjusted(7, 7, -7, -7));
    }
    const QFont fSaldo = fuenteTarjetaDeLista(opcion.font, 15, QFont::Bold);
    const QString saldo = formatoMoneda(titular.saldo);
    const int anchoSaldo = QFontMetrics(fSaldo).horizontalAdvance(saldo);
    // The balance is measured in full and reserved first; the name gets whatever is left and is
    // the one elided.
    const QRect rSaldo(botones.left() - 8 - anchoSaldo, t.top(), anchoSaldo + 1, t.height());
    p->setFont(fSaldo);
    p->setPen(c.onSurface);
    p->drawText(rSaldo, Qt::AlignRight | Qt::AlignVCenter, saldo);

    const int x = avatar.right() + 12;
    // In a narrow row the balance may reach the avatar; clamping at 0 avoids a negative width.
    const int ancho = std::max(0, rSaldo.left() - 12 - x);
    const QFont fNombre = fuenteTarjetaDeLista(opcion.font, 15, QFont::DemiBold);
    const QFont fSub = fuenteTarjetaDeLista(opcion.font, 12);
    const int altoN = QFontMetrics(fNombre).height();
    const int altoS = QFontMetrics(fSub).height();
    // Centres the two lines and their 2 px gap as one block. In a card 72 high with line heights
    // 20 and 16, the top margin is (72 - 20 - 2 - 16) / 2 = 17.
    int y = t.top() + (t.height() - altoN - 2 - altoS) / 2;
    p->setFont(fNombre);
    p->drawText(QRect(x, y, ancho, altoN), Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(fNombre).elidedText(titular.nombre, Qt::ElideRight, ancho));
    y += altoN + 2;
    p->setFont(fSub);
    p->setPen(c.onSurfaceVariant);
    const QString tipo =
        titular.tipo == TipoTitularCxp::proveedor ? QStringLiteral("Proveedor") : QStringLiteral("Otro");
    const int anchoTipo = std::min(ancho, QFontMetrics(fSub).horizontalAdvance(tipo) + 1);
    p->drawText(QRect(x, y, anchoTipo, altoS), Qt::AlignLeft | Qt::AlignVCenter, tipo);
    const QString vence = textoVencimientoTitular(titular);
    if (!vence.isEmpty()) {
        const int xv = x + anchoTipo + 10;
        // What remains of the line after the type and a 10 px gap: with ancho 200 and anchoTipo
        // 60, 130 px are left for the due date.
        const int anchoV = std::max(0, x + ancho - xv);
        p->setPen(colorVencimientoTitular(titular));
        p->drawText(QRect(xv, y, anchoV, altoS), Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(fSub).elidedText(vence, Qt::ElideRight, anchoV));
    }
    p->restore();
}

// Acts on release of the left button inside the card. A point on the payment button pays; anywhere
// else, the ribbon icon included, opens the ribbon. A release that ends a swipe does not get here,
// because the screen's eventFilter consumes it.
bool DelegadoFilaTitular::editorEvent(QEvent* evento, QAbstractItemModel* modelo, const QStyleOptionViewItem& opcion,
                                      const QModelIndex& indice) {
    Q_UNUSED(modelo);
    if (evento->type() != QEvent::MouseButtonRelease) return false;
    const auto* raton = static_cast<QMouseEvent*>(evento);
    if (raton->button() != Qt::LeftButton) return false;
    const auto* m = qobject_cast<const ModeloTitularesCxp*>(indice.model());
    if (!m || indice.row() < 0 || indice.row() >= m->rowCount()) return false;
    const QPoint punto = raton->position().toPoint();
    if (!rectTarjetaDeLista(opcion.rect).contains(punto)) return false;
    // A copy, so the holder stays valid if a callback ends up replacing the model's rows.
    const TitularCxp titular = m->en(indice.row());
    // Must be tested before the ribbon call. While a payment runs the click is consumed with true,
    // otherwise it would fall through and open the ribbon.
    if (conAbonar(titular, acciones_.puedeMutar) && rectBotonAbonar(opcion.rect).contains(punto)) {
        // Apagado mientras corre otro abono.
        if (acciones_.abonando && acciones_.abonando()) return true;
        if (acciones_.alAbonar) acciones_.alAbonar(titular);
        return true;
    }
    if (acciones_.alCinta) acciones_.alCinta(titular);
    return true;
}

// --- Pantalla ---

DeudasPantalla::DeudasPantalla(QWidget* parent)
    : QWidget(parent)
    , c_(buscar<DeudasController>()) {
    setObjectName(QStringLiteral("deudasPantalla"));
    // The controller keeps this in a QPointer, which becomes null by itself when the screen is
    // destroyed.
    c_.vista = this;
    OpcionesPantallaSaldos op;
    op.tituloBarra = QStringLiteral("Deudas");
    op.titulo = QStringLiteral("Lo que debo");
    op.introduccion = QStringLiteral(u"Proveedores y otras personas o negocios a los que les debes. Abre la cinta para "
                                     u"anotar y abona cuando pagues. En Historial ves la línea del tiempo de pagos y "
                                     u"deudas.");
    op.nombre = QStringLiteral("Deudas");
    op.regresar = [this] { c_.regresar(); };
    op.pdf = [this] { lanzar(c_.pdfRelacion(), kOrigenPantallaDeudas); };
    op.refrescar = [this] { lanzar(c_.cargar(), kOrigenPantallaDeudas); };
    // Permission is read once, while building; a later change does not add or remove the action on
    // a screen already open.
    if (DeudasController::puedeMutar()) {
        op.textoPrincipal = QStringLiteral("Agregar deuda");
        op.nombrePrincipal = QStringLiteral("agregarDeuda");
        op.principal = [this] { lanzar(c_.agregarDeuda(), kOrigenPantallaDeudas); };
    }
    op.saldos = construirSaldos_();
    // historial_ stays null until this callback runs, so historial() can return null.
    op.crearHistorial = [this] {
        historial_ = new DeudasHistorialVista;
        return historial_;
    };
    pestanas_ = armarPantallaSaldos(this, std::move(op));

    // Registered after construirSaldos_ has run, since redibujar_ dereferences chips, model, stack
    // and footer labels without checking them.
    parteReactiva(this, [this] { redibujar_(); });
    // Label colours are written into style sheets as fixed values, so a theme change needs them
    // written again.
    alCambiarTema(this, [this] { redibujar_(); });
}

DeudasPantalla::~DeudasPantalla() = default;

QWidget* DeudasPantalla::construirSaldos_() {
    auto* vista = new QWidget;
    vista->setObjectName(QStringLiteral("vistaSaldosDeudas"));
    auto* col = new QVBoxLayout(vista);
    col->setContentsMargins(0, 8, 0, 0);
    col->setSpacing(6);

    col->addWidget(franjaBusquedaSaldos(QStringLiteral("busquedaDeudas"), QStringLiteral(u"Buscar por nombre o teléfono"),
                                        c_.busquedaCtrl, &busqueda_));

    auto* chips = new QWidget;
    chips->setObjectName(QStringLiteral("filtrosDeudas"));
    auto* filaChips = new FilaAjustable(chips, 8, Qt::AlignLeft);
    filaChips->setContentsMargins(12, 0, 12, 0);
    // Same order as FiltroDeudas: the index is cast to the enum here and in redibujar_. A new
    // filter needs its name in the matching position and the loop limit raised.
    static const char* const kNombresFiltro[] = {"filtroTodos", "filtroProveedores", "filtroOtros", "filtroVencidas"};
    for (int i = 0; i < 4; ++i) {
        auto* chip = new QPushButton;
        chip->setObjectName(QLatin1String(kNombresFiltro[i]));
        chip->setProperty("tipo", QStringLiteral("chip"));
        chip->setCheckable(true);
        chip->setCursor(Qt::PointingHandCursor);
        const auto filtro = static_cast<FiltroDeudas>(i);
        // A click toggles a checkable button, so touching the chosen chip unchecks it. Assigning
        // the same value to the property notifies nobody, hence the explicit redraw.
        connect(chip, &QPushButton::clicked, this, [this, filtro] {
            c_.filtro = filtro;
            // Tocar el ya elegido lo deja elegido.
            redibujar_();
        });
        chips_ << chip;
        filaChips->addWidget(chip);
    }
    col->addWidget(chips);

    // Page order matters, as redibujar_ selects by index: 0 loading, 1 empty, 2 list.
    pila_ = new QStackedWidget;
    pila_->addWidget(paginaCargandoCentrada(QStringLiteral("cargandoDeudas")));
    QLabel* vacio = nullptr;
    auto* area = areaVaciaSaldos(QStringLiteral("vacioDeudas"), [this] { lanzar(c_.cargar(), kOrigenPantallaDeudas); },
                                 &vacio);
    vacio->setText(QStringLiteral("No hay deudas con este filtro."));
    pila_->addWidget(area);

    modelo_ = new ModeloTitularesCxp(this);
    DelegadoFilaTitular::Acciones acciones;
    // Permission is copied as a value, whereas abonando and corrimiento are functions because
    // their answers change between paints.
    acciones.puedeMutar = DeudasController::puedeMutar();
    acciones.abonando = [this] { return c_.abonando.value(); };
    acciones.corrimiento = [this](const TitularCxp& t) { return corrimiento(t.clave()); };
    acciones.alCinta = [this](const TitularCxp& t) {
        lanzar(c_.abrirCinta(t.tipo, t.idTitular), kOrigenPantallaDeudas);
    };
    acciones.alAbonar = [this](const TitularCxp& t) { lanzar(c_.abonar(t), kOrigenPantallaDeudas); };
    lista_ = new QListView;
    lista_->setObjectName(QStringLiteral("listaDeudas"));
    prepararVistaDeTarjetas(lista_);
    lista_->setModel(modelo_);
    // setItemDelegate does not take ownership; the list as parent is what frees the delegate.
    lista_->setItemDelegate(new DelegadoFilaTitular(std::move(acciones), lista_));
    lista_->setUniformItemSizes(true);
    // A scroll area receives mouse events on its viewport, so a filter on the list itself would
    // miss the drag.
    lista_->viewport()->installEventFilter(this);
    instalarRecargaConRueda(lista_, [this] { lanzar(c_.cargar(), kOrigenPantallaDeudas); });
    pila_->addWidget(lista_);
    col->addWidget(pila_, 1);

    auto* pie = new QWidget;
    pie->setObjectName(QStringLiteral("pieDeudas"));
    auto* colPie = new QVBoxLayout(pie);
    colPie->setContentsMargins(16, 8, 16, 10);
    colPie->setSpacing(4);
    filaPorCobrar_ = new QWidget;
    filaPorCobrar_->setObjectName(QStringLiteral("filaPorCobrar"));
    // Las dos mitades bajan de renglón cuando no caben juntas: cada monto se ve entero.
    auto* filaC = new FilaAjustable(filaPorCobrar_, 12, Qt::AlignLeft);
    filaC->setContentsMargins(0, 0, 0, 0);
    auto* izquierda = new QWidget;
    auto* filaIzquierda = new QHBoxLayout(izquierda);
    filaIzquierda->setContentsMargins(0, 0, 0, 0);
    // With no spacing, the two labels read as one sentence; the gap before the amount comes from
    // the space that ends the first text.
    filaIzquierda->setSpacing(0);
    alcanza_ = new QLabel;
    alcanza_->setObjectName(QStringLiteral("alcanzaPorCobrar"));
    filaIzquierda->addWidget(alcanza_);
    montoAlcanza_ = new QLabel;
    montoAlcanza_->setObjectName(QStringLiteral("montoAlcanzaPorCobrar"));
    filaIzquierda->addWidget(montoAlcanza_);
    filaC->addWidget(izquierda);
    auto* derecha = new QWidget;
    auto* filaDerecha = new QHBoxLayout(derecha);
    filaDerecha->setContentsMargins(0, 0, 0, 0);
    filaDerecha->setSpacing(0);
    filaDerecha->addWidget(new QLabel(QStringLiteral("Me deben clientes ")));
    porCobrar_ = negritaDeudas(QStringLiteral("meDebenClientes"));
    filaDerecha->addWidget(porCobrar_);
    filaC->addWidget(derecha);
    colPie->addWidget(filaPorCobrar_);
    auto* filaT = new QHBoxLayout;
    totales_ = new QLabel;
    totales_->setObjectName(QStringLiteral("totalesDeudas"));
    totales_->setProperty("estiloTexto", nombreRolTexto(RolTexto::cuerpoPequeno));
    filaT->addWidget(totales_);
    filaT->addStretch(1);
    filaT->addWidget(new QLabel(QStringLiteral("Total a pagar ")));
    totalPagar_ = negritaDeudas(QStringLiteral("totalPagar"));
    filaT->addWidget(totalPagar_);
    colPie->addLayout(filaT);
    col->addWidget(pie);
    return vista;
}

void DeudasPantalla::redibujar_() {
    // Properties are read up front, before any branch. busqueda and abonando are read without
    // using the value, so that changes to them also redraw: the first alters the filtered rows,
    // the second the look of the payment icon.
    const bool cargando = c_.cargando.value();
    const std::optional<ResumenCxp> resumen = c_.resumen.value();
    const FiltroDeudas filtro = c_.filtro.value();
    (void)c_.busqueda.value();
    (void)c_.abonando.value();
    const QList<TitularCxp> filtrados = c_.filtrados();
    for (int i = 0; i < chips_.size(); ++i) {
        chips_.at(i)->setText(textoChipFiltroDeudas(static_cast<FiltroDeudas>(i), resumen ? resumen->vencidas : 0));
        chips_.at(i)->setChecked(static_cast<int>(filtro) == i);
    }
    // Replacing rows does not disturb a swipe, because the shift is looked up by the holder's key
    // and not by row.
    modelo_->reemplazar(filtrados);
    // The loading page appears just while there is no summary yet; a reload keeps the current
    // content in view.
    if (cargando && !resumen)
        pila_->setCurrentIndex(0);
    else
        pila_->setCurrentIndex(filtrados.isEmpty() ? 1 : 2);

    // Total of the filtered rows, so the footer comparison and the total to pay both follow the
    // chip and the search.
    const double total = c_.totalFiltrado();
    const auto& colores = AppTheme::actual().colores;
    // Tests whether the figure is present, not its size: a receivable of 0 still shows the row.
    filaPorCobrar_->setVisible(resumen && resumen->totalPorCobrar);
    if (resumen && resumen->totalPorCobrar) {
        const LecturaPorCobrar l = lecturaPorCobrar(*resumen->totalPorCobrar, total);
        // Cuts the amount off the end so it can have its own colour. "No alcanza · faltan $250"
        // has 24 characters and "$250" has 4, so the first 20 remain, trailing space included.
        // This requires monto to be the exact ending of texto.
        alcanza_->setText(l.texto.left(l.texto.size() - l.monto.size()));
        montoAlcanza_->setText(l.monto);
        colorEtiquetaDeudas(montoAlcanza_, l.alcanza ? verdeAhorro() : colores.error);
        porCobrar_->setText(formatoMoneda(*resumen->totalPorCobrar));
        colorEtiquetaDeudas(porCobrar_, colores.primary);
    }
    // These two come from the whole summary and ignore the filter, unlike the total beside them.
    totales_->setText(resumen ? QStringLiteral("Proveedores ") + formatoMoneda(resumen->totalProveedores) +
                                    QStringLiteral(u" · Otros ") + formatoMoneda(resumen->totalAcreedores)
                              : QString());
    totalPagar_->setText(formatoMoneda(total));
}

// Press notes the start, move decides whether it is a swipe, release settles it. Returning true
// during a swipe keeps the list from treating it as a click; the other cases pass through, so
// ordinary clicks still reach the delegate.
bool DeudasPantalla::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto != lista_->viewport()) return QWidget::eventFilter(objeto, evento);
    switch (evento->type()) {
    case QEvent::MouseButtonPress: {
        const auto* e = static_cast<QMouseEvent*>(evento);
        // While the PIN answer is pending no new drag begins; otherwise soltar_ would, on the
        // answer, reset a different card's swipe.
        if (e->button() != Qt::LeftButton || esperandoPin_) break;
        const QModelIndex i = lista_->indexAt(e->position().toPoint());
        inicioArrastre_ = e->position().toPoint();
        // Holds a copy and not an index, so a reload halfway through the drag leaves it valid. A
        // press on empty space stores nothing.
        titularArrastre_ = i.isValid() ? std::optional(modelo_->en(i.row())) : std::nullopt;
        deslizando_ = false;
        break;
    }
    case QEvent::MouseMove: {
        const auto* e = static_cast<QMouseEvent*>(evento);
        if (!inicioArrastre_ || !titularArrastre_ || !(e->buttons() & Qt::LeftButton)) break;
        const int dx = e->position().toPoint().x() - inicioArrastre_->x();
        // A movement of 7 px to the left still counts as a click; at 8 px the swipe begins.
        // Permission is checked at that moment and not on later moves.
        if (!deslizando_) {
            // Solo hacia el inicio, y solo la tarjeta de un acreedor en ceros con permiso.
            if (dx > -8 || !DeudasController::puedeEliminar(*titularArrastre_)) break;
            deslizando_ = true;
            claveDeslizada_ = titularArrastre_->clave();
        }
        // Dragging back past the start stops at 0, and the gesture remains a swipe: releasing
        // there opens nothing.
        corrimiento_ = std::min(0, dx);
        // corrimiento_ is a plain field, not a reactive property, so the repaint has to be
        // requested.
        lista_->viewport()->update();
        return true;
    }
    case QEvent::MouseButtonRelease: {
        // No swipe took place: the release goes on to the list, and clearing the start makes later
        // moves be ignored.
        if (!deslizando_) {
            inicioArrastre_.reset();
            break;
        }
        // Copied before the reset below. It has a value here, since deslizando_ is set only after
        // checking that.
        const TitularCxp titular = *titularArrastre_;
        // In a viewport 400 px wide the limit is 160: a shift of -160 asks to delete, -159 lets
        // the card return.
        const bool basta = -corrimiento_ >= int(lista_->viewport()->width() * kFraccionDeslizar);
        inicioArrastre_.reset();
        titularArrastre_.reset();
        deslizando_ = false;
        if (basta) {
            // The shift is left as it is, so the card stays displaced until the controller
            // answers.
            lanzar(terminarDeslizar_(titular), kOrigenPantallaDeudas);
        } else {
            soltar_();
        }
        return true;
    }
    default:
        break;
    }
    return QWidget::eventFilter(objeto, evento);
}

void DeudasPantalla::soltar_() {
    claveDeslizada_.clear();
    corrimiento_ = 0;
    lista_->viewport()->update();
}

// Takes the holder by value: the coroutine keeps its own copy across the wait, after the caller's
// local is gone.
QCoro::Task<> DeudasPantalla::terminarDeslizar_(TitularCxp titular) {
    esperandoPin_ = true;
    auto pregunta = c_.eliminarEnCeros(titular);
    const bool eliminado = co_await std::move(pregunta);
    esperandoPin_ = false;
    // Con "no" la tarjeta vuelve a su lugar; con "sí" se va de la lista.
    soltar_();
    if (eliminado) c_.quitarDeLista(titular);
}

} // namespace nuvra
