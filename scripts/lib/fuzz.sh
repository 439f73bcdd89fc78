# Shared by the fuzz steps of scripts/test.d: runs one libFuzzer target for
# a bounded time and keeps the input that broke it. Sourced, not run.
#
#   fuzz_run NAME BINARY SECONDS SEEDS [libFuzzer options...]
#
# Fails on any crash, sanitizer report, broken check, leak, hang or memory
# beyond the limit; the input is copied to build/fuzz/artifacts/.
fuzz_run() {
  local name=$1 binary=$2 seconds=$3 seeds=$4
  shift 4
  local work status=0
  work=$(mktemp -d /tmp/tw-fuzz-run.XXXXXX)
  mkdir "$work/corpus"
  "$binary" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
    -artifact_prefix="$work/" -print_final_stats=1 "$@" "$work/corpus" "$seeds" >"$work/log" 2>&1 || status=$?
  tail -n 12 "$work/log"
  if [ "$status" -ne 0 ]; then
    echo "$name: the fuzzer failed (status $status); the input that broke it:" >&2
    for f in "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-*; do
      [ -e "$f" ] || continue
      mkdir -p "$FUZZ_ROOT/build/fuzz/artifacts"
      cp "$f" "$FUZZ_ROOT/build/fuzz/artifacts/$name-$(basename "$f")"
      echo "  build/fuzz/artifacts/$name-$(basename "$f")" >&2
    done
    rm -rf "$work"
    return 1
  fi
  rm -rf "$work"
  echo "$name: no crash in ${seconds}s"
}
