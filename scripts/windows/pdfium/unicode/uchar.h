// Las propiedades de Unicode que pdfium pide a ICU, de las tablas de Qt.
#pragma once
#include <stdint.h>
typedef int32_t UChar32;
typedef int8_t UBool;
#ifdef __cplusplus
extern "C" {
#endif
UBool u_islower(UChar32 c);
UBool u_isupper(UChar32 c);
UChar32 u_tolower(UChar32 c);
UChar32 u_toupper(UChar32 c);
UBool u_isalpha(UChar32 c);
UBool u_isalnum(UChar32 c);
UBool u_isspace(UChar32 c);
#ifdef __cplusplus
}
#endif
