#!/usr/bin/env bash
# Checks the Debian package as a distribution would before taking it in:
#   lint-package.sh PACKAGE.deb
# - lintian finds no error and no warning (informational tags are shown);
# - the AppStream metainfo and the desktop entry validate;
# - the package depends on the Qt libraries and on the fonts the layout names,
#   and carries the menu entry, the icons, the manual pages, the copyright
#   file and the changelog;
# - the program is stripped and hardened (PIE, relro, bind-now, stack
#   protector).
# Whether the program answers to a reserved name is for run-installed.sh to
# show: a search of the binary for the names proves nothing, as an optimised
# build puts short strings together from immediate values.
# - both manual pages render without a troff warning under LANG=C and under
#   ru_RU.UTF-8.
# Needs lintian, appstream, desktop-file-utils, dpkg-dev, binutils, man-db
# and locales.
set -euo pipefail

if [[ $# -ne 1 ]]; then
  echo "usage: $0 PACKAGE.deb" >&2
  exit 2
fi
deb=$1

[[ -f "$deb" ]] || { echo "$0: no package $deb (make package builds it)" >&2; exit 1; }
for tool in lintian appstreamcli desktop-file-validate dpkg-deb readelf man localedef; do
  command -v "$tool" >/dev/null || { echo "$0: $tool is missing" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

echo "== lintian"
# One run; informational and pedantic tags are listed but do not fail.
status=0
lintian --display-info --pedantic --fail-on error,warning "$deb" >"$work/lintian.txt" 2>&1 || status=$?
grep -v '^running with root privileges' "$work/lintian.txt" || true
if [[ $status -ne 0 ]] || grep -q '^[EW]: ' "$work/lintian.txt"; then
  fail "lintian reports errors or warnings (exit status $status)"
fi

dpkg-deb -x "$deb" "$work/root"
root=$work/root

echo "== appstreamcli validate --no-net"
shopt -s nullglob
metainfo=("$root"/usr/share/metainfo/*.metainfo.xml)
[[ ${#metainfo[@]} -eq 1 ]] || fail "expected one metainfo file, found ${#metainfo[@]}"
for file in "${metainfo[@]}"; do
  appstreamcli validate --no-net --no-color "$file" || fail "appstreamcli: $file"
done

echo "== desktop-file-validate"
desktop=$root/usr/share/applications/english-test.desktop
if [[ -f "$desktop" ]]; then
  out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $out"
  [[ -z "$out" ]] || fail "desktop-file-validate: $out"
  for key in 'Name\[ru\]' 'Comment\[ru\]' 'Keywords' 'Keywords\[ru\]'; do
    grep -q "^$key=" "$desktop" || fail "desktop entry lacks $key"
  done
  grep -q '^Categories=.*Education;' "$desktop" || fail "desktop entry is not in Education"
else
  fail "no desktop entry"
fi

echo "== contents"
depends=$(dpkg-deb -f "$deb" Depends)
for pkg in libqt6widgets6 libqt6gui6 libqt6core6 fonts-liberation2 fonts-dejavu-core fonts-dejavu-extra; do
  [[ ", $depends," == *", $pkg "* || ", $depends," == *", $pkg,"* ]] || fail "Depends lacks $pkg: $depends"
done
for size in 16 22 24 32 48 64 128 256; do
  [[ -f "$root/usr/share/icons/hicolor/${size}x$size/apps/english-test.png" ]] || fail "no $size px icon"
done
for file in usr/share/icons/hicolor/scalable/apps/english-test.svg \
            usr/share/man/man1/english-test.1.gz usr/share/man/ru/man1/english-test.1.gz \
            usr/share/doc/english-test/copyright usr/share/doc/english-test/changelog.gz; do
  [[ -f "$root/$file" ]] || fail "no /$file"
done

echo "== man -l"
# Both pages as a reader sees them, under LANG=C (no Cyrillic on the terminal)
# and under a Russian locale made in the scratch folder: any troff warning
# fails, and so does a Cyrillic button name that comes out empty.
locales=$work/locales
mkdir -p "$locales"
localedef -i ru_RU -f UTF-8 "$locales/ru_RU.UTF-8" 2>"$work/localedef.txt" ||
  [[ -d "$locales/ru_RU.UTF-8" ]] || fail "localedef ru_RU.UTF-8: $(cat "$work/localedef.txt")"
for page in usr/share/man/man1/english-test.1.gz usr/share/man/ru/man1/english-test.1.gz; do
  for lang in C ru_RU.UTF-8; do
    # The Russian page is read only under a Russian locale.
    [[ $page == */ru/* && $lang == C ]] && continue
    env -i PATH="$PATH" LOCPATH="$locales" LANG="$lang" MANWIDTH=80 \
      man --warnings -l "$root/$page" >"$work/man.txt" 2>"$work/man-warnings.txt" ||
      fail "man -l /$page under LANG=$lang failed"
    [[ -s "$work/man-warnings.txt" ]] &&
      fail "man -l /$page under LANG=$lang: $(head -n 5 "$work/man-warnings.txt")"
    grep -q '""' "$work/man.txt" && fail "man -l /$page under LANG=$lang: a name came out empty"
    case $page,$lang in
      */ru/*) want='«Вход»' ;;
      *,C) want='"Vkhod"' ;;
      *) want='“Вход”' ;;
    esac
    grep -qF "$want" "$work/man.txt" || fail "man -l /$page under LANG=$lang lacks $want"
  done
done

echo "== program"
program=$root/usr/bin/english-test
[[ -x "$program" ]] || { fail "no /usr/bin/english-test"; exit 1; }
# (each tool's output is read whole: grep -q would cut a pipe short)
sections=$(readelf -S -W "$program")
header=$(readelf -h "$program")
segments=$(readelf -l -W "$program")
dynamic=$(readelf -d -W "$program")
symbols=$(readelf --dyn-syms -W "$program")
grep -Eq '\.symtab|\.debug_' <<<"$sections" && fail "the program is not stripped"
grep -q 'Type:.*DYN' <<<"$header" || fail "the program is not position-independent"
grep -q GNU_RELRO <<<"$segments" || fail "the program has no relro segment"
grep -Eq 'FLAGS.*(BIND_NOW|NOW)' <<<"$dynamic" || fail "the program is not linked with -z now"
grep -q __stack_chk_fail <<<"$symbols" || fail "the program has no stack protector"

if [[ $failures -gt 0 ]]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "package checks passed: $(basename "$deb"), $(stat -c %s "$deb") bytes"
