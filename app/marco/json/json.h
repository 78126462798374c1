#pragma once

#include "marco/json/json_fwd.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>

// QString viaja como texto UTF-8 dentro de Json.
namespace nlohmann {
template <>
struct adl_serializer<QString> {
    static void to_json(ordered_json& j, const QString& s) { j = s.toStdString(); }
    static void to_json(json& j, const QString& s) { j = s.toStdString(); }
    template <class J>
    static void from_json(const J& j, QString& s) {
        s = QString::fromStdString(j.template get<std::string>());
    }
};
} // namespace nlohmann

namespace nuvra {

// Todo dato de red o guardado es Json (ordered_json): conserva el orden de las claves y
// distingue 2 de 2.0.

// Un registro que no trae lo que un lector estricto exige.
class ErrorFormato : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace json {

// Decodifica; nullopt si el texto no es JSON válido.
std::optional<Json> parsear(const QByteArray& datos);
std::optional<Json> parsear(const QString& texto);
QString aTexto(const Json& valor);
QByteArray aBytes(const Json& valor);

inline QString qs(const std::string& s) { return QString::fromStdString(s); }

// Número como texto en su forma más corta que se relee igual, con ".0" en los enteros:
// 150 → "150.0", 0.1 → "0.1", 1e21 → "1e+21". Es la única conversión de este tipo.
QString numeroComoTexto(double valor);

// La forma de texto de cualquier valor: un texto tal cual, números y booleanos como se
// escriben, null como "", objetos y listas como su JSON.
QString textoDe(const Json& valor);

// Busca una clave en un objeto; nullptr si no es objeto o no la tiene.
const Json* campo(const Json& objeto, std::string_view clave);
bool tiene(const Json& objeto, std::string_view clave);

// Lectores tolerantes: aceptan número o texto numérico, y devuelven el valor por omisión
// cuando falta la clave o no se puede leer.
QString leerTexto(const Json& objeto, std::string_view clave, const QString& porOmision = {});
std::optional<QString> leerTextoOpcional(const Json& objeto, std::string_view clave);
qint64 leerEntero(const Json& objeto, std::string_view clave, qint64 porOmision = 0);
std::optional<qint64> leerEnteroOpcional(const Json& objeto, std::string_view clave);
double leerDoble(const Json& objeto, std::string_view clave, double porOmision = 0.0);
std::optional<double> leerDobleOpcional(const Json& objeto, std::string_view clave);
// Booleano que puede venir como true/false, 1/0, "true"/"false", "1"/"0" o "S"/"N".
bool leerBool(const Json& objeto, std::string_view clave, bool porOmision = false);
std::optional<bool> leerBoolOpcional(const Json& objeto, std::string_view clave);
QStringList leerListaTextos(const Json& objeto, std::string_view clave);
// Fecha "AAAA-MM-DD" (o el principio de una fecha-hora ISO).
std::optional<QDate> leerFecha(const Json& objeto, std::string_view clave);
std::optional<QDateTime> leerFechaHora(const Json& objeto, std::string_view clave);

// Conversión de un valor suelto con las mismas reglas.
std::optional<qint64> aEntero(const Json& valor);
std::optional<double> aDoble(const Json& valor);
std::optional<bool> aBool(const Json& valor);

// Lectores estrictos: lanzan ErrorFormato si falta la clave o el tipo no es el esperado.
QString exigirTexto(const Json& objeto, std::string_view clave);
qint64 exigirEntero(const Json& objeto, std::string_view clave);
double exigirDoble(const Json& objeto, std::string_view clave);
bool exigirBool(const Json& objeto, std::string_view clave);

// Banderas "S"/"N" de los registros antiguos.
bool esBanderaS(const Json& valor);
bool leerBandera(const Json& objeto, std::string_view clave, bool porOmision = false);
inline const char* banderaSN(bool valor) { return valor ? "S" : "N"; }

// Fecha y fecha-hora como viajan: "AAAA-MM-DD" y ISO-8601 local sin zona.
QString fechaATexto(const QDate& fecha);
QString fechaHoraATexto(const QDateTime& momento);

} // namespace json
} // namespace nuvra
