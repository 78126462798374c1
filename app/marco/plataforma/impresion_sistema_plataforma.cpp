#include "marco/plataforma/impresion_sistema_plataforma.h"

#include "marco/plataforma/rasterizador_pdf.h"

#include <QApplication>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <cmath>
#include <qcoro/qcorosignal.h>

namespace nuvra {

namespace {

QWidget* ventanaParaImprimir() {
    if (auto* w = QApplication::activeWindow()) return w;
    for (auto* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->isWindow()) return w;
    return nullptr;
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

FormatoPaginaImpresion formatoDe(const QPrinter& printer) {
    const QPageLayout l = printer.pageLayout();
    const QRectF hoja = l.fullRect(QPageLayout::Point);
    const QMarginsF m = l.margins(QPageLayout::Point);
    return {hoja.width(), hoja.height(), m.top(), m.bottom(), m.left(), m.right()};
}

// Pinta las páginas del PDF de la disposición a la resolución de la impresora, cada una
// sobre una hoja, desde la esquina del papel.
QCoro::Task<bool> imprimirEn(QPrinter& printer, DisposicionImpresion disposicion) {
    const FormatoPaginaImpresion formato = formatoDe(printer);
    auto disponer = disposicion(formato);
    QByteArray pdf = co_await std::move(disponer);
    auto apertura = RasterizadorPdf::abrir(std::move(pdf));
    auto raster = co_await std::move(apertura);
    const double ppp = printer.resolution();
    QPainter painter;
    if (!painter.begin(&printer)) co_return false;
    for (int i = 0; i < raster->paginas(); ++i) {
        PaginaRgba p = co_await raster->pagina(i, ppp);
        if (i > 0 && !printer.newPage()) break;
        if (p.ancho > 0 && p.alto > 0) {
            const QImage imagen(reinterpret_cast<const uchar*>(p.rgba.constData()), p.ancho, p.alto,
                                p.ancho * 4, QImage::Format_RGBA8888);
            painter.drawImage(QPointF(0, 0), imagen);
        }
    }
    const bool fin = painter.end();
    co_return fin&& printer.printerState() != QPrinter::Error&& printer.printerState() != QPrinter::Aborted;
}

class ImpresionSistemaEscritorio : public ImpresionSistemaPlataforma {
public:
    QCoro::Task<QList<ImpresoraSistema>> impresoras() override {
        QList<ImpresoraSistema> lista;
        for (const QPrinterInfo& i : QPrinterInfo::availablePrinters()) {
            const QString nombre = i.description().trimmed().isEmpty() ? i.printerName() : i.description();
            lista << ImpresoraSistema{i.printerName(), nombre};
        }
        co_return lista;
    }

    QCoro::Task<bool> imprimirDirecto(ImpresoraSistema impresora, DisposicionImpresion disposicion,
                                      QString trabajo, FormatoPaginaImpresion formato,
                                      bool usarPapelDelDriver) override {
        const QPrinterInfo info = QPrinterInfo::printerInfo(impresora.url);
        if (info.isNull()) co_return false;
        auto printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
        printer->setDocName(trabajo);
        ponerFormato(*printer, formato, usarPapelDelDriver);
        auto impresion = imprimirEn(*printer, std::move(disposicion));
        co_return co_await std::move(impresion);
    }

    QCoro::Task<> abrirDialogo(DisposicionImpresion disposicion, QString trabajo,
                               FormatoPaginaImpresion formato, bool usarPapelDelDriver) override {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setDocName(trabajo);
        ponerFormato(*printer, formato, usarPapelDelDriver);
        auto* dialogo = new QPrintDialog(printer.get(), ventanaParaImprimir());
        QPointer<QPrintDialog> d(dialogo);
        dialogo->open();
        const int r = co_await qCoro(dialogo, &QPrintDialog::finished);
        if (d) d->deleteLater();
        if (r == QDialog::Accepted) {
            auto impresion = imprimirEn(*printer, std::move(disposicion));
            co_await std::move(impresion);
        }
    }
};

std::shared_ptr<ImpresionSistemaPlataforma>& impresionSistemaDelProceso() {
    static std::shared_ptr<ImpresionSistemaPlataforma> p = std::make_shared<ImpresionSistemaEscritorio>();
    return p;
}

} // namespace

ImpresionSistemaPlataforma& ImpresionSistemaPlataforma::actual() {
    return *impresionSistemaDelProceso();
}

void ImpresionSistemaPlataforma::reemplazar(std::shared_ptr<ImpresionSistemaPlataforma> plataforma) {
    impresionSistemaDelProceso() =
        plataforma ? std::move(plataforma) : std::make_shared<ImpresionSistemaEscritorio>();
}

} // namespace nuvra
