#!/usr/bin/env bash
# Old binaries against new ones, byte for byte: zinto over every format of
# the benchmark (about 100 MB each, with a partial last frame) and every
# set of answers, a few formats more, and small files of every layout it
# accepts or refuses; murlek and pellora over a table of tones, peaks,
# rates and machine kinds on the virtual clock, murlek for a whole hour at
# the fastest rate too, and murlek over WAV files at the DAC's input that
# the host reads or refuses; veltron with its .wav and .mod outputs over
# .snd files of both layouts. Compared are the output files, standard
# output and standard error, and the exit codes. Prints one line per run
# and ends with exit code 1 when any of them differs.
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

# Small files of the layouts that the header walk accepts or refuses, with
# the answers that convert every way at once.
chunk() { printf %s "$1"; le32 "$2"; }  # identifier size; the body follows
fmt16() { chunk 'fmt ' 16; le16 "${4:-1}"; le16 "$1"; le32 "$2"; le32 $(($2 * ($3 + 7) / 8 * $1)); le16 $((($3 + 7) / 8 * $1)); le16 "$3"; }
riff() { local body; body=$(mktemp "$work/body.XXXXXX"); cat > "$body"
  printf RIFF; le32 $(($(stat -c %s "$body") + 4)); printf WAVE; cat "$body"; rm "$body"; }
small_wavs() {
  { fmt16 2 22050 16; chunk data 8; random_bytes 8; } | riff > "$work/plain.wav"
  { chunk LIST 4; printf INFO; fmt16 1 8000 8; chunk junk 0; chunk data 5; random_bytes 5; } | riff > "$work/chunks.wav"
  { fmt16 1 8000 8; chunk data 0; random_bytes 9; chunk LIST 2; printf ab; } | riff > "$work/size0.wav"
  { fmt16 2 8000 16; chunk data 4294967295; random_bytes 10; } | riff > "$work/sizeffff.wav"
  { fmt16 1 8000 8; chunk data 3; random_bytes 7; } | riff > "$work/size3.wav"
  { chunk LIST 3; printf 'abc\0'; fmt16 1 8000 8; chunk data 2; printf xy; } | riff > "$work/odd-pad.wav"
  { printf 'LI\x1fT'; le32 2; printf ab; fmt16 1 8000 8; chunk data 2; printf xy; } | riff > "$work/unprintable.wav"
  { fmt16 1 8000 8; fmt16 2 8000 8; chunk data 2; printf xy; } | riff > "$work/two-fmt.wav"
  { chunk data 2; printf xy; fmt16 1 8000 8; } | riff > "$work/data-first.wav"
  { chunk 'fmt ' 18; le16 1; le16 1; le32 8000; le32 8000; le16 1; le16 8; le16 0; chunk data 2; printf xy; } |
    riff > "$work/fmt18.wav"
  { fmt16 2 8000 32 3; chunk data 8; random_bytes 8; } | riff > "$work/float.wav"
  { fmt16 1 8000 40; chunk data 10; random_bytes 10; } | riff > "$work/bits40.wav"
  { fmt16 9 8000 16; chunk data 18; random_bytes 18; } | riff > "$work/frame18.wav"
  { fmt16 1 0 8; chunk data 2; printf xy; } | riff > "$work/rate0.wav"
  { fmt16 1 8000 8; chunk junk 4294967288; } | riff > "$work/huge-chunk.wav"
  { fmt16 1 8000 8; } | riff > "$work/no-data.wav"
  riff < /dev/null > "$work/no-fmt.wav"
  { chunk 'fmt ' 14; le16 1; le16 1; le32 8000; le32 8000; le16 1; chunk data 2; printf xy; } | riff > "$work/fmt14.wav"
  { printf 'fmt '; le32 16; le16 1; le16 1; } | riff > "$work/fmt-cut.wav"
  printf 'RIFF\4\0\0\0WAV' > "$work/short.wav"
  { chunk 'fmt ' 40; le16 65534; le16 3; le32 44100; le32 396900; le16 9; le16 24; le16 22; le16 24; le32 7
    le16 1; printf '\0\0\0\0\x10\0\x80\0\0\xaa\0\x38\x9b\x71'; chunk data 900; random_bytes 900; } |
    riff > "$work/extensible.wav"
}
small_wavs
for input in "$work"/*.wav; do
  compare "zinto $(basename "$input")" 'y\ny\ny\n' -- zinto "$input" out.wav
done
# The same files at the DAC's input, recorded for two seconds; the host
# refuses those it cannot read with one line.
for input in "$work"/*.wav; do
  compare "murlek from $(basename "$input")" '' VPC_CLOCK=virtual VPC_DAC_IN="wav:$input" VPC_DAC_OUT=null \
    'VPC_KEYS=1:x;3:y' -- murlek /N /8000 rec
done
rm "$work"/*.wav

# veltron --wav --mod over .snd files: compact ones at each rate with a
# looped note, a one-shot, one without a pitch and one of more than two
# memory blocks, sixteen notes, and the linked layout (no rate: the .wav
# takes the tracker's).
byte() { printf "\\x$(printf %02x "$1")"; }
zeros() { head -c "$1" /dev/zero; }
compact_snd() {  # rate, then per note: pitch length sustain_start sustain_end
  local rate=$1 i offset
  shift
  local -a note=("$@")
  offset=$((16 + 28 * ${#note[@]} / 4))
  printf '\x1a\0'; byte $((${#note[@]} / 4)); zeros 11; le16 "$rate"
  for ((i = 0; i < ${#note[@]}; i += 4)); do
    byte "${note[i]}"; zeros 3; le32 "$offset"; zeros 8; le32 "${note[i + 1]}"; le32 "${note[i + 2]}"
    le32 "${note[i + 3]}"
    offset=$((offset + note[i + 1]))
  done
  for ((i = 0; i < ${#note[@]}; i += 4)); do random_bytes "${note[i + 1]}"; done
}
linked_snd() {  # per note: pitch length
  local -a note=("$@")
  local i header=114 data=$((114 + 46 * $# / 2))
  zeros 44; printf '\x1a\x80'; le16 $(($# / 2)); zeros 66
  for ((i = 0; i < ${#note[@]}; i += 2)); do
    header=$((header + 46))
    le32 "$header"; zeros 2; byte "${note[i]}"; zeros 3; le32 "$data"; zeros 4; le32 "${note[i + 1]}"; zeros 24
    data=$((data + note[i + 1]))
  done
  for ((i = 0; i < ${#note[@]}; i += 2)); do random_bytes "${note[i + 1]}"; done
}
notes="33 5000 1000 3999 45 3001 0 0 255 800 0 0 20 70001 1000 69000"
for rate in 5500 11000 22000; do
  compact_snd $rate $notes > "$work/RATE$rate.SND"
done
sixteen=""
for pitch in 1 5 9 13 17 21 25 29 33 37 41 45 49 53 57 63; do sixteen="$sixteen $pitch $((pitch * 37 + 100)) 10 $((pitch * 30))"; done
# shellcheck disable=SC2086
compact_snd 11000 $sixteen > "$work/SIXTEEN.SND"
linked_snd 33 4000 60 1234 255 999 > "$work/LINKED.SND"
for input in "$work"/*.SND; do
  compare "veltron --wav --mod $(basename "$input")" '' -- veltron --wav --mod "$input"
done
rm "$work"/*.SND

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
