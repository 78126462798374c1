#!/usr/bin/env bash
# Instala con apt-get los paquetes de Debian nombrados que aún no están instalados; si ya están
# todos, no descarga nada. Lo usan instalar-dependencias.sh y qt-windows.sh.
#   instalar-paquetes.sh PAQUETE...
set -euo pipefail

faltantes=()
for p in "$@"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    faltantes+=("$p")
  fi
done

if [ ${#faltantes[@]} -eq 0 ]; then
  exit 0
fi

# sudo limpia el entorno: DEBIAN_FRONTEND va en la misma orden, así debconf tampoco pregunta
# nada en la terminal cuando quien instala no es root.
SUDO=(env DEBIAN_FRONTEND=noninteractive)
if [ "$(id -u)" -ne 0 ]; then
  SUDO=(sudo env DEBIAN_FRONTEND=noninteractive)
fi
# Sin listas de paquetes apt-get install no encuentra nada: se actualizan una vez.
if [ -z "$(ls -A /var/lib/apt/lists 2>/dev/null | grep -v -e '^lock$' -e '^partial$' || true)" ]; then
  "${SUDO[@]}" apt-get update
fi
echo "Instalando: ${faltantes[*]}"
if ! "${SUDO[@]}" apt-get install -y --no-install-recommends "${faltantes[@]}"; then
  "${SUDO[@]}" apt-get update
  "${SUDO[@]}" apt-get install -y --no-install-recommends "${faltantes[@]}"
fi
