#!/usr/bin/env bash
# The layering check's own test, on a scratch copy of the source folder: the copy passes as it is;
# a deliberately upward include, a file outside the library folders and an include of a higher game
# library each fail it, naming the file; the broadcast base, content and programming are layered in
# that order.
set -euo pipefail
here=$(dirname "$(realpath "$0")")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp -r "$here/../source" "$scratch/source"
copy=$scratch/source
failures=0

expect() {  # expect pass|fail <description> [text the output must contain]
  local want=$1 what=$2 needle=${3:-} output status=0
  output=$("$here/layering.sh" "$copy" 2>&1) || status=$?
  if [[ $want == pass && $status -ne 0 ]] || [[ $want == fail && $status -eq 0 ]] ||
     [[ -n $needle && $output != *"$needle"* ]]; then
    echo "FAILED: $what (exit $status)"
    echo "$output" | sed 's/^/  /'
    failures=$((failures + 1))
  else
    echo "ok: $what"
  fi
}

expect pass "the sources as they are"

mkdir -p "$copy/game/broadcast" "$copy/game/content" "$copy/game/programming" "$copy/game/building"
printf '#pragma once\n#include "Qelt/gfx/sprite.h"\n' > "$copy/game/broadcast/audience.h"
printf '#pragma once\n#include "game/broadcast/audience.h"\n' > "$copy/game/content/licence.h"
printf '#pragma once\n#include "game/content/licence.h"\n' > "$copy/game/programming/plan.h"
printf '#pragma once\n#include "game/programming/plan.h"\n' > "$copy/game/building/room.h"
expect pass "broadcast, content, programming and building each include the one below"

printf '#include "game/content/licence.h"\n' >> "$copy/game/broadcast/audience.h"
expect fail "broadcast includes content" 'game/broadcast/audience.h:3: includes "game/content/licence.h"'
printf '#pragma once\n#include "game/programming/plan.h"\n' > "$copy/game/content/licence.h"
expect fail "content includes programming" 'game/content/licence.h:2: includes "game/programming/plan.h"'
rm -r "$copy/game"

echo '#include "Qelt/gfx/color.h"' >> "$copy/Qelt/core/data.cpp"
expect fail "the core includes a graphics header" 'Qelt/core/data.cpp:'
cp "$here/../source/Qelt/core/data.cpp" "$copy/Qelt/core/data.cpp"

mkdir -p "$copy/game/unknown"
echo '#pragma once' > "$copy/game/unknown/thing.h"
expect fail "a folder outside the layers" "game/unknown/thing.h: not in a library folder"

[[ $failures -eq 0 ]]
