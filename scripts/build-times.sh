#!/usr/bin/env bash
# Measures the build as a newcomer meets it: a clean clone of this checkout's HEAD, built cold (empty
# compiler cache) with everything ./scripts/test.sh builds. Prints the wall and CPU time and the ten
# slowest steps from Ninja's log, then:
#   a clean rebuild of the same clone with the compiler cache the cold build filled, and
#   a one-line change in a header that most sources include (src/base/app_context.h) rebuilt, with the
#   tests of its folder run.
#   --cold-only   stop after the cold build.
# The clone and its cache live in a temporary folder that is removed at the end.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/vellora-build-times.XXXXXX")
trap 'rm -rf "$work"' EXIT
git clone -q "$here" "$work/clone"
clone="$work/clone"
build="$clone/build"
export CCACHE_DIR="$work/ccache"
jobs=${VELLORA_JOBS:-2}

# Runs a command and prints "<label>: wall W s, CPU C s" (CPU = user + system of every process it ran).
timed() {
  local label=$1
  shift
  local times
  times=$( { TIMEFORMAT='%R %U %S'; time "$@" >"$work/last.log" 2>&1; } 2>&1 ) || {
    cat "$work/last.log"
    exit 1
  }
  read -r wall user sys <<<"$times"
  awk -v l="$label" -v w="$wall" -v u="$user" -v s="$sys" \
    'BEGIN { printf "%s: wall %.0f s (%d min %02d s), CPU %.0f s\n", l, w, w / 60, w % 60, u + s }'
}

slowest_steps() {
  echo "  ten slowest steps (seconds):"
  awk 'NR > 1 { printf "  %7.1f  %s\n", ($2 - $1) / 1000, $4 }' "$build/.ninja_log" | sort -rn | head -10
  awk 'NR > 1 { s += ($2 - $1) / 1000; n++ } END { printf "  %d steps, %.0f s in all\n", n, s }' \
    "$build/.ninja_log"
}

configure() {
  cmake -S "$clone" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
}

echo "Clean clone of $(git -C "$here" rev-parse --short HEAD), $(nproc) cores, -j$jobs"
configure
timed "cold build, empty compiler cache" cmake --build "$build" -j"$jobs"
slowest_steps
[ "${1:-}" = --cold-only ] && exit 0

rm -rf "$build"
configure
timed "clean rebuild, warm compiler cache" cmake --build "$build" -j"$jobs"

echo "// a one-line change" >>"$clone/src/base/app_context.h"
timed "one-line change in src/base/app_context.h" cmake --build "$build" -j"$jobs"
slowest_steps
timed "its folder's tests (ctest -L base)" ctest --test-dir "$build" -j"$jobs" -L base
