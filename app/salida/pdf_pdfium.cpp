// Los PDF dibujados con pdfium directo, donde QtPdf no se compila: el mismo pdfium que QtPdf
// lleva dentro (el de su versión de qtwebengine), llamado como lo llama QtPdf, para que la
// página salga con los mismos puntos que en Linux.
#include "salida/motores_salida.h"

#include <QImage>
#include <fpdfview.h>
#include <mutex>

namespace nuvra::salida {

namespace {

// pdfium no admite dos hilos a la vez en ninguna de sus funciones: QtPdf pone un solo candado
// para todo el motor, y aquí también. Se inicia una vez y no se cierra: los documentos pueden
// vivir hasta la salida del programa.
std::recursive_mutex& candadoPdfium() {
    static std::recursive_mutex m;
    return m;
}

void prepararPdfium() {
    static std::once_flag hecho;
    std::call_once(hecho, [] {
        const std::lock_guard candado(candadoPdfium());
        FPDF_InitLibrary();
    });
}

class DocumentoPdfium : public DocumentoPdfDibujable {
public:
    // pdfium lee los bytes sin copiarlos: bytes_ vive lo mismo que el documento.
    explicit DocumentoPdfium(const QByteArray& bytes)
        : bytes_(bytes) {
        const std::lock_guard candado(candadoPdfium());
        documento_ = FPDF_LoadMemDocument64(bytes_.constData(), size_t(bytes_.size()), nullptr);
    }
    ~DocumentoPdfium() override {
        const std::lock_guard candado(candadoPdfium());
        if (documento_ != nullptr) FPDF_CloseDocument(documento_);
    }
    DocumentoPdfium(const DocumentoPdfium&) = delete;
    DocumentoPdfium& operator=(const DocumentoPdfium&) = delete;

    bool listo() const { return documento_ != nullptr; }

    int paginas() const override {
        const std::lock_guard candado(candadoPdfium());
        return FPDF_GetPageCount(documento_);
    }

    // La caja de recorte, ya girada, en puntos.
    QSizeF tamanoPuntos(int pagina) const override {
        const std::lock_guard candado(candadoPdfium());
        double ancho = 0, alto = 0;
        if (!FPDF_GetPageSizeByIndex(documento_, pagina, &ancho, &alto)) return {};
        return {ancho, alto};
    }

    // Como QPdfDocument::render con sus opciones de omisión: sobre transparente, sin
    // anotaciones, con el texto, las imágenes y los trazos suavizados.
    QImage dibujar(int pagina, QSize px) const override { return dibujarRenglones(pagina, px, 0, px.height()); }

    // La página entera de `px` puesta `desde` renglones más arriba en una imagen de los que se
    // piden: pdfium solo pinta lo que cae dentro.
    QImage dibujarRenglones(int pagina, QSize px, int desde, int renglones) const override {
        const std::lock_guard candado(candadoPdfium());
        if (px.isEmpty() || renglones < 1) return {};
        FPDF_PAGE hoja = FPDF_LoadPage(documento_, pagina);
        if (hoja == nullptr) return {};
        QImage imagen(px.width(), renglones, QImage::Format_ARGB32);
        if (imagen.isNull()) {
            FPDF_ClosePage(hoja);
            return {};
        }
        imagen.fill(Qt::transparent);
        FPDF_BITMAP mapa = FPDFBitmap_CreateEx(imagen.width(), imagen.height(), FPDFBitmap_BGRA,
                                               imagen.bits(), int(imagen.bytesPerLine()));
        if (mapa != nullptr) {
            FPDF_RenderPageBitmap(mapa, hoja, 0, -desde, px.width(), px.height(), 0, 0);
            FPDFBitmap_Destroy(mapa);
        }
        FPDF_ClosePage(hoja);
        if (mapa == nullptr) return {};
        return imagen;
    }

private:
    QByteArray bytes_;
    FPDF_DOCUMENT documento_ = nullptr;
};

} // namespace

std::unique_ptr<DocumentoPdfDibujable> abrirPdfPdfium(const QByteArray& bytes) {
    prepararPdfium();
    auto d = std::make_unique<DocumentoPdfium>(bytes);
    if (!d->listo()) return nullptr;
    return d;
}

} // namespace nuvra::salida
