#!/usr/bin/env bash
# Installs the Debian packages the build, the client and the tests need, when they are missing.
# Idempotent and quiet when everything is present.
set -euo pipefail

PKGS=(
  build-essential cmake ninja-build ccache pkg-config clang-format clang libclang-rt-14-dev
  dpkg-dev patch xz-utils libtolua++5.1-dev
  libcurl4-openssl-dev libssl-dev libwebsockets-dev
  libtinyxml2-dev rapidjson-dev libminizip-dev libpcre3-dev uthash-dev zlib1g-dev
  libpng-dev libjpeg-dev libwebp-dev libtiff-dev
  libfreetype-dev libfontconfig-dev fonts-dejavu-core
  libsdl2-dev libgles-dev libegl-dev libgl1-mesa-dri
  libopenal-dev libsndfile1-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth x11-utils python3
  python3-websockets openssl curl
)

missing=()
for p in "${PKGS[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
