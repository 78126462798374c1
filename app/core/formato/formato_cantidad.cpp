/*
 * Converts quantities between doubles, text and JSON. For output, the absolute value is rounded as
 * text and the sign is added afterwards. For input there are two paths: the strict one checks the
 * shape of the whole text first, while the tolerant one picks the figures out of whatever was
 * typed. Both round to thousandths when decimals are allowed, but they treat fractions differently
 * when they are not.
 */
#include "core/formato/formato_cantidad.h"

#include "core/formato/formato_decimal.h"
#include "core/formato/formato_moneda.h"
#include "marco/json/json.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace nuvra {

namespace {

bool esEntero(double valor) {
    return valor == std::round(valor);
}

// La forma que acepta la lectura estricta: cifras con miles en grupos de tres («12,500»,
// «1.234,5»), un separador decimal distinto del de miles y, si acaso, un exponente.
bool formaNumericaEstricta(const QString& texto) {
    // The first group remembers the thousands separator, and the lookahead forbids it as the
    // decimal one: "1.234,5" passes and "1.234.5" does not. In "2,5" no thousands group matches,
    // so either separator may open the decimals.
    static const QRegularExpression forma(QStringLiteral(
        R"(^[+-]?(?:\d{1,3}(?:([,.])\d{3})(?:\1\d{3})*|\d*)(?:(?!\1)[.,]\d*)?(?:[eE][+-]?\d+)?$)"));
    return forma.match(texto).hasMatch();
}

} // namespace

QString formatoCantidadStock(double valor) {
    if (!std::isfinite(valor) || valor == 0) return QStringLiteral("0");
    if (esEntero(valor)) {
        const QString cifras = textoFijoRedondeado(std::fabs(valor), 0);
        return valor < 0 ? QLatin1Char('-') + cifras : cifras;
    }
    QString texto = textoFijoRedondeado(std::fabs(valor), 3);
    // The text has exactly three decimals here, so the trimming stops at the point at the latest
    // and never eats zeros of the whole part: 10.500 becomes 10.5.
    while (texto.endsWith(QLatin1Char('0')))
        texto.chop(1);
    if (texto.endsWith(QLatin1Char('.'))) texto.chop(1);
    return valor < 0 ? QLatin1Char('-') + texto : texto;
}

QString formatoCantidadConMiles(double valor) {
    QString texto = formatoCantidadStock(valor);
    const bool negativo = texto.startsWith(QLatin1Char('-'));
    if (negativo) texto.remove(0, 1);
    const qsizetype punto = texto.indexOf(QLatin1Char('.'));
    // Only the whole part is grouped; 12494.5 is split into "12494" and ".5" and gives "12,494.5".
    const QString r = conSeparadorMiles(punto < 0 ? texto : texto.left(punto)) + (punto < 0 ? QString() : texto.mid(punto));
    return negativo && r != u"0" ? QStringLiteral(u"\u2212") + r : r;
}

QString fmtCantidad(double cantidad) {
    if (!std::isfinite(cantidad)) return QStringLiteral("0");
    const double entero = std::round(cantidad);
    // Absorbs the small error left by binary arithmetic: 2.9999999 shows as "3" and not as "3.00".
    const bool casiEntero = std::fabs(cantidad - entero) < 0.000001;
    const double mostrado = casiEntero ? entero : cantidad;
    // -0.0000001 es «0», no «-0».
    if (mostrado == 0) return QStringLiteral("0");
    const QString cifras = textoFijoRedondeado(std::fabs(mostrado), casiEntero ? 0 : 2);
    return mostrado < 0 ? QLatin1Char('-') + cifras : cifras;
}

double leerCantidadStock(const Json& valor) {
    if (valor.is_number()) return valor.get<double>();
    QString texto = json::textoDe(valor).trimmed();
    // Every comma counts as a thousands mark here: "1,250.5" is 1250.5, but "2,5" is 25, unlike in
    // parsearCantidad.
    texto.remove(QLatin1Char(','));
    return leerNumeroReal(texto).value_or(0.0);
}

Json cantidadParaJson(double valor) {
    if (!std::isfinite(valor)) return Json(nullptr);
    // Por encima de 2^63 no cabe en un entero; a esa escala todo double es entero.
    if (esEntero(valor) && std::fabs(valor) < 9.2e18) return Json(static_cast<qint64>(valor));
    if (esEntero(valor)) return Json(valor);
    return Json(redondearDecimales(valor, 3));
}

std::optional<double> parsearCantidad(const QString& texto, bool permitirDecimales) {
    const QString limpio = texto.trimmed();
    if (!formaNumericaEstricta(limpio)) return std::nullopt;
    const auto valor = leerNumeroReal(normalizarSeparadoresCapturados(limpio));
    if (!valor) return std::nullopt;
    // Without decimals the strict reading rounds, so "2.5" gives 3; parsearCantidadCapturada
    // refuses that same text.
    return permitirDecimales ? redondearDecimales(*valor, 3) : std::round(*valor);
}

std::optional<double> parsearCantidadCapturada(const QString& texto, bool permitirDecimales) {
    const auto monto = parsearMontoCapturado(texto);
    if (!monto) return std::nullopt;
    if (permitirDecimales) return redondearDecimales(*monto, 3);
    if (!esEntero(*monto)) return std::nullopt;
    return *monto;
}

std::optional<int> parsearEnteroCapturado(const QString& texto) {
    const auto n = parsearCantidadCapturada(texto, false);
    // The range is checked before the cast because converting a double that does not fit in int is
    // undefined behaviour.
    if (!n || *n < std::numeric_limits<int>::min() || *n > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(*n);
}

} // namespace nuvra
