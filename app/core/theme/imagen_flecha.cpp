/*
 * Gives the style sheet the path of a PNG arrow, drawing it at 1x and 2x only when the file is not
 * there yet. Direction and colour are part of the file name, so finding the name on disk is enough
 * to reuse it.
 */
#include "core/theme/imagen_flecha.h"

#include "core/theme/estilo_nuvra.h"
#include "marco/plataforma/carpetas_app.h"
#include "marco/plataforma/escritura_entera.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>

namespace nuvra {

namespace {

// Logical side of the arrow, equal to the 12 px the style sheet gives its arrows.
constexpr int kLado = 12;

QString nombreDireccion(Qt::ArrowType hacia) {
    switch (hacia) {
    case Qt::UpArrow:
        return QStringLiteral("arriba");
    case Qt::LeftArrow:
        return QStringLiteral("izquierda");
    case Qt::RightArrow:
        return QStringLiteral("derecha");
    default:
        return QStringLiteral("abajo");
    }
}

bool escribir(const QString& ruta, Qt::ArrowType hacia, const QColor& color, int escala) {
    // Content is not compared: files already on disk keep their drawing even if dibujarFlecha or
    // kLado changes.
    if (QFileInfo::exists(ruta)) return true;
    QImage img(kLado * escala, kLado * escala, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
        // The block ends the painter before the image is saved.
        QPainter p(&img);
        p.scale(escala, escala);
        dibujarFlecha(&p, QRectF(0, 0, kLado, kLado), hacia, color);
    }
    QByteArray datos;
    QBuffer buffer(&datos);
    buffer.open(QIODevice::WriteOnly);
    if (!img.save(&buffer, "PNG")) return false;
    // Escritura completa o nada: una hoja de estilo nunca debe leer media imagen.
    return !reemplazarArchivoEntero(ruta, datos);
}

} // namespace

QString imagenFlecha(Qt::ArrowType hacia, const QColor& color) {
    const QString carpeta = CarpetasApp::soporte() + QStringLiteral("/tema");
    QDir().mkpath(carpeta);
    // The name keeps the alpha, so a dimmed arrow and a full one do not share a file: opaque red
    // pointing down gives flecha_abajo_ffff0000.
    const QString base = QStringLiteral("%1/flecha_%2_%3")
                             .arg(carpeta, nombreDireccion(hacia), color.name(QColor::HexArgb).mid(1));
    escribir(base + QStringLiteral(".png"), hacia, color, 1);
    escribir(base + QStringLiteral("@2x.png"), hacia, color, 2);
    return QDir::fromNativeSeparators(base + QStringLiteral(".png"));
}

} // namespace nuvra
