#!/usr/bin/env bash
# Builds ecc200 and runs every test: the layout check, then for each edition of the library
# (fast, the default, and rule: the rules alone) a normal build and one with AddressSanitizer
# and UndefinedBehaviorSanitizer (all with warnings as errors), the thread tests under
# ThreadSanitizer, and each fuzz target for a bounded time: ECC200_FUZZ_SECONDS, default 10
# (a smoke run; ECC200_FUZZ_SECONDS=600 bash scripts/test.sh fuzzes for real). Each phase says
# when it starts.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
ecc200_install_deps
jobs="$(nproc)"

configure_and_build() {
  local dir="$1"; shift
  echo "== build/$dir: configure and build ($(date +%T))"
  cmake -S . -B "build/$dir" -DECC200_WERROR=ON "$@" > "build/$dir.configure.log" 2>&1 ||
    { cat "build/$dir.configure.log"; exit 1; }
  cmake --build "build/$dir" -j"$jobs" > "build/$dir.build.log" 2>&1 ||
    { tail -50 "build/$dir.build.log"; exit 1; }
}

echo "== layout check ($(date +%T))"
bash scripts/check_format.sh

# Each ctest run, announced.
run_tests() {
  local dir="$1"; shift
  echo "== build/$dir: tests ($(date +%T))"
  ctest --test-dir "build/$dir" --output-on-failure -j"$jobs" --timeout 900 "$@"
}

mkdir -p build
configure_and_build normal -DCMAKE_BUILD_TYPE=RelWithDebInfo -DECC200_BUILD_BENCH=ON
run_tests normal

configure_and_build rule -DCMAKE_BUILD_TYPE=RelWithDebInfo -DECC200_EDITION=rule
run_tests rule

configure_and_build asan -DCMAKE_BUILD_TYPE=Debug -DECC200_SANITIZE=address,undefined
run_tests asan

configure_and_build rule-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DECC200_SANITIZE=address,undefined \
  -DECC200_EDITION=rule -DECC200_BUILD_FUZZ=OFF
run_tests rule-asan

configure_and_build tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DECC200_SANITIZE=thread \
  -DECC200_BUILD_FUZZ=OFF
TSAN_OPTIONS="halt_on_error=1" run_tests tsan -R 'Thread|thread'

fuzz_seconds="${ECC200_FUZZ_SECONDS:-10}"
echo "== fuzzing, ${fuzz_seconds} s a harness ($(date +%T)); ECC200_FUZZ_SECONDS=N for longer"
ECC200_FUZZ_BUILD_DIR="$PWD/build/fuzz" bash fuzz/run.sh "$fuzz_seconds"

# The web phase: the WebAssembly module, the JavaScript package and the page (Chromium).
echo "== web ($(date +%T))"
bash scripts/test_web.sh
