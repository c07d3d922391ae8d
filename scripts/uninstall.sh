#!/usr/bin/env bash
# Removes what one make install installed: every file in its list (CMake's
# install manifest, DESTDIR included), then the folders of Parvix's own
# (named parvix) that this left empty. Folders shared with other programs
# (bin, share/applications, ...) stay, even when empty.
#   uninstall.sh INSTALLED_FILES
set -euo pipefail
list=$1
[ -f "$list" ] || { echo "uninstall.sh: no $list: nothing was installed from this build" >&2; exit 1; }
while IFS= read -r file; do
  [ -n "$file" ] || continue
  if [ -e "$file" ] || [ -L "$file" ]; then
    rm -f -- "$file"
    echo "removed $file"
  fi
  folder=$(dirname "$file")
  if [ "$(basename "$folder")" = parvix ] && rmdir -- "$folder" 2>/dev/null; then
    echo "removed $folder/"
  fi
done <"$list"
rm -f -- "$list"
