#!/usr/bin/env bash
# Installs what is missing, builds the player if it is out of date, and plays.
# Usage: ./run.sh [folder]
# Without a folder it plays your music folder when that holds MP3 files, and
# otherwise the small demo collection that the build makes.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/scripts/install-deps"
build="$here/build/release"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DTUNEWELL_TESTS=OFF -DTUNEWELL_BENCH=OFF >/dev/null
fi
# Everything `cmake --install build/release` installs, and the demo.
cmake --build "$build" >/dev/null
if [ $# -eq 0 ]; then
  music=$(xdg-user-dir MUSIC 2>/dev/null || true)
  # xdg-user-dir answers the home folder when no music folder is set.
  if [ -z "$music" ] || [ "$music" = "$HOME" ]; then music="$HOME/Music"; fi
  if [ -d "$music" ] && [ -n "$(find -L "$music" -type f -iname '*.mp3' -print -quit 2>/dev/null)" ]; then
    set -- "$music"
  elif [ -d "$build/demo" ]; then
    set -- "$build/demo"
  fi
fi
exec "$build/src/tunewell" "$@"
