#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

// Un archivo elegido: su ruta y su tipo MIME (vacío para una extensión fuera de la tabla).
struct ArchivoElegido {
    QString ruta;
    std::optional<QString> mime;
};

enum class OrigenImagen { galeria, camara };

// Las extensiones de imagen que ofrecen el selector y el diálogo de guardar.
const QStringList& extensionesImagen();

// "jpg" → "image/jpeg", "pdf" → "application/pdf"…; la extensión se recorta y se pasa a
// minúsculas. Fuera de la tabla, sin valor.
std::optional<QString> mimeImagenPorExtension(const QString& extension);

// Quien toma fotos para el selector de imágenes. En el escritorio, sin cámara, se elige
// un archivo de imagen (instalarCamaraEscritorio).
class DelegadoCamara {
public:
    virtual ~DelegadoCamara() = default;
    virtual QCoro::Task<std::optional<ArchivoElegido>> tomarFoto() = 0;
    virtual QCoro::Task<std::optional<ArchivoElegido>> grabarVideo() = 0;

    // El delegado instalado; nullptr si no hay.
    static DelegadoCamara* actual();
    static void poner(std::shared_ptr<DelegadoCamara> delegado);
};

// El selector de imágenes del sistema: la galería y la cámara del teléfono. Ancho máximo
// y calidad solo los aplica un selector que los entienda; el del escritorio no.
class SelectorImagenes {
public:
    virtual ~SelectorImagenes() = default;
    virtual QCoro::Task<std::optional<ArchivoElegido>> tomarFoto(std::optional<double> maxWidth,
                                                                  std::optional<int> imageQuality);
    virtual QCoro::Task<QList<ArchivoElegido>> elegirVarias(std::optional<int> limit, std::optional<double> maxWidth,
                                                            std::optional<int> imageQuality);
};

QCoro::Task<std::optional<ArchivoElegido>> seleccionarImagen(OrigenImagen origen, std::optional<double> maxWidth = {},
                                                             std::optional<int> imageQuality = {},
                                                             SelectorImagenes* picker = nullptr);
// El archivo se devuelve tal cual: ni se reduce ni se recomprime.
QCoro::Task<std::optional<ArchivoElegido>> seleccionarImagenGaleria(std::optional<double> maxWidth = {},
                                                                    std::optional<int> imageQuality = {},
                                                                    SelectorImagenes* picker = nullptr);
// Con un límite mayor que 0 se quedan solo los primeros.
QCoro::Task<QList<ArchivoElegido>> seleccionarImagenesGaleria(SelectorImagenes* picker, std::optional<int> limit = {},
                                                              std::optional<double> maxWidth = {},
                                                              std::optional<int> imageQuality = {});

} // namespace nuvra
