#!/usr/bin/env bash
# The Windows zip's and installer's papers, and the installer under Wine:
#
#   tools/windows/test-package.sh BUILD_FOLDER DIST_FOLDER SHOTS_FOLDER QT_FOLDER
#
# Run by test.sh on its private X server, after make-zip.sh has written the zip
# and the MSI into DIST_FOLDER.
# 1. english-test.exe out of the zip carries its application manifest (Windows
#    10 and 11, per-monitor DPI awareness V2, asInvoker) and full version
#    information, read back with windres;
# 2. the teacher's README names only files the zip has, the test's real
#    minutes and questions and the program's own captions, and is a Windows
#    text; the licence note names the exact Qt source and the home page;
# 3. in a fresh Wine prefix of its own: an older version installed, this MSI
#    installed over it (the older one is gone, one entry in the installed
#    programs, with name, version, publisher and icon), the older one refused
#    over it; the program started from its Start-menu shortcut, its window
#    covering the screen (SHOTS_FOLDER/windows-installed.png), and Alt+F4
#    closing it without a question; the removal leaves no file, folder,
#    shortcut or registry key behind.
# Fails on any failure; stops its Wine in every case.
set -euo pipefail

# shellcheck source=common.sh
. "$(dirname "$0")/common.sh"
usage="usage: $0 BUILD_FOLDER DIST_FOLDER SHOTS_FOLDER QT_FOLDER"
wb=$(folder "${1:?$usage}")
dist=$(folder "${2:?$usage}")
shots=$(folder "${3:?$usage}")
qt=${4:?$usage}

zip="$dist/english-test-windows-x64.zip"
msi="$dist/english-test-windows-x64.msi"
[[ -f "$zip" && -f "$msi" ]] || die "no zip or MSI in $dist (make-zip.sh)"
work="$wb/package-test"
rm -rf "$work"
mkdir -p "$work"
setting() { sed -n "s/^$1:[A-Z]*=//p" "$wb/zip/CMakeCache.txt"; }
version=$(setting CMAKE_PROJECT_VERSION)
title="Тест по английскому"

# --- 1. The program's manifest and version information -----------------------
started=$SECONDS
unzip -q "$zip" -d "$work/unzipped"
exe="$work/unzipped/english-test/english-test.exe"
"$mingw-windres" -J coff -O rc -i "$exe" >"$work/resources.rc" ||
  die "windres could not read the resources of english-test.exe"
# The resource compiler's strings, undone: "" is a quote, \xHHHH (in L"...")
# and \ooo are characters, \n and \\ as in C.
rc_text() {
  perl -CS -e '
    sub undo { my ($s, $wide) = @_; $s =~ s/""/"/g;
      $s =~ s{\\(x([0-9a-fA-F]{4})|x([0-9a-fA-F]{2})|([0-7]{1,3})|n|r|t|\\)}{
        defined $2 && $wide ? chr(hex $2) : defined $3 ? chr(hex $3) :
        defined $4 ? chr(oct $4) : $1 eq "n" ? "\n" : $1 eq "r" ? "\r" : $1 eq "t" ? "\t" : "\\"}ge;
      return $s }
    my ($what) = @ARGV; my $in = 0;
    while (<STDIN>) {
      if ($what eq "manifest") {
        $in = 1, next if /^1 24 /;
        last if $in && /^END/;
        print undo($1, 0) if $in && /^\s*"((?:[^"]|"")*)"\s*$/;
      } elsif (/^\s*VALUE "\Q$what\E", (L?)"((?:[^"]|"")*)"/) {
        print undo($2, $1 eq "L"), "\n";
      }
    }' "$1" <"$work/resources.rc"
}
rc_text manifest >"$work/manifest.xml"
manifest=$(tr -s ' \n' ' ' <"$work/manifest.xml")
for want in 'supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"' \
            '>PerMonitorV2</dpiAwareness>' '>true/pm</dpiAware>' \
            'requestedExecutionLevel level="asInvoker" uiAccess="false"'; do
  [[ "$manifest" == *"$want"* ]] || failed "the manifest of english-test.exe lacks $want"
done
numbers="${version//./, }, 0"
grep -q "^ FILEVERSION $numbers\$" "$work/resources.rc" || failed "FILEVERSION is not $numbers"
grep -q "^ PRODUCTVERSION $numbers\$" "$work/resources.rc" || failed "PRODUCTVERSION is not $numbers"
publisher=$(msiinfo export "$msi" Property | sed -n 's/^Manufacturer\t//p' | tr -d '\r')
# The installer's texts are in the Windows Cyrillic code page, the program's not.
cp1251() { iconv -f UTF-8 -t CP1251//TRANSLIT | iconv -f CP1251 -t UTF-8; }
year=$(setting ENGLISH_TEST_CREDIT_YEAR | tr -s ' \t' ' ' | sed 's/^ //; s/ $//')
copyright="© ${year:+$year }$publisher"
declare -A info=([FileVersion]=$version [ProductVersion]=$version [ProductName]=$title
                 [FileDescription]=$title [CompanyName]=$publisher [LegalCopyright]=$copyright
                 [OriginalFilename]=english-test.exe [InternalName]=english-test
                 [Comments]=$(setting ENGLISH_TEST_HOMEPAGE))
for key in "${!info[@]}"; do
  got=$(rc_text "$key")
  [[ "$key" == CompanyName || "$key" == LegalCopyright ]] && got=$(cp1251 <<<"$got")
  [[ -n "$got" && "$got" == "${info[$key]}" ]] ||
    failed "the version information's $key is \"$got\", not \"${info[$key]}\""
done
say "english-test.exe: manifest and version information $version, publisher \"$publisher\""

# --- 2. The papers ---------------------------------------------------------------
readme="$work/unzipped/english-test/README.txt"
[[ "$(head -c 3 "$readme" | od -An -tx1 | tr -d ' ')" == efbbbf ]] ||
  failed "README.txt does not begin with a UTF-8 byte order mark"
[[ $(grep -c $'[^\r]$\|^$' "$readme" || true) -eq 0 ]] || failed "README.txt has lines that do not end in CRLF"
text=$(tail -c +4 "$readme" | tr -d '\r')
zipname=${zip##*/}
# Every file it names: the zip and the MSI themselves, or a file in the zip.
while read -r name; do
  case "$name" in
    "$zipname"|"${msi##*/}") ;;
    *) path="$work/unzipped/english-test/${name//\\//}"
       [[ -e "$path" || -n "$(find "$work/unzipped/english-test" -name "$name" -print -quit)" ]] ||
         failed "README.txt names $name, which the zip lacks" ;;
  esac
done < <(grep -o -E '[A-Za-z0-9_\\+-][A-Za-z0-9_.\\+-]*\.(exe|zip|msi|txt|dll)\b' <<<"$text" | sort -u)
# "Extract all" makes a folder named after the zip, and the zip's one folder goes into it.
top=$(unzip -Z1 "$zip" | cut -d/ -f1 | sort -u)
[[ "$top" == english-test ]] || failed "the zip holds $top, not the one folder english-test"
grep -q "папку ${zipname%.zip}," <<<"$text" || failed "README.txt does not name the folder ${zipname%.zip}"
grep -q -E "папку $top([^-[:alnum:]]|\$)" <<<"$text" || failed "README.txt does not name the folder $top"
# The test's figures, as the engine has them: the clock starts at 1501 seconds
# and shows 25:00 with its first tick.
budget=$(sed -n 's/.*kTimeBudgetSeconds = \([0-9]*\);.*/\1/p' "$root/engine/TestEngine.h")
questions=$(sed -n 's/.*kQuestionCount = \([0-9]*\);.*/\1/p' "$root/engine/TestEngine.h")
minutes=$(( (budget - 1) / 60 ))
while read -r n; do
  [[ "$n" == "$minutes" ]] || failed "README.txt speaks of $n minutes; the test gives $minutes"
done < <(grep -o -E '[0-9]+ минут' <<<"$text" | cut -d' ' -f1)
grep -q "$minutes минут отсчитываются с нажатия «Вход»" <<<"$text" ||
  failed "README.txt does not say that the $minutes minutes start at «Вход»"
while read -r n; do
  [[ "$n" == "$questions" ]] || failed "README.txt speaks of $n questions; the test has $questions"
done < <(grep -o -E '[0-9]+ вопрос' <<<"$text" | cut -d' ' -f1)
# Every «text» it quotes is the program's own or one of Windows's.
windows_texts=("Извлечь все..." "Извлечь" "Пуск" "Панель управления" "Программы и компоненты"
               "Параметры" "Приложения" "Windows защитил ваш компьютер" "Подробнее"
               "Выполнить в любом случае" "Свойства" "Разблокировать" "ОК")
while read -r quoted; do
  quoted=${quoted#«}
  quoted=${quoted%»}
  printf '%s\n' "${windows_texts[@]}" | grep -q -x -F -- "$quoted" && continue
  grep -r -q -F -- "\"$quoted\"" "$root/src" "$root/engine" ||
    failed "README.txt quotes «$quoted», which is no text of the program"
done < <(grep -o -E '«[^»]+»' <<<"$text" | sort -u)
grep -q 'LGPL-3' <<<"$text" || failed "README.txt does not say that the program uses Qt under the LGPL-3"

# The licence note: the exact Qt source and where this program's source is.
note=$(tr -d '\r' <"$work/unzipped/english-test/licenses/README.txt")
qt_source=$(cat "$qt/source-version" 2>/dev/null || cat "$qt/.complete")
for want in "uses Qt ${qt_source%%[-+]*} under the GNU Lesser General Public" \
            "source package qt6-base, version $qt_source," "apt-get source qt6-base=$qt_source" \
            "tools/windows/build-qt.sh" "$(setting ENGLISH_TEST_HOMEPAGE)"; do
  [[ "$note" == *"$want"* ]] || failed "licenses/README.txt lacks \"$want\""
done
for f in LGPL-3.0-only.txt GPL-3.0-only.txt Qt-debian-copyright.txt; do
  [[ -f "$work/unzipped/english-test/licenses/$f" ]] || failed "licenses/$f is missing"
done
say "papers checked in $((SECONDS - started)) s"

# --- 3. The installer under Wine --------------------------------------------------
started=$SECONDS
use_wine_prefix "$wb/wineprefix-msi"
export WINEPATH=
# Wine passes Cyrillic names (the shortcut's) in the locale's encoding.
export LC_ALL=C.UTF-8
trap stop_wine EXIT
fresh_wine_prefix "$work/wine-boot.log"
drive_c="$WINEPREFIX/drive_c"
installed="$drive_c/Program Files/english-test"
files() { (cd "$drive_c" && find . -mindepth 1 | LC_ALL=C sort); }
files >"$work/files-before.txt"

msiexec() {
  local log="$work/msiexec-$1.log"
  shift
  timeout 300 "$wine" msiexec "$@" /qn </dev/null >"$log" 2>&1
}
# The installed programs, as "DisplayName|DisplayVersion|Publisher" lines.
uninstall_entries() {
  rm -f "$work/uninstall.reg"
  timeout 120 "$wine" reg export 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' \
    "$(winpath "$work")\\uninstall.reg" /y </dev/null >/dev/null 2>&1 || return 0
  iconv -f UTF-16 -t UTF-8 "$work/uninstall.reg" | tr -d '\r' | awk -F'"' '
    /^\[/ { if (name != "") print name "|" ver "|" pub; name = ver = pub = "" }
    $2 == "DisplayName" { name = $4 } $2 == "DisplayVersion" { ver = $4 } $2 == "Publisher" { pub = $4 }
    END { if (name != "") print name "|" ver "|" pub }'
}

# An older version first, with a file of its own.
older=0.0.1
if [[ "$(printf '%s\n' "$older" "$version" | sort -V | tail -n1)" == "$older" ]]; then
  die "the project version $version is not above $older, the older version this test installs"
fi
mkdir -p "$work/older"
cp -r "$work/unzipped/english-test" "$work/older/"
echo "only in version $older" >"$work/older/english-test/only-in-the-older-version.txt"
"$here/make-msi.sh" "$wb/zip/packaging/windows/texts.sql" "$work/older/english-test" "$older" "$work/older.msi"
if ! msiexec install-older /i "$(winpath "$work/older.msi")" ||
   [[ ! -f "$installed/only-in-the-older-version.txt" ]]; then
  failed "msiexec /i did not install version $older"
fi

say "installing ${msi##*/} over version $older"
msiexec install /i "$(winpath "$msi")" || failed "msiexec /i ${msi##*/} failed"
[[ ! -e "$installed/only-in-the-older-version.txt" ]] || failed "the older version's file is still there"
(cd "$work/unzipped/english-test" && find . -type f -print0 | LC_ALL=C sort -z | xargs -0 md5sum) >"$work/zip.md5"
(cd "$installed" && find . -type f -print0 | LC_ALL=C sort -z | xargs -0 md5sum) >"$work/installed.md5" || true
cmp -s "$work/zip.md5" "$work/installed.md5" ||
  failed "Program Files\\english-test does not hold exactly the zip's files"
grep -q -F 'Program Files\english-test' <<<"$text" || failed "README.txt does not name Program Files\\english-test"
entries=$(uninstall_entries)
[[ "$entries" == "$title|$version|$publisher" ]] ||
  failed "the installed programs list \"$entries\", not \"$title|$version|$publisher\" alone"
icon=$(timeout 60 "$wine" reg query 'HKLM\Software\Classes\Installer\Products' /s </dev/null 2>/dev/null |
       sed -n 's/^ *ProductIcon *REG_SZ *//p' | tr -d '\r' | head -n1)
icon_file="$drive_c/${icon#C:\\}"
icon_file=${icon_file//\\//}
if [[ -z "$icon" || ! -f "$icon_file" ]] || ! cmp -s "$icon_file" "$root/resources/icon.ico"; then
  failed "the installed program's icon ($icon) is not the program's icon"
fi
# Per machine, the shortcut goes into the Start menu of all users; Wine puts
# it into the user's own.
shortcut=$(find "$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs" \
                "$drive_c/users" -path '*/Start Menu/Programs/*' -name "$title.lnk" 2>/dev/null || true)
if [[ $(grep -c . <<<"$shortcut") -ne 1 ]]; then
  failed "not one Start-menu shortcut \"$title\" but: ${shortcut:-none}"
  shortcut=""
fi
# A shortcut holds a path in the system's code page or in UTF-16.
holds() {
  perl -0777 -e 'my $d = <STDIN>; my $a = shift; (my $w = $a) =~ s/(.)/$1\0/gs;
                 exit(index($d, $a) < 0 && index($d, $w) < 0)' "$2" <"$1"
}
if [[ -n "$shortcut" ]]; then
  holds "$shortcut" 'C:\Program Files\english-test\english-test.exe' ||
    failed "the shortcut does not start C:\Program Files\english-test\english-test.exe"
  holds "$shortcut" "$icon" || failed "the shortcut has not the program's icon $icon"
fi

say "version $older over $version must be refused"
if msiexec downgrade /i "$(winpath "$work/older.msi")"; then failed "version $older installed over $version"; fi
[[ "$(uninstall_entries)" == "$title|$version|$publisher" ]] || failed "refusing version $older changed what is installed"

# The installed program, from its shortcut, as a teacher starts it; then Alt+F4.
for _ in $(seq 60); do # the zip's program of test.sh, should it still be closing
  [[ -z "$(find_window "^$title\$")" ]] && break
  sleep 0.5
done
# The program's processes in this prefix (start hands the program over to
# Wine's shell and need not wait for it).
program_running() {
  local proc
  for proc in /proc/[0-9]*; do
    tr '\0' '\n' 2>/dev/null <"$proc/cmdline" | grep -q 'english-test\.exe' || continue
    tr '\0' '\n' 2>/dev/null <"$proc/environ" | grep -q -x -F "WINEPREFIX=$WINEPREFIX" && return 0
  done
  return 1
}
if [[ -n "$shortcut" ]]; then
  say "starting the installed program from its shortcut"
  timeout -k 10 120 "$wine" start /unix "$shortcut" </dev/null >"$work/program.log" 2>&1 || true
  window=$(wait_for_window - "^$title\$" 120)
  if [[ -z "$window" ]]; then
    cat "$work/program.log" >&2
    failed "the installed program showed no window \"$title\""
  else
    sleep 3 # the first paint
    covers_screen "$window" || failed "the installed program's window does not cover the screen"
    timeout 60 import -window root "$shots/windows-installed.png"
    say "screenshot of the installed program: $shots/windows-installed.png"
    program_running || failed "the installed program's process is not to be seen"
    timeout 10 xdotool windowfocus "$window" >/dev/null 2>&1 || true
    timeout 30 xdotool key alt+F4
    closed=""
    for _ in $(seq 40); do
      program_running || { closed=yes; break; }
      sleep 0.25
    done
    [[ -z "$(find_window '^Тест: Выход$')" ]] ||
      failed "Alt+F4 brought up the exit question"
    [[ -n "$closed" ]] || failed "Alt+F4 did not close the program within 10 s"
  fi
  # A program still running would keep its files from being removed.
  program_running && { failed "the installed program is still running"; stop_wine; }
fi

say "removing it"
msiexec remove /x "$(winpath "$msi")" || failed "msiexec /x ${msi##*/} failed"
[[ -z "$(uninstall_entries)" ]] || failed "the installed programs still list: $(uninstall_entries)"
# The Windows Installer's own cache folder stays, as on every Windows, empty.
files | grep -v -x -F './windows/Installer' >"$work/files-after.txt" || true
if [[ -n "$(find "$drive_c/windows/Installer" -mindepth 1 -print -quit 2>/dev/null)" ]]; then
  failed "C:\\windows\\Installer still holds: $(find "$drive_c/windows/Installer" -mindepth 1 | head -n5)"
fi
if ! diff "$work/files-before.txt" "$work/files-after.txt" >"$work/files.diff"; then
  failed "the removal left behind:"
  grep '^[<>]' "$work/files.diff" | head -n 20 >&2
fi
# The registry, once Wine has written it out: nothing of the program's.
timeout 60 "$wine" wineboot --shutdown </dev/null >/dev/null 2>&1 || true
stop_wine
# The product and upgrade codes, as they are and as the installer's keys
# spell them (each group's hex digits reversed, and those of each later byte).
codes=()
for package in "$msi" "$work/older.msi"; do
  for name in ProductCode UpgradeCode; do
    code=$(msiinfo export "$package" Property | sed -n "s/^$name\t{\(.*\)}.*/\1/p")
    hex=${code//-/}
    packed=$(rev <<<"${hex:0:8}")$(rev <<<"${hex:8:4}")$(rev <<<"${hex:12:4}")
    for i in 16 18 20 22 24 26 28 30; do packed+=${hex:i+1:1}${hex:i:1}; done
    codes+=(-e "$code" -e "$packed")
  done
done
left=$(grep -i -a -n -F -e 'english-test' -e 'english_test' "${codes[@]}" \
         "$WINEPREFIX/system.reg" "$WINEPREFIX/user.reg" || true)
[[ -z "$left" ]] || failed "the registry still holds: $(head -n 5 <<<"$left")"
say "installer checked in $((SECONDS - started)) s"

[[ $fail -eq 0 ]] || die "the Windows package tests FAILED"
say "the Windows package tests passed"
