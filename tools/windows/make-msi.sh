#!/usr/bin/env bash
# Builds the Windows installer from the program's folder as the zip holds it:
#
#   tools/windows/make-msi.sh TEXTS FOLDER VERSION OUTPUT.msi
#
# The installer is described by packaging/windows/english-test.wxs; TEXTS is
# the texts.sql the build generated beside it from the build settings; FOLDER
# is the program's folder, english-test.exe with everything beside it;
# VERSION (1.2.3) becomes the product version. Every file of FOLDER becomes a
# component of its own, installed in the same place under
# Program Files\english-test. Fails unless the MSI carries all its texts.
set -euo pipefail

# shellcheck source=common.sh
. "$(dirname "$0")/common.sh"
usage="usage: $0 TEXTS FOLDER VERSION OUTPUT.msi"
texts=${1:?$usage}
app=${2:?$usage}
version=${3:?$usage}
msi=${4:?$usage}

wxs="$root/packaging/windows/english-test.wxs"
[[ -f "$texts" ]] || die "no $texts"
[[ -f "$app/english-test.exe" ]] || die "no english-test.exe in $app"
[[ "$version" =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || die "version $version is not of the form 1.2.3"
app=$(cd "$app" && pwd)
mkdir -p "$(dirname "$msi")"
msi=$(cd "$(dirname "$msi")" && pwd)/${msi##*/}
work="$msi.work"
rm -rf "$work" "$msi" "$msi.part"
mkdir -p "$work"

# An installer identifier for a path: letters, digits, _ and . only.
ident() { local id="$1_${2//[^A-Za-z0-9_.]/_}"; echo "${id:0:72}"; }

# The components, folder by folder.
declare -A seen=()
emit_folder() {
  local rel=$1 indent=$2 entry name path id
  while IFS= read -r -d '' entry; do
    name=${entry##*/}
    path=${rel:+$rel/}$name
    if [[ -d "$entry" ]]; then
      id=$(ident d "$path")
      echo "$indent<Directory Id=\"$id\" Name=\"$name\">"
      emit_folder "$path" "$indent  "
      echo "$indent</Directory>"
    else
      id=$(ident c "$path")
      echo "$indent<Component Id=\"$id\" Guid=\"*\" Win64=\"yes\">"
      echo "$indent  <File Id=\"$(ident f "$path")\" Name=\"$name\" Source=\"\$(var.SourceDir)/$path\" KeyPath=\"yes\"/>"
      echo "$indent</Component>"
    fi
    [[ -z "${seen[$id]:-}" ]] || die "two files give the installer identifier $id"
    seen[$id]=1
  done < <(find "$app${rel:+/$rel}" -mindepth 1 -maxdepth 1 -print0 | sort -z)
}
{
  echo '<?xml version="1.0" encoding="utf-8"?>'
  echo '<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi">'
  echo '  <Fragment>'
  echo '    <DirectoryRef Id="INSTALLDIR">'
  emit_folder "" "      "
  echo '    </DirectoryRef>'
  echo '    <ComponentGroup Id="ProgramFiles">'
  while IFS= read -r -d '' path; do
    echo "      <ComponentRef Id=\"$(ident c "${path#"$app"/}")\"/>"
  done < <(find "$app" -type f -print0 | sort -z)
  echo '    </ComponentGroup>'
  echo '  </Fragment>'
  echo '</Wix>'
} >"$work/files.wxs"

# wixl takes only paths relative to the folder it runs in.
source_dir=$(realpath --relative-to="$work" "$app")
cp "$root/resources/icon.ico" "$work/english-test.ico"
(cd "$work" && wixl -a x64 -D Version="$version" -D SourceDir="$source_dir" -D Icon=english-test.ico \
   -o "$msi.part" "$wxs" files.wxs) >"$work/wixl.log" 2>&1 ||
  { cat "$work/wixl.log" >&2; die "wixl failed"; }

# The texts: the installer's tables in the Windows Cyrillic code page (a
# character it lacks becomes its nearest likeness), then the summary (what
# Explorer shows of the file) from the same texts.
printf '\r\n\r\n1251\t_ForceCodepage\r\n' >"$work/_ForceCodepage.idt"
(cd "$work" && msibuild "$msi.part" -i _ForceCodepage.idt) || die "could not set the MSI's code page"
iconv -f UTF-8 -t CP1251//TRANSLIT "$texts" | iconv -f CP1251 -t UTF-8 >"$work/texts.sql" ||
  die "the installer's texts do not fit the Windows Cyrillic code page"
while IFS= read -r query; do
  [[ -n "$query" ]] || continue
  msibuild "$msi.part" -q "$query" || die "the MSI refused: $query"
done <"$work/texts.sql"
# No text may be left as english-test.wxs has it ("-"), or empty.
for table in Property Shortcut Feature LaunchCondition; do
  msiinfo export "$msi.part" "$table" | tr -d '\r' |
    awk -F'\t' -v table="$table" 'NR > 3 { for (i = 1; i <= NF; i++) if ($i == "-") {
      print "make-msi.sh: the MSI\x27s " table " table still has a \"-\": " $0 > "/dev/stderr"; bad = 1 } }
      END { exit bad }' || die "texts.sql left a text of the MSI unwritten"
done
property() { msiinfo export "$msi.part" Property | sed -n "s/^$1\t//p" | tr -d '\r'; }
name=$(property ProductName)
publisher=$(property Manufacturer)
[[ -n "$name" && -n "$publisher" && "$name" != english-test ]] || die "the MSI lacks its product name or publisher"
[[ "$(property ProductVersion)" == "$version" ]] || die "the MSI's version is not $version"
msibuild "$msi.part" -s "$(printf '%s %s' "$name" "$version" | iconv -f UTF-8 -t CP1251)" \
  "$(printf '%s' "$publisher" | iconv -f UTF-8 -t CP1251)" 'x64;1033' || die "could not write the MSI's summary"
mv "$msi.part" "$msi"
rm -rf "$work"
