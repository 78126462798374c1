#include "core/platform/pdf_previo_whatsapp.h"

#include "marco/plataforma/rasterizador_pdf.h"
#include "marco/segundo_plano.h"

#include <QBuffer>
#include <QDebug>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace nuvra {

QImage ajustarAnchoPrevio(const QImage& imagen) {
    const int w = imagen.width();
    int nuevo = w;
    if (w < 900) nuevo = 900;
    else if (w > 1400) nuevo = 1400;
    if (nuevo == w || w <= 0) return imagen;
    const int alto = static_cast<int>(std::lround(static_cast<double>(imagen.height()) * nuevo / w));
    return imagen.scaled(nuevo, alto, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QCoro::Task<std::optional<QByteArray>> jpegPrimeraPaginaParaWhatsApp(QByteArray bytes) {
    if (bytes.isEmpty()) co_return std::nullopt;
    try {
        auto apertura = RasterizadorPdf::abrir(std::move(bytes));
        const auto raster = co_await std::move(apertura);
        if (raster->paginas() < 1) co_return std::nullopt;
        // 144 puntos por pulgada: dos píxeles por punto del PDF, fuera del hilo de la ventana.
        // Una página que llevada al ancho de la vista previa pasa del límite de pixeles (un
        // ticket de miles de conceptos pedía 3 GB) o del lado más largo de un JPEG se queda
        // sin ella, antes de dibujar nada.
        const QSize px = raster->medida(0, 144);
        if (px.isEmpty()) co_return std::nullopt;
        const double ancho = std::clamp(px.width(), 900, 1400), alto = px.height() * ancho / px.width();
        if (alto > 65500 || ancho * alto > double(RasterizadorPdf::pixelesMaximos)) {
            qDebug().noquote() << QStringLiteral(u"Vista previa del PDF: la primera página (%1 × %2 píxeles) es "
                                                 u"demasiado grande; se comparte sin vista previa")
                                      .arg(px.width())
                                      .arg(px.height());
            co_return std::nullopt;
        }
        auto dibujo = raster->pagina(0, 144);
        const PaginaRgba p = co_await std::move(dibujo);
        if (p.ancho < 1 || p.alto < 1) co_return std::nullopt;
        auto componer = [p]() -> std::optional<QByteArray> {
            const QImage pagina(reinterpret_cast<const uchar*>(p.rgba.constData()), p.ancho, p.alto, p.ancho * 4,
                                QImage::Format_RGBA8888);
            // La página llega con transparencia: sobre blanco, como se ve impresa.
            QImage fondo(pagina.size(), QImage::Format_RGB32);
            fondo.fill(Qt::white);
            {
                QPainter pintor(&fondo);
                pintor.drawImage(0, 0, pagina);
            }
            const QImage final = ajustarAnchoPrevio(fondo);
            QByteArray jpeg;
            QBuffer salida(&jpeg);
            salida.open(QIODevice::WriteOnly);
            if (!final.save(&salida, "JPEG", 85)) return std::nullopt;
            return jpeg;
        };
        auto tarea = enSegundoPlano(std::move(componer));
        co_return co_await std::move(tarea);
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("Vista previa del PDF: ") << e.what();
    } catch (...) {
        qDebug().noquote() << QStringLiteral("Vista previa del PDF: error desconocido");
    }
    co_return std::nullopt;
}

} // namespace nuvra
