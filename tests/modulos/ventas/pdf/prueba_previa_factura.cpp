/*
 * Drives abrirPdfPreviaFactura from a JSON preview to what it leaves behind: a PDF on disk and a
 * banner. Before a test runs, init swaps in a PlataformaArchivos that records paths, registers the
 * settings service and shows a window; cleanup undoes this. The first test feeds a body that
 * cannot be built, the second a usable one with a warning, and both read the banner through its
 * child labels.
 */
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/prueba.h"
#include "core/platform/plataforma_archivos.h"
#include "core/settings/app_settings_service.h"
#include "core/ui/app_banner.h"
#include "core/ui/texto_lineas.h"
#include "marco/json/json.h"
#include "marco/registro.h"
#include "modulos/ventas/services/previa_factura_pdf.h"
#include "modulos/ventas/services/venta_documento_salida_service.h"

#include <QFile>
#include <QMainWindow>
#include <QTest>

using namespace nuvra;

namespace {

// El visor del sistema: anota lo que se le pide abrir.
class VisorPreviaFactura : public PlataformaArchivos {
public:
    QStringList abiertos;
    QCoro::Task<> compartir(QList<ArchivoCompartir>, QString, QString) override { co_return; }
    QCoro::Task<ResultadoAbrirArchivo> abrirArchivo(QString ruta, QString) override {
        abiertos << ruta;
        co_return ResultadoAbrirArchivo{};
    }
    bool abrirUrl(const QUrl&) override { return true; }
    QCoro::Task<QStringList> elegirArchivos(QStringList, bool) override { co_return QStringList{}; }
    QCoro::Task<std::optional<QString>> guardarArchivo(QString, QString, QStringList, QByteArray) override {
        co_return std::nullopt;
    }
};

// An absent banner and an absent label both give an empty string, so a test can poll this with
// isEmpty() until the text arrives.
QString textoBannerPrevia(const char* nombre) {
    auto* b = AppBanner::actual();
    if (!b) return {};
    auto* m = b->findChild<TextoLineas*>(QString::fromLatin1(nombre));
    return m ? m->texto() : QString();
}

} // namespace

class PruebaPreviaFactura : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() {
        pruebas::reiniciarEntorno();
        visor_ = std::make_shared<VisorPreviaFactura>();
        PlataformaArchivos::reemplazar(visor_);
        Registro::instancia().crear<AppSettingsService>();
        ventana_ = std::make_unique<QMainWindow>();
        ventana_->resize(600, 500);
        ventana_->show();
        QVERIFY(QTest::qWaitForWindowExposed(ventana_.get()));
    }
    void cleanup() {
        // Teardown runs in reverse of setup: banner, then window, then the platform fake. visor_
        // itself keeps the fake alive until the next init replaces it.
        AppBanner::cerrarActual();
        ventana_.reset();
        PlataformaArchivos::reemplazar(nullptr);
    }

    void sinCuerpoNoAbreNada() {
        auto& salida = VentaDocumentoSalidaService::asegurar();
        // stampBody is an empty array, so there is no body to build: the call yields false, and
        // the banner shows the build error instead of the warning "x".
        const Json preview = *json::parsear(QStringLiteral(R"({"stampBody":[],"advertencias":["x"]})"));
        QVERIFY(!pruebas::esperar(abrirPdfPreviaFactura(QStringLiteral("V-1"), preview, salida)));
        QCOMPARE(textoBannerPrevia("tituloBanner"), QStringLiteral("Previa factura"));
        QCOMPARE(textoBannerPrevia("mensajeBanner"), QStringLiteral("No se pudo armar el cuerpo de la factura"));
        QVERIFY(visor_->abiertos.isEmpty());
    }

    void abreLaPreviaYAvisaLoQueFalta() {
        auto& salida = VentaDocumentoSalidaService::asegurar();
        // The second warning is a single space and does not count: advertencias has two entries,
        // yet the title expected below says 1 and the message is just "Falta RFC".
        const Json preview = *json::parsear(QStringLiteral(R"({"stampBody":{"serie":"B","lines":[
            {"cantidad":1,"valorUnitario":100,"tasaIva":0.16,"descripcion":"Filtro"}]},
            "emisor":{"nombre":"Emisora","rfc":"eee010101aaa"},"advertencias":["Falta RFC"," "]})"));
        QVERIFY(pruebas::esperar(abrirPdfPreviaFactura(QStringLiteral("Cinta Taller Norte"), preview, salida)));
        // El archivo queda escrito en la carpeta temporal con el nombre de la etiqueta.
        QVERIFY(pruebas::hastaQue([&] { return !salida.archivoPdf.value().isEmpty(); }));
        // Spaces in the label become underscores in the file name, so "Cinta Taller Norte" ends up
        // as Cinta_Taller_Norte.
        QVERIFY(salida.archivoPdf.value().endsWith(QStringLiteral("previa_factura_Cinta_Taller_Norte.pdf")));
        QFile pdf(salida.archivoPdf.value());
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(pdf.readAll().startsWith("%PDF"));
        QVERIFY(pruebas::hastaQue([] { return !textoBannerPrevia("tituloBanner").isEmpty(); }));
        QCOMPARE(textoBannerPrevia("tituloBanner"), QStringLiteral("Previa: faltan 1 dato(s) para timbrar"));
        QCOMPARE(textoBannerPrevia("mensajeBanner"), QStringLiteral("Falta RFC"));
    }

private:
    std::shared_ptr<VisorPreviaFactura> visor_;
    std::unique_ptr<QMainWindow> ventana_;
};

NUVRA_PRUEBA(PruebaPreviaFactura)
#include "prueba_previa_factura.moc"
