#!/usr/bin/env bash
# Installs the Debian packages a build needs, but only those that are missing.
#   tools/install-deps.sh run     to build and start the program
#   tools/install-deps.sh test    to build and run the tests as well
#   tools/install-deps.sh shots   to take screenshots under Xvfb as well
#   tools/install-deps.sh package to build the Debian package
#   tools/install-deps.sh windows to cross-build for Windows and test under Wine
set -euo pipefail

want=(make build-essential cmake qt6-base-dev qt6-translations-l10n libgl-dev libfontconfig-dev libxcb1-dev fonts-liberation2 fonts-dejavu-core fonts-dejavu-extra)
case "${1:-run}" in
  run) ;;
  test) want+=(libgtest-dev)
        # the package checks: the package's tools, its linters, and the
        # installed program started on a virtual screen
        want+=(dpkg-dev file lintian appstream desktop-file-utils man-db locales xvfb xauth xdotool imagemagick)
        # The screen reader test: Orca on its own AT-SPI bus, D-Bus and X server.
        want+=(orca at-spi2-core python3-pyatspi dbus) ;;
  package) want+=(dpkg-dev file) ;;
  shots) want+=(libgtest-dev xvfb xauth xdotool imagemagick) ;;
  bench) want+=(libgtest-dev xvfb xauth) ;;
  windows) want+=(g++-mingw-w64-x86-64-posix ninja-build dpkg-dev xz-utils zip unzip
                  googletest wine64 fonts-wine xvfb xauth xdotool imagemagick openbox xclip
                  wixl msitools) ;;
  *) echo "usage: $0 run|test|shots|bench|package|windows" >&2; exit 2 ;;
esac
# make test also builds and runs the bank's fuzz target: clang with libFuzzer.
# The fuzzer and sanitizer runtimes are in libclang-rt-14-dev, which clang only
# recommends.
if [[ "${1:-run}" == test ]]; then
  want+=(clang libfuzzer-14-dev libclang-rt-14-dev)
fi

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

sudo=()
if [[ $(id -u) -ne 0 ]]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "Missing Debian packages; as root, run: apt-get -o DPkg::Lock::Timeout=600 update && apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends ${missing[*]}" >&2
    exit 1
  fi
  sudo=(sudo)
fi
echo "Installing missing packages: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
# Another apt on the machine (an unattended upgrade, a second build) holds the
# lock for a while: wait up to ten minutes for it instead of failing at once.
apt=(apt-get -o DPkg::Lock::Timeout=600)
"${sudo[@]}" "${apt[@]}" update -qq
"${sudo[@]}" "${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}"
