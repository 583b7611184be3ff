# Shared by the Windows build scripts (sourced, not run).
# Expects: $root (the project's root folder) and $wb (the Windows build folder).

mingw=x86_64-w64-mingw32
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
here="$root/tools/windows"
toolchain="$here/toolchain-mingw64.cmake"

say() { echo "${0##*/}: $*" >&2; }
die() { say "$*"; exit 1; }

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
