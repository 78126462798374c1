// Las etiquetas de artículo: la tarjeta para imprimir desde el formulario y una página del
// PDF de una etiqueta, con precio y código de barras.

#include "galeria.h"
#include "modulos/etiquetas/pdf_etiqueta_articulo_service.h"
#include "modulos/etiquetas/tarjeta_imprimir_etiquetas.h"

#include <QVBoxLayout>

using namespace nuvra;
using namespace nuvra::capturas;

namespace {

// Shows the card for printing article labels and one page of a label PDF, both with fixed article
// data and no controller.
QWidget* tarjetaCaptura() {
    auto* w = new QWidget;
    auto* capa = new QVBoxLayout(w);
    capa->setContentsMargins(16, 16, 16, 16);
    // The card receives a function rather than the data itself, so it can ask for the article when
    // it needs it; here each call returns the same one.
    capa->addWidget(new TarjetaImprimirEtiquetas([] {
        return DatosEtiquetaArticulo{QStringLiteral("Cámara domo 2 MP"),
                                     QStringLiteral("CAM-DOMO-2"),
                                     QStringLiteral("7501234567890"),
                                     899.0,
                                     1,
                                     7};
    }));
    // The stretch takes the spare height and keeps the card at the top.
    capa->addStretch(1);
    return w;
}

QWidget* paginaCaptura() {
    ConfigImpresoraEtiquetas config;
    config.incluirPrecio = true;
    config.incluirCodigoBarras = true;
    // The settings are captured by value, so the generator has its own copy with price and barcode
    // switched on.
    const QByteArray pdf = esperarPdfImpresion([config] {
        return PdfEtiquetaArticuloService::generar(
            {DatosEtiquetaArticulo{QStringLiteral("Cable UTP categoría 6 exterior, bobina de 305 m"),
                                   QStringLiteral("UTP-C6-EXT"), QStringLiteral("7501234567890"), 2450.0, 1,
                                   12}},
            config);
    });
    return galeriaPdfImpresion(QStringLiteral("Etiqueta 50 x 25 mm"), pdf);
}

} // namespace

NUVRA_CAPTURA(etiquetasTarjeta, {"etiquetas-tarjeta-imprimir", tarjetaCaptura, {}, 300})
NUVRA_CAPTURA(etiquetasPaginaPdf, {"etiquetas-pdf-pagina", paginaCaptura, {}, 0})
