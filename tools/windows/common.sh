# Shared by the Windows build and test scripts (sourced, not run):
#   . "$(dirname "$0")/common.sh"
# Sets $root, the project's root folder. Expects $wb (the Windows build folder)
# where the cross Qt is needed.

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
mingw=x86_64-w64-mingw32
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
here="$root/tools/windows"
toolchain="$here/toolchain-mingw64.cmake"

say() { echo "${0##*/}: $*" >&2; }
die() { say "$*"; exit 1; }
# folder DIR: the folder DIR as an absolute path; fails when there is none.
folder() { (cd "$1" && pwd); }
# A test script's failures: each is said, and the script ends with status 1.
fail=0
failed() { say "FAILED: $*"; fail=1; }

# --- Wine -----------------------------------------------------------------------
wine=$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
# A Linux path as Wine's Windows programs see it.
winpath() { local p; p=$(readlink -f "$1"); echo "Z:${p//\//\\}"; }
# A prefix of the tests' own, folder $1: 64-bit, quiet, no Mono or Gecko
# installer prompts, no menu entries on the build machine.
use_wine_prefix() {
  export WINEPREFIX=$1 WINEARCH=win64 WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
}
# Makes the prefix afresh, what a bare Wine has and nothing left over, with a
# persistent wineserver; wineboot's output goes to the log $1.
fresh_wine_prefix() {
  rm -rf "$WINEPREFIX"
  mkdir -p "$WINEPREFIX"
  "$wineserver" -p
  timeout 300 "$wine" wineboot --init </dev/null >"$1" 2>&1 || die "wineboot failed (see $1)"
}
# Ends every Wine process of the prefix and waits until they are gone.
stop_wine() {
  timeout 30 "$wineserver" -k >/dev/null 2>&1 || true
  timeout 30 "$wineserver" -w >/dev/null 2>&1 || true
}

# --- Windows on the X server ----------------------------------------------------
# find_window TITLE [SEARCH_OPTION...]: the id of a visible window whose title
# matches the pattern TITLE (for example '^Тест по английскому$'), or nothing.
find_window() {
  local title=$1
  shift
  xdotool search --onlyvisible "$@" --name "$title" 2>/dev/null | head -n1 || true
}
# wait_for_window PID TITLE TRIES [SEARCH_OPTION...]: looks for the window every
# half second, TRIES times at most, and prints its id; gives up at once when
# the process PID has ended (no PID: "-"). Prints nothing when none came up.
wait_for_window() {
  local pid=$1 title=$2 tries=$3 id="" _
  shift 3
  for _ in $(seq "$tries"); do
    id=$(find_window "$title" "$@")
    [[ -n "$id" ]] && break
    [[ "$pid" == - ]] || kill -0 "$pid" 2>/dev/null || break
    sleep 0.5
  done
  echo "$id"
}
# covers_screen WINDOW: says where the window is, and whether it covers the
# whole screen.
covers_screen() {
  local screen_w screen_h WINDOW X Y WIDTH HEIGHT SCREEN
  read -r screen_w screen_h < <(xdotool getdisplaygeometry)
  eval "$(xdotool getwindowgeometry --shell "$1")"
  say "window $1 at $X,$Y, $WIDTH x $HEIGHT on a $screen_w x $screen_h screen"
  [[ "$X,$Y,$WIDTH,$HEIGHT" == "0,0,$screen_w,$screen_h" ]]
}

# The cross-built Qt (built once, then taken from the cache).
qt_prefix() {
  local prefix
  prefix=$("$here/build-qt.sh" "$wb/qt") || die "the Qt for Windows could not be built"
  [[ -f "$prefix/lib/cmake/Qt6/Qt6Config.cmake" ]] || die "no Qt in $prefix"
  echo "$prefix"
}

# The MinGW runtime DLLs every program built here needs.
mingw_runtime_dlls() {
  local dll path
  for dll in libgcc_s_seh-1.dll libstdc++-6.dll libwinpthread-1.dll; do
    path=$("$mingw-g++-posix" -print-file-name="$dll")
    [[ -f "$path" ]] || die "$dll not found (g++-mingw-w64-x86-64-posix)"
    readlink -f "$path"
  done
}

# Configures and builds the project for Windows in folder $1, with the cross
# Qt $2 and further CMake arguments.
build_program() {
  local dir=$1 qt=$2
  shift 2
  cmake -S "$root" -B "$dir" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_PREFIX_PATH="$qt" \
    -DQT_HOST_PATH=/usr \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    "$@" >"$dir.configure.log" 2>&1 ||
    { tail -n 30 "$dir.configure.log" >&2; die "configure failed (see $dir.configure.log)"; }
  cmake --build "$dir" --parallel "$jobs" >"$dir.build.log" 2>&1 ||
    { tail -n 40 "$dir.build.log" >&2; die "build failed (see $dir.build.log)"; }
  if grep -q 'warning:' "$dir.build.log"; then
    grep -A4 'warning:' "$dir.build.log" >&2
    say "WARNING: the Windows build has compiler warnings (above; $dir.build.log)"
  fi
}

# The DLLs a Windows binary imports, one a line, in lower case.
imported_dlls() {
  "$mingw-objdump" -p "$1" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z'
}
