#!/usr/bin/env bash
# Builds every fuzz target with clang's libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer into
# build-fuzz/ and runs each one. Inputs that find something are left in build-fuzz/findings/<target>/;
# once the fault is fixed, copy them into fuzz/corpus/<target>/ so the test run replays them for ever.
#   scripts/fuzz.sh [seconds per target (default 60)] [target ...]
#   FUZZ_RUNS=10000000 scripts/fuzz.sh 0 form_body   runs a fixed number of inputs instead of a time.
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
failed=()
for target in "${targets[@]}"; do
  work="$build/corpus/$target"
  findings="$build/findings/$target"
  mkdir -p "$work" "$findings"
  limit=(-max_total_time="$seconds")
  [ -n "${FUZZ_RUNS:-}" ] && limit=(-runs="$FUZZ_RUNS")
  echo "== $target"
  if ! "$build/fuzz/fuzz_$target" "${limit[@]}" -artifact_prefix="$findings/" -print_final_stats=1 \
    "$work" "$here/fuzz/corpus/$target" 2>&1 |
    { grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb|==[0-9]+==ERROR|SUMMARY)|property broken' || true; }; then
    failed+=("$target")
  fi
done
if ((${#failed[@]})); then
  echo "Findings (inputs in $build/findings/): ${failed[*]}" >&2
  exit 1
fi
