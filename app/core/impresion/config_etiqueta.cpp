/*
 * Reads and writes the label printer settings as JSON and applies label sizes to them. Reading
 * goes field by field through helpers that check type and range and fall back to a default, so one
 * bad value does not spoil the rest. Writing uses the same keys that reading expects, so a new
 * field has to be added on both sides. Size changes return a modified copy.
 */
#include "core/impresion/config_etiqueta.h"

#include "core/impresion/impresora_destino.h"
#include "marco/json/json.h"

#include <QRegularExpression>
#include <cmath>

namespace nuvra {

namespace {

// Entero escrito como texto: decimal con signo opcional, o hexadecimal con "0x".
std::optional<qint64> enteroDeTexto(const QString& texto) {
    // The whole trimmed text must match, so "8.5", "12a" and an empty string are rejected.
    static const QRegularExpression forma(QStringLiteral("^([+-]?)(?:0[xX]([0-9a-fA-F]+)|([0-9]+))$"));
    const auto m = forma.match(texto.trimmed());
    if (!m.hasMatch()) return std::nullopt;
    bool ok = false;
    const qint64 n =
        m.capturedLength(2) > 0 ? m.captured(2).toLongLong(&ok, 16) : m.captured(3).toLongLong(&ok, 10);
    // The pattern does not limit the number of digits; a value too large for 64 bits fails here
    // instead of wrapping.
    if (!ok) return std::nullopt;
    // The sign was captured apart from the digits and is applied last: "-0x10" reads 16 and
    // returns -16.
    return m.captured(1) == u"-" ? -n : n;
}

// Número, o texto que se lee como número, dentro de [minimo, maximo].
double realEnRango(const Json& o, std::string_view clave, double minimo, double maximo, double porOmision) {
    const Json* v = json::campo(o, clave);
    if (!v) return porOmision;
    std::optional<double> d;
    if (v->is_number()) {
        d = v->get<double>();
    } else if (v->is_string()) {
        bool ok = false;
        const double x = json::textoDe(*v).trimmed().toDouble(&ok);
        if (ok) d = x;
    }
    // Written as a negated range test so that NaN, which fails every comparison, also gets the
    // default. For a range of 10 to 200 with default 50, "62.5" gives 62.5 and 250 gives 50.
    if (!d || !(*d >= minimo && *d <= maximo)) return porOmision;
    return *d;
}

// Número truncado, o texto que se lee como entero, dentro de [minimo, maximo].
int enteroEnRango(const Json& o, std::string_view clave, int minimo, int maximo, int porOmision,
                  bool aceptaTexto = true) {
    const Json* v = json::campo(o, clave);
    if (!v) return porOmision;
    std::optional<double> d;
    if (v->is_number()) {
        // Truncation comes before the range check: for a range of 1 to 10, the number 10.9 becomes
        // 10 and is accepted, while 0.9 becomes 0 and gets the default. The text "10.9" is not an
        // integer and gets the default too.
        d = std::trunc(v->get<double>());
    } else if (aceptaTexto && v->is_string()) {
        if (const auto n = enteroDeTexto(json::textoDe(*v))) d = static_cast<double>(*n);
    }
    if (!d || !(*d >= minimo && *d <= maximo)) return porOmision;
    // The range check has already ensured that the value fits in an int.
    return static_cast<int>(*d);
}

} // namespace

const QList<TamanoEtiqueta>& TamanoEtiqueta::predefinidos() {
    static const QList<TamanoEtiqueta> lista{
        {QStringLiteral("50x25"), 50.0, 25.0},
        {QStringLiteral("40x25"), 40.0, 25.0},
        {QStringLiteral("30x20"), 30.0, 20.0},
    };
    return lista;
}

QString TamanoEtiqueta::mm(double x) {
    // A whole value prints without decimals, so 50.0 gives "50" and 62.5 gives "62.5".
    if (x == std::trunc(x)) return QString::number(static_cast<qint64>(x));
    return QString::number(x, 'f', 1);
}

QString TamanoEtiqueta::etiqueta() const {
    return mm(anchoMm) + QStringLiteral(" x ") + mm(altoMm) + QStringLiteral(" mm");
}

ConfigImpresoraEtiquetas ConfigImpresoraEtiquetas::fromJson(const Json& o, bool esEscritorio) {
    ConfigImpresoraEtiquetas c;
    c.tipo = normalizarImpresoraTipo(json::leerTexto(o, "tipo", QStringLiteral("SISTEMA")), esEscritorio);
    c.nombreBluetooth = json::leerTexto(o, "nombreBluetooth");
    c.direccionBluetooth = json::leerTexto(o, "direccionBluetooth");
    c.ip = json::leerTexto(o, "ip");
    // El puerto solo se acepta como número: un texto se ignora.
    c.puerto = enteroEnRango(o, "puerto", 1, 65535, 9100, false);
    // The key and the measures are read independently: the stored measures are kept even when they
    // differ from those of the key.
    c.claveTamano = json::leerTexto(o, "claveTamano", QStringLiteral("50x25"));
    c.anchoMm = realEnRango(o, "anchoMm", 10, 200, 50.0);
    c.altoMm = realEnRango(o, "altoMm", 5, 200, 25.0);
    c.gapMm = realEnRango(o, "gapMm", 0, 20, 2.0);
    c.densidad = enteroEnRango(o, "densidad", 0, 15, 8);
    c.velocidad = enteroEnRango(o, "velocidad", 1, 10, 4);
    c.celdaQr = enteroEnRango(o, "celdaQr", 1, 10, 5);
    const QString ecc = json::leerTexto(o, "nivelEccQr", QStringLiteral("M")).toUpper();
    // Lower case is accepted, so "q" becomes "Q"; any other text falls back to "M".
    c.nivelEccQr = (ecc == u"L" || ecc == u"M" || ecc == u"Q" || ecc == u"H") ? ecc : QStringLiteral("M");
    const auto esVerdadero = [&](std::string_view clave) {
        const Json* v = json::campo(o, clave);
        // Only a JSON true turns the option on; the number 1 or the text "true" leaves it off.
        return v && v->is_boolean() && v->get<bool>();
    };
    c.incluirPrecio = esVerdadero("incluirPrecio");
    c.incluirCodigoBarras = esVerdadero("incluirCodigoBarras");
    return c;
}

Json ConfigImpresoraEtiquetas::toJson() const {
    Json j = Json::object();
    j["tipo"] = tipo;
    j["nombreBluetooth"] = nombreBluetooth;
    j["direccionBluetooth"] = direccionBluetooth;
    j["ip"] = ip;
    j["puerto"] = puerto;
    j["claveTamano"] = claveTamano;
    j["anchoMm"] = anchoMm;
    j["altoMm"] = altoMm;
    j["gapMm"] = gapMm;
    j["densidad"] = densidad;
    j["velocidad"] = velocidad;
    j["celdaQr"] = celdaQr;
    j["nivelEccQr"] = nivelEccQr;
    j["incluirPrecio"] = incluirPrecio;
    j["incluirCodigoBarras"] = incluirCodigoBarras;
    return j;
}

ConfigImpresoraEtiquetas ConfigImpresoraEtiquetas::conTamano(const QString& clave) const {
    ConfigImpresoraEtiquetas copia = *this;
    for (const auto& t : TamanoEtiqueta::predefinidos()) {
        // The comparison is exact. "40x25" sets 40 by 25 and leaves gap, density and the other
        // fields as they were.
        if (t.clave == clave) {
            copia.claveTamano = t.clave;
            copia.anchoMm = t.anchoMm;
            copia.altoMm = t.altoMm;
            return copia;
        }
    }
    // An unknown key is not stored: "62x30" yields "personalizado" with the current measures,
    // because the text is not parsed for numbers.
    copia.claveTamano = QStringLiteral("personalizado");
    return copia;
}

} // namespace nuvra
