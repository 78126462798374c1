#pragma once

#include "models/precarga_compra.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

class SelectorImagenes;

enum class OrigenArchivoPrecarga { camara, galeria, archivo };

// Elige los documentos de compra que el servidor va a leer: a lo más 6, sin los vacíos, y
// las imágenes grandes achicadas en otro hilo, una tras otra.
class PrecargaCompraSelectorArchivos {
public:
    static constexpr int maximoArchivos = 6;
    static constexpr int ladoMaximo = 2000;
    static constexpr qint64 bytesMaximos = 1'228'800;
    static constexpr int calidadJpeg = 80;

    // Sin selector, el de la plataforma.
    explicit PrecargaCompraSelectorArchivos(SelectorImagenes* imagenes = nullptr)
        : imagenes_(imagenes) {}

    // Vacío si se canceló o no quedó nada que subir. Los fallos de los selectores llegan a
    // quien llama.
    QCoro::Task<QList<ArchivoPrecarga>> elegir(OrigenArchivoPrecarga origen);

    static const QStringList& extensiones();
    static QString mimePorExtension(const QString& extension);
    // El JPEG achicado, solo cuando hace falta y sale más chico; si no, nada.
    static std::optional<QByteArray> comprimirImagenPrecargaSincrono(const QByteArray& bytes);
    static QCoro::Task<std::optional<QByteArray>> comprimirImagenPrecarga(QByteArray bytes);
    // El nombre con ".jpg" en lugar de su extensión.
    static QString nombreJpg(const QString& nombre);
    // Achica las imágenes (las demás pasan igual), en orden.
    static QCoro::Task<QList<ArchivoPrecarga>> achicarImagenes(QList<ArchivoPrecarga> archivos);

private:
    QCoro::Task<QList<ArchivoPrecarga>> elegirArchivos_();
    QCoro::Task<QList<ArchivoPrecarga>> elegirGaleria_();
    QCoro::Task<QList<ArchivoPrecarga>> tomarFoto_();

    SelectorImagenes* imagenes_ = nullptr;
};

} // namespace nuvra
