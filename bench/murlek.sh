#!/bin/sh
# Recorder benchmarks.
#   virtual clock: a one-hour recording of a 440 Hz tone at /65535, the
#                  rate measurement included; goal: under 1 s of host
#                  time. The same with silence shows the recorder's own
#                  share, the rest being the tone's generation.
#   real clock:    a 20-second recording; goal: under 2% of one core.
# Usage: bench/murlek.sh [build folder]   (default build/release)
set -eu
cd "$(dirname "$0")/.."
. bench/murlek_binary.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# Seconds of CPU (user + system) and of wall time that a command takes.
measure() {
    start=$(date +%s.%N)
    /usr/bin/time -f '%U %S' -o times "$@" >/dev/null
    end=$(date +%s.%N)
    read -r user sys <times
    echo "$user $sys $start $end"
}

for input in tone:440 silence; do
    set -- $(measure env VPC_CLOCK=virtual VPC_DAC_IN=$input VPC_KEYS='3:x;3603:y' "$murlek" /65535 hour)
    wall=$(echo "$4 - $3" | bc -l)
    bytes=$(stat -c %s hour.wav)
    printf 'virtual clock, one hour of %s at /65535: %.2f s host time (goal < 1 s), %d bytes\n' "$input" "$wall" "$bytes"
done

set -- $(measure env VPC_CLOCK=real VPC_DAC_IN=tone:440 VPC_KEYS='3:x;23:y' "$murlek" /22050 real)
wall=$(echo "$4 - $3" | bc -l)
share=$(echo "100 * ($1 + $2) / $wall" | bc -l)
printf 'real clock, 20 s at 22050 Hz: %.2f%% of one core over %.1f s (goal < 2%%)\n' "$share" "$wall"
