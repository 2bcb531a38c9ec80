#!/usr/bin/env bash
# The window's numbers under a virtual X server with software OpenGL at 828 x 1600: frame cost of a
# crowded scene (bench_window) and of the Level 20 boss fight (bench_window_level), then time to the
# first presented frame and peak memory of the game itself on its default start (the loading scene)
# and on the showcase scene.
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
# The game's default start (the loading scene) and the showcase. A screenshot run shows its first
# frame at once, so first-present-ms is the start as a player sees it; the loading scene's shot at
# 0.5 s is still of the loading scene.
first_present() {
  local label=$1
  shift
  echo "window: $label"
  for run in 1 2 3; do
    RESCUE_RUN_FRAME_STATS=1 "${xvfb[@]}" "$exe" "$@" --window 828x1600 --mute --data-dir "$tmp" \
      --screenshot "$tmp/shot.png" 2>&1 | grep '^frame-stats:' || echo "window: run $run printed no frame stats"
  done
}
first_present "loading scene (default start), shot at 0.5 s" --at 0.5
first_present "showcase, shot at 5 s" --scene Showcase --at 5
