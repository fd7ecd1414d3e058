#!/usr/bin/env bash
# Builds the program and starts it on the embedded default (SQLite). On the first run (the
# counter's settings file sets up no counter yet) a demo shop is laid down in the data folder and
# the counter's settings file points at it; a counter set up already (the README's PostgreSQL
# counter, for one) starts on its own settings, and nothing is laid beside it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DKORVANE_BENCH=OFF >/dev/null
ninja -C build korvane korvane_shop korvane_prncat

data=${KORVANE_DATA_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/korvane}
build/tools/korvane_shop --first-run --demo --data "$data"
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "run: no display found; starting under a virtual display (xvfb-run)" >&2
  exec xvfb-run -a build/src/korvane "$@"
fi
exec build/src/korvane "$@"
