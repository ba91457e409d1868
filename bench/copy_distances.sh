#!/usr/bin/env bash
# Where the host's large copies run, by their distance within a 4 KiB page.
#
# Runs zinto (over a WAV file with each answer set), murlek (a tone, and a
# WAV file at the DAC's input), veltron (a .snd file of large notes) and
# pellora (playing into a WAV file at the DAC's output), each with the disk
# cache on, under strace, from working folders of 1 to 200 characters on a
# tmpfs and on the disk's file system and with the environment grown by up
# to 5 KiB, since both move what the heap hands out. For every host read or
# write of 4 KiB and more it takes the distance of the buffer from the file
# offset within a page, (buffer - offset) mod 4096, and for every memcpy and
# memmove of 1 KiB and more (the copies between the caches and the
# program's memory among them) the distance (dst - src) mod 4096, counted
# by a probe loaded with LD_PRELOAD. Copies through `rep movsb` (the
# kernel's into and out of user memory, the C library's above about 2 KiB)
# run several times slower on some processors at a distance of 1 to 63.
#
# Fails when a host read or write of any run lies at a distance of 1 to 63;
# distance 0 is best. The copies' distances are shown, not judged: the
# program's own buffers lie where the program puts them.
#
# usage: bench/copy_distances.sh [build folder]   (default build/release,
#        made as a Release build where its programs are missing)
# STEP: the step between working folders' lengths (default 3).
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/zinto_inputs.sh
build=${1:-build/release}
if [ ! -x "$build/bin/zinto" ] || [ ! -x "$build/bin/murlek" ] || [ ! -x "$build/bin/veltron" ] ||
  [ ! -x "$build/bin/pellora" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" -j 4 --target zinto murlek veltron pellora >/dev/null
fi
bin=$(realpath "$build/bin")
step=${STEP:-3}
here=$(pwd)
work=$(mktemp -d)
shm=$(mktemp -d /dev/shm/copy-distances.XXXXXX)
disk=$(mktemp -d "${DISK_DIR:-/var/tmp}/copy-distances.XXXXXX")
trap 'rm -rf "$work" "$shm" "$disk"' EXIT
"${CXX:-g++}" -std=c++20 -O2 -fPIC -shared -o "$work/copy_probe.so" bench/copy_probe.cpp -ldl

# Inputs: 4 MB of 16-bit stereo for zinto and the DAC's input, and a .snd
# file of three notes of 96000 bytes at 11000 Hz for veltron.
{ wav_header 2 44100 16 4000000; random_bytes 4000000; } > "$work/in.wav"
byte() { printf "\\x$(printf %02x "$1")"; }
{
  printf '\x1a\0\x03'; head -c 11 /dev/zero; le16 11000
  for i in 0 1 2; do
    byte 33; head -c 3 /dev/zero; le32 $((100 + 96000 * i)); head -c 8 /dev/zero; le32 96000; le32 1000; le32 90000
  done
  random_bytes 288000
} > "$work/BIG.SND"

# A working folder of exactly the length given: "/" for 1, else a folder
# under base, made anew.
folder_of_length() {  # length base
  local length=$1 base=$2 name
  if [ "$length" -le 1 ]; then echo /; return; fi
  name=$(printf "%$((length - ${#base} - 1))s" "" | tr ' ' d)
  rm -rf "${base:?}"/d*
  mkdir "$base/$name"
  echo "$base/$name"
}

# One run under strace from folder with pad bytes more of environment; its
# transfers are added to host-PROGRAM and its copies to copies-PROGRAM.
traced() {  # program folder pad stdin command...
  local program=$1 folder=$2 pad=$3 input=$4
  shift 4
  # The program's settings go to strace, which sets them in the program's
  # environment alone: an env between them would be traced too.
  local -a settings=()
  if [ "$1" = env ]; then
    shift
    while [[ $1 == *=* ]]; do settings+=(-E "$1"); shift; done
  fi
  rm -f "$work/probe"
  (cd "$folder" && printf "$input" | env PAD="$(head -c "$pad" /dev/zero | tr '\0' p)" \
    strace -f -o "$work/trace" -e trace=openat,lseek,close,read,write,pread64,pwrite64 \
    -e raw=read,write,pread64,pwrite64 -E LD_PRELOAD="$work/copy_probe.so" -E COPY_PROBE_OUT="$work/probe" \
    "${settings[@]}" "$@" >"$work/stdout" 2>"$work/stderr") ||
    { echo "$program failed in $folder:"; cat "$work/stderr"; exit 1; }
  awk -f "$here/bench/copy_distances.awk" "$work/trace" >> "$work/host-$program"
  [ -f "$work/probe" ] && cat "$work/probe" >> "$work/copies-$program"
  return 0
}

answers=('y\nn\nn\n' 'n\ny\nn\n' 'n\nn\ny\n' 'y\ny\ny\n')
runs=0
for length in 1 $(seq $((${#disk} > ${#shm} ? ${#disk} + 2 : ${#shm} + 2)) "$step" 200); do
  for base in "$shm" "$disk"; do
    pad=$(((length * 37 + ${#base}) % 5120))
    folder=$(folder_of_length "$length" "$base")
    out=$base
    [ "$folder" != / ] && out=$folder
    traced zinto "$folder" "$pad" "${answers[runs % 4]}" "$bin/zinto" "$work/in.wav" "$out/z.wav"
    traced veltron "$folder" "$pad" '' "$bin/veltron" "$work/BIG.SND" "$out"
    if [ "$folder" != / ]; then
      traced murlek "$folder" "$pad" '' env VPC_CLOCK=virtual VPC_DAC_IN=tone:440 'VPC_KEYS=3:x;23:y' \
        "$bin/murlek" /44100 tone
      traced murlek "$folder" "$pad" '' env VPC_CLOCK=virtual VPC_DAC_IN="wav:$work/in.wav" 'VPC_KEYS=3:x;23:y' \
        "$bin/murlek" /22050 fromwav
      traced pellora "$folder" "$pad" '' env VPC_CLOCK=virtual VPC_DAC_IN=tone:440:127 VPC_DAC_OUT=wav:played.wav \
        'VPC_KEYS=0:5\r4\r1\r\r6\r4\r4\r2\r7\r9\r' "$bin/pellora"
    fi
    runs=$((runs + 1))
  done
done

echo "$runs working folders of 1 to 200 characters, on $(df --output=fstype "$shm" | tail -n 1) and" \
  "$(df --output=fstype "$disk" | tail -n 1), the environment grown by 0 to 5 KiB"
echo
echo "Host reads and writes of 4 KiB and more: calls by (buffer - file offset) mod 4096"
echo
echo "| program | call | distance 0 | 64 to 4095 | 1 to 63 | distances seen (calls) |"
echo "|---|---|---|---|---|---|"
failed=0
for program in zinto murlek veltron pellora; do
  [ -s "$work/host-$program" ] || continue
  for call in $(awk '{ print $1 }' "$work/host-$program" | sort -u); do
    read -r zero out band < <(awk -v call="$call" '$1 == call {
        if ($2 == 0) zero += $3; else if ($2 < 64) band += $3; else out += $3 }
      END { print zero + 0, out + 0, band + 0 }' "$work/host-$program")
    seen=$(awk -v call="$call" '$1 == call { calls[$2] += $3 } END { for (d in calls) print calls[d], d }' \
      "$work/host-$program" | sort -nr | head -n 8 | awk '{ printf "%s%s (%s)", sep, $2, $1; sep = ", " }')
    printf '| %s | %s | %s | %s | %s | %s |\n' "$program" "$call" "$zero" "$out" "$band" "$seen"
    [ "$band" = 0 ] || failed=1
  done
done
echo
echo "memcpy and memmove of 1 KiB and more: calls by (dst - src) mod 4096"
echo
echo "| program | distance 0 | 64 to 4095 | 1 to 63 | share in 1 to 63 |"
echo "|---|---|---|---|---|"
for program in zinto murlek veltron pellora; do
  [ -s "$work/copies-$program" ] || continue
  awk -v program="$program" '
    { if ($1 == 0) zero += $2; else if ($1 < 64) band += $2; else out += $2 }
    END { printf "| %s | %d | %d | %d | %.1f%% |\n", program, zero, out, band, 100 * band / (zero + out + band) }' \
    "$work/copies-$program"
done
echo
if [ "$failed" = 0 ]; then
  echo "no host read or write at a distance of 1 to 63"
else
  echo "FAILED: host reads or writes at a distance of 1 to 63"
fi
exit "$failed"
