/* iconv sobre MultiByteToWideChar y WideCharToMultiByte (ver iconv.h). Cada llamada convierte la
 * entrada entera, como la pasa zbar: un texto de un código QR. Una entrada que no es de la
 * página de códigos de origen da EILSEQ, que es como zbar descarta una codificación y prueba la
 * siguiente. */
#include "iconv.h"

#include <errno.h>
#include <limits.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

/* Las que nombra zbar: UTF-8, ISO8859-N (por el ECI del código), SJIS, BIG-5 y CP437. */
static UINT pagina(const char* nombre) {
    if (_stricmp(nombre, "UTF-8") == 0) return CP_UTF8;
    if (_stricmp(nombre, "SJIS") == 0) return 932;
    if (_stricmp(nombre, "BIG-5") == 0) return 950;
    if (_stricmp(nombre, "CP437") == 0) return 437;
    if (_strnicmp(nombre, "ISO8859-", 8) == 0) {
        /* Windows numera las ISO 8859 como 28590 + N. */
        const int n = atoi(nombre + 8);
        if (n >= 1 && n <= 16) return 28590u + (UINT)n;
    }
    return 0;
}

iconv_t iconv_open(const char* destino, const char* origen) {
    const UINT hacia = pagina(destino), desde = pagina(origen);
    if (!hacia || !desde || !IsValidCodePage(hacia) || !IsValidCodePage(desde)) {
        errno = EINVAL;
        return (iconv_t)-1;
    }
    return (iconv_t)(uintptr_t)(((uint64_t)desde << 32) | hacia);
}

size_t iconv(iconv_t cd, char** entrada, size_t* quedaEntrada, char** salida, size_t* quedaSalida) {
    if (cd == (iconv_t)-1) {
        errno = EBADF;
        return (size_t)-1;
    }
    /* Sin entrada: volver al estado inicial, que aquí no hay. */
    if (!entrada || !*entrada || !quedaEntrada || *quedaEntrada == 0) return 0;
    const UINT desde = (UINT)((uint64_t)(uintptr_t)cd >> 32), hacia = (UINT)((uintptr_t)cd & 0xffffffffu);
    if (*quedaEntrada > INT_MAX) {
        errno = E2BIG;
        return (size_t)-1;
    }
    const int n = (int)*quedaEntrada;
    /* Las páginas de un byte por letra aceptan cualquier byte; las demás (UTF-8, SJIS, BIG-5)
     * rechazan lo que no es suyo. */
    const DWORD estricto = (desde == CP_UTF8 || desde == 932 || desde == 950)
                               ? MB_ERR_INVALID_CHARS
                               : 0;
    const int anchas = MultiByteToWideChar(desde, estricto, *entrada, n, NULL, 0);
    if (anchas <= 0) {
        errno = EILSEQ;
        return (size_t)-1;
    }
    wchar_t* texto = (wchar_t*)malloc(sizeof(wchar_t) * (size_t)anchas);
    if (!texto) {
        errno = ENOMEM;
        return (size_t)-1;
    }
    MultiByteToWideChar(desde, estricto, *entrada, n, texto, anchas);
    BOOL sustituida = FALSE;
    const int bytes = WideCharToMultiByte(hacia, 0, texto, anchas, NULL, 0, NULL,
                                          hacia == CP_UTF8 ? NULL : &sustituida);
    if (bytes <= 0 || sustituida) {
        free(texto);
        errno = EILSEQ;
        return (size_t)-1;
    }
    if ((size_t)bytes > *quedaSalida) {
        free(texto);
        errno = E2BIG;
        return (size_t)-1;
    }
    WideCharToMultiByte(hacia, 0, texto, anchas, *salida, bytes, NULL, NULL);
    free(texto);
    *entrada += n;
    *quedaEntrada = 0;
    *salida += bytes;
    *quedaSalida -= (size_t)bytes;
    return 0;
}

int iconv_close(iconv_t cd) {
    (void)cd;
    return 0;
}
