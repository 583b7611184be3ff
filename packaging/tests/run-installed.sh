#!/usr/bin/env bash
# Installs the Debian package into a scratch root (dpkg --root as root,
# dpkg-deb -x otherwise), starts the installed program on a virtual screen of
# its own (xvfb-run -a, 1024 x 768, no window manager) and confirms that it
# answers to neither reserved name:
#   run-installed.sh PACKAGE.deb TEST-BUILD-PROGRAM FAST-FORWARD-NAME PEEK-NAME
# The same steps run against the test build's program first, which answers to
# both names, so the checks are shown to see the difference:
# - peek: log in with the name and look at a screenshot of the option list:
#   a preselected answer is a row of the selection colour (navy, 0 0 128);
#   the list's own colour must fill the area, so the question screen is up;
# - fast forward: log in with the name and take three screenshots of the band
#   round the clock 0.2 s apart: the clock is the only thing there that
#   changes, so with 10 ms ticks every shot differs, with 1 s ticks at most
#   one does while the three shots take less than a second.
# An empty name (the test build has it switched off) is checked on the
# package only, typed as its usual value.
# As root it also removes the package again and checks that nothing is left.
# Needs xvfb, xauth, xdotool and imagemagick.
set -euo pipefail

if [[ ${1:-} == --inside ]]; then
  shift
  root_program=$1 dev_program=$2 ff_name=$3 peek_name=$4 ff_dev=$5 peek_dev=$6 work=$7
  app_pid=
  stop_program() {
    if [[ -n "$app_pid" ]]; then
      kill "$app_pid" 2>/dev/null || true
      wait "$app_pid" 2>/dev/null || true
      app_pid=
    fi
  }
  trap stop_program EXIT
  failures=0
  fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

  # Geometry of the option list on a 1024 x 768 screen (its design rectangle
  # 136,360 689 x 137 on the 959 x 687 design area, anchored on all sides),
  # a few pixels inside its edges.
  list_area=740x210+140+364
  # A band across the screen round the clock (centred, 657 to 689 down).
  clock_band=1024x100+0+620

  start_program() {
    [[ -d "$work/runtime" ]] || mkdir -m 700 "$work/runtime"
    env -u WAYLAND_DISPLAY -u QT_SCALE_FACTOR -u QT_SCREEN_SCALE_FACTORS -u QT_FONT_DPI \
      QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/runtime" \
      "$1" >"$work/program.log" 2>&1 &
    app_pid=$!
    local tries=150
    until xdotool search --onlyvisible --class english-test >/dev/null 2>&1; do
      kill -0 "$app_pid" 2>/dev/null || { cat "$work/program.log" >&2; return 1; }
      ((tries-- > 0)) || { echo "no window after 15 s" >&2; return 1; }
      sleep 0.1
    done
    sleep 0.5 # let the window paint and take the focus
  }

  log_in() {
    xdotool type --delay 40 "$1"
    xdotool key Return
  }

  # Pixels of a colour (within 8 %) in an area of a screenshot.
  count_colour() {
    convert "$1" -crop "$2" +repage -alpha off -fuzz 8% -fill black -opaque "$3" \
      -fill white +opaque black -negate -format '%[fx:round(w*h*mean)]' info:
  }

  # Waits until the option list fills its place (its own colour, or the
  # selection's), that is until the question screen is up; leaves the last
  # screenshot in $work/screen.png and its selection-coloured pixel count in
  # $navy.
  wait_question_screen() {
    local total=$((740 * 210)) list tries=50
    while :; do
      import -window root "$work/screen.png"
      list=$(count_colour "$work/screen.png" "$list_area" '#7bb8fb')
      navy=$(count_colour "$work/screen.png" "$list_area" '#000080')
      if ((list + navy >= total / 2)); then
        echo "  option list: its colour $list px, selection colour $navy px of $total" >&2
        return 0
      fi
      ((tries-- > 0)) || break
      sleep 0.2
    done
    echo "  the question screen did not come up after logging in" >&2
    return 1
  }

  # Prints "on" when the program preselects the right answer for the name,
  # "off" when it does not; fails when the question screen does not come up.
  peek_state() {
    local program=$1 name=$2 navy
    start_program "$program" || return 1
    log_in "$name"
    wait_question_screen || { stop_program; return 1; }
    sleep 0.3 # the selection is set with the list: look once more
    wait_question_screen || { stop_program; return 1; }
    stop_program
    ((navy > 2000)) && echo on || echo off
  }

  # Prints "on" when the clock ticks every 10 ms for the name, "off" when it
  # ticks every second.
  fast_forward_state() {
    local program=$1 name=$2 attempt changes start end i navy
    start_program "$program" || return 1
    log_in "$name"
    wait_question_screen || { stop_program; return 1; }
    for attempt in 1 2 3; do
      start=$(date +%s%N)
      for i in 0 1 2; do
        import -window root -crop "$clock_band" "$work/ff$i.miff"
        ((i < 2)) && sleep 0.2
      done
      end=$(date +%s%N)
      changes=0
      for i in 0 1; do
        if ! compare -metric AE "$work/ff$i.miff" "$work/ff$((i + 1)).miff" null: 2>/dev/null; then
          changes=$((changes + 1))
        fi
      done
      echo "  $changes of 2 shots changed within $(((end - start) / 1000000)) ms" >&2
      # A one-second clock can change only once within less than a second;
      # on a slow machine try again.
      if ((changes == 2)); then stop_program; echo on; return; fi
      if ((end - start < 1000000000)); then stop_program; echo off; return; fi
    done
    stop_program
    echo "  the screenshots took too long to tell" >&2
    return 1
  }

  expect() {
    local what=$1 want=$2 got
    got=$("${@:3}") || { fail "$what: could not tell"; return; }
    if [[ $got == "$want" ]]; then echo "ok: $what is $got"; else fail "$what is $got, expected $want"; fi
  }

  if [[ $peek_dev -eq 1 ]]; then
    expect "peek name \"$peek_name\" in the test build" on peek_state "$dev_program" "$peek_name"
  fi
  expect "peek name \"$peek_name\" in the package" off peek_state "$root_program" "$peek_name"
  if [[ $ff_dev -eq 1 ]]; then
    expect "fast forward name \"$ff_name\" in the test build" on fast_forward_state "$dev_program" "$ff_name"
  fi
  expect "fast forward name \"$ff_name\" in the package" off fast_forward_state "$root_program" "$ff_name"
  exit $((failures > 0))
fi

if [[ $# -ne 4 ]]; then
  echo "usage: $0 PACKAGE.deb TEST-BUILD-PROGRAM FAST-FORWARD-NAME PEEK-NAME" >&2
  exit 2
fi
deb=$1 dev_program=$(realpath "$2") ff_name=$3 peek_name=$4
[[ -f "$deb" ]] || { echo "$0: no package $deb (make package builds it)" >&2; exit 1; }
for tool in xvfb-run xauth xdotool import convert compare dpkg-deb; do
  command -v "$tool" >/dev/null || { echo "$0: $tool is missing" >&2; exit 1; }
done
ff_dev=1 peek_dev=1
[[ -n "$ff_name" ]] || { ff_dev=0; ff_name="Fast forward"; }
[[ -n "$peek_name" ]] || { peek_dev=0; peek_name="Peek mode"; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/root
# As root: a real dpkg install into the scratch root's own package database
# (its dependencies are this machine's libraries, hence --force-depends), and
# a removal at the end. Otherwise the package's files are unpacked.
by_dpkg=0
if [[ $(id -u) -eq 0 ]] && command -v dpkg >/dev/null; then
  by_dpkg=1
  mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
  : >"$root/var/lib/dpkg/status"
  dpkg --root="$root" --log=/dev/null --force-depends -i "$deb" >"$work/dpkg.log" 2>&1 \
    || { cat "$work/dpkg.log" >&2; echo "$0: dpkg could not install the package" >&2; exit 1; }
  echo "installed $(basename "$deb") into a scratch root with dpkg --root"
else
  dpkg-deb -x "$deb" "$root"
  echo "unpacked $(basename "$deb") into a scratch root"
fi
program=$root/usr/bin/english-test
[[ -x "$program" ]] || { echo "$0: the package has no /usr/bin/english-test" >&2; exit 1; }

status=0
xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" \
  "$0" --inside "$program" "$dev_program" "$ff_name" "$peek_name" "$ff_dev" "$peek_dev" "$work" \
  || status=$?

if [[ $by_dpkg -eq 1 ]]; then
  dpkg --root="$root" --log=/dev/null -r english-test >"$work/dpkg.log" 2>&1 \
    || { cat "$work/dpkg.log" >&2; echo "FAIL: dpkg could not remove the package" >&2; status=1; }
  left=$(cd "$root" && find . -mindepth 1 -not -path './var' -not -path './var/*')
  if [[ -n "$left" ]]; then
    echo "FAIL: removing the package left behind:" >&2
    echo "$left" >&2
    status=1
  else
    echo "ok: removing the package left no file behind"
  fi
fi
exit $status
