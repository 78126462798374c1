#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

// Un archivo que se entrega para compartir: su ruta y su tipo MIME (vacío si no se sabe).
struct ArchivoCompartir {
    QString ruta;
    QString mime;
};

// La respuesta del abridor de archivos del sistema.
struct ResultadoAbrirArchivo {
    enum class Tipo { hecho, sinAplicacion, archivoNoEncontrado, permisoDenegado, error };
    Tipo tipo = Tipo::hecho;
    QString mensaje;
    bool exito() const { return tipo == Tipo::hecho; }
};

// Lo que el programa pide al sistema con archivos: compartir, abrir un archivo o una
// dirección, elegir archivos y guardar una copia. En el escritorio vive sobre
// QDesktopServices y QFileDialog (sin bloquear: los diálogos se abren con open() y se
// esperan); las pruebas ponen su doble con reemplazar().
class PlataformaArchivos {
public:
    virtual ~PlataformaArchivos() = default;

    // Termina cuando el usuario cierra lo que se le mostró.
    virtual QCoro::Task<> compartir(QList<ArchivoCompartir> archivos, QString texto, QString asunto) = 0;
    virtual QCoro::Task<ResultadoAbrirArchivo> abrirArchivo(QString ruta, QString mime) = 0;
    // Entrega la dirección al sistema; contesta si la abrió.
    virtual bool abrirUrl(const QUrl& url) = 0;
    // Las rutas elegidas (vacío si se canceló). `extensiones` sin punto.
    virtual QCoro::Task<QStringList> elegirArchivos(QStringList extensiones, bool varios) = 0;
    // Pide dónde guardar y escribe ahí los bytes; sin valor si el usuario canceló.
    virtual QCoro::Task<std::optional<QString>> guardarArchivo(QString titulo, QString nombrePropuesto,
                                                               QStringList extensiones, QByteArray bytes) = 0;

    static PlataformaArchivos& actual();
    // Con nullptr vuelve a la del escritorio.
    static void reemplazar(std::shared_ptr<PlataformaArchivos> plataforma);
};

// La del escritorio. Compartir ofrece guardar una copia o mostrar la carpeta del archivo.
class PlataformaArchivosEscritorio : public PlataformaArchivos {
public:
    QCoro::Task<> compartir(QList<ArchivoCompartir> archivos, QString texto, QString asunto) override;
    QCoro::Task<ResultadoAbrirArchivo> abrirArchivo(QString ruta, QString mime) override;
    bool abrirUrl(const QUrl& url) override;
    QCoro::Task<QStringList> elegirArchivos(QStringList extensiones, bool varios) override;
    QCoro::Task<std::optional<QString>> guardarArchivo(QString titulo, QString nombrePropuesto,
                                                       QStringList extensiones, QByteArray bytes) override;
};

} // namespace nuvra
