// El módulo de salida: dibujar PDF, imprimir con Qt PrintSupport y armar ZIP (los motores de
// PDF y de ZIP de cada sistema, en motores_salida.h). Se carga al primer uso; no depende del
// resto del programa.
#include "salida/motores_salida.h"

#include <QApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <cmath>

namespace nuvra {

namespace {

QList<ImpresoraSistema> impresorasQt() {
    QList<ImpresoraSistema> lista;
    for (const QPrinterInfo& i : QPrinterInfo::availablePrinters()) {
        // A blank or whitespace-only description falls back to the printer's system name;
        // otherwise the description is shown untrimmed. The first field keeps the system name,
        // because nuevaHojaQt looks the printer up by it.
        const QString nombre = i.description().trimmed().isEmpty() ? i.printerName() : i.description();
        // Only the Error state makes the last flag false; a printer that is idle or busy printing
        // gives true.
        lista << ImpresoraSistema{i.printerName(), nombre, i.isDefault(), i.state() != QPrinter::Error};
    }
    return lista;
}

// Un rollo sin alto no es un papel: el controlador recibe la hoja de 297 mm.
void ponerFormato(QPrinter& printer, const FormatoPaginaImpresion& f, bool usarPapelDelDriver) {
    // Set before the early return, so full-page mode also applies when the driver's own paper is
    // kept.
    printer.setFullPage(true);
    if (usarPapelDelDriver) return;
    // Sizes are in points: 297 mm / 25.4 * 72 = 841.89. An infinite, NaN, zero or negative height
    // takes this value, while the width is used as given.
    const double alto = std::isfinite(f.alto) && f.alto > 0 ? f.alto : 841.8897637795277;
    // ExactMatch keeps the requested size from being snapped to a standard paper of nearly the
    // same dimensions.
    const QPageSize papel(QSizeF(f.ancho, alto), QPageSize::Point, QString(), QPageSize::ExactMatch);
    // QMarginsF takes left, top, right, bottom, whereas FormatoPaginaImpresion is filled in
    // formato() as top, bottom, left, right. Swapping the two orders would compile without
    // complaint.
    printer.setPageLayout(QPageLayout(
        papel, QPageLayout::Portrait,
        QMarginsF(f.margenIzquierda, f.margenArriba, f.margenDerecha, f.margenAbajo), QPageLayout::Point));
}

// One print job: comenzar() opens the painter, dibujar() and nuevaPagina() alternate, terminar()
// closes it. Format and resolution can be read before the job starts.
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
    void dibujar(const QImage& imagen, const QRectF& destino) override {
        painter_.drawImage(destino, imagen);
    }
    bool terminar() override {
        // The painter must end before the state is read, since ending it is what finishes the job.
        // An aborted job counts as a failure even when end() succeeds.
        const bool fin = painter_.end();
        return fin && printer_->printerState() != QPrinter::Error &&
               printer_->printerState() != QPrinter::Aborted;
    }

private:
    std::unique_ptr<QPrinter> printer_;
    // Declared after printer_ so that it is destroyed first; a painter must not outlive the device
    // it paints on.
    QPainter painter_;
};

std::unique_ptr<HojaImpresoraSistema> nuevaHojaQt(const QString& url, const QString& trabajo,
                                                  const FormatoPaginaImpresion& formato, bool usarPapelDelDriver) {
    std::unique_ptr<QPrinter> printer;
    if (url.isEmpty()) {
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    } else {
        const QPrinterInfo info = QPrinterInfo::printerInfo(url);
        // An unknown printer name gives nullptr, so the caller must check the result; an empty one
        // never reaches this lookup.
        if (info.isNull()) return nullptr;
        printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    }
    printer->setDocName(trabajo);
    ponerFormato(*printer, formato, usarPapelDelDriver);
    return std::make_unique<HojaQPrinter>(std::move(printer));
}

QDialog* crearDialogoImpresionQt(HojaImpresoraSistema& hoja, QWidget* padre) {
    // The cast is unchecked: hoja must come from nuevaHojaQt. The dialog keeps a pointer to its
    // printer and changes its settings, so the sheet must outlive the dialog.
    return new QPrintDialog(&static_cast<HojaQPrinter&>(hoja).printer(), padre);
}

#ifdef Q_OS_WIN
const ModuloSalida kModuloSalidaQt{salida::abrirPdfPdfium, salida::empaquetarZipZlib, impresorasQt,
                                   nuevaHojaQt, crearDialogoImpresionQt};
#else
const ModuloSalida kModuloSalidaQt{salida::abrirPdfQtPdf, salida::empaquetarZipQuaZip, impresorasQt,
                                   nuevaHojaQt, crearDialogoImpresionQt};
#endif

} // namespace

} // namespace nuvra

// C linkage keeps the exported name unmangled, so it can be resolved by name. The table is static:
// the caller must not free it, and the pointer is valid only while the module stays loaded.
extern "C" Q_DECL_EXPORT const nuvra::ModuloSalida* nuvra_modulo_salida() {
    return &nuvra::kModuloSalidaQt;
}
