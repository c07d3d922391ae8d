#!/usr/bin/env bash
# The installed program away from its source tree: installs the build into a
# temporary DESTDIR, moves the installed tree elsewhere, and runs it in a
# private mount namespace where the source and build folders are hidden under
# empty file systems. Exit 77 (skipped) where no mount namespace can be made.
#   installed_program_test.sh BUILD_DIR SOURCE_DIR VERSION
set -euo pipefail
build=$(realpath "$1")
source=$(realpath "$2")
version=$3
here=$(dirname "$(realpath "$0")")

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
case "$tmp/" in "$source"/* | "$build"/*)
  echo "the temporary folder $tmp lies inside the folders to hide" >&2
  exit 1
  ;;
esac

DESTDIR="$tmp/destdir" cmake --install "$build" --prefix /usr --strip >/dev/null
# Moved after install: the programs must find their helpers relative to
# themselves, not at the prefix they were installed for.
mv "$tmp/destdir/usr" "$tmp/installed"
cp "$here/installed_checks.sh" "$tmp/"
# A sanitizer build reads its leak suppressions from the source tree, which
# the checks hide: they get a copy.
if [[ ${LSAN_OPTIONS:-} =~ suppressions=([^:]+) ]]; then
  cp "${BASH_REMATCH[1]}" "$tmp/leak_suppressions.txt"
  export LSAN_OPTIONS=${LSAN_OPTIONS/"${BASH_REMATCH[1]}"/"$tmp/leak_suppressions.txt"}
fi

inside=(bash "$tmp/installed_checks.sh" "$tmp" "$source" "$build" "$version")
if [ "$(id -u)" -eq 0 ] && unshare --mount --propagation private true 2>/dev/null; then
  exec unshare --mount --propagation private "${inside[@]}"
elif unshare --user --map-root-user --mount --propagation private true 2>/dev/null; then
  exec unshare --user --map-root-user --mount --propagation private "${inside[@]}"
fi
echo "this machine refuses a private mount namespace (needs root or user namespaces)"
exit 77
