#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cd "$here"
# One run at a time in a checkout: a second run would rebuild the test
# programs under the feet of the first one's running tests.
mkdir -p build
exec 9>build/.test.lock
if ! flock -n 9; then
  echo "test.sh: another ./test.sh runs in this checkout; waiting for it" >&2
  flock 9
fi
echo "test.sh: checking the Debian packages the build and the tests need"
scripts/install-deps
# ccache, where installed, makes rebuilds in other checkouts of the tree cheap.
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
echo "test.sh: building in build/test"
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
cmake --build build/test
status=0
echo "test.sh: running the tests (a private X server, sound server and session bus)"
scripts/test-env ctest --test-dir build/test --output-on-failure -j2 || status=$?
# Further checks that are not ctest programs (the bounded fuzz run, for one).
for step in scripts/test.d/*; do
  [ -x "$step" ] || continue
  echo "== $step"
  scripts/test-env "$step" || status=1
done
exit $status
