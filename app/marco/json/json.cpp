/*
 * Turns bytes into Json and Json into Qt values, with three levels of strictness for records that
 * come from outside. Parsing goes through a SAX handler that builds the tree bottom-up; afterwards
 * the exigirRegistroCuerdo family walks the tree once to enforce size and id limits. Field access
 * then goes through campo: the leer functions fall back to a default, the porTipo functions reject
 * a value of the wrong kind with RegistroInvalido, and the exigir field readers throw ErrorFormato
 * when the exact type is not there. The functions share no mutable state, so what links them is
 * the order of use: parse, check limits, read fields.
 */
#include "marco/json/json.h"

#include "marco/entero_acotado.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace nuvra::json {

namespace {

// Arma el documento sin copiar lo ya leído. El lector de nlohmann agrega cada clave al objeto
// en cuanto la lee, y un objeto de Json guarda sus claves en orden en un vector de pares con
// la clave constante: cada vez que el vector crece copia, no mueve, todo lo que ya tenía,
// con sus listas y objetos dentro. Un lote de la subida, que lleva su lista de operaciones
// como primera clave, se copiaba entero tres veces al leerse. Aquí las claves de un objeto se
// juntan aparte y el objeto se arma al cerrarse, con su lugar ya apartado. Lo leído es lo
// mismo: claves en su orden, la última gana si una se repite, 2 distinto de 2.0.
class ArmadoSinCopias {
public:
    // Filled by poner when a value arrives with no container open, that is, once the outermost
    // value is complete.
    Json resultado;

    bool null() { return poner(Json(nullptr)); }
    bool boolean(bool v) { return poner(Json(v)); }
    bool number_integer(Json::number_integer_t v) { return poner(Json(v)); }
    bool number_unsigned(Json::number_unsigned_t v) { return poner(Json(v)); }
    bool number_float(Json::number_float_t v, const Json::string_t&) { return poner(Json(v)); }
    bool string(Json::string_t& v) { return poner(Json(std::move(v))); }
    bool binary(Json::binary_t& v) { return poner(Json::binary(std::move(v))); }
    bool start_object(std::size_t) {
        // The check comes before the push, so 256 nested containers are accepted and the start of
        // number 257 returns false. That stops sax_parse, and parsear gives nullopt.
        if (abiertos_.size() >= profundidadMaximaJson) return false;
        abiertos_.push_back(Abierto{true, {}, {}, Json::array()});
        return true;
    }
    // The key waits in the open object until its value arrives. If that value is itself a
    // container, the key stays in this entry while the inner one sits above it on the stack.
    bool key(Json::string_t& clave) {
        abiertos_.back().clave = std::move(clave);
        return true;
    }
    bool end_object() {
        // The entry is taken off the stack before poner runs, because poner hangs the finished
        // object from whatever is then on top: its parent, or resultado if nothing is left.
        Abierto a = std::move(abiertos_.back());
        abiertos_.pop_back();
        Json objeto = Json::object();
        auto& pares = objeto.get_ref<Json::object_t&>();
        pares.reserve(a.miembros.size());
        for (auto& [clave, valor] : a.miembros) {
            auto [it, nueva] = pares.emplace(clave, std::move(valor));
            // emplace leaves `valor` untouched when the key already exists, so it can still be
            // moved here. {"a":1,"b":2,"a":3} ends as {"a":3,"b":2}: the last value wins, in the
            // first position.
            if (!nueva) it->second = std::move(valor);
        }
        return poner(std::move(objeto));
    }
    bool start_array(std::size_t) {
        if (abiertos_.size() >= profundidadMaximaJson) return false;
        abiertos_.push_back(Abierto{false, {}, {}, Json::array()});
        return true;
    }
    bool end_array() {
        Json lista = std::move(abiertos_.back().lista);
        abiertos_.pop_back();
        return poner(std::move(lista));
    }
    // Returning false instead of throwing makes malformed input come out of sax_parse as a plain
    // false.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

private:
    // One container still being read. `objeto` decides which half is in use: `clave` and
    // `miembros` for an object, `lista` for a list. `lista` is created as an array in both cases,
    // so get_ref to array_t is valid in poner.
    struct Abierto {
        bool objeto;
        Json::string_t clave;
        std::vector<std::pair<Json::string_t, Json>> miembros;
        Json lista;
    };

    // Single exit for every finished value, scalar or container: it becomes the root, the next
    // member of the open object under its waiting key, or the next element of the open list. It
    // moves the value at each level, so closing a deep tree does not copy it.
    bool poner(Json valor) {
        if (abiertos_.empty()) {
            resultado = std::move(valor);
        } else if (Abierto& a = abiertos_.back(); a.objeto) {
            a.miembros.emplace_back(std::move(a.clave), std::move(valor));
        } else {
            a.lista.get_ref<Json::array_t&>().push_back(std::move(valor));
        }
        return true;
    }

    std::vector<Abierto> abiertos_;
};

} // namespace

std::optional<Json> parsear(const QByteArray& datos) {
    ArmadoSinCopias armado;
    // sax_parse is strict by default: anything but blanks after the first value is an error, and
    // so is empty input. A partly built tree is dropped with `armado`.
    if (!Json::sax_parse(datos.constBegin(), datos.constEnd(), &armado)) return std::nullopt;
    return std::move(armado.resultado);
}

std::optional<Json> parsear(const QString& texto) { return parsear(texto.toUtf8()); }

QString aTexto(const Json& valor) {
    // The replace handler writes U+FFFD for invalid UTF-8; the default handler would throw in the
    // middle of writing. An indent of -1 keeps the result on one line.
    return QString::fromStdString(valor.dump(-1, ' ', false, Json::error_handler_t::replace));
}

QByteArray aBytes(const Json& valor) {
    return QByteArray::fromStdString(valor.dump(-1, ' ', false, Json::error_handler_t::replace));
}

namespace {
void exigirAcotado(const Json& v) {
    if (v.is_string()) {
        if (v.get_ref<const std::string&>().size() > largoMaximoTexto)
            throw RegistroInvalido("Registro con un texto demasiado largo");
    } else if (v.is_structured()) {
        // Iterating an object this way visits its values, not its keys, so the length of a key is
        // not measured.
        for (const Json& e : v)
            exigirAcotado(e);
    }
}
} // namespace

void exigirTextosAcotados(const Json& valor, std::initializer_list<std::string_view> nombres) {
    exigirAcotado(valor);
    for (const std::string_view clave : nombres) {
        // campo gives nullptr when `valor` is not an object, so for a list or a loose value the
        // names are skipped and only the general limit applies.
        const Json* v = campo(valor, clave);
        if (v && v->is_string() && v->get_ref<const std::string&>().size() > largoMaximoNombre)
            throw RegistroInvalido("Registro con un nombre o código demasiado largo: " + std::string(clave));
    }
}

namespace {

// La clave empieza por `prefijo` y sigue con el fin, una mayúscula, un dígito o "_":
// "nombreCliente" y "nombre_corto" sí, "nombres" no.
bool conPrefijo(std::string_view clave, std::string_view prefijo) {
    // When the key is shorter than the prefix, substr returns the whole key and the comparison
    // fails. That is what makes the index below valid. With "id", "idArticulo" passes because of
    // the "A" and "idempotencyKey" fails because of the "e".
    if (clave.substr(0, prefijo.size()) != prefijo) return false;
    if (clave.size() == prefijo.size()) return true;
    const char c = clave[prefijo.size()];
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

void exigirLargoNombre(const Json& v, std::string_view clave) {
    if (v.is_string() && v.get_ref<const std::string&>().size() > largoMaximoNombre)
        throw RegistroInvalido("Registro con un nombre o código demasiado largo: " + std::string(clave));
}

// `clave` es la del miembro que guarda `v`; los elementos de una lista la heredan.
void exigirCuerdo(const Json& v, std::string_view clave) {
    switch (v.type()) {
    case Json::value_t::string:
        if (v.get_ref<const std::string&>().size() > largoMaximoTexto)
            throw RegistroInvalido("Registro con un texto demasiado largo");
        if (esClaveDeNombre(clave)) exigirLargoNombre(v, clave);
        // Called only for its exception; the result is dropped. "9223372036854775808" (2^63)
        // throws, while a text that is not a number, such as "abc", passes.
        if (esClaveDeId(clave)) idEnRango(&v);
        return;
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
        if (esClaveDeId(clave)) idEnRango(&v);
        return;
    case Json::value_t::object:
        for (auto it = v.begin(); it != v.end(); ++it)
            exigirCuerdo(it.value(), it.key());
        return;
    case Json::value_t::array:
        // The list hands its own key down, so {"idVenta":[7,1.5]} throws on 1.5 just as
        // {"idVenta":1.5} would.
        for (const Json& e : v)
            exigirCuerdo(e, clave);
        return;
    default:
        return;
    }
}

bool entre(std::string_view clave, std::initializer_list<std::string_view> claves) {
    return std::find(claves.begin(), claves.end(), clave) != claves.end();
}

} // namespace

// Compares with case, and each prefix must end at a word boundary. That is why "placas" is listed
// next to "placa": the "s" after "placa" would not pass conPrefijo.
bool esClaveDeNombre(std::string_view clave) {
    // Lo que en un registro nombra o identifica a algo y se muestra en una línea: nadie lo
    // escribe de miles de caracteres.
    static constexpr std::string_view prefijos[] = {
        "nombre", "sku",         "codigo",  "clave",    "folio",   "serie",  "rfc",    "curp",   "alias",
        "uuid",   "email",       "correo",  "telefono", "celular", "unidad", "marca",  "modelo", "placa",
        "placas", "razonSocial", "usuario", "moneda",   "tipo",    "estado", "estatus"};
    // Cada clave de cada fila de una descarga pasa por aquí: la primera letra descarta casi todo.
    if (clave.empty()) return false;
    for (const std::string_view p : prefijos)
        if (p[0] == clave[0] && conPrefijo(clave, p)) return true;
    return false;
}

bool esClaveDeId(std::string_view clave) {
    return conPrefijo(clave, "id");
}

void exigirRegistroCuerdo(const Json& registro, std::initializer_list<std::string_view> nombres) {
    // The root has no key, so a loose text or number at the top is held to the general text limit
    // and not to the name or id rules. `nombres` then adds keys that the prefixes do not
    // recognise.
    exigirCuerdo(registro, {});
    for (const std::string_view clave : nombres)
        if (const Json* v = campo(registro, clave)) exigirLargoNombre(*v, clave);
}

void exigirPaginaCuerda(const Json& pagina, std::initializer_list<std::string_view> filas) {
    if (!pagina.is_object()) return exigirCuerdo(pagina, {});
    for (auto it = pagina.begin(); it != pagina.end(); ++it) {
        // Only a real list is skipped. If a key in `filas` holds an object or a text, no row
        // reader would measure it row by row, so it is checked here like any other member.
        if (it.value().is_array() && entre(it.key(), filas)) continue;
        exigirCuerdo(it.value(), it.key());
    }
}

namespace {

// Lo que da un valor leído como entero de 64 bits.
enum class ClaseEntero { ausente, entero, noNumero, fuera };
// `valor` means something only when `clase` is entero; in the other cases it stays 0 and must not
// be read as an id.
struct LecturaEntero {
    ClaseEntero clase = ClaseEntero::ausente;
    qint64 valor = 0;
};

// Un real solo es entero de 64 bits si no tiene parte fraccionaria y cae dentro, sin tocar los
// bordes: -2^63 es el real al que se redondea -2^63 − 1, y 2^63 ya no cabe.
LecturaEntero enteroDeReal(double d) {
    constexpr double borde = 9223372036854775808.0;
    // The test must come before the cast, since converting a double outside the qint64 range is
    // undefined behaviour. 3.0 gives 3; 1.5, NaN and 2^63 give fuera.
    if (!std::isfinite(d) || d != std::trunc(d) || d <= -borde || d >= borde) return {ClaseEntero::fuera};
    return {ClaseEntero::entero, static_cast<qint64>(d)};
}

LecturaEntero leerEnteroExacto(const Json& v) {
    switch (v.type()) {
    case Json::value_t::null:
        return {};
    case Json::value_t::number_integer:
        return {ClaseEntero::entero, v.get<qint64>()};
    case Json::value_t::number_unsigned: {
        const quint64 n = v.get<quint64>();
        // Above 9223372036854775807 the conversion to qint64 would come out negative, so the value
        // is reported as out of range instead.
        if (n > quint64(std::numeric_limits<qint64>::max())) return {ClaseEntero::fuera};
        return {ClaseEntero::entero, qint64(n)};
    }
    case Json::value_t::number_float:
        return enteroDeReal(v.get<double>());
    case Json::value_t::string: {
        const QString t = textoDe(v).trimmed();
        if (t.isEmpty()) return {};
        bool ok = false;
        // The integer reading goes first to keep every digit: "9007199254740993" (2^53 + 1) would
        // lose its last unit through a double. Only what fails here, such as "12.0" or "1e3", is
        // tried as a real.
        const qint64 n = t.toLongLong(&ok);
        if (ok) return {ClaseEntero::entero, n};
        const auto d = numeroDeTexto(t);
        if (!d) {
            // Cifras que no caben en un real finito ("1" y mil ceros) también son un número.
            const QStringView sinSigno =
                t.startsWith(u'-') || t.startsWith(u'+') ? QStringView(t).mid(1) : QStringView(t);
            const bool cifras = !sinSigno.isEmpty() && std::all_of(sinSigno.begin(), sinSigno.end(), [](QChar c) {
                return c >= u'0' && c <= u'9';
            });
            return {cifras ? ClaseEntero::fuera : ClaseEntero::noNumero};
        }
        return enteroDeReal(*d);
    }
    default:
        return {ClaseEntero::noNumero};
    }
}

// Being noreturn, it lets the porTipo readers use the value right after the check, and lets a
// switch case end in this call without a break.
[[noreturn]] void campoInvalido(std::string_view clave, const char* que) {
    throw RegistroInvalido("Campo " + std::string(clave) + ": " + que);
}

} // namespace

std::optional<qint64> idEnRango(const Json* v) {
    if (!v) return std::nullopt;
    // Absent and not-a-number both end as nullopt here, whereas porTipo::entero throws for the
    // second. Both share leerEnteroExacto, so a change there affects the two.
    const LecturaEntero e = leerEnteroExacto(*v);
    if (e.clase == ClaseEntero::fuera) throw RegistroInvalido("Registro con un id fuera de rango");
    if (e.clase == ClaseEntero::entero) return e.valor;
    return std::nullopt;
}

std::optional<double> numeroDeTexto(QStringView texto) {
    const QByteArray bytes = texto.toLatin1();
    const char* inicio = bytes.constData();
    const char* fin = inicio + bytes.size();
    // from_chars no acepta el "+" inicial; "+-5" tampoco debe pasar.
    if (inicio != fin && *inicio == '+') {
        ++inicio;
        if (inicio != fin && (*inicio == '-' || *inicio == '+')) return std::nullopt;
    }
    if (inicio == fin) return std::nullopt;
    double valor = 0;
    const auto r = std::from_chars(inicio, fin, valor, std::chars_format::general);
    // from_chars stops at the first character it does not understand, so the end pointer must be
    // checked or "12abc" would read as 12. It also accepts "inf" and "nan", which the isfinite
    // test rejects.
    if (r.ec != std::errc() || r.ptr != fin || !std::isfinite(valor)) return std::nullopt;
    return valor;
}

namespace porTipo {

std::optional<QString> texto(const Json& o, std::string_view clave) {
    const Json* v = campo(o, clave);
    if (!v || v->is_null()) return std::nullopt;
    // Booleans, lists and objects are rejected, although textoDe could write them out.
    if (!v->is_string() && !v->is_number()) campoInvalido(clave, "se esperaba un texto");
    return textoDe(*v);
}

std::optional<double> numero(const Json& o, std::string_view clave, bool conComas) {
    const Json* v = campo(o, clave);
    if (!v || v->is_null()) return std::nullopt;
    if (v->is_number()) {
        const double d = v->get<double>();
        if (!std::isfinite(d)) campoInvalido(clave, "número no finito");
        // -0 es 0: no se muestra "-0".
        return d == 0 ? 0.0 : d;
    }
    if (!v->is_string()) campoInvalido(clave, "se esperaba un número");
    QString t = textoDe(*v).trimmed();
    // With `conComas`, "1,250.5" becomes "1250.5" and reads as 1250.5; without it the comma makes
    // numeroDeTexto fail and the field is rejected.
    if (conComas) t.remove(QLatin1Char(','));
    if (t.isEmpty()) return std::nullopt;
    const auto d = numeroDeTexto(t);
    if (!d) campoInvalido(clave, "se esperaba un número");
    return *d == 0 ? 0.0 : *d;
}

std::optional<qint64> entero(const Json& o, std::string_view clave) {
    const Json* v = campo(o, clave);
    if (!v) return std::nullopt;
    // No separate null check is needed: leerEnteroExacto reports null and blank text as ausente.
    const LecturaEntero e = leerEnteroExacto(*v);
    switch (e.clase) {
    case ClaseEntero::ausente:
        return std::nullopt;
    case ClaseEntero::entero:
        return e.valor;
    case ClaseEntero::fuera:
        campoInvalido(clave, "entero fuera de rango");
    case ClaseEntero::noNumero:
        break;
    }
    campoInvalido(clave, "se esperaba un entero");
}

std::optional<bool> bandera(const Json& o, std::string_view clave, std::initializer_list<std::u16string_view> si) {
    const Json* v = campo(o, clave);
    if (!v || v->is_null()) return std::nullopt;
    if (v->is_boolean()) return v->get<bool>();
    if (v->is_number()) return v->get<double>() != 0;
    if (!v->is_string()) campoInvalido(clave, "se esperaba una bandera");
    const QString t = textoDe(*v).trimmed();
    // A text outside `si`, a blank one included, is a plain false rather than an absent value or
    // an error.
    for (const std::u16string_view s : si)
        if (t.compare(QStringView(s), Qt::CaseInsensitive) == 0) return true;
    return false;
}

} // namespace porTipo

QString numeroComoTexto(double valor) {
    if (std::isnan(valor)) return QStringLiteral("NaN");
    if (std::isinf(valor)) return valor > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    // Zero needs its own branch: being below 1e-6, it would otherwise be written in exponential
    // form. The sign is kept, so -0.0 gives "-0.0".
    if (valor == 0) return std::signbit(valor) ? QStringLiteral("-0.0") : QStringLiteral("0.0");
    const double absoluto = std::fabs(valor);
    // The fixed form is used only from 1e-6 up to 1e21, which bounds it to 21 integer digits, or a
    // few leading zeros plus 17 significant digits, well within 64.
    char buf[64];
    // Entre 1e-6 y 1e21 se escribe en notación decimal; fuera, exponencial.
    const auto fmt = (absoluto >= 1e-6 && absoluto < 1e21) ? std::chars_format::fixed : std::chars_format::scientific;
    auto [fin, ec] = std::to_chars(buf, buf + sizeof(buf), valor, fmt);
    if (ec != std::errc()) return QString::number(valor);
    QString s = QString::fromLatin1(buf, static_cast<int>(fin - buf));
    if (fmt == std::chars_format::fixed) {
        if (!s.contains(QLatin1Char('.'))) s += QStringLiteral(".0");
    } else {
        // to_chars escribe "1e-07"; el exponente va con signo y sin ceros: "1e-7", "1e+21".
        const int e = s.indexOf(QLatin1Char('e'));
        // For 1e-7 the buffer holds "1e-07": `exp` is "-07", the sign is set apart, the zero
        // dropped, and the pieces rejoin as "1e-7". The loop always leaves one digit.
        if (e >= 0) {
            QString exp = s.mid(e + 1);
            QChar signo = QLatin1Char('+');
            if (exp.startsWith(QLatin1Char('-')) || exp.startsWith(QLatin1Char('+'))) {
                signo = exp.at(0);
                exp.remove(0, 1);
            }
            while (exp.size() > 1 && exp.startsWith(QLatin1Char('0'))) exp.remove(0, 1);
            s = s.left(e) + QLatin1Char('e') + signo + exp;
        }
    }
    return s;
}

QString textoDe(const Json& v) {
    switch (v.type()) {
    case Json::value_t::null:
    case Json::value_t::discarded:
        return {};
    case Json::value_t::string:
        return QString::fromStdString(v.get_ref<const std::string&>());
    case Json::value_t::boolean:
        return v.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    case Json::value_t::number_integer:
        return QString::number(v.get<qint64>());
    case Json::value_t::number_unsigned:
        return QString::number(v.get<quint64>());
    case Json::value_t::number_float:
        // Reals keep their mark: 2 is written "2" and 2.0 is written "2.0".
        return numeroComoTexto(v.get<double>());
    default:
        return aTexto(v);
    }
}

// The pointer looks inside `objeto`: it is valid only while that object lives and its members are
// not changed. A key holding null gives a pointer to that null, not nullptr, so callers check both
// and tiene is true for {"a":null}.
const Json* campo(const Json& objeto, std::string_view clave) {
    if (!objeto.is_object()) return nullptr;
    auto it = objeto.find(clave);
    if (it == objeto.end()) return nullptr;
    return &*it;
}

bool tiene(const Json& objeto, std::string_view clave) { return campo(objeto, clave) != nullptr; }

std::optional<qint64> aEntero(const Json& v) {
    if (v.is_number_integer()) return v.get<qint64>();
    if (v.is_number_unsigned()) return static_cast<qint64>(v.get<quint64>());
    if (v.is_number_float()) {
        const double d = v.get<double>();
        if (!std::isfinite(d)) return std::nullopt;
        // Here the fraction is dropped, so 2.9 is cut to 2.0 before the conversion.
        // porTipo::entero rejects the same value.
        return enteroAcotado<qint64>(std::trunc(d));
    }
    if (v.is_string()) {
        const QString s = textoDe(v).trimmed();
        bool ok = false;
        const qint64 n = s.toLongLong(&ok);
        if (ok) return n;
        // Second attempt for texts with a decimal point or exponent: "12.7" fails as an integer
        // and is cut to 12 here.
        const double d = s.toDouble(&ok);
        if (ok && std::isfinite(d)) return enteroAcotado<qint64>(std::trunc(d));
    }
    return std::nullopt;
}

std::optional<double> aDoble(const Json& v) {
    if (v.is_number()) return v.get<double>();
    if (v.is_string()) {
        bool ok = false;
        const double d = textoDe(v).trimmed().toDouble(&ok);
        if (ok) return d;
    }
    return std::nullopt;
}

std::optional<bool> aBool(const Json& v) {
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_number()) return v.get<double>() != 0;
    if (v.is_string()) {
        const QString s = textoDe(v).trimmed().toLower();
        // Text outside these two lists falls through to nullopt, so leerBool uses its default for
        // "x". leerBandera would give false for the same text.
        if (s == u"true" || s == u"1" || s == u"s" || s == u"si" || s == u"sí") return true;
        if (s == u"false" || s == u"0" || s == u"n" || s == u"no") return false;
    }
    return std::nullopt;
}

QString leerTexto(const Json& o, std::string_view clave, const QString& porOmision) {
    // The default covers a missing key and null; an empty text is a value and is returned as it
    // is.
    return leerTextoOpcional(o, clave).value_or(porOmision);
}

std::optional<QString> leerTextoOpcional(const Json& o, std::string_view clave) {
    const Json* v = campo(o, clave);
    if (!v || v->is_null()) return std::nullopt;
    return textoDe(*v);
}

qint64 leerEntero(const Json& o, std::string_view clave, qint64 porOmision) {
    return leerEnteroOpcional(o, clave).value_or(porOmision);
}

std::optional<qint64> leerEnteroOpcional(const Json& o, std::string_view clave) {
    const Json* v = campo(o, clave);
    return v ? aEntero(*v) : std::nullopt;
}

double leerDoble(const Json& o, std::string_view clave, double porOmision) {
    return leerDobleOpcional(o, clave).value_or(porOmision);
}

std::optional<double> leerDobleOpcional(const Json& o, std::string_view clave) {
    const Json* v = campo(o, clave);
    return v ? aDoble(*v) : std::nullopt;
}

bool leerBool(const Json& o, std::string_view clave, bool porOmision) {
    return leerBoolOpcional(o, clave).value_or(porOmision);
}

std::optional<bool> leerBoolOpcional(const Json& o, std::string_view clave) {
    const Json* v = campo(o, clave);
    return v ? aBool(*v) : std::nullopt;
}

QStringList leerListaTextos(const Json& o, std::string_view clave) {
    QStringList r;
    const Json* v = campo(o, clave);
    if (!v || !v->is_array()) return r;
    for (const auto& e : *v) {
        // Nulls are left out, so positions may not match the source: ["a",null,3] gives "a" and
        // "3".
        if (!e.is_null()) r << textoDe(e);
    }
    return r;
}

std::optional<QDate> leerFecha(const Json& o, std::string_view clave) {
    const auto t = leerTextoOpcional(o, clave);
    if (!t) return std::nullopt;
    // Only the first ten characters count, so "2024-03-05T23:30:00Z" gives 2024-03-05 as written,
    // with no time zone conversion.
    const QDate d = QDate::fromString(t->trimmed().left(10), Qt::ISODate);
    if (!d.isValid()) return std::nullopt;
    return d;
}

std::optional<QDateTime> leerFechaHora(const Json& o, std::string_view clave) {
    const auto t = leerTextoOpcional(o, clave);
    if (!t) return std::nullopt;
    const QString s = t->trimmed();
    // The formats are tried in turn, and each later one runs only if those before it failed.
    QDateTime d = QDateTime::fromString(s, Qt::ISODateWithMs);
    if (!d.isValid()) d = QDateTime::fromString(s, Qt::ISODate);
    if (!d.isValid()) {
        // "AAAA-MM-DD HH:MM:SS" también aparece en respuestas antiguas.
        QString conT = s;
        if (conT.size() > 10 && conT.at(10) == QLatin1Char(' ')) conT[10] = QLatin1Char('T');
        d = QDateTime::fromString(conT, Qt::ISODateWithMs);
    }
    if (!d.isValid()) {
        const QDate f = QDate::fromString(s.left(10), Qt::ISODate);
        // The length test keeps a damaged time from passing as midnight: "2024-03-05 xx" has a
        // valid date but ends as nullopt.
        if (f.isValid() && s.size() == 10) d = QDateTime(f, QTime(0, 0));
    }
    if (!d.isValid()) return std::nullopt;
    return d;
}

namespace {
[[noreturn]] void faltante(std::string_view clave, const char* que) {
    // Throws the base ErrorFormato, so a handler that catches only RegistroInvalido will not
    // receive it.
    throw ErrorFormato(std::string("Campo ") + std::string(clave) + ": se esperaba " + que);
}
} // namespace

QString exigirTexto(const Json& o, std::string_view clave) {
    const Json* v = campo(o, clave);
    // Stricter than porTipo::texto: a number such as 42 is not accepted as text, and null fails
    // like a missing key.
    if (!v || !v->is_string()) faltante(clave, "texto");
    return textoDe(*v);
}

qint64 exigirEntero(const Json& o, std::string_view clave) {
    const Json* v = campo(o, clave);
    // The type is judged as it was parsed, so 2.0 is a real and throws. Past this check aEntero
    // always has a value, which makes the dereference valid.
    if (!v || !(v->is_number_integer() || v->is_number_unsigned())) faltante(clave, "entero");
    return *aEntero(*v);
}

double exigirDoble(const Json& o, std::string_view clave) {
    const Json* v = campo(o, clave);
    // is_number covers integers too, so 2 is accepted and returned as 2.0.
    if (!v || !v->is_number()) faltante(clave, "número");
    return v->get<double>();
}

bool exigirBool(const Json& o, std::string_view clave) {
    const Json* v = campo(o, clave);
    if (!v || !v->is_boolean()) faltante(clave, "booleano");
    return v->get<bool>();
}

bool esBanderaS(const Json& v) {
    if (v.is_boolean()) return v.get<bool>();
    // Whatever is not a boolean is compared by its text: " s " is true, while the number 1 becomes
    // "1" and is false, and null becomes "" and is false.
    return textoDe(v).trimmed().toUpper() == u"S";
}

bool leerBandera(const Json& o, std::string_view clave, bool porOmision) {
    const Json* v = campo(o, clave);
    // The default applies only to a missing key or null. With `porOmision` true, an empty text
    // still gives false.
    if (!v || v->is_null()) return porOmision;
    return esBanderaS(*v);
}

QString fechaATexto(const QDate& fecha) { return fecha.toString(Qt::ISODate); }

QString fechaHoraATexto(const QDateTime& momento) {
    // Writes the date and time fields the value already holds, without converting or noting its
    // zone, and always with three digits of milliseconds: "2024-03-05T10:20:30.000".
    return momento.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

} // namespace nuvra::json
