#!/usr/bin/env bash
# A start-up failure of the Windows program, as a teacher would meet it:
#
#   tools/windows/startup-box.sh PROGRAM_FOLDER SHOTS_FOLDER
#
# Run inside the X server with WINEPREFIX and the rest set (tools/windows/test.sh).
# A copy of the unpacked folder without platforms/qwindows.dll cannot open a
# window: the program must say so in a message box titled "Тест по
# английскому", in Russian, pointing at the unpacked folder (no installation),
# with the same line on the error output, and end with status 1 once the box
# is closed with Enter. Saves the box as SHOTS_FOLDER/windows-startup-message.png.
set -euo pipefail

# shellcheck source=common.sh
. "$(dirname "$0")/common.sh"
usage="usage: $0 PROGRAM_FOLDER SHOTS_FOLDER"
program_folder=$(folder "${1:?$usage}")
shots=$(folder "${2:?$usage}")

work=$(mktemp -d)
program=""
cleanup() {
  [[ -z "$program" ]] || kill "$program" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
cp -r "$program_folder" "$work/english-test"
rm "$work/english-test/platforms/qwindows.dll"

log="$shots/windows-startup-message.log"
(cd "$work/english-test" && WINEPATH= exec timeout -k 10 120 "$wine" english-test.exe \
   </dev/null >"$log" 2>&1) &
program=$!
box=$(wait_for_window "$program" '^Тест по английскому$' 120)
if [[ -z "$box" ]]; then
  failed "no message box came up"
else
  sleep 1
  timeout 60 import -window root "$shots/windows-startup-message.png"
  timeout 30 xdotool windowactivate --sync "$box" >/dev/null 2>&1 || true
  timeout 30 xdotool key Return
fi
status=0
wait "$program" || status=$?
program=""
line=$(grep -a '^english-test: ' "$log" || true)
say "status $status, said: ${line:-nothing}"
[[ $status -eq 1 ]] || failed "exit status $status, not 1"
if [[ "$line" != *"qwindows.dll"*"Распакуйте архив"* || "$line" == *"установ"* ]]; then
  failed "the line does not name the missing file and the unpacking"
fi
exit $fail
