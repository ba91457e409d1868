#!/usr/bin/env bash
# Throughput of zinto beside sox and cp on every format of the benchmark
# (about 100 MB each: 16-bit stereo and 8-bit mono at 44.1 kHz, 24-bit in 2
# and 5 channels, 16-bit in 8), each pass alone and all three together, then
# the ratios against the goals, and the resident set for a 1 MB, a 10 MB and a 1 GB
# input. The inputs sit in the page cache (read once before timing); every
# output goes to a tmpfs. Each command runs RUNS times (default 5); the
# fastest run counts, memory is the largest resident set of any run.
#
# usage: bench/zinto.sh [zinto binary]   (default: a Release build made
#        into build/bench)
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/zinto_inputs.sh

zinto=${1:-}
if [ -z "$zinto" ]; then
  cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build/bench -j 4 --target zinto >/dev/null
  zinto=build/bench/bin/zinto
fi
zinto=$(realpath "$zinto")
runs=${RUNS:-5}
work=$(mktemp -d "${TMPDIR:-/var/tmp}/zinto-bench.XXXXXX")
out=$(mktemp -d /dev/shm/zinto-bench.XXXXXX)
trap 'rm -rf "$work" "$out"' EXIT

echo "making inputs in $work"
make_zinto_inputs "$work"

# Seconds of the fastest run and the largest resident set (KB) of any.
measure() {  # answers-or-empty command...
  local answers=$1 best= peak=0 start end seconds kb
  shift
  for _ in $(seq "$runs"); do
    rm -f "$out"/*
    start=$(date +%s%N)
    if [ -n "$answers" ]; then
      printf "$answers" | /usr/bin/time -f %M -o "$work/rss" "$@" >/dev/null
    else
      /usr/bin/time -f %M -o "$work/rss" "$@" >/dev/null
    fi
    end=$(date +%s%N)
    seconds=$(echo "scale=4; ($end - $start) / 1000000000" | bc)
    kb=$(tail -n 1 "$work/rss")
    if [ -z "$best" ] || [ "$(echo "$seconds < $best" | bc)" = 1 ]; then best=$seconds; fi
    if [ "$kb" -gt "$peak" ]; then peak=$kb; fi
  done
  echo "$best $peak"
}

declare -A time_of  # "input label" -> seconds

row() {  # input label answers-or-empty command...
  local input=$1 label=$2 result mb
  shift 2
  result=$(measure "$@")
  set -- $result
  time_of["$(basename "$input" .wav) $label"]=$1
  mb=$(echo "scale=1; $(stat -c %s "$input") / 1000000" | bc)
  printf '| %-18s | %7.3f s | %7.1f MB/s | %6d KB |\n' "$label" "$1" "$(echo "scale=1; $mb / $1" | bc)" "$2"
}

bench_input() {  # wav rate
  local in=$1 half=$(($2 / 2))
  cat "$in" > /dev/null
  echo
  echo "$(basename "$in"): $(stat -c %s "$in") bytes"
  echo
  echo "| command            |      time |    throughput |    memory |"
  echo "|--------------------|-----------|---------------|-----------|"
  row "$in" "zinto mix"       'y\nn\nn\n' "$zinto" "$in" "$out/z.wav"
  row "$in" "zinto narrow"    'n\ny\nn\n' "$zinto" "$in" "$out/z.wav"
  row "$in" "zinto halve"     'n\nn\ny\n' "$zinto" "$in" "$out/z.wav"
  row "$in" "zinto all three" 'y\ny\ny\n' "$zinto" "$in" "$out/z.wav"
  row "$in" "sox mix"         '' sox -V1 -D "$in" "$out/s.wav" remix -
  row "$in" "sox narrow"      '' sox -V1 -D "$in" -b 8 -e unsigned-integer "$out/s.wav"
  row "$in" "sox halve"       '' sox -V1 -D "$in" -r "$half" "$out/s.wav" downsample 2
  row "$in" "sox all three"   '' sox -V1 -D "$in" -b 8 -e unsigned-integer -r "$half" "$out/s.wav" remix - downsample 2
  row "$in" "cp"              '' cp "$in" "$out/c.wav"
}

while read -r name channels rate bits frames; do
  bench_input "$work/$name.wav" "$rate"
done < <(zinto_formats)

# A ratio of throughputs: how many times faster zinto ran than the other.
ratio_row() {  # input zinto-pass other goal
  local input=$1 pass=$2 other=$3 goal=$4 ratio verdict
  ratio=$(echo "scale=2; ${time_of["$input $other"]} / ${time_of["$input zinto $pass"]}" | bc)
  verdict=$([ "$(echo "$ratio >= $goal" | bc)" = 1 ] && echo met || echo "NOT met")
  printf '| %-6s | %-10s | %-13s | %6.2fx | >= %-4s | %-7s |\n' "$input" "$pass" "$other" "$ratio" "$goal" "$verdict"
}

echo
echo "Ratios of throughput, zinto over the other, against their goals"
echo
echo "| input  | zinto      | against       |  ratio | goal    | verdict |"
echo "|--------|------------|---------------|--------|---------|---------|"
for input in s16x2 u8x1 s24x2 s24x5 s16x8; do
  case $input in
  s16x2)
    ratio_row $input "all three" "sox all three" 12
    ratio_row $input "all three" cp 2
    for pass in mix narrow halve; do ratio_row $input $pass "sox $pass" 2; done ;;
  u8x1)
    ratio_row $input "all three" cp 1
    for pass in mix narrow halve; do ratio_row $input $pass cp 0.5; done ;;
  *)
    ratio_row $input "all three" cp 1.5
    for pass in mix narrow halve; do ratio_row $input $pass "sox $pass" 2; done ;;
  esac
done

# Memory stays flat whatever the size: all three on 1 MB, 10 MB and 1 GB
# of 16-bit stereo (the last the 100 MB input ten times over).
head -c 1000044 "$work/s16x2.wav" > "$work/1mb.wav"
head -c 10000044 "$work/s16x2.wav" > "$work/10mb.wav"
data=$(($(stat -c %s "$work/s16x2.wav") - 44))
{ wav_header 2 44100 16 $((10 * data)); for _ in $(seq 10); do tail -c "$data" "$work/s16x2.wav"; done; } > "$work/1gb.wav"
rm "$work"/s*.wav "$work"/u*.wav
echo
echo "zinto all three, largest resident set:"
for size in 1mb 10mb 1gb; do
  kb=$(runs=$([ $size = 1gb ] && echo 1 || echo "$runs") measure 'y\ny\ny\n' "$zinto" "$work/$size.wav" "$out/z.wav" |
    cut -d' ' -f2)
  echo "  $kb KB on $(stat -c %s "$work/$size.wav") bytes"
done
