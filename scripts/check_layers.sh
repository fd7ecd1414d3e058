#!/usr/bin/env bash
# Checks the house layering and the build lists; run by CTest (test "layering") and by hand.
#
#   platform <- foundation <- records <- journal <- sale <- printing <- backoffice <- payment
#   <- counter
#   windows (frm*, src/platform/ui, src/platform/grid) sit above all logic; the program
#   (src/main.cpp, src/ProgramWiring.*) above them
#
# Fails when a file under src/ includes a header of a higher layer (so logic never includes a
# window header), when a folder under src/ has no layer, or when a .cpp under src/, tests/,
# tools/ or bench/ is not listed in a CMakeLists.txt (a forgotten file would silently not build).
set -euo pipefail
cd "$(dirname "$0")/.."

# The layer of a path below src/, into $layer: 0 platform ... 8 counter, 9 windows, 10 the
# program, -1 none.
layer_of() {
  case "$1" in
    main.cpp | ProgramWiring.*) layer=10 ;;
    platform/ui/* | platform/grid/* | frm* | */frm*) layer=9 ;;
    platform/*) layer=0 ;;
    foundation/*) layer=1 ;;
    records/*) layer=2 ;;
    journal/*) layer=3 ;;
    sale/*) layer=4 ;;
    printing/*) layer=5 ;;
    backoffice/*) layer=6 ;;
    payment/*) layer=7 ;;
    counter/*) layer=8 ;;
    *) layer=-1 ;;
  esac
}

layer_name() {
  case "$1" in
    0) echo "platform" ;;
    1) echo "foundation" ;;
    2) echo "records" ;;
    3) echo "journal" ;;
    4) echo "sale" ;;
    5) echo "printing" ;;
    6) echo "backoffice" ;;
    7) echo "payment" ;;
    8) echo "counter" ;;
    9) echo "windows" ;;
    10) echo "the program" ;;
    *) echo "no layer" ;;
  esac
}

failures=0
fail() {
  echo "layering: $*" >&2
  failures=$((failures + 1))
}

declare -A file_layer=()
while IFS= read -r -d '' f; do
  rel=${f#src/}
  layer_of "$rel"
  file_layer[$rel]=$layer
  [ "$layer" -ge 0 ] || fail "src/$rel: its folder has no layer (add it to scripts/check_layers.sh and docs/CONVENTIONS.md)"
done < <(find src -type f \( -name '*.cpp' -o -name '*.h' \) -print0)

# Every quoted include of every file under src/.
while IFS= read -r line; do
  file=${line%%:*}
  rest=${line#*:}
  lineno=${rest%%:*}
  inc=${rest#*:}
  inc=${inc#*\"}
  inc=${inc%%\"*}
  rel=${file#src/}
  from=${file_layer[$rel]:--1}
  [ "$from" -ge 0 ] || continue
  # Our own headers are named by their path from src/; anything else (moc output) is not ours.
  [ -n "${file_layer[$inc]:-}" ] || continue
  to=${file_layer[$inc]}
  if [ "$to" -gt "$from" ]; then
    fail "$file:$lineno includes $inc: $(layer_name "$from") may not include $(layer_name "$to")"
  fi
done < <(grep -rnE --include='*.cpp' --include='*.h' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' src)

# Every .cpp is listed in the nearest CMakeLists.txt above it, by its path from there (or, for
# programs made one per file, by its name without .cpp).
declare -A listed=()
while IFS= read -r -d '' list; do
  dir=${list%/CMakeLists.txt}
  for word in $(sed -e 's/#.*//' -e 's/[()"]/ /g' "$list"); do
    listed["$dir/$word"]=1
  done
done < <(find src tests tools bench -name CMakeLists.txt -print0)
while IFS= read -r -d '' f; do
  [ "$f" = src/main.cpp ] && continue
  dir=${f%/*}
  while [ ! -f "$dir/CMakeLists.txt" ] && [ "$dir" != "${dir%/*}" ]; do
    dir=${dir%/*}
  done
  rel=${f#"$dir"/}
  if [ -z "${listed["$dir/$rel"]:-}" ] && [ -z "${listed["$dir/${rel%.cpp}"]:-}" ] \
    && [ -z "${listed["$dir/$(basename "$rel" .cpp)"]:-}" ]; then
    fail "$f is not listed in $dir/CMakeLists.txt"
  fi
done < <(find src tests tools bench -type f -name '*.cpp' -print0)

if [ "$failures" -gt 0 ]; then
  echo "layering: $failures problem(s); see docs/CONVENTIONS.md" >&2
  exit 1
fi
echo "layering: ok"
