#!/usr/bin/env bash
# Builds the Debian packages parvix-cli and parvix (and their -dbgsym) with
# dpkg-buildpackage, from a copy of the source tree (what git tracks, plus
# new files it does not ignore), so the tree itself stays clean:
#   build-package.sh OUT_DIR
# The .debs, .buildinfo and .changes land in OUT_DIR. The copy always sits at
# OUT_DIR/parvix, so two builds into the same OUT_DIR see the same paths.
# CMAKE_CXX_COMPILER_LAUNCHER=ccache in the environment makes the build use
# the compiler cache. OUT_DIR may lie in an ignored folder of the tree
# (make package uses build/package).
set -euo pipefail
source=$(cd "$(dirname "$0")/.." && pwd)
out=$1
mkdir -p "$out"
out=$(cd "$out" && pwd)

tree=$out/parvix
rm -rf "$tree" "$out"/parvix*_*.deb "$out"/parvix_*.buildinfo "$out"/parvix_*.changes
mkdir "$tree"
git -C "$source" ls-files -z --cached --others --exclude-standard |
  (cd "$source" && xargs -0 sh -c 'for f; do [ -e "$f" ] && printf "%s\0" "$f"; done' sh) |
  tar -C "$source" --null -T - -cf - | tar -C "$tree" -xf -

# Binary packages only, unsigned; dpkg-buildpackage takes SOURCE_DATE_EPOCH
# from debian/changelog and the build flags from dpkg-buildflags.
(cd "$tree" && nice -n 10 dpkg-buildpackage -us -uc -b -j2)
rm -rf "$tree"
ls "$out"/parvix*.deb
