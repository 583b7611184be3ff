#!/usr/bin/env bash
# Runs a Windows program under Wine, for CMake (the cross build's emulator, so
# that the GoogleTest suites can be listed at build time) and for the tests.
#   tools/windows/wine-run.sh PROGRAM.exe [ARGUMENTS...]
# The caller sets WINEPREFIX, WINEPATH and the rest (tools/windows/test.sh);
# WINE_RUN_TIMEOUT (seconds, 300 unless set) bounds one run.
set -euo pipefail
# shellcheck source=common.sh
. "$(dirname "$0")/common.sh"
exec timeout -k 10 "${WINE_RUN_TIMEOUT:-300}" "$wine" "$@"
