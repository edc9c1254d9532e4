#!/usr/bin/env bash
# Builds the tool and runs it from the data folder.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh build
jobs=$(nproc 2>/dev/null || echo 4)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEVRA_TESTS=OFF
cmake --build build -j "$jobs"
if [[ ! -x build/source/tool/vantor ]]; then
  echo "The framework libraries are built; the tool itself is not yet assembled."
  exit 0
fi
cd data
exec ../build/source/tool/vantor "$@"
