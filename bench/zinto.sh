#!/usr/bin/env bash
# Throughput of zinto beside sox and cp on two large inputs that the script
# makes itself: 10 minutes of 16-bit stereo at 44100 Hz, and about 100 MB of
# 24-bit samples in 5 channels. The inputs sit in the page cache (read once
# before timing); every output goes to a tmpfs. Each command runs five
# times; the fastest run counts. Peak memory is the largest resident set.
#
# usage: bench/zinto.sh [zinto binary]   (default: a Release build made
#        into build/bench)
set -euo pipefail
cd "$(dirname "$0")/.."

zinto=${1:-}
if [ -z "$zinto" ]; then
  cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build/bench -j 4 --target zinto >/dev/null
  zinto=build/bench/bin/zinto
fi
runs=${RUNS:-5}
work=$(mktemp -d "${TMPDIR:-/var/tmp}/zinto-bench.XXXXXX")
out=$(mktemp -d /dev/shm/zinto-bench.XXXXXX)
trap 'rm -rf "$work" "$out"' EXIT

le16() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $((($1 >> 8) & 255)))"; }
le32() { le16 $(($1 & 65535)); le16 $((($1 >> 16) & 65535)); }

# A plain 44-byte PCM header in front of raw little-endian samples.
wav_from_raw() {  # channels rate bits raw wav
  local channels=$1 rate=$2 bits=$3 size
  local align=$(((bits + 7) / 8 * channels))
  size=$(stat -c %s "$4")
  { printf RIFF; le32 $((size + 36)); printf 'WAVEfmt '; le32 16; le16 1; le16 "$channels"
    le32 "$rate"; le32 $((rate * align)); le16 "$align"; le16 "$bits"; printf data; le32 "$size"
    cat "$4"; } > "$5"
}

echo "making inputs in $work"
sox -n -t raw -r 44100 -e signed -b 16 -c 2 "$work/s16.raw" synth 600 whitenoise vol 0.5
wav_from_raw 2 44100 16 "$work/s16.raw" "$work/s16x2.wav"
# 24-bit samples: 5 channels is the most that fit a 16-byte frame.
sox -n -t raw -r 48000 -e signed -b 24 -c 5 "$work/s24.raw" synth 139 whitenoise vol 0.5
wav_from_raw 5 48000 24 "$work/s24.raw" "$work/s24x5.wav"
rm "$work"/*.raw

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

row() {  # input label answers-or-empty command...
  local input=$1 label=$2 result mb
  shift 2
  result=$(measure "$@")
  mb=$(echo "scale=1; $(stat -c %s "$input") / 1000000" | bc)
  set -- $result
  printf '| %-28s | %7.3f s | %7.1f MB/s | %6d KB |\n' "$label" "$1" "$(echo "scale=1; $mb / $1" | bc)" "$2"
}

bench_input() {  # wav rate
  local in=$1 half=$(($2 / 2))
  cat "$in" > /dev/null
  echo
  echo "$(basename "$in"): $(stat -c %s "$in") bytes"
  echo
  echo "| command                      |      time |    throughput |   memory |"
  echo "|------------------------------|-----------|---------------|----------|"
  row "$in" "zinto mix"       'y\nn\nn\n' "$zinto" "$in" "$out/z.wav"
  row "$in" "zinto narrow"    'n\ny\nn\n' "$zinto" "$in" "$out/z.wav"
  row "$in" "zinto halve"     'n\nn\ny\n' "$zinto" "$in" "$out/z.wav"
  row "$in" "zinto all three" 'y\ny\ny\n' "$zinto" "$in" "$out/z.wav"
  row "$in" "sox -D mix"       '' sox -D "$in" "$out/s.wav" remix -
  row "$in" "sox -D narrow"    '' sox -D "$in" -b 8 -e unsigned-integer "$out/s.wav"
  row "$in" "sox -D halve"     '' sox -D "$in" -r "$half" "$out/s.wav" downsample 2
  row "$in" "sox -D all three" '' sox -D "$in" -b 8 -e unsigned-integer -r "$half" "$out/s.wav" remix - downsample 2
  row "$in" "cp"               '' cp "$in" "$out/c.wav"
}

bench_input "$work/s16x2.wav" 44100
bench_input "$work/s24x5.wav" 48000

# Memory stays flat whatever the size: the same conversion of one second.
head -c 176444 "$work/s16x2.wav" > "$work/small.wav"
echo
echo "zinto all three on 176444 bytes: peak $(measure 'y\ny\ny\n' "$zinto" "$work/small.wav" "$out/z.wav" | cut -d' ' -f2) KB"
