#!/usr/bin/env bash
# Builds a minimal Qt for 64-bit Windows from Debian's own qt6-base source, once,
# and prints the folder it is installed in.
#
#   tools/windows/build-qt.sh WORKDIR
#
# The source package is the one the installed Linux Qt (the host tools: moc,
# rcc, uic) was built from, so both are the same version. It is fetched with
# apt-get source from the archive this machine already uses, with private apt
# state under WORKDIR; the machine's own package lists are not touched.
# The result is kept in ${XDG_CACHE_HOME:-~/.cache}/english-test/ (or
# $ENGLISH_TEST_CACHE), named after the source version, and reused while it is
# there. It is installed into a temporary folder and renamed when complete, so
# an interrupted build never passes for a good one. WORKDIR holds the source
# and the build tree while Qt is built (an interrupted build goes on from
# where it stopped), and is emptied once Qt is installed.
set -euo pipefail

work=${1:?usage: $0 WORKDIR}
mkdir -p "$work"
work=$(cd "$work" && pwd)
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
home=${HOME:-$(getent passwd "$(id -u)" | cut -d: -f6)}
cache=${ENGLISH_TEST_CACHE:-${XDG_CACHE_HOME:-$home/.cache}/english-test}

log() { echo "build-qt: $*" >&2; }

version=$(dpkg-query -W -f='${source:Version}' qt6-base-dev 2>/dev/null || true)
[[ -n "$version" ]] || { log "qt6-base-dev is not installed"; exit 1; }
upstream=${version#*:}
upstream=${upstream%%-*}
upstream=${upstream%%+*}
prefix="$cache/qt-$version-mingw-w64-x86_64"
prefix=${prefix//[:~]/_}

if [[ -f "$prefix/.complete" ]]; then
  log "using the cached Qt $version in $prefix"
  echo "$prefix"
  exit 0
fi

# --- Fetch the source -------------------------------------------------------
src="$work/qtbase-src"
if [[ ! -f "$src/.unpacked-$version" ]]; then
  apt_dir="$work/apt"
  rm -rf "$apt_dir" "$src"
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$src"

  # A deb-src line for every archive the machine's sources name for binary
  # packages, with the same suites, components and signing key.
  list="$apt_dir/sources.list"
  : >"$list"
  shopt -s nullglob
  for f in /etc/apt/sources.list.d/*.sources; do
    awk '
      function flush() {
        if (types ~ /(^| )deb( |$)/ && enabled != "no" && uris != "")
          print uris "\t" suites "\t" comps "\t" key
        types = uris = suites = comps = key = enabled = ""
      }
      /^[ \t]*#/ { next }
      /^[ \t]*$/ { flush(); next }
      {
        field = tolower($1); sub(/:$/, "", field)
        value = $0; sub(/^[^:]*:[ \t]*/, "", value)
        if (field == "types") types = value
        else if (field == "uris") uris = value
        else if (field == "suites") suites = value
        else if (field == "components") comps = value
        else if (field == "signed-by") key = value
        else if (field == "enabled") enabled = tolower(value)
      }
      END { flush() }' "$f" |
    while IFS=$'\t' read -r uris suites comps key; do
      opts=""
      [[ -n "$key" && -f "$key" ]] && opts="[signed-by=$key] "
      for uri in $uris; do
        for suite in $suites; do
          echo "deb-src ${opts}$uri $suite $comps" >>"$list"
        done
      done
    done
  done
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [[ -f "$f" ]] || continue
    sed -n -E 's/^[[:space:]]*deb[[:space:]]+/deb-src /p' "$f" >>"$list"
  done
  shopt -u nullglob
  [[ -s "$list" ]] || { log "found no Debian archive in /etc/apt"; exit 1; }

  apt_opts=(-o "Dir::Etc::sourcelist=$list" -o "Dir::Etc::sourceparts=-"
            -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
            -o "Acquire::Retries=3" -q)
  # As root apt downloads as the _apt user, which may not reach $HOME.
  [[ $(id -u) -ne 0 ]] || apt_opts+=(-o "APT::Sandbox::User=root")

  log "fetching the qt6-base $version source"
  timeout 600 apt-get "${apt_opts[@]}" update >&2
  # The installed Linux Qt's own source; should the archive no longer carry
  # that revision, its current one of the same Qt release.
  if ! (cd "$src" && timeout 900 apt-get "${apt_opts[@]}" source "qt6-base=$version" >&2); then
    log "qt6-base $version is not in the archive; fetching its current qt6-base"
    rm -rf "${src:?}"/*
    (cd "$src" && timeout 900 apt-get "${apt_opts[@]}" source qt6-base >&2)
  fi
  rm -rf "$apt_dir"
  touch "$src/.unpacked-$version"
fi
tree=$(find "$src" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -n1)
[[ -n "$tree" && -f "$tree/CMakeLists.txt" ]] || { log "no unpacked source in $src"; exit 1; }
[[ "${tree##*/}" == "qt6-base-$upstream"* ]] ||
  { log "the source ${tree##*/} is not Qt $upstream, the version of the host tools"; exit 1; }

# --- Cross-build ------------------------------------------------------------
build="$work/qtbase-build"
stage="$prefix.partial"   # installed with DESTDIR, so the paths Qt records are final
here=$(cd "$(dirname "$0")" && pwd)
log "building Qt $upstream for Windows with $jobs jobs (the first time only)"
# Debian's source drops src/3rdparty/wintab, so tablet events stay off; the
# windows platform plugin needs Direct2D to link.
cmake -S "$tree" -B "$build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$here/toolchain-mingw64.cmake" \
  -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DQT_HOST_PATH=/usr \
  -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DBUILD_SHARED_LIBS=ON \
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
  -DFEATURE_gui=ON -DFEATURE_widgets=ON -DFEATURE_testlib=ON \
  -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_xml=OFF -DFEATURE_dbus=OFF \
  -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF \
  -DFEATURE_opengl=OFF -DINPUT_opengl=no -DFEATURE_icu=OFF \
  -DFEATURE_tabletevent=OFF -DFEATURE_direct2d=ON \
  -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF \
  -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF \
  -DFEATURE_system_pcre2=OFF -DFEATURE_system_doubleconversion=OFF \
  -DFEATURE_freetype=ON -DFEATURE_harfbuzz=ON \
  >"$work/qt-configure.log" 2>&1 ||
  { tail -n 40 "$work/qt-configure.log" >&2; log "configure failed (see $work/qt-configure.log)"; exit 1; }

cmake --build "$build" --parallel "$jobs" >"$work/qt-build.log" 2>&1 ||
  { tail -n 40 "$work/qt-build.log" >&2; log "build failed (see $work/qt-build.log)"; exit 1; }

rm -rf "$stage"
DESTDIR="$stage" cmake --install "$build" >"$work/qt-install.log" 2>&1 ||
  { tail -n 20 "$work/qt-install.log" >&2; log "install failed"; exit 1; }
# The licences the Windows zip ships with the Qt DLLs.
mkdir -p "$stage$prefix/licenses"
cp "$tree/LICENSES/LGPL-3.0-only.txt" "$tree/LICENSES/GPL-3.0-only.txt" "$stage$prefix/licenses/"
cp "$tree/debian/copyright" "$stage$prefix/licenses/Qt-debian-copyright.txt"
# The exact source version built, which the licence note names (the archive's
# current revision, should it have lacked the installed one).
dpkg-parsechangelog -l "$tree/debian/changelog" -S Version >"$stage$prefix/source-version"
echo "$version" >"$stage$prefix/.complete"
rm -rf "$prefix"
mv "$stage$prefix" "$prefix"
rm -rf "$stage"
# The source and the build tree (over a gigabyte) are not needed any more.
rm -rf "$build" "$src"
log "installed Qt $version in $prefix"
echo "$prefix"
