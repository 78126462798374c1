#include "core/validators/rfc_mexico.h"

#include <QRegularExpression>

namespace nuvra {

QString RfcMexico::normalizar(const QString& texto) {
    QString r;
    r.reserve(texto.size());
    for (const QChar c : texto) {
        if (!c.isSpace() && c != QLatin1Char('-')) r += c;
    }
    return r.toUpper().left(13);
}

std::optional<QString> RfcMexico::vacioOValido(const QString& texto) {
    // Rangos ASCII a propósito: una vocal acentuada no es parte de un RFC.
    static const QRegularExpression forma(
        QRegularExpression::anchoredPattern(QStringLiteral(u"[A-ZÑ&]{3,4}[0-9]{6}[A-Z0-9]{3}")));
    const QString rfc = normalizar(texto);
    if (rfc.isEmpty()) return QString();
    if (forma.match(rfc).hasMatch()) return rfc;
    return std::nullopt;
}

} // namespace nuvra
