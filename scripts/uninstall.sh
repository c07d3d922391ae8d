#!/usr/bin/env bash
# Removes what one make install installed: every file in its list (CMake's
# install manifest), under DESTDIR when that is set as it was for the
# install, then each folder this leaves empty, up to the prefix. A folder
# that still holds anything stays (an empty folder that was there before
# the install goes too: the manifest does not tell them apart).
#   [DESTDIR=...] uninstall.sh INSTALLED_FILES PREFIX
set -euo pipefail
list=$1
prefix=${DESTDIR:-}$2
[ -f "$list" ] || { echo "uninstall.sh: no $list: nothing was installed from this build" >&2; exit 1; }
destdir=${DESTDIR:-}
# The manifest's last line has no line feed.
while IFS= read -r file || [ -n "$file" ]; do
  [ -n "$file" ] || continue
  file=$destdir$file
  case "$file" in "$prefix"/*) ;; *)
    echo "uninstall.sh: $file lies outside $prefix; left alone" >&2
    continue
    ;;
  esac
  if [ -e "$file" ] || [ -L "$file" ]; then
    rm -f -- "$file"
    echo "removed $file"
  fi
  folder=$(dirname "$file")
  while [ "$folder" != "$prefix" ] && rmdir -- "$folder" 2>/dev/null; do
    echo "removed $folder/"
    folder=$(dirname "$folder")
  done
done <"$list"
rm -f -- "$list"
