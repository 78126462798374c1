// ICU define estas funciones por categoría general, igual que QChar.
#include "unicode/uchar.h"

#include <QChar>

namespace {
bool valido(UChar32 c) {
    return c >= 0 && c <= 0x10FFFF;
}
} // namespace

extern "C" {
UBool u_islower(UChar32 c) {
    return valido(c) && QChar::isLower(char32_t(c));
}
UBool u_isupper(UChar32 c) {
    return valido(c) && QChar::isUpper(char32_t(c));
}
UChar32 u_tolower(UChar32 c) {
    return valido(c) ? UChar32(QChar::toLower(char32_t(c))) : c;
}
UChar32 u_toupper(UChar32 c) {
    return valido(c) ? UChar32(QChar::toUpper(char32_t(c))) : c;
}
UBool u_isalpha(UChar32 c) {
    return valido(c) && QChar::isLetter(char32_t(c));
}
// Letras y dígitos decimales (Nd), no los demás números.
UBool u_isalnum(UChar32 c) {
    return valido(c) &&
           (QChar::isLetter(char32_t(c)) || QChar::category(char32_t(c)) == QChar::Number_DecimalDigit);
}
// Los separadores (Zs, Zl, Zp) y los de control TAB..CR, FS..US y NEL.
UBool u_isspace(UChar32 c) {
    if ((c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x1F) || c == 0x85) return true;
    if (!valido(c)) return false;
    const auto cat = QChar::category(char32_t(c));
    return cat == QChar::Separator_Space || cat == QChar::Separator_Line || cat == QChar::Separator_Paragraph;
}
}
