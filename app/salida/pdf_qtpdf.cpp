// Los PDF dibujados con QtPdf (pdfium).
#include "salida/motores_salida.h"

#include <QBuffer>
#include <QPdfDocument>

namespace nuvra::salida {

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

} // namespace

std::unique_ptr<DocumentoPdfDibujable> abrirPdfQtPdf(const QByteArray& bytes) {
    auto d = std::make_unique<DocumentoQtPdf>(bytes);
    if (!d->listo()) return nullptr;
    return d;
}

} // namespace nuvra::salida
