#include "modulos/ventas/cobranza/cinta/parsear_renglon_cinta.h"

#include "core/formato/formato_moneda.h"
#include "marco/json/json.h"

#include <QRegularExpression>
#include <QStringView>
#include <charconv>
#include <cmath>
#include <string>

namespace nuvra {

namespace {

bool esDigitoAsciiCinta(QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }

// Cifras ASCII con un punto opcional, con la conversión decimal a double de siempre. Lo que
// no cabe en un double da infinito (y el renglón se descarta después); lo que es menor que
// el double más pequeño da 0.
double decimalCintaADoble(QStringView cifras) {
    std::string buf;
    buf.reserve(static_cast<size_t>(cifras.size()));
    for (QChar c : cifras)
        buf.push_back(static_cast<char>(c.unicode()));
    double valor = 0;
    const auto [fin, ec] = std::from_chars(buf.data(), buf.data() + buf.size(), valor);
    (void)fin;
    if (ec == std::errc::result_out_of_range) {
        for (char c : buf) {
            if (c == '.') break;
            if (c != '0') return HUGE_VAL;
        }
        return 0.0;
    }
    return valor;
}

// El cursor sobre un renglón mientras se interpreta: el texto y una posición en sus
// unidades UTF-16. Solo el espacio U+0020 se salta; un tabulador es un carácter más.
class LexerCinta {
public:
    explicit LexerCinta(QStringView texto) : texto_(texto) {}

    qsizetype posicion() const { return pos_; }

    void saltarEspacios() {
        while (pos_ < texto_.size() && texto_[pos_].unicode() == u' ')
            ++pos_;
    }

    std::optional<char16_t> codigoActual() const {
        if (pos_ >= texto_.size()) return std::nullopt;
        return texto_[pos_].unicode();
    }

    bool consumir(char16_t token) {
        saltarEspacios();
        if (codigoActual() != token) return false;
        ++pos_;
        return true;
    }

    std::optional<char16_t> peekOperador() {
        saltarEspacios();
        const auto c = codigoActual();
        if (c == u'+' || c == u'-' || c == u'*' || c == u'/') return c;
        return std::nullopt;
    }

    void avanzar() { ++pos_; }

    // Una o más cifras, y si sigue un "." al menos una cifra tras él. Sin número (".5") o
    // con un punto sin cifras ("12.", "12.x") no hay nada.
    std::optional<double> leerNumero() {
        saltarEspacios();
        const qsizetype inicio = pos_;
        while (pos_ < texto_.size() && esDigitoAsciiCinta(texto_[pos_]))
            ++pos_;
        if (pos_ == inicio) return std::nullopt;
        if (pos_ < texto_.size() && texto_[pos_].unicode() == u'.') {
            ++pos_;
            const qsizetype decimales = pos_;
            while (pos_ < texto_.size() && esDigitoAsciiCinta(texto_[pos_]))
                ++pos_;
            if (pos_ == decimales) return std::nullopt;
        }
        return decimalCintaADoble(texto_.mid(inicio, pos_ - inicio));
    }

private:
    QStringView texto_;
    qsizetype pos_ = 0;
};

// Descenso recursivo sobre la gramática del monto. Cada nivel devuelve nada cuando el
// texto no vale en ese punto, y eso invalida el renglón entero. Los signos seguidos se
// cuentan en un ciclo y los paréntesis llevan la cuenta de su profundidad, así que la pila
// nunca pasa de maxParentesisCinta niveles.
class EvaluadorCinta {
public:
    explicit EvaluadorCinta(LexerCinta& lexer) : lexer_(lexer) {}

    std::optional<double> _evaluarSuma() {
        auto valor = _evaluarProducto();
        if (!valor) return std::nullopt;
        for (;;) {
            const auto op = lexer_.peekOperador();
            if (op != u'+' && op != u'-') return valor;
            lexer_.avanzar();
            const auto derecho = _evaluarProducto();
            if (!derecho) return std::nullopt;
            *valor = *op == u'+' ? *valor + *derecho : *valor - *derecho;
        }
    }

    std::optional<double> _evaluarProducto() {
        auto valor = _evaluarUnario();
        if (!valor) return std::nullopt;
        for (;;) {
            const auto op = lexer_.peekOperador();
            if (op != u'*' && op != u'/') return valor;
            lexer_.avanzar();
            const auto derecho = _evaluarUnario();
            if (!derecho) return std::nullopt;
            if (*op == u'*') {
                *valor *= *derecho;
            } else {
                if (*derecho == 0) return std::nullopt;
                *valor /= *derecho;
            }
        }
    }

    std::optional<double> _evaluarUnario() {
        bool negativo = false;
        for (;;) {
            const auto op = lexer_.peekOperador();
            if (op == u'+') {
                lexer_.avanzar();
            } else if (op == u'-') {
                lexer_.avanzar();
                negativo = !negativo;
            } else {
                break;
            }
        }
        const auto valor = _evaluarPrimario();
        if (!valor) return std::nullopt;
        return negativo ? -*valor : *valor;
    }

    std::optional<double> _evaluarPrimario() {
        if (lexer_.consumir(u'(')) {
            if (profundidad_ >= maxParentesisCinta) return std::nullopt;
            ++profundidad_;
            const auto valor = _evaluarSuma();
            --profundidad_;
            if (!valor || !lexer_.consumir(u')')) return std::nullopt;
            return valor;
        }
        return lexer_.leerNumero();
    }

private:
    LexerCinta& lexer_;
    int profundidad_ = 0;
};

struct ExpresionCinta {
    double valor = 0;
    // El concepto sin más: lo que sigue a la expresión, recortado.
    QString resto;
};

std::optional<ExpresionCinta> evaluarExpresionCinta(const QString& recortado) {
    LexerCinta lexer(recortado);
    EvaluadorCinta evaluador(lexer);
    const auto valor = evaluador._evaluarSuma();
    if (!valor) return std::nullopt;
    lexer.saltarEspacios();
    return ExpresionCinta{*valor, recortado.mid(lexer.posicion()).trimmed()};
}

const QRegularExpression& regexMultiplicacionCinta() {
    static const QRegularExpression re(
        QStringLiteral(R"(^([+-]?)(\d+(?:\.\d+)?)\s*\*\s*([+-]?)(\d+(?:\.\d+)?)\s*(.*)$)"));
    return re;
}

const QRegularExpression& regexFechaEnConceptoCinta() {
    static const QRegularExpression re(
        QStringLiteral(R"((^|[^\d])(\d{1,2}\s*(de\s+)?(ene|feb|mar|abr|may|jun|jul|ago|sep|oct|nov|dic)|\d{1,2}/\d{1,2}))"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

const QRegularExpression& regexPrefijoCantidadCinta() {
    static const QRegularExpression re(QStringLiteral(R"(^(\d+(?:\.\d+)?)\s*(\*)?\s*(.*)$)"));
    return re;
}

// "[+-]?\d" al principio.
bool empiezaConNumeroCinta(const QString& texto) {
    qsizetype i = 0;
    if (i < texto.size() && (texto[i] == u'+' || texto[i] == u'-')) ++i;
    return i < texto.size() && esDigitoAsciiCinta(texto[i]);
}

// Un resto que empieza con cifra, operador, "(" o "." es parte de una expresión más larga.
bool restoSigueExpresionCinta(const QString& resto) {
    if (resto.isEmpty()) return false;
    const QChar c = resto.front();
    return esDigitoAsciiCinta(c) || c == u'*' || c == u'/' || c == u'+' || c == u'-' || c == u'(' ||
           c == u'.';
}

} // namespace

std::optional<ResultadoCapturaCinta> parsearRenglonCinta(const QString& texto) {
    const QString recortado = texto.trimmed();
    if (recortado.isEmpty()) return std::nullopt;
    const auto expresion = evaluarExpresionCinta(recortado);
    if (!expresion) return std::nullopt;
    const double monto = std::round(expresion->valor * 100) / 100;
    if (!std::isfinite(monto)) return std::nullopt;
    auto concepto = conceptoDesdeMultiplicacionSimple(recortado);
    return ResultadoCapturaCinta{monto, concepto ? *concepto : expresion->resto, recortado};
}

std::optional<QString> conceptoDesdeMultiplicacionSimple(const QString& texto) {
    const QString recortado = texto.trimmed();
    // Sin "*" no hay nada que buscar.
    if (!recortado.contains(u'*')) return std::nullopt;
    const auto m = regexMultiplicacionCinta().match(recortado);
    if (!m.hasMatch()) return std::nullopt;
    const QString resto = m.captured(5).trimmed();
    if (restoSigueExpresionCinta(resto)) return std::nullopt;
    const double cantidad = decimalCintaADoble(m.capturedView(2));
    const double precio = std::fabs(decimalCintaADoble(m.capturedView(4)));
    if (!(cantidad > 1.0001)) return std::nullopt;
    QString concepto = QStringLiteral("X ") + _cantidadTexto(cantidad) + QLatin1Char(' ') +
                       formatoMoneda(precio) + QStringLiteral(" C/U");
    if (!resto.isEmpty()) concepto += QLatin1Char(' ') + resto;
    return concepto;
}

QString conceptoVisibleCinta(const QString& concepto, const QString& textoCaptura) {
    if (auto desdeMultiplicacion = conceptoDesdeMultiplicacionSimple(textoCaptura)) return *desdeMultiplicacion;
    const QString guardado = concepto.trimmed();
    if (!guardado.isEmpty()) return guardado;
    return textoCaptura.trimmed();
}

QString _cantidadTexto(double cantidad) {
    const double entero = std::round(cantidad);
    // El entero se escribe desde el double: una cantidad de 25 cifras no cabe en un entero.
    if (std::fabs(cantidad - entero) < 0.0001) return QString::number(entero, 'f', 0);
    return json::numeroComoTexto(cantidad);
}

bool _fechaEnConcepto(const QString& concepto) { return regexFechaEnConceptoCinta().match(concepto).hasMatch(); }

QString complementarFechaCinta(const QString& texto, const QDateTime& ahora) {
    const QString recortado = texto.trimmed();
    const auto expresion = evaluarExpresionCinta(recortado);
    if (!expresion || expresion->resto.isEmpty() || _fechaEnConcepto(expresion->resto)) return recortado;
    return recortado + QLatin1Char(' ') + etiquetaDiaMesCinta(ahora);
}

QString etiquetaDiaMesCinta(const QDate& fecha) {
    static const char* const meses[] = {"ene", "feb", "mar", "abr", "may", "jun",
                                        "jul", "ago", "sep", "oct", "nov", "dic"};
    if (!fecha.isValid()) return {};
    return QString::number(fecha.day()) + QLatin1Char(' ') + QLatin1String(meses[fecha.month() - 1]);
}

QString etiquetaDiaMesCinta(const QDateTime& momento) { return etiquetaDiaMesCinta(momento.toLocalTime().date()); }

PrefijoCantidadBusquedaCinta extraerPrefijoCantidadBusquedaCinta(const QString& texto) {
    const QString recortado = texto.trimmed();
    if (recortado.isEmpty()) return {1, {}};
    const auto m = regexPrefijoCantidadCinta().match(recortado);
    if (m.hasMatch()) {
        const double cantidad = decimalCintaADoble(m.capturedView(1));
        const bool conPor = m.capturedLength(2) > 0;
        const QString resto = m.captured(3).trimmed();
        if (cantidad > 0 && (conPor || !resto.isEmpty())) {
            if (conPor && empiezaConNumeroCinta(resto)) return {cantidad, {}};
            return {cantidad, resto};
        }
    }
    return {1, recortado};
}

} // namespace nuvra
