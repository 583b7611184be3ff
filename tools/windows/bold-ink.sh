#!/usr/bin/env bash
# Compares the bold texts of the Windows program with the Linux program's:
#
#   tools/windows/bold-ink.sh LINUX_PROGRAM SHOTS_FOLDER
#
# Run inside the X server the Windows screenshots were taken on (1024 x 768),
# after test.sh and keys-e2e.sh saved them in SHOTS_FOLDER: windows-login.png,
# windows-question.png, keys-e2e-about.png (the about box on the first
# question), keys-e2e-last.png (the last question) and keys-e2e-result.png
# (no option chosen anywhere). Starts the Linux program there, takes the same
# screens with the same keys as linux-*.png, and measures the ink of each bold
# text in both: darkness summed over the text's box. A bold face drawn with
# the regular's strokes has a fifth less ink; a bitmap face at another size
# differs as much. Fails when any text's ink differs by more than 10 %.
set -euo pipefail

# shellcheck source=common.sh
. "$(dirname "$0")/common.sh"
usage="usage: $0 LINUX_PROGRAM SHOTS_FOLDER"
program=${1:?$usage}
shots=$(folder "${2:?$usage}")

# The Linux program with the build machine's own fonts and its usual platform.
# Started directly, so that its id is the window's; stopped on every way out.
env -u FONTCONFIG_FILE -u QT_QPA_PLATFORM "$program" </dev/null >"$shots/linux-program.log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT
window=$(wait_for_window "$pid" '^Тест по английскому$' 60 --pid "$pid")
if [[ -z "$window" ]]; then
  cat "$shots/linux-program.log" >&2
  failed "the Linux program showed no window"
  exit 1
fi
shot() { timeout 60 import -window root "$shots/linux-$1.png"; }
key() { timeout 30 xdotool key "$@"; }
sleep 2
shot login
timeout 30 xdotool type --delay 60 "Anna"
key Return
sleep 1.5
shot question
key F1
sleep 1.5
shot about
key Return
sleep 0.5
for _ in $(seq 2 31); do
  key Return
  sleep 0.3
done
sleep 1
shot last
key Return
sleep 1.5
shot result
kill "$pid" 2>/dev/null || true

# Darkness below the lightest text pixel's level, summed in pixels: the
# backgrounds (the button faces, the light picture, the panel) count nothing.
ink() {
  timeout 60 convert "$1" -crop "$2" +repage -colorspace Gray \
    -fx 'u<0.45?0.45-u:0' -format '%[fx:round(mean*w*h/0.45)]' info:
}

# Each text's box at 1024 x 768, inside its control (no border, no frame).
while read -r box linux windows what; do
  a=$(ink "$shots/$linux" "$box")
  b=$(ink "$shots/$windows" "$box")
  if [[ "$a" -lt 20 ]]; then
    failed "no text \"$what\" in $linux ($a)"
    continue
  fi
  percent=$((100 * b / a))
  say "ink of \"$what\": Linux $a, Windows $b ($percent %)"
  if [[ $percent -lt 90 || $percent -gt 110 ]]; then
    failed "\"$what\" is drawn with another weight or size on Windows"
  fi
done <<EOF
140x26+450+500 linux-login.png windows-login.png Введите имя:
60x16+494+564 linux-login.png windows-login.png Вход
110x14+455+590 linux-question.png windows-question.png Следующий!
420x22+290+231 linux-about.png keys-e2e-about.png [о программе "Тест по английскому  языку"]
60x12+586+516 linux-about.png keys-e2e-about.png OK
110x14+455+590 linux-last.png keys-e2e-last.png Готово!
140x20+258+303 linux-result.png keys-e2e-result.png ТЕСТ ОКОНЧЕН.
255x20+258+328 linux-result.png keys-e2e-result.png Процент правильных ответов:
90x20+258+416 linux-result.png keys-e2e-result.png Оценка: 2
320x20+258+448 linux-result.png keys-e2e-result.png Позовите преподавателя, пожалуйста!
130x14+445+484 linux-result.png keys-e2e-result.png Завершить
EOF
exit $fail
