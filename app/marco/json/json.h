#pragma once

#include "marco/json/json_fwd.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>
#include <initializer_list>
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

// QDebug no escribe un Json: su conversión implícita a cualquier tipo hace ambiguo el
// operador. Dicho de una vez, porque en Windows Qt trae además un operador para MSG, que
// está solo declarado, y probar la conversión a él es un error en lugar de un "no".
template <> struct QTypeTraits::has_ostream_operator<QDebug, nuvra::Json> : std::false_type {};

namespace nuvra {

// Todo dato de red o guardado es Json (ordered_json): conserva el orden de las claves y
// distingue 2 de 2.0.

// Un registro que no trae lo que un lector estricto exige.
class ErrorFormato : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Un registro que pasa los límites de cordura: un texto enorme, un id fuera del rango de 64
// bits, un precio negativo. Quien lee una lista omite esa fila y la cuenta, como a las mal
// formadas; el resto de la lista sigue.
class RegistroInvalido : public ErrorFormato {
public:
    using ErrorFormato::ErrorFormato;
};

namespace json {

// Lo más hondo que se lee: ningún registro ni respuesta pasa de unas decenas de niveles, y
// más abajo copiar, escribir o redactar un valor (todo recursivo) agotaría la pila.
inline constexpr std::size_t profundidadMaximaJson = 256;

// Decodifica; nullopt si el texto no es JSON válido o anida listas y objetos a más de
// profundidadMaximaJson niveles.
std::optional<Json> parsear(const QByteArray& datos);
std::optional<Json> parsear(const QString& texto);
QString aTexto(const Json& valor);
QByteArray aBytes(const Json& valor);

// Los largos más grandes que acepta un registro, en bytes de UTF-8: un nombre o un código
// (unos cientos de caracteres) y cualquier otro texto (una descripción con su HTML).
inline constexpr std::size_t largoMaximoNombre = 1024;
inline constexpr std::size_t largoMaximoTexto = 512 * 1024;

// Lanza RegistroInvalido si algún texto del valor, a cualquier profundidad, pasa de
// largoMaximoTexto, o si el de alguna clave de `nombres` (en el primer nivel) pasa de
// largoMaximoNombre. Mide sin convertir: un nombre de 30 MB no se copia para rechazarlo.
void exigirTextosAcotados(const Json& valor, std::initializer_list<std::string_view> nombres = {});

// Los límites de un registro de fuera, en una sola pasada y a cualquier profundidad, sin que
// cada lector los repita: ningún texto pasa de largoMaximoTexto; el de una clave de nombre o
// código (esClaveDeNombre, o una de `nombres` en el primer nivel) no pasa de
// largoMaximoNombre; el de una clave de id (esClaveDeId) cabe en 64 bits (idEnRango).
// Lanza RegistroInvalido.
void exigirRegistroCuerdo(const Json& registro, std::initializer_list<std::string_view> nombres = {});
// Lo mismo para una página: las listas de `filas` (en el primer nivel) no se miden, porque
// quien las lee mide cada fila y omite solo la que no cumple.
void exigirPaginaCuerda(const Json& pagina, std::initializer_list<std::string_view> filas);

// Por su nombre se sabe qué guarda una clave, en cualquier registro: "nombre", "nombreCliente",
// "sku", "codigoBarras", "claveProdServ", "folioVenta", "rfc", "telefonoCliente"... son nombres
// y códigos; "id", "idArticulo", "id_venta" son ids ("idempotencyKey" no).
bool esClaveDeNombre(std::string_view clave);
bool esClaveDeId(std::string_view clave);

// Un registro de fuera leído con su lector tras exigirRegistroCuerdo. Si no cumple, lanza
// RegistroInvalido, que es ErrorFormato: quien espera una respuesta de un solo registro la
// rechaza como a una mal formada. Las filas de una lista pasan por api::leerLista.
template <class T, class Lector> T leerRegistro(const Json& registro, Lector&& leer) {
    exigirRegistroCuerdo(registro);
    return leer(registro);
}
template <class T> T leerRegistro(const Json& registro) {
    return leerRegistro<T>(registro, [](const Json& j) { return T::fromJson(j); });
}

// Una página de filas leída con su lector tras exigirPaginaCuerda: el lector lee las listas de
// `filas` con api::leerLista, que omite la fila que no cumple y deja las demás.
template <class T> T leerPagina(const Json& pagina, std::initializer_list<std::string_view> filas) {
    exigirPaginaCuerda(pagina, filas);
    return T::fromJson(pagina);
}

// El id de la clave como entero de 64 bits. Falta o null da nullopt; un número (o texto de un
// número) que no es entero o no cabe en qint64 lanza RegistroInvalido en lugar de acotarse a un
// id que no existe. Un texto que no es número (un id de dispositivo) da nullopt: quien recorre
// un registro entero no sabe qué ids son textos; el lector de cada campo sí (porTipo::entero).
std::optional<qint64> idEnRango(const Json* valor);

// El número de un texto: la forma decimal de JSON, con "+" inicial opcional y sin blancos.
// "NaN", "Infinity", "1e999" y lo que no sea número dan nullopt.
std::optional<double> numeroDeTexto(QStringView texto);

// Cada campo de un registro de fuera leído por su tipo. Falta o null dan nullopt y el registro
// pone su valor por omisión. Un valor de otro tipo (un objeto donde va un texto, "caro" donde va
// un precio), "NaN", "Infinity" o un número fuera del rango del campo lanzan RegistroInvalido:
// quien lee una lista omite la fila y la cuenta, en lugar de guardar un 0 o el JSON del valor.
namespace porTipo {

// Un texto, o un número en su forma de texto (un SKU numérico).
std::optional<QString> texto(const Json& objeto, std::string_view clave);
// Un número finito, JSON o en texto ("12.5"); un texto en blanco cuenta como ausente. Con
// `conComas` se quitan antes las comas de miles ("1,250").
std::optional<double> numero(const Json& objeto, std::string_view clave, bool conComas = false);
// Un entero (un id, un conteo) dentro de qint64, JSON o en texto. Un real que no es entero
// (1.5), o que al convertirse queda en el borde de qint64 o fuera (-2^63 − 1 se lee como el
// real -2^63), no lo es.
std::optional<qint64> entero(const Json& objeto, std::string_view clave);
// Una bandera: true/false, un número (distinto de 0 es sí) o un texto que es sí cuando está en
// `si` (sin importar mayúsculas ni blancos) y no en cualquier otro caso. Un objeto o una lista
// no es bandera.
std::optional<bool> bandera(const Json& objeto, std::string_view clave, std::initializer_list<std::u16string_view> si);

} // namespace porTipo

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
