// Los editores de un renglón del editor de ventas: cantidad, costo, texto e imagen.

#include "core/ui/dialogo_tarjeta.h"
#include "galeria.h"
#include "modulos/ventas/crear_venta/venta_linea_editores.h"

using namespace nuvra;
using namespace nuvra::capturas;

namespace {

VentaLinea lineaVentaMuestra() {
    VentaLinea l;
    l.idArticulo = 118;
    l.nombreArticulo = QStringLiteral(u"CÁMARA DOMO 4 MP CON VISIÓN NOCTURNA, INSTALADA EN RECEPCIÓN");
    l.nombreArticuloCatalogo = QStringLiteral(u"Cámara domo 4 MP con visión nocturna");
    l.sku = QStringLiteral("CAM-DOMO-4MP");
    l.precioUnitario = 1249.9;
    l.cantidad = 2.5;
    return l;
}

// Un diálogo de tarjeta dibujado dentro de la página, sin ventana propia.
QWidget* dentroDeLaPagina(DialogoTarjeta* d) {
    d->setWindowFlags(Qt::Widget);
    return d;
}

QWidget* lineaEditorCantidad() {
    return dentroDeLaPagina(VentaLineaEditores::crearEditorCantidad(nullptr, lineaVentaMuestra(), {}));
}

QWidget* lineaEditorCosto() {
    return dentroDeLaPagina(VentaLineaEditores::crearEditorCosto(nullptr, lineaVentaMuestra(), 1299.0, {}));
}

QWidget* lineaEditorTexto() {
    return dentroDeLaPagina(VentaLineaEditores::crearEditorTexto(nullptr, lineaVentaMuestra(), {}));
}

// Las fotos apuntan a un puerto del equipo donde nadie contesta: se ven con su icono de
// foto rota (que también se puede elegir) y la galería no sale a la red.
QWidget* lineaSelectorImagen() {
    const QStringList fotos{QStringLiteral("http://127.0.0.1:9/cam-domo-1.jpg"),
                            QStringLiteral("http://127.0.0.1:9/cam-domo-2.jpg"),
                            QStringLiteral("http://127.0.0.1:9/cam-domo-3.jpg"),
                            QStringLiteral("http://127.0.0.1:9/cam-domo-4.jpg"),
                            QStringLiteral("http://127.0.0.1:9/cam-domo-5.jpg")};
    VentaLinea l = lineaVentaMuestra();
    l.imagenUrl = fotos.at(1);
    return dentroDeLaPagina(VentaLineaEditores::crearSelectorImagen(nullptr, fotos, l, {}));
}

} // namespace

NUVRA_CAPTURA(ventaLineaCantidad, {QStringLiteral("venta-linea-cantidad"), lineaEditorCantidad, {}, 420})
NUVRA_CAPTURA(ventaLineaCosto, {QStringLiteral("venta-linea-costo"), lineaEditorCosto, {}, 460})
NUVRA_CAPTURA(ventaLineaTexto, {QStringLiteral("venta-linea-texto"), lineaEditorTexto, {}, 520})
NUVRA_CAPTURA(ventaLineaImagen, {QStringLiteral("venta-linea-imagen"), lineaSelectorImagen, {}, 560})
