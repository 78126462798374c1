/*
 * Writes amounts as money text, applies or removes the tax factor and reads amounts typed by hand.
 * For writing, the number is first rounded to text, and the separators and signs are placed on
 * that text. For reading, everything but figures and separators is dropped, the normaliser decides
 * which separator is the decimal one, and only then is the number read. The normaliser returns an
 * empty text for groupings it cannot accept.
 */
#include "core/formato/formato_moneda.h"

#include "core/formato/formato_decimal.h"

#include <algorithm>
#include <cmath>

namespace nuvra {

// Expects figures alone, so callers take the sign off first: "-123" would come out as "-,123".
QString conSeparadorMiles(const QString& entero) {
    QString r;
    r.reserve(entero.size() + entero.size() / 3);
    for (qsizetype i = 0; i < entero.size(); ++i) {
        // A comma goes wherever the figures still to come are a multiple of three: in 1234567,
        // before the 2 and before the 5.
        if (i > 0 && (entero.size() - i) % 3 == 0) r += QLatin1Char(',');
        r += entero[i];
    }
    return r;
}

namespace {

// Antes del separador decimal queda la parte entera sin ningún otro separador; después,
// la fracción.
QString conDecimalEn(const QString& texto, qsizetype posicion) {
    // Splits at the given position and fills an empty side with a zero: ",5" gives "0.5" and "5."
    // gives "5.0". A separator on its own gives an empty text.
    QString entero = texto.left(posicion);
    entero.remove(QLatin1Char('.')).remove(QLatin1Char(','));
    QString fraccion = texto.mid(posicion + 1);
    if (entero.isEmpty() && fraccion.isEmpty()) return {};
    if (entero.isEmpty()) entero = QStringLiteral("0");
    if (fraccion.isEmpty()) fraccion = QStringLiteral("0");
    return entero + QLatin1Char('.') + fraccion;
}

// Un separador que se repite solo puede ser de miles: cada tramo que abre lleva justo tres
// cifras («1,234,567»). «1.2.3» o «1,2,3» no agrupan nada y no se leen como 123.
bool agrupaDeATres(const QString& texto, QChar separador) {
    // Holds the position of the last separator of the kind under test, or -1 when no stretch is
    // open. The loop runs one step past the end so that the last stretch is measured too; the
    // figures before the first separator are not.
    qsizetype inicio = -1;
    for (qsizetype i = 0; i <= texto.size(); ++i) {
        const bool fin = i == texto.size() || texto[i] == QLatin1Char(',') || texto[i] == QLatin1Char('.');
        if (!fin) continue;
        if (inicio >= 0 && i - inicio - 1 != 3) return false;
        inicio = i < texto.size() && texto[i] == separador ? i : -1;
    }
    return true;
}

} // namespace

QString normalizarSeparadoresCapturados(const QString& texto) {
    const auto comas = texto.count(QLatin1Char(','));
    const auto puntos = texto.count(QLatin1Char('.'));
    if ((comas > 1 && !agrupaDeATres(texto, QLatin1Char(','))) ||
        (puntos > 1 && !agrupaDeATres(texto, QLatin1Char('.'))))
        return {};
    if (comas > 0 && puntos > 0) {
        // Con ambos, el que va al último es el decimal, y un decimal no se repite.
        const qsizetype decimal =
            std::max(texto.lastIndexOf(QLatin1Char(',')), texto.lastIndexOf(QLatin1Char('.')));
        // "1.234.567,89" passes, since its last separator appears once, and becomes "1234567.89".
        // "1,234.567.890" is refused because its last one, the point, is repeated.
        if (texto.count(texto[decimal]) > 1) return {};
        return conDecimalEn(texto, decimal);
    }
    // Only one kind of separator is left at this point, and its groups of three were checked
    // above, so all of them can go.
    if (comas > 1 || puntos > 1) {
        QString r = texto;
        return r.remove(QLatin1Char('.')).remove(QLatin1Char(','));
    }
    if (comas == 1) {
        const auto posicion = texto.indexOf(QLatin1Char(','));
        // A lone comma followed by exactly three characters marks thousands: "1,234" is 1234 and
        // "1,23" is 1.23. A lone point has no such rule, so "1.234" keeps its decimals.
        if (texto.size() - posicion - 1 == 3) {
            QString r = texto;
            return r.remove(QLatin1Char(','));
        }
        return conDecimalEn(texto, posicion);
    }
    if (puntos == 1) return conDecimalEn(texto, texto.indexOf(QLatin1Char('.')));
    return texto;
}


QString formatoMoneda(double valor, OpcionesMoneda opciones) {
    if (!std::isfinite(valor)) valor = 0;
    const bool negativo = valor < 0;
    const int decimales = std::max(0, opciones.decimales);
    const QString fijo = textoFijoRedondeado(std::fabs(valor), decimales);

    const auto punto = fijo.indexOf(QLatin1Char('.'));
    QString entero = punto < 0 ? fijo : fijo.left(punto);
    const QString fraccion = punto < 0 ? QString() : fijo.mid(punto + 1);
    if (opciones.conMiles) entero = conSeparadorMiles(entero);

    QString r;
    if (negativo) r += QLatin1Char('-');
    if (opciones.simbolo) r += QLatin1Char('$');
    r += entero;
    // A fraction made only of zeros is left out whole, but one with any other figure keeps all its
    // decimals: 15.00 ends in "15" and 15.50 in "15.50".
    const bool fraccionEnCeros =
        std::all_of(fraccion.cbegin(), fraccion.cend(), [](QChar c) { return c == QLatin1Char('0'); });
    if (decimales > 0 && !fraccionEnCeros) r += QLatin1Char('.') + fraccion;
    return r;
}

double agregarIvaPrecio(double precioSinIva) {
    return redondearDecimales(precioSinIva * factorIva, 2);
}

double quitarIvaPrecio(double precioConIva) {
    return redondearDecimales(precioConIva / factorIva, 2);
}

QString textoPrecioConIva(const QString& etiqueta, double precioSinIva, int decimales) {
    // The taxed price is already rounded to cents before it is formatted, so asking for more than
    // two decimals adds no precision.
    return etiqueta + QStringLiteral(" c/IVA: ") +
           formatoMoneda(agregarIvaPrecio(precioSinIva), {.decimales = decimales});
}

std::optional<double> parsearMontoCapturado(const QString& texto) {
    // A minus sign anywhere makes the amount negative, so "-$50", "$-50" and "50-" all read as
    // -50.
    const bool negativo = texto.contains(QLatin1Char('-'));
    QString limpio;
    bool hayCifra = false;
    for (const QChar c : texto) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            hayCifra = true;
            limpio += c;
        } else if (c == QLatin1Char('.') || c == QLatin1Char(',')) {
            // Separators are kept even when they were only punctuation: "3 pzas." leaves "3.",
            // which the normaliser turns into "3.0".
            limpio += c;
        }
    }
    if (!hayCifra) return std::nullopt;
    const auto valor = leerNumeroReal(normalizarSeparadoresCapturados(limpio));
    if (!valor) return std::nullopt;
    return negativo ? -*valor : *valor;
}

bool montoCapturadoVacioOLegible(const QString& texto) {
    // A blank field is accepted here although parsearMontoCapturado gives nothing for it, so
    // callers must still handle the missing amount.
    return texto.trimmed().isEmpty() || parsearMontoCapturado(texto).has_value();
}

} // namespace nuvra
