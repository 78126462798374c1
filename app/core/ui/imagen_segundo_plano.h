#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <functional>
#include <qcoro/qcorotask.h>

class QIODevice;

namespace nuvra {

// Una foto leída fuera del hilo de la interfaz: sin imagen, `error` dice por qué.
struct ImagenDecodificada {
    QImage imagen;
    QString error;
};

// La memoria que las imágenes que se están decodificando ocupan a la vez. La que sola pasaría
// de esto se rechaza con textoImagenDemasiadoGrande(); las demás esperan a que haya lugar, así
// una página de fotos enormes no llena la memoria aunque se pidan todas juntas.
inline constexpr qint64 bytesMaximosDecodificando = 96LL * 1024 * 1024;
// El lado más grande en que el programa muestra una imagen (el visor a pantalla completa): la que
// se pide sin tamaño se lee a lo más así.
inline constexpr int ladoMaximoMostrado = 2560;

// "imagen demasiado grande".
QString textoImagenDemasiadoGrande();

// Cómo se acomoda una imagen al tamaño en que se muestra: `cubrir` lo llena y se recorta al centro
// (las miniaturas); `llenar` lo llena sin recortarse (quien pinta recorta a su caja); `contener`
// cabe entera dentro.
enum class AjusteImagen { cubrir, llenar, contener };

// Lee la imagen de `dispositivo` al tamaño en que se muestra, sin agrandarla: primero su tamaño,
// luego el decodificador a ese tamaño (QImageReader::setScaledSize; el de JPEG ni siquiera la
// abre entera), dentro de bytesMaximosDecodificando. Bloquea el hilo que la llama mientras
// espera lugar: solo para el grupo de hilos de las imágenes (decodificarImagenEnSegundoPlano).
ImagenDecodificada leerImagenAcotada(QIODevice& dispositivo, QSize tamano, AjusteImagen ajuste);

// Decodifica los bytes (o, sin bytes, el archivo de `ruta`) fuera del hilo de la ventana, para
// que una foto grande no la congele, al tamaño en que se muestra: con `cubrir` válido la imagen
// sale ya recortada a ese tamaño, llenándolo sin deformarse; sin él, cabe en
// ladoMaximoMostrado. Con `avif` usa libavif.
QCoro::Task<ImagenDecodificada> decodificarImagenEnSegundoPlano(QByteArray bytes, QString ruta, bool avif,
                                                                QSize cubrir = {});
QCoro::Task<ImagenDecodificada> decodificarImagenEnSegundoPlano(QByteArray bytes, QString ruta, bool avif,
                                                                QSize tamano, AjusteImagen ajuste);

// Pide una foto pública (sin dirección base ni sesión, 30 s de límite) y la decodifica fuera de
// la ventana recortada a `cubrir` (o acomodada a `tamano`). Lanza el error de la petición, o uno propio si llega
// vacía o no se puede leer. `alProgreso`, si se da, recibe lo descargado y el total.
QCoro::Task<QImage> descargarImagenRemota(QString url, QSize cubrir,
                                          std::function<void(qint64, qint64)> alProgreso = {});
QCoro::Task<QImage> descargarImagenRemota(QString url, QSize tamano, AjusteImagen ajuste,
                                          std::function<void(qint64, qint64)> alProgreso = {});

// La imagen escalada hasta llenar `destino` y recortada al centro.
QImage cubrirTamano(const QImage& imagen, const QSize& destino);

} // namespace nuvra
