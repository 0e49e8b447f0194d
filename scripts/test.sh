#!/usr/bin/env bash
# Builds ecc200 and runs every test: the layout check, then for each edition of the library
# (fast, the default, and rule: the rules alone) a normal build and one with AddressSanitizer
# and UndefinedBehaviorSanitizer (all with warnings as errors), the thread tests under
# ThreadSanitizer, and a short run of every fuzz target (ECC200_FUZZ_SECONDS, default 10).
#
# The builds are independent, so each runs in the background as a pipeline of its own
# (configure, build, its tests), and the fuzz targets beside them; a line says when each
# step starts and how long it took, and each pipeline's output is in build/logs/<name>.log.
#
# Environment: ECC200_JOBS (the processors to use, default all), ECC200_FUZZ_SECONDS.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
ecc200_install_deps
jobs="${ECC200_JOBS:-$(nproc)}"
# Six pipelines share the processors; most of the time some are testing, not compiling.
each=$(((jobs + 2) / 3))
begin=$(date +%s)
mkdir -p build/logs

say() { printf '[%3ds] %s\n' $(($(date +%s) - begin)) "$*"; }

# configure_build_test DIR "CTEST ARGUMENTS" CMAKE-ARGUMENTS...: one build folder and its tests.
configure_build_test() {
  local dir="$1" ctest_args="$2"
  shift 2
  local log="build/logs/$dir.log" started
  started=$(date +%s)
  say "build/$dir: configure and build"
  cmake -S . -B "build/$dir" -DECC200_WERROR=ON "$@" >"$log" 2>&1 &&
    cmake --build "build/$dir" -j"$each" >>"$log" 2>&1 ||
    { say "build/$dir: BUILD FAILED"; tail -50 "$log"; return 1; }
  say "build/$dir: built in $(($(date +%s) - started))s, testing"
  started=$(date +%s)
  # shellcheck disable=SC2086
  ctest --test-dir "build/$dir" --output-on-failure -j"$each" --timeout 900 $ctest_args \
    >>"$log" 2>&1 ||
    { say "build/$dir: TESTS FAILED"; grep -E 'tests passed|\*\*\*|Failed|Not Run' "$log" | tail -30
      return 1; }
  say "build/$dir: $(grep -E 'tests passed' "$log" | tail -1) in $(($(date +%s) - started))s"
}

fuzz_short() {
  local started
  started=$(date +%s)
  say "fuzz: build, then every target for ${ECC200_FUZZ_SECONDS:-10}s at once"
  ECC200_FUZZ_BUILD_DIR="$PWD/build/fuzz" ECC200_FUZZ_JOBS="$each" \
    bash fuzz/run.sh "${ECC200_FUZZ_SECONDS:-10}" >build/logs/fuzz.log 2>&1 ||
    { say "fuzz: FINDING"; tail -40 build/logs/fuzz.log; return 1; }
  say "fuzz: done in $(($(date +%s) - started))s"
  grep '^fuzz_' build/logs/fuzz.log
}

say "layout check"
bash scripts/check_format.sh

pids=()
start() { "$@" & pids+=("$!"); }
# The longest pipeline first: the rule edition under the sanitizers.
start configure_build_test rule-asan "" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DECC200_SANITIZE=address,undefined -DECC200_EDITION=rule -DECC200_BUILD_FUZZ=OFF
start configure_build_test asan "" -DCMAKE_BUILD_TYPE=Debug -DECC200_SANITIZE=address,undefined
start configure_build_test rule "" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DECC200_EDITION=rule
start configure_build_test normal "" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DECC200_BUILD_BENCH=ON
export TSAN_OPTIONS="halt_on_error=1"
start configure_build_test tsan "-R Thread|thread" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DECC200_SANITIZE=thread -DECC200_BUILD_FUZZ=OFF
start fuzz_short

failed=0
for pid in "${pids[@]}"; do
  wait "$pid" || failed=1
done
if [ "$failed" -ne 0 ]; then
  say "FAILED (logs in build/logs/)"
  exit 1
fi
say "all passed"
