/*
 * Shows an article's web link in the article list and, when the server reports a problem with it,
 * a state chip beside it. LinkWebArticulo decides whether the row may be seen and builds the
 * button; inside it sits an IndicadorEstadoLink, which asks the link service for the state and
 * adds an EstadoLinkArticuloChip for a broken or changed link. Tapping the button opens the
 * address, while tapping the chip goes to the "/articulos-links" route. The row may be rebuilt,
 * but the indicator is kept across rebuilds so that its request isn't repeated.
 * instalarEnlaceLinkWebArticulo has to run before the list can create these rows through
 * EnlacesArticulos.
 */
#include "modulos/articulos/link_web/link_web_articulo.h"

#include "core/network/url_helpers.h"
#include "core/settings/app_settings_service.h"
#include "core/theme/app_theme.h"
#include "core/theme/contraste.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/avisar_fallo.h"
#include "marco/lanzar.h"
#include "marco/navegacion/navegador.h"
#include "marco/reactivo.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "modulos/articulos/listar_articulos/enlaces_articulos.h"
#include "services/api_articulo_link_service.h"
#include "services/capacidades_service.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace nuvra {

// --- Chip ---

EstadoLinkArticuloChip::Colores EstadoLinkArticuloChip::colores(EstadoLinkArticulo estado) {
    // Read from the current theme on each call, and paintEvent calls this on each paint, so the
    // chip stores no colours that could go stale after a theme change.
    const auto& c = AppTheme::actual().colores;
    switch (estado) {
    case EstadoLinkArticulo::roto:
        return {c.errorContainer, c.onErrorContainer, QStringLiteral("link_off")};
    case EstadoLinkArticulo::cambio:
        // El contenedor terciario del tema lleva texto blanco encima.
        return {c.tertiaryContainer, colorLegibleSobre(Qt::white, c.tertiaryContainer), QStringLiteral("change_circle")};
    case EstadoLinkArticulo::ok:
        return {c.secondaryContainer, c.onSecondaryContainer, QStringLiteral("check_circle_outline")};
    // Both leave the switch for the neutral colours at the end: neither state says that the link
    // works or fails.
    case EstadoLinkArticulo::pendiente:
    case EstadoLinkArticulo::noVerificable:
        break;
    }
    return {c.surfaceContainerHighest, c.onSurfaceVariant, QStringLiteral("help_outline")};
}

EstadoLinkArticuloChip::EstadoLinkArticuloChip(EstadoLinkArticulo estado, bool compacto,
                                               std::function<void()> alTocar, QWidget* parent)
    : QAbstractButton(parent), estado_(estado), compacto_(compacto) {
    setObjectName(QStringLiteral("chipEstadoLink"));
    // The label is kept as the button's text because sizeHint measures text() and paintEvent draws
    // it; changing it in only one of them would clip the pill.
    setText(etiquetaUi(estado));
    setAccessibleName(text());
    if (alTocar) {
        setCursor(Qt::PointingHandCursor);
        connect(this, &QAbstractButton::clicked, this, [f = std::move(alTocar)] { f(); });
    } else {
        // Without an action the pill is only a label: disabled, it emits no clicks, and with no
        // focus policy the Tab key skips it.
        setEnabled(false);
        setFocusPolicy(Qt::NoFocus);
    }
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Adds up margins, icon, a gap of 4 and the text. A compact chip whose text measures 50 px is 6 +
// 14 + 4 + 50 + 6 = 80 px wide; the normal one is 8 + 16 + 4 + 50 + 8 = 86. The font, icon size
// and margins must match those in paintEvent, since the size policy is Fixed and the text gets no
// spare room.
QSize EstadoLinkArticuloChip::sizeHint() const {
    QFont f = font();
    f.setPixelSize(12);
    f.setWeight(QFont::DemiBold);
    const QFontMetrics fm(f);
    const int icono = compacto_ ? 14 : 16;
    const QMargins m = compacto_ ? QMargins(6, 2, 6, 2) : QMargins(8, 4, 8, 4);
    return QSize(m.left() + icono + 4 + fm.horizontalAdvance(text()) + m.right(),
                 m.top() + std::max(icono, fm.height()) + m.bottom());
}

void EstadoLinkArticuloChip::paintEvent(QPaintEvent*) {
    const Colores col = colores(estado_);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath pildora;
    pildora.addRoundedRect(QRectF(rect()), 12, 12);
    p.fillPath(pildora, col.fondo);
    const int icono = compacto_ ? 14 : 16;
    const QMargins m = compacto_ ? QMargins(6, 2, 6, 2) : QMargins(8, 4, 8, 4);
    const QRect dentro = rect().marginsRemoved(m);
    // The icon is centred by hand on the inner rectangle; the text then starts at icono + 4, the
    // same gap that sizeHint reserves.
    p.drawPixmap(QRect(dentro.left(), dentro.center().y() - icono / 2, icono, icono),
                 iconoMaterial(col.icono, col.frente, icono).pixmap(icono, icono));
    QFont f = font();
    f.setPixelSize(12);
    f.setWeight(QFont::DemiBold);
    p.setFont(f);
    p.setPen(col.frente);
    p.drawText(dentro.adjusted(icono + 4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text());
}

// --- Indicador ---

IndicadorEstadoLink::IndicadorEstadoLink(qint64 idArticulo, QWidget* parent)
    : QWidget(parent), idArticulo_(idArticulo) {
    setObjectName(QStringLiteral("indicadorEstadoLink"));
    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(0, 0, 0, 0);
    // With an id below 1 or no registered service nothing is requested, and the widget stays as an
    // empty row without margins.
    if (idArticulo_ > 0 && registrado<ApiArticuloLinkService>()) lanzar(cargar_(), QStringLiteral("LinkWebArticulo"));
}

QCoro::Task<> IndicadorEstadoLink::cargar_() {
    auto lectura = buscar<ApiArticuloLinkService>().estado(idArticulo_);
    auto estado = co_await intentar(lectura);
    if (!estado) {
        // A failure is only logged, with no banner: the link itself still works without its state,
        // and estado_ stays empty, so no chip appears.
        qDebug().noquote() << QStringLiteral("[link_web_articulo] estado del link ") +
                                  QString::number(idArticulo_) + QStringLiteral(": ") +
                                  textoDeFallo(estado.fallo(), QString(), TextoDeFallo::propio);
        co_return;
    }
    estado_ = std::move(*estado);
    construir_();
}

// Runs once, after the reply has arrived, so it adds at most one chip. An empty reply or any state
// other than broken or changed leaves the row empty.
void IndicadorEstadoLink::construir_() {
    if (!estado_) return;
    const EstadoLinkArticulo e = estado_->estado;
    if (e != EstadoLinkArticulo::roto && e != EstadoLinkArticulo::cambio) return;
    auto* chip = new EstadoLinkArticuloChip(e, true, [] {
        if (auto* nav = Navegador::actual()) nav->irA(QStringLiteral("/articulos-links"));
    });
    // A detail made only of spaces counts as empty, and the tooltip falls back to the state's
    // label.
    chip->setToolTip(estado_->detalle.trimmed().isEmpty() ? etiquetaUi(e) : estado_->detalle);
    layout()->addWidget(chip);
}

// --- Link ---

bool LinkWebArticulo::visiblePara(const ArticuloListaItem& articulo) {
    // Three conditions in order: an address that can be normalised, the capability for the field,
    // and the user's setting. A missing capabilities service hides the link, while a missing
    // settings service leaves it visible.
    if (!normalizarUrlWebArticulo(articulo.urlWeb.value_or(QString()))) return false;
    auto* caps = buscarSiExiste<CapacidadesService>();
    if (!caps || !caps->capacidades.value().tiene(QStringLiteral("campo.articulos.url_web"))) return false;
    auto* ajustes = buscarSiExiste<AppSettingsService>();
    return !ajustes || ajustes->verUrlWebArticulos.value();
}

LinkWebArticulo::LinkWebArticulo(const ArticuloListaItem& articulo, QMargins relleno, QWidget* parent)
    : QWidget(parent), articulo_(articulo), relleno_(relleno) {
    setObjectName(QStringLiteral("linkWebArticulo"));
    fila_ = new QHBoxLayout(this);
    fila_->setContentsMargins(relleno_);
    fila_->setSpacing(8);
    const auto normal = normalizarUrlWebArticulo(articulo.urlWeb.value_or(QString()));
    // An article without a usable address stays hidden for good, because construir_ is never
    // hooked up. The capabilities service is also required here, as visiblePara would refuse
    // without it.
    if (!normal || !registrado<CapacidadesService>()) {
        hide();
        return;
    }
    direccion_ = *normal;
    // The row is built through parteReactiva, so construir_ must be able to run again over a row
    // that is already filled.
    parteReactiva(this, [this] { construir_(); });
}

void LinkWebArticulo::construir_() {
    const bool ver = visiblePara(articulo_);
    // takeAt hands over ownership of the layout item, so it is deleted here; the widget belongs to
    // its parent and needs its own deletion. The final stretch comes out as an item without a
    // widget.
    while (QLayoutItem* it = fila_->takeAt(0)) {
        // El indicador se queda: ya pidió su estado una vez para este artículo y dirección.
        if (QWidget* w = it->widget(); w && w != indicador_) {
            // deleteLater waits for the event loop, so hiding the widget first keeps the old
            // button from showing next to the new one.
            w->hide();
            w->deleteLater();
        }
        delete it;
    }
    // Set before the early return, so a row that loses its permission disappears; the kept
    // indicator is hidden along with its parent and reappears with it.
    setVisible(ver);
    if (!ver) return;
    const QColor primario = AppTheme::actual().colores.primary;
    auto* enlace = new QPushButton(iconoMaterial(QStringLiteral("public"), primario, 16), QStringLiteral("Web"));
    enlace->setObjectName(QStringLiteral("enlaceWebArticulo"));
    enlace->setToolTip(direccion_);
    enlace->setFlat(true);
    enlace->setCursor(Qt::PointingHandCursor);
    enlace->setLayoutDirection(Qt::LeftToRight);
    QFont f = enlace->font();
    f.setUnderline(true);
    f.setWeight(QFont::DemiBold);
    enlace->setFont(f);
    // The hover background is the primary colour at 10 % opacity. It is written as #AARRGGBB
    // because name() without a format drops the alpha and would give a solid background.
    enlace->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; border-radius: 8px; padding: 2px 6px; }"
                                         "QPushButton:hover { background: %2; }")
                              .arg(primario.name(), [&] {
                                  QColor c = primario;
                                  c.setAlphaF(0.10);
                                  return c.name(QColor::HexArgb);
                              }()));
    connect(enlace, &QPushButton::clicked, this, [this] { lanzar(abrir_(), QStringLiteral("LinkWebArticulo")); });
    fila_->addWidget(enlace);
    auto* externo = new QLabel;
    externo->setPixmap(iconoMaterial(QStringLiteral("open_in_new"), primario, 14).pixmap(14, 14));
    fila_->addWidget(externo);
    // Created on the first visible build only and parented to this widget, so taking it out of the
    // layout doesn't destroy it. Later builds just put it back in the row.
    if (!indicador_) indicador_ = new IndicadorEstadoLink(articulo_.idArticulo, this);
    fila_->addWidget(indicador_);
    fila_->addStretch(1);
}

QCoro::Task<> LinkWebArticulo::abrir_() {
    // Opens the address as stored in the article; the normalised direccion_ serves only for the
    // tooltip.
    const QString guardada = articulo_.urlWeb.value_or(QString());
    auto tarea = abrirUrlWebArticulo(guardada);
    const bool abierto = co_await std::move(tarea);
    // If the row was hidden while the browser was opening, for example because the user moved to
    // another screen, the failure is not announced.
    if (abierto || !isVisible()) co_return;
    AppSnackbar::banner(QStringLiteral("Error"), QStringLiteral("No se pudo abrir ") +
                                                     (guardada.isEmpty() ? QStringLiteral("el link") : guardada));
}

void instalarEnlaceLinkWebArticulo() {
    EnlacesArticulos::actuales().crearLinkWebArticulo = [](const ArticuloListaItem& a, QWidget* padre) -> QWidget* {
        // Only the address is checked here, since an article without one needs no widget.
        // Capability and setting are left to the widget, which evaluates them each time it builds
        // its row.
        if (!normalizarUrlWebArticulo(a.urlWeb.value_or(QString()))) return nullptr;
        return new LinkWebArticulo(a, QMargins(0, 2, 0, 0), padre);
    };
}

} // namespace nuvra
