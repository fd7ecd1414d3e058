#!/usr/bin/env bash
# Formats the C++ files a change touches with the house .clang-format.
#   scripts/format.sh            files changed against HEAD (staged, unstaged and new)
#   scripts/format.sh REV        files changed since REV
#   scripts/format.sh --all      every tracked C++ file
#   scripts/format.sh --check    report instead of rewrite (exit 1 when a file would change)
set -euo pipefail
cd "$(dirname "$0")/.."
check=0 all=0 base=HEAD
for a in "$@"; do
  case "$a" in
    --check) check=1 ;;
    --all) all=1 ;;
    *) base=$a ;;
  esac
done
command -v clang-format >/dev/null || { echo "format: clang-format is not installed (scripts/setup.sh)" >&2; exit 2; }
if [ $all = 1 ]; then
  mapfile -t files < <(git ls-files '*.cpp' '*.h')
else
  mapfile -t files < <({ git diff --name-only --diff-filter=ACMR "$base" -- '*.cpp' '*.h';
                        git ls-files --others --exclude-standard -- '*.cpp' '*.h'; } | sort -u)
fi
[ ${#files[@]} -gt 0 ] || { echo "format: nothing to format"; exit 0; }
if [ $check = 1 ]; then
  clang-format --dry-run --Werror "${files[@]}"
else
  clang-format -i "${files[@]}"
  echo "format: ${#files[@]} file(s) formatted"
fi
