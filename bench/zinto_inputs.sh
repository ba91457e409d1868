# Sourced by the ZINTO benchmark and the old-against-new comparison: makes
# the inputs of every format in the benchmark, about 100 MB each, of random
# bytes (full-scale samples, so that every carry and every sign is met)
# behind a plain 44-byte header.

le16() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $((($1 >> 8) & 255)))"; }
le32() { le16 $(($1 & 65535)); le16 $((($1 >> 16) & 65535)); }

# The 44 bytes of a plain PCM header for size bytes of samples.
wav_header() {  # channels rate bits size
  local channels=$1 rate=$2 bits=$3 size=$4
  local align=$(((bits + 7) / 8 * channels))
  printf RIFF; le32 $((size + 36)); printf 'WAVEfmt '; le32 16; le16 1; le16 "$channels"
  le32 "$rate"; le32 $((rate * align)); le16 "$align"; le16 "$bits"; printf data; le32 "$size"
}

# The same random bytes every time: a fixed key for the random stream.
random_bytes() {  # count
  { openssl enc -aes-128-ctr -nosalt -K 0123456789abcdef0123456789abcdef -iv 0 -in /dev/zero 2>/dev/null ||
    true; } | head -c "$1"
}

# name channels rate bits frames: the formats of the benchmark, each about
# 100 MB (16-bit stereo is ten minutes at 44.1 kHz, 8-bit mono 2268 s).
zinto_formats() {
  cat <<'LIST'
s16x2 2 44100 16 26460000
u8x1 1 44100 8 100018800
s16x4 4 48000 16 12480000
s16x8 8 48000 16 6240000
s24x2 2 48000 24 16656000
s24x5 5 48000 24 6672000
s32x2 2 48000 32 12480000
LIST
}

# Makes each input as dir/NAME.wav, with extra bytes of a partial last
# frame behind the whole ones.
make_zinto_inputs() {  # dir [extra]
  local dir=$1 extra=${2:-0} name channels rate bits frames bytes
  zinto_formats | while read -r name channels rate bits frames; do
    bytes=$((frames * ((bits + 7) / 8) * channels + extra))
    { wav_header "$channels" "$rate" "$bits" "$bytes"; random_bytes "$bytes"; } > "$dir/$name.wav"
  done
}
