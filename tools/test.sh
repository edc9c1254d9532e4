#!/usr/bin/env bash
# Builds the whole test suite with AddressSanitizer and UndefinedBehaviorSanitizer and runs it.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh test

# A German locale lets the tests check that number text ignores the user's locale.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  if [[ $(id -u) -eq 0 ]]; then
    localedef -i de_DE -f UTF-8 de_DE.UTF-8 2>/dev/null || true
  elif command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
    sudo localedef -i de_DE -f UTF-8 de_DE.UTF-8 2>/dev/null || true
  fi
fi

# ZEVRA_JOBS limits the parallel compile and test jobs (several checkouts building at once).
jobs=${ZEVRA_JOBS:-$(nproc 2>/dev/null || echo 4)}
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache); fi
# Line tables only (-g1): enough for the sanitizers' stack traces, and a fraction of the disk that
# full debug information takes in every linked test program. The benchmarks are not linked here
# (they do not run in the suite; the clang build of tools/clangcheck.sh compiles and links them).
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZEVRA_SANITIZE=ON -DZEVRA_TESTS=ON \
  -DZEVRA_BENCH=OFF -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_C_FLAGS_DEBUG=-g1 "${launcher[@]}"
cmake --build build-test -j "$jobs"

# The tests of the real audio output play through a JACK server with its dummy driver (no sound card
# needed), under a name of its own; it is stopped by its process id when the script ends, also when
# the tests fail. Without it those tests skip.
jack_pid=""
stop_jack() {
  if [[ -n "$jack_pid" ]]; then
    kill "$jack_pid" 2>/dev/null || true
    for _ in $(seq 50); do kill -0 "$jack_pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$jack_pid" 2>/dev/null || true
    wait "$jack_pid" 2>/dev/null || true
    jack_pid=""
  fi
}
trap stop_jack EXIT
if command -v jackd >/dev/null && command -v jack_wait >/dev/null; then
  jack_name="zevra-test-$$"
  jackd -n "$jack_name" --no-realtime -d dummy >build-test/jackd.log 2>&1 &
  jack_pid=$!
  if timeout 20 jack_wait -s "$jack_name" -w -t 10 >/dev/null 2>&1; then
    export JACK_DEFAULT_SERVER="$jack_name" ZEVRA_JACK_SERVER="$jack_name" JACK_NO_START_SERVER=1
  else
    echo "The JACK server did not start (build-test/jackd.log); the real audio tests skip." >&2
    stop_jack
  fi
fi

export ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build-test --output-on-failure -j "$jobs" "$@"
# The tool in a real window, after the unit suite (not when ctest was given a selection).
if [[ $# -eq 0 ]]; then tests/e2e/run.sh build-test; fi
