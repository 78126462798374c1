#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <chrono>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

// Imágenes para los PDF: descarga del logo y de las fotos de artículos, y su preparación
// (reducidas, sobre blanco, en JPEG).

// Verdadero cuando los bytes empiezan como un JPEG o un PNG.
bool bytesSonPngOJpeg(const QByteArray& bytes);

// Reduce la imagen a `lado` píxeles en su lado mayor (nunca la agranda), pone lo
// transparente sobre blanco y la codifica en JPEG de calidad 85. Sin valor si no se puede.
std::optional<QByteArray> prepararBytesImagenParaPdf(const QByteArray& bytes, int lado);

// Las direcciones a probar para el logo: el logo de la empresa en el backend y después
// la dirección guardada. Con la dirección guardada en blanco, ninguna.
QStringList urlsCandidatasLogoEmpresa(const QString& urlGuardada, const QString& urlBase, int idEmpresa);

// Una GET de 12 s (conexión y recepción) que solo lleva el token de sesión al origen del
// propio backend (mismo esquema, host y puerto efectivo): sigue las redirecciones ella
// misma y quita el token en el salto que sale de ese origen. Sin bytes ante cualquier
// fallo; nunca lanza.
QCoro::Task<std::optional<QByteArray>> descargarBytesLogoEmpresaDesdeUrl(QString url);
// El límite de esas descargas; cero vuelve a 12 s (las pruebas lo acortan).
void ponerLimiteDescargaImagenPdf(std::chrono::milliseconds limite);

// La dirección de descarga de la foto de un artículo: recortada y, si es del almacén de
// imágenes, por el proxy del servidor en JPEG.
QString resolverUrlImagenProductoPdf(const std::optional<QString>& url);

// La foto de un artículo lista para el PDF, o nada.
QCoro::Task<std::optional<QImage>> cargarImagenProductoMemoryImage(QString url, int ladoMaxPixels = 96);

} // namespace nuvra
