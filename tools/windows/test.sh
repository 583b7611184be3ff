#!/usr/bin/env bash
# The Windows build's tests, run under Wine on a private X server:
#
#   tools/windows/test.sh BUILD_FOLDER DIST_FOLDER SHOTS_FOLDER
#
# 1. builds the Windows zip (make-zip.sh) and the test suites for Windows
#    (GoogleTest cross-built from Debian's source, QTest from the cross Qt),
#    with the reserved names left at their defaults and every warning in the
#    program's own code an error;
# 2. in a fresh Wine prefix that maps none of the build machine's fonts but has
#    Wine's own (bitmap "MS Sans Serif" and the rest, as a PC has its own), runs
#    the engine suite and the four UI suites (on the windows platform plugin,
#    one at a time);
# 3. starts english-test.exe out of the unpacked zip, checks that the window
#    "Тест по английскому" covers the screen, saves a screenshot of the login
#    screen as SHOTS_FOLDER/windows-login.png, types a name and Enter, and
#    saves the first question as SHOTS_FOLDER/windows-question.png;
# 4. checks the message of a start-up failure (startup-box.sh), drives the
#    program with real keys, under a window manager, from the login to the
#    exit (keys-e2e.sh), and compares the ink of the bold texts on the screens
#    seen on the way with the Linux program's (bold-ink.sh);
# 5. checks the zip's papers and the MSI, installed, upgraded and removed in a
#    Wine prefix of its own (test-package.sh).
# Fails on any failure; stops Wine and the X server in every case.
set -euo pipefail

# shellcheck source=common.sh
. "$(dirname "$0")/common.sh"
usage="usage: $0 BUILD_FOLDER DIST_FOLDER SHOTS_FOLDER"
wb=${1:?$usage}
dist=${2:?$usage}
shots=${3:?$usage}
mkdir -p "$wb" "$dist" "$shots"
wb=$(folder "$wb")
dist=$(folder "$dist")
shots=$(folder "$shots")

use_wine_prefix "$wb/wineprefix"

# --- Inside the private X server ------------------------------------------------
if [[ "${4:-}" == --under-x ]]; then
  qt=$5
  gtest=$6
  linux_program=$7
  trap stop_wine EXIT

  # Wine also offers the build machine's own fonts (through fontconfig) to
  # Windows programs. An empty font configuration hides them, so that the
  # program has only what a PC without the layout's outline faces has: Wine's
  # own faces (copied in below), and nothing that maps the faces to others.
  cat >"$wb/fonts-none.conf" <<EOF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig><cachedir>$wb/fontconfig-cache</cachedir></fontconfig>
EOF
  export FONTCONFIG_FILE="$wb/fonts-none.conf"
  # A fresh prefix every time. A persistent wineserver and one warm-up run
  # first, so the services the first Wine process starts hold no pipe of a
  # later command.
  say "creating a fresh Wine prefix"
  fresh_wine_prefix "$wb/wine-boot.log"
  timeout 120 "$wine" cmd /c exit </dev/null >/dev/null 2>&1 || true
  # Wine's own faces, which its registry already names ("MS Sans Serif" is
  # the bitmap font sserife.fon, as on Windows 10 and 11).
  cp /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/"

  # The suites find the Qt and MinGW DLLs on the path; the Qt plugins lie
  # beside Qt's DLLs, where Qt looks for them.
  runtime_dirs=$(mingw_runtime_dlls | xargs -n1 dirname | sort -u)
  WINEPATH=$(winpath "$qt/bin")
  for d in $runtime_dirs; do WINEPATH+=";$(winpath "$d")"; done
  export WINEPATH

  started=$SECONDS
  say "building the test suites for Windows"
  build_program "$wb/test" "$qt" -DENGLISH_TEST_BUILD_TESTS=ON -DENGLISH_TEST_WERROR=ON \
    -DCMAKE_PREFIX_PATH="$qt;$gtest" \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$here/wine-run.sh"
  say "test suites built in $((SECONDS - started)) s"

  started=$SECONDS
  say "engine suite"
  if WINE_RUN_TIMEOUT=300 "$here/wine-run.sh" "$wb/test/tests/engine_tests.exe" --gtest_brief=1 \
       </dev/null >"$wb/engine_tests.txt" 2>&1; then
    tail -n 3 "$wb/engine_tests.txt" >&2
  else
    cat "$wb/engine_tests.txt" >&2
    failed "engine suite"
  fi

  # QTest's own output does not reach a pipe under Wine: it is written to a file.
  for suite in main_window about_box held_keys accessibility text_fit form_builder; do
    say "$suite suite"
    out="$wb/${suite}_tests.txt"
    rm -f "$out"
    if WINE_RUN_TIMEOUT=300 "$here/wine-run.sh" "$wb/test/tests/${suite}_tests.exe" \
         -o "$(winpath "$wb")\\${suite}_tests.txt,txt" </dev/null >"$wb/${suite}_tests.wine.log" 2>&1 &&
       grep -q '^Totals: .* 0 failed' "$out"; then
      grep '^Totals:' "$out" >&2
    else
      if [[ -f "$out" ]]; then grep -E '^(FAIL|XPASS|QFATAL|Totals)|Loc:' "$out" >&2 || cat "$out" >&2
      else cat "$wb/${suite}_tests.wine.log" >&2; fi
      failed "$suite suite"
    fi
  done
  say "suites run in $((SECONDS - started)) s"

  # The real program, out of the zip, with nothing on the path.
  started=$SECONDS
  unzipped="$wb/unzipped"
  rm -rf "$unzipped"
  mkdir -p "$unzipped"
  timeout 120 unzip -q "$dist/english-test-windows-x64.zip" -d "$unzipped"
  say "starting english-test.exe from the zip"
  (cd "$unzipped/english-test" && WINEPATH= exec timeout -k 10 300 "$wine" english-test.exe \
     </dev/null >"$wb/english-test.wine.log" 2>&1) &
  program=$!
  window=$(wait_for_window "$program" '^Тест по английскому$' 120)
  if [[ -z "$window" ]]; then
    cat "$wb/english-test.wine.log" >&2
    failed "no window titled \"Тест по английскому\" appeared"
  else
    sleep 3 # the first paint
    covers_screen "$window" || failed "the window does not cover the screen"
    shot="$shots/windows-login.png"
    timeout 60 import -window root "$shot"
    # A blank or black screen has no spread of colours.
    spread=$(timeout 60 convert "$shot" -colorspace Gray -format '%[fx:int(standard_deviation*1000)]' info:)
    if [[ "$spread" -lt 50 ]]; then
      failed "the screenshot is nearly uniform (spread $spread)"
    fi
    say "screenshot of the login screen: $shot"

    # A name typed as a test taker would, and Enter: the first question.
    timeout 30 xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
    timeout 30 xdotool type --delay 60 "Anna"
    timeout 30 xdotool key Return
    sleep 3
    question="$shots/windows-question.png"
    timeout 60 import -window root "$question"
    changed=$(timeout 60 compare -metric AE -fuzz 5% "$shot" "$question" null: 2>&1 || true)
    if [[ ! "$changed" =~ ^[0-9]+$ || "$changed" -lt 10000 ]]; then
      failed "typing a name and Enter did not bring up the first question ($changed pixels changed)"
    fi
    say "screenshot of the first question: $question"
  fi
  kill "$program" 2>/dev/null || true
  wait "$program" 2>/dev/null || true
  "$here/startup-box.sh" "$unzipped/english-test" "$shots" || fail=1
  if [[ -n "$window" ]]; then
    "$here/keys-e2e.sh" "$unzipped/english-test" "$shots" &&
      "$here/bold-ink.sh" "$linux_program" "$shots" || fail=1
  fi
  kill "$program" 2>/dev/null || true
  say "program checked in $((SECONDS - started)) s"
  "$here/test-package.sh" "$wb" "$dist" "$shots" "$qt" || fail=1
  [[ $fail -eq 0 ]] || die "the Windows tests FAILED"
  say "all Windows tests passed"
  exit 0
fi

# --- Outside: build what needs no Wine, then start the X server -----------------
qt=$(qt_prefix)

# GoogleTest, from the source Debian ships, for Windows.
gtest="$wb/gtest-install"
if [[ ! -f "$gtest/.complete" ]]; then
  started=$SECONDS
  say "building GoogleTest for Windows"
  rm -rf "$wb/gtest" "$gtest"
  cmake -S /usr/src/googletest -B "$wb/gtest" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$gtest" -DBUILD_GMOCK=OFF -DBUILD_SHARED_LIBS=OFF \
    >"$wb/gtest.log" 2>&1 &&
  cmake --build "$wb/gtest" --parallel "$jobs" >>"$wb/gtest.log" 2>&1 &&
  cmake --install "$wb/gtest" >>"$wb/gtest.log" 2>&1 ||
    { tail -n 30 "$wb/gtest.log" >&2; die "GoogleTest failed to build (see $wb/gtest.log)"; }
  touch "$gtest/.complete"
  say "GoogleTest built in $((SECONDS - started)) s"
fi

"$here/make-zip.sh" "$wb" "$dist"

# The Linux program, for the screenshots the Windows ones are compared with.
started=$SECONDS
mkdir -p "$wb/linux"
cmake -S "$root" -B "$wb/linux" -DENGLISH_TEST_BUILD_TESTS=OFF -DENGLISH_TEST_WERROR=OFF \
  -DENGLISH_TEST_FAST_FORWARD_NAME= -DENGLISH_TEST_PEEK_NAME= >"$wb/linux.configure.log" 2>&1 &&
cmake --build "$wb/linux" --parallel "$jobs" --target english-test >"$wb/linux.build.log" 2>&1 ||
  { tail -n 30 "$wb/linux.build.log" >&2; die "the Linux program failed to build (see $wb/linux.build.log)"; }
say "Linux program built in $((SECONDS - started)) s"

# Each step inside has its own timeout; xvfb-run stops the X server when the
# inner run ends, whichever way it ends.
trap 'timeout 30 "$wineserver" -k >/dev/null 2>&1 || true' EXIT
xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" \
  "$0" "$wb" "$dist" "$shots" --under-x "$qt" "$gtest" "$wb/linux/src/english-test"
