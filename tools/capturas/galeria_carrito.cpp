// El carrito del catálogo: su botón y los editores del texto y del costo para retomar.

#include "core/theme/app_theme.h"
#include "core/ui/app_modal_pantalla_completa.h"
#include "galeria.h"
#include "marco/registro.h"
#include "modulos/articulos/carrito_editores_dialog.h"
#include "modulos/articulos/carrito_local_botones.h"
#include "modulos/articulos/services/carrito_local_service.h"

#include <QHBoxLayout>
#include <QLabel>

using namespace nuvra;
using namespace nuvra::capturas;

namespace {

// Builds the cart button and its two editors as separate widgets and hands each builder to
// NUVRA_CAPTURA under its own name. The builders share one CarritoLocalService: the first to ask
// creates it in the Registro and later ones get that same object. Each editor turns a sample row
// into a dialogue body, which pagina wraps in a modal page.
CarritoLocalService& carrito() {
    if (auto* c = buscarSiExiste<CarritoLocalService>()) return *c;
    return Registro::instancia().crear<CarritoLocalService>();
}

CarritoArticuloResumen filaMuestra() {
    CarritoArticuloResumen f;
    f.articulo.idArticulo = 118;
    f.articulo.nombre = QStringLiteral("Cámara domo 4 MP con visión nocturna");
    f.articulo.sku = QStringLiteral("CAM-DOMO-4MP");
    f.articulo.precioVenta = 1249.9;
    f.cantidadVenta = 3;
    return f;
}

QWidget* pagina(const QString& titulo, ConstructorContenidoModal cuerpo) {
    auto* p = new PaginaModal(nullptr, titulo, std::move(cuerpo), {}, {});
    // Qt::Widget drops the window type, so the page can sit inside another widget instead of
    // opening on its own.
    p->setWindowFlags(Qt::Widget);
    return p;
}

QWidget* editorTexto() {
    auto f = filaMuestra();
    // Only this copy of the row has its own text, different from the article name; the cost editor
    // gets the row without it.
    f.textoPersonalizado = QStringLiteral("Cámara domo 4 MP, instalada en recepción");
    return pagina(QStringLiteral("Texto para retomar"), CarritoEditorTextoDialog::cuerpo(carrito(), f));
}

QWidget* editorCosto() {
    return pagina(QStringLiteral("Costo para retomar"),
                  CarritoEditorCostoDialog::cuerpo(carrito(), filaMuestra()));
}

// Los botones con distintas piezas, como los pone la lista sobre el catálogo.
QWidget* botones() {
    const auto& c = AppTheme::actual().colores;
    auto* fondo = new QWidget;
    fondo->setObjectName(QStringLiteral("fondoCarrito"));
    fondo->setAttribute(Qt::WA_StyledBackground);
    // The id selector keeps the background on this widget; a rule without it would also reach the
    // buttons inside.
    fondo->setStyleSheet(
        QStringLiteral("#fondoCarrito { background: %1; }").arg(AppTheme::actual().fondoPagina.name()));
    auto* fila = new QHBoxLayout(fondo);
    fila->setContentsMargins(24, 24, 24, 24);
    fila->setSpacing(24);
    // Zero, one, two and three digits, to show the button at each width of its count.
    for (int piezas : {0, 3, 42, 150}) {
        auto* b = new CarritoFabAnimado(carrito(), piezas,
                                        {c.primaryContainer, c.primary, c.onPrimaryContainer, c.onPrimary});
        fila->addWidget(new CarritoFabArrastrable({}, {}, b));
    }
    fila->addStretch(1);
    return fondo;
}

} // namespace

NUVRA_CAPTURA(carritoEditorTexto, {QStringLiteral("carrito-editor-texto"), editorTexto, {}, 520})
NUVRA_CAPTURA(carritoEditorCosto, {QStringLiteral("carrito-editor-costo"), editorCosto, {}, 420})
NUVRA_CAPTURA(carritoBoton, {QStringLiteral("carrito-boton"), botones, {}, 160})
