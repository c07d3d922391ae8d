#!/usr/bin/env bash
# Installs the Debian packages Parvix needs to build, test and run;
# `install-deps.sh package` adds what `make package` needs.
# Idempotent: prints nothing and touches nothing when every package is there.
set -euo pipefail

packages=(
  g++ cmake ninja-build make pkg-config
  qt6-base-dev libgtest-dev libgmock-dev
  libsimpleini-dev libcli11-dev libssl-dev nlohmann-json3-dev
  zip tar time
  xvfb xauth imagemagick
  clang libclang-rt-14-dev
)
# make package: the .deb (dpkg-shlibdeps, file) and the checks a distribution
# makes of it.
if [ "${1:-}" = package ]; then
  packages+=(dpkg-dev file desktop-file-utils appstream lintian)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
