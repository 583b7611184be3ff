#!/usr/bin/env bash
# Builds the program for 64-bit Windows and packs it, ready to run, into
# DIST/english-test-windows-x64.zip:
#
#   tools/windows/make-zip.sh BUILD_FOLDER DIST_FOLDER
#
# The zip holds one folder, english-test/: the program, the Qt and MinGW
# runtime DLLs and Qt plugins it loads, the licences of what it ships, and a
# short README for the teacher. It is a classroom build: neither reserved name
# works in it. Nothing needs installing on the PC.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
wb=${1:?usage: $0 BUILD_FOLDER DIST_FOLDER}
dist=${2:?usage: $0 BUILD_FOLDER DIST_FOLDER}
mkdir -p "$wb" "$dist"
wb=$(cd "$wb" && pwd)
dist=$(cd "$dist" && pwd)
# shellcheck source=common.sh
. "$root/tools/windows/common.sh"

qt=$(qt_prefix)
started=$SECONDS
say "building the program for Windows"
build_program "$wb/zip" "$qt" \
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
cp "$qt/plugins/imageformats/qjpeg.dll" "$qt/plugins/imageformats/qico.dll" "$app/imageformats/"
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
qt_version=$(cat "$qt/.complete")
{
  echo "english-test.exe uses Qt $qt_version (Qt Core, Gui and Widgets, with the"
  echo "windows platform plugin and the jpeg, ico and style plugins) under the GNU"
  echo "LGPL version 3 (LGPL-3.0-only.txt, which builds on GPL-3.0-only.txt). The Qt"
  echo "DLLs are built from Debian's source package qt6-base $qt_version, with"
  echo "Debian's patches and no other change (its source is published by Debian;"
  echo "the build settings are in tools/windows/build-qt.sh of this program's"
  echo "source). Qt-debian-copyright.txt lists the copyright holders and licences"
  echo "of Qt and of the libraries it carries (zlib, libpng, libjpeg, FreeType,"
  echo "HarfBuzz, PCRE2, double-conversion and others). You may replace the Qt DLLs"
  echo "with your own build of the same Qt version."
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
say "program built and packed in $((SECONDS - started)) s:" \
    "folder $(du -sh "$app" | cut -f1), zip $(du -h "$zip" | cut -f1)"
echo "The Windows zip: $zip"
