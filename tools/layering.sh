#!/usr/bin/env bash
# The layering check: a header or source of a library includes only its own library's headers and
# those of the libraries below it (the framework never includes the game, a lower game library
# never a higher one, nothing includes the tool). It reads every quoted include of the .h, .cpp and
# .inc files under the source folder and fails, listing each upward include and each file outside
# the known library folders.
# Usage: tools/layering.sh [source folder]   (default: the project's source/)
set -euo pipefail
root=$(realpath "${1:-$(dirname "$0")/../source}")

# The libraries in layer order, lowest first, one folder each. A folder joins its layer with its
# subfolders.
layers=(
  "Qelt/platform"                 # qelt_platform
  "Qelt/core"                     # qelt_core
  "Qelt/gfx"                      # qelt_gfx
  "game/base"                     # game_base
  "game/persongenerator"          # game_persongenerator
  "game/broadcast"                # game_broadcast
  "game/content"                  # game_content
  "game/programming"              # game_programming
  "game/building"                 # game_building
  "game/ingame"                   # game_ingame
  "game/news"                     # game_news
  "tool"                          # vantor
)

# Sets layer to the layer of a path below the source folder, -1 when it lies in no library folder.
# (Plain shell without subprocesses: the check reads thousands of includes.)
layer_of() {
  local i
  for i in "${!layers[@]}"; do
    if [[ $1 == "${layers[$i]}"/* ]]; then
      layer=$i
      return
    fi
  done
  layer=-1
}

problems=0
while IFS= read -r -d '' file; do
  layer_of "${file#"$root"/}"
  if [[ $layer -lt 0 ]]; then
    echo "${file#"$root"/}: not in a library folder (add its folder to the layers of tools/layering.sh)"
    problems=$((problems + 1))
  fi
done < <(find "$root" -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.inc' \) -print0)

# Every quoted include as "file:line:name", read in one pass.
while IFS=: read -r file line name; do
  layer_of "${file#"$root"/}"
  own=$layer
  [[ $own -ge 0 ]] || continue
  # Found as the compiler finds it: beside the including file first, then from the source folder.
  target="${file%/*}/$name"
  [[ -e $target ]] || target="$root/$name"
  [[ $target != *..* ]] || target=$(realpath -m "$target")
  [[ $target == "$root"/* ]] || continue  # not a file of ours
  layer_of "${target#"$root"/}"
  if [[ $layer -gt $own ]]; then
    echo "${file#"$root"/}:$line: includes \"$name\", which belongs to a higher library"
    problems=$((problems + 1))
  fi
done < <(grep -rnE --include='*.h' --include='*.cpp' --include='*.inc' \
           '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$root" |
         sed -E 's/^([^:]*):([0-9]+):[^"]*"([^"]*)".*/\1:\2:\3/' | sort -t: -k1,1 -k2,2n)

if [[ $problems -gt 0 ]]; then
  echo "Layering: $problems problem(s)." >&2
  exit 1
fi
