/*
 * Draws a one-line pill with SAT keys and copies a key on a left click. The constructor and
 * setClaves store the keys, refresh the badge and then launch a coroutine that looks up the
 * descriptions and refreshes it again. Visibility, size and painting all depend on texto(), so a
 * change to the keys, the descriptions or copiado_ has to end in refrescar_().
 */
#include "core/ui/articulo_sat_badge.h"

#include "core/sat/articulo_sat_datos.h"
#include "core/sat/catalogo_claves_sat.h"
#include "core/services/enlace_servicio.h"
#include "core/theme/fuentes.h"
#include "core/theme/icono_material.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "marco/resultado.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace nuvra {

namespace {
const QColor kAzul(0x15, 0x65, 0xC0);
const QColor kVerde(0x38, 0x8E, 0x3C);
constexpr int kRelleno = 10;
constexpr int kIcono = 14;
constexpr int kAlto = 24;

QFont fuenteBadge() {
    QFont f = fuenteTexto();
    f.setPointSizeF(11);
    f.setWeight(QFont::DemiBold);
    return f;
}
} // namespace

ArticuloSatBadge::ArticuloSatBadge(const QString& claveProdServ, const QString& claveUnidad, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("articuloSatBadge"));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    copiadoTimer_.setSingleShot(true);
    copiadoTimer_.setInterval(2000);
    connect(&copiadoTimer_, &QTimer::timeout, this, [this] {
        copiado_ = false;
        refrescar_();
    });
    prodServ_ = claveProdServ;
    unidad_ = claveUnidad;
    refrescar_();
    resolver_();
}

void ArticuloSatBadge::setClaves(const QString& claveProdServ, const QString& claveUnidad) {
    // Unchanged keys return early, so repeated calls start no new lookup.
    if (claveProdServ == prodServ_ && claveUnidad == unidad_) return;
    prodServ_ = claveProdServ;
    unidad_ = claveUnidad;
    refrescar_();
    resolver_();
}

std::optional<QString> ArticuloSatBadge::texto() const {
    return textoBadgeDatosSat(prodServ_, unidad_, descripcionProdServ_, descripcionUnidad_);
}

void ArticuloSatBadge::resolver_() {
    if (!EnlaceServicio<CatalogoClavesSat>::actual()) return;
    lanzar(resolverTarea_(prodServ_, unidad_), QStringLiteral("Clave SAT"));
}

// The keys are taken by value because the coroutine is still running after its caller returns, and
// the copies are compared with the members after the waits.
QCoro::Task<> ArticuloSatBadge::resolverTarea_(QString prodServ, QString unidad) {
    auto* api = EnlaceServicio<CatalogoClavesSat>::actual();
    if (!api) co_return;
    // Sin descripciones la insignia muestra las claves solas.
    const auto ps = co_await intentar(api->resolverClaveProdServ(prodServ));
    // A failure in either lookup leaves both descriptions as they were; they are only assigned
    // together, once both have succeeded.
    if (!ps) co_return;
    const auto un = co_await intentar(api->resolverClaveUnidad(unidad));
    if (!un) co_return;
    // Si ya tiene otras claves, esta respuesta no es suya.
    if (prodServ_ != prodServ || unidad_ != unidad) co_return;
    // There are two levels here: ps says whether the request succeeded, and *ps whether it brought
    // an item. Success without an item clears the description.
    descripcionProdServ_ = *ps ? std::optional<QString>((*ps)->descripcion) : std::nullopt;
    descripcionUnidad_ = *un ? std::optional<QString>((*un)->descripcion) : std::nullopt;
    refrescar_();
}

void ArticuloSatBadge::refrescar_() {
    const bool hay = texto().has_value();
    setVisible(hay);
    setToolTip(copiado_ ? QStringLiteral("Clave SAT copiada") : QStringLiteral("Copiar clave SAT"));
    // The size hints depend on the text, so the layout must be told to ask for them again.
    updateGeometry();
    update();
}

QSize ArticuloSatBadge::sizeHint() const {
    const auto t = texto();
    if (!t) return {0, 0};
    // A text 150 px wide gives 150 + 20 + 14 + 4 = 188 px.
    const int ancho = QFontMetrics(fuenteBadge()).horizontalAdvance(*t) + 2 * kRelleno + kIcono + 4;
    return {ancho, kAlto};
}

QSize ArticuloSatBadge::minimumSizeHint() const {
    if (!texto()) return {0, 0};
    // This adds up to 58 px, which leaves 20 px for the text once padding, icon and gap are taken
    // out; paintEvent elides what does not fit.
    return {2 * kRelleno + kIcono + 24, kAlto};
}

void ArticuloSatBadge::paintEvent(QPaintEvent*) {
    const auto t = texto();
    if (!t) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fondo = kAzul;
    fondo.setAlphaF(0.15);
    // The pill does not stretch when the widget is wider than its content, and it shrinks with the
    // widget when there is less room.
    const int ancho = qMin(width(), sizeHint().width());
    QPainterPath pildora;
    // Qt limits the radius to half the side, so at 24 px high the ends are half circles of radius
    // 12.
    pildora.addRoundedRect(QRectF(0, 0, ancho, height()), 20, 20);
    p.fillPath(pildora, fondo);
    const QIcon icono = iconoMaterial(copiado_ ? QStringLiteral("check") : QStringLiteral("receipt"),
                                      copiado_ ? kVerde : kAzul, kIcono);
    icono.paint(&p, QRect(kRelleno, (height() - kIcono) / 2, kIcono, kIcono));
    p.setFont(fuenteBadge());
    p.setPen(kAzul);
    const QRect zona(kRelleno + kIcono + 4, 0, ancho - (2 * kRelleno + kIcono + 4), height());
    p.drawText(zona, Qt::AlignVCenter | Qt::AlignLeft,
               QFontMetrics(p.font()).elidedText(*t, Qt::ElideRight, zona.width()));
}

void ArticuloSatBadge::mouseReleaseEvent(QMouseEvent* evento) {
    if (evento->button() != Qt::LeftButton) return;
    const auto clave = claveSatParaCopiar(prodServ_);
    if (!clave) return;
    QGuiApplication::clipboard()->setText(*clave);
    // Restarting the timer gives a repeated click its own full two seconds of the copied look.
    copiadoTimer_.stop();
    copiado_ = true;
    copiadoTimer_.start();
    refrescar_();
}

} // namespace nuvra
