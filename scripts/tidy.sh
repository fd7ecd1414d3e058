#!/usr/bin/env bash
# Runs clang-tidy with the house .clang-tidy over the C++ files a change touches.
#   scripts/tidy.sh            files changed against HEAD (staged, unstaged and new)
#   scripts/tidy.sh REV        files changed since REV
#   scripts/tidy.sh --all      every .cpp of the build
# Reads build/compile_commands.json (configure build/ first, e.g. with scripts/test.sh). A changed
# header is checked through its .cpp. Findings are advice for the developer: the exit status is 1
# when there are any, and CI does not run this.
set -euo pipefail
cd "$(dirname "$0")/.."
all=0 base=HEAD
for a in "$@"; do
  case "$a" in
    --all) all=1 ;;
    *) base=$a ;;
  esac
done
command -v clang-tidy >/dev/null || { echo "tidy: clang-tidy is not installed (scripts/setup.sh)" >&2; exit 2; }
[ -f build/compile_commands.json ] || { echo "tidy: configure build/ first (scripts/test.sh)" >&2; exit 2; }

# clang-tidy cannot read GCC's precompiled headers: a copy of the compile commands without them.
mkdir -p build/tidy
sed -E 's# -Winvalid-pch -include [^ ]*cmake_pch\.hxx##' build/compile_commands.json > build/tidy/compile_commands.json

if [ $all = 1 ]; then
  mapfile -t files < <(git ls-files '*.cpp')
else
  mapfile -t changed < <({ git diff --name-only --diff-filter=ACMR "$base" -- '*.cpp' '*.h';
                          git ls-files --others --exclude-standard -- '*.cpp' '*.h'; } | sort -u)
  files=()
  for f in "${changed[@]}"; do
    case "$f" in
      *.h) [ -f "${f%.h}.cpp" ] && files+=("${f%.h}.cpp") ;;
      *) files+=("$f") ;;
    esac
  done
fi
# Only files the build compiles (a new file not yet configured is skipped with a note).
checked=()
for f in "${files[@]}"; do
  if grep -qF "\"file\": \"$PWD/$f\"" build/tidy/compile_commands.json; then
    checked+=("$f")
  else
    echo "tidy: $f is not in the build's compile commands; skipped" >&2
  fi
done
[ ${#checked[@]} -gt 0 ] || { echo "tidy: nothing to check"; exit 0; }
mapfile -t checked < <(printf '%s\n' "${checked[@]}" | sort -u)

out=$(mktemp)
trap 'rm -f "$out"' EXIT
printf '%s\n' "${checked[@]}" | xargs -P "$(nproc)" -n 1 clang-tidy -p build/tidy --quiet >"$out" 2>/dev/null || true
cat "$out"
# A finding in a header shows once per file that includes it: count each once.
count=$(grep -E ': (warning|error): ' "$out" | sort -u | wc -l)
echo "tidy: ${#checked[@]} file(s) checked, ${count:-0} finding(s)"
[ "${count:-0}" -eq 0 ]
