#pragma once

#include "marco/json/json_fwd.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace nuvra::api {

// Un valor que va dentro de la ruta, codificado para que no cambie la ruta ni su consulta.
QString segmento(const QString& valor);
QString segmento(qint64 valor);

// El texto recortado; ausente cuando queda en blanco.
std::optional<QString> textoSinBlancos(const std::optional<QString>& valor);
// Pone la clave con el texto recortado solo cuando no queda en blanco.
void ponerTextoSiHay(Json& cuerpo, const char* clave, const std::optional<QString>& valor);

// Forma de texto de un valor recortado; ausente cuando es nulo, falta o queda en blanco.
std::optional<QString> leerTextoRecortado(const Json& objeto, std::string_view clave);
// Forma de texto; ausente cuando es nulo o falta.
std::optional<QString> leerTextoPresente(const Json& objeto, std::string_view clave);

// Los elementos de la lista que son objetos, copiados con claves de texto; como en leerLista,
// el que pasa los límites de un registro se omite y se cuenta.
QList<Json> objetosDeLista(const Json& lista);

} // namespace nuvra::api
