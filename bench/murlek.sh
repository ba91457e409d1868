#!/bin/sh
# Recorder benchmarks.
#   virtual clock: a one-hour recording of a 440 Hz tone at /65535, the
#                  rate measurement included; goal: under 1 s of host
#                  time. The same with silence shows the recorder's own
#                  share, the rest being the tone's generation.
#                  Each runs RUNS times (default 5) with the output on a
#                  tmpfs and on the disk's file system, beside io_limit
#                  writing the same number of bytes in 128 KiB host writes
#                  (a plain write of the recording); the fastest and the
#                  median of each are shown.
#   real clock:    a 20-second recording; goal: under 2% of one core.
# Usage: bench/murlek.sh [build folder]   (default build/release)
set -eu
cd "$(dirname "$0")/.."
. bench/murlek_binary.sh
# IO_LIMIT: the io_limit to time (default the build folder's).
io_limit=${IO_LIMIT:-$build/bench/io_limit}
if [ ! -x "$io_limit" ]; then
    cmake --build "$build" -j 4 --target io_limit >/dev/null
fi
io_limit=$(realpath "$io_limit")
runs=${RUNS:-5}
work=$(mktemp -d)
tmpfs_out=$(mktemp -d /dev/shm/murlek-bench.XXXXXX)
trap 'rm -rf "$work" "$tmpfs_out"' EXIT
cd "$work"
: >empty

# Seconds of CPU (user + system) and of wall time that a command takes.
measure() {
    start=$(date +%s.%N)
    /usr/bin/time -f '%U %S' -o times "$@" >/dev/null
    end=$(date +%s.%N)
    read -r user sys <times
    echo "$user $sys $start $end"
}

# Seconds of wall time of a command.
wall_time() {
    set -- $(measure "$@")
    echo "$4 - $3" | bc -l
}
fastest_and_median() {  # seconds...
    printf '%s\n' "$@" | sort -n | sed -n "1p;$((($# + 1) / 2))p" | tr '\n' ' '
}

for input in tone:440 silence; do
    for out in "$tmpfs_out" "$work"; do
        recorder=""
        plain=""
        for _ in $(seq "$runs"); do
            rm -f "$out/hour.wav" "$out/plain"
            recorder="$recorder $(cd "$out" && wall_time env VPC_CLOCK=virtual VPC_DAC_IN=$input VPC_KEYS='3:x;3603:y' \
                "$murlek" /65535 hour)"
            bytes=$(stat -c %s "$out/hour.wav")
            rm -f "$out/hour.wav"
            plain="$plain $(wall_time "$io_limit" empty "$out/plain" "$bytes")"
        done
        rm -f "$out/plain"
        set -- $(fastest_and_median $recorder) $(fastest_and_median $plain)
        printf 'virtual clock, one hour of %s at /65535, output on %s: %.3f s host time (median %.3f; goal < 1 s), %d bytes;' \
            "$input" "$(df --output=fstype "$out" | tail -n 1)" "$1" "$2" "$bytes"
        printf ' a plain write of them %.3f s (median %.3f)\n' "$3" "$4"
    done
done

set -- $(measure env VPC_CLOCK=real VPC_DAC_IN=tone:440 VPC_KEYS='3:x;23:y' "$murlek" /22050 real)
wall=$(echo "$4 - $3" | bc -l)
share=$(echo "100 * ($1 + $2) / $wall" | bc -l)
printf 'real clock, 20 s at 22050 Hz: %.2f%% of one core over %.1f s (goal < 2%%)\n' "$share" "$wall"
