#!/usr/bin/env bash
# Installs what is missing, builds the player if it is out of date, and plays.
# Usage: ./run.sh [folder]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/scripts/install-deps"
build="$here/build/release"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DTUNEWELL_TESTS=OFF -DTUNEWELL_BENCH=OFF >/dev/null
fi
cmake --build "$build" --target tunewell >/dev/null
exec "$build/src/tunewell" "$@"
