#!/usr/bin/env bash
# `orvo play` in a real window on a virtual X display (Mesa's software renderer draws it): level 1
# with a scripted drag for 4 s of game time, then a look at the window's last frame. First, the
# same without any display (one line and exit 1), and with a bad input script (exit 2). Last, its
# sound on SDL's disk driver (heard, and silent with --mute), and without an audio device.
#   play_under_xvfb.sh ORVO PNG_PROBE SOURCE_DIR WORK_DIR
set -uo pipefail
orvo=$1 probe=$2 root=$3 work=$4
mkdir -p "$work"
rm -f "$work"/*.png "$work"/*.log "$work"/*.raw

env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$orvo" play --assets "$root/assets" \
  >"$work/nodisplay.log" 2>&1
code=$?
if [ "$code" -ne 1 ] || [ "$(wc -l <"$work/nodisplay.log")" -ne 1 ] ||
  ! grep -q "^orvo play: no display: " "$work/nodisplay.log"; then
  cat "$work/nodisplay.log"
  echo "play_under_xvfb: without a display orvo play exited with $code; one line 'orvo play: no display: ...' and exit 1 wanted"
  exit 1
fi

# A bad input script is the command line's fault, found before any window opens.
echo '{"events": [{"time": 1, "action": "tap"}]}' >"$work/bad_input.json"
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$orvo" play --assets "$root/assets" \
  --input "$work/bad_input.json" >"$work/bad_input.log" 2>&1
code=$?
if [ "$code" -ne 2 ] || ! grep -q "^orvo play: bad input script: .*unknown action 'tap'" "$work/bad_input.log"; then
  cat "$work/bad_input.log"
  echo "play_under_xvfb: a bad input script made orvo play exit with $code; its fault and exit 2 wanted"
  exit 1
fi

# -a takes a free display number, so this never meets another X server of the machine.
xvfb-run -a -s "-screen 0 1280x1024x24" "$orvo" play --assets "$root/assets" --level 1 \
  --input "$root/tests/fixtures/levels/level_01_shrink.json" --quit-after 4 --screenshot "$work/play.png" \
  >"$work/play.log" 2>&1
code=$?
if [ "$code" -ne 0 ]; then
  cat "$work/play.log"
  echo "play_under_xvfb: orvo play exited with $code, not 0"
  exit 1
fi
if [ ! -s "$work/play.png" ]; then
  cat "$work/play.log"
  echo "play_under_xvfb: orvo play wrote no screenshot"
  exit 1
fi
# The portrait window's size, a picture rather than a cleared window, and the lane's ground (its
# material's 0.55 0.75 0.95, lit) on a tenth of it at least: in the opening it fills the view's
# lower half around the crowd.
"$probe" "$work/play.png" 540 960 128 174 221 40 10 || exit 1

# The sound the window plays, written by SDL's disk driver: the opening's whoosh and the music
# are heard; muted, every byte is silence. The bytes that are not 0 are counted.
play_sound() {  # NAME [OPTIONS...]: plays 2 s of level 1 into $work/NAME.raw
  local name=$1
  shift
  SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/$name.raw" xvfb-run -a -s "-screen 0 1280x1024x24" \
    "$orvo" play --assets "$root/assets" --level 1 --quit-after 2 \
    --input "$root/tests/fixtures/levels/level_01_shrink.json" "$@" >"$work/$name.log" 2>&1
}
play_sound sound
code=$?
heard=$(tr -d '\0' <"$work/sound.raw" 2>/dev/null | wc -c)
if [ "$code" -ne 0 ] || [ "$heard" -eq 0 ]; then
  cat "$work/sound.log"
  echo "play_under_xvfb: with sound on the disk driver orvo play exited with $code and wrote $heard sounding bytes; exit 0 and sound wanted"
  exit 1
fi
play_sound muted --mute
code=$?
heard=$(tr -d '\0' <"$work/muted.raw" 2>/dev/null | wc -c)
if [ "$code" -ne 0 ] || [ ! -s "$work/muted.raw" ] || [ "$heard" -ne 0 ]; then
  cat "$work/muted.log"
  echo "play_under_xvfb: with --mute orvo play exited with $code and wrote $heard sounding bytes; exit 0 and silence wanted"
  exit 1
fi

# No audio device is no failure: one warning line, and the game plays silently.
SDL_AUDIODRIVER=no_such_driver xvfb-run -a -s "-screen 0 1280x1024x24" "$orvo" play \
  --assets "$root/assets" --level 1 --quit-after 1 \
  --input "$root/tests/fixtures/levels/level_01_shrink.json" >"$work/no_audio.log" 2>&1
code=$?
if [ "$code" -ne 0 ] || [ "$(grep -c 'playing silently$' "$work/no_audio.log")" -ne 1 ]; then
  cat "$work/no_audio.log"
  echo "play_under_xvfb: without an audio device orvo play exited with $code; one warning line and exit 0 wanted"
  exit 1
fi
