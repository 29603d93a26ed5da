#!/usr/bin/env bash
# Sets up a fresh machine, builds, runs the reference service with a demo account and its FTP space on
# loopback, and opens Vellora against it. Ctrl-C stops the service.
# With a display, Vellora opens for you (log in as demo / demo). Without one, Vellora runs under Xvfb,
# logs in with the demo account, saves a picture of every page it can reach, enters and reopens a
# tribute, previews and chooses themes, scans, submits the tribute, has the service produce it, lets
# the tray agent download it, burns its DVD file with VelloraBurn to a file that plays the drive from
# the Burn page the agent's balloon opens, and closes. (tests/journey runs the same tour and checks every step's result.)
#   DEMO_ONESHOT=1           stop after Vellora instead of serving on.
#   DEMO_SCREENSHOTS=<dir>   where the pictures go (default: build/demo-screenshots).
#   DEMO_HEADLESS=1          take the pictures under Xvfb even when a display is available.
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
seeded=$("$bin/vellora-refservice" seed-demo --data "$data")
echo "$seeded"
# The service produces the seeded tribute: its DVD file and artwork wait in its Completed_Tribute folder.
demo_project=$(sed -n 's/^demo project: \([0-9]*\).*/\1/p' <<<"$seeded")
"$bin/vellora-refservice" complete --data "$data" --user demo --project "$demo_project"

# The programs in the build folder find the service, its update files and the key that checks the
# updater's signature through their install.cfg.
"$here/scripts/install-cfg.sh" "$http_port" "$ftp_port" "$data" > "$bin/install.cfg"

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

# Vellora keeps its machine state (settings registry, locks) apart from the user's own.
demo_machine="$build_dir/demo-machine"
rm -rf "$demo_machine"
mkdir -p "$demo_machine/config" "$demo_machine/runtime"
export VELLORA_CONFIG_HOME="$demo_machine/config" VELLORA_RUNTIME_DIR="$demo_machine/runtime"
# Scanning uses the scanner library's software test scanner ("frontend-tester"; its feeder gives 10 pages).
export SANE_CONFIG_DIR="$here/scripts/demo-sane"

# A stand-in for the desktop's document opener in the unattended run: it records what it was given in
# $VELLORA_STANDIN_RECORD instead of opening it. Burn uses VelloraBurn (a test drive in the tour).
export VELLORA_STANDIN_RECORD="$demo_machine/standin-calls.txt"

# The production service's turn in the unattended run: the tour has the service produce the tribute
# it just submitted, DVD file last, so that the agent's balloon offers to burn it.
producer="$demo_machine/producer"
cat > "$producer" <<SH
#!/bin/sh
exec "$bin/vellora-refservice" complete --data "$data" --user demo --project "\$1" --dvd-last
SH
chmod +x "$producer"

if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] || [ "${DEMO_HEADLESS:-0}" = 1 ]; then
  shots=${DEMO_SCREENSHOTS:-$build_dir/demo-screenshots}
  [ -z "${DEMO_SCREENSHOTS:-}" ] && rm -rf "$shots"  # only our own default folder is emptied
  echo "No display: running Vellora under Xvfb; pictures of its pages go to $shots"
  # A newer version on the service: the unattended run is offered the update and answers No.
  "$bin/vellora-refservice" publish-update --data "$data" --version 3.22 >/dev/null
  # A sound output that plays into nothing, so the theme previews can play sound and video.
  pulse_dir="$demo_machine/pulse"
  mkdir -m 700 -p "$pulse_dir"
  if command -v pulseaudio >/dev/null; then
    XDG_RUNTIME_DIR="$pulse_dir" HOME="$pulse_dir" pulseaudio -n --daemonize=no --exit-idle-time=-1 \
      --use-pid-file=no -L module-null-sink -L module-native-protocol-unix >"$pulse_dir/log" 2>&1 &
    pulse_pid=$!
    trap 'kill $pulse_pid 2>/dev/null; kill $service_pid 2>/dev/null; wait $service_pid 2>/dev/null || true' EXIT
    export PULSE_SERVER="unix:$pulse_dir/pulse/native"
    for _ in $(seq 25); do [ -S "$pulse_dir/pulse/native" ] && break; sleep 0.2; done
  fi
  tour_status=0
  VELLORA_DEMO_SCREENSHOTS="$shots" VELLORA_DEMO_USER=demo VELLORA_DEMO_PASSWORD=demo \
    VELLORA_DEMO_TRIBUTES="$demo_machine/Tributes" VELLORA_DEMO_PRODUCER="$producer" \
    PATH="$here/scripts/standins:$PATH" timeout 240 xvfb-run -a -s "-screen 0 1280x800x24" "$here/scripts/demo-desktop.sh" "$bin/Vellora" 2>&1 |
    { grep -v -e '^QStandardPaths' -e 'X11 connection broke' -e 'systemTrayWindowChanged' || true; } || tour_status=$?
  echo "Screenshots in $shots:"
  ls -1 "$shots" 2>/dev/null | sed 's/^/  /'
  echo "The desktop stand-in recorded:"
  sed 's/^/  /' "$VELLORA_STANDIN_RECORD" 2>/dev/null || echo "  (nothing)"
  echo "What the service recorded for the demo account's projects and the downloads reported (each file under its own id):"
  "$bin/vellora-refservice" show --data "$data" --user demo | sed -n '/^projects:/,/^orders:/p' | sed '$d;s/^/  /'
  echo "Orders the service recorded for the demo account:"
  "$bin/vellora-refservice" show --data "$data" --user demo | sed -n '/^orders:/,/^mails:/p' | sed '$d;s/^/  /'
else
  echo "Opening Vellora (log in as demo / demo). Burn starts VelloraBurn, which lists this machine's"
  echo "disc burners; without one, try it on a file that plays the drive:"
  echo "  $bin/VelloraBurn --drive stdio:/tmp/test-disc.img <DVD image file>"
  "$bin/Vellora" &
fi

if [ "${tour_status:-0}" != 0 ]; then
  echo "The unattended tour failed (exit status $tour_status$([ "$tour_status" = 124 ] && echo ', out of time'))." >&2
  exit "$tour_status"
fi
if [ "${DEMO_ONESHOT:-0}" = 1 ]; then exit 0; fi
echo "Serving; press Ctrl-C to stop."
wait $service_pid
