#!/usr/bin/env bash
# Lo que vive un usuario nuevo: un Debian 12 recién instalado (debootstrap de bookworm, con solo
# git, make, ca-certificates y sudo), un clon del último commit y las dos órdenes del README.
# Corre `make test` como un usuario con sudo (que instala los paquetes por sudo) y después como
# root, y dice al final cómo salió cada una y si las pruebas dejaron carpetas en /tmp o en la
# carpeta temporal de la compilación (falla si dejaron alguna). Se corre a mano, como root, cada vez que cambia el
# script de instalación o el montaje de las pruebas; tarda lo que dos compilaciones en frío.
#
# Uso: sudo scripts/probar-maquina-nueva.sh [CARPETA]   (por omisión, build/maquina-nueva)
# Variables: ESPEJO (el espejo de Debian; por omisión deb.debian.org), CONSERVAR=1 deja la
# carpeta al terminar (por omisión se borra).
set -euo pipefail

raiz_proyecto=$(cd "$(dirname "$0")/.." && pwd)
destino=${1:-$raiz_proyecto/build/maquina-nueva}
espejo=${ESPEJO:-http://deb.debian.org/debian}
usuario=cajero

if [ "$(id -u)" -ne 0 ]; then
  echo "Hace falta root (debootstrap y chroot): sudo $0 $*" >&2
  exit 2
fi
if ! command -v debootstrap >/dev/null; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends debootstrap
fi

montados=()
desmontar() {
  for ((i = ${#montados[@]} - 1; i >= 0; i--)); do umount -l "${montados[$i]}" 2>/dev/null || true; done
  if [ "${CONSERVAR:-0}" != 1 ] && [ -d "$destino" ]; then rm -rf --one-file-system "$destino"; fi
}
trap desmontar EXIT

if [ -e "$destino" ]; then
  echo "La carpeta $destino ya existe; bórrela o elija otra." >&2
  trap - EXIT
  exit 2
fi

echo "== debootstrap bookworm en $destino"
debootstrap --variant=minbase bookworm "$destino" "$espejo"
for m in proc sys dev dev/pts; do
  mkdir -p "$destino/$m"
  mount --bind "/$m" "$destino/$m"
  montados+=("$destino/$m")
done
cp /etc/resolv.conf "$destino/etc/resolv.conf"

dentro() { chroot "$destino" /usr/bin/env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin TERM=dumb "$@"; }

echo "== git, make, ca-certificates y sudo"
dentro bash -c 'apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y git make ca-certificates sudo'
dentro useradd --create-home --shell /bin/bash "$usuario"
echo "$usuario ALL=(ALL) NOPASSWD: ALL" >"$destino/etc/sudoers.d/$usuario"
chmod 0440 "$destino/etc/sudoers.d/$usuario"

# El clon sale del último commit del proyecto, como lo haría de su repositorio.
git clone --quiet --no-hardlinks "$raiz_proyecto" "$destino/home/$usuario/nuvra"
git clone --quiet --no-hardlinks "$raiz_proyecto" "$destino/root/nuvra"
dentro chown -R "$usuario:$usuario" "/home/$usuario/nuvra"

resultado_usuario=fallo
resultado_root=fallo
echo "== make test como $usuario (con sudo)"
if dentro sudo -u "$usuario" -H bash -lc 'cd ~/nuvra && make test'; then resultado_usuario=pasó; fi
echo "== make test como root"
if dentro bash -lc 'cd /root/nuvra && make test'; then resultado_root=pasó; fi

# Cada programa de prueba borra sus carpetas (y las de sus hijos) al salir: nada de las pruebas
# queda en la carpeta temporal del sistema ni en la de la compilación.
sobras=$( (find "$destino/tmp" -mindepth 1 -maxdepth 1 -name 'nuvra-*'
           find "$destino/home/$usuario/nuvra/build/temporales" "$destino/root/nuvra/build/temporales" \
             -mindepth 1 -maxdepth 1) 2>/dev/null | sed "s|^$destino||")

echo
echo "make test en un Debian 12 nuevo:"
echo "  como $usuario (con sudo): $resultado_usuario"
echo "  como root:              $resultado_root"
if [ -n "$sobras" ]; then
  echo "  carpetas que las pruebas dejaron:"
  printf '    %s\n' $sobras
else
  echo "  carpetas que las pruebas dejaron: ninguna"
fi
[ "$resultado_usuario" = pasó ] && [ "$resultado_root" = pasó ] && [ -z "$sobras" ]
