#pragma once

#include "marco/json/json.h"

#include <QList>
#include <QString>
#include <exception>
#include <optional>

namespace nuvra {

// El título de todos los avisos de la flota.
inline const QString& tituloAvisoFlota() {
    static const QString t = QStringLiteral("Flota");
    return t;
}

// Lectura tolerante de los registros de la flota: el texto de la clave (falta o nulo da
// `porOmision`), verdadero solo con el booleano true, y de una lista solo sus objetos.
QString textoClaveFlota(const Json& registro, const char* clave, const QString& porOmision = {});
bool verdaderoClaveFlota(const Json& registro, const char* clave);
QList<Json> mapasClaveFlota(const Json& registro, const char* clave);

// El texto de un fallo para el final de un aviso ("No se pudo…: " + esto).
QString textoFalloFlota(std::exception_ptr error);

// El aviso de la cola cuando la escritura quedó guardada para enviarse después; sin valor
// si fue otro fallo.
std::optional<QString> avisoGuardadoOfflineFlota(std::exception_ptr error);

} // namespace nuvra
