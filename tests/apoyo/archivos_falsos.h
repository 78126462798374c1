#pragma once

#include "core/platform/plataforma_archivos.h"

#include <QStringList>
#include <functional>

namespace nuvra::pruebas {

// El abridor y la hoja de compartir del sistema sin tocarlo: anota cada ruta abierta y, por
// cada vez que se comparte, las rutas seguidas del texto que las acompaña. `alEntregar`,
// cuando se pone, corre en el momento de abrir o compartir (para ver el estado de quien
// entrega en ese instante).
class PlataformaArchivosFalsa : public PlataformaArchivos {
public:
    QStringList abiertos;
    QStringList compartidos;
    std::function<void()> alEntregar;
    // Lo que contesta al abrir.
    ResultadoAbrirArchivo respuesta;
    // Lo que "elige" el usuario en el selector de archivos, y las extensiones que se pidieron.
    QStringList elegidos;
    QStringList extensionesPedidas;
    // Cada vez que se pidió guardar: el título, el nombre propuesto y los bytes; y lo que
    // "elige" el usuario (sin valor, cancela).
    struct Guardado {
        QString titulo;
        QString nombrePropuesto;
        QStringList extensiones;
        QByteArray bytes;
    };
    QList<Guardado> guardados;
    std::optional<QString> rutaAlGuardar;

    QCoro::Task<> compartir(QList<ArchivoCompartir> archivos, QString texto, QString asunto) override;
    QCoro::Task<ResultadoAbrirArchivo> abrirArchivo(QString ruta, QString mime) override;
    // Lo que contesta al abrir una dirección; sin él, que sí la abrió.
    std::function<bool(const QUrl&)> alAbrirUrl;
    bool abrirUrl(const QUrl& url) override { return alAbrirUrl ? alAbrirUrl(url) : true; }
    QCoro::Task<QStringList> elegirArchivos(QStringList extensiones, bool varios) override;
    QCoro::Task<std::optional<QString>> guardarArchivo(QString titulo, QString nombrePropuesto,
                                                       QStringList extensiones, QByteArray bytes) override;
};

// El aviso del kit de un archivo que no se pudo abrir, si está a la vista: su mensaje (con
// dónde quedó el archivo) y su oferta «Guardar como…». Vacío si no hay.
QString avisoArchivoNoAbierto();
// Contesta ese aviso: "confirmar" (guardar como) o "cancelar". Falso si no estaba a la vista.
bool contestarAvisoArchivoNoAbierto(const QString& boton);

} // namespace nuvra::pruebas
