#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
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

// Una imagen que eligió el usuario, ya comprobada, lista para guardarse o mandarse.
struct ImagenElegida {
    // Los del archivo tal cual; un JPEG si hubo que abrirla reducida.
    QByteArray bytes;
    // El nombre del archivo; con ".jpg" si se recodificó.
    QString nombre;
    // La ruta del archivo, o la de la copia reducida en la carpeta temporal privada.
    QString ruta;
    // El tipo de lo que los bytes son, no el que dice la extensión.
    QString mime;
    // Decodificada (reducida, si entera no cabía en la memoria del lector).
    QImage imagen;
    bool reducida = false;
};

// La imagen como JPEG; lo transparente queda blanco (JPEG no guarda transparencia). Vacío si
// no se pudo codificar.
QByteArray jpegSobreBlanco(QImage imagen, int calidad);

// Por qué un archivo elegido no sirve como imagen; what() es el texto para el usuario.
class ImagenNoValida : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    QString texto() const { return QString::fromUtf8(what()); }
};

// El camino de todo archivo que se elige como foto o imagen antes de guardarlo o mandarlo.
// Lo vacío, lo que no se abre como imagen (un PDF con otro nombre) y lo que está cortado se
// rechazan con ImagenNoValida. Una imagen que entera no cabe en el límite de memoria del
// lector de imágenes se abre ya reducida (QImageReader::setScaledSize) y se recodifica como
// JPEG; si su formato no se deja abrir reducido, se rechaza. Nunca sale tal cual algo que no
// se pudo abrir. Es seguro fuera del hilo de la ventana.
ImagenElegida prepararImagenElegida(const QByteArray& bytes, const QString& nombre);
// Lee el archivo y lo prepara lejos del hilo de la ventana. Si no sirve lo dice en un aviso
// con `tituloAviso` (o se lo pasa a `avisar`, para quien tiene su propio canal) y da nada.
using AvisoImagenElegida = std::function<void(const QString& texto)>;
QCoro::Task<std::optional<ImagenElegida>> leerImagenElegida(QString ruta, QString tituloAviso,
                                                            AvisoImagenElegida avisar = {});
// Lo mismo con los bytes ya leídos (la ruta de lo devuelto queda vacía).
QCoro::Task<std::optional<ImagenElegida>> revisarImagenElegida(QByteArray bytes, QString nombre, QString tituloAviso);

} // namespace nuvra
