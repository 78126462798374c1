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
cache="${NUVRA_QT_WINDOWS:-$HOME/.cache/nuvra-qt-windows}"
prefijo="$cache/prefijo"
triplete=x86_64-w64-mingw32
hilos="${JOBS:-$(nproc)}"

if [ ! -f "$prefijo/lib/cmake/Qt6/Qt6Config.cmake" ] || [ ! -f "$prefijo/lib/pkgconfig/poppler.pc" ]; then
  echo "No está el Qt para Windows en $prefijo: primero, bash scripts/qt-windows.sh" >&2
  exit 1
fi
# clang 16 y su enlazador (el lld 14 de omisión no enlaza lo que clang 16 escribe para Windows).
bash "$raiz/scripts/instalar-paquetes.sh" clang-16 lld-16 ninja-build cmake g++-mingw-w64-x86-64-posix \
  binutils-mingw-w64-x86-64 libz-mingw-w64-dev qt6-base-dev-tools

if [ ! -f "$obra/build.ninja" ]; then
  cmake -G Ninja -S "$raiz" -B "$obra" -DCMAKE_TOOLCHAIN_FILE="$raiz/cmake/mingw-w64-clang.cmake" \
    -DNUVRA_PREFIJO_WINDOWS="$prefijo" -DCMAKE_BUILD_TYPE=Release \
    -DNUVRA_PRUEBAS=OFF -DNUVRA_BENCH=OFF -DNUVRA_CAPTURAS=OFF
fi
cmake --build "$obra" --parallel "$hilos" --target nuvra nuvra_salida

# La carpeta del programa: el ejecutable, el módulo de salida (que busca junto a sí) y las dos
# bibliotecas que el programa abre por su nombre al primer uso (zint y libavif), que por eso no
# aparecen entre las que importa.
carpeta="$obra/nuvra"
rm -rf "$carpeta"
mkdir -p "$carpeta"
cp "$obra/launcher/nuvra.exe" "$obra"/app/*nuvra_salida*.dll "$carpeta/"
cp "$prefijo/bin/libzint.dll" "$prefijo/bin/libavif.dll" "$carpeta/"
bash "$raiz/scripts/windows/juntar-dll.sh" "$carpeta" "$prefijo" --complementos
# Sin la información de depuración que traen las DLL de Debian y de mingw.
find "$carpeta" -name '*.dll' -o -name '*.exe' | xargs "$triplete-strip" --strip-unneeded
echo "El programa para Windows quedó en $carpeta ($(du -sh "$carpeta" | cut -f1))."
