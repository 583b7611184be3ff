#!/usr/bin/env bash
# The zip's program under Wine, driven with real key events (xdotool) on the
# X server it runs on, with a window manager, as on a desktop:
#
#   tools/windows/keys-e2e.sh PROGRAM_FOLDER SHOTS_FOLDER
#
# Run inside the X server (1024 x 768) with WINEPREFIX and the rest set, as
# tools/windows/test.sh does. One test from the login to the result screen:
#   - F1 held down opens one about box, and the first Enter closes it;
#   - F1 and, 1.5 s later, Enter on a question: the box closes and the question
#     stays; the next Enter answers it;
#   - Enter held down on a question answers one question;
#   - on the result screen F1, Enter: the box closes; Enter on "Завершить"
#     brings the login screen, and a name typed at once arrives whole;
#   - "Да" on the exit question closes the window within half a second.
# Which question is up is read off the progress bar, the name off the
# clipboard (Ctrl+A, Ctrl+C in the name box). Saves the about box, the last
# question and the result screen as SHOTS_FOLDER/keys-e2e-*.png. Starts and stops the window
# manager and the program; every wait has a limit.
set -euo pipefail

# shellcheck source=common.sh
. "$(dirname "$0")/common.sh"
usage="usage: $0 PROGRAM_FOLDER SHOTS_FOLDER"
program_folder=$(folder "${1:?$usage}")
shots=$(folder "${2:?$usage}")

openbox --sm-disable >"$shots/keys-e2e-openbox.log" 2>&1 &
wm=$!
program=""
stop() {
  [[ -z "$program" ]] || kill "$program" 2>/dev/null || true
  kill "$wm" 2>/dev/null || true
}
trap stop EXIT
sleep 1

(cd "$program_folder" && WINEPATH= exec timeout -k 10 300 "$wine" english-test.exe \
   </dev/null >"$shots/keys-e2e-program.log" 2>&1) &
program=$!

# window NAME: the id of the program's visible window of that title, or nothing.
window() { find_window "^$1\$"; }
main_title='Тест по английскому'
about_title='Form1'
# wait_for NAME present|absent SECONDS: whether the window came (or went) in time.
wait_for() {
  local deadline=$(($(date +%s%N) / 1000000 + $3 * 1000))
  while (($(date +%s%N) / 1000000 <= deadline)); do
    if [[ $2 == present && -n "$(window "$1")" || $2 == absent && -z "$(window "$1")" ]]; then
      return 0
    fi
    sleep 0.05
  done
  return 1
}
shot() { timeout 60 import -window root "$shots/keys-e2e-$1.png"; }
# The question on screen: the progress bar's filled share of 31.
question() {
  shot progress
  timeout 60 convert "$shots/keys-e2e-progress.png" -crop 320x1+10+745 +repage -depth 8 txt:- |
    awk 'NR > 1 { if ($3 == "#000080") fill++; else if ($3 == "#D4D0C8") rest++ }
         END { if (fill + rest < 200) print -1; else printf "%d\n", 31 * fill / (fill + rest) + 0.5 }'
}
key() { timeout 30 xdotool key "$@"; }
# expect_question N WHAT
expect_question() {
  local now
  now=$(question)
  [[ "$now" == "$1" ]] || failed "$2: question $now on screen, $1 expected"
}

if ! wait_for "$main_title" present 60; then
  cat "$shots/keys-e2e-program.log" >&2
  failed "no window \"$main_title\""
  exit 1
fi
sleep 2
timeout 30 xdotool windowactivate --sync "$(window "$main_title")" >/dev/null 2>&1 || true
timeout 30 xdotool type --delay 60 "Anna"
key Return
sleep 1.5
expect_question 1 "the name and Enter"

# F1 held down for 2 s: one box, which the first Enter closes.
timeout 30 xdotool keydown F1
sleep 2
timeout 30 xdotool keyup F1
sleep 0.5
boxes=$(xdotool search --onlyvisible --name "^$about_title\$" 2>/dev/null | wc -l || true)
[[ "$boxes" -eq 1 ]] || failed "F1 held down: $boxes about boxes open"
key Return
wait_for "$about_title" absent 1 || failed "F1 held down: the first Enter did not close the box"
sleep 0.5
[[ -z "$(window "$about_title")" ]] || failed "F1 held down: the box came up again"

# F1, and Enter 1.5 s later: the box closes, the question stays.
key F1
wait_for "$about_title" present 5 || failed "F1 on a question: no about box"
sleep 1.5
shot about # for bold-ink.sh
key Return
wait_for "$about_title" absent 1 || { shot about-open; failed "F1 on a question: the first Enter did not close the box"; }
sleep 0.5
expect_question 1 "Enter in the about box"
key Return
sleep 1
expect_question 2 "the Enter after the about box"

# Enter held down for 3 s answers one question.
timeout 30 xdotool keydown Return
sleep 3
timeout 30 xdotool keyup Return
sleep 1
expect_question 3 "Enter held down"

# The other questions, then the result screen (its light panel in the middle).
for q in $(seq 3 31); do
  [[ $q -lt 31 ]] || { sleep 1; shot last; } # "Готово!", for bold-ink.sh
  key Return
  sleep 0.4
done
sleep 1
shot result
panel=$(timeout 60 convert "$shots/keys-e2e-result.png" -crop 1x1+480+300 +repage -depth 8 txt:- |
        awk 'NR == 2 { print $3 }')
if [[ "$panel" != "#EFEFEF" ]]; then
  failed "no result screen after 31 answers (colour $panel in the middle)"
else
  key F1
  wait_for "$about_title" present 5 || failed "F1 on the result screen: no about box"
  sleep 1.5
  key Return
  wait_for "$about_title" absent 1 || failed "F1 on the result screen: the first Enter did not close the box"
  sleep 0.5
  # "Завершить" has the focus; a name typed at once after it.
  key Return
  timeout 30 xdotool type --delay 60 "Peek mode"
  sleep 0.5
  printf 'nothing' | timeout 10 xclip -selection clipboard
  key ctrl+a ctrl+c
  sleep 0.5
  name=$(timeout 10 xclip -o -selection clipboard 2>/dev/null || true)
  shot login-again
  [[ "$name" == "Peek mode" ]] ||
    failed "the name typed after \"Завершить\" arrived as \"$name\", not \"Peek mode\""
fi

# The exit question, "Да" (its default button): the window closes at once.
key ctrl+q
wait_for 'Тест: Выход' present 5 || failed "Ctrl+Q: no exit question"
sleep 1
started=$(date +%s%N)
key Return
if wait_for "$main_title" absent 5; then
  ms=$((($(date +%s%N) - started) / 1000000))
  say "the window closed $ms ms after \"Да\""
  [[ $ms -le 500 ]] || failed "closing took $ms ms, more than 500"
else
  failed "the window stayed after \"Да\""
fi
wait "$program" 2>/dev/null || true
program=""
[[ $fail -eq 0 ]] && say "keys under Wine: all passed"
exit $fail
