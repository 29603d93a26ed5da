#!/usr/bin/env bash
# Installs what is missing, then configures and builds everything into build/ (or only the targets
# given as arguments).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh"

build_dir=${VELLORA_BUILD_DIR:-$here/build}
export CCACHE_DIR=${CCACHE_DIR:-$here/.ccache}
cmake -S "$here" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build_dir" -j"${VELLORA_JOBS:-2}" ${1:+--target "$@"}
