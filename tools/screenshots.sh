#!/usr/bin/env bash
# Takes screenshots of every screen of the program on virtual X screens.
#   tools/screenshots.sh [--publish PUBLISHDIR] PATH/TO/english-test OUTDIR [SIZE...]
# For each screen size it starts Xvfb (no window manager, as on a kiosk PC),
# starts the program on it and walks through the test with xdotool:
#   login-SIZE.png       the login screen
#   warning-SIZE.png     Enter with an empty name: the warning box
#   name-SIZE.png        the login screen with a Cyrillic name typed
#   question1-SIZE.png   the first question after logging in with that name
#   abort-SIZE.png       "[прервать]" clicked: the abort question
#   question30-SIZE.png  the reading passage with seven options (question 20),
#                        after logging in again and picking the first option
#                        of each question before it
#   question31-SIZE.png  the last question, a reading passage too
#   result-SIZE.png      the result screen
#   about-SIZE.png       the about box over the login screen
#   exit-SIZE.png        "[выход]" clicked: the exit question
# SIZE is WxH, or WxH-hidpi for 1024x768 logical pixels at QT_SCALE_FACTOR=2 on
# a 2048x1536 screen, or WxH-scale2 for a WxH screen at QT_SCALE_FACTOR=2, or
# WxH-dpiN for a WxH screen with the desktop's text enlarged to N dpi
# (QT_FONT_DPI=N); those last two press the keys of the flat buttons (Ctrl+P,
# F1, Ctrl+Q) instead of clicking them.
# With SIZE arguments after OUTDIR, only those runs are made.
# Every name typed is an ordinary Cyrillic name and no option is selected on
# a question shot until the test taker picks one. With PUBLISHDIR, the
# 1024x768 shots of the login screen, the first and the last question, the
# result and the about box go there as login.jpg, question.jpg, passage.jpg,
# result.jpg and about.jpg, the pictures of the README and the AppStream
# metadata; then the program must answer to no reserved name (its build's
# CMakeCache.txt says so), and a shot that would show one, or a selected
# option before any was picked, stops the run.
# Needs Xvfb, xauth, xdotool and ImageMagick (Debian: xvfb xauth xdotool imagemagick).
set -euo pipefail

publishdir=
if [[ "${1:-}" == --publish ]]; then
  publishdir=${2:-}
  shift 2 || true
fi
if [[ $# -lt 2 ]]; then
  echo "usage: $0 [--publish PUBLISHDIR] PATH/TO/english-test OUTDIR [SIZE...]" >&2
  exit 2
fi
program=$(realpath "$1")
outdir=$2
shift 2
only=("$@")
[[ -x "$program" ]] || { echo "$0: $1 is not an executable" >&2; exit 2; }

# The names typed, and the reserved names none of them may be: the defaults
# of a test build, and those this program's build was configured with.
login_name="Иванова Мария"
reserved=("Fast forward" "Peek mode")
cache=$(dirname "$program")/../CMakeCache.txt
build_names=()
if [[ -f "$cache" ]]; then
  while IFS= read -r value; do
    [[ -n "$value" ]] && build_names+=("$value")
  done < <(sed -n 's/^ENGLISH_TEST_\(FAST_FORWARD\|PEEK\)_NAME:STRING=//p' "$cache")
  reserved+=("${build_names[@]}")
fi
for name in "${reserved[@]}"; do
  if [[ "${login_name,,}" == "${name,,}" ]]; then
    echo "$0: the name typed, \"$login_name\", is a reserved name" >&2
    exit 1
  fi
done
if [[ -n "$publishdir" ]]; then
  [[ -f "$cache" ]] || { echo "$0: no CMakeCache.txt beside $1 to tell its reserved names" >&2; exit 1; }
  if [[ ${#build_names[@]} -gt 0 ]]; then
    echo "$0: $1 answers to reserved names (${build_names[*]}); the published pictures need a build without them" >&2
    exit 1
  fi
fi

# ImageMagick's own import; another program of that name may come first on PATH.
import_tool=
for candidate in /usr/bin/import "$(command -v import || true)"; do
  if [[ -n "$candidate" && -x "$candidate" ]] && "$candidate" -version 2>/dev/null | grep -q ImageMagick; then
    import_tool=$candidate
    break
  fi
done
for tool in Xvfb xauth xdotool; do
  command -v "$tool" >/dev/null || { echo "$0: $tool is missing (install xvfb xauth xdotool)" >&2; exit 1; }
done
[[ -n "$import_tool" ]] || { echo "$0: ImageMagick's import is missing (install imagemagick)" >&2; exit 1; }

mkdir -p "$outdir"
work=$(mktemp -d)
xvfb_pid=
app_pid=

stop_program() {
  if [[ -n "$app_pid" ]]; then
    kill "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
    app_pid=
  fi
}
stop_server() {
  stop_program
  if [[ -n "$xvfb_pid" ]]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=
  fi
}
cleanup() {
  stop_server
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

fail() {
  echo "$0: $*" >&2
  if [[ -s "$work/program.log" ]]; then
    echo "--- program output:" >&2
    cat "$work/program.log" >&2
  fi
  exit 1
}

# Polls a command every 0.1 s until it succeeds, for at most $1 seconds.
wait_until() {
  local timeout=$1
  shift
  local tries=$((timeout * 10))
  while ! "$@"; do
    ((tries-- > 0)) || return 1
    sleep 0.1
  done
}

program_alive() {
  [[ -n "$app_pid" ]] && kill -0 "$app_pid" 2>/dev/null
}

# The number of mapped top-level windows of the program: the main window, plus
# one while a message box or the about box is open.
window_count() {
  xdotool search --onlyvisible --class english-test 2>/dev/null | wc -l
}
has_windows() {
  program_alive || fail "the program ended unexpectedly"
  [[ $(window_count) -eq $1 ]]
}
wait_windows() {
  wait_until 15 has_windows "$1" || fail "timed out waiting for $1 window(s) of the program"
  sleep 0.5 # let the new window paint
}

# Starts Xvfb on a free display of its own choosing; only clients with the
# cookie may connect. The server takes every cookie of its authority file, so
# the entry is written for display 0 first and for the real display once known.
start_server() {
  local size=$1 cookie n
  cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
  : >"$work/Xauthority"
  xauth -q -f "$work/Xauthority" add :0 . "$cookie"
  : >"$work/displayfd"
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -auth "$work/Xauthority" \
    3>"$work/displayfd" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  # Xvfb writes the display number to the descriptor once it accepts clients.
  if ! wait_until 10 server_ready; then
    cat "$work/xvfb.log" >&2
    fail "could not start Xvfb"
  fi
  n=$(head -n 1 "$work/displayfd")
  xauth -q -f "$work/Xauthority" add ":$n" . "$cookie"
  export DISPLAY=":$n" XAUTHORITY="$work/Xauthority"
}
server_ready() {
  kill -0 "$xvfb_pid" 2>/dev/null || { cat "$work/xvfb.log" >&2; fail "Xvfb ended"; }
  grep -q '^[0-9]' "$work/displayfd"
}

start_program() {
  local scale=$1 dpi=${2:-}
  [[ -d "$work/runtime" ]] || mkdir -m 700 "$work/runtime"
  env -u WAYLAND_DISPLAY -u QT_SCALE_FACTOR -u QT_SCREEN_SCALE_FACTORS -u QT_ENABLE_HIGHDPI_SCALING \
    -u QT_AUTO_SCREEN_SCALE_FACTOR -u QT_FONT_DPI \
    QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/runtime" \
    ${scale:+QT_SCALE_FACTOR=$scale} ${dpi:+QT_FONT_DPI=$dpi} \
    "$program" >"$work/program.log" 2>&1 &
  app_pid=$!
  wait_windows 1
}

shot() {
  local file="$outdir/$1-$label.png"
  "$import_tool" -window root "$file"
  echo "  $file"
}

# The number of pixels in the selection colour (navy) above the bottom band,
# where the progress bars are drawn in it too.
selected_pixels() {
  convert "$1" -crop "100%x80%+0+0" +repage -fill black +opaque "rgb(0,0,128)" \
    -fill white -opaque "rgb(0,0,128)" -format "%[fx:round(mean*w*h)]" info:
}

# A question shot before the test taker picked an option shows none selected.
shot_unselected() {
  shot "$1"
  local pixels
  pixels=$(selected_pixels "$outdir/$1-$label.png")
  [[ $pixels -eq 0 ]] || fail "$outdir/$1-$label.png shows a selected option ($pixels pixels) before one was picked"
}

# The published pictures: the 1024x768 shots as JPEG.
publish() {
  [[ -n "$publishdir" && "$label" == 1024x768 ]] || return 0
  mkdir -p "$publishdir"
  convert "$outdir/$1-$label.png" -quality 88 -sampling-factor 2x2,1x1,1x1 "$publishdir/$2.jpg"
  echo "  $publishdir/$2.jpg"
}

key() {
  xdotool key "$1"
  sleep 0.15 # a separate press each time, never an auto-repeat
}

# Clicks at a point given in the program's own (logical) pixels.
click() {
  local x=$(($1 * scale_int)) y=$(($2 * scale_int))
  xdotool mousemove "$x" "$y" click 1
  sleep 0.15
}

# Moves the pointer off the flat buttons, so none shows its hover frame.
park_pointer() {
  xdotool mousemove $((W * scale_int / 2)) $((H * scale_int / 5))
  sleep 0.1
}

# The flat buttons' places on a W x H client area, from their design rects on
# the 959 x 687 design area: "[выход]" 863,631,83,39 and "[прервать]"
# 751,631,111,39 keep their distances to the right and bottom edges; "[@]"
# 912,568,41,33 keeps its distance to the right edge and its centre at the
# same fraction of the height.
exit_x() { echo $((863 + W - 959 + 83 / 2)); }
exit_y() { echo $((631 + H - 687 + 39 / 2)); }
abort_x() { echo $((751 + W - 959 + 111 / 2)); }
abort_y() { echo $((631 + H - 687 + 39 / 2)); }
about_x() { echo $((912 + W - 959 + 41 / 2)); }
about_y() { echo $(((584 * H * 2 + 687) / (687 * 2))); } # round(584 * H / 687)

type_name() {
  # xdotool maps characters missing from the keymap, Cyrillic included, onto a
  # spare key code while it types them.
  xdotool type --delay 60 "$1"
  sleep 0.3
}

# Presses a flat button: with the mouse, or by its key on the runs with
# enlarged text (their layout may be zoomed, so the design places do not hold).
press_flat() {
  local x=$1 y=$2 keys=$3
  if [[ -n "$dpi" || "$label" == *-scale* ]]; then
    key "$keys"
  else
    click "$x" "$y"
  fi
}

run_size() {
  local size=$1 scale=$2 suffix=$3
  dpi=${4:-}
  local screen_w=${size%x*} screen_h=${size#*x}
  scale_int=${scale:-1}
  W=$((screen_w / scale_int))
  H=$((screen_h / scale_int))
  label="${W}x${H}${suffix}"
  [[ "$suffix" != -scale* ]] || label="$size$suffix"
  [[ -z "$dpi" ]] || label="${size}-dpi$dpi"
  if [[ ${#only[@]} -gt 0 && " ${only[*]} " != *" $label "* ]]; then
    return
  fi
  echo "$label: screen $size${scale:+, QT_SCALE_FACTOR=$scale}${dpi:+, QT_FONT_DPI=$dpi}"

  start_server "$size"
  start_program "$scale" "$dpi"
  park_pointer

  shot login
  publish login login

  key Return # empty name
  wait_windows 2
  shot warning
  key Return # OK
  wait_windows 1

  type_name "$login_name" || fail "xdotool could not type the name \"$login_name\""
  shot name
  key Return
  sleep 0.3
  shot_unselected question1
  publish question1 question

  press_flat "$(abort_x)" "$(abort_y)" ctrl+p
  wait_windows 2
  park_pointer
  shot abort
  key Return # Да: back to the login screen
  wait_windows 1

  type_name "$login_name"
  key Return
  sleep 0.3
  # Into the option list; it keeps the focus from question to question, and
  # the first Down picks the first option.
  key Tab
  local q
  for ((q = 1; q < 30; q++)); do
    program_alive || fail "the program ended unexpectedly"
    key Down
    key Return
  done
  sleep 0.3
  shot_unselected question30
  key Down
  key Return
  sleep 0.3
  shot_unselected question31
  publish question31 passage
  key Down
  key Return
  sleep 0.3
  shot result
  publish result result
  key Return # Завершить: back to the login screen
  sleep 0.3

  press_flat "$(about_x)" "$(about_y)" F1
  wait_windows 2
  park_pointer
  shot about
  publish about about
  key Return # OK
  wait_windows 1

  press_flat "$(exit_x)" "$(exit_y)" ctrl+q
  wait_windows 2
  park_pointer
  shot exit
  # The exit question ignores Escape and a close request; the program is
  # simply ended instead of answered.
  stop_server
}

run_size 800x600 "" ""
run_size 1024x768 "" ""
run_size 1920x1080 "" ""
run_size 2048x1536 2 -hidpi
# Larger desktop text: the window is smaller than its design size and takes
# its compact layout, except at 144 dpi on 1920 x 1080.
run_size 1024x768 2 -scale2
run_size 1024x768 "" "" 144
run_size 1024x768 "" "" 192
run_size 1600x900 "" "" 144
run_size 1920x1080 "" "" 144
run_size 1920x1080 "" "" 192
echo "Screenshots are in $outdir"
