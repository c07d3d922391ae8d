#!/usr/bin/env bash
# make install, then make uninstall, into a DESTDIR that already holds other
# programs' files in the same folders: afterwards the tree is exactly as it
# was before, theirs kept, nothing of Parvix's left.
#   uninstall_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(realpath "$1")
source=$(realpath "$2")

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
root=$tmp/root
mkdir -p "$root/usr/bin" "$root/usr/share/applications" "$root/usr/share/man/man1" \
  "$root/usr/share/doc/other"
echo other >"$root/usr/bin/other"
echo other >"$root/usr/share/applications/other.desktop"
echo other >"$root/usr/share/doc/other/README"
echo other >"$root/usr/share/man/man1/other.1.gz"
before=$(cd "$root" && find . | sort)

# What make install and make uninstall run, with the install list kept
# beside this test instead of in the build folder.
DESTDIR=$root cmake --install "$build" --prefix /usr --strip >/dev/null
cp "$build/install_manifest.txt" "$tmp/installed_files.txt"
[ -x "$root/usr/bin/parvix-cli" ] || { echo "FAILED: make install installed no parvix-cli" >&2; exit 1; }
DESTDIR=$root "$source/scripts/uninstall.sh" "$tmp/installed_files.txt" /usr >/dev/null

after=$(cd "$root" && find . | sort)
if [ "$before" != "$after" ]; then
  echo "FAILED: the tree differs after uninstall:" >&2
  diff <(echo "$before") <(echo "$after") >&2 || true
  exit 1
fi
[ ! -e "$tmp/installed_files.txt" ] || { echo "FAILED: the install list is left behind" >&2; exit 1; }
echo "make uninstall removed exactly what make install installed"
