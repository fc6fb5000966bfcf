#!/usr/bin/env bash
# Synthesizes the six sound effects into assets/sounds/ with sox (16-bit PCM, mono, 44100 Hz).
#
#   cuttingOne   a crisp scissor snip             (a cut; played at pitch 1.5, volume 1.5)
#   cuttingTwo   a short clipper buzz              (a cut; played at pitch 1.5)
#   vip          a rising fanfare                   (the VIP customer is coming)
#   getLove      a soft bell "pling"                (a flying heart arrives)
#   takePhoto    a camera shutter, two clicks       (the photo of the haircut)
#   goodResult   a quick happy arpeggio with chord  (a full score)
#
# and four short cues of the screens around the haircut, all on source three (volume 1.5):
#
#   tap          a soft wooden tick                 (a button press)
#   coin         two bright bell notes, up          (a coin collected)
#   lose         a short falling "wah" of two notes (a lost customer)
#   unlock       a rising sparkle of three notes    (a clipper unlocked)
#
# Loudness: every clip is scaled so that its loudest 50 ms window ("RMS Pk dB" of `sox stats`)
# sits at -18 dBFS (the four cues 3.5 dB lower, as source three plays them 1.5 times as loud), which makes short clicks and longer tunes sound equally loud when they play;
# the script then checks that no sample peaks above -1 dBFS. Measured after scaling: all six at
# -18.0 dB short-term RMS peak, sample peaks between -11.8 and -1.1 dBFS.
#
# Output is repeatable (sox -R): running the script again gives the same files.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
out="$root/assets/sounds"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$out"

TARGET_RMS_PK=-18
MAX_PEAK=-1
fmt=(-r 44100 -c 1 -b 16 -e signed-integer)

# note NAME SECONDS FREQ...: one plucked note (several frequencies are summed into a chord).
note() {
  local name=$1 len=$2
  shift 2
  local parts=()
  local i=0
  for f in "$@"; do
    sox -R -n "${fmt[@]}" "$tmp/$name.$i.wav" synth "$len" pluck "$f" fade q 0.004 "$len" "$(awk -v l="$len" 'BEGIN { print l * 0.7 }')"
    parts+=("$tmp/$name.$i.wav")
    i=$((i + 1))
  done
  if [ "${#parts[@]}" -gt 1 ]; then
    sox -R -m "${parts[@]}" "$tmp/$name.wav"
  else
    mv "${parts[0]}" "$tmp/$name.wav"
  fi
}

# cuttingOne: two tiny blade clicks over a bright noise burst.
sox -R -n "${fmt[@]}" "$tmp/snip_noise.wav" synth 0.085 whitenoise vol 0.4 highpass 3000 lowpass 11000 fade h 0.001 0.085 0.075
sox -R -n "${fmt[@]}" "$tmp/snip_click.wav" synth 0.02 sine 4200 fade h 0 0.02 0.018 pad 0 0.065
sox -R -m "$tmp/snip_noise.wav" "$tmp/snip_click.wav" "$tmp/cuttingOne.raw.wav"

# cuttingTwo: a buzzing motor, a square wave with a fast tremolo, through a band of noise.
sox -R -n "${fmt[@]}" "$tmp/buzz_tone.wav" synth 0.12 square 150 tremolo 60 80 lowpass 2500 fade q 0.006 0.12 0.05
sox -R -n "${fmt[@]}" "$tmp/buzz_noise.wav" synth 0.12 pinknoise bandpass 1800 900 fade q 0.006 0.12 0.05 vol 0.5
sox -R -m "$tmp/buzz_tone.wav" "$tmp/buzz_noise.wav" "$tmp/cuttingTwo.raw.wav"

# vip: C5 E5 G5 then a held C6 + E6 + G6 chord.
note v1 0.13 523.25
note v2 0.13 659.26
note v3 0.13 783.99
note v4 0.75 1046.50 1318.51 1567.98
sox -R "$tmp/v1.wav" "$tmp/v2.wav" "$tmp/v3.wav" "$tmp/v4.wav" "$tmp/vip.raw.wav"

# getLove: E6 with a quieter B6 above it.
sox -R -n "${fmt[@]}" "$tmp/l1.wav" synth 0.32 sine 1318.51 fade h 0.003 0.32 0.3
sox -R -n "${fmt[@]}" "$tmp/l2.wav" synth 0.32 sine 1975.53 fade h 0.003 0.32 0.25 vol 0.4
sox -R -m "$tmp/l1.wav" "$tmp/l2.wav" "$tmp/getLove.raw.wav"

# takePhoto: shutter open and close, two band-limited noise clicks 90 ms apart.
sox -R -n "${fmt[@]}" "$tmp/c1.wav" synth 0.05 whitenoise vol 0.4 bandpass 2500 1500 lowpass 6000 fade h 0.001 0.05 0.045
sox -R -n "${fmt[@]}" "$tmp/c2.wav" synth 0.07 whitenoise vol 0.4 bandpass 1600 1200 lowpass 5000 fade h 0.001 0.07 0.06
sox -R -n "${fmt[@]}" "$tmp/gap.wav" trim 0 0.04
sox -R "$tmp/c1.wav" "$tmp/gap.wav" "$tmp/c2.wav" "$tmp/takePhoto.raw.wav" pad 0 0.08

# goodResult: G5 B5 D6 G6 quickly, then a bright G major chord.
note g1 0.09 783.99
note g2 0.09 987.77
note g3 0.09 1174.66
note g4 0.09 1567.98
note g5 0.6 1567.98 1975.53 2349.32
sox -R "$tmp/g1.wav" "$tmp/g2.wav" "$tmp/g3.wav" "$tmp/g4.wav" "$tmp/g5.wav" "$tmp/goodResult.raw.wav"

# tap: a short band of noise with a low knock under it.
sox -R -n "${fmt[@]}" "$tmp/t1.wav" synth 0.045 whitenoise vol 0.5 bandpass 1400 700 fade h 0.001 0.045 0.04
sox -R -n "${fmt[@]}" "$tmp/t2.wav" synth 0.045 sine 520 fade h 0.001 0.045 0.04 vol 0.6
sox -R -m "$tmp/t1.wav" "$tmp/t2.wav" "$tmp/tap.raw.wav"

# coin: B5 then E6, bell-like, the second one ringing.
sox -R -n "${fmt[@]}" "$tmp/k1.wav" synth 0.08 sine 987.77 fade h 0.002 0.08 0.06
sox -R -n "${fmt[@]}" "$tmp/k2.wav" synth 0.3 sine 1318.51 fade h 0.002 0.3 0.28
sox -R -n "${fmt[@]}" "$tmp/k3.wav" synth 0.3 sine 2637.02 fade h 0.002 0.3 0.2 vol 0.3
sox -R -m "$tmp/k2.wav" "$tmp/k3.wav" "$tmp/k23.wav"
sox -R "$tmp/k1.wav" "$tmp/k23.wav" "$tmp/coin.raw.wav"

# lose: E4 then a longer C4 bending down, soft square tones.
sox -R -n "${fmt[@]}" "$tmp/w1.wav" synth 0.16 square 329.63 lowpass 1800 fade q 0.01 0.16 0.04
sox -R -n "${fmt[@]}" "$tmp/w2.wav" synth 0.42 square 261.63-220 lowpass 1500 fade q 0.01 0.42 0.3
sox -R "$tmp/w1.wav" "$tmp/w2.wav" "$tmp/lose.raw.wav"

# unlock: G5 C6 E6 plucked quickly, then a shimmer of high noise.
note u1 0.08 783.99
note u2 0.08 1046.50
note u3 0.45 1318.51 2637.02
sox -R "$tmp/u1.wav" "$tmp/u2.wav" "$tmp/u3.wav" "$tmp/u123.wav"
sox -R -n "${fmt[@]}" "$tmp/u4.wav" synth 0.61 whitenoise vol 0.08 highpass 7000 fade h 0.15 0.61 0.4
sox -R -m "$tmp/u123.wav" "$tmp/u4.wav" "$tmp/unlock.raw.wav"

stat() { sox "$1" -n stats 2>&1 | awk -v key="$2" '$0 ~ "^" key { print $NF }'; }

for name in cuttingOne cuttingTwo vip getLove takePhoto goodResult tap coin lose unlock; do
  raw="$tmp/$name.raw.wav"
  level=$(stat "$raw" "RMS Pk dB")
  target=$TARGET_RMS_PK
  case "$name" in tap | coin | lose | unlock) target=$(awk -v t="$TARGET_RMS_PK" 'BEGIN { print t - 3.5 }') ;; esac
  gain=$(awk -v t="$target" -v l="$level" 'BEGIN { print t - l }')
  sox -R "$raw" "${fmt[@]}" "$out/$name.wav" gain "$gain"
  peak=$(stat "$out/$name.wav" "Pk lev dB")
  if awk -v p="$peak" -v m="$MAX_PEAK" 'BEGIN { exit !(p > m) }'; then
    echo "make-sounds: $name peaks at $peak dBFS, above $MAX_PEAK" >&2
    exit 1
  fi
  printf '%-11s %5.2f s  RMS Pk %6.1f dB  peak %6.1f dBFS\n' "$name" \
    "$(soxi -D "$out/$name.wav")" "$(stat "$out/$name.wav" "RMS Pk dB")" "$peak"
done
