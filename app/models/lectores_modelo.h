#pragma once

#include "marco/json/json.h"

#include <QDateTime>
#include <QString>
#include <optional>

// Lectores y escritores compartidos por los registros del catálogo. Cada registro dice
// cuál usa en cada campo: el servidor manda ids como número o como texto según el caso,
// y no todos los registros aceptan lo mismo.
namespace nuvra::modelo {

// El valor de la clave; nullptr si falta o es null.
const Json* valor(const Json& objeto, std::string_view clave);

// Texto del valor (un número da su texto decimal); el de omisión si falta o es null.
QString texto(const Json& objeto, std::string_view clave, const QString& porOmision = {});
std::optional<QString> textoOpcional(const Json& objeto, std::string_view clave);

// Entero JSON tal cual; cualquier otro valor se lee como texto de un entero decimal
// (7 y "7" dan 7; 7.0, "7.5" y "x" no dan nada).
std::optional<qint64> enteroEstricto(const Json* v);
std::optional<qint64> enteroEstricto(const Json& objeto, std::string_view clave);
// Como el anterior, pero un número real se trunca hacia el cero (7.9 da 7).
std::optional<qint64> enteroTolerante(const Json& objeto, std::string_view clave);

// Un número JSON o nada; cualquier otro tipo (un texto "12" incluido) lanza ErrorFormato.
std::optional<double> numeroExigido(const Json& objeto, std::string_view clave);
std::optional<qint64> enteroNumeroExigido(const Json& objeto, std::string_view clave);

// Fecha-hora ISO-8601. Una con desplazamiento se guarda en UTC; sin zona queda local.
std::optional<QDateTime> fechaHoraIso(const Json* v);
std::optional<QDateTime> fechaHoraDeTexto(const QString& texto);
std::optional<QDateTime> fechaHoraIso(const Json& objeto, std::string_view clave);
// La forma extendida con milisegundos, con "Z" al final cuando el valor está en UTC.
QString fechaHoraIsoTexto(const QDateTime& momento);

inline Json opcionalJson(const std::optional<qint64>& v) {
    return v ? Json(*v) : Json(nullptr);
}
inline Json opcionalJson(const std::optional<QString>& v) {
    return v ? Json(*v) : Json(nullptr);
}

} // namespace nuvra::modelo
