#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the emulator window need.
# Idempotent and quiet when everything is already there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build clang llvm lld clang-format clang-tidy
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libfreetype-dev fonts-dejavu-core fonts-dejavu-extra fonts-droid-fallback libpng-dev libsdl2-dev libxml2-dev
  libclang-rt-14-dev
  mingw-w64 wine64 fonts-wine xvfb xauth xdotool xclip libx11-dev xfonts-base
  pkg-config libgcab-dev libmspack-dev libexpat1-dev libboost-context-dev
  strace e2fsprogs mount util-linux
  xz-utils debian-archive-keyring
)

# One dpkg-query for all of them (one each costs a third of a second at every make run). A
# package dpkg has never heard of prints nothing, so it stays missing.
declare -A installed=()
while read -r name want ok state; do
  [ "$want $ok $state" = "install ok installed" ] && installed[$name]=1
done < <(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null || true)
missing=()
for p in "${packages[@]}"; do
  [ -n "${installed[$p]:-}" ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
