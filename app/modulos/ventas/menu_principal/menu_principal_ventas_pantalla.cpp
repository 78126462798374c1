/*
 * Draws the sales menu beside or above the sales history. The list of shortcuts is filtered by the
 * session's capabilities, turned into cards, and placed in a side column or a top strip according
 * to the window width. Crossing the width limit or changing the theme discards the whole body and
 * builds it again, since the cards fix their colours on construction. Taps go to the menu
 * controller, except the folio box, which talks to the history controller.
 */
#include "modulos/ventas/menu_principal/menu_principal_ventas_pantalla.h"

#include "core/auth/app_capacidades.h"
#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/ancho_ventana.h"
#include "core/ui/estilos_kit.h"
#include "core/ui/vigia_tema.h"
#include "marco/reactivo.h"
#include "marco/registro.h"
#include "modulos/ventas/historial_ventas/historial_ventas_contenido.h"
#include "modulos/ventas/historial_ventas/historial_ventas_controller.h"
#include "modulos/ventas/menu_principal/menu_principal_ventas_controller.h"
#include "marco/lanzar.h"
#include "services/capacidades_service.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace nuvra {

namespace {

// The size is applied in pixels, rounded to a whole number: 14 gives a 14 px font.
QFont fuenteMenuVentasPt(double pt, bool semi) {
    QFont f = AppTheme::actual().fuente(RolTexto::cuerpoMediano);
    f.setPixelSize(qRound(pt));
    f.setWeight(semi ? QFont::DemiBold : QFont::Normal);
    return f;
}

QLabel* etiquetaMenuVentas(const QString& texto, const QFont& fuente, const QColor& color) {
    auto* l = new QLabel(texto);
    l->setFont(fuente);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, color);
    l->setPalette(p);
    // Lets the click fall through to the card, whose own release handler decides whether it counts
    // as a tap.
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
}

// Looked up on each tap rather than kept, so the shortcuts never hold a pointer to a controller
// that was removed from the registry.
MenuPrincipalVentasController& controladorMenuVentas() {
    return buscar<MenuPrincipalVentasController>();
}

} // namespace

// The order of the insertions is the order on screen. Each action is stored as a plain function
// pointer, so these lambdas cannot capture anything; that is why they reach the controller through
// the helper above.
QList<AtajoVisibleMenuVentas> atajosMenuVentas(const AppCapacidades& caps) {
    QList<AtajoVisibleMenuVentas> l;
    if (caps.tiene(QStringLiteral("pag.ventas.crear")))
        l.push_back({QStringLiteral("nuevaVenta"), QStringLiteral("Nueva venta"),
                     QStringLiteral("Crear documento"), QStringLiteral("add_shopping_cart"), true,
                     [] { controladorMenuVentas().abrirCrearVenta(); }});
    if (caps.puedeTabProductos())
        l.push_back({QStringLiteral("productos"), QStringLiteral("Productos"),
                     QStringLiteral(u"Catálogo y carrito"), QStringLiteral("search"), true,
                     [] { controladorMenuVentas().abrirBuscarProductos(); }});
    // Either capability is enough to show this entry.
    if (caps.puedeCobranza() || caps.tiene(QStringLiteral("pag.ventas.cobranza")))
        l.push_back({QStringLiteral("abonos"), QStringLiteral("Abonos"),
                     QStringLiteral(u"Notas y pagos a crédito"), QStringLiteral("payments"), false,
                     [] { controladorMenuVentas().abrirCobranza(); }});
    if (caps.puedeTabVenta())
        l.push_back({QStringLiteral("masVendidos"), QStringLiteral(u"Más vendidos"),
                     QStringLiteral(u"Analítica básica"), QStringLiteral("trending_up"), false,
                     [] { controladorMenuVentas().abrirMasVendidos(); }});
    // Added without a check, so the list has at least this entry even for a session with no
    // capabilities.
    l.push_back({QStringLiteral("configuracion"), QStringLiteral(u"Configuración"),
                 QStringLiteral("Pie y colores"), QStringLiteral("tune"), false,
                 [] { controladorMenuVentas().abrirConfiguracionVentas(); }});
    return l;
}

AtajoModulo::AtajoModulo(const QString& clave, const QString& titulo, const QString& subtitulo,
                         const QString& icono, std::function<void()> accion, bool resaltado, bool compacto,
                         QWidget* parent)
    : QFrame(parent)
    , accion_(std::move(accion)) {
    const auto& c = AppTheme::actual().colores;
    // The name comes from the fixed key, for example "atajo_productos", so changing a visible
    // title leaves it alone.
    setObjectName(QStringLiteral("atajo_") + clave);
    setCursor(Qt::PointingHandCursor);
    // Por la clase y no por el nombre: el fondo no depende de cómo se llame el atajo.
    setStyleSheet(QStringLiteral("nuvra--AtajoModulo { background: %1; border-radius: 12px; }")
                      .arg(estilos_kit::css(resaltado ? c.secondaryContainer : c.surface)));
    // Icon, title and subtitle switch with the background, so a highlighted card uses the colours
    // meant for its container and a plain one those meant for the surface.
    const QColor colorIcono = resaltado ? c.onSecondaryContainer : c.primary;
    const QColor colorTitulo = resaltado ? c.onSecondaryContainer : c.onSurface;
    const QColor colorSub =
        resaltado ? estilos_kit::conAlfa(c.onSecondaryContainer, 0.85) : c.onSurfaceVariant;
    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(compacto ? 10 : 14, compacto ? 6 : 10, compacto ? 10 : 12, compacto ? 6 : 10);
    fila->setSpacing(compacto ? 6 : 12);
    auto* ico = new QLabel;
    const int lado = compacto ? 16 : 24;
    ico->setPixmap(iconoMaterial(icono, colorIcono, lado).pixmap(lado));
    ico->setAttribute(Qt::WA_TransparentForMouseEvents);
    fila->addWidget(ico);
    // The compact card ends here with icon and title; the subtitle and the chevron belong to the
    // full card alone.
    if (compacto) {
        fila->addWidget(etiquetaMenuVentas(titulo, fuenteMenuVentasPt(12, true), colorTitulo));
        return;
    }
    auto* textos = new QVBoxLayout;
    textos->setSpacing(0);
    textos->addWidget(etiquetaMenuVentas(titulo, fuenteMenuVentasPt(14, true), colorTitulo));
    textos->addWidget(etiquetaMenuVentas(subtitulo, fuenteMenuVentasPt(12, false), colorSub));
    fila->addLayout(textos, 1);
    auto* chevron = new QLabel;
    chevron->setPixmap(iconoMaterial(QStringLiteral("chevron_right"), resaltado ? c.onSecondaryContainer : c.onSurfaceVariant, 20)
                           .pixmap(20));
    chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
    fila->addWidget(chevron);
}

// Acts on release and inside the card, so pressing and then dragging out cancels the tap. An empty
// action is skipped, because calling an empty std::function throws.
void AtajoModulo::mouseReleaseEvent(QMouseEvent* evento) {
    if (evento->button() == Qt::LeftButton && rect().contains(evento->position().toPoint()) && accion_) accion_();
    QFrame::mouseReleaseEvent(evento);
}

AtajoCasillaFolio::AtajoCasillaFolio(bool compacto, QWidget* parent)
    : QFrame(parent) {
    const auto& c = AppTheme::actual().colores;
    // The style sheet below selects by this name; renaming one without the other loses the
    // background.
    setObjectName(QStringLiteral("casillaPorFolio"));
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(QStringLiteral("QFrame#casillaPorFolio { background: %1; border-radius: 12px; }")
                      .arg(estilos_kit::css(c.surface)));
    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(compacto ? 8 : 12, compacto ? 4 : 8, compacto ? 12 : 16, compacto ? 4 : 8);
    fila->setSpacing(6);
    casilla_ = new QCheckBox;
    casilla_->setObjectName(QStringLiteral("marcaPorFolio"));
    // The box shows state and takes no input: clicks pass to the frame and it cannot get keyboard
    // focus. Its mark therefore follows the controller's property instead of toggling by itself.
    casilla_->setAttribute(Qt::WA_TransparentForMouseEvents);
    casilla_->setFocusPolicy(Qt::NoFocus);
    const int lado = compacto ? 22 : 28;
    casilla_->setFixedSize(lado, lado);
    fila->addWidget(casilla_);
    fila->addWidget(etiquetaMenuVentas(QStringLiteral("Por folio"), fuenteMenuVentasPt(compacto ? 12 : 14, true), c.onSurface));
    // Without a history controller the box is still drawn, but nothing updates it.
    if (auto* h = buscarSiExiste<HistorialVentasController>())
        observar(this, h->ordenarPorFolio, [this](bool v) { casilla_->setChecked(v); });
}

void AtajoCasillaFolio::mouseReleaseEvent(QMouseEvent* evento) {
    // The new value is the opposite of the controller's property, not of the box. With the order
    // at false, a tap asks for true, and the observer moves the mark once the property changes.
    if (evento->button() == Qt::LeftButton && rect().contains(evento->position().toPoint()))
        if (auto* h = buscarSiExiste<HistorialVentasController>())
            lanzar(h->cambiarOrdenPorFolio(!h->ordenarPorFolio.value()), QStringLiteral("MenuPrincipalVentas"));
    QFrame::mouseReleaseEvent(evento);
}

// The root layout must exist before the first arrangement, which adds the body to it. Later width
// changes go through the same function, which returns early while the layout kind stays the same.
MenuPrincipalVentasPantalla::MenuPrincipalVentasPantalla(bool embebido, QWidget* parent)
    : QWidget(parent)
    , embebido_(embebido) {
    setObjectName(QStringLiteral("menuPrincipalVentasPantalla"));
    // El fondo y los atajos siguen al tema: puestos una sola vez, al pasar al oscuro con la
    // pantalla abierta quedaba el fondo blanco con los textos y chips ya claros encima.
    const auto pintarFondo = [this] {
        // Light themes use plain white instead of their surface colour; dark ones use the surface.
        const TemaApp& tema = AppTheme::actual();
        QPalette pal = palette();
        pal.setColor(QPalette::Window, tema.oscuro ? tema.colores.surface : QColor(Qt::white));
        setPalette(pal);
    };
    pintarFondo();
    setAutoFillBackground(true);
    raiz_ = new QVBoxLayout(this);
    raiz_->setContentsMargins(0, 0, 0, 0);
    raiz_->setSpacing(0);
    acomodar_(anchoVentana(this));
    alCambiarAnchoVentana(this, [this](int ancho) { acomodar_(ancho); });
    alCambiarTema(this, [this, pintarFondo] {
        pintarFondo();
        // Los atajos toman sus colores al armarse: se arman de nuevo con los del tema.
        amplio_ = -1;
        acomodar_(anchoVentana(this));
    });
}

// Returns a panel without a parent; the caller's layout adopts it. Both shapes share the same
// cards and differ in direction, margins and scrolling.
QWidget* MenuPrincipalVentasPantalla::panelAtajos_(bool compacto) {
    const auto& c = AppTheme::actual().colores;
    auto* panel = new QFrame;
    panel->setObjectName(compacto ? QStringLiteral("tiraAtajos") : QStringLiteral("columnaAtajos"));
    // A theme may lack a valid container colour; the primary colour then gives the tint.
    const QColor tinte = c.primaryContainer.isValid() ? c.primaryContainer : c.primary;
    panel->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; }")
                             .arg(panel->objectName(), estilos_kit::css(estilos_kit::conAlfa(tinte, 0.22))));
    auto* exterior = new QVBoxLayout(panel);
    auto* area = new QScrollArea;
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    // The viewport and the content widget would otherwise paint their own background over the
    // panel's tint.
    area->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto* items = new QWidget;
    QBoxLayout* lista = compacto ? static_cast<QBoxLayout*>(new QHBoxLayout(items)) : new QVBoxLayout(items);
    lista->setContentsMargins(0, 0, 0, 0);
    lista->setSpacing(compacto ? 6 : 8);
    // Shown only when the history controller is registered at the moment the panel is built.
    if (registrado<HistorialVentasController>()) lista->addWidget(new AtajoCasillaFolio(compacto));
    for (const AtajoVisibleMenuVentas& a : atajosMenuVentas(CapacidadesService::deSesion())) {
        // Copies the function pointer, since the list being walked is a temporary that dies after
        // the loop while the card lives on.
        auto accion = a.accion;
        lista->addWidget(new AtajoModulo(
            a.clave, a.titulo, a.subtitulo, a.icono, [accion] { accion(); }, a.resaltado, compacto));
    }
    // Takes up the spare room, so the cards stay together at the start.
    lista->addStretch();
    area->setWidget(items);
    if (compacto) {
        exterior->setContentsMargins(6, 2, 6, 2);
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        // Measured after the cards are in, because the hint depends on them. A content hint of 34
        // px gives a strip of 38 px.
        area->setFixedHeight(items->sizeHint().height() + 4);
        lista->setSpacing(6);
    } else {
        exterior->setContentsMargins(28, 28, 28, 28);
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Keeps the cards from stretching across a wide column; the area itself is centred when
        // added below.
        items->setMaximumWidth(420);
        lista->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    exterior->addWidget(area, compacto ? 0 : 1, compacto ? Qt::Alignment() : Qt::AlignHCenter);
    return panel;
}

void MenuPrincipalVentasPantalla::acomodar_(int anchoVentana) {
    // The limit belongs to the wide layout: 980 gives 1 and 979 gives 0.
    const int amplio = anchoVentana >= kAnchoAmplio ? 1 : 0;
    // Resizing from 1000 to 1200 stops here, so the history widget and its scroll position are not
    // thrown away on every resize.
    if (amplio == amplio_) return;
    amplio_ = amplio;
    if (cuerpo_) {
        // Fuera del acomodo en el acto: mientras espera su borrado no pide alto a la ventana.
        cuerpo_->hide();
        raiz_->removeWidget(cuerpo_);
        // Deferred deletion lets events already under way in the old body finish before it is
        // destroyed.
        cuerpo_->deleteLater();
    }
    cuerpo_ = new QWidget;
    cuerpo_->setObjectName(amplio ? QStringLiteral("cuerpoFusionadoAmplio") : QStringLiteral("cuerpoFusionadoCompacto"));
    if (amplio) {
        auto* fila = new QHBoxLayout(cuerpo_);
        fila->setContentsMargins(0, 0, 0, 0);
        fila->setSpacing(0);
        // Stretch factors 4 and 6 share the width, about 400 and 600 px out of 1000 when the
        // minimum sizes allow it.
        fila->addWidget(panelAtajos_(false), 4);
        fila->addWidget(new HistorialVentasContenido(QMargins(16, 12, 16, 12), true), 6);
    } else {
        auto* col = new QVBoxLayout(cuerpo_);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(0);
        // No stretch here: the strip keeps its own height and the history takes the rest.
        col->addWidget(panelAtajos_(true));
        col->addWidget(new HistorialVentasContenido(QMargins(12, 2, 12, 8), false), 1);
    }
    raiz_->addWidget(cuerpo_, 1);
}

} // namespace nuvra
