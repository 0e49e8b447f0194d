#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the libFuzzer targets with clang, AddressSanitizer and UndefinedBehaviorSanitizer
# and runs them all at once for a bounded time, each on a work corpus that is kept between
# runs; prints per target the executions, their rate, the coverage reached and the corpus
# size. Exits non-zero on any finding (a crash, a sanitizer report, a failed check, a leak
# or a timeout); the input that caused it is left in the artifact folder, to be kept in
# fuzz/regressions/<target>/ once the fault is fixed.
#
#   fuzz/run.sh [seconds, default 60] [target[:processes] ...]
#
# Targets: export symbol oracle minimal tool (default all), and export_portable,
# export_avx2, export_gfni, export_gfni_avx2: the export harness with every symbol on that
# Reed-Solomon path (the portable one also on the portable placement), which this CPU must
# run; they share the export harness's seeds. target:N runs N processes of
# that target (default ECC200_FUZZ_PROCESSES, else 1); they share the work corpus and pick
# up each other's finds (libFuzzer's -reload).
#
# The work corpus of a target grows with every run; libFuzzer starts from it, the seed corpus
# fuzz/corpus/<target>/ and the regression cases, and writes new inputs into the work corpus
# only, so the tracked folders never change. To share what a
# long run found, minimise it into the seed corpus (see the README).
#
# Environment:
#   ECC200_FUZZ_PROCESSES  processes per target without a :N, default 1
#   ECC200_FUZZ_BUILD_DIR  build folder, default <repo>/build/fuzz
#   ECC200_FUZZ_CORPUS     work corpus folders, default <build folder>/corpus/<target>
#   ECC200_FUZZ_CORPUS_LIMIT  inputs a work corpus may hold before it is merged down to those
#                          that keep its coverage, default 2000
#   ECC200_FUZZ_ARTIFACTS  logs and findings, default <build folder>/artifacts
#   ECC200_FUZZ_JOBS       build jobs, default 4
#   ECC200_FUZZ_EDITION    fast (default) or rule: the library edition the targets fuzz (the
#                          rule edition in a build folder of its own, e.g. build/fuzz-rule)
set -euo pipefail

seconds=${1:-60}
shift || true
requested=("$@")
if [ ${#requested[@]} -eq 0 ]; then
  requested=(export symbol oracle minimal tool)
fi
targets=()
declare -A count
for item in "${requested[@]}"; do
  target=${item%%:*}
  targets+=("$target")
  count[$target]=${ECC200_FUZZ_PROCESSES:-1}
  [ "$item" = "$target" ] || count[$target]=${item#*:}
done

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${ECC200_FUZZ_BUILD_DIR:-$root/build/fuzz}
corpus_root=${ECC200_FUZZ_CORPUS:-$build/corpus}
artifacts=${ECC200_FUZZ_ARTIFACTS:-$build/artifacts}
jobs=${ECC200_FUZZ_JOBS:-4}
limit=${ECC200_FUZZ_CORPUS_LIMIT:-2000}

launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
mkdir -p "$build"
cmake -S "$root" -B "$build" "${launcher[@]}" \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DECC200_SANITIZE=address,undefined -DECC200_WERROR=ON \
  -DECC200_BUILD_FUZZ=ON -DECC200_BUILD_TESTS=OFF -DECC200_BUILD_TOOL=ON \
  -DECC200_BUILD_BENCH=OFF -DECC200_EDITION="${ECC200_FUZZ_EDITION:-fast}" \
  >"$build.configure.log" 2>&1 ||
  { cat "$build.configure.log"; exit 1; }
binaries=()
for target in "${targets[@]}"; do
  binaries+=("fuzz_$target")
done
cmake --build "$build" -j "$jobs" --target "${binaries[@]}" >"$build.build.log" 2>&1 ||
  { tail -50 "$build.build.log"; exit 1; }

mkdir -p "$artifacts"
echo "== fuzz: ${requested[*]} for ${seconds}s"
pids=()
for target in "${targets[@]}"; do
  work="$corpus_root/$target"
  mkdir -p "$work"
  # A work corpus that has grown past the limit is cut down to the inputs that keep its
  # coverage (libFuzzer's merge), so that loading it stays short.
  if [ "$(find "$work" -type f | wc -l)" -gt "$limit" ]; then
    kept=$(mktemp -d "$work.XXXXXX")
    if "$build/fuzz/fuzz_$target" -merge=1 "$kept" "$work" >"$artifacts/$target.merge.log" 2>&1
    then
      rm -rf "$work"
      mv "$kept" "$work"
      echo "fuzz_$target: work corpus cut to $(find "$work" -type f | wc -l) inputs"
    else
      rm -rf "$kept"
    fi
  fi
  for ((p = 1; p <= count[$target]; p++)); do
    ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1} \
    UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1} \
      "$build/fuzz/fuzz_$target" \
        -max_total_time="$seconds" -timeout=20 -max_len=4096 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$artifacts/$target-" \
        "$work" "$root/fuzz/corpus/${target%%_*}" "$root/fuzz/regressions/${target%%_*}" \
        >"$artifacts/$target.$p.log" 2>&1 &
    pids+=("$!:$target:$p")
  done
done

# Waits for every process, then one line per target: its processes added together.
declare -A rc
for entry in "${pids[@]}"; do
  pid=${entry%%:*}
  set +e
  wait "$pid"
  rc[$entry]=$?
  set -e
done
status=0
final_stat() { grep -o "stat::$1: *[0-9]*" "$2" | tail -1 | grep -o '[0-9]*$' || echo 0; }
for target in "${targets[@]}"; do
  runs=0 rate=0 cov=0 features=0 edges="?" failed=()
  for entry in "${pids[@]}"; do
    [ "${entry#*:}" = "$target:${entry##*:}" ] || continue
    p=${entry##*:}
    log="$artifacts/$target.$p.log"
    runs=$((runs + $(final_stat number_of_executed_units "$log")))
    rate=$((rate + $(final_stat average_exec_per_sec "$log")))
    # The coverage of the last status line: edges (cov) and features (ft) reached.
    line=$(grep -E '^#[0-9]+[[:space:]].* cov: ' "$log" | tail -1 || true)
    c=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$line")
    f=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$line")
    [ -n "$c" ] && [ "$c" -gt "$cov" ] && cov=$c
    [ -n "$f" ] && [ "$f" -gt "$features" ] && features=$f
    e=$(grep -o 'Loaded 1 modules *([0-9]*' "$log" | grep -o '[0-9]*$' | head -1 || true)
    [ -n "$e" ] && edges=$e
    [ "${rc[$entry]}" -eq 0 ] || failed+=("$log")
  done
  size=$(find "$corpus_root/$target" -type f | wc -l)
  printf 'fuzz_%s: %d runs, %d/s, cov %d of %s edges, ft %d, corpus %d' \
    "$target" "$runs" "$rate" "$cov" "$edges" "$features" "$size"
  if [ ${#failed[@]} -gt 0 ]; then
    status=1
    echo ": FINDING, see ${failed[*]}"
    for log in "${failed[@]}"; do
      grep -E 'fuzz check failed|ERROR: |runtime error|SUMMARY|Test unit written' -A3 "$log" |
        head -40 || true
    done
  else
    echo ", no finding"
  fi
done
exit $status
