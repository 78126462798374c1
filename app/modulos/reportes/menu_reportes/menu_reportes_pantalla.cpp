/*
 * Builds the reports page and keeps it in step with its controller. The constructor lays out the
 * widgets once and then attaches reactive blocks: date buttons, error box, balance section and the
 * switch between spinner and content each redraw when the properties they read change. User
 * actions go the other way, launching controller coroutines whose results return through those
 * same properties. The balance section is emptied and rebuilt on each run, so its cards, list and
 * ranking button are short-lived, while the rest of the page stays.
 */
#include "modulos/reportes/menu_reportes/menu_reportes_pantalla.h"

#include "core/auth/app_capacidades.h"
#include "core/formato/formato_moneda.h"
#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/insignia_icono.h"
#include "core/ui/app_responsive_page_body.h"
#include "core/ui/app_titulo_appbar.h"
#include "core/ui/boton_icono.h"
#include "core/ui/indicador_circular.h"
#include "core/ui/modelo_lista.h"
#include "core/ui/recarga_con_rueda.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "marco/registro.h"
#include "modulos/reportes/menu_reportes/menu_reportes_controller.h"
#include "services/capacidades_service.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace nuvra {

namespace {

const QString kOrigenMenuReportes = QStringLiteral("MenuReportesPantalla");

// Reading the service's property, and not a plain copy, is what lets a reactive block that calls
// this run again when the rights change. Without the service it falls back to the session's
// rights.
AppCapacidades capacidadesMenuReportes() {
    if (auto* s = buscarSiExiste<CapacidadesService>()) return s->capacidades.value();
    return CapacidadesService::deSesion();
}

QLabel* textoMenuReportes(const QString& texto, const char* estilo, const QString& nombre = {}) {
    auto* l = new QLabel(texto);
    l->setProperty("estiloTexto", QString::fromLatin1(estilo));
    l->setWordWrap(true);
    if (!nombre.isEmpty()) l->setObjectName(nombre);
    return l;
}

// Una tarjeta de indicador: insignia redonda con el icono sobre un tinte de su color,
// título y detalle, y el valor en negritas a la derecha. Toda la tarjeta es un toque.
class TarjetaIndicador : public QFrame {
public:
    TarjetaIndicador(const TarjetaIndicadorReporte& t, std::function<void()> alTocar)
        : alTocar_(std::move(alTocar)) {
        setObjectName(QStringLiteral("tarjeta_") + t.codigo);
        setProperty("tarjeta", true);
        // An empty callback means a card without a route: it keeps the normal cursor, and
        // mouseReleaseEvent ignores it.
        if (alTocar_) setCursor(Qt::PointingHandCursor);
        auto* fila = new QHBoxLayout(this);
        fila->setContentsMargins(14, 10, 14, 10);
        fila->setSpacing(12);
        fila->addWidget(insigniaIconoTinte(t.icono, t.color, AppTheme::actual().tarjeta.fondo), 0, Qt::AlignVCenter);
        auto* textos = new QVBoxLayout;
        textos->setSpacing(2);
        auto* titulo = textoMenuReportes(t.titulo, "tituloPequeno", QStringLiteral("titulo"));
        textos->addWidget(titulo);
        textos->addWidget(textoMenuReportes(t.detalle, "cuerpoPequeno", QStringLiteral("detalle")));
        fila->addLayout(textos, 1);
        auto* valor = textoMenuReportes(t.valor, "tituloMediano", QStringLiteral("valor"));
        // textoMenuReportes turns wrapping on; it is turned off here so an amount stays on one
        // line and the title column gives way instead.
        valor->setWordWrap(false);
        QFont f = valor->font();
        f.setBold(true);
        valor->setFont(f);
        fila->addWidget(valor, 0, Qt::AlignVCenter);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* e) override {
        // The action fires on release and only inside the card, so pressing and then dragging the
        // pointer away cancels it.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && alTocar_) alTocar_();
        QFrame::mouseReleaseEvent(e);
    }

private:
    std::function<void()> alTocar_;
};

class ModeloMasVendidosPeriodo : public ModeloLista<BalanceOperativoMasVendido> {
public:
    using ModeloLista::ModeloLista;

protected:
    // The role numbers are a private agreement with DelegadoMasVendidoPeriodo: name in
    // DisplayRole, SKU in UserRole, units in UserRole + 1 and amount in UserRole + 2. Change both
    // classes together. Other roles return an empty value.
    QVariant dato(const BalanceOperativoMasVendido& m, int rol) const override {
        if (rol == Qt::DisplayRole) return m.nombreArticulo;
        if (rol == Qt::UserRole)
            return QStringLiteral("SKU ") + (m.sku.isEmpty() ? QStringLiteral(u"—") : m.sku);
        if (rol == Qt::UserRole + 1) return QString::number(m.totalCantidad, 'f', 0) + QStringLiteral(" uds");
        if (rol == Qt::UserRole + 2) return formatoMoneda(m.totalImporte);
        return {};
    }
};

// La fila compacta de un más vendido: nombre y SKU a la izquierda, unidades e importe a
// la derecha, uno sobre otro.
class DelegadoMasVendidoPeriodo : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Used for the row height and again for the fixed height of the whole list, so the two cannot
    // drift apart.
    static constexpr int kAlto = 48;
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {0, kAlto}; }
    void paint(QPainter* p, const QStyleOptionViewItem& op, const QModelIndex& i) const override {
        const auto& col = AppTheme::actual().colores;
        // The painter is shared between rows; save and the matching restore keep this row's font
        // and pen from leaking into the next.
        p->save();
        // The margins turn a 48-pixel row into 40 usable pixels, two lines of 20. On a row 400
        // wide, 384 remain: 120 for the right column, 8 of gap and 256 for the name and SKU.
        const QRect r = op.rect.adjusted(8, 4, -8, -4);
        QFont fuerte = op.font;
        fuerte.setWeight(QFont::DemiBold);
        QFont chica = op.font;
        chica.setPixelSize(12);
        const int mitad = r.height() / 2;
        const int anchoDerecha = 120;
        const QRect izquierda(r.left(), r.top(), r.width() - anchoDerecha - 8, r.height());
        const QRect derecha(r.right() - anchoDerecha, r.top(), anchoDerecha, r.height());
        p->setFont(fuerte);
        p->setPen(col.onSurface);
        // The name is shortened using the metrics of the same bold font it is drawn with;
        // measuring with another font would cut it at the wrong place.
        p->drawText(QRect(izquierda.left(), izquierda.top(), izquierda.width(), mitad), Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(fuerte).elidedText(i.data(Qt::DisplayRole).toString(), Qt::ElideRight, izquierda.width()));
        p->setFont(chica);
        p->setPen(col.onSurfaceVariant);
        p->drawText(QRect(izquierda.left(), izquierda.top() + mitad, izquierda.width(), mitad),
                    Qt::AlignLeft | Qt::AlignVCenter, i.data(Qt::UserRole).toString());
        p->drawText(QRect(derecha.left(), derecha.top(), derecha.width(), mitad), Qt::AlignRight | Qt::AlignVCenter,
                    i.data(Qt::UserRole + 1).toString());
        p->setFont(fuerte);
        p->setPen(col.onSurface);
        p->drawText(QRect(derecha.left(), derecha.top() + mitad, derecha.width(), mitad),
                    Qt::AlignRight | Qt::AlignVCenter, i.data(Qt::UserRole + 2).toString());
        p->restore();
    }
};

} // namespace

// The controller must already be registered when the screen is built, because the lookup result is
// used straight away. The route's binding takes care of that.
MenuReportesPantalla::MenuReportesPantalla(QWidget* parent)
    : QWidget(parent)
    , c_(&buscar<MenuReportesController>()) {
    setObjectName(QStringLiteral("menuReportesPantalla"));
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    // Callbacks hold this guarded pointer, since closing the session removes the controller and a
    // click or redraw can still arrive afterwards. Each one checks it before use.
    QPointer<MenuReportesController> pc = c_;

    AppTituloAppbar::Opciones ob;
    auto* actualizar =
        new BotonIcono(QStringLiteral("refresh"), QStringLiteral("Actualizar"), QStringLiteral("actualizarReportes"));
    // Reloads the balance for the current dates; the savings summary is left as it is.
    connect(actualizar, &QToolButton::clicked, this, [pc] {
        if (pc) lanzar(pc->cargarResumen(), kOrigenMenuReportes);
    });
    ob.acciones = {actualizar};
    raiz->addWidget(new AppTituloAppbar(QStringLiteral("Reportes"), ob, this));
    // Disabled during a load, so this button cannot start a second one on top of it.
    observar(actualizar, c_->cargando, [actualizar](bool cargando) { actualizar->setEnabled(!cargando); });

    auto* zona = new QWidget;
    auto* pila = new QStackedLayout(zona);
    auto* girando = new QWidget;
    auto* colGira = new QVBoxLayout(girando);
    colGira->addWidget(new IndicadorCircular(40, 4), 0, Qt::AlignCenter);
    desplazable_ = new QScrollArea;
    desplazable_->setObjectName(QStringLiteral("listaReportes"));
    desplazable_->setWidgetResizable(true);
    desplazable_->setFrameShape(QFrame::NoFrame);
    desplazable_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // This callback does not look at cargando. If it overlaps another load, the controller's load
    // number decides which result is kept.
    instalarRecargaConRueda(desplazable_, [pc] {
        if (pc) lanzar(pc->cargarResumen(), kOrigenMenuReportes);
    });
    auto* interior = new QWidget;
    auto* col = new QVBoxLayout(interior);
    col->setContentsMargins(12, 8, 12, 12);
    col->setSpacing(10);
    desplazable_->setWidget(interior);
    // Spinner and content share one stack, and the last reactive block below picks which of them
    // shows.
    pila->addWidget(girando);
    pila->addWidget(desplazable_);

    auto* filaFechas = new QHBoxLayout;
    auto* desde = new QPushButton;
    desde->setObjectName(QStringLiteral("fechaDesde"));
    desde->setProperty("tipo", QStringLiteral("contorno"));
    auto* hasta = new QPushButton;
    hasta->setObjectName(QStringLiteral("fechaHasta"));
    hasta->setProperty("tipo", QStringLiteral("contorno"));
    filaFechas->addWidget(desde, 1);
    filaFechas->addWidget(hasta, 1);
    col->addLayout(filaFechas);
    connect(desde, &QPushButton::clicked, this, [this, pc] {
        if (pc) lanzar(pc->elegirFechaDesde(this), kOrigenMenuReportes);
    });
    connect(hasta, &QPushButton::clicked, this, [this, pc] {
        if (pc) lanzar(pc->elegirFechaHasta(this), kOrigenMenuReportes);
    });
    // One block serves both buttons, because it reads both dates. The icons are made again on each
    // run so that they take the current theme colour.
    parteReactiva(desde, [pc, desde, hasta] {
        if (!pc) return;
        const auto& colores = AppTheme::actual().colores;
        desde->setText(QStringLiteral("Desde ") + MenuReportesController::etiquetaFecha(pc->fechaDesde.value()));
        desde->setIcon(iconoMaterial(QStringLiteral("calendar_month"), colores.primary, 18));
        hasta->setText(QStringLiteral("Hasta ") + MenuReportesController::etiquetaFecha(pc->fechaHasta.value()));
        hasta->setIcon(iconoMaterial(QStringLiteral("event"), colores.primary, 18));
    });

    auto* error = new QFrame;
    error->setObjectName(QStringLiteral("errorReportes"));
    auto* colError = new QVBoxLayout(error);
    colError->setContentsMargins(14, 10, 14, 10);
    auto* textoError = textoMenuReportes(QString(), "cuerpoMediano", QStringLiteral("textoErrorReportes"));
    colError->addWidget(textoError);
    col->addWidget(error);
    observar(error, c_->error, [error, textoError](const QString& t) {
        const auto& colores = AppTheme::actual().colores;
        // The frame is selected by its object name so the background stays on the box itself,
        // while the QLabel rule colours the text inside. The colours are read again whenever the
        // error changes.
        error->setStyleSheet(QStringLiteral("QFrame#errorReportes { background: %1; border-radius: 12px; } QLabel { color: %2; }")
                                 .arg(colores.errorContainer.name(), colores.onErrorContainer.name()));
        textoError->setText(t);
        // An empty text, which the controller sets at the start of each load, hides the whole box.
        error->setVisible(!t.isEmpty());
    });

    // Las tarjetas y los más vendidos se rehacen cuando cambia el balance, el resumen de
    // ahorros o los derechos del usuario.
    auto* balance = new QWidget;
    balance->setObjectName(QStringLiteral("seccionBalance"));
    auto* colBalance = new QVBoxLayout(balance);
    colBalance->setContentsMargins(0, 0, 0, 0);
    colBalance->setSpacing(8);
    col->addWidget(balance);
    col->addStretch(1);
    parteReactiva(balance, [pc, balance, colBalance] {
        if (!pc) return;
        // Balance, savings and rights are all read before the return for a missing balance, so a
        // run without a balance still touches all three sources.
        const auto b = pc->balance.value();
        const auto ahorro = pc->resumenAhorro.value();
        const AppCapacidades caps = capacidadesMenuReportes();
        // takeAt hands over the layout item, but deleting the item does not delete its widget, so
        // each is released separately. deleteLater waits for the event loop, which matters if the
        // rebuild began inside a handler of one of these widgets. Spacers have no widget, hence
        // the check.
        while (QLayoutItem* item = colBalance->takeAt(0)) {
            if (QWidget* w = item->widget()) w->deleteLater();
            delete item;
        }
        balance->setVisible(bool(b));
        if (!b) return;
        const bool propio = b->esAlcancePropio();
        // These dates come from the balance itself and not from the buttons, so the line describes
        // the figures on screen even while a new range is loading.
        colBalance->addWidget(textoMenuReportes(
            (propio ? QStringLiteral(u"Tus ventas · Periodo ") : QStringLiteral("Periodo ")) + b->fechaDesde +
                QStringLiteral(u" → ") + b->fechaHasta,
            "cuerpoMediano", QStringLiteral("lineaPeriodo")));
        for (const TarjetaIndicadorReporte& t : MenuReportesController::tarjetas(*b, ahorro, caps)) {
            std::function<void()> tocar;
            if (!t.ruta.isEmpty()) {
                // The callback outlives the loop and t refers to an element of a temporary list,
                // so the route is copied.
                const QString ruta = t.ruta;
                tocar = [pc, ruta] {
                    if (pc) pc->abrirTarjeta(ruta);
                };
            }
            colBalance->addWidget(new TarjetaIndicador(t, std::move(tocar)));
        }
        // Everything after this point belongs to the best-seller section; cards that need to
        // appear without that right must be added above.
        if (!caps.tiene(QStringLiteral("acc.reportes.mas_vendidos"))) return;
        colBalance->addSpacing(6);
        colBalance->addWidget(textoMenuReportes(propio ? QStringLiteral(u"Mis más vendidos del periodo")
                                                       : QStringLiteral(u"Más vendidos del periodo"),
                                                "tituloPequeno", QStringLiteral("tituloMasVendidosPeriodo")));
        if (b->masVendidos.isEmpty()) {
            colBalance->addWidget(textoMenuReportes(QStringLiteral("Sin ventas cerradas en el rango elegido."),
                                                    "cuerpoPequeno", QStringLiteral("sinMasVendidosPeriodo")));
        } else {
            auto* lista = new QListView;
            lista->setObjectName(QStringLiteral("masVendidosPeriodo"));
            // Neither setModel nor setItemDelegate takes ownership. With the list as parent, the
            // model and the delegate go away with it on the next rebuild.
            auto* modelo = new ModeloMasVendidosPeriodo(lista);
            modelo->reemplazar(b->masVendidos);
            lista->setModel(modelo);
            lista->setItemDelegate(new DelegadoMasVendidoPeriodo(lista));
            lista->setFrameShape(QFrame::NoFrame);
            lista->setUniformItemSizes(true);
            lista->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            lista->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            // The list is made tall enough for all its rows and its own scroll bars are off, so
            // the page scrolls as a whole. Five rows give 5 * 48 + 4 = 244 pixels.
            lista->setFixedHeight(int(b->masVendidos.size()) * DelegadoMasVendidoPeriodo::kAlto + 4);
            colBalance->addWidget(lista);
        }
        auto* ranking = new QPushButton(QStringLiteral("Ver ranking completo"));
        ranking->setObjectName(QStringLiteral("verRankingCompleto"));
        ranking->setProperty("tipo", QStringLiteral("texto"));
        QObject::connect(ranking, &QPushButton::clicked, balance, [pc] {
            if (pc) pc->irAMasVendidos();
        });
        colBalance->addWidget(ranking, 0, Qt::AlignLeft);
    });

    parteReactiva(zona, [pc, pila, girando, this] {
        if (!pc) return;
        // The spinner replaces the content only while there is no balance yet. A reload keeps the
        // earlier figures visible, and a failed first load shows the content area, where the error
        // box is.
        const bool soloGiro = pc->cargando.value() && !pc->balance.value();
        pila->setCurrentWidget(soloGiro ? girando : static_cast<QWidget*>(desplazable_));
    });

    raiz->addWidget(new AppResponsivePageBody(
                        QStringLiteral("Balance operativo"),
                        QStringLiteral(u"Resumen del periodo. Cada tarjeta se habilita en Usuarios → Permisos."), zona,
                        920, true),
                    1);
}

} // namespace nuvra
