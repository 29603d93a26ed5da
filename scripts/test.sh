#!/usr/bin/env bash
# Sets up a fresh machine, builds, and runs every test. Extra arguments go to ctest (e.g. -L transfer).
#   scripts/test.sh --sanitize [ctest arguments]   builds with AddressSanitizer and
#     UndefinedBehaviorSanitizer into build-sanitize/ (or VELLORA_SANITIZE_DIR) and runs every test there;
#     any finding, in a test or in a program it starts, fails the run. Slow: not part of CI.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
if [ "${1:-}" = --sanitize ]; then
  shift
  "$here/scripts/setup.sh"
  build_dir=${VELLORA_SANITIZE_DIR:-$here/build-sanitize}
  export CCACHE_DIR=${CCACHE_DIR:-$here/.ccache}
  cmake -S "$here" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELLORA_SANITIZE=ON >/dev/null
  cmake --build "$build_dir" -j"${VELLORA_JOBS:-2}"
  # The programs the tests start inherit these settings too. Every program writes its findings to a file
  # of its own, so that a program a test does not watch (the agent beside Vellora, a service) still counts.
  # The suppressions name only system libraries (scripts/sanitize/*.supp say why); the full unwinder
  # reaches their frames, and keep_loaded.so keeps unloaded plug-ins nameable.
  supp="$here/scripts/sanitize"
  reports="$build_dir/sanitizer-reports"
  rm -rf "$reports"
  mkdir -p "$reports"
  cc -shared -fPIC -O2 -o "$build_dir/keep_loaded.so" "$supp/keep_loaded.c"
  export LD_PRELOAD="$build_dir/keep_loaded.so"
  export ASAN_OPTIONS="log_path=$reports/report:detect_leaks=1:detect_stack_use_after_return=1:fast_unwind_on_malloc=0:verify_asan_link_order=0"
  export LSAN_OPTIONS="log_path=$reports/report:suppressions=$supp/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="log_path=$reports/report:suppressions=$supp/ubsan.supp:print_stacktrace=1:halt_on_error=1"
  cd "$build_dir"
  status=0
  ctest -j"${VELLORA_JOBS:-2}" --output-on-failure --timeout 1800 "$@" || status=$?
  if compgen -G "$reports/report.*" >/dev/null; then
    echo "Sanitizer findings (one file per program, in $reports):"
    for report in "$reports"/report.*; do
      echo "== $report"
      cat "$report"
    done
    status=1
  fi
  exit $status
fi
"$here/scripts/build.sh"
build_dir=${VELLORA_BUILD_DIR:-$here/build}
cd "$build_dir"
ctest -j"${VELLORA_JOBS:-2}" --output-on-failure --timeout 600 "$@"
