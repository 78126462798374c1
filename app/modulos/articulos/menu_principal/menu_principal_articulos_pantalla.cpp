/*
 * Builds the page of article-module entries and rebuilds it whole when the user's capabilities or
 * the PDF busy state change. The constructor lays out a fixed body under the cart overlay and
 * registers a reactive part that calls armar_. That method turns the controller's entry list into
 * buttons inside a new scaffold and puts it in the place of the previous one. A tap hands its
 * entry back to the controller, so the page itself takes no navigation decision.
 */
#include "modulos/articulos/menu_principal/menu_principal_articulos_pantalla.h"

#include "core/auth/app_capacidades.h"
#include "core/ui/app_modulo_responsive_scaffold.h"
#include "core/ui/boton_modulo_menu.h"
#include "core/ui/layout_centrado.h"
#include "marco/reactivo.h"
#include "marco/registro.h"
#include "modulos/articulos/carrito_local_fab_overlay.h"
#include "modulos/articulos/menu_principal/menu_principal_articulos_controller.h"
#include "services/capacidades_service.h"

#include <QPointer>
#include <QVBoxLayout>

namespace nuvra {

namespace {

const QString kGenerandoPdfMenu = QStringLiteral("Generando PDF...");

// Prefers the registered service, whose capabilities are a property that can change later. Without
// one it falls back to the session's capabilities, so the page can still be built.
AppCapacidades capacidadesMenuArticulos() {
    if (auto* s = buscarSiExiste<CapacidadesService>()) return s->capacidades.value();
    return CapacidadesService::deSesion();
}

} // namespace

MenuPrincipalArticulosPantalla::MenuPrincipalArticulosPantalla(QWidget* parent)
    : QWidget(parent)
    , c_(buscar<MenuPrincipalArticulosController>()) {
    setObjectName(QStringLiteral("menuPrincipalArticulosPantalla"));
    cuerpo_ = new QWidget;
    capa_ = new QVBoxLayout(cuerpo_);
    capa_->setContentsMargins(0, 0, 0, 0);
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->addWidget(new CarritoLocalFabOverlay(c_.carritoController(), cuerpo_, this));
    // Las entradas siguen a los derechos del usuario y la del PDF a `generandoPdf`.
    parteReactiva(this, [this] {
        // The values are discarded because only the reads matter here. armar_ looks at
        // generandoPdf only when there is a PDF entry, so reading it up front keeps the dependency
        // whatever the entries are.
        if (auto* s = buscarSiExiste<CapacidadesService>()) (void)s->capacidades.value();
        (void)c_.generandoPdf.value();
        armar_();
    });
}

void MenuPrincipalArticulosPantalla::armar_() {
    // Guarded pointer for the button callbacks: a tap that arrives once the controller is gone
    // does nothing.
    QPointer<MenuPrincipalArticulosController> c(&c_);
    AppModuloResponsiveScaffold::Datos datos;
    datos.tituloBarra = QStringLiteral("Artículos");
    datos.tituloPanel = QStringLiteral("Gestión de artículos");
    datos.descripcion =
        QStringLiteral("Aquí podrás crear, editar, revisar y eliminar artículos de tu catálogo.");
    const auto entradas = MenuPrincipalArticulosController::entradas(capacidadesMenuArticulos());
    for (int i = 0; i < entradas.size(); ++i) {
        const EntradaMenuArticulos& e = entradas.at(i);
        QString descripcion = e.descripcion;
        // While the PDF is being made only the description changes; the button stays in place and
        // its tap still reaches abrir.
        if (e.accion == EntradaMenuArticulos::Accion::inventarioPdf && c_.generandoPdf.value())
            descripcion = kGenerandoPdfMenu;
        datos.entradas << new BotonModuloMenu({e.nombre, e.titulo, descripcion, e.icono, e.resaltado},
                                              [c, e] {
                                                  // The entry is captured by value because the list it
                                                  // comes from ends with armar_.
                                                  if (c) c->abrir(e);
                                              });
        // Un respiro entre la entrada resaltada y "Agregar Artículo".
        if (e.resaltado && i + 1 < entradas.size() &&
            entradas.at(i + 1).nombre == u"entradaAgregarArticulo") {
            auto* hueco = new QWidget;
            hueco->setFixedHeight(6);
            datos.entradas << hueco;
        }
    }
    auto* nuevo = new AppModuloResponsiveScaffold(datos, cuerpo_);
    nuevo->setObjectName(QStringLiteral("menuArticulosScaffold"));
    // Null only the first time armar_ runs, when there is no page to replace.
    if (scaffold_) {
        // La parte se rehace en su propia vuelta del ciclo, nunca dentro del toque de una
        // entrada: la página anterior se puede borrar ya.
        sustituirEnAcomodo(capa_, scaffold_, nuevo);
        delete scaffold_;
    } else {
        capa_->addWidget(nuevo);
    }
    scaffold_ = nuevo;
}

} // namespace nuvra
