#!/bin/sh
# What the live status line costs a real-clock recording: two 20-second
# recordings of a 440 Hz tone at 22050 Hz with standard error on a
# pseudo-terminal (script(1) gives one), with the status line and with
# --quiet. Goal: the meter adds less than 1% of one core.
# Usage: bench/murlek_meter.sh [build folder]   (default build/release)
set -eu
cd "$(dirname "$0")/.."
. bench/murlek_binary.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# Percent of one core (user + system over wall time) of one recording on
# a pseudo-terminal; the host options given come first. The recorder's
# standard input is not the terminal, so that only the scripted keys start
# and stop it.
share() {
    start=$(date +%s.%N)
    script -qec "/usr/bin/time -f '%U %S' -o times env VPC_CLOCK=real VPC_DAC_IN=tone:440 VPC_DAC_OUT=null \
        VPC_KEYS='0.5:x;20.5:y' '$murlek' $* /N /22050 take </dev/null" /dev/null </dev/null >terminal.txt
    end=$(date +%s.%N)
    read -r user sys <times
    echo "100 * ($user + $sys) / ($end - $start)" | bc -l
}

with=$(share)
shown=$(grep -o 'dBFS' terminal.txt | wc -l)
without=$(share --quiet)
printf 'real clock, 20 s at 22050 Hz on a terminal: %.3f%% of one core with the status line (%d shown), %.3f%% with --quiet\n' \
    "$with" "$shown" "$without"
printf 'the status line costs %.3f%% of one core (goal < 1%%)\n' "$(echo "$with - $without" | bc -l)"
