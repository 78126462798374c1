// El módulo de salida: dibujar PDF con QtPdf, imprimir con Qt PrintSupport y armar ZIP con
// QuaZip. Se carga al primer uso; no depende del resto del programa.
#include "marco/plataforma/modulo_salida.h"

#include <QApplication>
#include <QBuffer>
#include <QPageLayout>
#include <QPainter>
#include <QPdfDocument>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <cmath>
#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

namespace nuvra {

namespace {

// QtPdf pone su propio candado alrededor del motor: dibujar desde otro hilo es seguro.
class DocumentoQtPdf : public DocumentoPdfDibujable {
public:
    explicit DocumentoQtPdf(const QByteArray& bytes)
        : bytes_(bytes) {
        buffer_.setBuffer(&bytes_);
        buffer_.open(QIODevice::ReadOnly);
        documento_.load(&buffer_);
    }
    // Con los bytes en memoria la carga termina dentro de load().
    bool listo() const { return documento_.status() == QPdfDocument::Status::Ready; }

    int paginas() const override { return documento_.pageCount(); }
    QSizeF tamanoPuntos(int pagina) const override { return documento_.pagePointSize(pagina); }
    QImage dibujar(int pagina, QSize px) const override {
        return const_cast<QPdfDocument&>(documento_).render(pagina, px);
    }

private:
    QByteArray bytes_;
    QBuffer buffer_;
    QPdfDocument documento_;
};

std::unique_ptr<DocumentoPdfDibujable> abrirPdfQt(const QByteArray& bytes) {
    auto d = std::make_unique<DocumentoQtPdf>(bytes);
    if (!d->listo()) return nullptr;
    return d;
}

bool escribirEntradaZip(QuaZip& zip, const QString& nombre, const QByteArray& datos) {
    QuaZipFile entrada(&zip);
    QuaZipNewInfo info(nombre);
    info.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                        QFileDevice::ReadOther);
    if (!entrada.open(QIODevice::WriteOnly, info, nullptr, 0, Z_DEFLATED, Z_DEFAULT_COMPRESSION) ||
        entrada.write(datos) != datos.size())
        return false;
    entrada.close();
    return entrada.getZipError() == 0;
}

QByteArray empaquetarZipQt(const QList<std::pair<QString, QByteArray>>& entradas) {
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        QuaZip zip(&buffer);
        zip.setUtf8Enabled(true);
        if (!zip.open(QuaZip::mdCreate)) return {};
        for (const auto& [nombre, datos] : entradas)
            if (!escribirEntradaZip(zip, nombre, datos)) return {};
        zip.close();
        if (zip.getZipError() != 0) return {};
    }
    return bytes;
}

QList<ImpresoraSistema> impresorasQt() {
    QList<ImpresoraSistema> lista;
    for (const QPrinterInfo& i : QPrinterInfo::availablePrinters()) {
        const QString nombre = i.description().trimmed().isEmpty() ? i.printerName() : i.description();
        lista << ImpresoraSistema{i.printerName(), nombre, i.isDefault(), i.state() != QPrinter::Error};
    }
    return lista;
}

// Un rollo sin alto no es un papel: el controlador recibe la hoja de 297 mm.
void ponerFormato(QPrinter& printer, const FormatoPaginaImpresion& f, bool usarPapelDelDriver) {
    printer.setFullPage(true);
    if (usarPapelDelDriver) return;
    const double alto = std::isfinite(f.alto) && f.alto > 0 ? f.alto : 841.8897637795277;
    const QPageSize papel(QSizeF(f.ancho, alto), QPageSize::Point, QString(), QPageSize::ExactMatch);
    printer.setPageLayout(QPageLayout(
        papel, QPageLayout::Portrait,
        QMarginsF(f.margenIzquierda, f.margenArriba, f.margenDerecha, f.margenAbajo), QPageLayout::Point));
}

class HojaQPrinter : public HojaImpresoraSistema {
public:
    explicit HojaQPrinter(std::unique_ptr<QPrinter> printer)
        : printer_(std::move(printer)) {}

    QPrinter& printer() { return *printer_; }

    FormatoPaginaImpresion formato() const override {
        const QPageLayout l = printer_->pageLayout();
        const QRectF hoja = l.fullRect(QPageLayout::Point);
        const QMarginsF m = l.margins(QPageLayout::Point);
        return {hoja.width(), hoja.height(), m.top(), m.bottom(), m.left(), m.right()};
    }
    double resolucion() const override { return printer_->resolution(); }
    bool comenzar() override { return painter_.begin(printer_.get()); }
    bool nuevaPagina() override { return printer_->newPage(); }
    void dibujar(const QImage& pagina) override { painter_.drawImage(QPointF(0, 0), pagina); }
    bool terminar() override {
        const bool fin = painter_.end();
        return fin && printer_->printerState() != QPrinter::Error &&
               printer_->printerState() != QPrinter::Aborted;
    }

private:
    std::unique_ptr<QPrinter> printer_;
    QPainter painter_;
};

std::unique_ptr<HojaImpresoraSistema> nuevaHojaQt(const QString& url, const QString& trabajo,
                                                  const FormatoPaginaImpresion& formato, bool usarPapelDelDriver) {
    std::unique_ptr<QPrinter> printer;
    if (url.isEmpty()) {
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    } else {
        const QPrinterInfo info = QPrinterInfo::printerInfo(url);
        if (info.isNull()) return nullptr;
        printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    }
    printer->setDocName(trabajo);
    ponerFormato(*printer, formato, usarPapelDelDriver);
    return std::make_unique<HojaQPrinter>(std::move(printer));
}

QDialog* crearDialogoImpresionQt(HojaImpresoraSistema& hoja, QWidget* padre) {
    return new QPrintDialog(&static_cast<HojaQPrinter&>(hoja).printer(), padre);
}

const ModuloSalida kModuloSalidaQt{abrirPdfQt, empaquetarZipQt, impresorasQt, nuevaHojaQt,
                                   crearDialogoImpresionQt};

} // namespace

} // namespace nuvra

extern "C" Q_DECL_EXPORT const nuvra::ModuloSalida* nuvra_modulo_salida() {
    return &nuvra::kModuloSalidaQt;
}
