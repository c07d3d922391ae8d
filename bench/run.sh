#!/usr/bin/env bash
# Times parvix-cli split and join against coreutils split and cat on the same
# files, alternating A B A B, and writes the table of medians to
# bench/results.md. Every output is checked against the peer's.
#
#   bench/run.sh [BUILD_DIR]     (make bench)
# Environment: RUNS (default 5), SIZES_MIB (default "256 1024").
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
cli="$build/app/parvix-cli"
window_bench="$build/bench/window_bench"
runs=${RUNS:-5}
sizes=${SIZES_MIB:-"256 1024"}
[ -x "$cli" ] || { echo "missing $cli: run make build first" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "missing /usr/bin/time (package time)" >&2; exit 2; }

# The bench's own drive map: c: is the host root, so host paths map one to one.
export PARVIX_HOME=$(mktemp -d)
mkdir -p "$PARVIX_HOME/drives" && ln -s / "$PARVIX_HOME/drives/c:"

places=("$build/bench-work")
[ -d /dev/shm ] && [ -w /dev/shm ] && places+=("/dev/shm/parvix-bench-$$")
cleanup() { rm -rf "${places[@]}" "$PARVIX_HOME"; }
trap cleanup EXIT

rows=()   # "place|operation|size|parvix_median|peer_median|parvix_rss|peer_rss"

# measure OUT_VAR_SECONDS OUT_VAR_KB command...: wall seconds and peak RSS (KiB).
measure() {
  local -n seconds_out=$1 rss_out=$2
  shift 2
  local stats start end
  stats=$(mktemp)
  start=$(date +%s%N)
  /usr/bin/time -f "%M" -o "$stats" "$@" >/dev/null 2>&1 </dev/null
  end=$(date +%s%N)
  seconds_out=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", (b - a) / 1e9 }')
  rss_out=$(tail -n 1 "$stats")
  rm -f "$stats"
}

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { m = int((NR + 1) / 2); if (NR % 2) print v[m]; else printf "%.3f\n", (v[m] + v[m + 1]) / 2 }'; }
max_of() { printf '%s\n' "$@" | sort -g | tail -n 1; }

# Checks a parvix set against coreutils pieces: piece N of each holds the same
# data once the header record of piece 1 is skipped.
check_split() {
  local ours=$1 theirs=$2 name=$3 size=$4 header
  header=$(( ${#name} + ${#size} + 4 ))
  local count_ours count_theirs
  count_ours=$(ls "$ours" | grep -c '\.[0-9][0-9][0-9]$')
  count_theirs=$(ls "$theirs" | wc -l)
  [ "$count_ours" -eq "$count_theirs" ] || { echo "piece count differs: $count_ours vs $count_theirs" >&2; exit 1; }
  local n
  for n in $(seq 1 "$count_ours"); do
    local suffix
    suffix=$(printf '%03d' "$n")
    if [ "$n" -eq 1 ]; then
      cmp -s -i "$header:0" "$ours/${name%%.*}.$suffix" "$theirs/x$suffix" || { echo "piece $n differs" >&2; exit 1; }
    else
      cmp -s "$ours/${name%%.*}.$suffix" "$theirs/x$suffix" || { echo "piece $n differs" >&2; exit 1; }
    fi
  done
}

bench_place() {
  local place=$1 size_mib
  mkdir -p "$place"
  for size_mib in $sizes; do
    local source="$place/data$size_mib.bin" bytes=$((size_mib * 1024 * 1024))
    head -c "$bytes" /dev/urandom >"$source"
    local preset peer_bytes label
    for preset in "1.44M:1457614" "100MEG:102400000"; do
      label=${preset%%:*}
      peer_bytes=${preset##*:}
      local ours="$place/ours" theirs="$place/theirs" joined_ours="$place/joined-ours" joined_theirs="$place/joined-theirs"
      local split_t=() split_peer_t=() split_m=() split_peer_m=() join_t=() join_peer_t=() join_m=() join_peer_m=()
      local i s m
      for i in $(seq 1 "$runs"); do
        rm -rf "$ours" "$theirs" && mkdir -p "$ours" "$theirs"
        measure s m "$cli" split "$source" --to "$ours" --size "$label" --yes
        split_t+=("$s") split_m+=("$m")
        measure s m split -b "$peer_bytes" -a 3 --numeric-suffixes=1 "$source" "$theirs/x"
        split_peer_t+=("$s") split_peer_m+=("$m")
      done
      check_split "$ours" "$theirs" "data$size_mib.bin" "$bytes"
      for i in $(seq 1 "$runs"); do
        rm -rf "$joined_ours" "$joined_theirs" && mkdir -p "$joined_ours" "$joined_theirs"
        measure s m "$cli" join "$ours/data$size_mib.001" --to "$joined_ours" --yes
        join_t+=("$s") join_m+=("$m")
        measure s m sh -c 'cat "$1"/x* > "$2"/data.bin' sh "$theirs" "$joined_theirs"
        join_peer_t+=("$s") join_peer_m+=("$m")
      done
      cmp -s "$source" "$joined_ours/data$size_mib.bin" || { echo "parvix join differs from the source" >&2; exit 1; }
      cmp -s "$source" "$joined_theirs/data.bin" || { echo "cat join differs from the source" >&2; exit 1; }
      rows+=("$place|split $label|$size_mib|$(median "${split_t[@]}")|$(median "${split_peer_t[@]}")|$(max_of "${split_m[@]}")|$(max_of "${split_peer_m[@]}")")
      rows+=("$place|join $label|$size_mib|$(median "${join_t[@]}")|$(median "${join_peer_t[@]}")|$(max_of "${join_m[@]}")|$(max_of "${join_peer_m[@]}")")
      if [ -x "$window_bench" ]; then
        local win_t=() cli_t=() win_m=()
        for i in $(seq 1 "$runs"); do
          rm -rf "$ours" && mkdir -p "$ours"
          measure s m env QT_QPA_PLATFORM=offscreen "$window_bench" split "$source" "$ours" "$label"
          win_t+=("$s") win_m+=("$m")
          rm -rf "$ours" && mkdir -p "$ours"
          measure s m "$cli" split "$source" --to "$ours" --size "$label" --yes
          cli_t+=("$s")
        done
        check_split "$ours" "$theirs" "data$size_mib.bin" "$bytes"
        rows+=("$place|window split $label (peer: cli)|$size_mib|$(median "${win_t[@]}")|$(median "${cli_t[@]}")|$(max_of "${win_m[@]}")|-")
      fi
      rm -rf "$ours" "$theirs" "$joined_ours" "$joined_theirs"
      echo "done: $place $label $size_mib MiB" >&2
    done
    rm -f "$source"
  done
  rm -rf "$place"
}

for place in "${places[@]}"; do bench_place "$place"; done

{
  echo "# Benchmark: parvix-cli against coreutils"
  echo
  echo "- Date: $(date -u '+%Y-%m-%d %H:%M UTC')"
  echo "- Machine: $(uname -srm), $(nproc) cores, $(awk '/MemTotal/ { printf "%.0f GiB", $2 / 1048576 }' /proc/meminfo), $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
  echo "- File systems: $(df -T "$build" | awk 'NR == 2 { print $2 }') (beside the build), tmpfs (/dev/shm)"
  echo "- Runs: $runs per row, alternating parvix and peer; medians of wall time; peak RSS is the largest of the runs."
  echo "- Peers: \`split -b 1457614 -a 3 --numeric-suffixes=1\`, \`split -b 102400000\`, \`cat pieces > out\`."
  echo
  echo "| place | operation | MiB | parvix s | peer s | ratio | parvix RSS MiB | peer RSS MiB |"
  echo "|---|---|---:|---:|---:|---:|---:|---:|"
  for row in "${rows[@]}"; do
    IFS='|' read -r place op size ours theirs rss_ours rss_theirs <<<"$row"
    case $place in /dev/shm*) place=tmpfs ;; *) place=disk ;; esac
    ratio=$(awk -v a="$ours" -v b="$theirs" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }')
    rss_a=$(awk -v k="$rss_ours" 'BEGIN { printf "%.1f", k / 1024 }')
    rss_b=$([ "$rss_theirs" = "-" ] && echo "-" || awk -v k="$rss_theirs" 'BEGIN { printf "%.1f", k / 1024 }')
    echo "| $place | $op | $size | $ours | $theirs | $ratio | $rss_a | $rss_b |"
  done
} >"$here/results.md"
cat "$here/results.md"
