#!/usr/bin/env bash
# Sets up a fresh machine, builds, and runs the reference service with a demo account and its FTP
# space on loopback, so the programs have a service to talk to. Ctrl-C stops it.
#   DEMO_ONESHOT=1  start, show the demo account's login reply, stop.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/build.sh"
build_dir=${VELLORA_BUILD_DIR:-$here/build}
bin="$build_dir/bin"
data="$build_dir/demo-data"
http_port=${DEMO_HTTP_PORT:-8765}
ftp_port=${DEMO_FTP_PORT:-8721}

rm -rf "$data"
"$bin/vellora-refservice" init --data "$data"
"$bin/vellora-refservice" seed-demo --data "$data"

# The programs in the build folder find the service through their install.cfg.
cat > "$bin/install.cfg" <<CFG
[Install]
serviceBaseUrl=http://127.0.0.1:$http_port/
serviceWebPageUrl=http://127.0.0.1:$http_port/index.php?loc=5
CFG

"$bin/vellora-refservice" serve --data "$data" --http-port "$http_port" --ftp-port "$ftp_port" &
service_pid=$!
trap 'kill $service_pid 2>/dev/null; wait $service_pid 2>/dev/null || true' EXIT

for _ in $(seq 50); do
  curl -s -o /dev/null "http://127.0.0.1:$http_port/" && break
  sleep 0.2
done

echo
echo "Reference service: http://127.0.0.1:$http_port/   FTP space: 127.0.0.1:$ftp_port"
echo "Demo account: user 'demo', password 'demo'   (data folder: $data)"
echo "Full login reply of get_user_data2.php:"
curl -s --data '&u=demo&p=demo' "http://127.0.0.1:$http_port/get_user_data2.php" | sed 's/^/  | /'
echo

if [ "${DEMO_ONESHOT:-0}" = 1 ]; then exit 0; fi
echo "Serving; press Ctrl-C to stop."
wait $service_pid
