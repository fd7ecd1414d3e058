#!/usr/bin/env bash
# Builds everything and runs every test (SQLite and a throwaway PostgreSQL cluster).
#   scripts/test.sh                 normal build in build/, without the program's precompiled
#                                   headers: proves that every file of the program includes what
#                                   it uses.
#   scripts/test.sh --sanitize      AddressSanitizer + UndefinedBehaviorSanitizer build in build-asan/,
#                                   the program's files compiled eight to a unit of one folder
#                                   (cmake/KorvaneUnits.cmake): the same code, compiled in a third
#                                   of the time.
#                                   The kill tests (a name with "Kill": a child process is ended with
#                                   SIGKILL at every step of a write) run in the plain pass only: under
#                                   the sanitizers they would add several minutes and test no other code
#                                   than the failure-at-every-step tests that do run there. Each test
#                                   program runs as three CTest entries (a share of its tests each, in
#                                   one process): a sanitized program takes about a second to start,
#                                   more than most tests take; a failure is reported with its test's
#                                   name in the entry's output.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

build=build
extra=(-DKORVANE_BENCH=ON -DKORVANE_SANITIZE=OFF -DKORVANE_PCH=OFF -DKORVANE_TEST_SHARDS=0)
if [ "${1:-}" = "--sanitize" ]; then
  build=build-asan
  extra=(-DKORVANE_SANITIZE=ON -DKORVANE_BENCH=OFF -DKORVANE_PCH=OFF -DKORVANE_PROGRAM_UNITS=ON -DCMAKE_BUILD_TYPE=Debug
         -DKORVANE_TEST_SHARDS=3 "-DKORVANE_TEST_FILTER=-*Kill*")
  export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
fi
jobs=$(nproc)
cmake -S . -B "$build" -G Ninja "${extra[@]}" >/dev/null
ninja -C "$build" -j "$jobs"
# Most tests spend much of their time waiting (for a peer, a timer, the database server, a
# child they end): two at a time per core keep the cores busy. More only slowed the run down.
# Every test's scratch folders are made in one folder of this run, removed at its end: a child a
# test ends with SIGKILL cannot remove its own.
scratch=$(mktemp -d "${TMPDIR:-/tmp}/korvane-run.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
cd "$build"
TMPDIR=$scratch ctest --output-on-failure -j $((jobs * 2)) --timeout 1200
