/* La interfaz de iconv que pide el lector de QR de zbar (qrcode/qrdectxt.c), sobre las páginas
 * de códigos de Windows: mingw-w64 no trae iconv y Debian no la da compilada para mingw. */
#ifndef NUVRA_ICONV_H
#define NUVRA_ICONV_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef void* iconv_t;

iconv_t iconv_open(const char* destino, const char* origen);
size_t iconv(iconv_t cd, char** entrada, size_t* quedaEntrada, char** salida, size_t* quedaSalida);
int iconv_close(iconv_t cd);

#ifdef __cplusplus
}
#endif

#endif
