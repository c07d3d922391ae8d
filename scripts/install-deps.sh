#!/usr/bin/env bash
# Installs the Debian packages one use of Parvix needs:
#   scripts/install-deps.sh [test]  build and run the tests (the default)
#   scripts/install-deps.sh run     the above, and a virtual display for the window
#   scripts/install-deps.sh bench   the above, and /usr/bin/time and openssl for the bench
#   scripts/install-deps.sh fuzz    the above, and clang with its fuzzing runtime
#   scripts/install-deps.sh package the above, and the .deb's tools and checkers
# Several groups may be named at once. Idempotent: prints nothing and
# touches nothing when every package is there.
set -euo pipefail

# The build, the archivers and the recovery-file tool the tests run, and the
# window's narrow face (Liberation Sans Narrow), whose widths the window tests
# measure.
test_packages=(
  g++ cmake ninja-build make pkg-config
  qt6-base-dev libgtest-dev libgmock-dev
  libcli11-dev libssl-dev libmount-dev nlohmann-json3-dev zlib1g-dev
  zip tar par2 fonts-liberation
)
# xvfb-run (it needs xauth) when there is no display; imagemagick's import
# takes pictures of the window on it, and xdotool types and clicks there.
run_packages=(xvfb xauth imagemagick xdotool)
bench_packages=(time openssl)
fuzz_packages=(clang libclang-rt-dev)
# make package: the .deb (dpkg-shlibdeps, file) and the checks a
# distribution makes of it.
package_packages=(dpkg-dev debhelper fakeroot file desktop-file-utils appstream lintian)

packages=("${test_packages[@]}")
for group in "${@:-test}"; do
  case "$group" in
    test) ;;
    run) packages+=("${run_packages[@]}") ;;
    bench) packages+=("${bench_packages[@]}") ;;
    fuzz) packages+=("${fuzz_packages[@]}") ;;
    package) packages+=("${package_packages[@]}") ;;
    *)
      echo "usage: $0 [test|run|bench|fuzz|package]..." >&2
      exit 2
      ;;
  esac
done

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
