#!/usr/bin/env bash
# El programa para Windows (`make windows`): nuvra.exe con las DLL, los complementos de Qt y sus
# traducciones al lado, en una carpeta que una tienda copia tal cual. Se compila con los mismos
# archivos de CMake que en Linux y el toolchain de clang para mingw-w64, contra el Qt y las
# bibliotecas que deja scripts/qt-windows.sh en su prefijo.
#
#   compilar.sh [CARPETA_DE_COMPILACIÓN]     (por omisión build-windows; el programa queda en
#                                             CARPETA/nuvra)
set -euo pipefail

raiz="$(cd "$(dirname "$0")/../.." && pwd)"
obra="$(realpath -m "${1:-$raiz/build-windows}")"
triplete=x86_64-w64-mingw32
source "$raiz/scripts/windows/comun.sh"

preparar_windows
configurar_windows "$obra" Release -DNUVRA_PRUEBAS=OFF -DNUVRA_CAPTURAS=OFF
cmake --build "$obra" --parallel "$hilos" --target nuvra nuvra_salida

# La carpeta del programa: el ejecutable con lo que pide al lado.
carpeta="$obra/nuvra"
rm -rf "$carpeta"
mkdir -p "$carpeta"
cp "$obra/launcher/nuvra.exe" "$carpeta/"
juntar_programa "$carpeta" "$obra"
# Sin la información de depuración que traen las DLL de Debian y de mingw.
find "$carpeta" -name '*.dll' -o -name '*.exe' | xargs "$triplete-strip" --strip-unneeded
echo "El programa para Windows quedó en $carpeta ($(du -sh "$carpeta" | cut -f1))."
