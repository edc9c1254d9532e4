#!/usr/bin/env bash
# Formats the project's C++ files with .clang-format; with --check it changes nothing and fails,
# listing the files, when any file is not formatted. Generated tables are left as they are.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.h' '*.cpp' | grep -v 'unicase_tables')
if [[ "${1:-}" == --check ]]; then
  unformatted=()
  for file in "${files[@]}"; do
    clang-format "$file" | cmp -s - "$file" || unformatted+=("$file")
  done
  if [[ ${#unformatted[@]} -gt 0 ]]; then
    echo "Not formatted (run tools/format.sh):" >&2
    printf '  %s\n' "${unformatted[@]}" >&2
    exit 1
  fi
else
  clang-format -i "${files[@]}"
fi
