#!/usr/bin/env bash
# Runs inside the virtual desktop that agent_idle.sh starts: a notification area, the agent and the
# minimal tray program side by side. Samples both programs' resident memory every 5 seconds; at the
# end prints the median with its range, the peak, the CPU seconds each used while waiting (and those of
# the agent's transfer helpers, which run only during its checks), the private and proportional
# memory, and where the agent's memory goes beyond the minimal program's, mapping by mapping.
#   idle_session.sh <agent program> <minimal tray program> <seconds> <agent's config home> <runtime dir>
set -euo pipefail
export LC_ALL=C
agent_program=$1 minimal_program=$2 seconds=$3
here=$(cd "$(dirname "$0")" && pwd)

trayer --edge top --align right --widthtype request --height 24 &
tray=$!
sleep 1
VELLORA_CONFIG_HOME=$4 VELLORA_RUNTIME_DIR=$5 "$agent_program" &
agent=$!
"$minimal_program" &
minimal=$!
trap 'kill $agent $minimal $tray 2>/dev/null || true' EXIT
sleep 3

cpu() { awk -v tick="$(getconf CLK_TCK)" '{ printf "%.2f", ($14 + $15) / tick }' "/proc/$1/stat"; }
# The CPU of a program's children that have ended (the agent's transfer helpers).
children_cpu() { awk -v tick="$(getconf CLK_TCK)" '{ printf "%.2f", ($16 + $17) / tick }' "/proc/$1/stat"; }
rss() { awk '/VmRSS/ { printf "%.1f\n", $2 / 1024 }' "/proc/$1/status"; }
# "median M MB (range L – H), peak P MB" of the samples in a file, one a line.
summary() {
  sort -n "$1" | awk '{ v[NR] = $1 } END {
    m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    printf "median %.1f MB (range %.1f – %.1f)", m, v[1], v[NR] }'
}

samples=$(mktemp -d)
start_agent=$(cpu $agent) start_minimal=$(cpu $minimal) start_helpers=$(children_cpu $agent)
for _ in $(seq $((seconds / 5))); do
  sleep 5
  rss $agent >>"$samples/agent"
  rss $minimal >>"$samples/minimal"
done
peak() { awk '/VmHWM/ { printf "%.1f", $2 / 1024 }' "/proc/$1/status"; }
used() { echo "$1 $2" | awk '{ printf "%.2f", $1 - $2 }'; }
echo "over $seconds s, RSS sampled every 5 s:"
echo "  agent      $(summary "$samples/agent"), peak $(peak $agent) MB, CPU $(used "$(cpu $agent)" "$start_agent") s"
echo "  minimal    $(summary "$samples/minimal"), peak $(peak $minimal) MB, CPU $(used "$(cpu $minimal)" "$start_minimal") s"
echo "  the agent's transfer helpers (while checking): CPU $(used "$(children_cpu $agent)" "$start_helpers") s"

# Shared library pages count whole in each program's RSS; what is its own alone is its private memory.
own() { awk '/^Pss:/ { p += $2 } /^Private_(Clean|Dirty):/ { o += $2 } END { printf "private %.1f MB, proportional %.1f MB", o / 1024, p / 1024 }' "/proc/$1/smaps"; }
echo "  agent      $(own $agent)"
echo "  minimal    $(own $minimal)"
echo "where the agent's resident memory goes beyond the minimal program's (kB, differences over 100 kB):"
awk -f "$here/rss_by_mapping.awk" "/proc/$agent/smaps" | sort -k2 >"$samples/agent.map"
awk -f "$here/rss_by_mapping.awk" "/proc/$minimal/smaps" | sort -k2 >"$samples/minimal.map"
join -1 2 -2 2 -a 1 -a 2 -e 0 -o 0,1.1,2.1 "$samples/agent.map" "$samples/minimal.map" >"$samples/both"
printf "%8s %8s %8s  %s\n" agent minimal more mapping
awk '{ d = $2 - $3; if (d > 100 || d < -100) printf "%8d %8d %+8d  %s\n", $2, $3, d, $1 }' "$samples/both" | sort -k3 -n -r
awk '{ a += $2; m += $3 } END { printf "%8d %8d %+8d  all mappings\n", a, m, a - m }' "$samples/both"
rm -rf "$samples"
