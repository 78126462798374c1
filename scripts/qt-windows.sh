#!/usr/bin/env bash
# Compila para Windows de 64 bits (x86_64-w64-mingw32, con la variante posix de mingw-w64) Qt y
# las bibliotecas de Nuvra a partir de los paquetes fuente de Debian: el mismo Qt 6.4.2 de la
# compilación de Linux, cuyas herramientas (moc, rcc, uic) se usan tal cual. Todo queda fuera
# del clon, en la caché ${NUVRA_QT_WINDOWS:-$HOME/.cache/nuvra-qt-windows}:
#   prefijo/      Qt y las bibliotecas instaladas (DLL en bin/, complementos en plugins/)
#   fuentes/      los árboles de las fuentes, con los parches de Debian aplicados
#   compilacion/  el árbol de compilación de cada parte, mientras se compila
#   sellos/       la versión con que quedó compilada cada parte
#   registros/    la salida de cada paso
#   apt/          la configuración de apt propia de este guion (solo fuentes)
# Una parte ya compilada con la misma versión no se vuelve a compilar: para rehacer una, borra
# su sello. El programa se compila después con cmake/mingw-w64.cmake, que halla este prefijo.
# JOBS fija cuántas compilaciones corren a la vez (por omisión, los núcleos disponibles).
set -euo pipefail

raiz="$(cd "$(dirname "$0")/.." && pwd)"
cache="${NUVRA_QT_WINDOWS:-$HOME/.cache/nuvra-qt-windows}"
mkdir -p "$cache"
cache="$(cd "$cache" && pwd)"
# El archivo de toolchain halla el prefijo por esta variable.
export NUVRA_QT_WINDOWS="$cache"
prefijo="$cache/prefijo"
fuentes="$cache/fuentes"
obras="$cache/compilacion"
sellos="$cache/sellos"
registros="$cache/registros"
dir_apt="$cache/apt"
toolchain="$raiz/cmake/mingw-w64.cmake"
hilos="${JOBS:-$(nproc)}"
triplete=x86_64-w64-mingw32
# Las fuentes son las de Debian 12, la versión de la compilación de Linux. Unas pocas, si el
# archivo de Debian ya no da la de Debian 12, se toman de Debian 13 (ver más abajo).
debian=bookworm
siguiente=trixie

mkdir -p "$prefijo"/{bin,lib/pkgconfig,include,translations} "$fuentes" "$obras" "$sellos" "$registros"

# --- Herramientas ---------------------------------------------------------------------------

HERRAMIENTAS=(
  # El compilador cruzado (posix: std::thread) con sus binutils, y zlib ya compilada por Debian
  # para mingw
  gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  libz-mingw-w64-dev
  # Compilación
  cmake ninja-build pkg-config make perl autoconf automake libtool
  # apt-get source desempaca y parcha con dpkg-source; pdfium lleva un parche propio; zbar
  # genera su configure con gettext
  dpkg-dev patch autopoint
  # La amalgama de SQLite se arma con tclsh; el ensamblador de aom
  tcl nasm
  # Las herramientas de Qt de Linux (moc, rcc, uic) y las traducciones de Qt al español
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n
  # La comprobación final corre un programa de prueba en wine, que escribe un PDF con DejaVu
  # Sans; de Wine, también las cabeceras de Wintab para Qt
  wine64 libwine-dev fonts-dejavu-core
  # El programa se compila con clang 16 y se enlaza con lld 16 (make windows)
  clang-16 lld-16
)

bash "$raiz/scripts/instalar-paquetes.sh" "${HERRAMIENTAS[@]}"

# --- Fuentes de Debian ----------------------------------------------------------------------

# apt con una configuración propia: las entradas deb-src salen de las deb del sistema (los
# mismos servidores) para Debian 12 y 13, con sus listas aparte. La configuración normal de apt
# no cambia.
apt_preparado=0
preparar_apt() {
  [ "$apt_preparado" = 1 ] && return 0
  mkdir -p "$dir_apt"/{sources.list.d,listas/partial,cache/archives/partial}
  cat >"$dir_apt/apt.conf" <<EOF
Dir::Etc::sourcelist "/dev/null";
Dir::Etc::sourceparts "$dir_apt/sources.list.d";
Dir::State::lists "$dir_apt/listas";
Dir::Cache "$dir_apt/cache";
APT::Sandbox::User "root";
EOF
  local entradas="$dir_apt/sources.list.d/debian-fuentes.sources"
  local lineas="$dir_apt/sources.list.d/debian-fuentes.list"
  : >"$entradas.nuevo"
  : >"$lineas.nuevo"
  local suite archivo
  for suite in "$debian" "$siguiente"; do
    # Formato deb822: de cada estrofa de tipo deb con una suite de Debian 12, una deb-src con
    # las suites de la versión pedida.
    for archivo in /etc/apt/sources.list.d/*.sources; do
      [ -f "$archivo" ] || continue
      awk -v cod="$debian" -v suite="$suite" '
        function vaciar() {
          if (bloque != "" && es_deb && es_debian) printf "%s\n", bloque
          bloque = ""; es_deb = 0; es_debian = 0
        }
        /^[[:space:]]*$/ { vaciar(); next }
        /^#/ { next }
        /^Types:/ { if ($0 ~ /[[:space:]]deb([[:space:]]|$)/) es_deb = 1; bloque = bloque "Types: deb-src\n"; next }
        /^Suites:/ {
          linea = "Suites:"
          for (i = 2; i <= NF; i++) {
            if ($i == cod || index($i, cod "-") == 1) { es_debian = 1; s = $i; sub("^" cod, suite, s); linea = linea " " s }
          }
          bloque = bloque linea "\n"; next
        }
        { bloque = bloque $0 "\n" }
        END { vaciar() }' "$archivo" >>"$entradas.nuevo"
    done
    # Formato de una línea.
    for archivo in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
      [ -f "$archivo" ] || continue
      sed -n -E "s/^deb([[:space:]]+(\[[^]]*\][[:space:]]+)?[^[:space:]]+[[:space:]]+)${debian}(-[a-z]+)?([[:space:]])/deb-src\1${suite}\3\4/p" \
        "$archivo" >>"$lineas.nuevo"
    done
  done
  mv "$entradas.nuevo" "$entradas"
  mv "$lineas.nuevo" "$lineas"
  if [ ! -s "$entradas" ] && [ ! -s "$lineas" ]; then
    echo "No hay ninguna entrada deb de Debian 12 ($debian) en /etc/apt: no sé de dónde traer las fuentes" >&2
    exit 1
  fi
  # Las listas de fuentes se renuevan una vez al día.
  if [ -z "$(find "$dir_apt/listas" -maxdepth 1 -name '*_Sources*' -mtime -1 2>/dev/null | head -1)" ]; then
    echo "Actualizando las listas de paquetes fuente de Debian"
    APT_CONFIG="$dir_apt/apt.conf" apt-get update -q >"$registros/apt-update.log" 2>&1 || {
      tail -20 "$registros/apt-update.log" >&2
      exit 1
    }
  fi
  apt_preparado=1
}

# traer_fuente PAQUETE [RESPALDO [RUTA...]]: el paquete fuente de Debian 12 (o, si el archivo no
# lo da, el de la suite RESPALDO), desempacado y con sus parches, en $fuentes/PAQUETE/arbol; su
# versión en $fuentes/PAQUETE/version. Con RUTAS (dentro del árbol), de la fuente original solo se
# desempacan esas, sin parches: para un paquete enorme del que se usa una parte. Ya traído, no se
# vuelve a bajar. Devuelve 1 si no se pudo.
traer_fuente() {
  local paquete=$1 respaldo=${2:-}
  shift $(($# < 2 ? $# : 2))
  local rutas=("$@")
  local dir="$fuentes/$paquete"
  [ -f "$dir/version" ] && return 0
  preparar_apt
  local descarga="$fuentes/.descarga-$paquete" suite opciones=(-q)
  [ ${#rutas[@]} -gt 0 ] && opciones+=(--download-only)
  for suite in "$debian" $respaldo; do
    rm -rf "$descarga"
    mkdir -p "$descarga"
    echo "  bajando la fuente de $paquete ($suite)"
    if (cd "$descarga" && APT_CONFIG="$dir_apt/apt.conf" apt-get source "${opciones[@]}" "$paquete/$suite") \
        >"$registros/fuente-$paquete-$suite.log" 2>&1; then
      local arbol
      if [ ${#rutas[@]} -gt 0 ]; then
        local tar arriba
        tar="$(ls "$descarga"/*.orig.tar.*)"
        arriba="$(tar -tf "$tar" | head -1 | cut -d/ -f1)"
        echo "  desempacando de $(basename "$tar") lo que se usa"
        tar -xf "$tar" -C "$descarga" "${rutas[@]/#/$arriba/}"
        arbol="$descarga/$arriba"
      else
        arbol="$(find "$descarga" -mindepth 1 -maxdepth 1 -type d | head -1)"
      fi
      rm -rf "$dir"
      mkdir -p "$dir"
      mv "$arbol" "$dir/arbol"
      sed -n 's/^Version: //p' "$descarga"/*.dsc | head -1 >"$dir/version"
      echo "$suite" >"$dir/suite"
      rm -rf "$descarga"
      return 0
    fi
    echo "    no se pudo: $(grep -m1 '^E:' "$registros/fuente-$paquete-$suite.log" || tail -1 "$registros/fuente-$paquete-$suite.log")"
  done
  rm -rf "$descarga"
  return 1
}

version_de() { cat "$fuentes/$1/version"; }
arbol_de() { echo "$fuentes/$1/arbol"; }

# --- Partes ---------------------------------------------------------------------------------

compiladas=()   # "parte versión tiempo" de esta corrida
previas=()      # "parte versión" ya compiladas antes
sin_compilar=() # "parte: motivo"

# parte NOMBRE VERSIÓN FUNCIÓN: corre FUNCIÓN (que compila e instala en el prefijo) si el sello
# de NOMBRE no tiene ya esa versión. La salida va al registro de la parte.
parte() {
  local nombre=$1 version=$2 funcion=$3
  local sello="$sellos/$nombre"
  if [ -f "$sello" ] && [ "$(cat "$sello")" = "$version" ]; then
    previas+=("$nombre $version")
    return 0
  fi
  local registro="$registros/$nombre.log" inicio=$SECONDS
  echo "== $nombre $version (registro: $registro)"
  rm -f "$sello"
  # En una subcapa aparte y fuera de un if: dentro de una condición bash no se detiene al
  # primer error.
  local estado=0
  set +e
  (set -e; "$funcion" "$obras/$nombre") >"$registro" 2>&1
  estado=$?
  set -e
  if [ "$estado" -ne 0 ]; then
    echo "Falló $nombre; lo último del registro:" >&2
    tail -40 "$registro" >&2
    exit 1
  fi
  echo "$version" >"$sello"
  # Cada parte se compila desde cero: instalada, su árbol de compilación ya no sirve. El de una
  # que falló se queda, para ver qué pasó.
  rm -rf "${obras:?}/$nombre"
  local t=$((SECONDS - inicio))
  printf '   listo en %d min %02d s\n' $((t / 60)) $((t % 60))
  compiladas+=("$nombre $version $((t / 60)) min $((t % 60)) s")
}

# Configura, compila e instala en el prefijo un proyecto de CMake para Windows.
cmake_windows() {
  local fuente=$1 obra=$2
  shift 2
  rm -rf "$obra"
  cmake -G Ninja -S "$fuente" -B "$obra" \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_INSTALL_PREFIX="$prefijo" \
    -DCMAKE_BUILD_TYPE=Release \
    "$@"
  cmake --build "$obra" --parallel "$hilos"
  cmake --install "$obra"
}

# Lo mismo con autotools, solo la biblioteca compartida.
configure_windows() {
  local fuente=$1 obra=$2
  shift 2
  # Hay fuentes de Debian sin configure: se genera como lo hace su paquete (dh_autoreconf).
  [ -x "$fuente/configure" ] || (cd "$fuente" && autoreconf -fi)
  rm -rf "$obra"
  mkdir -p "$obra"
  cd "$obra"
  "$fuente/configure" --host="$triplete" --prefix="$prefijo" --disable-static \
    CC="$triplete-gcc-posix" "$@"
}

# SQLite con las mismas opciones que el paquete de Debian (debian/rules y sus opciones de
# configure): el programa la usa directo y el controlador QSQLITE de Qt también, la misma DLL.
SQLITE_CFLAGS=(
  -O2 -fno-strict-aliasing -DSQLITE_SECURE_DELETE -DSQLITE_ENABLE_COLUMN_METADATA
  -DSQLITE_ENABLE_FTS3 -DSQLITE_ENABLE_FTS3_PARENTHESIS -DSQLITE_ENABLE_RTREE=1 -DSQLITE_SOUNDEX=1
  -DSQLITE_ENABLE_UNLOCK_NOTIFY -DSQLITE_OMIT_LOOKASIDE=1 -DSQLITE_ENABLE_DBSTAT_VTAB
  -DSQLITE_ALLOW_ROWID_IN_VIEW -DSQLITE_ENABLE_UPDATE_DELETE_LIMIT=1 -DSQLITE_ENABLE_LOAD_EXTENSION
  -DSQLITE_ENABLE_JSON1 -DSQLITE_LIKE_DOESNT_MATCH_BLOBS -DSQLITE_THREADSAFE=1
  -DSQLITE_ENABLE_FTS3_TOKENIZER=1 -DSQLITE_USE_URI=1 -DSQLITE_MAX_SCHEMA_RETRY=25
  -DSQLITE_ENABLE_PREUPDATE_HOOK -DSQLITE_ENABLE_SESSION -DSQLITE_ENABLE_STMTVTAB
  -DSQLITE_MAX_VARIABLE_NUMBER=250000
)
SQLITE_CONFIGURE=(--enable-threadsafe --enable-load-extension --enable-fts4 --enable-fts5 --enable-json)
# Lo que esas opciones de configure definen al compilar.
SQLITE_DEFINICIONES=(-DSQLITE_ENABLE_FTS4 -DSQLITE_ENABLE_FTS5 -DSQLITE_ENABLE_MATH_FUNCTIONS -DNDEBUG)
compilar_sqlite() {
  local arbol obra=$1
  arbol="$(arbol_de sqlite3)"
  rm -rf "$obra"
  mkdir -p "$obra"
  cd "$obra"
  # El configure de SQLite no sabe compilar para mingw desde Linux (toma Windows por Unix). La
  # amalgama (sqlite3.c) se arma en Linux, con lemon y tclsh y las mismas opciones, de las que
  # depende la gramática; luego mingw la compila como DLL.
  "$arbol/configure" --disable-tcl --disable-readline --disable-editline "${SQLITE_CONFIGURE[@]}" \
    CFLAGS="${SQLITE_CFLAGS[*]}"
  make -j"$hilos" sqlite3.c sqlite3.h
  "$triplete-gcc-posix" "${SQLITE_CFLAGS[@]}" "${SQLITE_DEFINICIONES[@]}" -shared sqlite3.c \
    -o libsqlite3-0.dll -Wl,--out-implib,libsqlite3.dll.a
  install -m 0755 libsqlite3-0.dll "$prefijo/bin/"
  install -m 0644 libsqlite3.dll.a "$prefijo/lib/"
  install -m 0644 sqlite3.h sqlite3ext.h "$prefijo/include/"
  cat >"$prefijo/lib/pkgconfig/sqlite3.pc" <<EOF
prefix=$prefijo
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: SQLite
Description: SQL database engine
Version: $(cat "$arbol/VERSION")
Libs: -L\${libdir} -lsqlite3
Cflags: -I\${includedir}
EOF
}

# Qt base: Core, Gui, Widgets, Network, Sql (SQLite de arriba), PrintSupport y Test, con los
# complementos qwindows y qoffscreen (pruebas), las imágenes gif, ico y jpeg y TLS por
# schannel. Fuera lo que el programa no usa: D-Bus, Concurrent, Xml y ODBC (OpenGL no: sin él no
# compila el complemento qwindows de Qt 6.4).
compilar_qtbase() {
  local arbol
  arbol="$(arbol_de qt6-base)"
  # Debian quita de la fuente las cabeceras de Wintab (tabletas con lápiz; el programa atiende
  # QTabletEvent en la firma), que el complemento qwindows incluye: van las de Wine, con
  # scripts/windows/wintab/wintab.h delante.
  mkdir -p "$arbol/src/3rdparty/wintab/wine"
  install -m 0644 /usr/include/wine/wine/windows/wintab.h "$arbol/src/3rdparty/wintab/wine/"
  install -m 0644 /usr/include/wine/wine/windows/pktdef.h "$raiz/scripts/windows/wintab/wintab.h" \
    "$arbol/src/3rdparty/wintab/"
  cmake_windows "$arbol" "$1" \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
    -DFEATURE_system_sqlite=ON -DFEATURE_system_zlib=ON \
    -DFEATURE_sql_odbc=OFF -DFEATURE_dbus=OFF \
    -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF
}

# Un módulo de Qt más, sobre el Qt base del prefijo.
compilar_modulo_qt() {
  local paquete=$1 obra=$2
  shift 2
  cmake_windows "$(arbol_de "$paquete")" "$obra" -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF "$@"
}
# WebP y TIFF (las fotos que el programa acepta), con sus copias de libwebp y libtiff.
compilar_qtimageformats() { compilar_modulo_qt qt6-imageformats "$1" -DINPUT_webp=qt -DINPUT_tiff=qt; }

# Los textos propios de Qt en español son datos: los del paquete de Linux, la misma versión.
# qt_es carga también qtbase_es y qtmultimedia_es.
copiar_traducciones() {
  local t
  for t in qt_es qtbase_es qtmultimedia_es; do
    install -m 0644 "/usr/share/qt6/translations/$t.qm" "$prefijo/translations/"
  done
}

compilar_sodium() {
  configure_windows "$(arbol_de libsodium)" "$1"
  make -j"$hilos"
  make install
}

# Solo la biblioteca y su programa de línea de órdenes: sin PNG ni la interfaz de Qt.
compilar_zint() {
  cmake_windows "$(arbol_de zint)" "$1" -DZINT_USE_PNG=OFF -DZINT_USE_QT=OFF -DZINT_STATIC=OFF
}

# Solo cabeceras: se instalan con su archivo de CMake.
compilar_json() {
  cmake_windows "$(arbol_de nlohmann-json3)" "$1" -DJSON_BuildTests=OFF -DJSON_Install=ON
}

# aom (codifica y decodifica AV1) estática, dentro de la DLL de libavif, que el programa abre
# por su nombre.
compilar_aom() {
  cmake_windows "$(arbol_de aom)" "$1" -DBUILD_SHARED_LIBS=OFF \
    -DENABLE_DOCS=0 -DENABLE_EXAMPLES=0 -DENABLE_TESTDATA=0 -DENABLE_TESTS=0 -DENABLE_TOOLS=0
}

# libavif con aom y nada más: sin libyuv (las conversiones propias de libavif), sin programas.
compilar_avif() {
  local aom=SYSTEM
  case "$(version_de libavif)" in 0.*) aom=ON ;; esac
  cmake_windows "$(arbol_de libavif)" "$1" -DBUILD_SHARED_LIBS=ON -DAVIF_CODEC_AOM="$aom" \
    -DAVIF_LIBYUV=OFF -DAVIF_BUILD_APPS=OFF -DAVIF_BUILD_TESTS=OFF -DAVIF_BUILD_EXAMPLES=OFF
}

# QCoro: Core y Network.
# Con clang, como el programa: QCoro es una biblioteca estática con corrutinas propias, que g++ 12
# compila mal (los temporales de una espera), y van dentro del programa.
compilar_qcoro() {
  cmake_windows "$(arbol_de qcoro)" "$1" -DCMAKE_TOOLCHAIN_FILE="$raiz/cmake/mingw-w64-clang.cmake" \
    -DUSE_QT_VERSION=6 \
    -DBUILD_TESTING=OFF -DQCORO_BUILD_TESTING=OFF -DQCORO_BUILD_EXAMPLES=OFF \
    -DQCORO_WITH_QTDBUS=OFF -DQCORO_WITH_QTWEBSOCKETS=OFF -DQCORO_WITH_QTQUICK=OFF \
    -DQCORO_WITH_QML=OFF -DQCORO_WITH_QTTEST=OFF
}

# QtKeychain sobre el almacén de credenciales de Windows. Pasa /utf-8, una opción de MSVC, en
# todo Windows: g++ la toma por un archivo, y ya lee las fuentes como UTF-8.
compilar_keychain() {
  local arbol
  arbol="$(arbol_de qtkeychain)"
  sed -i 's|add_definitions( /utf-8 -DUNICODE )|add_definitions( -DUNICODE )|' "$arbol/qtkeychain/CMakeLists.txt"
  cmake_windows "$arbol" "$1" -DBUILD_WITH_QT6=ON -DUSE_CREDENTIAL_STORE=ON \
    -DBUILD_TRANSLATIONS=OFF -DBUILD_TEST_APPLICATION=OFF
}

# FreeType, que Poppler usa para dibujar las fuentes de los PDF: sin las bibliotecas opcionales
# (fuentes comprimidas con gzip, bzip2 o brotli, emojis en PNG, HarfBuzz), que un PDF no pide.
compilar_freetype() {
  cmake_windows "$(arbol_de freetype)" "$1" -DBUILD_SHARED_LIBS=ON \
    -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
    -DFT_DISABLE_BROTLI=ON
}

# libjpeg (la interfaz de la 6.2, como la de Debian) para las imágenes JPEG de los PDF, que
# QPdfWriter guarda así. Sin TurboJPEG ni la biblioteca estática.
compilar_jpeg() {
  cmake_windows "$(arbol_de libjpeg-turbo)" "$1" -DENABLE_SHARED=ON -DENABLE_STATIC=OFF -DWITH_TURBOJPEG=OFF
}

# libpng, para que pdftoppm de Poppler escriba PNG (las pruebas leen así los códigos de un PDF).
compilar_png() {
  cmake_windows "$(arbol_de libpng1.6)" "$1" -DPNG_SHARED=ON -DPNG_STATIC=OFF -DPNG_TESTS=OFF \
    -DPNG_EXECUTABLES=OFF
}

# pdfium dibuja los PDF del programa en Windows, donde QtPdf no se compila: el de la fuente de
# qtwebengine de Debian, el mismo que QtPdf lleva dentro en Linux, con scripts/windows/pdfium/. Se
# compila sobre una copia de su árbol con el parche para mingw (memoria alineada de Windows).
compilar_pdfium() {
  local obra=$1
  rm -rf "$obra"
  mkdir -p "$obra"
  cp -a "$(arbol_de qt6-webengine)/src/3rdparty/chromium" "$obra/chromium"
  patch -p1 -d "$obra/chromium/third_party/pdfium" <"$raiz/scripts/windows/pdfium/mingw.patch"
  cmake_windows "$raiz/scripts/windows/pdfium" "$obra/compilacion" -DCHROMIUM_RAIZ="$obra/chromium"
}

# Los programas de Poppler (pdftotext, pdffonts, pdfinfo, pdftoppm), con que las pruebas leen en
# Windows los PDF que arma el programa, y su biblioteca. Sin interfaces (Qt, glib, C++) ni
# pruebas; sin cairo, firmas (NSS), descargas (curl), JPEG 2000, perfiles de color (lcms), Boost
# ni TIFF. Las fuentes que un PDF no lleva las busca en la carpeta de fuentes de Windows.
compilar_poppler() {
  cmake_windows "$(arbol_de poppler)" "$1" -DBUILD_SHARED_LIBS=ON \
    -DENABLE_UTILS=ON -DENABLE_CPP=OFF -DENABLE_GLIB=OFF -DENABLE_GOBJECT_INTROSPECTION=OFF \
    -DENABLE_QT5=OFF -DENABLE_QT6=OFF -DENABLE_BOOST=OFF -DENABLE_LIBCURL=OFF \
    -DENABLE_DCTDECODER=libjpeg -DENABLE_LIBOPENJPEG=none -DENABLE_CMS=none -DENABLE_ZLIB=ON \
    -DWITH_Cairo=OFF -DWITH_NSS3=OFF -DENABLE_LIBPNG=ON -DWITH_TIFF=OFF -DFONT_CONFIGURATION=win32 \
    -DBUILD_GTK_TESTS=OFF -DBUILD_QT5_TESTS=OFF -DBUILD_QT6_TESTS=OFF -DBUILD_CPP_TESTS=OFF \
    -DBUILD_MANUAL_TESTS=OFF
}

# El lector de códigos de barras y QR con que las pruebas leen en Windows las etiquetas y facturas
# (el zbarimg de Linux): la biblioteca de zbar, estática, sin video ni interfaces, con la iconv de
# scripts/windows/zbar sobre las páginas de códigos de Windows (mingw-w64 no trae iconv), y un
# programa chico que abre el PNG con libpng y escribe lo leído como `zbarimg -q` (el de zbar abre
# la imagen con ImageMagick, que no se compila aquí).
compilar_zbar() {
  local arbol obra=$1 propio="$raiz/scripts/windows/zbar"
  arbol="$(arbol_de zbar)"
  [ -x "$arbol/configure" ] || (cd "$arbol" && autoreconf -fi)
  rm -rf "$obra"
  mkdir -p "$obra/iconv/include" "$obra/iconv/lib" "$obra/zbar"
  "$triplete-gcc-posix" -O2 -c "$propio/iconv.c" -o "$obra/iconv/iconv.o"
  "$triplete-ar" rcs "$obra/iconv/lib/libiconv.a" "$obra/iconv/iconv.o"
  cp "$propio/iconv.h" "$obra/iconv/include/"
  cd "$obra/zbar"
  "$arbol/configure" --host="$triplete" --prefix="$obra/instalada" --enable-static --disable-shared \
    CC="$triplete-gcc-posix" CPPFLAGS="-I$obra/iconv/include" LDFLAGS="-L$obra/iconv/lib" \
    --disable-video --disable-doc --disable-nls --without-imagemagick --without-graphicsmagick \
    --without-gtk --without-qt --without-qt5 --without-python --without-java --without-x \
    --without-xshm --without-xv --without-jpeg --without-dbus
  make -j"$hilos"
  make install
  "$triplete-gcc-posix" -O2 -std=c11 "$propio/zbarimg.c" -o "$prefijo/bin/zbarimg.exe" \
    -I"$obra/instalada/include" -I"$prefijo/include" -L"$obra/instalada/lib" -L"$obra/iconv/lib" \
    -L"$prefijo/lib" -lzbar -liconv -lpng16 -lz
}

# fuente_y_parte NOMBRE PAQUETE RESPALDO FUNCIÓN [SABOR]: trae la fuente y compila la parte, o la
# anota como no compilada si el archivo de Debian no da la fuente. SABOR va en el sello junto a la
# versión: cambiarlo (otras opciones de la misma versión) la compila de nuevo.
fuente_y_parte() {
  local nombre=$1 paquete=$2 respaldo=$3 funcion=$4 sabor=${5:-}
  if traer_fuente "$paquete" "$respaldo"; then
    parte "$nombre" "$(version_de "$paquete")${sabor:++$sabor}" "$funcion"
  else
    sin_compilar+=("$nombre: el archivo de Debian no da la fuente de $paquete (apt-get source falló; ver $registros/fuente-$paquete-*.log)")
  fi
}
hay() { [ -f "$sellos/$1" ]; }

echo "Prefijo de Windows: $prefijo ($hilos compilaciones a la vez)"

# Las DLL de ejecución de mingw (la biblioteca de C++, la de gcc y la de hilos) y zlib, de los
# paquetes de Debian: junto a las demás, para correr desde bin/ o copiarlas con el programa.
version_mingw="$(dpkg-query -W -f='${Version}' g++-mingw-w64-x86-64-posix)"
version_zlib="$(dpkg-query -W -f='${Version}' libz-mingw-w64-dev)"
dir_gcc="$(dirname "$("$triplete-g++-posix" -print-libgcc-file-name)")"
for dll in "$dir_gcc/libstdc++-6.dll" "$dir_gcc/libgcc_s_seh-1.dll" \
           "/usr/$triplete/lib/libwinpthread-1.dll" "/usr/$triplete/lib/zlib1.dll"; do
  cp -u "$dll" "$prefijo/bin/"
done

fuente_y_parte sqlite3 sqlite3 "" compilar_sqlite
hay sqlite3 || { echo "Sin SQLite no hay Qt Sql: nada más que hacer" >&2; exit 1; }
fuente_y_parte qtbase qt6-base "" compilar_qtbase
hay qtbase || { echo "Sin Qt base no hay nada más que hacer" >&2; exit 1; }
parte traducciones "$(dpkg-query -W -f='${Version}' qt6-translations-l10n)" copiar_traducciones
fuente_y_parte qtimageformats qt6-imageformats "" compilar_qtimageformats
sin_compilar+=("qtpdf: en Qt 6.4 vive en qtwebengine y se arma con el sistema de Chromium; su configuración solo admite en Windows MSVC o clang-cl con Visual Studio 2019 y el SDK de Windows 10, ninguna compilación cruzada, y pide Qt Quick y Qml. En Windows el programa llama directo al pdfium de esa misma fuente")

fuente_y_parte libsodium libsodium "" compilar_sodium
fuente_y_parte zint zint "" compilar_zint
fuente_y_parte nlohmann_json nlohmann-json3 "" compilar_json
# Las de Debian 12 de libavif, QCoro y QtKeychain pueden faltar en el archivo: entonces van las
# de Debian 13, que compilan con Qt 6.4.
fuente_y_parte aom aom "" compilar_aom
if hay aom; then
  fuente_y_parte libavif libavif "$siguiente" compilar_avif
else
  sin_compilar+=("libavif: falta aom, su codificador")
fi
fuente_y_parte qcoro qcoro "$siguiente" compilar_qcoro clang
fuente_y_parte qtkeychain qtkeychain "$siguiente" compilar_keychain
sin_compilar+=("quazip: con Qt 6 necesita Qt Core5Compat (QTextCodec), cuya fuente 6.4.2 no da el archivo de Debian. En Windows el ZIP de la factura lo arma zlib")
# Los PDF: libjpeg y libpng; pdfium sobre ellas para el programa, y FreeType y Poppler para las
# pruebas. Si el archivo ya no da la fuente de Debian 12, la de Debian 13 (salvo qtwebengine,
# que tiene que ser la del Qt de Linux).
fuente_y_parte freetype freetype "$siguiente" compilar_freetype
fuente_y_parte libjpeg libjpeg-turbo "$siguiente" compilar_jpeg
fuente_y_parte libpng libpng1.6 "$siguiente" compilar_png
# De qtwebengine (416 MB, todo Chromium) solo lo que pdfium usa: pdfium, el FreeType de Chromium,
# abseil y dos cabeceras de build/. Los parches de Debian no tocan esas carpetas. Tiene que ser la
# de Debian 12, la del QtPdf de Linux: sin respaldo.
c=src/3rdparty/chromium
rutas_pdfium=("$c/third_party/pdfium" "$c/third_party/freetype" "$c/third_party/abseil-cpp"
              "$c/build/build_config.h" "$c/build/buildflag.h")
if ! hay libjpeg || ! hay libpng; then
  sin_compilar+=("pdfium: falta libjpeg o libpng")
elif traer_fuente qt6-webengine "" "${rutas_pdfium[@]}"; then
  parte pdfium "$(version_de qt6-webengine)+$(cat "$raiz"/scripts/windows/pdfium/{CMakeLists.txt,fuentes.cmake,mingw.patch} "$raiz"/scripts/windows/pdfium/*/* | md5sum | cut -c1-8)" compilar_pdfium
else
  sin_compilar+=("pdfium: el archivo de Debian no da la fuente de qt6-webengine (ver $registros/fuente-qt6-webengine-*.log)")
fi
if hay freetype && hay libjpeg && hay libpng; then
  fuente_y_parte poppler poppler "$siguiente" compilar_poppler utiles2
else
  sin_compilar+=("poppler: falta FreeType, libjpeg o libpng")
fi
if hay libpng; then
  fuente_y_parte zbar zbar "$siguiente" compilar_zbar "$(cat "$raiz"/scripts/windows/zbar/* | md5sum | cut -c1-8)"
else
  sin_compilar+=("zbar: falta libpng")
fi
sin_compilar+=("benchmark: las pruebas de rendimiento no se compilan para Windows")

# --- Comprobación ---------------------------------------------------------------------------

# Un programa chico enlazado contra todo lo compilado corre en wine, sin pantalla: abre SQLite
# por QSQLITE (la misma DLL que la del programa), lee y escribe las imágenes, halla TLS y las
# traducciones, usa el llavero, sodium, zint, libavif, QCoro y JSON, y dibuja con pdfium un PDF
# de QPdfWriter por el código del programa (app/salida/pdf_pdfium.cpp). Se repite solo si alguna
# parte, el programa de prueba o ese código cambió.
comprobar() {
  local obra=$1
  rm -rf "$obra"
  cmake -G Ninja -S "$raiz/scripts/windows/comprobacion" -B "$obra" \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release
  cmake --build "$obra" --parallel "$hilos"
  # La fuente del PDF de prueba, junto al programa.
  install -m 0644 /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf "$obra/"
  export WINEPREFIX="$cache/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  # wine no pasa al programa las variables QT_ de Linux: las toma con el prefijo WINE.
  export WINEPATH="$prefijo/bin" WINEQT_QPA_PLATFORM=offscreen
  /usr/lib/wine/wine64 "$obra/comprobacion.exe"
  /usr/lib/wine/wineserver64 -w
  rm -rf "$WINEPREFIX"
}
huella="$({
  for s in "$sellos"/*; do [ "${s##*/}" = comprobacion ] || echo "${s##*/} $(cat "$s")"; done
  cat "$raiz"/scripts/windows/comprobacion/* "$raiz/app/salida/pdf_pdfium.cpp"
} | md5sum | cut -c1-12)"
parte comprobacion "$huella" comprobar
tr -d '\r' <"$registros/comprobacion.log" | grep -a -E '^(ok|falla)' | sed 's/^/   /' || true

# --- Resumen --------------------------------------------------------------------------------

echo
echo "Compilado para Windows en $prefijo:"
for p in "${compiladas[@]}"; do
  read -r nombre version resto <<<"$p"
  [ "$nombre" = comprobacion ] && continue
  printf '  %-16s %-28s (%s)\n' "$nombre" "$version" "$resto"
done
for p in "${previas[@]}"; do
  read -r nombre version <<<"$p"
  [ "$nombre" = comprobacion ] && continue
  printf '  %-16s %-28s (ya estaba)\n' "$nombre" "$version"
done
printf '  %-16s %-28s (paquete libz-mingw-w64-dev de Debian)\n' zlib "$version_zlib"
printf '  %-16s %-28s (DLL de ejecución de g++-mingw-w64-x86-64-posix)\n' mingw "$version_mingw"
for parte_debian in libavif qcoro qtkeychain freetype libjpeg-turbo libpng1.6 poppler zbar qt6-webengine; do
  if [ -f "$fuentes/$parte_debian/suite" ] && [ "$(cat "$fuentes/$parte_debian/suite")" != "$debian" ]; then
    echo "  ($parte_debian es la de Debian $(cat "$fuentes/$parte_debian/suite"): el archivo no dio la de $debian)"
  fi
done
# pdfium dibuja como el QtPdf de Linux solo si es la misma versión de qtwebengine.
version_qtpdf="$(dpkg-query -W -f='${Version}' libqt6pdf6 2>/dev/null || true)"
if hay pdfium && [ -n "$version_qtpdf" ] && [ "$version_qtpdf" != "$(version_de qt6-webengine)" ]; then
  echo "  Aviso: pdfium es de qtwebengine $(version_de qt6-webengine) y el QtPdf de este Linux de la $version_qtpdf: los PDF pueden no dibujarse igual"
fi
if [ ${#sin_compilar[@]} -gt 0 ]; then
  echo "No compilado:"
  for p in "${sin_compilar[@]}"; do
    echo "  $p"
  done
fi
printf 'Tiempo de esta corrida: %d min %02d s\n' $((SECONDS / 60)) $((SECONDS % 60))
