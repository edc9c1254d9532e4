#!/usr/bin/env bash
# The README's run command as a user starts it: tools/run.sh installs what is missing, builds build/
# and starts the tool from data/. On a virtual display this waits for the window "ZVR: Vantor", ends
# the tool with Esc and expects exit code 0. The output stays in build/runcommand/.
set -euo pipefail
cd "$(dirname "$0")/../.."
out=build/runcommand
rm -rf "$out"
mkdir -p "$out"
source tests/e2e/xvfb.sh
start_xvfb "$out"

rm -f data/log.app.txt
tools/run.sh >"$out/run.out" 2>&1 &
run_pid=$!
window=""
# The build comes first: up to 30 minutes on a cold machine. The tool is up once its window is
# shown and its first turn has refilled the agency.
for _ in $(seq 1800); do
  kill -0 "$run_pid" 2>/dev/null || break
  if grep -qs "RefillBlocksMode1." data/log.app.txt; then
    window=$(xdotool search --onlyvisible --name '^ZVR: Vantor$' 2>/dev/null | tail -1 || true)
    [[ -n $window ]] && break
  fi
  sleep 1
done
if [[ -z $window ]]; then
  kill "$run_pid" 2>/dev/null || true
  wait "$run_pid" 2>/dev/null || true
  echo "run command: no window appeared ($out/run.out):" >&2
  tail -20 "$out/run.out" >&2
  exit 1
fi
# Keys go to the window under the pointer (the display runs no window manager).
xdotool mousemove --window "$window" 500 300
sleep 0.2
xdotool keydown --window "$window" Escape
sleep 0.2
# The tool may be gone already (it ends while Esc is down).
xdotool keyup --window "$window" Escape 2>/dev/null || true
rc=0
for _ in $(seq 300); do
  kill -0 "$run_pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$run_pid" 2>/dev/null; then
  kill "$run_pid" 2>/dev/null || true
  echo "run command: the tool did not end on Esc" >&2
  exit 1
fi
wait "$run_pid" || rc=$?
if [[ $rc -ne 0 ]]; then
  echo "run command: exit code $rc ($out/run.out)" >&2
  tail -20 "$out/run.out" >&2
  exit 1
fi
echo "run command: the tool started from tools/run.sh, showed its window and ended on Esc"
