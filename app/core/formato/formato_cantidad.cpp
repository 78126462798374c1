#include "core/formato/formato_cantidad.h"

#include "core/formato/formato_decimal.h"
#include "core/formato/formato_moneda.h"
#include "marco/json/json.h"

#include <cmath>
#include <limits>

namespace nuvra {

namespace {

bool esEntero(double valor) {
    return valor == std::round(valor);
}

} // namespace

QString formatoCantidadStock(double valor) {
    if (!std::isfinite(valor) || valor == 0) return QStringLiteral("0");
    if (esEntero(valor)) {
        const QString cifras = textoFijoRedondeado(std::fabs(valor), 0);
        return valor < 0 ? QLatin1Char('-') + cifras : cifras;
    }
    QString texto = textoFijoRedondeado(std::fabs(valor), 3);
    while (texto.endsWith(QLatin1Char('0')))
        texto.chop(1);
    if (texto.endsWith(QLatin1Char('.'))) texto.chop(1);
    return valor < 0 ? QLatin1Char('-') + texto : texto;
}

QString fmtCantidad(double cantidad) {
    if (!std::isfinite(cantidad)) return QStringLiteral("0");
    const double entero = std::round(cantidad);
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
    QString limpio = texto.trimmed();
    limpio.replace(QLatin1Char(','), QLatin1Char('.'));
    const auto valor = leerNumeroReal(limpio);
    if (!valor) return std::nullopt;
    return permitirDecimales ? redondearDecimales(*valor, 3) : std::round(*valor);
}

std::optional<double> parsearCantidadCapturada(const QString& texto, bool permitirDecimales) {
    QString limpio;
    bool hayCifra = false;
    int separadores = 0;
    for (const QChar c : texto) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            hayCifra = true;
            limpio += c;
        } else if (c == QLatin1Char('.') || c == QLatin1Char(',')) {
            ++separadores;
            limpio += c;
        } else if (c == QLatin1Char('-')) {
            limpio += c;
        }
    }
    if (!hayCifra) return std::nullopt;

    if (permitirDecimales) {
        // Con un solo separador, la "," es decimal («1,234» es 1.234); con dos o más ya
        // hay miles de por medio y decide la lectura de montos.
        if (separadores <= 1) return parsearCantidad(limpio, true);
        const auto monto = parsearMontoCapturado(limpio);
        if (!monto) return std::nullopt;
        return redondearDecimales(*monto, 3);
    }
    const auto monto = parsearMontoCapturado(limpio);
    if (!monto || !esEntero(*monto)) return std::nullopt;
    return *monto;
}

std::optional<int> parsearEnteroCapturado(const QString& texto) {
    const auto n = parsearCantidadCapturada(texto, false);
    if (!n || *n < std::numeric_limits<int>::min() || *n > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(*n);
}

} // namespace nuvra
