# Lo que comparten `make windows` (compilar.sh) y `make windows-test` (probar.sh); se lee con
# `source`, con $raiz ya puesto en la raíz del proyecto.

cache="${NUVRA_QT_WINDOWS:-$HOME/.cache/nuvra-qt-windows}"
prefijo="$cache/prefijo"
hilos="${JOBS:-$(nproc)}"

# preparar_windows PAQUETE...: el Qt para Windows de scripts/qt-windows.sh tiene que estar; clang 16
# y su enlazador (el lld 14 de omisión no enlaza lo que clang 16 escribe para Windows), el
# compilador cruzado y los paquetes nombrados, se instalan si faltan.
preparar_windows() {
  if [ ! -f "$prefijo/lib/cmake/Qt6/Qt6Config.cmake" ] || [ ! -f "$prefijo/include/pdfium/fpdfview.h" ]; then
    echo "No está el Qt para Windows en $prefijo: primero, bash scripts/qt-windows.sh" >&2
    exit 1
  fi
  bash "$raiz/scripts/instalar-paquetes.sh" clang-16 lld-16 ninja-build cmake g++-mingw-w64-x86-64-posix \
    binutils-mingw-w64-x86-64 libz-mingw-w64-dev qt6-base-dev-tools "$@"
}

# configurar_windows CARPETA TIPO OPCIÓN...: configura la compilación para Windows con el toolchain
# de clang para mingw-w64, si aún no lo está; una ya configurada toma las opciones -D que cambiaron.
configurar_windows() {
  local obra=$1 tipo=$2
  shift 2
  if [ ! -f "$obra/build.ninja" ]; then
    cmake -G Ninja -S "$raiz" -B "$obra" -DCMAKE_TOOLCHAIN_FILE="$raiz/cmake/mingw-w64-clang.cmake" \
      -DNUVRA_PREFIJO_WINDOWS="$prefijo" -DCMAKE_BUILD_TYPE="$tipo" -DNUVRA_BENCH=OFF "$@"
    return
  fi
  local opcion nombre valor
  for opcion in "$@"; do
    nombre=${opcion#-D}
    nombre=${nombre%%=*}
    valor=${opcion#*=}
    # En la caché: NOMBRE:TIPO=VALOR.
    if ! grep -q "^$nombre:[A-Z]*=" "$obra/CMakeCache.txt" ||
       [ "$(grep -m1 "^$nombre:[A-Z]*=" "$obra/CMakeCache.txt" | cut -d= -f2-)" != "$valor" ]; then
      cmake "$obra" "$@"
      return
    fi
  done
}

# juntar_programa CARPETA OBRA: junto a los programas de CARPETA, el módulo de salida de la
# compilación OBRA (que el programa busca junto a sí), las dos bibliotecas que el programa abre
# por su nombre al primer uso (zint y libavif, que por eso no aparecen entre las que importa), lo
# que todos ellos importan y los complementos de Qt.
juntar_programa() {
  local carpeta=$1 obra=$2
  cp "$obra"/app/*nuvra_salida*.dll "$prefijo/bin/libzint.dll" "$prefijo/bin/libavif.dll" "$carpeta/"
  bash "$raiz/scripts/windows/juntar-dll.sh" "$carpeta" "$prefijo" --complementos
}
