#!/usr/bin/env bash
# The end-to-end test three times in a row while stress-ng keeps every core busy: its waits must
# hold on a busy machine. Not part of CI (it loads the whole machine for minutes). stress-ng is
# stopped by its process id when the script ends, also when a run fails or the script is stopped;
# its own time-out ends it should the script be killed outright.
#   tests/e2e/under_load.sh [build folder]   (default build-test, as tools/test.sh builds it)
# Each run's screenshots and output stay in <build>/under-load/run<n>/.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build-test}
out="$build/under-load"
command -v stress-ng >/dev/null || { echo "under load: stress-ng is missing (tools/deps.sh test installs it)" >&2; exit 1; }
[[ -x "$build/source/tool/vantor" ]] || { echo "under load: no $build/source/tool/vantor (tools/test.sh builds it)" >&2; exit 1; }
rm -rf "$out"
mkdir -p "$out"

cores=$(nproc)
stress-ng --cpu "$cores" --timeout 2h >"$out/stress-ng.log" 2>&1 &
stress_pid=$!
trap 'kill "$stress_pid" 2>/dev/null || true; wait "$stress_pid" 2>/dev/null || true' EXIT
echo "under load: stress-ng --cpu $cores (process $stress_pid)"

failed=0
for n in 1 2 3; do
  mkdir -p "$out/run$n"
  begin=$SECONDS
  if tests/e2e/run.sh "$build" "$out/run$n" >"$out/run$n.txt" 2>&1; then result=passed; else result=failed; failed=$((failed + 1)); fi
  echo "under load: run $n $result in $((SECONDS - begin)) s, load average $(cut -d' ' -f1-3 /proc/loadavg) ($out/run$n.txt)"
  grep '^FAIL' "$out/run$n.txt" || true
done
if [[ $failed -ne 0 ]]; then
  echo "under load: $failed of 3 runs failed" >&2
  exit 1
fi
echo "under load: 3 of 3 runs passed"
