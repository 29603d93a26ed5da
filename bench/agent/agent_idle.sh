#!/usr/bin/env bash
# The agent's cost while it waits: the agent (checking the reference service every minute) and a
# minimal tray program run side by side on one virtual desktop with a notification area
# (idle_session.sh); their resident memory and the CPU seconds each used are compared, and the
# agent's memory beyond the minimal program's is shown mapping by mapping.
#   agent_idle.sh <program folder> <minimal tray program> [seconds (default 600)]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bin=$(cd "$1" && pwd)
minimal=$2
seconds=${3:-600}
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT

data="$work/data"
"$bin/vellora-refservice" init --data "$data" >/dev/null
printf 'password=bench\nftp-password=bench\n' | "$bin/vellora-refservice" add-account --data "$data" --user bench \
  --password-file - --ftp-user bench >"$work/uid"
http_port=$(( 20000 + RANDOM % 20000 ))
"$bin/vellora-refservice" serve --data "$data" --http-port "$http_port" --ftp-port 0 >/dev/null 2>&1 &
sleep 1

# A private program folder and machine: the account the main program would have stored, a check
# every minute.
app="$work/app"
mkdir -p "$app/artwork" "$work/config" "$work/runtime" "$work/Tributes"
cp "$bin/VelloraAgent" "$bin/VelloraAgentHelper" "$app/"
cp "$bin"/artwork/tray_*.png "$bin/artwork/vellora.png" "$app/artwork/"
printf '[Install]\nserviceBaseUrl=http://127.0.0.1:%s/\n' "$http_port" >"$app/install.cfg"
printf '[Data]\nDir=%s/\nCheckInterval=1\n' "$work/Tributes" >"$app/vl.cfg"
cat >"$work/config/registry.reg" <<REG
[\\Software\\Quillet]
ui=i:$(cat "$work/uid")
P=s:bench

[\\Software\\Vellora]
Path=s:$app/
REG

xvfb-run -a -s "-screen 0 1024x768x24" "$here/idle_session.sh" "$app/VelloraAgent" "$minimal" "$seconds" \
  "$work/config" "$work/runtime" 2>/dev/null
