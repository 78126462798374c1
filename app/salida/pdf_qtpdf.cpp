// Los PDF dibujados con QtPdf (pdfium).
#include "salida/motores_salida.h"

#include <QBuffer>
#include <QPdfDocument>
#include <QPdfDocumentRenderOptions>
#include <cmath>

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

    // QtPdf dibuja una parte de la página con la escala reducida en (n − 1)/n, n el ancho o el
    // alto de la imagen que entrega: se pide un pixel más de cada lado con la escala
    // compensada (exacta a lo ancho; a lo alto, redondeada al pixel de la página entera, así
    // que al pie de una página de un millón de renglones la franja se corre menos de medio
    // pixel) y se recorta.
    QImage dibujarRenglones(int pagina, QSize px, int desde, int renglones) const override {
        if (desde == 0 && renglones == px.height()) return dibujar(pagina, px);
        if (px.isEmpty() || renglones < 1) return {};
        const QSize imagen(px.width() + 1, renglones + 1);
        QPdfDocumentRenderOptions opciones;
        opciones.setScaledSize(
            QSize(imagen.width(), int(std::lround(double(px.height()) * imagen.height() / renglones))));
        opciones.setScaledClipRect(QRect(QPoint(0, desde), imagen));
        const QImage dibujo = const_cast<QPdfDocument&>(documento_).render(pagina, imagen, opciones);
        return dibujo.isNull() ? dibujo : dibujo.copy(0, 0, px.width(), renglones);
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
