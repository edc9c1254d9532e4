#!/usr/bin/env bash
# The end-to-end test: the tool in a real window on a virtual display (Xvfb with GLX on a free
# display, started and ended here by its process id), driven by vantor_e2e.py. The screenshots and
# the tool's output stay in <build>/e2e/.
#   tests/e2e/run.sh [build folder]   (default build-test)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build-test}
out="$build/e2e"
for tool in Xvfb xdotool xwininfo import; do
  command -v "$tool" >/dev/null || { echo "e2e: $tool is missing (tools/deps.sh test installs it)" >&2; exit 1; }
done
rm -rf "$out"
mkdir -p "$out"

xvfb_pid=""
stop_xvfb() {
  if [[ -n "$xvfb_pid" ]]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
  fi
}
trap stop_xvfb EXIT
# Xvfb picks a free display itself and writes its number once it accepts connections, so that two
# runs on one machine never share (or kill) one display.
Xvfb -displayfd 1 -screen 0 1280x800x24 +extension GLX -nolisten tcp >"$out/xvfb.out" 2>"$out/xvfb.log" &
xvfb_pid=$!
display=""
for _ in $(seq 200); do
  if [[ -z $display && -s "$out/xvfb.out" ]]; then display=":$(head -1 "$out/xvfb.out")"; fi
  if [[ -n $display ]] && DISPLAY=$display timeout 2 xdotool getmouselocation >/dev/null 2>&1; then break; fi
  sleep 0.1
done
if [[ -z $display ]]; then
  echo "e2e: Xvfb did not start ($out/xvfb.log)" >&2
  exit 1
fi

# Mesa's and X's own allocations are theirs to free; only frames of those libraries are suppressed.
export LSAN_OPTIONS="suppressions=$PWD/tests/e2e/lsan.supp:print_suppressions=0"
export DISPLAY=$display
build=$(cd "$build" && pwd)
timeout 900 python3 tests/e2e/vantor_e2e.py "$build/source/tool/vantor" "$PWD/data" "$build/tools/closewindow" "$build/e2e"
