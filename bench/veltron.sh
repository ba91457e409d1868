#!/usr/bin/env bash
# veltron over its largest file against a plain write of the same bytes:
# a compact .snd of as many notes of the longest accepted length (131070
# bytes) as the machine's memory holds, converted RUNS times (default 9)
# into a folder on a tmpfs and one on the disk's file system, each time
# beside io_limit writing as many bytes as veltron wrote (from an empty
# input: 128 KiB host writes of nothing but the bytes), by turns. Prints
# the fastest and the median milliseconds of each and their ratios.
#
# usage: bench/veltron.sh [build folder]   (default build/release, made as a
#        Release build where veltron or io_limit is missing)
# DISK_DIR names the folder on the disk for the outputs (default /var/tmp);
# IO_LIMIT the io_limit to time (default the build folder's).
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/zinto_inputs.sh
build=${1:-build/release}
io_limit=${IO_LIMIT:-$build/bench/io_limit}
if [ ! -x "$build/bin/veltron" ] || [ ! -x "$io_limit" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" -j 4 --target veltron io_limit >/dev/null
fi
veltron=$(realpath "$build/bin/veltron")
io_limit=$(realpath "$io_limit")
runs=${RUNS:-9}
work=$(mktemp -d)
tmpfs_out=$(mktemp -d /dev/shm/veltron-bench.XXXXXX)
disk_out=$(mktemp -d "${DISK_DIR:-/var/tmp}/veltron-bench-out.XXXXXX")
trap 'rm -rf "$work" "$tmpfs_out" "$disk_out"' EXIT

byte() { printf "\\x$(printf %02x "$1")"; }
compact_snd() {  # notes of 131070 bytes, looped
  local notes=$1 i length=131070
  printf '\x1a\0'; byte "$notes"; head -c 11 /dev/zero; le16 11000
  for ((i = 0; i < notes; ++i)); do
    byte $((33 + i)); head -c 3 /dev/zero; le32 $((16 + 28 * notes + length * i)); head -c 8 /dev/zero
    le32 "$length"; le32 1000; le32 $((length - 1000))
  done
  random_bytes $((length * notes))
}
# The most notes that are all written.
notes=1
for try in $(seq 16); do
  compact_snd "$try" > "$work/TRY.SND"
  rm -f "$tmpfs_out"/*
  "$veltron" "$work/TRY.SND" "$tmpfs_out" >/dev/null
  [ "$(find "$tmpfs_out" -name '*.sam' | wc -l)" = "$try" ] || break
  notes=$try
  mv "$work/TRY.SND" "$work/BIG.SND"
done
rm -f "$work/TRY.SND"
: > "$work/empty"

timed() {  # command...: prints its microseconds
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null
  end=$(date +%s%N)
  echo $(((end - start) / 1000))
}
median() { printf '%s\n' "$@" | sort -n | sed -n "$((($# + 1) / 2))p"; }
ms() { echo "scale=1; $1 / 1000" | bc; }

echo "$notes notes of 131070 bytes ($(stat -c %s "$work/BIG.SND") bytes in all); milliseconds, fastest and median of $runs"
echo
echo "| output on | veltron | plain write | ratio | bytes written |"
echo "|---|---|---|---|---|"
for out in "$tmpfs_out" "$disk_out"; do
  v=() w=()
  for _ in $(seq "$runs"); do
    rm -f "$out"/*
    v+=("$(timed "$veltron" "$work/BIG.SND" "$out")")
    bytes=$(cat "$out"/* | wc -c)
    rm -f "$out"/*
    w+=("$(timed "$io_limit" "$work/empty" "$out/plain" "$bytes")")
  done
  rm -f "$out"/*
  vf=$(printf '%s\n' "${v[@]}" | sort -n | head -n 1)
  wf=$(printf '%s\n' "${w[@]}" | sort -n | head -n 1)
  vm=$(median "${v[@]}")
  wm=$(median "${w[@]}")
  printf '| %s | %s / %s | %s / %s | %s / %s | %s |\n' "$(df --output=fstype "$out" | tail -n 1)" \
    "$(ms "$vf")" "$(ms "$vm")" "$(ms "$wf")" "$(ms "$wm")" \
    "$(echo "scale=2; $vf / $wf" | bc)" "$(echo "scale=2; $vm / $wm" | bc)" "$bytes"
done
