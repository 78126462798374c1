// Rendimiento de la factura en hoja carta: un CFDI timbrado de 40 conceptos desde el texto
// del XML hasta los bytes del PDF (lectura, QR, tabla de dos páginas). La meta es que la
// mediana no pase de 150 ms.
#include "marco/plataforma/carpetas_app.h"
#include "marco/registro.h"
#include "modulos/ventas/pdf/pdf_factura_cfdi_service.h"

#include <QApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <optional>

using namespace nuvra;

namespace {

QString xmlFacturaBench() {
    QString conceptos;
    for (int i = 1; i <= 40; ++i)
        conceptos += QStringLiteral(
                         "<cfdi:Concepto ClaveProdServ=\"4617160%1\" Cantidad=\"%2\" ClaveUnidad=\"H87\" Unidad=\"Pieza\" "
                         "Descripcion=\"CÁMARA DOMO 4 MP CON VISIÓN NOCTURNA &amp; AUDIO %1\" ValorUnitario=\"1249.90\" "
                         "Importe=\"%3\" ObjetoImp=\"02\"><cfdi:Impuestos><cfdi:Traslados><cfdi:Traslado Base=\"%3\" "
                         "Impuesto=\"002\" TipoFactor=\"Tasa\" TasaOCuota=\"0.160000\" Importe=\"%4\"/></cfdi:Traslados>"
                         "</cfdi:Impuestos></cfdi:Concepto>\n")
                         .arg(i % 10)
                         .arg(1 + i % 3)
                         .arg(1249.9 * (1 + i % 3), 0, 'f', 2)
                         .arg(1249.9 * (1 + i % 3) * 0.16, 0, 'f', 2);
    const QString sello = QString(344, u'Q');
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<cfdi:Comprobante xmlns:cfdi=\"http://www.sat.gob.mx/cfd/4\" Version=\"4.0\" Serie=\"A\" Folio=\"4120\" "
               "Fecha=\"2026-03-05T12:00:00\" FormaPago=\"03\" MetodoPago=\"PUE\" SubTotal=\"99992.00\" "
               "Total=\"115990.72\" Moneda=\"MXN\" TipoDeComprobante=\"I\" Exportacion=\"01\" LugarExpedicion=\"44100\" "
               "NoCertificado=\"00001000000512345678\">\n"
               "<cfdi:Emisor Rfc=\"ICB010101AB1\" Nombre=\"INSTALACIONES Y CABLEADO DEL BAJIO\" RegimenFiscal=\"601\"/>\n"
               "<cfdi:Receptor Rfc=\"TMG990101AA1\" Nombre=\"TALLER MECANICO GARZA\" DomicilioFiscalReceptor=\"44200\" "
               "RegimenFiscalReceptor=\"601\" UsoCFDI=\"G03\"/>\n<cfdi:Conceptos>\n") +
           conceptos +
           QStringLiteral("</cfdi:Conceptos>\n<cfdi:Impuestos TotalImpuestosTrasladados=\"15998.72\"/>\n"
                          "<cfdi:Complemento><tfd:TimbreFiscalDigital xmlns:tfd=\"http://www.sat.gob.mx/TimbreFiscalDigital\" "
                          "Version=\"1.1\" UUID=\"6F1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D\" FechaTimbrado=\"2026-03-05T12:01:00\" "
                          "RfcProvCertif=\"PAC010101AAA\" SelloCFD=\"") +
           sello + QStringLiteral("\" NoCertificadoSAT=\"00001000000509876543\" SelloSAT=\"") + sello +
           QStringLiteral("\"/></cfdi:Complemento>\n</cfdi:Comprobante>\n");
}

QByteArray generarFacturaBench(const PdfFacturaCfdiService& servicio, const QString& xml) {
    std::optional<QByteArray> r;
    QEventLoop ciclo;
    auto correr = [&]() -> QCoro::Task<> {
        auto dibujo = servicio.generarPdfBytesDesdeXml(xml);
        r = co_await std::move(dibujo);
        ciclo.quit();
    };
    auto tarea = correr();
    if (!r) ciclo.exec();
    return r.value_or(QByteArray());
}

void BM_FacturaCarta40(benchmark::State& estado) {
    const PdfFacturaCfdiService servicio;
    const QString xml = xmlFacturaBench();
    qint64 bytes = 0;
    for (auto _ : estado) {
        const QByteArray pdf = generarFacturaBench(servicio, xml);
        bytes = pdf.size();
        benchmark::DoNotOptimize(bytes);
    }
    estado.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_FacturaCarta40)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    // Cada paso de la factura se registra; aquí solo estorba.
    qputenv("QT_LOGGING_RULES", "*.debug=false");
    QApplication app(argc, argv);
    QTemporaryDir raiz;
    CarpetasApp::ponerRaiz(raiz.path());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    cerrarRegistroAlSalir();
    return 0;
}
