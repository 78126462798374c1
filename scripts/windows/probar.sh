#!/usr/bin/env bash
# Las pruebas compiladas para Windows y corridas en wine64 (`make windows-test`), sin pantalla
# (QT_QPA_PLATFORM=offscreen) y con el servidor falso en 127.0.0.1, como en Linux. Las DLL, los
# complementos de Qt y el módulo de salida van junto a los programas de prueba. Al final dice
# cuáles pasaron y cuáles no.
#
#   probar.sh [CARPETA_DE_COMPILACIÓN] [ARGUMENTOS DE CTEST...]   (por omisión build-windows-pruebas)
set -euo pipefail

raiz="$(cd "$(dirname "$0")/../.." && pwd)"
obra="$(realpath -m "${1:-$raiz/build-windows-pruebas}")"
shift || true
cache="${NUVRA_QT_WINDOWS:-$HOME/.cache/nuvra-qt-windows}"
prefijo="$cache/prefijo"
hilos="${JOBS:-$(nproc)}"

if [ ! -f "$prefijo/lib/cmake/Qt6/Qt6Config.cmake" ] || [ ! -f "$prefijo/lib/pkgconfig/poppler.pc" ]; then
  echo "No está el Qt para Windows en $prefijo: primero, bash scripts/qt-windows.sh" >&2
  exit 1
fi
bash "$raiz/scripts/instalar-paquetes.sh" clang-16 lld-16 ninja-build cmake g++-mingw-w64-x86-64-posix \
  binutils-mingw-w64-x86-64 libz-mingw-w64-dev qt6-base-dev-tools wine64

if [ ! -f "$obra/build.ninja" ]; then
  cmake -G Ninja -S "$raiz" -B "$obra" -DCMAKE_TOOLCHAIN_FILE="$raiz/cmake/mingw-w64-clang.cmake" \
    -DNUVRA_PREFIJO_WINDOWS="$prefijo" -DCMAKE_BUILD_TYPE=Pruebas \
    -DNUVRA_PRUEBAS=ON -DNUVRA_BENCH=OFF -DNUVRA_CAPTURAS=OFF \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$raiz/scripts/windows/wine-prueba.sh"
fi
cmake --build "$obra" --parallel "$hilos"

# Junto a los programas de prueba: el módulo de salida, zint y libavif (que se abren por su
# nombre) y lo que todos ellos importan.
# (Leer lo que importa cada programa toma su tiempo: se repite solo si alguno cambió.)
sello="$obra/tests/.dll-juntadas"
if [ ! -f "$sello" ] || [ -n "$(find "$obra/tests" "$obra/app" -maxdepth 1 -iname '*.exe' -newer "$sello" -o -maxdepth 1 -iname '*nuvra_salida*.dll' -newer "$sello" | head -1)" ]; then
  # Los programas de Poppler con que las pruebas leen los PDF (los de Linux no sirven: wine los
  # arrancaría sin tubos ni manera de esperarlos).
  for herramienta in pdftotext pdffonts pdfinfo pdftoppm; do
    cp "$prefijo/bin/$herramienta.exe" "$obra/tests/"
  done
  # (y lo mismo junto al programa, que corren las pruebas del lanzador)
  for carpeta in "$obra/tests" "$obra/launcher"; do
    cp "$obra"/app/*nuvra_salida*.dll "$prefijo/bin/libzint.dll" "$prefijo/bin/libavif.dll" "$carpeta/"
    bash "$raiz/scripts/windows/juntar-dll.sh" "$carpeta" "$prefijo" --complementos
  done
  touch "$sello"
fi

# Un prefijo de wine propio de las pruebas, que se crea una vez. La zona horaria de Windows la
# toma wine de la de Linux al arrancar su servidor.
export WINEPREFIX="$obra/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export TZ=America/Mexico_City
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  /usr/lib/wine/wine64 wineboot --init >/dev/null 2>&1
fi
# La carpeta temporal de Windows es la de las pruebas en la compilación (la de TMPDIR en Linux):
# wine toma TEMP y TMP del registro del usuario, no del entorno.
temporales="Z:$(printf '%s' "$obra/temporales" | tr '/' '\\')"
mkdir -p "$obra/temporales"
for variable in TEMP TMP; do
  /usr/lib/wine/wine64 reg add 'HKCU\Environment' /v "$variable" /t REG_SZ /d "$temporales" /f >/dev/null 2>&1
done
/usr/lib/wine/wineserver64 -w
# Un servidor de wine que dura toda la corrida: cada prueba no arranca el suyo.
/usr/lib/wine/wineserver64 -p
trap '/usr/lib/wine/wineserver64 -k || true' EXIT

cd "$obra"
estado=0
ctest --output-on-failure --test-output-size-failed 200000 -j "$hilos" --timeout "${PLAZO_PRUEBA:-600}" "$@" || estado=$?
exit "$estado"
