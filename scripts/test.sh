#!/usr/bin/env bash
# Builds ecc200 and runs every test: a normal build, then one with AddressSanitizer and
# UndefinedBehaviorSanitizer, each with warnings as errors.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
ecc200_install_deps
jobs="$(nproc)"

run_build() {
  local dir="$1"; shift
  echo "== $dir"
  cmake -S . -B "build/$dir" -DECC200_WERROR=ON "$@" > /dev/null
  cmake --build "build/$dir" -j"$jobs" > /dev/null
  ctest --test-dir "build/$dir" --output-on-failure -j"$jobs" --timeout 900
}

run_build normal -DCMAKE_BUILD_TYPE=RelWithDebInfo -DECC200_BUILD_BENCH=ON
run_build asan -DCMAKE_BUILD_TYPE=Debug -DECC200_SANITIZE=address,undefined
