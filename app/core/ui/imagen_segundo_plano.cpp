#include "core/ui/imagen_segundo_plano.h"

#include "core/platform/imagen_avif.h"
#include "core/ui/avisar_fallo.h"

#include "marco/http/cliente_http.h"
#include "marco/resultado.h"
#include "marco/segundo_plano.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QThreadPool>
#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <mutex>

namespace nuvra {

QImage cubrirTamano(const QImage& imagen, const QSize& destino) {
    if (imagen.isNull() || destino.isEmpty()) return imagen;
    const QImage escalada = imagen.scaled(destino, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    const int x = (escalada.width() - destino.width()) / 2;
    const int y = (escalada.height() - destino.height()) / 2;
    return escalada.copy(x, y, destino.width(), destino.height());
}

QString textoImagenDemasiadoGrande() { return QStringLiteral("imagen demasiado grande"); }

namespace {

// Lo que ocupan ahora las imágenes que se decodifican. Quien no cabe espera a que otra termine;
// quien ya tiene su parte nunca espera otra cosa, así que siempre alguien avanza.
class MemoriaDecodificando {
public:
    void tomar(qint64 bytes) {
        std::unique_lock<std::mutex> l(mutex_);
        libre_.wait(l, [&] { return ocupados_ + bytes <= bytesMaximosDecodificando; });
        ocupados_ += bytes;
    }
    void soltar(qint64 bytes) {
        {
            const std::lock_guard<std::mutex> l(mutex_);
            ocupados_ -= bytes;
        }
        libre_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable libre_;
    qint64 ocupados_ = 0;
};

MemoriaDecodificando& memoriaDecodificando() {
    static MemoriaDecodificando m;
    return m;
}

class TurnoDeMemoria {
public:
    explicit TurnoDeMemoria(qint64 bytes)
        : bytes_(bytes) {
        memoriaDecodificando().tomar(bytes_);
    }
    ~TurnoDeMemoria() { memoriaDecodificando().soltar(bytes_); }
    TurnoDeMemoria(const TurnoDeMemoria&) = delete;
    TurnoDeMemoria& operator=(const TurnoDeMemoria&) = delete;

private:
    qint64 bytes_;
};

// Los hilos de las imágenes: una lectura que espera lugar en la memoria no detiene el trabajo del
// grupo común (la lectura de una página, un PDF).
QThreadPool& grupoImagenes() {
    static QThreadPool grupo;
    return grupo;
}

// El tamaño al que se lee: el que se muestra, con la proporción de la original y nunca más grande
// que ella.
QSize tamanoDeLectura(const QSize& original, const QSize& tamano, AjusteImagen ajuste) {
    if (!tamano.isValid() || tamano.isEmpty()) return original;
    const QSize t = original.scaled(
        tamano, ajuste == AjusteImagen::contener ? Qt::KeepAspectRatio : Qt::KeepAspectRatioByExpanding);
    if (t.width() >= original.width() || t.height() >= original.height()) return original;
    return t.expandedTo(QSize(1, 1));
}

// La memoria que pide leer la imagen a `lectura`: lo que el decodificador abre (la original
// entera, salvo el de JPEG, que la abre ya reducida en octavos; el de PNG también dice que lee a
// otro tamaño, pero la abre entera y luego la escala), la copia de 32 bits para escalar lo que no
// lo es, y el resultado.
qint64 bytesAlLeer(QImageReader& lector, const QSize& original, const QSize& lectura) {
    const QImage::Format formato = lector.imageFormat();
    const int bits = formato == QImage::Format_Invalid ? 32 : int(QImage::toPixelFormat(formato).bitsPerPixel());
    QSize abierta = original;
    const bool escala = lectura != original;
    if (escala && (lector.format() == "jpeg" || lector.format() == "jpg") &&
        lector.supportsOption(QImageIOHandler::ScaledSize)) {
        const double f = std::min(double(original.width()) / lectura.width(),
                                  double(original.height()) / lectura.height());
        const qint64 octavos = std::clamp<qint64>(qint64(std::ceil(8 / f)), 1, 8);
        abierta = QSize(int((original.width() * octavos + 7) / 8), int((original.height() * octavos + 7) / 8));
    }
    const qint64 pixeles = qint64(abierta.width()) * abierta.height();
    qint64 bytes = pixeles * std::max(1, bits / 8);
    if (escala && bits != 32) bytes += pixeles * 4;
    return bytes + qint64(lectura.width()) * lectura.height() * 4;
}

// La imagen entera ya decodificada (AVIF) acomodada al tamaño en que se muestra.
QImage acomodar(const QImage& imagen, const QSize& tamano, AjusteImagen ajuste) {
    if (imagen.isNull()) return imagen;
    if (ajuste == AjusteImagen::cubrir) return cubrirTamano(imagen, tamano);
    const QSize lectura = tamanoDeLectura(imagen.size(), tamano, ajuste);
    return lectura == imagen.size() ? imagen : imagen.scaled(lectura, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace

ImagenDecodificada leerImagenAcotada(QIODevice& dispositivo, QSize tamano, AjusteImagen ajuste) {
    ImagenDecodificada r;
    QImageReader lector(&dispositivo);
    const QSize original = lector.size();
    if (!original.isValid() || original.isEmpty()) {
        r.error = QStringLiteral("formato de imagen no reconocido");
        return r;
    }
    const QSize lectura = tamanoDeLectura(original, tamano, ajuste);
    const qint64 bytes = bytesAlLeer(lector, original, lectura);
    if (bytes > bytesMaximosDecodificando) {
        r.error = textoImagenDemasiadoGrande();
        return r;
    }
    // Sin recorte en el lector: con él, Qt escala rápido y feo lo que no es JPEG. Se recorta después.
    if (lectura != original) lector.setScaledSize(lectura);
    {
        const TurnoDeMemoria turno(bytes);
        if (!lector.read(&r.imagen)) {
            r.imagen = {};
            r.error = lector.error() == QImageReader::UnsupportedFormatError
                          ? QStringLiteral("formato de imagen no reconocido")
                          : lector.errorString();
            return r;
        }
    }
    // Ya del tamaño que llena la miniatura, solo queda recortarla; más chica, se agranda hasta llenarla.
    if (ajuste == AjusteImagen::cubrir && tamano.isValid() && !tamano.isEmpty() && r.imagen.size() != tamano)
        r.imagen = cubrirTamano(r.imagen, tamano);
    return r;
}

namespace {

ImagenDecodificada decodificar(const QByteArray& bytes, const QString& ruta, bool avif, QSize tamano,
                               AjusteImagen ajuste) {
    if (!tamano.isValid() || tamano.isEmpty()) {
        tamano = QSize(ladoMaximoMostrado, ladoMaximoMostrado);
        ajuste = AjusteImagen::contener;
    }
    auto leida = intentarAhora([&] {
        ImagenDecodificada r;
        if (avif) {
            r.imagen = acomodar(bytes.isEmpty() ? decodificarAvifArchivo(ruta) : decodificarAvif(bytes), tamano,
                                ajuste);
        } else if (!bytes.isEmpty()) {
            QBuffer buffer;
            buffer.setData(bytes);
            buffer.open(QIODevice::ReadOnly);
            r = leerImagenAcotada(buffer, tamano, ajuste);
        } else {
            QFile f(ruta);
            if (!f.open(QIODevice::ReadOnly))
                r.error = f.errorString();
            else
                r = leerImagenAcotada(f, tamano, ajuste);
        }
        return r;
    });
    if (leida) return std::move(leida).valor();
    // Lo que el decodificador no pudo leer queda como el error de la imagen.
    return ImagenDecodificada{{}, textoDeFallo(leida.fallo(), QStringLiteral("error desconocido"),
                                               TextoDeFallo::servidor, true)};
}

} // namespace

QCoro::Task<ImagenDecodificada> decodificarImagenEnSegundoPlano(QByteArray bytes, QString ruta, bool avif,
                                                                QSize cubrir) {
    auto tarea = decodificarImagenEnSegundoPlano(std::move(bytes), std::move(ruta), avif, cubrir, AjusteImagen::cubrir);
    co_return co_await std::move(tarea);
}

QCoro::Task<ImagenDecodificada> decodificarImagenEnSegundoPlano(QByteArray bytes, QString ruta, bool avif,
                                                                QSize tamano, AjusteImagen ajuste) {
    // El trabajo va en una variable con nombre: un temporal dentro de co_await se destruye dos veces.
    auto trabajo = [bytes, ruta, avif, tamano, ajuste] { return decodificar(bytes, ruta, avif, tamano, ajuste); };
    auto tarea = enSegundoPlano(std::move(trabajo), &grupoImagenes());
    co_return co_await std::move(tarea);
}

QCoro::Task<QImage> descargarImagenRemota(QString url, QSize cubrir, std::function<void(qint64, qint64)> alProgreso) {
    auto tarea = descargarImagenRemota(std::move(url), cubrir, AjusteImagen::cubrir, std::move(alProgreso));
    co_return co_await std::move(tarea);
}

QCoro::Task<QImage> descargarImagenRemota(QString url, QSize tamano, AjusteImagen ajuste,
                                          std::function<void(qint64, qint64)> alProgreso) {
    ClienteHttp cliente(OpcionesClienteHttp{{}, std::chrono::seconds(30), std::chrono::seconds(30), {}});
    PeticionHttp peticion = PeticionHttp::get(url);
    peticion.tipoRespuesta = TipoRespuestaHttp::bytes;
    peticion.alProgresoDescarga = std::move(alProgreso);
    // Con nombre: g++ 12 destruye dos veces los temporales de un co_await que lanza.
    auto envio = cliente.enviar(std::move(peticion));
    const RespuestaHttp respuesta = co_await std::move(envio);
    const QByteArray bytes = respuesta.esBytes() ? respuesta.bytes() : QByteArray();
    if (bytes.isEmpty()) throw std::runtime_error("La imagen llegó vacía");
    auto lectura = decodificarImagenEnSegundoPlano(bytes, {}, false, tamano, ajuste);
    const ImagenDecodificada r = co_await std::move(lectura);
    if (r.imagen.isNull()) throw std::runtime_error(r.error.toStdString());
    co_return r.imagen;
}

} // namespace nuvra
