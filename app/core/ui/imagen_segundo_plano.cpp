#include "core/ui/imagen_segundo_plano.h"

#include "core/platform/imagen_avif.h"

#include "marco/segundo_plano.h"

#include <QFile>
#include <exception>

namespace nuvra {

QImage cubrirTamano(const QImage& imagen, const QSize& destino) {
    if (imagen.isNull() || destino.isEmpty()) return imagen;
    const QImage escalada = imagen.scaled(destino, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    const int x = (escalada.width() - destino.width()) / 2;
    const int y = (escalada.height() - destino.height()) / 2;
    return escalada.copy(x, y, destino.width(), destino.height());
}

namespace {

ImagenDecodificada decodificar(const QByteArray& bytes, const QString& ruta, bool avif, const QSize& cubrir) {
    ImagenDecodificada r;
    try {
        if (avif) {
            r.imagen = bytes.isEmpty() ? decodificarAvifArchivo(ruta) : decodificarAvif(bytes);
        } else if (!bytes.isEmpty()) {
            if (!r.imagen.loadFromData(bytes)) r.error = QStringLiteral("formato de imagen no reconocido");
        } else {
            QFile f(ruta);
            if (!f.open(QIODevice::ReadOnly))
                r.error = f.errorString();
            else if (!r.imagen.loadFromData(f.readAll()))
                r.error = QStringLiteral("formato de imagen no reconocido");
        }
    } catch (const std::exception& e) {
        r.imagen = {};
        r.error = QString::fromUtf8(e.what());
    } catch (...) {
        r.imagen = {};
        r.error = QStringLiteral("error desconocido");
    }
    if (!r.imagen.isNull() && cubrir.isValid()) r.imagen = cubrirTamano(r.imagen, cubrir);
    return r;
}

} // namespace

QCoro::Task<ImagenDecodificada> decodificarImagenEnSegundoPlano(QByteArray bytes, QString ruta, bool avif,
                                                                QSize cubrir) {
    // El trabajo va en una variable con nombre: un temporal dentro de co_await se destruye dos veces.
    auto trabajo = [bytes, ruta, avif, cubrir] { return decodificar(bytes, ruta, avif, cubrir); };
    co_return co_await enSegundoPlano(std::move(trabajo));
}

} // namespace nuvra
