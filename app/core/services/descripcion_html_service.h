#pragma once

#include "marco/json/json_fwd.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

// Sube los bytes de una imagen con ese nombre de archivo y da su dirección pública
// (vacía si no se guardó).
using SubirImagenDescripcion = std::function<QCoro::Task<QString>(QByteArray bytes, QString nombreArchivo)>;

// Las descripciones de artículo y el informe de una hoja de trabajo se guardan como un solo
// texto: texto plano o HTML. Aquí se decide cuál es y se pasa entre sus tres formas: la
// guardada, el documento del editor (una lista de operaciones {"insert", "attributes"}) y
// el texto plano. No guarda estado ni muestra nada.
class DescripcionHtmlService {
public:
    DescripcionHtmlService() = delete;

    static bool esContenidoHtml(const QString& texto);
    static QString htmlATextoPlano(const std::optional<QString>& texto);
    // El documento del editor: una lista JSON de operaciones; nunca vacía.
    static Json htmlADelta(const QString& texto);
    // Los elementos que no son objetos se descartan. El resultado va recortado.
    static QString deltaAHtml(const Json& operaciones);
    // Nunca falla: una imagen que no se puede decodificar o subir queda como estaba.
    static QCoro::Task<QString> procesarImagenesEmbebidas(QString html, SubirImagenDescripcion subir);

    // El documento vacío: una sola línea sin texto.
    static Json documentoVacio();
};

} // namespace nuvra
