#!/usr/bin/env bash
# Builds every fuzz target with clang's libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer into
# build-fuzz/ and runs each one. Inputs that find something are left in build-fuzz/findings/<target>/;
# once the fault is fixed, copy them into fuzz/corpus/<target>/ so the test run replays them for ever.
#   scripts/fuzz.sh [seconds per target (default 60)] [target ...]
#   FUZZ_RUNS=10000000 scripts/fuzz.sh 0 form_body   runs a fixed number of inputs instead of a time
#                                                  (in processes of FUZZ_CHUNK inputs, default 1 M).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh" --fuzz
seconds=${1:-60}
shift || true
build="$here/build-fuzz"
export CCACHE_DIR=${CCACHE_DIR:-$here/.ccache}
CC=clang CXX=clang++ cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELLORA_FUZZ=ON >/dev/null
targets=("$@")
if ((${#targets[@]} == 0)); then
  mapfile -t targets < <(ls "$here/fuzz/corpus")
fi
cmake --build "$build" -j"${VELLORA_JOBS:-2}" --target "${targets[@]/#/fuzz_}"

export QT_QPA_PLATFORM=offscreen
# The targets that read a file write it for every input: keep those files in memory.
[ -d /dev/shm ] && export TMPDIR=/dev/shm
# A long run goes in fresh processes of at most FUZZ_CHUNK inputs (default 1 M) on the same corpus: one
# process slows down as the sanitizer's records of allocations grow. Those records keep no call stacks
# (a finding's input replays with them: `build-fuzz/fuzz/fuzz_<target> <input>`).
export ASAN_OPTIONS=${ASAN_OPTIONS:-malloc_context_size=0}
chunk=${FUZZ_CHUNK:-1000000}

# fuzz_once <target> <libFuzzer limit>: prints the run's figures; fails on a finding.
fuzz_once() {
  local target=$1 limit=$2
  "$build/fuzz/fuzz_$target" "$limit" -artifact_prefix="$build/findings/$target/" -print_final_stats=1 \
    "$build/corpus/$target" "$here/fuzz/corpus/$target" 2>&1 |
    { grep -E '^(stat::number_of_executed_units|==[0-9]+==ERROR|SUMMARY)|property broken' || true; }
}

failed=()
for target in "${targets[@]}"; do
  mkdir -p "$build/corpus/$target" "$build/findings/$target"
  echo "== $target"
  if [ -z "${FUZZ_RUNS:-}" ]; then
    fuzz_once "$target" -max_total_time="$seconds" || failed+=("$target")
    continue
  fi
  executed=0
  while ((executed < FUZZ_RUNS)); do
    runs=$((FUZZ_RUNS - executed > chunk ? chunk : FUZZ_RUNS - executed))
    if ! report=$(fuzz_once "$target" -runs="$runs"); then
      echo "$report"
      failed+=("$target")
      break
    fi
    executed=$((executed + $(sed -n 's/^stat::number_of_executed_units: *//p' <<<"$report")))
  done
  echo "executed: $executed"
done
if ((${#failed[@]})); then
  echo "Findings (inputs in $build/findings/): ${failed[*]}" >&2
  exit 1
fi
