#!/usr/bin/env bash
# Installs every Debian package botforge needs to build, test and play.
# Idempotent: does nothing when everything is present.
set -euo pipefail

PACKAGES=(
  cmake g++ make ninja-build pkg-config
  libsdl2-dev libsdl2-mixer-dev libepoxy-dev libglm-dev nlohmann-json3-dev
  libtweeny-dev libimgui-dev libbullet-dev librecast-dev libstb-dev libtinygltf-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  fonts-dejavu-core xvfb xauth libgl1-mesa-dri
  clang libclang-rt-14-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "install-deps: run as root or install sudo" >&2; exit 1; }
  SUDO=sudo
fi
echo "install-deps: installing ${missing[*]}"
$SUDO apt-get update
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
