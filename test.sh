#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cd "$here"
scripts/install-deps
# ccache, where installed, makes rebuilds in other checkouts of the tree cheap.
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
cmake --build build/test
status=0
# Known gap: some tests that drive windows on the X screen (the album browser,
# the real folder dialog, the options menu) fail now and then in a full run (a
# crash at a browser test's start, a menu gone); alone they pass. Until
# that is found, a failed test gets two more runs.
scripts/test-env ctest --test-dir build/test --output-on-failure -j2 --repeat until-pass:3 || status=$?
# Further checks that are not ctest programs (the bounded fuzz run, for one).
for step in scripts/test.d/*; do
  [ -x "$step" ] || continue
  echo "== $step"
  scripts/test-env "$step" || status=1
done
exit $status
