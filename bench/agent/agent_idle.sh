#!/usr/bin/env bash
# The agent's cost while it waits: the agent (checking the reference service every minute) and a
# minimal tray program run side by side on one virtual desktop with a notification area; at the end
# their resident memory and the CPU seconds each used are compared.
#   agent_idle.sh <program folder> <minimal tray program> [seconds (default 600)]
set -euo pipefail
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
cp "$bin/VelloraAgent" "$app/"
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

cat >"$work/session.sh" <<SH
#!/usr/bin/env bash
trayer --edge top --align right --widthtype request --height 24 &
sleep 1
VELLORA_CONFIG_HOME="$work/config" VELLORA_RUNTIME_DIR="$work/runtime" "$app/VelloraAgent" &
agent=\$!
"$minimal" &
minimal=\$!
sleep 3
cpu() { awk '{ printf "%.2f", (\$14 + \$15) / '"\$(getconf CLK_TCK)"' }' /proc/\$1/stat; }
rss() { awk '/VmRSS/ { printf "%.1f", \$2 / 1024 }' /proc/\$1/status; }
start_agent=\$(cpu \$agent); start_minimal=\$(cpu \$minimal)
peak_agent=0; peak_minimal=0
for _ in \$(seq $((seconds / 5))); do
  sleep 5
  peak_agent=\$(echo "\$peak_agent \$(rss \$agent)" | awk '{ print (\$2 > \$1) ? \$2 : \$1 }')
  peak_minimal=\$(echo "\$peak_minimal \$(rss \$minimal)" | awk '{ print (\$2 > \$1) ? \$2 : \$1 }')
done
echo "over $seconds s: agent      RSS now \$(rss \$agent) MB (peak \$peak_agent), CPU \$(echo \$(cpu \$agent) \$start_agent | awk '{ printf "%.2f", \$1 - \$2 }') s"
echo "over $seconds s: minimal    RSS now \$(rss \$minimal) MB (peak \$peak_minimal), CPU \$(echo \$(cpu \$minimal) \$start_minimal | awk '{ printf "%.2f", \$1 - \$2 }') s"
kill \$agent \$minimal
SH
chmod +x "$work/session.sh"
xvfb-run -a -s "-screen 0 1024x768x24" "$work/session.sh" 2>/dev/null
