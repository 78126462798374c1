/*
 * Lays out a page as an explanatory panel beside a scrollable, centred content column, and chooses
 * among three arrangements. The window width, not the widget's own, decides the arrangement in
 * aplicar, which sets panel visibility and margins and then calls ajustarAnchoContenido to limit
 * the content width. A resize of the body recomputes only that limit. The panel is a separate
 * class that paints its own tint and recolours its subtitle when the theme changes.
 */
#include "core/ui/app_responsive_page_body.h"

#include "core/theme/app_theme.h"
#include "core/ui/ancho_ventana.h"
#include "core/ui/app_breakpoints.h"
#include "core/ui/dialogo_kit.h"
#include "core/ui/estilos_kit.h"
#include "core/ui/layout_centrado.h"
#include "core/ui/texto_lineas.h"
#include "core/ui/vigia_tema.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace nuvra {

PanelExplicativo::PanelExplicativo(const QString& titulo, const QString& texto, QWidget* parent)
    : QFrame(parent) {
    setObjectName(QStringLiteral("panelExplicativo"));
    const auto& tema = AppTheme::actual();
    auto* t = new TextoLineas(titulo, this);
    t->setObjectName(QStringLiteral("tituloPanel"));
    QFont ft = tema.fuente(RolTexto::titularPequeno);
    ft.setWeight(QFont::Bold);
    t->setFont(ft);
    t->setAltoLinea(1.2);
    auto* s = new TextoLineas(texto, this);
    s->setObjectName(QStringLiteral("subtituloPanel"));
    QFont fs = tema.fuente(RolTexto::tituloMediano);
    fs.setWeight(QFont::Medium);
    s->setFont(fs);
    s->setAltoLinea(1.4);
    s->setForegroundRole(QPalette::PlaceholderText);

    auto* columna = new QVBoxLayout(this);
    columna->setContentsMargins(32, 32, 32, 32);
    columna->setSpacing(12);
    // Equal stretches above and below the two texts keep them centred vertically, also when the
    // subtitle is hidden.
    columna->addStretch(1);
    columna->addWidget(t);
    columna->addWidget(s);
    columna->addStretch(1);
    s->setVisible(!texto.trimmed().isEmpty());
    // El texto secundario sigue al tema aunque el panel se pinte a mano. Se fija al cambiar
    // el tema y no al pintar: fijarlo pedía otro repintado del panel, sin fin, y la ventana
    // quieta gastaba un procesador entero.
    const auto colorSubtitulo = [s] { s->setColor(AppTheme::actual().colores.onSurfaceVariant); };
    colorSubtitulo();
    alCambiarTema(this, colorSubtitulo);
}

void PanelExplicativo::paintEvent(QPaintEvent*) {
    const auto& c = AppTheme::actual().colores;
    QPainter p(this);
    // El contenedor primario al 25 % sobre el fondo de la página.
    const QColor base = c.primaryContainer.isValid() ? c.primaryContainer : c.primary;
    p.fillRect(rect(), estilos_kit::conAlfa(base, 0.25));
}

// The desktop test comes first, so a narrow window ignores panelLateral.
AppResponsivePageBody::Acomodo AppResponsivePageBody::acomodoPara(double anchoVentana, bool panelLateral) {
    if (!AppBreakpoints::esEscritorio(anchoVentana)) return Acomodo::angosto;
    return panelLateral ? Acomodo::escritorioConPanel : Acomodo::escritorio;
}

AppResponsivePageBody::AppResponsivePageBody(const QString& titulo, const QString& subtitulo,
                                             QWidget* contenido, int anchoMaximo, bool panelLateral,
                                             QWidget* parent)
    : QWidget(parent)
    , anchoMaximo_(anchoMaximo)
    , panelLateral_(panelLateral)
    , contenido_(contenido) {
    setObjectName(QStringLiteral("appResponsivePageBody"));
    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(0);
    panel_ = new PanelExplicativo(titulo, subtitulo, this);
    // Lo que no cabe en el alto de la ventana se desplaza; nunca aprieta el contenido.
    auto* area = new AreaCentradaDesplazable(this);
    area->setObjectName(QStringLiteral("desplazableCuerpoPagina"));
    derecha_ = area;
    columnaDerecha_ = area->columna();
    // The content may be null, which leaves the column empty. It is held in a QPointer, so
    // contenido() returns null once the widget is destroyed.
    if (contenido_) columnaDerecha_->addWidget(contenido_);
    fila->addWidget(panel_, 1);
    fila->addWidget(derecha_, 1);
    aplicar(anchoVentana(this));
    alCambiarAnchoVentana(this, [this](int ancho) { aplicar(ancho); });
}

// The threshold starts at 0, which lets the panel show at any desktop width. It is applied at once
// because the current window may already be below it: with 1400 asked for and a desktop window of
// 1200, the panel hides and the content gets the full width.
void AppResponsivePageBody::mostrarPanelDesde(int ancho) {
    anchoPanel_ = ancho;
    aplicar(anchoVentana(this));
}

void AppResponsivePageBody::aplicar(int ancho) {
    acomodo_ = acomodoPara(ancho, panelLateral_ && ancho >= anchoPanel_);
    switch (acomodo_) {
    case Acomodo::angosto:
        panel_->hide();
        columnaDerecha_->setContentsMargins(0, 0, 0, 0);
        break;
    case Acomodo::escritorio:
        panel_->hide();
        columnaDerecha_->setContentsMargins(16, 12, 16, 0);
        break;
    case Acomodo::escritorioConPanel:
        panel_->show();
        columnaDerecha_->setContentsMargins(24, 24, 24, 24);
        break;
    }
    ajustarAnchoContenido();
}

void AppResponsivePageBody::ajustarAnchoContenido() {
    columnaDerecha_->setSoloAltoNecesario(acomodo_ == Acomodo::escritorioConPanel);
    // Without the panel the content is meant to use the full width, so the limit is passed as 0
    // and the calculation below is skipped.
    if (acomodo_ != Acomodo::escritorioConPanel) {
        columnaDerecha_->setAnchoMaximo(0);
        return;
    }
    // 48 is the sum of the 24 px left and right margins that aplicar sets for this arrangement, so
    // both must change together. A half 700 px wide leaves 652; qMax stops a very small width from
    // going negative. The result never exceeds anchoMaximo_.
    const int disponible = qMax(0, derecha_->width() - 48);
    columnaDerecha_->setAnchoMaximo(
        int(qMin<double>(anchoMaximo_, AppBreakpoints::anchoContenidoMaximo(disponible))));
}

bool AppResponsivePageBody::focusNextPrevChild(bool siguiente) {
    if (moverFocoEnOrdenDeLectura(this, siguiente, false)) return true;
    // When the reading-order move finds no target, Qt's default handling takes over and focus can
    // leave the page.
    return QWidget::focusNextPrevChild(siguiente);
}

// The limit depends on the width of the right half, which can change while the window width stays
// the same.
void AppResponsivePageBody::resizeEvent(QResizeEvent* evento) {
    QWidget::resizeEvent(evento);
    ajustarAnchoContenido();
}

} // namespace nuvra
