// Rendimiento de la factura en hoja carta: un CFDI timbrado de 40 conceptos desde el texto
// del XML hasta los bytes del PDF (lectura, QR, tabla de dos páginas). La meta es que la
// mediana no pase de 150 ms.
//
// Y la lectura del XML, que crece con el documento: 1, 2 y 4 MB de conceptos (cada uno con
// su traslado) y de traslados de claves distintas en un solo concepto, leídos fuera del hilo
// de la ventana. El ancla es el lector de Qt que solo recorre las marcas del mismo texto. La
// meta: crecer como mucho 2.2 veces por cada duplicación del tamaño (el lector que recorría
// la pila de abiertos por cada impuesto era cuadrático: 20 000 traslados anidados tardaban
// 46 s) y ninguna detención del hilo de la ventana de más de 16 ms.
#include "apoyo_escala.h"
#include "marco/plataforma/carpetas_app.h"
#include "marco/registro.h"
#include "modulos/ventas/pdf/pdf_factura_cfdi_service.h"
#include "modulos/ventas/services/cfdi_xml_parser.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <optional>

using namespace nuvra;

namespace {

// `n` conceptos; con `trasladosDistintos`, uno solo con `n` traslados de claves distintas.
QString xmlFacturaBench(int n = 40, bool trasladosDistintos = false) {
    QString conceptos;
    if (trasladosDistintos) {
        conceptos +=
            QStringLiteral("<cfdi:Concepto ClaveProdServ=\"46171600\" Cantidad=\"1\" ClaveUnidad=\"H87\" "
                           "Descripcion=\"Varios\" ValorUnitario=\"1\" Importe=\"1\"><cfdi:Impuestos>"
                           "<cfdi:Traslados>\n");
        for (int i = 1; i <= n; ++i)
            conceptos += QStringLiteral("<cfdi:Traslado Base=\"1\" Impuesto=\"%1\" TipoFactor=\"Tasa\" "
                                        "TasaOCuota=\"0.160000\" Importe=\"0.16\"/>\n")
                             .arg(i);
        conceptos += QStringLiteral("</cfdi:Traslados></cfdi:Impuestos></cfdi:Concepto>\n");
    }
    for (int i = 1; !trasladosDistintos && i <= n; ++i)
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

// Espera la tarea con el ciclo de eventos de la ventana vivo.
template <class T> std::optional<T> esperarEnCiclo(QCoro::Task<T> tarea) {
    std::optional<T> r;
    QEventLoop ciclo;
    auto correr = [&]() -> QCoro::Task<> {
        r = co_await std::move(tarea);
        ciclo.quit();
    };
    auto corrida = correr();
    if (!r) ciclo.exec();
    return r;
}

QByteArray generarFacturaBench(const PdfFacturaCfdiService& servicio, const QString& xml) {
    return esperarEnCiclo(servicio.generarPdfBytesDesdeXml(xml)).value_or(QByteArray());
}

// El XML de una forma (0 conceptos, 1 traslados distintos) que llega a `mb` megabytes.
QString xmlDeMegabytes(int mb, int forma) {
    const bool traslados = forma == 1;
    // El tamaño de una pieza, medido en un documento chico.
    const qsizetype base = xmlFacturaBench(1, traslados).size();
    const qsizetype pieza = xmlFacturaBench(101, traslados).size() / 100 - base / 100;
    const int n = int((qsizetype(mb) * 1024 * 1024 - base) / std::max<qsizetype>(1, pieza)) + 1;
    return xmlFacturaBench(n, traslados);
}

// Lo que tardó cada lectura (mediana), por forma y tamaño, para el resumen del final.
std::map<std::pair<int, int>, double>& medianasLectura() {
    static std::map<std::pair<int, int>, double> m;
    return m;
}
std::map<std::pair<int, int>, double>& detencionesLectura() {
    static std::map<std::pair<int, int>, double> m;
    return m;
}

// La lectura entera fuera del hilo de la ventana, como la piden las facturas, con la
// detención más larga de ese hilo mientras espera.
void BM_LecturaCfdi(benchmark::State& estado) {
    const int mb = int(estado.range(0)), forma = int(estado.range(1));
    const QString xml = xmlDeMegabytes(mb, forma);
    bench::MedidorDetencion medidor;
    std::vector<double> tiempos;
    double detencion = 0;
    qsizetype conceptos = 0;
    for (auto _ : estado) {
        medidor.empezar();
        QElapsedTimer reloj;
        reloj.start();
        const auto leido = esperarEnCiclo(CfdiXmlParser::parsearEnSegundoPlano(xml));
        tiempos.push_back(reloj.nsecsElapsed() / 1e6);
        detencion = std::max(detencion, medidor.terminarMs());
        if (!leido) throw std::runtime_error("la lectura no terminó");
        conceptos = leido->conceptos.size() + leido->traslados.size();
        estado.SetIterationTime(tiempos.back() / 1000);
    }
    medianasLectura()[{forma, mb}] = bench::mediana(tiempos);
    detencionesLectura()[{forma, mb}] = detencion;
    estado.counters["MB"] = double(xml.size()) / (1024 * 1024);
    estado.counters["piezas"] = double(conceptos);
    estado.counters["pausa_max_ms"] = detencion;
}
BENCHMARK(BM_LecturaCfdi)
    ->ArgsProduct({{1, 2, 4}, {0, 1}})
    ->ArgNames({"MB", "forma"})
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// El ancla: el mismo texto recorrido marca por marca por el lector de Qt, sin leer nada.
void BM_EscaneoXmlAncla(benchmark::State& estado) {
    const QString xml = xmlDeMegabytes(int(estado.range(0)), int(estado.range(1)));
    std::vector<double> tiempos;
    for (auto _ : estado) {
        QElapsedTimer reloj;
        reloj.start();
        QXmlStreamReader lector(xml);
        lector.setNamespaceProcessing(false);
        qint64 marcas = 0;
        while (!lector.atEnd())
            if (lector.readNext() == QXmlStreamReader::StartElement) ++marcas;
        benchmark::DoNotOptimize(marcas);
        tiempos.push_back(reloj.nsecsElapsed() / 1e6);
    }
    medianasLectura()[{10 + int(estado.range(1)), int(estado.range(0))}] = bench::mediana(tiempos);
}
BENCHMARK(BM_EscaneoXmlAncla)
    ->ArgsProduct({{1, 2, 4}, {0, 1}})
    ->ArgNames({"MB", "forma"})
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// Crecimiento por duplicación, razón con el ancla y detención, por forma.
void resumenLectura() {
    const auto& m = medianasLectura();
    for (int forma : {0, 1}) {
        if (!m.count({forma, 1}) || !m.count({forma, 2}) || !m.count({forma, 4})) continue;
        const double t1 = m.at({forma, 1}), t2 = m.at({forma, 2}), t4 = m.at({forma, 4});
        const double a4 = m.count({10 + forma, 4}) ? m.at({10 + forma, 4}) : 0;
        double detencion = 0;
        for (int mb : {1, 2, 4})
            detencion = std::max(detencion, detencionesLectura()[{forma, mb}]);
        std::printf("lectura de %s: 1 MB %.1f ms, 2 MB %.1f ms, 4 MB %.1f ms; por duplicación %.2fx y %.2fx "
                    "(meta <= 2.2); 4 MB = %.1f veces el ancla; detención máxima %.1f ms (meta <= 16)\n",
                    forma == 0 ? "conceptos" : "traslados distintos", t1, t2, t4, t2 / std::max(t1, 1e-9),
                    t4 / std::max(t2, 1e-9), a4 > 0 ? t4 / a4 : 0.0, detencion);
    }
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
    resumenLectura();
    benchmark::Shutdown();
    cerrarRegistroAlSalir();
    return 0;
}
