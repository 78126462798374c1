/* Las cabeceras de Wintab (tabletas con lápiz) para el complemento qwindows de Qt 6.4: Debian
 * quita de su fuente de Qt las de Wacom (src/3rdparty/wintab) por su licencia. scripts/qt-windows.sh
 * pone en su lugar esta, que usa la wintab.h de Wine (libwine-dev), y la pktdef.h de Wine.
 * La de Wine toma dos macros de las cabeceras de Wine, y Qt usa API, que la de Wacom define. */
#ifndef NUVRA_WINTAB_H
#define NUVRA_WINTAB_H

#include <windows.h>

#ifndef WINELIB_NAME_AW
#  ifdef UNICODE
#    define WINELIB_NAME_AW(nombre) nombre##W
#  else
#    define WINELIB_NAME_AW(nombre) nombre##A
#  endif
#endif
#ifndef DECL_WINELIB_TYPE_AW
#  define DECL_WINELIB_TYPE_AW(tipo) typedef WINELIB_NAME_AW(tipo) tipo;
#endif
#ifndef API
#  define API WINAPI
#endif

#include "wine/wintab.h"

#endif
