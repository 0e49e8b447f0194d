#!/usr/bin/env bash
# Builds ecc200 and runs every test: the layout check, then for each edition of the library
# (fast, the default, and rule: the rules alone) a normal build and one with AddressSanitizer
# and UndefinedBehaviorSanitizer (all with warnings as errors), the thread tests under
# ThreadSanitizer, and each fuzz target for a bounded time (ECC200_FUZZ_SECONDS, default 40).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
ecc200_install_deps
jobs="$(nproc)"

configure_and_build() {
  local dir="$1"; shift
  echo "== build/$dir"
  cmake -S . -B "build/$dir" -DECC200_WERROR=ON "$@" > "build/$dir.configure.log" 2>&1 ||
    { cat "build/$dir.configure.log"; exit 1; }
  cmake --build "build/$dir" -j"$jobs" > "build/$dir.build.log" 2>&1 ||
    { tail -50 "build/$dir.build.log"; exit 1; }
}

bash scripts/check_format.sh

mkdir -p build
configure_and_build normal -DCMAKE_BUILD_TYPE=RelWithDebInfo -DECC200_BUILD_BENCH=ON
ctest --test-dir build/normal --output-on-failure -j"$jobs" --timeout 900

configure_and_build rule -DCMAKE_BUILD_TYPE=RelWithDebInfo -DECC200_EDITION=rule
ctest --test-dir build/rule --output-on-failure -j"$jobs" --timeout 900

configure_and_build asan -DCMAKE_BUILD_TYPE=Debug -DECC200_SANITIZE=address,undefined
ctest --test-dir build/asan --output-on-failure -j"$jobs" --timeout 900

configure_and_build rule-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DECC200_SANITIZE=address,undefined \
  -DECC200_EDITION=rule -DECC200_BUILD_FUZZ=OFF
ctest --test-dir build/rule-asan --output-on-failure -j"$jobs" --timeout 900

configure_and_build tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DECC200_SANITIZE=thread \
  -DECC200_BUILD_FUZZ=OFF
TSAN_OPTIONS="halt_on_error=1" ctest --test-dir build/tsan --output-on-failure -j"$jobs" \
  --timeout 900 -R 'Thread|thread'

ECC200_FUZZ_BUILD_DIR="$PWD/build/fuzz" bash fuzz/run.sh "${ECC200_FUZZ_SECONDS:-40}"

# The web phase: the WebAssembly module, the JavaScript package and the page (Chromium).
bash scripts/test_web.sh
