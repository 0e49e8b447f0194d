#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the libFuzzer harnesses with clang, AddressSanitizer and UndefinedBehaviorSanitizer
# and runs each for a bounded time. Exits non-zero on any finding (a crash, a sanitizer
# report, a failed check, a leak or a timeout); the input that caused it is left in the
# artifact folder, to be kept in fuzz/regressions/<harness>/ once the fault is fixed.
#
#   fuzz/run.sh [seconds per harness, default 60] [harness ...]
#
# Environment: ECC200_FUZZ_BUILD_DIR (default <repo>/build-fuzz), ECC200_FUZZ_ARTIFACTS
# (default <build dir>/artifacts), ECC200_FUZZ_JOBS (build jobs, default nproc).
set -euo pipefail

seconds=${1:-60}
shift || true
harnesses=("$@")
if [ ${#harnesses[@]} -eq 0 ]; then
  harnesses=(export symbol oracle minimal tool)
fi

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${ECC200_FUZZ_BUILD_DIR:-$root/build-fuzz}
artifacts=${ECC200_FUZZ_ARTIFACTS:-$build/artifacts}
jobs=${ECC200_FUZZ_JOBS:-$(nproc)}

cmake -S "$root" -B "$build" \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DECC200_SANITIZE=address,undefined -DECC200_WERROR=ON \
  -DECC200_BUILD_FUZZ=ON -DECC200_BUILD_TESTS=OFF -DECC200_BUILD_TOOL=ON \
  -DECC200_BUILD_BENCH=OFF >"$build.configure.log" 2>&1 ||
  { cat "$build.configure.log"; exit 1; }
targets=()
for harness in "${harnesses[@]}"; do
  targets+=("fuzz_$harness")
done
cmake --build "$build" -j "$jobs" --target "${targets[@]}"

mkdir -p "$artifacts"
status=0
summary=""
for harness in "${harnesses[@]}"; do
  # libFuzzer writes what it finds into the first corpus folder: a scratch copy, so that the
  # committed seed corpus stays small. The regression cases are replayed first.
  work=$(mktemp -d)
  cp "$root/fuzz/corpus/$harness/"* "$work/" 2>/dev/null || true
  log="$artifacts/$harness.log"
  echo "== fuzz_$harness for ${seconds}s"
  set +e
  ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1} \
  UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1} \
    "$build/fuzz/fuzz_$harness" \
      -max_total_time="$seconds" -timeout=20 -max_len=4096 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$artifacts/$harness-" \
      "$work" "$root/fuzz/regressions/$harness" >"$log" 2>&1
  rc=$?
  set -e
  rm -rf "$work"
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | tail -1 | grep -o '[0-9]*$' || echo "?")
  if [ $rc -ne 0 ]; then
    status=1
    echo "fuzz_$harness: FINDING (exit $rc) after $runs runs; log $log"
    grep -E 'fuzz check failed|ERROR: |runtime error|SUMMARY|Test unit written' -A3 "$log" | head -40 || true
  else
    echo "fuzz_$harness: $runs runs, no finding"
  fi
  summary+="fuzz_$harness $runs runs exit $rc"$'\n'
done
printf '%s' "$summary"
exit $status
