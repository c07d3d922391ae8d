#!/usr/bin/env bash
# Times parvix-cli split and join against coreutils split and cat on the same
# files, and the split and join with checksums against one hash of the file
# (openssl dgst -sha256) and against the route by hand (split, then sha256sum
# of the pieces and of the file), and the split with 10% recovery data
# against the split without and against the split followed by par2 create
# with the same slice size and count, and the join that repairs one missing
# split file against the join of the whole set, alternating A B A B; prints one line per
# row with its ratio and its target, ends with the count of rows past their
# target, and writes the table of medians to bench/results.md. The output of
# every run is checked: each split file's data (header record removed)
# equals the peer's piece of the same number, every checksum file checks,
# every set with recovery data passes par2 verify, and every joined file
# equals the source.
#
#   bench/run.sh [BUILD_DIR]     (make bench)
# Environment: RUNS (default 7), SIZES_MIB (default "256 1024"), PLACES
# (default "disk tmpfs": a folder beside the build, and /dev/shm when present),
# RESULTS (default bench/results.md: where the table goes).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
cli="$build/app/parvix-cli"
window_bench="$build/bench/window_bench"
runs=${RUNS:-7}
sizes=${SIZES_MIB:-"256 1024"}
where=${PLACES:-"disk tmpfs"}
results=${RESULTS:-$here/results.md}
[ -x "$cli" ] || { echo "missing $cli: run make build first" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "missing /usr/bin/time (package time)" >&2; exit 2; }
command -v openssl >/dev/null || { echo "missing openssl (package openssl)" >&2; exit 2; }
[ "$runs" -ge 1 ] 2>/dev/null || { echo "RUNS must be a positive number" >&2; exit 2; }

# The bench's own drive map: c: is the host root, so host paths map one to one.
export PARVIX_HOME=$(mktemp -d)
mkdir -p "$PARVIX_HOME/drives" && ln -s / "$PARVIX_HOME/drives/c:"

places=()
[[ " $where " == *" disk "* ]] && places+=("$build/bench-work")
[[ " $where " == *" tmpfs "* ]] && [ -d /dev/shm ] && [ -w /dev/shm ] && places+=("/dev/shm/parvix-bench-$$")
[ ${#places[@]} -gt 0 ] || { echo "PLACES names no usable place" >&2; exit 2; }
cleanup() { rm -rf "${places[@]}" "$PARVIX_HOME"; }
trap cleanup EXIT

load_at_start=$(cut -d' ' -f1-3 /proc/loadavg)
commit=$(git -C "$here" rev-parse --short HEAD 2>/dev/null || echo unknown)  # the code measured
started=$(date +%s)
echo "load average at start: $load_at_start ($(nproc) cores)" >&2
# The recovery data's kernel on one core, before anything else runs.
kernel_line="(bench/gf16_bench not built)"
[ -x "$build/bench/gf16_bench" ] && kernel_line=$("$build/bench/gf16_bench")
echo "$kernel_line" >&2
# One row per operation: place|operation|MiB|target|parvix wall|peer wall|
# parvix cpu|peer cpu|parvix rss|peer rss (medians of seconds, largest KiB).
rows=()
place=""  # the folder being measured

# measure SERIES command...: one run of the command, its wall seconds, its
# processor seconds (user + system) and its peak RSS (KiB) appended to the
# arrays SERIES_wall, SERIES_cpu and SERIES_rss (for a SERIES ending in
# "window", the seconds the window bench prints). The file system is synced
# first, outside the timing, so that no run pays for the write-back of the
# run before it. A failed run stops the bench with its output.
measure() {
  local series=$1
  local -n wall_out="$1_wall" cpu_out="$1_cpu" rss_out="$1_rss"
  shift
  sync -f "$place" 2>/dev/null || sync
  local stats output errors start end rss user system
  stats=$(mktemp) output=$(mktemp) errors=$(mktemp)
  start=$(date +%s%N)
  if ! /usr/bin/time -f "%M %U %S" -o "$stats" "$@" >"$output" 2>"$errors" </dev/null; then
    echo "failed: $*" >&2
    cat "$output" "$errors" "$stats" >&2
    exit 1
  fi
  end=$(date +%s%N)
  read -r rss user system < <(tail -n 1 "$stats")
  if [[ $series == *window ]]; then
    # The window bench prints the seconds of its Go command alone: the
    # start-up of a window is no part of the engine path.
    wall_out+=("$(head -n 1 "$output")")
  else
    wall_out+=("$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", (b - a) / 1e9 }')")
  fi
  cpu_out+=("$(awk -v u="$user" -v s="$system" 'BEGIN { printf "%.2f", u + s }')")
  rss_out+=("$rss")
  rm -f "$stats" "$output" "$errors"
}

# new_series NAME...: empties the arrays of each series.
new_series() {
  local name
  for name in "$@"; do eval "${name}_wall=() ${name}_cpu=() ${name}_rss=()"; done
}

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { m = int((NR + 1) / 2); if (NR % 2) print v[m]; else printf "%.3f\n", (v[m] + v[m + 1]) / 2 }'; }
max_of() { printf '%s\n' "$@" | sort -g | tail -n 1; }

# The targets, on the disk and on tmpfs alike: split <= 0.85 x split, join
# <= 1.0 x cat; with checksums <= 1.3 x one hash of the file; against the
# route by hand <= 1.0; the window <= 1.2 x the CLI; with 10% recovery data
# <= 1.5 x the split without, and >= 4 x faster than split + par2 create;
# the join that repairs one missing split file <= 2 x the join of the whole set.
target_for() {
  case "$1" in
    window*) echo 1.2 ;;
    # The flush rows measure a cost the data's safety needs: no target.
    *delete-*) echo "-" ;;
    *"(peer: openssl dgst)"*) echo 1.3 ;;
    *"(peer: split + sha256sum)"*) echo 1.0 ;;
    *"(peer: split + par2 create)"*) echo 0.25 ;;
    *"recovery (peer: split)"*) echo 1.5 ;;
    *"(peer: join of the whole set)"*) echo 2.0 ;;
    split*) echo 0.85 ;;
    *) echo 1.0 ;;
  esac
}

# add_row OPERATION MIB OURS PEER [PEER_RSS [HELD_KIB]]: the medians of two
# series, as one row; its target follows from OPERATION (target_for).
# HELD_KIB is memory the operation must hold by its nature (the recovery
# slices being built), left out of the peak memory's target. A new kind of
# row needs its series measured alternately, its outputs checked, and this
# call.
add_row() {
  local operation=$1 size=$2
  local -n ours_wall="$3_wall" ours_cpu="$3_cpu" ours_rss="$3_rss"
  local -n peer_wall="$4_wall" peer_cpu="$4_cpu" peer_rss="$4_rss"
  local peer_memory=${5:-$(max_of "${peer_rss[@]}")}
  [ "$peer_memory" = "" ] && peer_memory=$(max_of "${peer_rss[@]}")
  local held=${6:-0}
  rows+=("$place|$operation|$size|$(target_for "$operation")|$(median "${ours_wall[@]}")|$(median "${peer_wall[@]}")|$(median "${ours_cpu[@]}")|$(median "${peer_cpu[@]}")|$(max_of "${ours_rss[@]}")|$peer_memory|$held")
  row_line "${rows[-1]}" >&2
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }
place_name() { case $1 in /dev/shm*) echo tmpfs ;; *) echo disk ;; esac; }
# past TARGET RATIO: true when the ratio misses its target.
# past TARGET RATIO: true when RATIO misses TARGET ("-": a row without one).
past() { awk -v r="$2" -v t="$1" 'BEGIN { exit !(t != "-" && (r == "-" || r > t)) }'; }

# row_line ROW: the row as one line, its ratio against its target.
row_line() {
  local at op size target wall_a wall_b rest verdict r
  IFS='|' read -r at op size target wall_a wall_b rest <<<"$1"
  r=$(ratio "$wall_a" "$wall_b")
  if past "$target" "$r"; then verdict="PAST TARGET"; else verdict=ok; fi
  printf '%-5s %-48s %5s MiB  %7s s / %7s s = %5sx  target <= %sx  %s\n' \
    "$(place_name "$at")" "$op" "$size" "$wall_a" "$wall_b" "$r" "$target" "$verdict"
}

# check_split OURS THEIRS NAME SIZE: piece N of the parvix set holds the same
# data as the peer's piece N once the header record of piece 1 is skipped
# (the name, two blanks, the size in leading-space form and "/"). Checked as
# equal lengths piece by piece and equal bytes of the two sets end to end,
# which together say the same with a handful of processes for 700 pieces.
check_split() {
  local ours=$1 theirs=$2 name=$3 size=$4 header
  header=$(( ${#name} + ${#size} + 4 ))
  local our_pieces=("$ours/${name%%.*}".[0-9][0-9][0-9]) their_pieces=("$theirs"/x[0-9][0-9][0-9])
  [ "${#our_pieces[@]}" -eq "${#their_pieces[@]}" ] \
    || { echo "piece count differs: ${#our_pieces[@]} vs ${#their_pieces[@]}" >&2; exit 1; }
  local our_lengths their_lengths
  our_lengths=$(stat -c %s "${our_pieces[@]}" | awk -v h="$header" 'NR == 1 { $1 -= h } { print }')
  their_lengths=$(stat -c %s "${their_pieces[@]}")
  [ "$our_lengths" = "$their_lengths" ] || { echo "split files of the wrong length" >&2; exit 1; }
  cmp -s <(tail -c +$(( header + 1 )) "${our_pieces[0]}"; cat "${our_pieces[@]:1}" </dev/null) \
    <(cat "${their_pieces[@]}") || { echo "split files differ" >&2; exit 1; }
}

# check_join SOURCE JOINED: the rebuilt file equals the source; then it goes.
check_join() {
  cmp -s "$1" "$2" || { echo "$2 differs from the source" >&2; exit 1; }
  rm -f "$2"
}

bench_size() {
  local size_mib=$1
  local source="$place/data$size_mib.bin" bytes=$((size_mib * 1024 * 1024))
  local name="data$size_mib.bin" ours="$place/ours" theirs="$place/theirs" joined="$place/joined"
  head -c "$bytes" /dev/urandom >"$source"
  local preset label peer_bytes i
  for preset in "1.44M:1457614" "100MEG:102400000"; do
    label=${preset%%:*}
    peer_bytes=${preset##*:}
    new_series split_ours split_peer join_ours join_peer
    for i in $(seq 1 "$runs"); do
      rm -rf "$ours" "$theirs" && mkdir -p "$ours" "$theirs"
      measure split_ours "$cli" split "$source" --to "$ours" --size "$label" --yes
      measure split_peer split -b "$peer_bytes" -a 3 --numeric-suffixes=1 "$source" "$theirs/x"
      check_split "$ours" "$theirs" "$name" "$bytes"
    done
    for i in $(seq 1 "$runs"); do
      rm -rf "$joined" && mkdir -p "$joined"
      measure join_ours "$cli" join "$ours/data$size_mib.001" --to "$joined" --yes
      check_join "$source" "$joined/$name"
      measure join_peer sh -c 'cat "$1"/x* > "$2"' sh "$theirs" "$joined/$name"
      check_join "$source" "$joined/$name"
    done
    add_row "split $label" "$size_mib" split_ours split_peer
    add_row "join $label" "$size_mib" join_ours join_peer
    if [ -x "$window_bench" ]; then bench_window "$label" "$size_mib"; fi
    bench_checksums "$label" "$size_mib"
    if [ "$label" = "1.44M" ]; then bench_flush "$label" "$size_mib"; fi
    if command -v par2 >/dev/null; then
      bench_recovery "$label" "$size_mib"
    else
      echo "no par2 (package par2): recovery rows left out" >&2
    fi
    rm -rf "$ours" "$theirs" "$joined"
    echo "done: $place $label $size_mib MiB" >&2
  done
  rm -f "$source"
}

# The same split and join through the window's engine path (offscreen, with
# the progress bar and the event loop's turns live), against the CLI on the
# same files. Needs the split set of the peer in $theirs for the check.
bench_window() {
  local label=$1 size_mib=$2
  local source="$place/data$size_mib.bin" bytes=$((size_mib * 1024 * 1024))
  local name="data$size_mib.bin" ours="$place/ours" theirs="$place/theirs" joined="$place/joined"
  local i
  new_series split_window split_cli join_window join_cli
  for i in $(seq 1 "$runs"); do
    rm -rf "$ours" && mkdir -p "$ours"
    measure split_window env QT_QPA_PLATFORM=offscreen "$window_bench" split "$source" "$ours" "$label"
    check_split "$ours" "$theirs" "$name" "$bytes"
    rm -rf "$ours" && mkdir -p "$ours"
    measure split_cli "$cli" split "$source" --to "$ours" --size "$label" --yes
    check_split "$ours" "$theirs" "$name" "$bytes"
  done
  for i in $(seq 1 "$runs"); do
    rm -rf "$joined" && mkdir -p "$joined"
    measure join_window env QT_QPA_PLATFORM=offscreen "$window_bench" join "$ours/data$size_mib.001" "$joined"
    check_join "$source" "$joined/$name"
    measure join_cli "$cli" join "$ours/data$size_mib.001" --to "$joined" --yes
    check_join "$source" "$joined/$name"
  done
  add_row "window split $label (peer: cli)" "$size_mib" split_window split_cli "-"
  add_row "window join $label (peer: cli)" "$size_mib" join_window join_cli "-"
}

# Split and join with the checksum file against one hash of the same file
# (openssl dgst -sha256), and the split (1.44M only) against the route by
# hand: coreutils split, then sha256sum of the pieces and of the file. The
# three alternate. Needs the plain split set in $ours and the peer's pieces
# in $theirs for the checks.
bench_checksums() {
  local label=$1 size_mib=$2
  local source="$place/data$size_mib.bin" name="data$size_mib.bin" bytes=$((size_mib * 1024 * 1024))
  local with="$place/with" route="$place/route" joined="$place/joined" i
  local peer_bytes=1457614
  [ "$label" = "100MEG" ] && peer_bytes=102400000
  new_series split_sums hash_split join_sums hash_join route_sums
  for i in $(seq 1 "$runs"); do
    rm -rf "$with" && mkdir -p "$with"
    measure split_sums "$cli" split "$source" --to "$with" --size "$label" --yes --checksum
    (cd "$with" && sha256sum --quiet -c --ignore-missing "data$size_mib.sha256") \
      || { echo "checksum file does not check" >&2; exit 1; }
    check_split "$with" "$theirs" "$name" "$bytes"
    measure hash_split openssl dgst -sha256 "$source"
    if [ "$label" = "1.44M" ]; then
      rm -rf "$route" && mkdir -p "$route"
      measure route_sums sh -c 'split -b "$1" -a 3 --numeric-suffixes=1 "$2" "$3/x" &&
        cd "$3" && sha256sum x[0-9][0-9][0-9] "$2" >sums' sh "$peer_bytes" "$source" "$route"
      (cd "$route" && sha256sum --quiet -c sums) || { echo "route sums do not check" >&2; exit 1; }
      cmp -s <(cat "$route"/x[0-9][0-9][0-9]) "$source" || { echo "route pieces differ" >&2; exit 1; }
    fi
  done
  for i in $(seq 1 "$runs"); do
    rm -rf "$joined" && mkdir -p "$joined"
    measure join_sums "$cli" join "$with/data$size_mib.001" --to "$joined" --yes
    check_join "$source" "$joined/$name"
    measure hash_join openssl dgst -sha256 "$source"
  done
  add_row "split $label with checksums (peer: openssl dgst)" "$size_mib" split_sums hash_split
  add_row "join $label with checksums (peer: openssl dgst)" "$size_mib" join_sums hash_join
  if [ "$label" = "1.44M" ]; then
    add_row "split $label with checksums (peer: split + sha256sum)" "$size_mib" split_sums route_sums
  fi
  rm -rf "$with" "$route"
}

# The cost of putting data on the disk before its only other copy goes:
# split --delete-source against the same split keeping the source (the
# source copied back outside the timing), join --delete-pieces against the
# same join keeping the split files (the set split again outside the timing).
bench_flush() {
  local label=$1 size_mib=$2
  local source="$place/data$size_mib.bin" name="data$size_mib.bin"
  local copy="$place/copy/$name" set="$place/flushset" joined="$place/joined" i
  new_series split_delete split_keep join_delete join_keep
  mkdir -p "$place/copy"
  for i in $(seq 1 "$runs"); do
    rm -rf "$set" && mkdir -p "$set" && cp "$source" "$copy"
    measure split_delete "$cli" split "$copy" --to "$set" --size "$label" --yes --delete-source
    [ ! -e "$copy" ] || { echo "the source was not deleted" >&2; exit 1; }
    rm -rf "$set" && mkdir -p "$set"
    measure split_keep "$cli" split "$source" --to "$set" --size "$label" --yes
  done
  for i in $(seq 1 "$runs"); do
    rm -rf "$joined" && mkdir -p "$joined"
    measure join_keep "$cli" join "$set/data$size_mib.001" --to "$joined" --yes
    check_join "$source" "$joined/$name"
    measure join_delete "$cli" join "$set/data$size_mib.001" --to "$joined" --yes --delete-pieces
    check_join "$source" "$joined/$name"
    rm -rf "$set" && mkdir -p "$set"
    "$cli" split "$source" --to "$set" --size "$label" --yes >/dev/null 2>&1 \
      || { echo "split for the join failed" >&2; exit 1; }
  done
  add_row "split $label with delete-source (peer: without)" "$size_mib" split_delete split_keep
  add_row "join $label with delete-pieces (peer: without)" "$size_mib" join_delete join_keep
  rm -rf "$set" "$place/copy"
}

# The split with 10% recovery data against the split without, and against
# the route a user takes today: the split, then par2 create over its split
# files with the same slice size (the largest split file, rounded up to a
# multiple of 4) and the same count of recovery slices. The three alternate.
# Needs the peer's pieces in $theirs for the check.
bench_recovery() {
  local label=$1 size_mib=$2
  local source="$place/data$size_mib.bin" name="data$size_mib.bin" bytes=$((size_mib * 1024 * 1024))
  local with="$place/with" plain="$place/plain" route="$place/route" i files slice count pieces
  new_series split_recovery split_plain route_par2
  for i in $(seq 1 "$runs"); do
    rm -rf "$with" "$plain" "$route" && mkdir -p "$with" "$plain" "$route"
    measure split_recovery "$cli" split "$source" --to "$with" --size "$label" --yes \
      --no-checksum --recovery 10%
    check_split "$with" "$theirs" "$name" "$bytes"
    (cd "$with" && par2 verify -q -q "data$size_mib.par2" >/dev/null) \
      || { echo "par2 verify refuses the recovery data" >&2; exit 1; }
    measure split_plain "$cli" split "$source" --to "$plain" --size "$label" --yes \
      --no-checksum --no-recovery
    pieces=("$with/data$size_mib".[0-9][0-9][0-9])
    files=${#pieces[@]}
    slice=$(( ($(stat -c %s "$with/data$size_mib.001") + 3) / 4 * 4 ))
    count=$(( (files * 10 + 99) / 100 ))
    measure route_par2 sh -c '"$1" split "$2" --to "$3" --size "$4" --yes --no-checksum \
      --no-recovery && cd "$3" && par2 create -q -q -s"$5" -c"$6" "$7.par2" "$7".[0-9][0-9][0-9]' \
      sh "$cli" "$source" "$route" "$label" "$slice" "$count" "data$size_mib"
    (cd "$route" && par2 verify -q -q "data$size_mib.par2" >/dev/null) \
      || { echo "par2 verify refuses the route's recovery data" >&2; exit 1; }
  done
  local held=$(( slice * count / 1024 ))
  add_row "split $label with 10% recovery (peer: split)" "$size_mib" split_recovery split_plain "" "$held"
  add_row "split $label with 10% recovery (peer: split + par2 create)" "$size_mib" split_recovery route_par2 "" "$held"
  if [ "$label" = "1.44M" ]; then bench_repair "$label" "$size_mib" "$with"; fi
  rm -rf "$with" "$plain" "$route"
}

# The join that rebuilds one missing split file from the recovery data (the
# middle one of the set in WITH, which has 10% recovery data) against the
# join of the whole set; the two alternate. The split file is put back
# between runs, outside the timing.
bench_repair() {
  local label=$1 size_mib=$2 with=$3
  local source="$place/data$size_mib.bin" name="data$size_mib.bin" joined="$place/joined"
  local pieces=("$with/data$size_mib".[0-9][0-9][0-9]) i missing aside="$place/aside"
  missing=${pieces[$(( ${#pieces[@]} / 2 ))]}
  new_series join_repair join_whole
  for i in $(seq 1 "$runs"); do
    rm -rf "$joined" && mkdir -p "$joined"
    measure join_whole "$cli" join "$with/data$size_mib.001" --to "$joined" --yes
    check_join "$source" "$joined/$name"
    mv "$missing" "$aside"
    measure join_repair "$cli" join "$with/data$size_mib.001" --to "$joined" --yes
    check_join "$source" "$joined/$name"
    [ ! -e "$missing" ] || { echo "the join wrote the repaired split file back" >&2; exit 1; }
    mv "$aside" "$missing"
  done
  # The repair reads the recovery files whole and holds the rebuilt split
  # file: memory it needs by its nature.
  local held=$(( ($(stat -c %s "$with"/*.vol*.par2 | awk '{ s += $1 } END { print s }') +
                  $(stat -c %s "${pieces[0]}")) / 1024 ))
  add_row "join $label repairing one missing split file (peer: join of the whole set)" "$size_mib" join_repair join_whole "" "$held"
}

for place in "${places[@]}"; do
  mkdir -p "$place"
  for size_mib in $sizes; do bench_size "$size_mib"; done
  rm -rf "$place"
done

missed=0
for row in "${rows[@]}"; do
  IFS='|' read -r _ _ _ target wall_a wall_b _ <<<"$row"
  if past "$target" "$(ratio "$wall_a" "$wall_b")"; then missed=$((missed + 1)); fi
done

mib() { [ "$1" = "-" ] && echo "-" || awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }

{
  echo "# Benchmark: parvix-cli against coreutils"
  echo
  echo "- Date: $(date -u '+%Y-%m-%d %H:%M UTC'), commit $commit"
  echo "- Machine: $(uname -srm), $(nproc) cores, $(awk '/MemTotal/ { printf "%.0f GiB", $2 / 1048576 }' /proc/meminfo), $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
  echo "- Load average at start and end: $load_at_start / $(cut -d' ' -f1-3 /proc/loadavg) (1, 5 and 15 minutes)"
  echo "- Whole run: $(( ($(date +%s) - started + 30) / 60 )) minutes"
  echo "- File systems: $(df -T "$build" | awk 'NR == 2 { print $2 }') (beside the build), tmpfs (/dev/shm)"
  echo "- Runs: $runs per row, alternating parvix and peer (and the route by hand); medians of wall time (the targets) and of processor time (user + system); each run starts after a sync, outputs removed outside the timing; peak RSS is the largest of the runs."
  echo "- Peers: \`split -b 1457614 -a 3 --numeric-suffixes=1\`, \`split -b 102400000 -a 3 --numeric-suffixes=1\`, \`cat pieces > out\`; window rows: \`parvix-cli\` on the same file; checksum rows: \`parvix-cli split --checksum\` and the join of that set (its \`.sha256\` checked) against \`openssl dgst -sha256\` of the same file, and the split against the route by hand (\`split\`, then \`sha256sum\` of the pieces and the file); recovery rows: \`parvix-cli split --recovery 10%\` against the split without and against the split followed by \`par2 create\` with the same slice size and count of recovery slices (each set checked with \`par2 verify\`); repair row: the join of that set with its middle split file missing, rebuilt from the recovery data, against the join of the whole set."
  echo "- $kernel_line"
  echo "- Window rows: the real window offscreen (bench/window_bench), the Go command timed from the click on \"&Go!\" to its end, with the bar painting and the event loop's turns live; its processor time and RSS are the whole program's, Qt start-up included."
  echo "- Every output of every run checked: split files against the peer's pieces (header record removed), checksum files with \`sha256sum -c\`, joined files against the source."
  echo
  echo "| place | operation | MiB | parvix s | peer s | ratio | target | met | parvix cpu s | peer cpu s | cpu ratio | parvix RSS MiB | peer RSS MiB |"
  echo "|---|---|---:|---:|---:|---:|---:|---|---:|---:|---:|---:|---:|"
  for row in "${rows[@]}"; do
    IFS='|' read -r at op size target wall_a wall_b cpu_a cpu_b rss_a rss_b _ <<<"$row"
    at=$(place_name "$at")
    wall_ratio=$(ratio "$wall_a" "$wall_b")
    if [ "$target" = "-" ]; then met="-"; elif past "$target" "$wall_ratio"; then met=no; else met=yes; fi
    echo "| $at | $op | $size | $wall_a | $wall_b | $wall_ratio | $target | $met | $cpu_a | $cpu_b | $(ratio "$cpu_a" "$cpu_b") | $(mib "$rss_a") | $(mib "$rss_b") |"
  done
  echo
  echo "Peak memory of parvix-cli (target: under 30 MiB at the largest size, within 2 MiB of the smallest size's figure, not counting the memory a row must hold by its nature: the recovery slices being built, in the held column, which grows with the count of split files):"
  echo
  echo "| place | operation | smallest MiB | RSS less held MiB | largest MiB | RSS less held MiB | held MiB | growth MiB | met |"
  echo "|---|---|---:|---:|---:|---:|---:|---:|---|"
  printf '%s\n' "${rows[@]}" | awk -F'|' '
    $2 !~ /^window/ {
      key = $1 "|" $2
      if (!(key in small) || $3 + 0 < small_size[key]) { small[key] = $9 - $11; small_size[key] = $3 + 0 }
      if (!(key in large) || $3 + 0 > large_size[key]) { large[key] = $9 - $11; large_size[key] = $3 + 0; held[key] = $11 }
      if (!(key in seen)) { seen[key] = 1; order[++n] = key }
    }
    END {
      for (i = 1; i <= n; i++) {
        key = order[i]
        split(key, part, "|")
        at = part[1] ~ /^\/dev\/shm/ ? "tmpfs" : "disk"
        growth = (large[key] - small[key]) / 1024
        met = (large[key] / 1024 < 30 && growth <= 2) ? "yes" : "no"
        printf "| %s | %s | %d | %.1f | %d | %.1f | %.1f | %.1f | %s |\n", at, part[2], small_size[key], small[key] / 1024, large_size[key], large[key] / 1024, held[key] / 1024, growth, met
      }
    }'
  echo
  echo "Rows past target: $missed of ${#rows[@]}."
} >"$results"
for row in "${rows[@]}"; do row_line "$row"; done
echo "load average at end: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "rows past target: $missed of ${#rows[@]} (table in $results)"
