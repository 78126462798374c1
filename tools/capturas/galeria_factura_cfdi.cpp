// Las facturas CFDI como las vería el visor: la timbrada en hoja carta, la previa con su
// marca de agua y la timbrada en rollo de 80 y de 58 mm.

#include "galeria.h"
#include "modulos/ventas/models/cfdi_representacion_models.h"
#include "modulos/ventas/pdf/pdf_factura_cfdi_service.h"
#include "modulos/ventas/pdf/pdf_factura_cfdi_ticket_service.h"

#include <QEventLoop>
#include <QLabel>
#include <QVBoxLayout>
#include <functional>

using namespace nuvra;
using namespace nuvra::capturas;

namespace {

// Generates sample CFDI invoices as PDF and shows a rendered page of each inside a widget.
// facturaMuestra builds the invoice data, cartaMuestraFactura or rolloMuestraFactura has the
// matching PDF service turn it into bytes, and GaleriaFacturaCfdi draws those bytes under a title.
// The services answer with coroutines while the capture builders are plain functions, so this
// helper blocks on a local event loop until the bytes arrive.
QByteArray esperarPdfFactura(std::function<QCoro::Task<QByteArray>()> generar) {
    // Stays empty until the coroutine ends, which tells "not finished yet" apart from "finished
    // with no bytes".
    std::optional<QByteArray> r;
    QEventLoop ciclo;
    // The lambda is kept in a named variable because its coroutine reads the captures after
    // suspending. They refer to locals of this function, which does not return before the result
    // is in.
    auto correr = [&]() -> QCoro::Task<> {
        auto tarea = generar();
        try {
            r = co_await std::move(tarea);
        } catch (...) {
            // A failed generation becomes an empty array. That still fills r, so the wait below
            // ends and the caller gets no exception.
            r = QByteArray();
        }
        ciclo.quit();
    };
    auto t = correr();
    // QCoro tasks start running as soon as they are called. If the PDF was produced without
    // suspending, quit() has already been called on a loop that was not running and had no effect,
    // so entering exec() now would wait forever.
    if (!r) ciclo.exec();
    return r.value_or(QByteArray());
}

// The flag changes three things: the folio text, the certificate number and the presence of the
// timbre. Concepts and amounts are the same in both variants.
CfdiRepresentacion facturaMuestra(bool timbrada) {
    CfdiRepresentacion c;
    c.serie = QStringLiteral("A");
    c.folio = timbrada ? QStringLiteral("1024") : QStringLiteral("PREVIA (V-1024)");
    c.fecha = QStringLiteral("2025-03-05T12:40:10");
    c.formaPago = QStringLiteral("03");
    c.metodoPago = QStringLiteral("PUE");
    c.lugarExpedicion = QStringLiteral("44100");
    c.emisorRfc = QStringLiteral("RNO010101AB1");
    c.emisorNombre = QStringLiteral("REFACCIONES DEL NORTE");
    c.emisorRegimenFiscal = QStringLiteral("601");
    c.receptorRfc = QStringLiteral("TMG990101AA1");
    c.receptorNombre = QStringLiteral(u"TALLER MECÁNICO GARZA");
    c.receptorDomicilioFiscal = QStringLiteral("44200");
    c.receptorRegimenFiscal = QStringLiteral("612");
    c.usoCfdi = QStringLiteral("G03");
    c.noCertificado = timbrada ? QStringLiteral("00001000000512345678") : QString();
    for (int i = 1; i <= 5; ++i) {
        CfdiConceptoRep k;
        k.claveProdServ = QStringLiteral("2510170%1").arg(i);
        // Quantities for i = 1 to 5 are 2, 3, 1, 2, 3, and the unit prices below go from 460 to
        // 500 in steps of 10.
        k.cantidad = 1 + i % 3;
        k.claveUnidad = QStringLiteral("H87");
        k.unidad = QStringLiteral("Pieza");
        k.descripcion = QStringLiteral(u"Balata delantera cerámica %1").arg(i);
        k.valorUnitario = 450 + 10 * i;
        k.importe = k.cantidad * k.valorUnitario;
        // Accumulates 920 + 1410 + 480 + 980 + 1500 = 5290, so the subtotal matches the printed
        // lines by construction.
        c.subTotal += k.importe;
        c.conceptos << k;
    }
    // 16 % of 5290 is 846.40, which makes the total below 6136.40.
    c.totalImpuestosTrasladados = c.subTotal * 0.16;
    c.total = c.subTotal + c.totalImpuestosTrasladados;
    // In the preview the timbre is left unset rather than filled with blank values.
    if (timbrada) {
        CfdiTimbreRep t;
        t.uuid = QStringLiteral("6F1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D");
        t.fechaTimbrado = QStringLiteral("2025-03-05T12:41:02");
        t.rfcProvCertif = QStringLiteral("PAC010101AAA");
        QString sello;
        // Builds a repeatable 344-character filler. Steps of 7 modulo 64 go through all 64
        // characters before repeating (A, H, O, V...), and the modulo keeps the index off the
        // literal's closing null.
        for (int i = 0; i < 344; ++i) sello += QChar(u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"[(i * 7) % 64]);
        t.selloCfd = sello;
        t.selloSat = sello;
        t.noCertificadoSat = QStringLiteral("00001000000509876543");
        c.timbre = t;
    }
    return c;
}

// Stacks the title over the page. The page label takes all the spare height and is aligned to the
// top, so a short page stays next to its title instead of floating in the middle.
class GaleriaFacturaCfdi : public QWidget {
public:
    GaleriaFacturaCfdi(const QString& titulo, const QByteArray& pdf, int ancho) {
        auto* capa = new QVBoxLayout(this);
        capa->setContentsMargins(24, 24, 24, 24);
        auto* t = new QLabel(titulo);
        t->setObjectName(QStringLiteral("tituloGaleria"));
        capa->addWidget(t);
        auto* hoja = new QLabel;
        hoja->setObjectName(QStringLiteral("hojaPdf"));
        // The page is rendered at the requested width when the widget is built, so the PDF bytes
        // are not kept afterwards.
        hoja->setPixmap(QPixmap::fromImage(paginaPdfImpresion(pdf, ancho)));
        hoja->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        capa->addWidget(hoja, 1);
    }
};

QByteArray cartaMuestraFactura(bool timbrada) {
    const CfdiRepresentacion c = facturaMuestra(timbrada);
    const PdfFacturaCfdiService servicio;
    // The service is captured by reference, which holds because esperarPdfFactura does not return
    // until the task has ended; the invoice is copied into the lambda. The negated flag marks the
    // document as a preview when it is not stamped.
    return esperarPdfFactura([&servicio, c, timbrada] {
        return servicio.generarPdfBytes(c, QStringLiteral(u"Av. Juárez 120, Guadalajara, Jal."),
                                        QStringLiteral("ventas@refaccionesnorte.mx"), !timbrada,
                                        QStringLiteral("Refacciones Norte"), QStringLiteral("33 1234 5678"),
                                        QString(), QStringLiteral("Tarjeta terminación 4242"));
    });
}

// The width is the paper roll's in millimetres and goes to the ticket service; the width in the
// widget is a separate value. Roll samples are stamped in both sizes.
QByteArray rolloMuestraFactura(int ancho) {
    const CfdiRepresentacion c = facturaMuestra(true);
    const PdfFacturaCfdiTicketService servicio;
    return esperarPdfFactura([&servicio, c, ancho] {
        return servicio.generarPdfBytes(c, ancho, std::nullopt, QStringLiteral("Refacciones Norte"),
                                        QString());
    });
}

} // namespace

NUVRA_CAPTURA(pdfFacturaCarta, {"pdf-factura-carta", [] {
                                    return new GaleriaFacturaCfdi(QStringLiteral("Factura timbrada"),
                                                                  cartaMuestraFactura(true), 520);
                                }, {}, 760, {}, true})
NUVRA_CAPTURA(pdfFacturaPrevia, {"pdf-factura-previa", [] {
                                     return new GaleriaFacturaCfdi(QStringLiteral("Previa de factura"),
                                                                   cartaMuestraFactura(false), 520);
                                 }, {}, 760, {}, true})
NUVRA_CAPTURA(pdfFacturaRollo80, {"pdf-factura-rollo-80", [] {
                                      return new GaleriaFacturaCfdi(QStringLiteral("Factura en rollo de 80 mm"),
                                                                    rolloMuestraFactura(80), 340);
                                  }, {}, 0, {}, true})
NUVRA_CAPTURA(pdfFacturaRollo58, {"pdf-factura-rollo-58", [] {
                                      return new GaleriaFacturaCfdi(QStringLiteral("Factura en rollo de 58 mm"),
                                                                    rolloMuestraFactura(58), 250);
                                  }, {}, 0, {}, true})
