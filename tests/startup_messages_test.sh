#!/usr/bin/env bash
# The program's own one-line message, and exit status 1, where it cannot start:
# a display that does not answer, Wayland without a compositor, a window system
# that cannot be loaded, no font with Cyrillic letters; and that the virtual
# screen command the program suggests works as printed.
#   tests/startup_messages_test.sh path/to/english-test
set -uo pipefail
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
timeout_tool=$(command -v timeout)

# A display number nobody serves.
free=4711
while [[ -e /tmp/.X11-unix/X$free ]]; do free=$((free + 1)); done

# Font settings with no fonts, and with one font that has no Cyrillic.
cat >"$work/none.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig><cachedir>$work/cache</cachedir></fontconfig>
CONF
latin=/usr/share/fonts/truetype/dejavu/DejaVuMathTeXGyre.ttf
if [[ -f $latin ]]; then
  mkdir -p "$work/latin"
  ln -s "$latin" "$work/latin/"
  sed "s|<cachedir>|<dir>$work/latin</dir><cachedir>|" "$work/none.conf" >"$work/latin.conf"
fi

# expect NAME PATTERN VAR=VALUE...: runs the program with only these variables
# (and PATH, HOME) and checks its exit status and its one line.
expect() {
  local name=$1 pattern=$2
  shift 2
  env -i PATH="$PATH" HOME="$work" XDG_RUNTIME_DIR="$work" "$@" \
    "$timeout_tool" 30 "$program" >"$work/out" 2>"$work/err"
  local status=$?
  local lines
  lines=$(wc -l <"$work/err")
  if [[ $status -eq 1 && $lines -eq 1 && ! -s $work/out ]] &&
     grep -q "^english-test: .*$pattern" "$work/err"; then
    echo "ok: $name: $(cat "$work/err")"
  else
    echo "FAILED: $name: status $status, $lines lines on the error output:"
    sed 's/^/    /' "$work/err" "$work/out"
    failures=$((failures + 1))
  fi
}

expect "nothing to show the window on" "no display"
expect "no X server on the display" "cannot open the display \":$free\"" DISPLAY=":$free"
expect "Wayland without a compositor" "Wayland display \"wayland-$free\"" \
  WAYLAND_DISPLAY="wayland-$free"
expect "window system that does not start" "\"wayland\" that QT_QPA_PLATFORM names" \
  QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY="wayland-$free"
expect "unknown window system" "\"nonsense\" that QT_QPA_PLATFORM names" QT_QPA_PLATFORM=nonsense
expect "no fonts" "no font with Cyrillic" QT_QPA_PLATFORM=offscreen FONTCONFIG_FILE="$work/none.conf"
if [[ -f $work/latin.conf ]]; then
  expect "only a font without Cyrillic" "no font with Cyrillic" \
    QT_QPA_PLATFORM=offscreen FONTCONFIG_FILE="$work/latin.conf"
fi

# The hint's command works as printed: from another folder it starts the
# program on a virtual screen (it then runs until ended); where xvfb-run is not
# to be found, the hint names the packages to install first.
expect "no display, no xvfb-run on PATH" \
  "apt-get install xvfb xauth (as root), then xvfb-run -a " PATH="$work/empty"
env -i PATH="$PATH" HOME="$work" "$program" 2>"$work/err"
hint=$(sed -n "s/^.*on a virtual screen: //p" "$work/err")
if [[ $hint != xvfb-run* ]]; then
  echo "FAILED: the hint is no xvfb-run command: $(cat "$work/err")"
  failures=$((failures + 1))
else
  (cd / && env -i PATH="$PATH" HOME="$work" XDG_RUNTIME_DIR="$work" \
     timeout 8 sh -c "$hint" >"$work/out" 2>&1)
  status=$?
  if [[ $status -eq 124 ]] && ! grep -q '^english-test:' "$work/out"; then
    echo "ok: the hint's command starts the program: $hint"
  else
    echo "FAILED: the hint's command ($hint) ended with status $status:"
    sed 's/^/    /' "$work/out"
    failures=$((failures + 1))
  fi
fi

exit $((failures > 0))
