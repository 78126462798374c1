#pragma once

#include "marco/json/json.h"

#include <QByteArray>
#include <QString>

namespace nuvra {

// Un documento XML de afuera que no se lee entero (mal formado, con una DTD, un número que no
// es número): nada de él se usa. Su texto, en español, dice qué tiene y es para el usuario.
class ErrorXmlIlegible : public ErrorFormato {
public:
    using ErrorFormato::ErrorFormato;
};

// El texto de un documento XML recibido como bytes, decodificado como dice su declaración
// (encoding="ISO-8859-1", "UTF-8", …) o su marca de orden de bytes; sin ninguna de las dos,
// UTF-8. Una codificación que Qt no conoce se lee como UTF-8.
QString textoXmlSegunDeclaracion(const QByteArray& bytes);

// Lo contrario, para guardar o compartir el archivo: los bytes en la codificación que
// declara el texto (UTF-8 sin declaración o con una que Qt no conoce, o si algún carácter
// no cabe en la declarada), para que el archivo diga lo que es.
QByteArray bytesXmlSegunDeclaracion(const QString& texto);

} // namespace nuvra
