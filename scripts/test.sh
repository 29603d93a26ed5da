#!/usr/bin/env bash
# Sets up a fresh machine, builds, and runs every test. Extra arguments go to ctest (e.g. -L transfer).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/build.sh"
build_dir=${VELLORA_BUILD_DIR:-$here/build}
cd "$build_dir"
ctest -j"${VELLORA_JOBS:-2}" --output-on-failure --timeout 600 "$@"
