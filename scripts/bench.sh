#!/usr/bin/env bash
# Builds and runs the benchmarks (not part of CI) in build-bench/: the transfer engine, the
# thumbnail strip, the Download page, the theme tree and preview, the supplies store, a scanner's feeder
# batch, a large project's submission, how each cost grows from 1 × to 100 ×, the agent's idle cost and
# VelloraBurn against xorriso. Arguments go to the imaging benchmark.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh" --bench

build_dir=${VELLORA_BENCH_DIR:-$here/build-bench}
export CCACHE_DIR=${CCACHE_DIR:-$here/.ccache}
# The build type of build/: the benchmarks measure the programs as they ship, and every library compiles
# with the flags build/ used, so its objects come from the compiler cache build/ filled.
cmake -S "$here" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELLORA_BENCH=ON -DVELLORA_TESTS=OFF >/dev/null
benchmarks=(vl_transfer_bench vl_imaging_bench vl_completed_bench vl_themes_bench vl_store_bench vl_scanning_bench
            vl_submission_bench vl_growth_bench vl_minimal_tray VelloraAgent VelloraBurn vellora-refservice)
cmake --build "$build_dir" -j"${VELLORA_JOBS:-2}" --target "${benchmarks[@]}"
# Each benchmark starts with nothing of the one before still being written to disk: a run that shares
# the machine with the kernel writing out gigabytes measures the disk, not the program.
fresh() { sync; "$@"; }
fresh "$here/bench/transfer/ftp_servers.sh" "$build_dir/bin/vl_transfer_bench"  # the tests' server, vsftpd, pure-ftpd
fresh env QT_QPA_PLATFORM=offscreen "$build_dir/bin/vl_store_bench"
fresh env QT_QPA_PLATFORM=offscreen "$build_dir/bin/vl_imaging_bench" "$@"
fresh env QT_QPA_PLATFORM=offscreen "$build_dir/bin/vl_completed_bench"
fresh env QT_QPA_PLATFORM=offscreen "$build_dir/bin/vl_themes_bench"
fresh env QT_QPA_PLATFORM=offscreen "$build_dir/bin/vl_scanning_bench"
fresh env QT_QPA_PLATFORM=offscreen "$build_dir/bin/vl_submission_bench"
fresh env QT_QPA_PLATFORM=offscreen "$build_dir/bin/vl_growth_bench"
fresh "$here/bench/agent/agent_idle.sh" "$build_dir/bin" "$build_dir/bin/vl_minimal_tray" "${AGENT_IDLE_SECONDS:-600}"
fresh "$here/bench/burn/burn_bench.sh" "$build_dir/bin"
