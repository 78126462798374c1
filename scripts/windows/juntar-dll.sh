#!/usr/bin/env bash
# Deja junto a los programas de Windows de una carpeta las DLL que piden, las de ellas, y así
# hasta el final: las de Qt y las bibliotecas del prefijo, y las de mingw-w64 (la de C++, la de
# gcc y la de hilos). Las que no están en ninguno de esos lugares son del sistema (KERNEL32,
# USER32...) y no se copian. Con --complementos, también los complementos de Qt que el
# programa carga por su cuenta y un qt.conf que los busca en esa carpeta.
#
#   juntar-dll.sh CARPETA PREFIJO [--complementos]
set -euo pipefail

carpeta="$1"
prefijo="$2"
complementos="${3:-}"
triplete=x86_64-w64-mingw32
objdump="$triplete-objdump"

# Dónde se buscan las DLL, en este orden.
lugares=("$prefijo/bin" "$prefijo/lib")
for dll in libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
  ruta="$("$triplete-g++-posix" -print-file-name="$dll")"
  if [ -f "$ruta" ]; then
    lugares+=("$(dirname "$ruta")")
  fi
done
lugares+=("/usr/$triplete/lib")

# Los complementos que Qt carga sin que el programa los nombre: la plataforma (la de Windows y
# la que no pinta en pantalla, para las pruebas), SQLite, los formatos de imagen, TLS y el
# estilo de Windows; y las traducciones de Qt.
if [ "$complementos" = "--complementos" ]; then
  for parte in platforms sqldrivers imageformats tls styles; do
    if [ -d "$prefijo/plugins/$parte" ]; then
      mkdir -p "$carpeta/$parte"
      find "$prefijo/plugins/$parte" -maxdepth 1 -name '*.dll' -exec cp -u {} "$carpeta/$parte/" \;
    fi
  done
  # Las traducciones de Qt al español (los textos de sus diálogos y menús).
  mkdir -p "$carpeta/translations"
  cp -u "$prefijo/translations/qt_es.qm" "$prefijo/translations/qtbase_es.qm" "$carpeta/translations/"
  printf '[Paths]\nPrefix = .\nPlugins = .\nTranslations = translations\n' >"$carpeta/qt.conf"
fi

hallar() {
  local nombre="$1" lugar
  for lugar in "${lugares[@]}"; do
    # Windows no distingue mayúsculas: el nombre que pide un programa puede no coincidir.
    local hallado
    hallado="$(find "$lugar" -maxdepth 1 -iname "$nombre" -print -quit 2>/dev/null || true)"
    if [ -n "$hallado" ]; then
      echo "$hallado"
      return 0
    fi
  done
  return 1
}

# Cada vuelta lee lo que piden los .exe y .dll de la carpeta (y de sus complementos); termina
# cuando una vuelta no copia nada nuevo.
declare -A vistas=()
while true; do
  nuevas=0
  while IFS= read -r -d '' archivo; do
    [ -n "${vistas[$archivo]:-}" ] && continue
    vistas[$archivo]=1
    while read -r pedida; do
      if ruta="$(hallar "$pedida")"; then
        # La que ya está se deja, salvo que el prefijo traiga una más nueva (se compiló de
        # nuevo): esa la reemplaza, y lo que pida se lee otra vez.
        [ -e "$carpeta/$pedida" ] && ! [ "$ruta" -nt "$carpeta/$pedida" ] && continue
        cp "$ruta" "$carpeta/"
        unset "vistas[$carpeta/$(basename "$ruta")]"
        nuevas=1
      fi
    done < <("$objdump" -p "$archivo" | sed -n 's/^[[:space:]]*DLL Name: //p')
  done < <(find "$carpeta" \( -iname '*.exe' -o -iname '*.dll' \) -print0)
  [ "$nuevas" = 0 ] && break
done
