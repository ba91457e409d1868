#!/usr/bin/env bash
# zinto against the I/O limit: for every format of the benchmark (about
# 100 MB each) and each answer set (mix, narrow, halve, all three), zinto's
# time with the disk cache (the default) and without it (VPC_DISK_CACHE=off)
# beside that of io_limit, which reads the same input in 128 KiB host reads
# and writes an output of the same size in 128 KiB blocks, with the output
# on a tmpfs and on the disk's own file system; the ratio of zinto with the
# cache to io_limit against the goal of 1.3; sox's and ffmpeg's times for
# the same work beside (on the tmpfs); and zinto's host calls per MB of
# input: reads, writes with the cache and without, and the cache's space
# reservations. Then the resident set for a 1 MB, a 10 MB and a 1 GB input.
#
# The inputs sit in the page cache (read once before timing). Each command
# runs RUNS times (default 5), zinto with and without the cache and io_limit
# by turns; the fastest run counts, memory is the largest resident set of
# any run.
#
# usage: bench/zinto.sh [zinto io_limit]   (default: a Release build made
#        into build/bench)
# DISK_DIR names the folder on the disk for the outputs (default /var/tmp).
# BEFORE names another zinto (an earlier build) that runs by turns with the
# others, so that the ratios of both builds come from the same moments; its
# ratios stand in two more columns.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/zinto_inputs.sh

zinto=${1:-}
io_limit=${2:-}
if [ -z "$zinto" ] || [ -z "$io_limit" ]; then
  cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build/bench -j 4 --target zinto io_limit >/dev/null
  zinto=build/bench/bin/zinto
  io_limit=build/bench/bench/io_limit
fi
zinto=$(realpath "$zinto")
io_limit=$(realpath "$io_limit")
before=${BEFORE:+$(realpath "$BEFORE")}
runs=${RUNS:-5}
goal=1.3
work=$(mktemp -d "${TMPDIR:-/var/tmp}/zinto-bench.XXXXXX")
tmpfs_out=$(mktemp -d /dev/shm/zinto-bench.XXXXXX)
disk_out=$(mktemp -d "${DISK_DIR:-/var/tmp}/zinto-bench-out.XXXXXX")
trap 'rm -rf "$work" "$tmpfs_out" "$disk_out"' EXIT
echo "outputs on $(df --output=fstype "$tmpfs_out" | tail -n 1) ($tmpfs_out) and $(df --output=fstype "$disk_out" | tail -n 1) ($disk_out)"

echo "making inputs in $work"
make_zinto_inputs "$work"

# One timed run: prints its microseconds and largest resident set (KB).
# The answers come from a file, written before the clock starts, so that
# zinto and io_limit start alike: neither waits on a shell's pipeline.
timed() {  # answers-or-empty command...
  local answers=$1 start end
  shift
  printf "$answers" > "$work/answers"
  start=$(date +%s%N)
  /usr/bin/time -f %M -o "$work/rss" "$@" <"$work/answers" >/dev/null
  end=$(date +%s%N)
  echo "$(((end - start) / 1000)) $(tail -n 1 "$work/rss")"
}

# The median of the numbers given (the lower middle one of an even count).
median() {
  printf '%s\n' "$@" | sort -n | sed -n "$((($# + 1) / 2))p"
}

# zinto with the cache, zinto without it and io_limit by turns into the
# folder out (and the zinto before, with its cache): prints the fastest
# microseconds of each, zinto's largest resident set, the median
# microseconds of zinto with the cache and of io_limit, and the fastest and
# the median of the zinto before (0 0 without one).
zinto_and_limit() {  # input answers out
  local input=$1 answers=$2 out=$3 best_z= best_o= best_l= best_b=0 peak=0 z o l b kb size
  local -a all_z=() all_l=() all_b=(0)
  if [ -n "$before" ]; then all_b=(); fi
  for _ in $(seq "$runs"); do
    if [ -n "$before" ]; then
      rm -f "$out"/*
      read -r b _ < <(timed "$answers" "$before" "$input" "$out/b.wav")
      if [ "$best_b" = 0 ] || [ "$b" -lt "$best_b" ]; then best_b=$b; fi
      all_b+=("$b")
    fi
    rm -f "$out"/*
    read -r z kb < <(timed "$answers" "$zinto" "$input" "$out/z.wav")
    size=$(stat -c %s "$out/z.wav")
    rm -f "$out"/*
    read -r o _ < <(timed "$answers" env VPC_DISK_CACHE=off "$zinto" "$input" "$out/o.wav")
    rm -f "$out"/*
    read -r l _ < <(timed '' "$io_limit" "$input" "$out/l.wav" "$size")
    if [ -z "$best_z" ] || [ "$z" -lt "$best_z" ]; then best_z=$z; fi
    if [ -z "$best_o" ] || [ "$o" -lt "$best_o" ]; then best_o=$o; fi
    if [ -z "$best_l" ] || [ "$l" -lt "$best_l" ]; then best_l=$l; fi
    if [ "$kb" -gt "$peak" ]; then peak=$kb; fi
    all_z+=("$z")
    all_l+=("$l")
  done
  rm -f "$out"/*
  echo "$best_z $best_o $best_l $peak $(median "${all_z[@]}") $(median "${all_l[@]}") $best_b $(median "${all_b[@]}")"
}

# The fastest microseconds of an outside tool's run into the tmpfs.
fastest() {  # command...
  local best= t
  for _ in $(seq "$runs"); do
    rm -f "$tmpfs_out"/*
    read -r t _ < <(timed '' "$@")
    if [ -z "$best" ] || [ "$t" -lt "$best" ]; then best=$t; fi
  done
  rm -f "$tmpfs_out"/*
  echo "$best"
}

# zinto's host calls per MB of input, counted by strace: reads, writes with
# the cache, writes without it, and the cache's reservations (fallocate).
host_calls() {  # input answers
  local input=$1 answers=$2 mb cache
  mb=$(echo "scale=6; $(stat -c %s "$input") / 1000000" | bc)
  for cache in on off; do
    printf "$answers" | VPC_DISK_CACHE=$cache strace -c -e trace=read,pread64,write,pwrite64,fallocate \
      -o "$work/calls-$cache" "$zinto" "$input" "$tmpfs_out/z.wav" >/dev/null
    rm -f "$tmpfs_out"/*
  done
  echo "$(per_mb "$work/calls-on" "$mb" read pread64) $(per_mb "$work/calls-on" "$mb" write pwrite64)" \
    "$(per_mb "$work/calls-off" "$mb" write pwrite64) $(per_mb "$work/calls-on" "$mb" fallocate)"
}

# The calls named, of a count that strace -c wrote, per MB.
per_mb() {  # file mb call...
  local file=$1 mb=$2
  shift 2
  echo "scale=1; $(awk -v calls=" $* " 'index(calls, " " $NF " ") { n += $4 } END { print n + 0 }' "$file") / $mb" | bc
}

ms() { echo "scale=1; $1 / 1000" | bc; }
ratio() { echo "scale=2; $1 / $2" | bc; }

met=0
rows=0
echo
echo "Milliseconds (fastest of $runs); ratio = zinto (with the cache) / I/O limit, of the fastest runs and (after"
echo "the slash) of the medians, goal <= $goal for both on both file systems"
echo
before_head=
if [ -n "$before" ]; then
  echo "(before: $before, by turns with the others)"
  echo
  before_head=" before: ratio tmpfs | ratio disk |"
fi
echo "| input | answers | zinto tmpfs | cache off | limit tmpfs | ratio | zinto disk | cache off | limit disk | ratio |$before_head sox | ffmpeg | reads/MB | writes/MB | cache off | reservations/MB | memory | goal |"
echo "|---|---|---|---|---|---|---|---|---|---|${before_head:+---|---|}---|---|---|---|---|---|---|---|"
while read -r name channels rate bits frames <&3; do
  in=$work/$name.wav
  half=$((rate / 2))
  codec=$([ "$bits" = 8 ] && echo pcm_u8 || echo "pcm_s${bits}le")
  cat "$in" > /dev/null
  for pass in mix narrow halve "all three"; do
    case $pass in
    mix)
      answers='y\nn\nn\n'
      sox_line=(sox -V1 -D "$in" "$tmpfs_out/s.wav" remix -)
      ffmpeg_options=(-ac 1 -c:a "$codec") ;;
    narrow)
      answers='n\ny\nn\n'
      sox_line=(sox -V1 -D "$in" -b 8 -e unsigned-integer "$tmpfs_out/s.wav")
      ffmpeg_options=(-c:a pcm_u8) ;;
    halve)
      answers='n\nn\ny\n'
      sox_line=(sox -V1 -D "$in" -r "$half" "$tmpfs_out/s.wav" downsample 2)
      ffmpeg_options=(-ar "$half" -c:a "$codec") ;;
    *)
      answers='y\ny\ny\n'
      sox_line=(sox -V1 -D "$in" -b 8 -e unsigned-integer -r "$half" "$tmpfs_out/s.wav" remix - downsample 2)
      ffmpeg_options=(-ac 1 -ar "$half" -c:a pcm_u8) ;;
    esac
    read -r zt ot lt kb zmt lmt bt bmt < <(zinto_and_limit "$in" "$answers" "$tmpfs_out")
    read -r zd od ld _ zmd lmd bd bmd < <(zinto_and_limit "$in" "$answers" "$disk_out")
    st=$(fastest "${sox_line[@]}")
    ft=$(fastest ffmpeg -nostdin -v error -y -i "$in" "${ffmpeg_options[@]}" "$tmpfs_out/f.wav")
    read -r reads writes writes_off reservations < <(host_calls "$in" "$answers")
    rt=$(ratio "$zt" "$lt")
    rd=$(ratio "$zd" "$ld")
    rmt=$(ratio "$zmt" "$lmt")
    rmd=$(ratio "$zmd" "$lmd")
    verdict="NOT met"
    if [ "$(echo "$rt <= $goal && $rd <= $goal && $rmt <= $goal && $rmd <= $goal" | bc)" = 1 ]; then
      verdict=met
      met=$((met + 1))
    fi
    rows=$((rows + 1))
    before_cells=
    if [ -n "$before" ]; then
      before_cells=" $(ratio "$bt" "$lt") / $(ratio "$bmt" "$lmt") | $(ratio "$bd" "$ld") / $(ratio "$bmd" "$lmd") |"
    fi
    printf '| %s | %s | %s | %s | %s | %s | %s | %s | %s | %s |%s %s | %s | %s | %s | %s | %s | %s KB | %s |\n' \
      "$name" "$pass" "$(ms "$zt")" "$(ms "$ot")" "$(ms "$lt")" "$rt / $rmt" "$(ms "$zd")" "$(ms "$od")" "$(ms "$ld")" "$rd / $rmd" \
      "$before_cells" "$(ms "$st")" "$(ms "$ft")" "$reads" "$writes" "$writes_off" "$reservations" "$kb" "$verdict"
  done
done 3< <(zinto_formats)
echo
echo "$met of $rows rows meet the goal"
echo

# Memory stays flat whatever the size: all three on 1 MB, 10 MB and 1 GB
# of 16-bit stereo (the last the 100 MB input ten times over).
head -c 1000044 "$work/s16x2.wav" > "$work/1mb.wav"
head -c 10000044 "$work/s16x2.wav" > "$work/10mb.wav"
data=$(($(stat -c %s "$work/s16x2.wav") - 44))
{ wav_header 2 44100 16 $((10 * data)); for _ in $(seq 10); do tail -c "$data" "$work/s16x2.wav"; done; } > "$work/1gb.wav"
rm "$work"/[su]*.wav
echo "zinto all three, largest resident set:"
for size in 1mb 10mb 1gb; do
  peak=0
  for _ in $(seq "$([ $size = 1gb ] && echo 1 || echo "$runs")"); do
    rm -f "$tmpfs_out"/*
    read -r _ kb < <(timed 'y\ny\ny\n' "$zinto" "$work/$size.wav" "$tmpfs_out/z.wav")
    if [ "$kb" -gt "$peak" ]; then peak=$kb; fi
  done
  echo "  $peak KB on $(stat -c %s "$work/$size.wav") bytes"
done
