/*
 * Reduces text to characters up to 255, one code point at a time, replacing a few typographic
 * signs and turning the rest into a question mark.
 */
#include "core/impresion/escpos_texto_logo.h"

#include <QList>
#include <QStringView>

namespace nuvra {

QString textoTicketLatin1(const QString& texto) {
    QString r;
    r.reserve(texto.size());
    // Going through UCS-4 joins surrogate pairs, so an emoji made of one code point gives one "?"
    // and not two.
    for (const char32_t c : QStringView(texto).toUcs4()) {
        if (c <= 255) {
            r.append(QChar(char16_t(c)));
            continue;
        }
        switch (c) {
        case 0x2018:
        case 0x2019:
            r.append(u'\'');
            break;
        case 0x201C:
        case 0x201D:
            r.append(u'"');
            break;
        case 0x2013:
        case 0x2014:
            r.append(u'-');
            break;
        case 0x2026:
            // The result can be longer than the input: one character becomes three here and in the
            // euro case.
            r.append(QStringLiteral("..."));
            break;
        case 0x2022:
            r.append(u'*');
            break;
        case 0x20AC:
            r.append(QStringLiteral("EUR"));
            break;
        default:
            r.append(u'?');
            break;
        }
    }
    return r;
}

} // namespace nuvra
