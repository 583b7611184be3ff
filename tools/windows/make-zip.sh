#!/usr/bin/env bash
# Builds the program for 64-bit Windows and packs it, ready to run, into
# DIST/english-test-windows-x64.zip, and the same into the installer
# DIST/english-test-windows-x64.msi:
#
#   tools/windows/make-zip.sh BUILD_FOLDER DIST_FOLDER
#
# The zip holds one folder, english-test/: the program, the Qt and MinGW
# runtime DLLs and Qt plugins it loads, the licences of what it ships, and a
# short README for the teacher. It is a classroom build: neither reserved name
# works in it. Nothing needs installing on the PC. The MSI installs that
# folder into Program Files\english-test (make-msi.sh).
set -euo pipefail

# shellcheck source=common.sh
. "$(dirname "$0")/common.sh"
usage="usage: $0 BUILD_FOLDER DIST_FOLDER"
wb=${1:?$usage}
dist=${2:?$usage}
mkdir -p "$wb" "$dist"
wb=$(folder "$wb")
dist=$(folder "$dist")

qt=$(qt_prefix)
started=$SECONDS
say "building the program for Windows"
# The build settings a school gives (make windows CMAKE_FLAGS=...), as a shell
# would split them, for this call only (none lingers in the folder's cache);
# the reserved names stay off whatever they say.
settings=()
eval "settings=(${CMAKE_FLAGS:-})"
build_program "$wb/zip" "$qt" '-UENGLISH_TEST_*' "${settings[@]}" \
  -DENGLISH_TEST_BUILD_TESTS=OFF \
  -DENGLISH_TEST_FAST_FORWARD_NAME= -DENGLISH_TEST_PEEK_NAME=
exe="$wb/zip/src/english-test.exe"
[[ -f "$exe" ]] || die "no $exe"

# --- The folder as it will be unpacked --------------------------------------
stage="$wb/zip-stage"
app="$stage/english-test"
rm -rf "$stage"
mkdir -p "$app/platforms" "$app/imageformats" "$app/styles" "$app/licenses"
cp "$exe" "$app/"
for lib in Qt6Core Qt6Gui Qt6Widgets; do
  cp "$qt/bin/$lib.dll" "$app/"
done
while read -r dll; do cp "$dll" "$app/"; done < <(mingw_runtime_dlls)
cp "$qt/plugins/platforms/qwindows.dll" "$app/platforms/"
cp "$qt/plugins/imageformats/qico.dll" "$app/imageformats/"
shopt -s nullglob
styles=("$qt"/plugins/styles/*.dll)
shopt -u nullglob
if [[ ${#styles[@]} -gt 0 ]]; then cp "${styles[@]}" "$app/styles/"; else rmdir "$app/styles"; fi

# Every DLL a shipped binary imports is either shipped or part of Windows:
# none may be one that only the build machine's Qt or MinGW folders hold.
missing=0
while read -r bin; do
  while read -r dll; do
    [[ -n "$(find "$app" -maxdepth 1 -iname "$dll" -print -quit)" ]] && continue
    if [[ -n "$(find "$qt/bin" /usr/$mingw/lib /usr/lib/gcc/$mingw -iname "$dll" -print -quit 2>/dev/null)" ]]; then
      say "${bin#"$app/"} needs $dll, which is not shipped"
      missing=1
    fi
  done < <(imported_dlls "$bin")
done < <(find "$app" -iname '*.exe' -o -iname '*.dll')
[[ $missing -eq 0 ]] || die "the zip would lack DLLs"
[[ $("$mingw-objdump" -p "$app/english-test.exe") == *"(Windows GUI)"* ]] ||
  die "english-test.exe is not a GUI program"

find "$app" \( -iname '*.exe' -o -iname '*.dll' \) -exec "$mingw-strip" --strip-unneeded {} +

# --- Licences -----------------------------------------------------------------
lic="$app/licenses"
[[ -f "$root/LICENSE" ]] && cp "$root/LICENSE" "$lic/english-test-LICENSE.txt"
cp "$qt/licenses/"* "$lic/"
cp /usr/share/doc/gcc-mingw-w64-base/copyright "$lic/MinGW-GCC-runtime-copyright.txt"
cp /usr/share/doc/mingw-w64-common/copyright "$lic/MinGW-w64-winpthreads-copyright.txt"
if [[ -f "$wb/zip/src/fonts.qrc" ]]; then
  cp /usr/share/doc/fonts-liberation2/copyright "$lic/fonts-Liberation-copyright.txt"
  cp /usr/share/doc/fonts-dejavu-core/copyright "$lic/fonts-DejaVu-copyright.txt"
fi
# What the licence note names: the exact Qt source and where this program's
# source and build scripts are published (the build settings).
setting() { sed -n "s/^$1:[A-Z]*=//p" "$wb/zip/CMakeCache.txt"; }
homepage=$(setting ENGLISH_TEST_HOMEPAGE)
email=$(setting ENGLISH_TEST_CONTACT_EMAIL)
[[ -n "$homepage" ]] || die "no ENGLISH_TEST_HOMEPAGE in $wb/zip/CMakeCache.txt"
qt_source=$(cat "$qt/source-version" 2>/dev/null || cat "$qt/.complete")
qt_upstream=${qt_source#*:}
qt_upstream=${qt_upstream%%[-+]*}
debian=$(. /etc/os-release && echo "$PRETTY_NAME")
gcc_version=$(dpkg-query -W -f='${Version}' g++-mingw-w64-x86-64-posix 2>/dev/null || echo unknown)
{
  echo "english-test.exe uses Qt $qt_upstream under the GNU Lesser General Public"
  echo "License version 3 (LGPL-3.0-only.txt, which builds on GPL-3.0-only.txt):"
  echo "Qt Core, Gui and Widgets (Qt6Core.dll, Qt6Gui.dll, Qt6Widgets.dll) and the"
  echo "plugins in platforms, imageformats and styles."
  echo
  echo "Source of the Qt DLLs: they are built, with no change of ours, from Debian's"
  echo "source package qt6-base, version $qt_source, with Debian's patches,"
  echo "on $debian with its MinGW-w64 GCC"
  echo "(g++-mingw-w64-x86-64-posix $gcc_version)."
  echo "That source is in the Debian archive under pool/main/q/qt6-base/"
  echo "(qt6-base_${qt_source#*:}.dsc and the files it names), and any Debian system"
  echo "whose package lists carry that version fetches it with"
  echo "    apt-get source qt6-base=$qt_source"
  echo "The settings Qt is built with are in tools/windows/build-qt.sh of this"
  echo "program's source, published at"
  echo "    $homepage"
  echo "with everything else needed to build this program and its Windows zip and"
  echo "installer (make windows). Should either source no longer be found there,"
  echo "write to"
  echo "    $email"
  echo "for a copy; this offer holds for three years after you received this copy"
  echo "of the program."
  echo
  echo "You may replace the Qt DLLs with your own build of Qt $qt_upstream; the program"
  echo "loads them from its own folder. Qt-debian-copyright.txt lists the copyright"
  echo "holders and licences of Qt and of the libraries it carries (zlib, libpng,"
  echo "libjpeg, FreeType, HarfBuzz, PCRE2, double-conversion and others)."
  echo
  echo "libgcc_s_seh-1.dll and libstdc++-6.dll are the GCC runtime (GPL 3 with the"
  echo "GCC Runtime Library Exception, MinGW-GCC-runtime-copyright.txt);"
  echo "libwinpthread-1.dll is MinGW-w64's winpthreads (MinGW-w64-winpthreads-copyright.txt)."
  if [[ -f "$wb/zip/src/fonts.qrc" ]]; then
    echo
    echo "The program carries the fonts Liberation Sans and Liberation Mono (SIL Open"
    echo "Font License 1.1, fonts-Liberation-copyright.txt) and DejaVu Sans Condensed"
    echo "and DejaVu Sans Mono (Bitstream Vera licence, fonts-DejaVu-copyright.txt);"
    echo "it uses them only where Windows lacks the fonts its layout names."
  fi
  if [[ -f "$root/LICENSE" ]]; then
    echo
    echo "The program itself: english-test-LICENSE.txt."
  fi
} >"$lic/README.txt"

# Texts for Windows: CRLF line ends; the Russian README with a byte order mark
# so that every Notepad reads it as UTF-8.
for f in "$lic"/*; do sed -i 's/\r*$/\r/' "$f"; done
{ printf '\xef\xbb\xbf'; sed 's/\r*$/\r/' "$here/README-ru.txt"; } >"$app/README.txt"

# --- The zip ------------------------------------------------------------------
zip="$dist/english-test-windows-x64.zip"
rm -f "$zip" "$zip.part"
(cd "$stage" && zip -q -r -9 -X "$zip.part" english-test)
mv "$zip.part" "$zip"

# --- The installer, with the same folder ------------------------------------------
msi="$dist/english-test-windows-x64.msi"
version=$(setting CMAKE_PROJECT_VERSION)
"$here/make-msi.sh" "$wb/zip/packaging/windows/texts.sql" "$app" "$version" "$msi"
say "program built and packed in $((SECONDS - started)) s:" \
    "folder $(du -sh "$app" | cut -f1), zip $(du -h "$zip" | cut -f1), MSI $(du -h "$msi" | cut -f1)"
echo "The Windows zip: $zip"
echo "The Windows installer: $msi"
