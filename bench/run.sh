#!/usr/bin/env bash
# Runs the benchmarks built in BUILD_DIR/bench and prints their figures:
#   bench/run.sh BUILD_DIR
# Configure with -DENGLISH_TEST_BUILD_BENCH=ON first (make bench does it all).
#
#   start-up  the program's start-up, from its launch to the first frame of the
#             login screen arriving at the window system, against a plain
#             widget with one label: BENCH_RUNS (20) runs each, alternated,
#             after one warm-up; medians and their ratio. Under the offscreen
#             platform (BENCH_SKIP_OFFSCREEN=1 leaves it out), and under Xvfb
#             at 1024x768, 1920x1080 and 2048x1536 with two device pixels to a
#             pixel (BENCH_SIZES; WxH@2 is QT_SCALE_FACTOR=2 for both
#             programs), a fresh server each; then the first two sizes again
#             with the server and the programs on two cores (taskset -c 0,1,
#             as on a two-core classroom PC; BENCH_PINNED_SIZES, empty for
#             none, or without taskset).
#   memory    VmRSS and VmHWM at that first frame, same runs.
#   frames    BENCH_FRAME_RUNS (10) whole tests by keyboard on the real window,
#             20 ms apart, under Xvfb at 1024x768 and 1920x1080
#             (BENCH_FRAME_SIZES): each
#             kind of change (first question, question, result, clock tick, a
#             box closing) to its painted frame (a box: until the window under
#             it is whole again), median and worst.
#   clock     the 1501 fast ticks of the name "Fast forward" until the time-up
#             warning, and BENCH_TICKS (30) normal ticks of an ordinary test.
#
# BENCH_STARTUP_ONLY=1 stops after the start-up runs. The summary at the end
# has the start-up and memory ratios at each screen size, then the frames.
# Figures only: nothing here passes or fails on time.
set -euo pipefail

if [[ $# -ne 1 ]]; then
  echo "usage: $0 BUILD_DIR" >&2
  exit 2
fi
bin=$1/bench
runs=${BENCH_RUNS:-20}
ticks=${BENCH_TICKS:-30}
frame_runs=${BENCH_FRAME_RUNS:-10}
pin= # the command that pins the servers and programs to two cores, if any
programs="startup_bench startup_bench_minimal"
[[ -n "${BENCH_STARTUP_ONLY:-}" ]] || programs+=" clock_bench frame_bench"
for program in $programs; do
  if [[ ! -x "$bin/$program" ]]; then
    echo "$0: $bin/$program is missing; configure with -DENGLISH_TEST_BUILD_BENCH=ON and build" >&2
    exit 1
  fi
done

now_us() { echo "${EPOCHREALTIME//[.,]/}"; }
run_start=$(now_us)

work=$(mktemp -d)
xvfb_pid=
cleanup() {
  if [[ -n "$xvfb_pid" ]]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"
export LC_NUMERIC=C
unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_ENABLE_HIGHDPI_SCALING QT_FONT_DPI WAYLAND_DISPLAY
log=$work/stderr.log

# The value of KEY in a line of key=value figures.
value() {
  local key=$1 line=$2
  sed -n "s/.*\\b$key=\\([^ ]*\\).*/\\1/p" <<<"$line"
}

median() {
  sort -g | awk '{ v[NR] = $1 } END {
    if (NR == 0) { print "nan"; exit }
    if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b == 0) print "-"; else printf "%.2f", a / b }'; }

fail() {
  echo "$0: $*" >&2
  [[ -s "$log" ]] && { echo "--- output:" >&2; tail -n 20 "$log" >&2; }
  exit 1
}

# Starts a program once and appends its figures, with the wall time from launch
# to exit, to the files $work/<tag>.<figure>.
launch_once() {
  local platform=$1 program=$2 tag=$3 t0 t1 out
  t0=$(now_us)
  out=$(BENCH_LAUNCH_US=${EPOCHREALTIME//[.,]/} QT_QPA_PLATFORM=$platform \
    $pin "$bin/$program" 2>>"$log") || fail "$program failed on $platform"
  t1=$(now_us)
  # The measured frame must be the whole window, with the background picture.
  [[ $(value unpainted "$out") == 0 ]] ||
    fail "$program on $platform: the first frame left widgets unpainted ($out)"
  if [[ $program == startup_bench && $(value background "$out") != 1 ]]; then
    fail "$program on $platform: the first frame had no background picture ($out)"
  fi
  [[ -n "$tag" ]] || return 0
  awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f\n", (b - a) / 1000 }' >>"$work/$tag.exit"
  for figure in since_main_ms since_launch_ms rss_kb hwm_kb; do
    value "$figure" "$out" >>"$work/$tag.$figure"
  done
}

# startup_on PLATFORM TAG TITLE: the runs on one platform, and their table.
startup_on() {
  local platform=$1 tag=$2 title=$3 i
  launch_once "$platform" startup_bench ""
  launch_once "$platform" startup_bench_minimal ""
  for ((i = 0; i < runs; i++)); do
    # Alternated, so a slow moment of the machine falls on both.
    launch_once "$platform" startup_bench "$tag.main"
    launch_once "$platform" startup_bench_minimal "$tag.minimal"
  done

  echo "Start-up, $title: median of $runs runs each"
  printf "  %-32s %12s %12s %8s\n" "" "main window" "one label" "ratio"
  local figure label unit main minimal
  for figure in since_main_ms since_launch_ms exit rss_kb hwm_kb; do
    case $figure in
      since_main_ms) label="main() to first paint"; unit=ms ;;
      since_launch_ms) label="launch to first paint"; unit=ms ;;
      exit) label="launch to exit (wall)"; unit=ms ;;
      rss_kb) label="VmRSS at first paint"; unit=kB ;;
      hwm_kb) label="VmHWM at first paint"; unit=kB ;;
    esac
    main=$(median <"$work/$tag.main.$figure")
    minimal=$(median <"$work/$tag.minimal.$figure")
    local format=%9.1f
    [[ $unit == kB ]] && format=%9.0f
    printf "  %-32s $format %-2s $format %-2s %8s\n" "$label" "$main" "$unit" "$minimal" "$unit" \
      "$(ratio "$main" "$minimal")"
  done
  echo
}

# The summary lines of one screen size, kept for the end.
summarize() {
  local size=$1 tag=$2 main minimal
  main=$(median <"$work/$tag.main.since_launch_ms")
  minimal=$(median <"$work/$tag.minimal.since_launch_ms")
  printf "start-up %s: %s (main %.1f ms, one-label %.1f ms, launch to first paint, median of %d)\n" \
    "$size" "$(ratio "$main" "$minimal")" "$main" "$minimal" "$runs" >>"$work/summary"
  main=$(median <"$work/$tag.main.rss_kb")
  minimal=$(median <"$work/$tag.minimal.rss_kb")
  printf "memory %s: %s (main %.1f MB, one-label %.1f MB, VmRSS at login, median of %d)\n" \
    "$size" "$(ratio "$main" "$minimal")" "$(awk -v k="$main" 'BEGIN { print k / 1024 }')" \
    "$(awk -v k="$minimal" 'BEGIN { print k / 1024 }')" "$runs" >>"$work/summary_memory"
}

# A virtual X screen of the given size on a display Xvfb chooses; only clients
# with the cookie may connect. The server takes every cookie of its authority
# file, so the entry is written for display 0 first and for the real display
# once known.
start_xvfb() {
  local size=${1%@*} cookie tries=100
  cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
  : >"$work/Xauthority"
  xauth -q -f "$work/Xauthority" add :0 . "$cookie"
  : >"$work/displayfd"
  $pin Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -auth "$work/Xauthority" \
    3>"$work/displayfd" >>"$log" 2>&1 &
  xvfb_pid=$!
  while ! grep -q '^[0-9]' "$work/displayfd"; do
    if ! kill -0 "$xvfb_pid" 2>/dev/null || ((tries-- <= 0)); then
      kill "$xvfb_pid" 2>/dev/null || true
      wait "$xvfb_pid" 2>/dev/null || true
      xvfb_pid=
      return 1
    fi
    sleep 0.1
  done
  local n
  n=$(head -n 1 "$work/displayfd")
  xauth -q -f "$work/Xauthority" add ":$n" . "$cookie"
  export DISPLAY=":$n" XAUTHORITY="$work/Xauthority"
}

stop_xvfb() {
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=
  unset DISPLAY XAUTHORITY
}

echo "Machine: $(nproc) CPUs, $(uname -sr)"
echo

: >"$work/summary"
: >"$work/summary_memory"
if [[ -z "${BENCH_SKIP_OFFSCREEN:-}" ]]; then
  startup_on offscreen offscreen "offscreen platform (800x600)"
fi
# xcb_on SIZE: the start-up runs on a fresh X screen of that size.
xcb_on() {
  local size=$1 title=$2 tag=$3
  start_xvfb "$size" || fail "could not start Xvfb at $size"
  if [[ $size == *@2 ]]; then
    export QT_SCALE_FACTOR=2
    title="$title, two device pixels to a pixel"
  fi
  startup_on xcb "$tag" "Xvfb ${size%@*} ($DISPLAY), no window manager$title"
  unset QT_SCALE_FACTOR
  stop_xvfb
}
sizes=${BENCH_SIZES:-1024x768 1920x1080 2048x1536@2}
pinned_sizes=${BENCH_PINNED_SIZES-1024x768 1920x1080}
command -v taskset >/dev/null || pinned_sizes=
if command -v Xvfb >/dev/null && command -v xauth >/dev/null; then
  for size in $sizes; do
    # A fresh server for each size, so neither inherits the other's state.
    xcb_on "$size" "" "xcb.$size"
    summarize "${size/@2/ at scale 2}" "xcb.$size"
  done
  pin="taskset -c 0,1"
  for size in $pinned_sizes; do
    xcb_on "$size" ", on two cores" "pinned.$size"
    summarize "$size on 2 cores" "pinned.$size"
  done
  pin=
else
  echo "Start-up under Xvfb: skipped (Xvfb or xauth not installed)"
  echo
fi

if [[ -n "${BENCH_STARTUP_ONLY:-}" ]]; then
  cat "$work/summary" "$work/summary_memory"
  exit 0
fi

out=$(QT_QPA_PLATFORM=offscreen "$bin/clock_bench" fast 2>>"$log") || fail "clock_bench fast failed"
echo "Clock, fast ticks (name \"Fast forward\", 10 ms), offscreen platform"
printf "  %-32s %s\n" "ticks until time-up" "$(value fast_ticks "$out")"
printf "  %-32s %s ms (ideal %s ms, %+.1f ms, ratio %s)\n" "login to the time-up warning" \
  "$(value fast_elapsed_ms "$out")" "$(value fast_ideal_ms "$out")" \
  "$(value fast_excess_ms "$out")" "$(value fast_ratio "$out")"
printf "  %-32s mean %s, min %s, max %s ms\n" "tick interval" \
  "$(value fast_interval_mean_ms "$out")" "$(value fast_interval_min_ms "$out")" \
  "$(value fast_interval_max_ms "$out")"
printf "  %-32s mean %s, max %s ms\n" "deviation from 10 ms per tick" \
  "$(value fast_mean_abs_dev_ms "$out")" "$(value fast_max_abs_dev_ms "$out")"
printf "  %-32s %s\n" "back on the login screen" "$(value fast_back_on_login "$out")"
echo

out=$(QT_QPA_PLATFORM=offscreen "$bin/clock_bench" normal "$ticks" 2>>"$log") ||
  fail "clock_bench normal failed"
echo "Clock, normal ticks (1000 ms), $ticks ticks, offscreen platform"
printf "  %-32s %s ms (ideal %s ms)\n" "login to tick $ticks" \
  "$(value normal_elapsed_ms "$out")" "$(value normal_ideal_ms "$out")"
printf "  %-32s %+.3f ms\n" "cumulative drift" "$(value normal_drift_ms "$out")"
printf "  %-32s mean %s, min %s, max %s ms\n" "tick interval" \
  "$(value normal_interval_mean_ms "$out")" "$(value normal_interval_min_ms "$out")" \
  "$(value normal_interval_max_ms "$out")"
printf "  %-32s mean %s, max %s ms\n" "deviation from 1000 ms per tick" \
  "$(value normal_mean_abs_dev_ms "$out")" "$(value normal_max_abs_dev_ms "$out")"
printf "  %-32s %s (%s s left)\n" "clock display" "$(value normal_display "$out")" \
  "$(value normal_seconds_left "$out")"
echo

# frames_on SIZE: BENCH_FRAME_RUNS whole tests, each figure's median and worst.
frames_on() {
  local size=$1 i out kind
  start_xvfb "$size" || fail "could not start Xvfb at $size"
  : >"$work/frames"
  for ((i = 0; i < frame_runs; i++)); do
    out=$(QT_QPA_PLATFORM=xcb "$bin/frame_bench" 2>>"$log") || fail "frame_bench failed at $size"
    echo "$out" >>"$work/frames"
  done
  stop_xvfb
  echo "Frames, Xvfb $size: $frame_runs whole tests, from the change to its frame painted"
  printf "  %-32s %8s %10s %10s\n" "" "frames" "median" "worst"
  for kind in first_question question result tick box; do
    tr ' ' '\n' <"$work/frames" | sed -n "s/^${kind}_ms=//p" | tr ',' '\n' | grep . >"$work/frames.$kind" || true
    local median worst count missed
    count=$(wc -l <"$work/frames.$kind")
    missed=$(grep -c '^-' "$work/frames.$kind" || true)
    median=$(grep -v '^-' "$work/frames.$kind" | median)
    worst=$(grep -v '^-' "$work/frames.$kind" | sort -g | tail -n 1)
    printf "  %-32s %8d %7.2f ms %7.2f ms%s\n" "${kind//_/ }" "$count" "$median" "$worst" \
      "$( ((missed)) && echo " ($missed never painted)")"
    printf "frames %s: %s median %.2f ms, worst %.2f ms (%d frames)\n" "$size" "${kind//_/ }" \
      "$median" "$worst" "$count" >>"$work/summary_frames"
  done
  echo
}

: >"$work/summary_frames"
if command -v Xvfb >/dev/null && command -v xauth >/dev/null; then
  for size in ${BENCH_FRAME_SIZES:-1024x768 1920x1080}; do
    frames_on "$size"
  done
fi

run_end=$(now_us)
awk -v a="$run_start" -v b="$run_end" 'BEGIN { printf "Benchmarks ran for %.1f s\n", (b - a) / 1e6 }'
echo
# Launch to the first paint and the resident memory at the login screen,
# against the one-label window on the same X screen: one line each; then the
# frames.
cat "$work/summary" "$work/summary_memory" "$work/summary_frames"
