#!/bin/sh
# Groups engine/ into run/ (operation, channels, data copy, hash feed), set/
# (what a set is, and the checks split and join both use), split/ and join/,
# with go_command at its root. Idempotent: a file already in its group is
# left alone, so the script may run again after branches that add or edit
# engine files are merged. It moves with `git mv`, rewrites every
# #include "engine/..." of a moved file in the whole tree (tests, app and
# fuzz targets included) and the paths DEVELOPERS.md names, and makes the
# engine's CMake glob take in the group folders. Files the table does not
# name are listed at the end and stay where they are: add them to the table.
#
# Run from anywhere inside the work tree: scripts/regroup-engine.sh
set -eu

cd "$(git rev-parse --show-toplevel)"

# stem (engine/<stem>.h and .cpp) -> group folder under engine/
table='
operation run
step_channels run
data_copy run
copy_steps run
hash_feed run
refusal run
channel_roles run
set_files set
set_folder set
set_check set
set_repair set
checksum_io set
path_checks set
hidden_name set
split split
split_plan split
split_size split
size_option split
split_room split
split_disks split
split_guards split
split_source_check split
split_checksums split
split_recovery split
recovery_shares split
join join
join_guards join
join_checksums join
join_repair join
join_floppy_repair join
kept_join join
rebuilt_file join
hidden_rebuilt_file join
join_state join
rejoin_batch_name join
deletion_checks join
'

# Stems kept at the root of engine/.
root_stems='go_command'

echo "$table" | while read -r stem group; do
  [ -n "$stem" ] || continue
  for ext in h cpp; do
    old="engine/$stem.$ext"
    new="engine/$group/$stem.$ext"
    if [ -e "$old" ] && [ ! -e "$new" ]; then
      mkdir -p "engine/$group"
      git mv "$old" "$new"
    fi
  done
done

# Every moved header, rewritten wherever it is included or named. Built from
# what is on disk, so a second run rewrites what a merge brought back.
sed_script=$(mktemp)
trap 'rm -f "$sed_script"' EXIT
for header in engine/run/*.h engine/set/*.h engine/split/*.h engine/join/*.h; do
  [ -e "$header" ] || continue
  stem=$(basename "$header" .h)
  group=$(basename "$(dirname "$header")")
  printf 's#"engine/%s\\.h"#"engine/%s/%s.h"#g\n' "$stem" "$group" "$stem" >>"$sed_script"
  # shellcheck disable=SC2016 # backquotes are Markdown, not a command
  printf 's#`engine/%s\\.\\(h\\|cpp\\)`#`engine/%s/%s.\\1`#g\n' "$stem" "$group" "$stem" >>"$sed_script"
done

# shellcheck disable=SC2016 # backquotes are Markdown, not a command
changed=$(git grep -l -E '"engine/[a-z0-9_]+\.h"|`engine/[a-z0-9_]+\.(h|cpp)`' -- \
  '*.h' '*.cpp' '*.md' || true)
for file in $changed; do
  before=$(cksum <"$file")
  sed -i -f "$sed_script" "$file"
  if [ "$(cksum <"$file")" != "$before" ]; then
    case $file in
      *.h | *.cpp) command -v clang-format >/dev/null && clang-format -i "$file" ;;
    esac
  fi
done
for file in engine/*/*.h engine/*/*.cpp; do
  command -v clang-format >/dev/null && clang-format -i "$file"
done

# The engine's library takes in its group folders.
if ! grep -q 'RECURSE' engine/CMakeLists.txt; then
  sed -i 's/^parvix_library(parvix_engine /parvix_library(parvix_engine RECURSE /' engine/CMakeLists.txt
fi

left=''
for file in engine/*.h engine/*.cpp; do
  [ -e "$file" ] || continue
  stem=$(basename "$file"); stem=${stem%.*}
  case " $root_stems " in *" $stem "*) continue ;; esac
  left="$left $file"
done
if [ -n "$left" ]; then
  echo "regroup-engine: not in the table, left at the root of engine/:$left" >&2
  exit 1
fi
