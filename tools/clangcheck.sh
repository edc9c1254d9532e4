#!/usr/bin/env bash
# CI: builds every target (libraries, tests, benchmarks, tools) with clang 14 and -Werror in
# build-clang/, so that the second compiler of the project finds no warning in our code. Nothing is
# run: the sanitizer build of tools/test.sh runs the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh test

jobs=${ZEVRA_JOBS:-$(nproc 2>/dev/null || echo 4)}
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache); fi
cmake -S . -B build-clang -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang-14 \
  -DCMAKE_CXX_COMPILER=clang++-14 -DZEVRA_WERROR=ON -DZEVRA_TESTS=ON -DZEVRA_BENCH=ON "${launcher[@]}"
cmake --build build-clang -j "$jobs"
