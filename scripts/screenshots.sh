#!/usr/bin/env bash
# Takes the README's pictures of the window under a virtual display, driven
# with the keyboard alone as a user would:
#   scripts/screenshots.sh [build]
# A split of 216 split files at its end, the status at "216 of 216" and the
# "Split Finished" box naming a long destination, at scale 1 and at scale 2:
# docs/screenshot-split-finished.png and docs/screenshot-split-finished-scale2.png.
# Needs scripts/install-deps.sh run (Xvfb, xdotool, ImageMagick).
set -euo pipefail
build=$(realpath "${1:-build}")
docs=$(realpath "$(dirname "$0")/../docs")

if [ -z "${PARVIX_SCREENSHOT_SCALE:-}" ]; then
  for scale in ${PARVIX_SCREENSHOT_SCALES:-1 2}; do
    PARVIX_SCREENSHOT_SCALE=$scale xvfb-run -a \
      -s "-screen 0 $((800 * scale))x$((560 * scale))x24 -dpi 96" "$0" "$build"
  done
  exit 0
fi

scale=$PARVIX_SCREENSHOT_SCALE
suffix=$([ "$scale" = 1 ] && echo "" || echo "-scale$scale")
work=$(mktemp -d)
trap 'kill "${program:-0}" 2>/dev/null || true; rm -rf "$work"' EXIT

# Drive c: is a folder of its own; the source folder holds one file of
# 215 KB and 500 bytes: 216 split files of 1 KB.
export PARVIX_HOME=$work/home
c_root=$work/c
mkdir -p "$PARVIX_HOME/drives" "$c_root/downloads"
ln -s "$c_root" "$PARVIX_HOME/drives/c:"
destination='Backups\2026-12 quarterly reports of the accounts department\copies for the floppy disks kept in the archive room\second set'
mkdir -p "$c_root/${destination//\\//}"
head -c $((215 * 1024 + 500)) /dev/urandom >"$c_root/downloads/report.pdf"
printf '[Settings]\r\nsrc dir=c:\\downloads\r\ndest dir=c:\\%s\r\n' "$destination" \
  >"$PARVIX_HOME/wparvix95.ini"

cd "$c_root/downloads"
QT_SCALE_FACTOR=$scale "$build/app/parvix" &
program=$!
window=$(xdotool search --sync --name 'Parvix for Windows 95' | head -1)
xdotool windowfocus --sync "$window"
keys() { xdotool key --delay 150 "$@"; }
# Focus starts on the source drive: Tab twice reaches the file list of one
# file, which chooses it; four more reach the checked size option.
keys Tab Tab Tab Tab Tab Tab Down Tab 1 Tab space
xdotool search --sync --name 'Split files?' >/dev/null
keys Return  # "Do you want to create 216 split files ...?" Yes
xdotool search --sync --name 'Split Finished' >/dev/null
sleep 1  # the box and the window painted
import -window root "$docs/screenshot-split-finished$suffix.png"
keys Return
