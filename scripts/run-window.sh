#!/usr/bin/env bash
# Starts the window program; without a display it runs under a virtual one.
set -euo pipefail
build=${1:-build}
program="$build/app/parvix"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found (DISPLAY and WAYLAND_DISPLAY are unset): starting under xvfb-run." >&2
  exec xvfb-run -a -s "-screen 0 1024x768x24" "$program" "${@:2}"
fi
exec "$program" "${@:2}"
