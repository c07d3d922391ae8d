#!/usr/bin/env bash
# Builds the Debian packages twice from the same tree and compares every
# .deb byte for byte. The second build runs later, under another time zone,
# locale and umask: none of it may reach the packages, whose times come from
# debian/changelog (SOURCE_DATE_EPOCH).
#   check-reproducible.sh [WORK_DIR]      (default: build/reproducible)
# Exit 0 when every .deb is identical, 1 when one differs.
# Both builds compile everything: the compiler cache is off for them, even
# when the calling shell asks for it, or the second build would only copy
# the first one's objects back.
set -euo pipefail
unset CMAKE_CXX_COMPILER_LAUNCHER CMAKE_C_COMPILER_LAUNCHER
export CCACHE_DISABLE=1
here=$(cd "$(dirname "$0")" && pwd)
work=${1:-$here/../build/reproducible}
mkdir -p "$work"
work=$(cd "$work" && pwd)

"$here/build-package.sh" "$work/out" >"$work/first.log" 2>&1 ||
  { tail -n 30 "$work/first.log"; exit 1; }
rm -rf "$work/first"
mkdir "$work/first"
mv "$work"/out/*.deb "$work/first/"

(
  umask 0002
  export TZ=Pacific/Kiritimati LC_ALL=C.UTF-8 LANG=C.UTF-8
  "$here/build-package.sh" "$work/out"
) >"$work/second.log" 2>&1 || { tail -n 30 "$work/second.log"; exit 1; }

(cd "$work" && sha256sum first/*.deb out/*.deb)
status=0
for first in "$work"/first/*.deb; do
  name=$(basename "$first")
  second=$work/out/$name
  if [ ! -e "$second" ]; then
    echo "DIFFERS $name: the second build made no such package"
    status=1
  elif cmp -s "$first" "$second"; then
    echo "same    $(sha256sum "$first" | cut -c1-16)  $name"
  else
    echo "DIFFERS $name"
    status=1
  fi
done
[ $status -eq 0 ] && echo "reproducible: every .deb is byte for byte the same"
exit $status
