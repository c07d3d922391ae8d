#!/usr/bin/env bash
# The checks of installed_program_test.sh, run inside its private mount
# namespace:  installed_checks.sh TMP SOURCE_DIR BUILD_DIR VERSION
set -euo pipefail
tmp=$1
source=$2
build=$3
version=$4
installed=$tmp/installed

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

# Out of reach: each folder hidden under an empty file system, and no
# working folder inside them.
cd /
mount -t tmpfs -o size=64k parvix-hidden "$source"
[ -d "$build" ] && mount -t tmpfs -o size=64k parvix-hidden "$build"
[ -z "$(ls -A "$source")" ] || fail "the source folder is still visible"
[ ! -e "$build/app/parvix-cli" ] || fail "the build folder is still visible"
export PATH=/usr/bin:/bin

# The installed tree holds what a desktop expects.
for file in bin/parvix bin/parvix-cli libexec/parvix/deltree \
  share/applications/org.parvix.parvix.desktop share/metainfo/org.parvix.parvix.metainfo.xml \
  share/icons/hicolor/scalable/apps/parvix.svg share/icons/hicolor/48x48/apps/parvix.png \
  share/man/man1/parvix.1.gz share/man/man1/parvix-cli.1.gz \
  share/bash-completion/completions/parvix-cli share/doc/parvix/copyright \
  share/doc/parvix/README.md share/doc/parvix/cli.md share/doc/parvix/changelog.gz; do
  [ -s "$installed/$file" ] || fail "$file is not installed"
done
grep -qx "Exec=parvix" "$installed/share/applications/org.parvix.parvix.desktop" ||
  fail "the desktop entry does not start parvix"

cli=$installed/bin/parvix-cli
export PARVIX_HOME=$tmp/home
work=$tmp/work
mkdir -p "$work/pieces" "$work/back" "$PARVIX_HOME"

[ "$("$cli" --version)" = "parvix-cli $version" ] || fail "--version: $("$cli" --version)"
# Stripped, as a distribution ships them.
for program in bin/parvix bin/parvix-cli libexec/parvix/deltree; do
  if readelf -S "$installed/$program" | grep -q '\.debug_info'; then
    fail "$program is not stripped"
  fi
done

# Split, info from any split file, join from another, and compare.
head -c 3000000 /dev/urandom >"$work/data.bin"
"$cli" split "$work/data.bin" --to "$work/pieces" --yes 2>"$tmp/err" || fail "split: $(cat "$tmp/err")"
[ "$(ls "$work/pieces")" = "$(printf 'data.001\ndata.002\ndata.003')" ] || fail "split files: $(ls "$work/pieces")"
"$cli" info "$work/pieces/data.003" >"$tmp/out" || fail "info: $(cat "$tmp/out")"
grep -qx "Complete: yes" "$tmp/out" || fail "info: $(cat "$tmp/out")"
"$cli" info --json "$work/pieces/data.002" >"$tmp/out" || fail "info --json: $(cat "$tmp/out")"
grep -q '"stored_name":"data.bin","stored_size":3000000,' "$tmp/out" || fail "info --json: $(cat "$tmp/out")"
grep -q '"complete":true,"why":null,"kept":null,"recovery":null}$' "$tmp/out" || fail "info --json: $(cat "$tmp/out")"
"$cli" join "$work/pieces/data.002" --to "$work/back" 2>"$tmp/err" || fail "join: $(cat "$tmp/err")"
cmp "$work/data.bin" "$work/back/data.bin" || fail "the rebuilt file differs"

# The floppy erase runs the installed helper: a full 1.44 MB floppy (a
# tmpfs) as drive a:, erased to take the split file.
mkdir "$tmp/floppy"
mount -t tmpfs -o size=1440k parvix-floppy "$tmp/floppy"
ln -s "$tmp/floppy" "$PARVIX_HOME/drives/a:"
head -c 1000000 /dev/urandom >"$tmp/floppy/old.bin"
head -c 730062 /dev/urandom >"$work/small.bin"
"$cli" split "$work/small.bin" --to "$tmp/floppy" --size 720K --yes --erase-floppy 2>"$tmp/err" ||
  fail "split onto the floppy: $(cat "$tmp/err")"
grep -qx 'parvix-cli: Split Finished:  1 files were created in "a:\\"' "$tmp/err" || fail "floppy: $(cat "$tmp/err")"
[ "$(ls "$tmp/floppy")" = "small.001" ] || fail "floppy holds: $(ls "$tmp/floppy")"

# The window starts from the installed tree and paints itself. The minimal
# platform draws without a display and, asked to, saves each painted
# picture of the window as output<n>.png in the working folder.
mkdir "$tmp/window"
cd "$tmp/window"
# The first picture, once written whole (a PNG ends with its IEND chunk).
painted() { [ -s output0000.png ] && [ "$(tail -c 8 output0000.png | head -c 4)" = IEND ]; }
PARVIX_HOME=$tmp/window-home QT_QPA_PLATFORM=minimal QT_DEBUG_BACKINGSTORE=1 \
  "$installed/bin/parvix" 2>"$tmp/window.err" &
window=$!
for _ in $(seq 600); do
  painted && break
  kill -0 "$window" 2>/dev/null || fail "the window ended: $(cat "$tmp/window.err")"
  sleep 0.1
done
painted || fail "the window painted nothing in 60 s: $(cat "$tmp/window.err")"
kill -0 "$window" 2>/dev/null || fail "the window ended after its first paint"
kill "$window"
wait "$window" 2>/dev/null || true
# The picture is the main window's client area, 507 pixels wide.
width=$(od -An -j16 -N4 -tu1 output0000.png | awk '{print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4}')
[ "$width" = 507 ] || fail "the window's picture is $width pixels wide"
[ -L "$tmp/window-home/drives/c:" ] || fail "the window made no drive map"
echo "installed program: split, info, join, floppy erase and window all ran from $installed"
