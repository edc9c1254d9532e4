#!/usr/bin/env bash
# The end-to-end test: the tool in a real window on a virtual display (Xvfb with GLX on a free
# display, started and ended here by its process id), driven by vantor_e2e.py. The screenshots and
# the tool's output stay in the output folder.
#   tests/e2e/run.sh [build folder [output folder]]   (default build-test and <build>/e2e)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build-test}
out=${2:-$build/e2e}
for tool in Xvfb xdotool xwininfo; do
  command -v "$tool" >/dev/null || { echo "e2e: $tool is missing (tools/deps.sh test installs it)" >&2; exit 1; }
done
rm -rf "$out"
mkdir -p "$out"

source tests/e2e/xvfb.sh
start_xvfb "$out"

# Mesa's and X's own allocations are theirs to free; only frames of those libraries are suppressed.
export LSAN_OPTIONS="suppressions=$PWD/tests/e2e/lsan.supp:print_suppressions=0"
build=$(cd "$build" && pwd)
out=$(cd "$out" && pwd)
timeout 900 python3 tests/e2e/vantor_e2e.py "$build/source/tool/vantor" "$PWD/data" "$build/tools/closewindow" "$out"
