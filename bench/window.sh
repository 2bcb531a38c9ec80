#!/usr/bin/env bash
# The window's numbers under a virtual X server with software OpenGL at 828 x 1600: frame cost of a
# crowded scene (bench_window) and of the Level 20 boss fight (bench_window_level), then time to the
# first presented frame and peak memory of the game itself on the showcase scene.
set -euo pipefail
dir=${1:-build-bench}
command -v xvfb-run >/dev/null || { echo "window: xvfb-run is missing (install xvfb); skipped"; exit 0; }
xvfb=(xvfb-run -a -s "-screen 0 900x1700x24")
if [[ -x "$dir/bench/bench_window" ]]; then
  "${xvfb[@]}" "$dir/bench/bench_window" --benchmark_min_time=2
fi
if [[ -x "$dir/bench/bench_window_level" ]]; then
  "${xvfb[@]}" "$dir/bench/bench_window_level"
fi
exe="$dir/rescue-run"
[[ -x "$exe" ]] || { echo "window: $exe not built"; exit 0; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for run in 1 2 3; do
  RESCUE_RUN_FRAME_STATS=1 "${xvfb[@]}" "$exe" --scene Showcase --window 828x1600 --mute --data-dir "$tmp" \
    --screenshot "$tmp/shot.png" --at 5 2>&1 | grep '^frame-stats:' || echo "window: run $run printed no frame stats"
done
