#!/usr/bin/env bash
# Builds the program and starts it on the embedded default (SQLite). On the first run a demo
# shop is laid down in the data folder and the counter's settings file points at it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DKORVANE_BENCH=OFF >/dev/null
ninja -C build korvane korvane_shop korvane_prncat

data=${KORVANE_DATA_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/korvane}
if [ ! -f "$data/main.db" ]; then
  mkdir -p "$data"
  build/tools/korvane_shop --demo --data "$data"
fi
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "run: no display found; starting under a virtual display (xvfb-run)" >&2
  exec xvfb-run -a build/src/korvane "$@"
fi
exec build/src/korvane "$@"
