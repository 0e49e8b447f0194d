#!/usr/bin/env bash
# Builds ecc200 and runs every test: the layout check, then for each edition of the library
# (fast, the default, and rule: the rules alone) a normal build and one with AddressSanitizer
# and UndefinedBehaviorSanitizer (all with warnings as errors), the thread tests under
# ThreadSanitizer, a short run of every fuzz target (ECC200_FUZZ_SECONDS, default 10), and the
# web phase (scripts/test_web.sh: the WebAssembly module, the JavaScript package, the page in
# Chromium).
#
# The builds are independent, so each runs in the background as a pipeline of its own
# (configure, build, its tests), beside the layout check and the fuzz targets; a line says
# when each step starts and how long it took, and each pipeline's output is in
# build/logs/<name>.log. The rule edition under the sanitizers takes longest (its thread
# stress test alone is a minute of every processor), so it starts first, compiles with all
# processors and runs at normal priority; the others yield to it, the builds before the fuzz,
# web and layout phases, and the normal build (the largest, with the benches) before the
# thread sanitizer's: cold, on 15 idle cores, 2 min 54 s (3 min 10 s when all four waited
# alike). ccache, when installed, keeps the compiles of earlier runs.
#
# Environment: ECC200_JOBS (the processors to use, default all), ECC200_FUZZ_SECONDS.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
ecc200_install_deps
jobs="${ECC200_JOBS:-$(nproc)}"
each=$(((jobs + 2) / 3))
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
begin=$(date +%s)
mkdir -p build/logs

say() { printf '[%3ds] %s\n' $(($(date +%s) - begin)) "$*"; }

# Sets cpu to the processor time of what this pipeline ran so far (user and system of its
# waited-for children), in whole seconds; each pipeline is a background shell of its own.
cpu_used() {
  local file="build/logs/.times.$BASHPID"
  times >"$file"
  cpu=$(awk 'NR == 2 { split($1, u, /[ms]/); split($2, s, /[ms]/)
    printf "%d", u[1] * 60 + u[2] + s[1] * 60 + s[2] }' "$file")
  rm -f "$file"
}

# configure_build_test DIR JOBS "CTEST ARGUMENTS" CMAKE-ARGUMENTS...: one build folder and
# its tests.
configure_build_test() {
  local dir="$1" j="$2" ctest_args="$3"
  shift 3
  local log="build/logs/$dir.log" started
  started=$(date +%s)
  say "build/$dir: configure and build"
  cmake -S . -B "build/$dir" -DECC200_WERROR=ON "${launcher[@]}" "$@" >"$log" 2>&1 &&
    cmake --build "build/$dir" -j"$j" >>"$log" 2>&1 ||
    { say "build/$dir: BUILD FAILED"; tail -50 "$log"; return 1; }
  cpu_used
  say "build/$dir: built in $(($(date +%s) - started))s (${cpu}s of processor time), testing"
  started=$(date +%s)
  # shellcheck disable=SC2086
  ctest --test-dir "build/$dir" --output-on-failure -j"$j" --timeout 900 $ctest_args \
    >>"$log" 2>&1 ||
    { say "build/$dir: TESTS FAILED"; grep -E 'tests passed|\*\*\*|Failed|Not Run' "$log" | tail -30
      return 1; }
  cpu_used
  say "build/$dir: $(grep -E 'tests passed' "$log" | tail -1) in $(($(date +%s) - started))s" \
    "(${cpu}s of processor time in all)"
}

layout_check() {
  say "layout check"
  bash scripts/check_format.sh >build/logs/format.log 2>&1 ||
    { say "layout check FAILED"; cat build/logs/format.log; return 1; }
  say "$(tail -1 build/logs/format.log)"
}

# Each fuzz target for ECC200_FUZZ_SECONDS, all at once, on the work corpora in build/fuzz
# (kept between runs); fuzz/run.sh runs longer campaigns (see the README).
fuzz_short() {
  local started
  started=$(date +%s)
  say "fuzz: build, then every target for ${ECC200_FUZZ_SECONDS:-10}s at once"
  ECC200_FUZZ_BUILD_DIR="$PWD/build/fuzz" ECC200_FUZZ_JOBS="$each" \
    bash fuzz/run.sh "${ECC200_FUZZ_SECONDS:-10}" >build/logs/fuzz.log 2>&1 ||
    { say "fuzz: FINDING"; tail -40 build/logs/fuzz.log; return 1; }
  cpu_used
  say "fuzz: done in $(($(date +%s) - started))s (${cpu}s of processor time)"
  grep '^fuzz_' build/logs/fuzz.log
}

# The WebAssembly module, the JavaScript package and the page (scripts/test_web.sh).
web_phase() {
  local started
  started=$(date +%s)
  say "web: the module, the package and the page"
  ECC200_WEB_JOBS="$each" bash scripts/test_web.sh >build/logs/web.log 2>&1 ||
    { say "web: FAILED"; tail -60 build/logs/web.log; return 1; }
  cpu_used
  say "web: $(tail -1 build/logs/web.log) in $(($(date +%s) - started))s (${cpu}s of processor time)"
}

# start NICENESS COMMAND...: COMMAND in the background at that priority (0 normal, higher
# yields).
pids=()
start() {
  local niceness="$1"
  shift
  "$@" &
  pids+=("$!")
  renice -n "$niceness" -p "$!" >/dev/null
}
start 0 configure_build_test rule-asan "$jobs" "" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DECC200_SANITIZE=address,undefined -DECC200_EDITION=rule -DECC200_BUILD_FUZZ=OFF
start 2 configure_build_test rule "$each" "" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DECC200_EDITION=rule
start 2 configure_build_test asan "$each" "" -DCMAKE_BUILD_TYPE=Debug \
  -DECC200_SANITIZE=address,undefined
start 2 configure_build_test normal "$each" "" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DECC200_BUILD_BENCH=ON
export TSAN_OPTIONS="halt_on_error=1"
start 3 configure_build_test tsan "$each" "-R Thread|thread" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DECC200_SANITIZE=thread -DECC200_BUILD_FUZZ=OFF
start 4 fuzz_short
start 4 web_phase
start 4 layout_check

failed=0
for pid in "${pids[@]}"; do
  wait "$pid" || failed=1
done
if [ "$failed" -ne 0 ]; then
  say "FAILED (logs in build/logs/)"
  exit 1
fi
say "all passed"
