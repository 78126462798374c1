// Una hoja de muestra con los bloques del estilo corporativo, pintada con QtPdf como la vería
// el visor: encabezado, secciones, tarjetas, totales, firmas y pie.

#include "core/pdf/pdf_estilo_corporativo.h"
#include "core/pdf/pdf_venta_documentos_shared.h"
#include "galeria.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

using namespace nuvra;
using namespace nuvra::capturas;

namespace {

// El tema de los PDF; su carga no espera nada, así que termina en el acto.
TemaPdf temaMuestraPdf() {
    TemaPdf tema;
    // The destination is a parameter and not a capture because a coroutine keeps its parameters in
    // its frame, while captures live in the closure, a temporary that dies at the end of this
    // statement. The pointer refers to a local, so this holds as long as temaPdf() finishes
    // without suspending; otherwise tema would be returned unfilled.
    [](TemaPdf* destino) -> QCoro::Task<> { *destino = co_await temaPdf(); }(&tema);
    return tema;
}

QImage logoMuestraPdf() {
    QImage img(160, 160, QImage::Format_RGB32);
    // QImage leaves its pixels uninitialised, so the white fill is needed and also acts as the
    // logo's background.
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(PaletaCorporativaPdf::marino);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRect(10, 10, 140, 140));
    p.setBrush(PaletaCorporativaPdf::naranja);
    // Both circles share the centre (80, 80): 10 + 140 / 2 and 55 + 50 / 2. Resizing one means
    // moving its origin too.
    p.drawEllipse(QRect(55, 55, 50, 50));
    return img;
}

// Goes from data to bytes in one pass: company, list of blocks, a section with body and footer,
// and the document that lays them out. Nothing is written to disk here.
QByteArray hojaMuestraPdf() {
    DatosEmpresaPdf e;
    e.nombre = QStringLiteral("Refacciones del Norte");
    e.rfc = QStringLiteral("RNO010101AB1");
    e.direccion = QStringLiteral(u"Av. Juárez 100, Centro, Monterrey, N. L.");
    e.telefono = QStringLiteral("81 1234 5678");
    e.email = QStringLiteral("ventas@refaccionesnorte.mx");
    e.web = QStringLiteral("www.refaccionesnorte.mx");

    const EstiloTextoPdf cuerpo;
    // The order of the list is the order down the sheet. Amounts are fixed text and nothing adds
    // them up, so they must be kept consistent by hand: 4,310.34 + 689.66 = 5,000. In the totals
    // row the QR and the totals share the width 1 to 2. The two signatures show both variants, one
    // with name and licence, the other right-aligned with an empty name.
    QList<BloquePdf> bloques{
        encabezadoCorporativoPdf(e, QStringLiteral("C-1024"), logoMuestraPdf(),
                                 {{QStringLiteral("Fecha"), QStringLiteral("05/03/2025")},
                                  {QStringLiteral("Estado"), QStringLiteral("ABIERTA")}},
                                 QStringLiteral(u"Cotización")),
        espacioVerticalPdf(10),
        filaPdf({flexiblePdf(tarjetaSeccionCorporativoPdf({QStringLiteral("RFC: XAXX010101000"),
                                                           QStringLiteral("Tel. 81 8765 4321")},
                                                          false, QStringLiteral(u"Taller Mecánico Garza"),
                                                          QStringLiteral("CLIENTE"))),
                 espacioHorizontalPdf(8),
                 flexiblePdf(tarjetaSeccionCorporativoPdf({QStringLiteral(u"50% de anticipo"),
                                                           QStringLiteral(u"Entrega en 7 días hábiles")},
                                                          true, QStringLiteral("CONDICIONES"),
                                                          QStringLiteral("VIGENCIA 5 DIAS")))},
                {.cruce = CrucePdf::inicio, .minima = false}),
        espacioVerticalPdf(10),
        seccionConBarraCorporativoPdf(
            columnaPdf({textoCuerpoPdf(QStringLiteral(u"2 × Balata delantera cerámica"), cuerpo),
                        textoCuerpoPdf(QStringLiteral(u"1 × Kit de distribución"), cuerpo),
                        textoCuerpoPdf(QStringLiteral(u"4 × Bujía de iridio"), cuerpo)}),
            false, QStringLiteral("CONCEPTOS")),
        espacioVerticalPdf(10),
        filaPdf({flexiblePdf(qrPdf(QStringLiteral("https://refaccionesnorte.mx/c/1024"), 64), 1),
                 flexiblePdf(bloqueTotalesCorporativoPdf({{QStringLiteral("Subtotal"), QStringLiteral("$4,310.34")},
                                                          {QStringLiteral("IVA (16%)"), QStringLiteral("$689.66")},
                                                          {QStringLiteral("TOTAL"), QStringLiteral("$5,000"), true}}),
                             2)},
                {.cruce = CrucePdf::inicio, .minima = false}),
        espacioVerticalPdf(18),
        filaPdf({bloqueFirmaCorporativoPdf(QStringLiteral("AUTORIZA"), std::nullopt, QStringLiteral(u"Ing. Ana López"),
                                           {.subtitulo = formatearCedulaProfesionalParaPdf(QStringLiteral("1234567"))}),
                 separadorFlexiblePdf(),
                 bloqueFirmaCorporativoPdf(QStringLiteral("ACEPTA"), std::nullopt, QString(), {.alinearDerecha = true})},
                {.cruce = CrucePdf::inicio, .minima = false}),
    };
    SeccionPdf s;
    s.cuerpo = bloques;
    // The footer is a function and not a ready block because it needs the context of the page
    // being laid out, which does not exist until the document is generated.
    s.pie = [](const ContextoPaginaPdf& c) {
        return piePaginaCorporativoPdf(c, QStringLiteral(u"REFACCIONES DEL NORTE  ·  Cotización C-1024"));
    };
    // The section must be added before generar, which produces the bytes from what the document
    // holds at that point.
    DocumentoPdf doc(temaMuestraPdf());
    doc.agregarSeccion(s);
    return doc.generar(QStringLiteral(u"Cotización C-1024"), e.nombre);
}

// Generates the PDF in its constructor and shows it as an image in a label, so the capture goes
// through the real generation and rendering path instead of imitating the sheet with widgets.
class GaleriaPdfCorporativo : public QWidget {
public:
    GaleriaPdfCorporativo() {
        // Built on this, the layout makes both labels children of the widget, which deletes them
        // with it.
        auto* capa = new QVBoxLayout(this);
        capa->setContentsMargins(24, 24, 24, 24);
        auto* titulo = new QLabel(QStringLiteral("PDF · estilo corporativo"));
        titulo->setObjectName(QStringLiteral("tituloGaleria"));
        capa->addWidget(titulo);
        auto* hoja = new QLabel;
        hoja->setObjectName(QStringLiteral("hojaPdf"));
        hoja->setPixmap(QPixmap::fromImage(paginaPdfImpresion(hojaMuestraPdf(), 520)));
        hoja->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        // The sheet takes the remaining height, and its top alignment keeps it next to the title
        // when there is room to spare.
        capa->addWidget(hoja, 1);
    }
};

} // namespace

NUVRA_CAPTURA(pdfCorporativo, {"pdf-corporativo", [] { return new GaleriaPdfCorporativo; }, {}, 760, {}, true})
