/*
 * Shows a card saying that a search found nothing, with a button that runs the caller's action for
 * creating the article. The constructor builds the widgets once, and a separate painting step
 * gives them icons and colours, both at the start and on each theme change.
 */
#include "modulos/articulos/crear_articulo_desde_busqueda.h"

#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/estilos_kit.h"
#include "core/ui/vigia_tema.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace nuvra {

// The search text is used only to compose the message; it is not stored or passed to alCrear, so
// the callback must carry whatever it needs.
CrearArticuloDesdeBusquedaBanner::CrearArticuloDesdeBusquedaBanner(QString busqueda,
                                                                   std::function<void()> alCrear,
                                                                   QMargins margen, bool compacto,
                                                                   QWidget* parent)
    : QFrame(parent)
    , alCrear_(std::move(alCrear))
    , compacto_(compacto) {
    setObjectName(QStringLiteral("crearArticuloDesdeBusqueda"));
    const int interior = compacto ? 10 : 12;
    const int hueco = compacto ? 8 : 10;
    auto* exterior = new QVBoxLayout(this);
    // This margin lies outside the visible card, while interior is the padding within it: 10 px
    // when compact, 12 px otherwise.
    exterior->setContentsMargins(margen);
    auto* tarjeta = new QFrame(this);
    tarjeta->setObjectName(QStringLiteral("tarjetaSinCoincidencias"));
    exterior->addWidget(tarjeta);
    auto* columna = new QVBoxLayout(tarjeta);
    columna->setContentsMargins(interior, interior, interior, interior);
    columna->setSpacing(hueco);
    auto* fila = new QHBoxLayout;
    fila->setSpacing(hueco);
    icono_ = new QLabel(tarjeta);
    auto* texto = new QLabel(textoSinCoincidencias(busqueda), tarjeta);
    texto->setObjectName(QStringLiteral("textoSinCoincidencias"));
    texto->setWordWrap(true);
    // The message includes what the user typed, so text such as <b> must appear literally and not
    // be read as formatting.
    texto->setTextFormat(Qt::PlainText);
    QFont f = texto->font();
    f.setWeight(QFont::DemiBold);
    texto->setFont(f);
    fila->addWidget(icono_);
    fila->addWidget(texto, 1);
    columna->addLayout(fila);
    crear_ = new QPushButton(QStringLiteral(u"Crear artículo nuevo"), tarjeta);
    crear_->setObjectName(QStringLiteral("crearArticuloNuevo"));
    crear_->setCursor(Qt::PointingHandCursor);
    connect(crear_, &QPushButton::clicked, this, [this] { alPulsarCrear_(); });
    columna->addWidget(crear_, 0, Qt::AlignLeft);
    // Needs icono_, crear_ and the card to exist already, so it comes after the whole layout is
    // built.
    pintar_();
    alCambiarTema(this, [this] { pintar_(); });
}

// Surrounding blanks are dropped: "  cable " gives «cable» in the message, and a search of only
// blanks gives the short text without quotes.
QString CrearArticuloDesdeBusquedaBanner::textoSinCoincidencias(const QString& busqueda) {
    const QString t = busqueda.trimmed();
    if (t.isEmpty()) return QStringLiteral("Sin coincidencias");
    return QStringLiteral(u"Sin coincidencias para «") + t + QStringLiteral(u"»");
}

// An empty callback leaves the button without effect instead of throwing.
void CrearArticuloDesdeBusquedaBanner::alPulsarCrear_() {
    if (alCrear_) alCrear_();
}

// Icons and style sheets hold colours already resolved from the theme, so they are rebuilt whole
// each time.
void CrearArticuloDesdeBusquedaBanner::pintar_() {
    const EsquemaColores& c = AppTheme::actual().colores;
    const int px = compacto_ ? 18 : 20;
    icono_->setPixmap(iconoMaterial(QStringLiteral("search_off"), c.primary, px).pixmap(px, px));
    // The card is found by its object name, which the style selector also uses; renaming it means
    // changing the constructor and both uses here.
    if (auto* tarjeta = findChild<QFrame*>(QStringLiteral("tarjetaSinCoincidencias"))) {
        tarjeta->setStyleSheet(
            QStringLiteral("QFrame#tarjetaSinCoincidencias { background: %1; border: 1px solid %2;"
                           " border-radius: 12px; }")
                .arg(estilos_kit::css(c.primaryContainer),
                     estilos_kit::css(estilos_kit::conAlfa(c.primary, 0.35))));
    }
    const int botonPx = compacto_ ? 16 : 18;
    crear_->setIcon(iconoMaterial(QStringLiteral("add"), c.primary, botonPx));
    crear_->setStyleSheet(
        QStringLiteral("QPushButton#crearArticuloNuevo { background: %1; color: %2; border: none;"
                       " border-radius: 18px; padding: 6px 14px; }")
            .arg(estilos_kit::css(estilos_kit::conAlfa(c.primary, 0.14)), estilos_kit::css(c.primary)));
}

} // namespace nuvra
