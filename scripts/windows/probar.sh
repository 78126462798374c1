#!/usr/bin/env bash
# Las pruebas compiladas para Windows y corridas en wine64 (`make windows-test`), sin pantalla
# (QT_QPA_PLATFORM=offscreen) y con el servidor falso en 127.0.0.1, como en Linux. Las DLL, los
# complementos de Qt y el módulo de salida van junto a los programas de prueba. Al final dice
# cuáles pasaron y cuáles no.
#
#   probar.sh [CARPETA_DE_COMPILACIÓN] [ARGUMENTOS DE CTEST...]   (por omisión build-windows-pruebas)
#
# Con OBJETIVOS="prueba_a prueba_b" compila solo esos programas (con lo que piden y el módulo de
# salida que va junto a ellos), para correrlos con `-R`:
#   OBJETIVOS=prueba_capturas probar.sh build-windows-pruebas -R prueba_capturas
set -euo pipefail

raiz="$(cd "$(dirname "$0")/../.." && pwd)"
obra="$(realpath -m "${1:-$raiz/build-windows-pruebas}")"
shift || true
source "$raiz/scripts/windows/comun.sh"

preparar_windows wine64
# Los programas de Poppler con que las pruebas leen los PDF, y el lector de códigos de barras y QR
# (los de Linux no sirven: wine los arrancaría sin tubos ni manera de esperarlos).
herramientas=(pdftotext pdffonts pdfinfo pdftoppm zbarimg)
for herramienta in "${herramientas[@]}"; do
  if [ ! -f "$prefijo/bin/$herramienta.exe" ]; then
    echo "Falta $herramienta.exe para Windows en $prefijo: primero, bash scripts/qt-windows.sh" >&2
    exit 1
  fi
done
configurar_windows "$obra" Pruebas -DNUVRA_PRUEBAS=ON -DNUVRA_CAPTURAS=ON \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$raiz/scripts/windows/wine-prueba.sh"
# shellcheck disable=SC2086 # los objetivos van separados por espacios
cmake --build "$obra" --parallel "$hilos" ${OBJETIVOS:+--target $OBJETIVOS nuvra_salida}

# Junto a los programas de prueba, lo que pide el programa (juntar_programa).
# (Leer lo que importa cada programa toma su tiempo: se repite solo si alguno cambió.)
sello="$obra/tests/.dll-juntadas"
if [ ! -f "$sello" ] || [ -n "$(find "$obra/tests" "$obra/app" "$prefijo/bin" -maxdepth 1 \( -iname '*.exe' -o -iname '*.dll' \) -newer "$sello" | head -1)" ]; then
  for herramienta in "${herramientas[@]}"; do
    cp "$prefijo/bin/$herramienta.exe" "$obra/tests/"
  done
  # (y lo mismo junto al programa, que corren las pruebas del lanzador)
  for carpeta in "$obra/tests" "$obra/launcher"; do
    juntar_programa "$carpeta" "$obra"
  done
  # El programa de la compilación halla el módulo de salida en app/, donde se compila (lo
  # comprueban las pruebas del lanzador): junto a él quedan solo las DLL que el módulo importa.
  rm -f "$obra"/launcher/*nuvra_salida*.dll
  touch "$sello"
fi

# Un prefijo de wine propio de las pruebas, que se crea una vez. La zona horaria de Windows la
# toma wine de la de Linux al arrancar su servidor.
export WINEPREFIX="$obra/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export TZ=America/Mexico_City
# Bajo wine todo tarda más (cada herramienta que arranca una prueba es otro proceso de Windows):
# las esperas de las pruebas se alargan como en una máquina cargada.
export NUVRA_LENTITUD_PRUEBAS="${NUVRA_LENTITUD_PRUEBAS:-2}"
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
# Y los procesos de sistema de wine (services.exe, winedevice.exe, plugplay.exe…), que el primer
# programa arranca y que heredan su salida: arrancados por una prueba, tendrían abierta su tubería
# hasta el final de la corrida y ctest la daría por colgada aunque ya hubiera terminado.
/usr/lib/wine/wine64 cmd.exe /c exit </dev/null >/dev/null 2>&1
trap '/usr/lib/wine/wineserver64 -k || true' EXIT

cd "$obra"
estado=0
ctest --output-on-failure --test-output-size-failed 200000 -j "$hilos" --timeout "${PLAZO_PRUEBA:-600}" "$@" || estado=$?
exit "$estado"
