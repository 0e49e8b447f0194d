#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The lines of src/ (and of the tool's parts) that the fuzz targets reach: builds the replay
# runners with clang's source-based coverage, replays each target's work corpus (the one
# fuzz/run.sh keeps), its seeds and its regression cases, and prints llvm-cov's summary per
# target and for all of them together.
#
#   fuzz/coverage.sh [target ...]      (default: every target; llvm-cov-14, llvm-profdata-14)
#
# Environment: ECC200_FUZZ_BUILD_DIR (where run.sh keeps the work corpora, default
# <repo>/build/fuzz), ECC200_FUZZ_CORPUS (default <that>/corpus), ECC200_FUZZ_JOBS (build
# jobs, default 4), ECC200_FUZZ_EDITION (fast or rule, as for run.sh). The coverage build is
# <repo>/build/fuzz-coverage (-rule for the rule edition).
set -euo pipefail

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(export symbol oracle minimal tool)
fi
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
fuzz_build=${ECC200_FUZZ_BUILD_DIR:-$root/build/fuzz}
corpus_root=${ECC200_FUZZ_CORPUS:-$fuzz_build/corpus}
edition=${ECC200_FUZZ_EDITION:-fast}
build=$root/build/fuzz-coverage$([ "$edition" = fast ] || echo "-$edition")
jobs=${ECC200_FUZZ_JOBS:-4}
profdata=$(command -v llvm-profdata-14 || command -v llvm-profdata)
cov=$(command -v llvm-cov-14 || command -v llvm-cov)

flags="-fprofile-instr-generate -fcoverage-mapping"
mkdir -p "$build"
cmake -S "$root" -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DECC200_BUILD_FUZZ=ON -DECC200_BUILD_TESTS=OFF -DECC200_BUILD_TOOL=ON \
  -DECC200_BUILD_BENCH=OFF -DECC200_EDITION="$edition" >"$build.configure.log" 2>&1 ||
  { cat "$build.configure.log"; exit 1; }
runners=()
for target in "${targets[@]}"; do
  runners+=("fuzz_${target}_replay")
done
cmake --build "$build" -j "$jobs" --target "${runners[@]}" >"$build.build.log" 2>&1 ||
  { tail -50 "$build.build.log"; exit 1; }

# Only the code under test counts: the library (src/) and the tool (tools/), each on its own.
# summary PATH llvm-cov-arguments...: the total line of the report for the files under PATH.
summary() {
  local path="$1"
  shift
  "$cov" report "$@" "$root/$path" 2>/dev/null | tail -1 |
    awk -v path="$path" '$1 == "TOTAL" && $8 > 0 {printf "%s lines %s, regions %s", path, $10, $4}'
}

objects=()
for target in "${targets[@]}"; do
  runner="$build/fuzz/fuzz_${target}_replay"
  rm -f "$build/$target".*.profraw
  inputs=("$root/fuzz/corpus/$target" "$root/fuzz/regressions/$target")
  [ -d "$corpus_root/$target" ] && inputs=("$corpus_root/$target" "${inputs[@]}")
  LLVM_PROFILE_FILE="$build/$target.%p.profraw" "$runner" "${inputs[@]}" >/dev/null 2>&1
  "$profdata" merge -sparse "$build/$target".*.profraw -o "$build/$target.profdata"
  count=$(find "${inputs[@]}" -type f ! -name '.*' | wc -l)
  profile=(-instr-profile="$build/$target.profdata")
  if [ "$target" = tool ]; then
    echo "fuzz_$target ($count inputs): $(summary tools "$runner" "${profile[@]}")"
  else
    echo "fuzz_$target ($count inputs): $(summary src "$runner" "${profile[@]}")"
  fi
  objects+=(-object "$runner")
done
"$profdata" merge -sparse "$build"/*.profdata -o "$build/all.merged" 2>/dev/null
profile=(-instr-profile="$build/all.merged")
echo "all targets: $(summary src "${objects[@]:1}" "${profile[@]}")"
echo "per file: $cov report ${objects[*]:1} ${profile[*]} $root/src $root/tools"
