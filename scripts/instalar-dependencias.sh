#!/usr/bin/env bash
# Instala (o confirma) todo lo que Nuvra necesita para compilar, probar y ejecutarse
# en Debian 12. Es idempotente: si todo ya está instalado no descarga nada.
set -euo pipefail

PAQUETES=(
  # Compilación
  cmake ninja-build g++ ccache pkg-config lld
  # El compilador de las tres compilaciones, con las bibliotecas de sus sanitizadores y el
  # simbolizador que pone nombre y línea a sus informes
  clang-16 libclang-rt-16-dev llvm-16
  # Qt 6 y sus módulos
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n libqt6sql6-sqlite
  qt6-pdf-dev qt6-image-formats-plugins qt6-positioning-dev
  libgl-dev
  # Corrutinas, JSON, almacén seguro
  qcoro-qt6-dev nlohmann-json3-dev qtkeychain-qt6-dev
  # Códigos de barras, imágenes, ZIP, cifrado, impresión, deflate (el PNG de la cinta)
  libzint-dev libavif-dev libquazip1-qt6-dev libsodium-dev libcups2-dev zlib1g-dev
  # fontconfig, que Qt ya usa: el programa le adelanta la lectura de su configuración
  libfontconfig-dev
  # Servidor de impresión local de la prueba de CUPS (cupsd en primer plano, lpadmin, lpstat)
  cups cups-client
  # Fuentes que se compilan dentro de los recursos del programa
  fonts-material-design-icons-iconfont fonts-roboto
  # La de respaldo para los caracteres que Roboto no tiene (flechas, símbolos): sin ella,
  # fontconfig toma la primera que haya en el sistema, distinta en cada equipo
  fonts-dejavu-core
  # Fuentes de los PDF (medidas de Helvetica y Courier) y lectura de PDF en las pruebas
  fonts-liberation2 poppler-utils
  # Lectura de los códigos de barras y QR de las etiquetas en las pruebas
  zbar-tools
  # Comprobación de las fuentes en `make test` (co_await sin temporales)
  python3
  # Pruebas de rendimiento
  libbenchmark-dev
  # Las cabeceras de SQLite: la lectura directa de la base local y el ancla de sus pruebas
  # (las mismas sentencias con sqlite3 a secas)
  libsqlite3-dev
  # Comprobación de las unidades de Windows del lanzador (`make windows-check`)
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
)

bash "$(dirname "$0")/instalar-paquetes.sh" "${PAQUETES[@]}"
