#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <functional>
#include <qcoro/qcorotask.h>

namespace nuvra {

// Una foto leída fuera del hilo de la interfaz: sin imagen, `error` dice por qué.
struct ImagenDecodificada {
    QImage imagen;
    QString error;
};

// Decodifica los bytes (o, sin bytes, el archivo de `ruta`) en el grupo de hilos, para que
// una foto grande del teléfono no congele la ventana. Con `avif` usa libavif. Con `cubrir`
// válido la imagen sale ya recortada a ese tamaño, llenándolo sin deformarse.
QCoro::Task<ImagenDecodificada> decodificarImagenEnSegundoPlano(QByteArray bytes, QString ruta, bool avif,
                                                                QSize cubrir = {});

// Pide una foto pública (sin dirección base ni sesión, 30 s de límite) y la decodifica en el
// grupo de hilos recortada a `cubrir`. Lanza el error de la petición, o uno propio si llega
// vacía o no se puede leer. `alProgreso`, si se da, recibe lo descargado y el total.
QCoro::Task<QImage> descargarImagenRemota(QString url, QSize cubrir,
                                          std::function<void(qint64, qint64)> alProgreso = {});

// La imagen escalada hasta llenar `destino` y recortada al centro.
QImage cubrirTamano(const QImage& imagen, const QSize& destino);

} // namespace nuvra
