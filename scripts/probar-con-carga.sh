#!/usr/bin/env bash
# Corre las pruebas de `make test` con la máquina ocupada: tantos ciclos sin fin como núcleos
# (los que este proceso puede usar) a la vez que ctest. Las pruebas esperan eventos, no tiempos,
# así que tienen que pasar igual; lo que falla aquí depende de la velocidad de la máquina.
# Uso: probar-con-carga.sh CARPETA_COMPILACION TRABAJOS PLAZO_S LENTITUD
set -euo pipefail

carpeta=${1:?carpeta de compilación}
trabajos=${2:-$(nproc)}
plazo=${3:-120}
lentitud=${4:-1}
nucleos=$(nproc)

ciclos=()
terminar() {
  for p in "${ciclos[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap terminar EXIT INT TERM

for _ in $(seq "$nucleos"); do
  bash -c 'while :; do :; done' &
  ciclos+=("$!")
done
echo "Pruebas con $nucleos ciclos ocupando los núcleos ($trabajos a la vez, plazo de $plazo s)"

cd "$carpeta"
QT_QPA_PLATFORM=offscreen TZ=America/Mexico_City NUVRA_LENTITUD_PRUEBAS="$lentitud" \
  ctest --output-on-failure --test-output-size-failed 200000 -j "$trabajos" --timeout "$plazo"
