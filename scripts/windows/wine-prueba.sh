#!/usr/bin/env bash
# Corre en wine un programa de prueba compilado para Windows (el emulador que ctest antepone a
# cada prueba en build-windows-pruebas): el mismo entorno que la prueba tiene en Linux.
#   wine-prueba.sh PROGRAMA.exe [ARGUMENTOS...]
set -euo pipefail

# Los mensajes de Qt y los resultados de QtTest a la salida, como en Linux: sin consola de
# Windows (en wine la salida es una tubería) irían al depurador.
export QT_FORCE_STDERR_LOGGING=1
# wine no pasa a Windows las variables QT_ ni TEMP/TMP de Linux; las toma con el prefijo WINE.
while IFS='=' read -r nombre _; do
  case "$nombre" in
    QT_*) export "WINE$nombre=${!nombre}" ;;
  esac
done < <(env)
# La carpeta temporal de la prueba, vista desde Windows (la unidad Z: es la raíz de Linux).
if [ -n "${TMPDIR:-}" ]; then
  mkdir -p "$TMPDIR"
  windows_tmp="Z:${TMPDIR//\//\\}"
  export WINETEMP="$windows_tmp" WINETMP="$windows_tmp"
fi
export WINEDEBUG="${WINEDEBUG:--all}" WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
exec /usr/lib/wine/wine64 "$@"
