#!/usr/bin/env bash
# Corre las pruebas de `make test` con la máquina ocupada: dos ciclos sin fin por núcleo (de los
# que este proceso puede usar) a la vez que ctest, que además corre un programa por núcleo. Las
# pruebas esperan eventos, no tiempos, así que tienen que pasar igual; lo que falla aquí depende
# de la velocidad de la máquina.
# Uso: probar-con-carga.sh CARPETA_COMPILACION TRABAJOS PLAZO_S LENTITUD
set -euo pipefail

carpeta=${1:?carpeta de compilación}
trabajos=${2:-$(nproc)}
plazo=${3:-600}
lentitud=${4:-1}
nucleos=$(nproc)

ciclos=()
terminar() {
  for p in "${ciclos[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap terminar EXIT INT TERM

for _ in $(seq $((2 * nucleos))); do
  bash -c 'while :; do :; done' &
  ciclos+=("$!")
done
echo "Pruebas con $((2 * nucleos)) ciclos ocupando $nucleos núcleos ($trabajos a la vez, plazo de $plazo s)"

cd "$carpeta"
# Lo que las pruebas dejen de esta corrida: carpetas de programas de prueba que ya no corren (su
# candado, en-uso.lock, dice el proceso) en la carpeta temporal de la compilación o, las de este
# usuario creadas desde aquí, en la del sistema. Cada programa borra las suyas y las de sus hijos.
# Las "nuvra-prueba-XXXXXX" de /tmp son de versiones anteriores de las pruebas (otra copia del
# proyecto que corre a la vez en el mismo equipo): estas no las crean.
marca=$(mktemp "$PWD/temporales/.inicio-XXXXXX")
sobras() {
  local d pid
  for d in "$PWD"/temporales/* /tmp/nuvra-*; do
    [ -d "$d" ] && [ ! -L "$d" ] || continue
    case "$d" in /tmp/nuvra-prueba-*) continue ;; esac
    case "$d" in /tmp/*) [ -O "$d" ] && [ "$d" -nt "$marca" ] || continue ;; esac
    pid=$(head -n1 "$d/en-uso.lock" 2>/dev/null || true)
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then continue; fi
    echo "$d"
  done
  return 0
}
estado=0
QT_QPA_PLATFORM=offscreen TZ=America/Mexico_City NUVRA_LENTITUD_PRUEBAS="$lentitud" \
  ctest --output-on-failure --test-output-size-failed 200000 -j "$trabajos" --timeout "$plazo" || estado=$?
quedan=$(sobras)
rm -f "$marca"
if [ -n "$quedan" ]; then
  echo "Las pruebas dejaron estas carpetas:"
  printf '  %s\n' $quedan
  [ "$estado" -ne 0 ] || estado=1
else
  echo "Las pruebas no dejaron carpetas en la temporal de la compilación ni en /tmp."
fi
exit "$estado"
