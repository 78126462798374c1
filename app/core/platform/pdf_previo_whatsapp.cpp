#include "core/platform/pdf_previo_whatsapp.h"

#include "marco/plataforma/modulo_salida.h"

#include <QBuffer>
#include <QDebug>
#include <QPainter>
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
        // Con los bytes en memoria el PDF queda leído al abrirlo.
        const auto doc = moduloSalida().abrirPdf(bytes);
        if (!doc || doc->paginas() < 1) co_return std::nullopt;
        // 144 puntos por pulgada: dos píxeles por punto del PDF.
        const QSizeF puntos = doc->tamanoPuntos(0);
        const QSize px(qRound(puntos.width() * 2), qRound(puntos.height() * 2));
        if (px.isEmpty()) co_return std::nullopt;
        const QImage pagina = doc->dibujar(0, px);
        if (pagina.isNull()) co_return std::nullopt;
        // La página llega con transparencia: sobre blanco, como se ve impresa.
        QImage fondo(pagina.size(), QImage::Format_RGB32);
        fondo.fill(Qt::white);
        {
            QPainter p(&fondo);
            p.drawImage(0, 0, pagina);
        }
        const QImage final = ajustarAnchoPrevio(fondo);
        QByteArray jpeg;
        QBuffer salida(&jpeg);
        salida.open(QIODevice::WriteOnly);
        if (!final.save(&salida, "JPEG", 85)) co_return std::nullopt;
        co_return jpeg;
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("Vista previa del PDF: ") << e.what();
    } catch (...) {
        qDebug().noquote() << QStringLiteral("Vista previa del PDF: error desconocido");
    }
    co_return std::nullopt;
}

} // namespace nuvra
