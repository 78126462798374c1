/*
 * Creates UUID texts, time-ordered ones from the clock plus system randomness, and checks the form
 * and version digit of existing ones.
 */
#include "core/ids/uuid.h"

#include "marco/reloj.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUuid>

namespace nuvra {

QString uuidV4() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QString uuidV7() {
    QByteArray b(16, Qt::Uninitialized);
    QRandomGenerator::system()->generate(b.begin(), b.end());
    const quint64 ms = static_cast<quint64>(Reloj::actual().ahoraMs()) & 0xFFFFFFFFFFFFULL;
    // Highest byte first (shifts 40 down to 0), so comparing the texts compares the times.
    for (int i = 0; i < 6; ++i)
        b[i] = static_cast<char>((ms >> (8 * (5 - i))) & 0xFF);
    // Keeps the random low bits and fixes version and variant: 0xAB becomes 0x7B here, and 0xFF in
    // byte 8 becomes 0xBF.
    b[6] = static_cast<char>((b[6] & 0x0F) | 0x70);
    b[8] = static_cast<char>((b[8] & 0x3F) | 0x80);
    return QUuid::fromRfc4122(b).toString(QUuid::WithoutBraces);
}

QString nuevoUuid() {
    return uuidV7();
}

bool esUuidValido(const QString& texto) {
    static const QRegularExpression patron(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"));
    return patron.match(texto.trimmed().toLower()).hasMatch();
}

std::optional<int> versionUuid(const QString& texto) {
    if (!esUuidValido(texto)) return std::nullopt;
    bool ok = false;
    const int v = texto.trimmed().mid(14, 1).toInt(&ok, 16);
    if (!ok) return std::nullopt;
    return v;
}

} // namespace nuvra
