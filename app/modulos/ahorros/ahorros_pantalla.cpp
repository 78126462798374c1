/*
 * Builds the savings screen and redraws it from the controller's state. `construirSaldos_` creates
 * the search strip, a stack of three pages and the footer; `redibujar_` then carries `resumen`,
 * `filtro` and `cargando` into them. Accounts go from the summary to `ModeloCuentasAhorro`,
 * through `FiltroCuentasAhorro` and on to `DelegadoFilaAhorro`, which draws each row by hand and
 * tells from the click position which action was meant. Actions go back to the controller as
 * launched tasks, and their results return through the same redraw.
 */
#include "modulos/ahorros/ahorros_pantalla.h"

#include "core/formato/formato_moneda.h"
#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_bar_accion_principal.h"
#include "core/ui/app_responsive_page_body.h"
#include "core/ui/app_titulo_appbar.h"
#include "core/ui/boton_icono.h"
#include "core/ui/enlace_texto_editable.h"
#include "core/ui/indicador_circular.h"
#include "core/ui/modelo_lista.h"
#include "core/ui/pila_lista_tarjetas.h"
#include "core/ui/recarga_con_rueda.h"
#include "core/ui/vigia_tema.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "marco/registro.h"
#include "modulos/ahorros/ahorros_controller.h"
#include "modulos/ahorros/cinta/barra_meta_ahorro.h"
#include "modulos/ahorros/historial/ahorros_historial_vista.h"
#include "modulos/ahorros/pantalla_saldos_comun.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace nuvra {

namespace {

const QString kOrigenPantallaAhorros = QStringLiteral("Ahorros");
// Height of a row's main strip. Painting, button positions and `sizeHint` all start from it, and
// the goal bar is placed right below.
constexpr int kAltoLineaAhorro = 64;
constexpr int kBotonFilaAhorro = 36;
constexpr int kIconoFilaAhorro = 40;

} // namespace

// Missing parts are left out before joining, so no stray separator shows: a private account with
// no owner name and no reminder gives just "Privado".
QString sublineaFilaAhorro(const CuentaAhorro& cuenta) {
    QStringList partes;
    if (cuenta.privada) partes << QStringLiteral("Privado");
    if (!cuenta.nombreDueno.trimmed().isEmpty()) partes << cuenta.nombreDueno;
    if (const std::optional<QString> r = cuenta.descripcionRecordatorio()) partes << *r;
    return partes.join(QStringLiteral(u" · "));
}

QString textoCuentaAhorros(const std::optional<ResumenAhorro>& resumen) {
    if (!resumen) return {};
    return QString::number(resumen->cuentas.size()) + QStringLiteral(" ahorro(s)");
}

QVariant ModeloCuentasAhorro::dato(const CuentaAhorro& c, int rol) const {
    if (rol == Qt::DisplayRole || rol == Qt::AccessibleTextRole) return c.nombre;
    return {};
}

void FiltroCuentasAhorro::ponerFiltro(const QString& filtro) {
    const QString consulta = consultaBusquedaAhorro(filtro);
    // `redibujar_` calls this on each redraw, so an unchanged query must not cause a new
    // filtering: going from "viaje" to "viaje " stops here.
    if (consulta == consulta_) return;
    consulta_ = consulta;
    invalidateFilter();
}

bool FiltroCuentasAhorro::filterAcceptsRow(int fila, const QModelIndex& padre) const {
    Q_UNUSED(padre);
    const auto* m = qobject_cast<const ModeloCuentasAhorro*>(sourceModel());
    // `fila` is a row of the source model, not of the filtered one. Without a source of the
    // expected type nothing is accepted.
    if (!m || fila < 0 || fila >= m->rowCount()) return false;
    return coincideBusquedaAhorro(m->en(fila), consulta_);
}

// --- Renglón ---

DelegadoFilaAhorro::DelegadoFilaAhorro(Acciones acciones, QObject* parent)
    : QStyledItemDelegate(parent)
    , acciones_(std::move(acciones)) {}

QRect DelegadoFilaAhorro::rectBotonCinta(const QRect& fila) {
    const QRect t = rectTarjetaDeLista(fila);
    // Centred in the main strip, so a goal bar below doesn't move it. For a card at 0,0 and 320
    // wide, `right()` is 319: x is 319 - 6 - 36 = 277 and y is (64 - 36) / 2 = 14.
    return QRect(t.right() - 6 - kBotonFilaAhorro, t.top() + (kAltoLineaAhorro - kBotonFilaAhorro) / 2,
                 kBotonFilaAhorro, kBotonFilaAhorro);
}

// Sits two pixels to the left of the cinta button: in that same card, x is 277 - 36 - 2 = 239.
// `paint` and `editorEvent` both take it from here, so icon and click area stay together.
QRect DelegadoFilaAhorro::rectBotonDepositar(const QRect& fila) {
    return rectBotonCinta(fila).translated(-kBotonFilaAhorro - 2, 0);
}

QSize DelegadoFilaAhorro::sizeHint(const QStyleOptionViewItem& opcion, const QModelIndex& indice) const {
    int alto = kAltoLineaAhorro + 8;
    const std::optional<CuentaAhorro> c = registroDeFila<CuentaAhorro>(indice);
    // The bar is measured with the same font size 12 that `paint` uses; with another size it might
    // not fit the space reserved. A bar 20 high makes the row 72 + 20 + 10 = 102.
    if (c && tieneMetaAhorro(*c)) alto += BarraMetaAhorro::alto(fuenteTarjetaDeLista(opcion.font, 12)) + 10;
    return QSize(320, alto);
}

void DelegadoFilaAhorro::paint(QPainter* p, const QStyleOptionViewItem& opcion, const QModelIndex& indice) const {
    const std::optional<CuentaAhorro> cuenta = registroDeFila<CuentaAhorro>(indice);
    if (!cuenta) return;
    const auto& c = AppTheme::actual().colores;
    const QRect t = rectTarjetaDeLista(opcion.rect);
    // The view shares its painter among the rows, so the pen, brush and font set below must be
    // undone by `restore()`; a return added between the two would leak them into the next row.
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    pintarTarjetaDeLista(p, t, opcion.state.testFlag(QStyle::State_HasFocus));

    const QRect circulo(t.left() + 12, t.top() + (kAltoLineaAhorro - kIconoFilaAhorro) / 2, kIconoFilaAhorro,
                        kIconoFilaAhorro);
    p->setPen(Qt::NoPen);
    p->setBrush(c.primaryContainer);
    p->drawEllipse(circulo);
    // The margins leave the icon its 22 pixels: 40 - 2 × 9 in the circle and 36 - 2 × 7 in the
    // buttons.
    iconoMaterial(cuenta->privada ? QStringLiteral("lock") : QStringLiteral("savings"), c.onPrimaryContainer, 22)
        .paint(p, circulo.adjusted(9, 9, -9, -9));

    // `botones` ends up as the leftmost button drawn, and the balance is placed against it. With
    // the cinta button at x 277 and no permission, the balance ends near 269; with the deposit
    // button at 239, near 231.
    QRect botones = rectBotonCinta(opcion.rect);
    iconoMaterial(QStringLiteral("receipt_long"), c.onSurfaceVariant, 22).paint(p, botones.adjusted(7, 7, -7, -7));
    if (acciones_.puedeMutar) {
        botones = rectBotonDepositar(opcion.rect);
        iconoMaterial(QStringLiteral("add_card"), c.primary, 22).paint(p, botones.adjusted(7, 7, -7, -7));
    }
    const QFont fSaldo = fuenteTarjetaDeLista(opcion.font, 15, QFont::Bold);
    const QString saldo = formatoMoneda(cuenta->saldo);
    const int anchoSaldo = QFontMetrics(fSaldo).horizontalAdvance(saldo);
    const QRect rSaldo(botones.left() - 8 - anchoSaldo, t.top(), anchoSaldo + 1, kAltoLineaAhorro);
    p->setFont(fSaldo);
    p->setPen(c.onSurface);
    p->drawText(rSaldo, Qt::AlignRight | Qt::AlignVCenter, saldo);

    const int x = circulo.right() + 12;
    // The name gets what the circle and the balance leave. In a narrow row with a long balance
    // that would be negative, so it stops at 0.
    const int ancho = std::max(0, rSaldo.left() - 12 - x);
    const QFont fNombre = fuenteTarjetaDeLista(opcion.font, 15, QFont::DemiBold);
    const QFont fSub = fuenteTarjetaDeLista(opcion.font, 12);
    const QString sub = sublineaFilaAhorro(*cuenta);
    const int altoN = QFontMetrics(fNombre).height();
    const int altoS = QFontMetrics(fSub).height();
    // Name and second line are centred as one block: heights 20 and 16 plus the gap make 38 and
    // start 13 below the card's top; a name alone, 20 high, starts at 22.
    const int altoTextos = altoN + (sub.isEmpty() ? 0 : 2 + altoS);
    int y = t.top() + (kAltoLineaAhorro - altoTextos) / 2;
    p->setFont(fNombre);
    p->drawText(QRect(x, y, ancho, altoN), Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(fNombre).elidedText(cuenta->nombre, Qt::ElideRight, ancho));
    if (!sub.isEmpty()) {
        y += altoN + 2;
        p->setFont(fSub);
        p->setPen(c.onSurfaceVariant);
        p->drawText(QRect(x, y, ancho, altoS), Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(fSub).elidedText(sub, Qt::ElideRight, ancho));
    }
    if (tieneMetaAhorro(*cuenta)) {
        const QFont fBarra = fuenteTarjetaDeLista(opcion.font, 12);
        const QRect barra(t.left() + 12, t.top() + kAltoLineaAhorro, t.width() - 24, BarraMetaAhorro::alto(fBarra));
        BarraMetaAhorro::pintar(*p, barra, lecturaMetaAhorro(*cuenta), fBarra);
    }
    p->restore();
}

bool DelegadoFilaAhorro::editorEvent(QEvent* evento, QAbstractItemModel* modelo, const QStyleOptionViewItem& opcion,
                                     const QModelIndex& indice) {
    Q_UNUSED(modelo);
    if (evento->type() != QEvent::MouseButtonRelease) return false;
    const auto* raton = static_cast<QMouseEvent*>(evento);
    if (raton->button() != Qt::LeftButton) return false;
    // Una copia: la acción puede recargar la lista y cambiar el modelo.
    const std::optional<CuentaAhorro> cuenta = registroDeFila<CuentaAhorro>(indice);
    if (!cuenta) return false;
    const QPoint punto = raton->position().toPoint();
    // The row is larger than the card drawn in it, so a click in the margin around the card does
    // nothing.
    if (!rectTarjetaDeLista(opcion.rect).contains(punto)) return false;
    const CuentaAhorro& elegida = *cuenta;
    // The deposit button is tested first because the rest of the card, cinta button included,
    // opens the cinta. Without permission its place is ordinary card too.
    if (acciones_.puedeMutar && rectBotonDepositar(opcion.rect).contains(punto)) {
        if (acciones_.alDepositar) acciones_.alDepositar(elegida);
        return true;
    }
    if (acciones_.alCinta) acciones_.alCinta(elegida);
    return true;
}

// --- Pantalla ---

AhorrosPantalla::AhorrosPantalla(QWidget* parent)
    : QWidget(parent)
    , c_(buscar<AhorrosController>()) {
    setObjectName(QStringLiteral("ahorrosPantalla"));
    OpcionesPantallaSaldos op;
    op.tituloBarra = QStringLiteral("Ahorros");
    op.titulo = QStringLiteral("Lo que guardo");
    op.introduccion = QStringLiteral(u"Cuentas de ahorro con su cinta. Al depositar eliges de dónde sale el dinero "
                                     u"(Caja, Banco o tu bolsa) y al retirar a dónde va. Lo de Caja se refleja en el "
                                     u"corte.");
    op.nombre = QStringLiteral("Ahorros");
    op.regresar = [this] { c_.regresar(); };
    op.pdf = [this] { lanzar(c_.pdfRelacion(), kOrigenPantallaAhorros); };
    op.refrescar = [this] { lanzar(c_.cargar(), kOrigenPantallaAhorros); };
    if (AhorrosController::puedeMutar()) {
        op.textoPrincipal = QStringLiteral("Nuevo ahorro");
        op.nombrePrincipal = QStringLiteral("nuevoAhorro");
        op.principal = [this] { lanzar(c_.nuevaCuenta(), kOrigenPantallaAhorros); };
    }
    // Must come before `parteReactiva`: `redibujar_` uses the labels, models and stack created in
    // this call without checking for null.
    op.saldos = construirSaldos_();
    op.crearHistorial = [this] {
        historial_ = new AhorrosHistorialVista;
        return historial_;
    };
    pestanas_ = armarPantallaSaldos(this, std::move(op));

    parteReactiva(this, [this] { redibujar_(); });
}

AhorrosPantalla::~AhorrosPantalla() = default;

QWidget* AhorrosPantalla::construirSaldos_() {
    auto* vista = new QWidget;
    vista->setObjectName(QStringLiteral("vistaSaldosAhorros"));
    auto* col = new QVBoxLayout(vista);
    col->setContentsMargins(0, 8, 0, 0);
    col->setSpacing(6);

    col->addWidget(franjaBusquedaSaldos(QStringLiteral("busquedaAhorros"), QStringLiteral("Buscar ahorro"),
                                        c_.busquedaCtrl, &busqueda_));

    // The order in which the pages are added gives the indexes `redibujar_` uses: 0 loading, 1
    // empty, 2 list.
    pila_ = new QStackedWidget;
    pila_->addWidget(paginaCargandoCentrada(QStringLiteral("cargandoAhorros")));
    auto* area = areaVaciaSaldos(QStringLiteral("vacioAhorros"), [this] { lanzar(c_.cargar(), kOrigenPantallaAhorros); },
                                 &vacio_);
    pila_->addWidget(area);

    modelo_ = new ModeloCuentasAhorro(this);
    filtro_ = new FiltroCuentasAhorro(this);
    filtro_->setSourceModel(modelo_);
    DelegadoFilaAhorro::Acciones acciones;
    acciones.puedeMutar = AhorrosController::puedeMutar();
    acciones.alCinta = [this](const CuentaAhorro& cuenta) {
        lanzar(c_.abrirCinta(cuenta.idAhorro), kOrigenPantallaAhorros);
    };
    // `depositar` takes the account by value, so its coroutine keeps a copy after the delegate's
    // record is gone.
    acciones.alDepositar = [this](const CuentaAhorro& cuenta) { lanzar(c_.depositar(cuenta), kOrigenPantallaAhorros); };
    lista_ = new QListView;
    lista_->setObjectName(QStringLiteral("listaAhorros"));
    prepararVistaDeTarjetas(lista_);
    lista_->setModel(filtro_);
    // The view doesn't own its delegate; having `lista_` as parent is what frees it.
    lista_->setItemDelegate(new DelegadoFilaAhorro(std::move(acciones), lista_));
    // Rows with a goal are taller, so the view can't take the height of one row for the rest.
    lista_->setUniformItemSizes(false);
    instalarRecargaConRueda(lista_, [this] { lanzar(c_.cargar(), kOrigenPantallaAhorros); });
    pila_->addWidget(lista_);
    col->addWidget(pila_, 1);

    auto* pie = new QWidget;
    pie->setObjectName(QStringLiteral("pieAhorros"));
    auto* filaPie = new QHBoxLayout(pie);
    filaPie->setContentsMargins(16, 8, 16, 10);
    cuenta_ = new QLabel;
    cuenta_->setObjectName(QStringLiteral("cuentaAhorros"));
    filaPie->addWidget(cuenta_);
    filaPie->addStretch(1);
    auto* etiquetaTotal = new QLabel(QStringLiteral("Total ahorrado "));
    filaPie->addWidget(etiquetaTotal);
    total_ = new QLabel;
    total_->setObjectName(QStringLiteral("totalAhorrado"));
    QFont negrita = total_->font();
    negrita.setBold(true);
    total_->setFont(negrita);
    // Por hoja de estilo: la del tema pone el color del texto al pulir la etiqueta.
    const auto pintarTotal = [this] { total_->setStyleSheet(QStringLiteral("color: %1;").arg(verdeAhorro().name())); };
    pintarTotal();
    // `pintarTotal` asks for the green at each call, so running it again after a theme change
    // picks up the new shade.
    alCambiarTema(total_, pintarTotal);
    filaPie->addWidget(total_);
    col->addWidget(pie);
    return vista;
}

void AhorrosPantalla::redibujar_() {
    const bool cargando = c_.cargando.value();
    const std::optional<ResumenAhorro> resumen = c_.resumen.value();
    const QString filtro = c_.filtro.value();
    // Set before the rows change, so accounts that arrive are filtered with the current query and
    // `rowCount()` below counts matches only.
    filtro_->ponerFiltro(filtro);
    const QList<CuentaAhorro> cuentas = resumen ? resumen->cuentas : QList<CuentaAhorro>();
    // The sizes are compared first because `std::equal` gets no end for the second list and would
    // read past it if it were shorter. When the compared fields are equal the replacement is
    // skipped, so typing in the search doesn't refill the model.
    if (modelo_->elementos().size() != cuentas.size() || !resumen ||
        !std::equal(cuentas.begin(), cuentas.end(), modelo_->elementos().begin(),
                    [](const CuentaAhorro& a, const CuentaAhorro& b) {
                        return a.idAhorro == b.idAhorro && a.nombre == b.nombre && a.saldo == b.saldo &&
                               a.notas == b.notas && a.avanceMeta == b.avanceMeta && a.metaMonto == b.metaMonto &&
                               a.privada == b.privada && a.nombreDueno == b.nombreDueno;
                    }))
        modelo_->reemplazar(cuentas);
    // The loading page shows only while there is no summary; during a later reload the list stays
    // visible.
    if (cargando && !resumen) {
        pila_->setCurrentIndex(0);
    } else if (filtro_->rowCount() == 0) {
        vacio_->setText(!resumen || resumen->cuentas.isEmpty()
                            ? QStringLiteral(u"Aún no tienes ahorros. Toca «Nuevo ahorro» para crear uno.")
                            : QStringLiteral(u"Ningún ahorro coincide con la búsqueda."));
        pila_->setCurrentIndex(1);
    } else {
        pila_->setCurrentIndex(2);
    }
    // The count is of the whole summary, while the total adds up the accounts that pass the
    // search: with balances 100, 200 and 50 and a search that matches the first two, the footer
    // says "3 ahorro(s)" and a total of 300.
    cuenta_->setText(textoCuentaAhorros(resumen));
    total_->setText(formatoMoneda(c_.totalFiltrado()));
}

} // namespace nuvra
