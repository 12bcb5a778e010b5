#!/usr/bin/env bash
# Installs the Debian packages the client builds and tests with. Safe to run
# again: packages already present are left alone.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config make
  libgtest-dev libgmock-dev libbenchmark-dev
  libcli11-dev nlohmann-json3-dev libssl-dev libutfcpp-dev
  liblua5.4-dev libarchive-dev zlib1g-dev libcurl4-openssl-dev libcpp-httplib-dev libasio-dev libpugixml-dev
  libstb-dev libvorbis-dev clang-14 libclang-rt-14-dev
  zip unzip libarchive-tools python3
  curl
)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if [ "${#missing[@]}" -eq 0 ]; then
  exit 0
fi

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  as_root=(sudo)
fi
echo "Installing: ${missing[*]}"
"${as_root[@]}" apt-get update
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
