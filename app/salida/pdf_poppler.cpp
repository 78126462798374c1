// Los PDF dibujados con Poppler (su dibujo propio, Splash), donde QtPdf no se compila.
#include "salida/motores_salida.h"

#include <GlobalParams.h>
#include <PDFDoc.h>
#include <Page.h>
#include <QRect>
#include <SplashOutputDev.h>
#include <Stream.h>
#include <mutex>
#include <splash/SplashBitmap.h>

namespace nuvra::salida {

namespace {

// Los parámetros de Poppler (dónde están las fuentes de Windows, las tablas de codificación) se
// crean una vez para todos los documentos. Sus avisos no se escriben: un PDF dañado se nota en
// que no abre o no se dibuja.
void prepararPoppler() {
    static std::once_flag hecho;
    std::call_once(hecho, [] {
        globalParams = std::make_unique<GlobalParams>();
        setErrorCallback([](ErrorCategory, Goffset, const char*) {});
    });
}

// Como QtPdf, sin las anotaciones (vínculos, notas, campos): solo el contenido de la página.
bool sinAnotaciones(Annot*, void*) {
    return false;
}

// Poppler no admite dos hilos sobre un mismo documento: cada uno lleva su candado, y todo lo que
// lo lee (también contar sus páginas) pasa por él.
class DocumentoPoppler : public DocumentoPdfDibujable {
public:
    // El documento se queda con el flujo, que lee los bytes sin copiarlos: bytes_ vive lo mismo
    // que él.
    explicit DocumentoPoppler(const QByteArray& bytes)
        : bytes_(bytes)
        , documento_(std::make_unique<PDFDoc>(
              new MemStream(bytes_.constData(), 0, bytes_.size(), Object(objNull)))) {
        if (!documento_->isOk()) return;
        // Sin color de papel: Splash guarda el alfa de lo dibujado en vez de pintar la hoja, y
        // queda transparente donde la página no tiene nada, como con QtPdf.
        salida_ = std::make_unique<SplashOutputDev>(splashModeXBGR8, 4, false, nullptr);
        salida_->setFontAntialias(true);
        salida_->setVectorAntialias(true);
        salida_->startDoc(documento_.get());
    }
    bool listo() const { return salida_ != nullptr; }

    int paginas() const override {
        const std::lock_guard candado(mutex_);
        return documento_->getNumPages();
    }

    QSizeF tamanoPuntos(int pagina) const override {
        const std::lock_guard candado(mutex_);
        return medida(pagina);
    }

    // Escala la página a `px` justos: una resolución horizontal y otra vertical.
    QImage dibujar(int pagina, QSize px) const override {
        const std::lock_guard candado(mutex_);
        const QSizeF puntos = medida(pagina);
        if (puntos.isEmpty() || px.isEmpty()) return {};
        const double pppH = px.width() * 72.0 / puntos.width();
        const double pppV = px.height() * 72.0 / puntos.height();
        // Poppler suma el giro de la página (/Rotate) al que se pide aquí (ninguno), y recorta a
        // la caja de recorte, como QtPdf.
        documento_->displayPage(salida_.get(), pagina + 1, pppH, pppV, 0, false, true, false, nullptr,
                                nullptr, sinAnotaciones, nullptr);
        SplashBitmap* mapa = salida_->getBitmap();
        // El alfa de Splash va aparte: se junta con el color (premultiplicado) en el cuarto byte.
        if (mapa == nullptr || !mapa->convertToXBGR(SplashBitmap::conversionAlphaPremultiplied)) return {};
        const QImage hoja(mapa->getDataPtr(), mapa->getWidth(), mapa->getHeight(), mapa->getRowSize(),
                          QImage::Format_ARGB32_Premultiplied);
        // Una copia propia, del tamaño pedido aunque el redondeo de Poppler diera un píxel de más
        // o de menos (lo que falte queda transparente).
        return hoja.copy(QRect(QPoint(0, 0), px));
    }

private:
    // La caja de recorte, ya girada: una página a 90° o 270° cambia ancho por alto.
    QSizeF medida(int pagina) const {
        if (pagina < 0 || pagina >= documento_->getNumPages()) return {};
        Page* p = documento_->getPage(pagina + 1);
        if (p == nullptr) return {};
        const QSizeF caja(p->getCropWidth(), p->getCropHeight());
        return p->getRotate() % 180 == 0 ? caja : caja.transposed();
    }

    QByteArray bytes_;
    std::unique_ptr<PDFDoc> documento_;
    std::unique_ptr<SplashOutputDev> salida_;
    mutable std::mutex mutex_;
};

} // namespace

std::unique_ptr<DocumentoPdfDibujable> abrirPdfPoppler(const QByteArray& bytes) {
    prepararPoppler();
    auto d = std::make_unique<DocumentoPoppler>(bytes);
    if (!d->listo()) return nullptr;
    return d;
}

} // namespace nuvra::salida
