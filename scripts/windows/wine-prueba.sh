#!/usr/bin/env bash
# Corre en wine un programa de prueba compilado para Windows (el emulador que ctest antepone a
# cada prueba en build-windows-pruebas): el mismo entorno que la prueba tiene en Linux.
#   wine-prueba.sh PROGRAMA.exe [ARGUMENTOS...]
set -euo pipefail

# Los mensajes de Qt y los resultados de QtTest a la salida, como en Linux: sin consola de
# Windows (en wine la salida es una tubería) irían al depurador.
export QT_FORCE_STDERR_LOGGING=1
# wine no pasa a Windows las variables QT_ de Linux; las toma con el prefijo WINE. (La carpeta
# temporal, la de TMPDIR, la pone probar.sh en el registro del prefijo de wine.)
while IFS='=' read -r nombre _; do
  case "$nombre" in
    QT_*) export "WINE$nombre=${!nombre}" ;;
  esac
done < <(env)
# Con TMPDIR en el entorno, wine pone TEMP y TMP en su carpeta de siempre, no en la del registro.
unset TMPDIR
export WINEDEBUG="${WINEDEBUG:--all}" WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
exec /usr/lib/wine/wine64 "$@"
