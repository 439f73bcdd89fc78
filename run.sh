#!/usr/bin/env bash
# Installs what is missing, builds the player if it is out of date, and plays.
# Usage: ./run.sh [folder]
# Without a folder it plays your music folder when that holds MP3 files, and
# otherwise the small demo collection that the build makes.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
say() { echo "run.sh: $*"; }
say "checking the Debian packages Tunewell needs"
"$here/scripts/install-deps"
build="$here/build/release"
if [ ! -f "$build/build.ninja" ]; then
  say "configuring the build in build/release"
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DTUNEWELL_TESTS=OFF -DTUNEWELL_BENCH=OFF >/dev/null
fi
# Everything `cmake --install build/release` installs, and the demo.
say "building (the first build takes a few minutes)"
if ! cmake --build "$build" >"$build/build.log" 2>&1; then
  tail -n 40 "$build/build.log" >&2
  say "the build failed; the whole log is $build/build.log" >&2
  exit 1
fi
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
say "starting tunewell${1:+ on $*}"
exec "$build/src/tunewell" "$@"
