#!/usr/bin/env bash
# Synthesises every sound clip of the game with sox into OUT_DIR:
#   tools/sounds/make_sounds.sh OUT_DIR
# Interface sounds are SFX_<list>_<n>.wav, match sounds SFX_B_<list>_<n>.wav
# and the two music loops M_Lobby.wav and M_Brawl.wav; the list names and
# clip counts are the sound manager's (game/services/SoundManager.h).
# 22050 Hz, mono, 16 bit. `sox -R` seeds the noise generators with a fixed
# number and -D turns dithering off, so the same script writes the same
# bytes every time.
set -euo pipefail

OUT=${1:?usage: make_sounds.sh OUT_DIR}
SOX=${SOX:-sox}
RATE=22050
mkdir -p "$OUT"
WORK=$(mktemp -d "${TMPDIR:-/tmp}/sounds.XXXXXX")
trap 'rm -rf "$WORK"' EXIT

# gen FILE CHANNELS EFFECTS...: sox's synth (and further effects) mixed to mono.
# The synth writes at full scale: 8 dB of headroom go in right after it, so
# that no filter or overdrive that follows clips.
gen() {
  local file=$1 channels=$2
  shift 2
  local args=() placed=0
  for a in "$@"; do
    if [ $placed -eq 0 ] && [ ${#args[@]} -gt 0 ]; then
      case $a in fade | lowpass | highpass | bandpass | tremolo | overdrive | delay | vol)
        args+=(gain -8)
        placed=1
        ;;
      esac
    fi
    args+=("$a")
  done
  [ $placed -eq 1 ] || args+=(gain -8)
  set -- "${args[@]}"
  # Synthesised at 44.1 kHz (the plucked string needs it), written at RATE.
  "$SOX" -R -D -V2 -r 44100 -c "$channels" -n -r "$RATE" -c 1 -b 16 "$file" "$@" remix -
}
# one FILE EFFECTS...: a one-voice clip.
one() {
  local file=$1
  shift
  gen "$file" 1 "$@"
}
# cat_clips OUT IN...: the inputs one after another.
cat_clips() {
  local out=$1
  shift
  "$SOX" -R -D -V2 "$@" -b 16 "$out"
}
# mix_clips OUT IN...: the inputs over each other, peaking at -6 dB so the
# music sits under the effects.
mix_clips() {
  local out=$1
  shift
  "$SOX" -R -D -V2 -m "$@" -b 16 "$out" norm -6
}
# notes OUT SECONDS_EACH KIND NOTE...: a run of notes of one length ("-" rests).
notes() {
  local out=$1 each=$2 kind=$3
  shift 3
  local parts=() i=0
  for n in "$@"; do
    local part="$WORK/n_$$_${RANDOM}_$i.wav"
    if [ "$n" = "-" ]; then
      one "$part" synth "$each" sine 100 vol 0
    else
      case $kind in
        pluck) one "$part" synth "$each" pluck "$n" fade q 0.002 "$each" 0.05 ;;
        square) one "$part" synth "$each" square "$n" lowpass 2500 fade q 0.005 "$each" 0.06 vol 0.35 ;;
        tri) one "$part" synth "$each" triangle "$n" fade q 0.005 "$each" 0.05 vol 0.7 ;;
        bass) one "$part" synth "$each" sine "$n" sine "$n" fade q 0.01 "$each" 0.08 ;;
      esac
    fi
    parts+=("$part")
    i=$((i + 1))
  done
  cat_clips "$out" "${parts[@]}"
}
ui() { echo "$OUT/SFX_$1.wav"; }
match() { echo "$OUT/SFX_B_$1.wav"; }

# ---- interface sounds ---------------------------------------------------------
one "$(ui SUIClick_0)" synth 0.05 sine 1400 fade q 0.002 0.05 0.04 vol 0.6
one "$(ui SUIClick_1)" synth 0.05 sine 1100 fade q 0.002 0.05 0.04 vol 0.6
gen "$(ui HeroChange_0)" 2 synth 0.3 pinknoise sine 300-900 bandpass 900 500h fade q 0.02 0.3 0.15 vol 0.6
gen "$(ui GunChange_0)" 2 synth 0.12 square 180 whitenoise highpass 800 fade q 0.001 0.12 0.1 vol 0.5
one "$WORK/cluck.wav" synth 0.11 sine 950-600 tremolo 40 60 fade q 0.005 0.11 0.05
cat_clips "$(ui Chicken_0)" "$WORK/cluck.wav" "$WORK/cluck.wav"
gen "$(ui Guitar_0)" 3 synth 0.8 pluck E3 pluck B3 pluck E4 delay 0 0.03 0.06 overdrive 5 fade q 0.002 0.8 0.3
gen "$(ui Knife_0)" 2 synth 0.35 whitenoise sine 3000-5200 highpass 3000 fade q 0.002 0.35 0.3 vol 0.5
one "$(ui PingPong_0)" synth 0.12 pluck 880 fade q 0.001 0.12 0.08
one "$(ui PingPong_1)" synth 0.12 pluck 660 fade q 0.001 0.12 0.08
one "$(ui ShowUI_0)" synth 0.16 sine 500-820 fade q 0.01 0.16 0.08 vol 0.5
notes "$(ui ShowRewards_0)" 0.09 pluck C5 E5 G5 C6
gen "$(ui HeroOpen_0)" 3 synth 0.7 square C4 triangle E4 triangle G4 lowpass 3000 fade q 0.02 0.7 0.4 vol 0.6
gen "$(ui GunOpen_0)" 2 synth 0.5 whitenoise sine 2400-3200 highpass 2000 tremolo 18 50 fade q 0.002 0.5 0.35 vol 0.5
notes "$(ui ShopOpen_0)" 0.16 tri E6 A6
one "$WORK/coin_a.wav" synth 0.07 square 988 lowpass 4000 vol 0.4
one "$WORK/coin_b.wav" synth 0.3 square 1319 lowpass 4000 fade q 0 0.3 0.28 vol 0.4
cat_clips "$(ui MoneySpent_0)" "$WORK/coin_a.wav" "$WORK/coin_b.wav"
notes "$(ui Upgrade_0)" 0.08 tri C5 D5 E5 G5 C6
gen "$(ui ResVFX_0)" 2 synth 0.4 sine 2000-3000 sine 2600-3600 tremolo 25 70 fade q 0.01 0.4 0.3 vol 0.4
# The roulette: start, a one-second loop of ticks, stop, and two step sounds.
one "$(ui RouletteSFX_0)" synth 0.6 sawtooth 200-700 lowpass 1800 fade q 0.02 0.6 0.1 vol 0.4
one "$WORK/tick.wav" synth 0.125 pluck 1760 fade q 0.001 0.125 0.1
cat_clips "$(ui RouletteSFX_1)" "$WORK/tick.wav" "$WORK/tick.wav" "$WORK/tick.wav" "$WORK/tick.wav" \
  "$WORK/tick.wav" "$WORK/tick.wav" "$WORK/tick.wav" "$WORK/tick.wav"
gen "$(ui RouletteSFX_2)" 3 synth 0.9 pluck C5 pluck E5 pluck G5 fade q 0.002 0.9 0.5
one "$(ui RouletteSFX_3)" synth 0.06 pluck 1320 fade q 0.001 0.06 0.05
one "$(ui RouletteSFX_4)" synth 0.06 pluck 990 fade q 0.001 0.06 0.05

# ---- match sounds ---------------------------------------------------------------
notes "$(match WinClip_0)" 0.12 square C5 E5 G5 C6 C6
notes "$(match LoseClip_0)" 0.22 tri G4 F4 E4 C4
gen "$(match ReviveClip_0)" 2 synth 0.7 sine 400-1600 sine 600-2000 tremolo 12 40 fade q 0.05 0.7 0.3 vol 0.5
one "$(match PickUpClip_0)" synth 0.1 square 700-1400 lowpass 3500 fade q 0.002 0.1 0.05 vol 0.4
gen "$(match DmgClip_0)" 2 synth 0.14 brownnoise sine 160-70 lowpass 900 fade q 0.001 0.14 0.12 vol 0.9
gen "$(match DmgClip_1)" 2 synth 0.14 brownnoise sine 200-90 lowpass 1100 fade q 0.001 0.14 0.12 vol 0.9
gen "$(match ShotClip_0)" 2 synth 0.12 whitenoise square 300-80 highpass 400 fade q 0.001 0.12 0.11 vol 0.6
gen "$(match ShotClip_1)" 2 synth 0.12 whitenoise square 360-90 highpass 500 fade q 0.001 0.12 0.11 vol 0.6
one "$WORK/clk.wav" synth 0.09 square 1200 highpass 900 fade q 0.001 0.09 0.08 vol 0.4
cat_clips "$(match ReloadingClip_0)" "$WORK/clk.wav" "$WORK/clk.wav"
one "$(match MeleeClip_0)" synth 0.22 pinknoise bandpass 1200 800h fade q 0.03 0.22 0.15 vol 0.8
gen "$(match ExplosionClip_0)" 2 synth 0.9 brownnoise sine 90-30 lowpass 600 overdrive 12 fade q 0.002 0.9 0.8 vol 0.9
one "$(match DeathClip_0)" synth 0.5 square 600-110 lowpass 1800 fade q 0.005 0.5 0.3 vol 0.4
notes "$(match ChooseBoostClip_0)" 0.1 tri A5 E6
notes "$(match LevelUpClip_0)" 0.09 square C5 E5 G5 C6
gen "$(match BoostChosen_0)" 3 synth 0.5 pluck D5 pluck F#5 pluck A5 fade q 0.002 0.5 0.3
one "$(match Emoji_0)" synth 0.3 sine 300-700 tremolo 9 40 fade q 0.01 0.3 0.15 vol 0.6
one "$(match DashClip_0)" synth 0.18 pinknoise bandpass 2200 1500h fade q 0.02 0.18 0.12 vol 0.8
gen "$(match SIAds_0)" 2 synth 0.6 sine E6 sine B6 fade q 0.002 0.6 0.55 vol 0.5
notes "$(match SILocComplete_0)" 0.14 square G4 C5 E5 G5 E5 G5
gen "$(match SINextLoc_0)" 2 synth 0.5 pinknoise sine 500-1500 bandpass 1500 1000h fade q 0.05 0.5 0.2 vol 0.6
gen "$(match WinShouts_0)" 3 synth 0.9 pinknoise pinknoise sine 320-360 bandpass 700 600h tremolo 7 60 fade q 0.1 0.9 0.4 vol 0.8
gen "$(match KillExclam_0)" 3 synth 0.25 square E5 square G#5 square B5 lowpass 3500 fade q 0.005 0.25 0.12 vol 0.4
gen "$(match KillExclam_1)" 3 synth 0.25 square F#5 square A#5 square C#6 lowpass 3500 fade q 0.005 0.25 0.12 vol 0.4
gen "$(match KillExclam_2)" 3 synth 0.3 square G#5 square C6 square D#6 lowpass 3500 fade q 0.005 0.3 0.15 vol 0.4
gen "$(match BazookaClip_0)" 2 synth 0.45 brownnoise sine 220-55 lowpass 800 fade q 0.002 0.45 0.4 vol 0.9
one "$(match BlasterClip_0)" synth 0.2 sine 1600-300 fade q 0.002 0.2 0.12 vol 0.6
one "$WORK/chirp.wav" synth 0.07 sine 1500-2600 fade q 0.005 0.07 0.03 vol 0.5
cat_clips "$(match ChickClip_0)" "$WORK/chirp.wav" "$WORK/chirp.wav"
gen "$(match GuitarClip_0)" 3 synth 0.5 pluck E2 pluck B2 pluck E3 overdrive 15 fade q 0.002 0.5 0.3 vol 0.7
gen "$(match SwordClip_0)" 2 synth 0.25 whitenoise sine 2500 highpass 2500 fade q 0.01 0.25 0.2 vol 0.5

# ---- music: two eight-second loops --------------------------------------------
# Lobby: C - Am - F - G, plucked eighths over a soft bass, 120 bpm.
notes "$WORK/lobby_lead.wav" 0.25 pluck \
  C4 E4 G4 C5 G4 E4 G4 E4  A3 C4 E4 A4 E4 C4 E4 C4 \
  F3 A3 C4 F4 C4 A3 C4 A3  G3 B3 D4 G4 D4 B3 D4 B3
notes "$WORK/lobby_bass.wav" 1.0 bass C2 C2 A1 A1 F1 F1 G1 G1
mix_clips "$OUT/M_Lobby.wav" -v 0.7 "$WORK/lobby_lead.wav" -v 0.3 "$WORK/lobby_bass.wav"
# Match: Am - F - C - G, a square lead in sixteenths, bass, kick and hat, 120 bpm.
notes "$WORK/brawl_lead.wav" 0.125 square \
  A4 - E5 - A4 C5 E5 - A4 - E5 - C5 - B4 - \
  F4 - C5 - F4 A4 C5 - F4 - C5 - A4 - G4 - \
  C5 - G5 - C5 E5 G5 - C5 - G5 - E5 - D5 - \
  G4 - D5 - G4 B4 D5 - G4 - D5 - B4 - A4 -
notes "$WORK/brawl_bass.wav" 0.25 bass \
  A1 A1 A2 A1 A1 A1 A2 A1  F1 F1 F2 F1 F1 F1 F2 F1 \
  C2 C2 C3 C2 C2 C2 C3 C2  G1 G1 G2 G1 G1 G1 G2 G1
one "$WORK/kick.wav" synth 0.25 sine 110-40 fade q 0.001 0.25 0.2
one "$WORK/hat.wav" synth 0.25 whitenoise highpass 6000 fade q 0.001 0.25 0.22 vol 0.15
beats=()
for _ in $(seq 16); do beats+=("$WORK/kick.wav" "$WORK/hat.wav"); done
cat_clips "$WORK/brawl_beat.wav" "${beats[@]}"
mix_clips "$OUT/M_Brawl.wav" -v 0.35 "$WORK/brawl_lead.wav" -v 0.35 "$WORK/brawl_bass.wav" -v 0.3 "$WORK/brawl_beat.wav"
