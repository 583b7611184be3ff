#!/usr/bin/env bash
# Compares the bold texts of the Windows program with the Linux program's:
#
#   tools/windows/bold-ink.sh LINUX_PROGRAM WINDOWS_LOGIN.png WINDOWS_QUESTION.png SHOTS_FOLDER
#
# Run inside the X server the Windows screenshots were taken on (1024 x 768).
# Starts the Linux program there, takes the same two screens (the login screen,
# and the first question after a name and Enter) as SHOTS_FOLDER/linux-login.png
# and linux-question.png, and measures the ink of "Введите имя:", "Вход" and
# "Следующий!" in both: darkness summed over the text's box. A bold face drawn
# with the regular's strokes has a fifth less ink; a bitmap face at another size
# differs as much. Fails when any text's ink differs by more than 10 %.
set -euo pipefail

usage="usage: $0 LINUX_PROGRAM WINDOWS_LOGIN.png WINDOWS_QUESTION.png SHOTS_FOLDER"
program=${1:?$usage}
win_login=${2:?$usage}
win_question=${3:?$usage}
shots=${4:?$usage}
say() { echo "${0##*/}: $*" >&2; }

# The Linux program with the build machine's own fonts and its usual platform.
# Started directly, so that its id is the window's; stopped on every way out.
env -u FONTCONFIG_FILE -u QT_QPA_PLATFORM "$program" </dev/null >"$shots/linux-program.log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT
window=""
for _ in $(seq 60); do
  window=$(xdotool search --onlyvisible --pid "$pid" --name '^Тест по английскому$' 2>/dev/null |
           head -n1 || true)
  [[ -n "$window" ]] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.5
done
if [[ -z "$window" ]]; then
  cat "$shots/linux-program.log" >&2
  say "FAILED: the Linux program showed no window"
  exit 1
fi
sleep 2
timeout 60 import -window root "$shots/linux-login.png"
timeout 30 xdotool type --delay 60 "Anna"
timeout 30 xdotool key Return
sleep 2
timeout 60 import -window root "$shots/linux-question.png"
kill "$pid" 2>/dev/null || true

# Darkness below the lightest text pixel's level, summed in pixels: the
# backgrounds (the button face, the light picture) count nothing.
ink() {
  timeout 60 convert "$1" -crop "$2" +repage -colorspace Gray \
    -fx 'u<0.45?0.45-u:0' -format '%[fx:round(mean*w*h/0.45)]' info:
}

fail=0
# Each text's box at 1024 x 768, inside its control (no border, no frame).
while read -r box linux windows what; do
  a=$(ink "$linux" "$box")
  b=$(ink "$windows" "$box")
  if [[ "$a" -lt 20 ]]; then
    say "FAILED: no text \"$what\" in the Linux screenshot ($a)"
    fail=1
    continue
  fi
  percent=$((100 * b / a))
  say "ink of \"$what\": Linux $a, Windows $b ($percent %)"
  if [[ $percent -lt 90 || $percent -gt 110 ]]; then
    say "FAILED: \"$what\" is drawn with another weight or size on Windows"
    fail=1
  fi
done <<EOF
140x26+450+500 $shots/linux-login.png $win_login Введите имя:
60x16+494+564 $shots/linux-login.png $win_login Вход
110x14+455+590 $shots/linux-question.png $win_question Следующий!
EOF
exit $fail
