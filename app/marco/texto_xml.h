#pragma once

#include <QByteArray>
#include <QString>

namespace nuvra {

// El texto de un documento XML recibido como bytes, decodificado como dice su declaración
// (encoding="ISO-8859-1", "UTF-8", …) o su marca de orden de bytes; sin ninguna de las dos,
// UTF-8. Una codificación que Qt no conoce se lee como UTF-8.
QString textoXmlSegunDeclaracion(const QByteArray& bytes);

} // namespace nuvra
