#!/usr/bin/env bash
# Old binaries against new ones, byte for byte: zinto over every format of
# the benchmark (about 100 MB each, with a partial last frame) and every
# set of answers, and a few formats more; murlek and pellora over a table
# of tones, peaks, rates and machine kinds on the virtual clock, murlek for
# a whole hour at the fastest rate too. Compared are the output files,
# standard output and standard error, and the exit codes. Prints one line
# per run and ends with exit code 1 when any of them differs.
#
# usage: bench/compare.sh OLD_BUILD NEW_BUILD
#        (build folders holding the programs in bin/, or, as older builds
#        did, each in the folder of its name: zinto/zinto and so on)
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/zinto_inputs.sh

old=$(realpath "$1")
new=$(realpath "$2")
work=$(mktemp -d "${TMPDIR:-/var/tmp}/compare.XXXXXX")
out=$(mktemp -d /dev/shm/compare.XXXXXX)
trap 'rm -rf "$work" "$out"' EXIT
differences=0

# The path of a program in a build folder of either layout.
program_in() {  # build name
  if [ -x "$1/bin/$2" ]; then echo "$1/bin/$2"; else echo "$1/$2/$2"; fi
}

# Runs the command line under both builds in fresh folders of their own,
# then compares what each left behind.
compare() {  # label stdin env-assignments... -- program-name args...
  local label=$1 input=$2 side
  shift 2
  local -a env=()
  while [ "$1" != -- ]; do env+=("$1"); shift; done
  shift
  local program=$1
  shift
  for side in old new; do
    rm -rf "${out:?}/$side"
    mkdir "$out/$side"
    local build=$old
    [ $side = new ] && build=$new
    local path
    path=$(program_in "$build" "$program")
    (cd "$out/$side" && printf "$input" | env "${env[@]}" "$path" "$@" >stdout 2>stderr; echo $? >status) || true
    # Paths of the folder itself would differ between the two.
    sed -i "s|$out/$side|DIR|g" "$out/$side/stderr"
  done
  if diff -r "$out/old" "$out/new" >/dev/null; then
    echo "same       $label"
  else
    echo "DIFFERENT  $label"
    differences=$((differences + 1))
  fi
}

echo "making inputs in $work"
make_zinto_inputs "$work" 3
# More formats, smaller: 8-bit stereo, 12-bit, 16-bit mono and 6 channels,
# 24-bit mono, 32-bit in 4 channels, 64-bit stereo, 16 channels of 8 bits.
while read -r name channels rate bits bytes; do
  { wav_header "$channels" "$rate" "$bits" "$bytes"; random_bytes "$bytes"; } > "$work/$name.wav"
done <<'LIST'
u8x2 2 22050 8 10000001
s12x2 2 32000 12 10000003
s16x1 1 44100 16 10000001
s16x6 6 48000 16 10000007
s24x1 1 48000 24 10000001
s32x4 4 48000 32 10000015
s64x2 2 8000 64 10000015
u8x16 16 8000 8 10000015
LIST

for input in "$work"/*.wav; do
  for answers in 'n\nn\nn\n' 'y\nn\nn\n' 'n\ny\nn\n' 'y\ny\nn\n' 'n\nn\ny\n' 'y\nn\ny\n' 'n\ny\ny\n' 'y\ny\ny\n'; do
    compare "zinto $(basename "$input") $(echo "$answers" | sed 's/\\n//g')" "$answers" -- zinto "$input" out.wav
  done
done
rm "$work"/*.wav

# murlek: the rate (with and without the measurement), the machine kind,
# the tone and its peak; twenty seconds of recording each. Switches are
# joined by commas in the table.
while read -r switches model tone; do
  switches=${switches//,/ }
  compare "murlek $switches on $model, tone:$tone" '' VPC_CLOCK=virtual VPC_MODEL="$model" VPC_DAC_IN="tone:$tone" \
    VPC_DAC_OUT=null 'VPC_KEYS=1:x;21:y' -- murlek $switches rec
done <<'LIST'
/5000 tl 440
/11025 tl 1000:1
/22050 tl 3000.5:64
/44100 tl 15000:127
/65535 tl 440:100
/N,/22050 tl 441
/N,/8000 tl 1234.5:0.5
/S,/22050 sl 440
/S,/44100 sl 7000:90
/S,/N,/11025 sl 250:127
LIST
compare "murlek /65535, one hour of tone:440" '' VPC_CLOCK=virtual VPC_DAC_IN=tone:440 VPC_DAC_OUT=null \
  'VPC_KEYS=3:x;3603:y' -- murlek /65535 hour

# pellora: record at one divider, write TESTSND.UB, play at another and
# one above it, the played sound kept as a WAV file.
while read -r model record play tone; do
  compare "pellora on $model, record /$record, play /$play, tone:$tone" '' VPC_CLOCK=virtual VPC_MODEL="$model" \
    VPC_DAC_IN="tone:$tone" VPC_DAC_OUT=wav:played.wav VPC_SCREEN_DUMP=screens.txt \
    "VPC_KEYS=0:5\\r$record\\r1\\r\\r6\\r4\\r$play\\r2\\r7\\r9\\r" -- pellora
done <<'LIST'
tl 70 600 1000
tl 4 4 440:127
tl 163 100 3000:1
tl 4095 1 50:64
sl 70 600 1000
sl 12 700 5000.25:100
LIST

echo
echo "$differences of the runs differ"
[ "$differences" = 0 ]
