#!/usr/bin/env bash
# VelloraBurn against the distribution's command-line burner (xorriso's cdrecord emulation), both
# writing the same DVD-sized ISO 9660 image to a file that plays the drive. Runs alternate, each side
# BURN_BENCH_RUNS times (default 3); prints every run and the medians with their ranges. Goals: a write
# rate of at least 0.95 x the rival's, the check after the write within 2 x the write time, peak memory
# under 100 MB.
#   burn_bench.sh <program folder> [work folder]     BURN_BENCH_BYTES: image size (default 4.7 GB)
set -euo pipefail
bin=$1
bytes=${BURN_BENCH_BYTES:-4700000000}
runs=${BURN_BENCH_RUNS:-3}
# A work folder that is given keeps its image for the next run; one of our own goes with everything in it.
if [ -n "${2:-}" ]; then
  work=$2
  mkdir -p "$work"
  trap 'rm -f "$disc" "$work/log.txt" "$work/time.txt"' EXIT
else
  work=$(mktemp -d /var/tmp/vellora-burn-bench.XXXXXX)
  trap 'rm -rf "$work"' EXIT
fi
image="$work/Tribute_DVD.iso"
disc="$work/disc.img"

# The image: an ISO 9660 volume descriptor where readers look for it, then bytes that do not repeat.
if [ "$(stat -c %s "$image" 2>/dev/null || echo 0)" != "$bytes" ]; then
  echo "Writing a $bytes-byte image to $image ..."
  head -c "$bytes" /dev/urandom > "$image"
  printf '\001CD001\001' | dd of="$image" bs=1 seek=32768 conv=notrunc status=none
  printf '\377CD001\001' | dd of="$image" bs=1 seek=34816 conv=notrunc status=none
fi
cat "$image" > /dev/null  # both sides read it from the page cache

ours_write=() ours_check=() ours_mem=() theirs_write=() theirs_mem=()
for ((i = 1; i <= runs; i++)); do
  rm -f "$disc"
  # A burn that fails shows its output before the script ends (the log goes with the work folder).
  if ! QT_QPA_PLATFORM=offscreen /usr/bin/time -f '%e %M' -o "$work/time.txt" \
      "$bin/VelloraBurn" --unattended --drive "stdio:$disc" "$image" 2>"$work/log.txt" ||
    ! line=$(grep -o 'written in [0-9.]* s, checked in [0-9.]* s' "$work/log.txt"); then
    echo "run $i: VelloraBurn failed:" >&2
    cat "$work/log.txt" >&2
    exit 1
  fi
  read -r _ kb < "$work/time.txt"
  write=$(awk '{print $3}' <<<"$line") check=$(awk '{print $7}' <<<"$line")
  ours_write+=("$write") ours_check+=("$check") ours_mem+=("$kb")
  echo "run $i VelloraBurn: write $write s, check $check s, peak $((kb / 1024)) MB"

  rm -f "$disc"
  if ! /usr/bin/time -f '%e %M' -o "$work/time.txt" xorriso -as cdrecord dev="stdio:$disc" "$image" \
      >"$work/log.txt" 2>&1; then
    echo "run $i: xorriso failed:" >&2
    cat "$work/log.txt" >&2
    exit 1
  fi
  read -r elapsed kb < "$work/time.txt"
  theirs_write+=("$elapsed") theirs_mem+=("$kb")
  echo "run $i xorriso -as cdrecord: write $elapsed s, peak $((kb / 1024)) MB"
done

# "median (min-max)" of the arguments
median() { printf '%s\n' "$@" | sort -g | awk '{v[NR]=$1} END {printf "%.2f (%.2f-%.2f)", v[int((NR+1)/2)], v[1], v[NR]}'; }
mb() { awk -v b="$bytes" -v s="$1" 'BEGIN {printf "%.0f", b / 1048576 / s}'; }
ours=$(median "${ours_write[@]}") theirs=$(median "${theirs_write[@]}")
echo
echo "Image: $bytes bytes, $runs runs each, alternating"
echo "VelloraBurn write:          $ours s  = $(mb "${ours%% *}") MB/s"
echo "xorriso -as cdrecord write: $theirs s  = $(mb "${theirs%% *}") MB/s"
echo "VelloraBurn check:          $(median "${ours_check[@]}") s"
echo "Peak memory (KB): VelloraBurn $(median "${ours_mem[@]}"), xorriso $(median "${theirs_mem[@]}")"
awk -v o="${ours%% *}" -v t="${theirs%% *}" -v c="$(median "${ours_check[@]}" | cut -d' ' -f1)" \
    -v m="$(median "${ours_mem[@]}" | cut -d' ' -f1)" 'BEGIN {
  printf "rate vs rival: %.3f x (goal >= 0.95)\n", t / o
  printf "check / write: %.2f x (goal <= 2)\n", c / o
  printf "peak memory: %.0f MB (goal < 100)\n", m / 1024 }'
