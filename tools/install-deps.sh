#!/usr/bin/env bash
# Installs the Debian packages a build needs, but only those that are missing.
#   tools/install-deps.sh run     to build and start the program
#   tools/install-deps.sh test    to build and run the tests as well
#   tools/install-deps.sh shots   to take screenshots under Xvfb as well
set -euo pipefail

want=(build-essential cmake qt6-base-dev libgl-dev fonts-liberation2 fonts-dejavu-core fonts-dejavu-extra)
case "${1:-run}" in
  run) ;;
  test) want+=(libgtest-dev xvfb xauth xdotool dbus at-spi2-core python3-pyatspi) ;;
  shots) want+=(libgtest-dev xvfb xauth xdotool imagemagick) ;;
  bench) want+=(libgtest-dev xvfb xauth) ;;
  *) echo "usage: $0 run|test|shots|bench" >&2; exit 2 ;;
esac

if ! command -v dpkg-query >/dev/null 2>&1; then
  echo "Not a Debian system: install the equivalents of ${want[*]} by hand." >&2
  exit 0
fi

missing=()
for pkg in "${want[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$pkg")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing missing packages: ${missing[*]}"
sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
