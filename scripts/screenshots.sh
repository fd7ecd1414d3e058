#!/usr/bin/env bash
# Pictures of the main windows on the demo shop, made by the program itself under a virtual
# display, driven by its own keys, buttons and menu: docs/screenshots/logon.png (the logon
# window), sales.png (the sales screen at 1024x768 after logging on, with the shop's first goods
# scanned), display-sale.png (the customer display beside that sale), lookup.png (the goods
# look-up), payment.png (the payment window with cash received), display-payment.png (the
# customer display at that moment), display-paid.png (the customer display once it is paid) and
# closing.png (the closing window after that sale). A fresh demo shop and settings file in a
# temporary folder each time, so the pictures show what a new installation shows.
#   scripts/screenshots.sh           uses the program in build/ (builds it when it is missing)
#   scripts/screenshots.sh --build   builds first
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${1:-}" = --build ] || [ ! -x build/src/korvane ] || [ ! -x build/tools/korvane_shop ]; then
  cmake -S . -B build -G Ninja >/dev/null
  ninja -C build korvane korvane_shop
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export KORVANE_SETTINGS="$work/KibPanme.ini"
export KORVANE_DATA_DIR="$work/data"
mkdir -p "$KORVANE_DATA_DIR"
build/tools/korvane_shop --demo --data "$KORVANE_DATA_DIR" >/dev/null

out=docs/screenshots
mkdir -p "$out"
# The program writes the pictures and ends by itself; the time-out only guards against a hang.
KORVANE_SCREENSHOTS="$(realpath "$out")" timeout 120 xvfb-run -a -s "-screen 0 1280x1024x24" build/src/korvane
echo "screenshots: $out/logon.png $out/sales.png $out/display-sale.png $out/lookup.png $out/payment.png" \
  "$out/display-payment.png $out/display-paid.png $out/closing.png"
