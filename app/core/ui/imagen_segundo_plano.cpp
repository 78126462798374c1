#include "core/ui/imagen_segundo_plano.h"

#include "core/platform/imagen_avif.h"

#include "marco/http/cliente_http.h"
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
    auto tarea = enSegundoPlano(std::move(trabajo));
    co_return co_await std::move(tarea);
}

QCoro::Task<QImage> descargarImagenRemota(QString url, QSize cubrir, std::function<void(qint64, qint64)> alProgreso) {
    ClienteHttp cliente(OpcionesClienteHttp{{}, std::chrono::seconds(30), std::chrono::seconds(30), {}});
    PeticionHttp peticion = PeticionHttp::get(url);
    peticion.tipoRespuesta = TipoRespuestaHttp::bytes;
    peticion.alProgresoDescarga = std::move(alProgreso);
    // Con nombre: g++ 12 destruye dos veces los temporales de un co_await que lanza.
    auto envio = cliente.enviar(std::move(peticion));
    const RespuestaHttp respuesta = co_await std::move(envio);
    const QByteArray bytes = respuesta.esBytes() ? respuesta.bytes() : QByteArray();
    if (bytes.isEmpty()) throw std::runtime_error("La imagen llegó vacía");
    auto lectura = decodificarImagenEnSegundoPlano(bytes, {}, false, cubrir);
    const ImagenDecodificada r = co_await std::move(lectura);
    if (r.imagen.isNull()) throw std::runtime_error(r.error.toStdString());
    co_return r.imagen;
}

} // namespace nuvra
