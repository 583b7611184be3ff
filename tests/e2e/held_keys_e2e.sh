#!/usr/bin/env bash
# End to end on a real X server: keys held down with xdotool, state read through
# the accessibility bridge and the boxes' window titles (held_keys_e2e.py).
#   tests/e2e/held_keys_e2e.sh path/to/english-test
# Starts its own Xvfb (xvfb-run), a private D-Bus session and the accessibility
# bus, and stops them all when it ends, however it ends.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

if [[ ${1:-} != --in-session ]]; then
  program=$(realpath "$1")
  exec env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS \
    xvfb-run -a -s "-screen 0 1024x768x24" \
    dbus-run-session -- "$0" --in-session "$program"
fi
program=$2

launcher=
for candidate in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
  [[ -x $candidate ]] && launcher=$candidate && break
done
if [[ -z $launcher ]]; then
  echo "at-spi-bus-launcher not found (Debian package at-spi2-core)" >&2
  exit 1
fi
"$launcher" --launch-immediately &
launcher_pid=$!
trap 'kill "$launcher_pid" 2>/dev/null || true; wait 2>/dev/null || true' EXIT
# The program finds the accessibility bus through this name on the session bus.
for _ in $(seq 50); do
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q true && break
  sleep 0.1
done

# Debian's Python, which has the accessibility bindings.
/usr/bin/python3 "$here/held_keys_e2e.py" "$program"
