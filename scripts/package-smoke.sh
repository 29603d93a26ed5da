#!/usr/bin/env bash
# Builds the Debian package, installs it with apt-get as a user would, and starts the installed Vellora
# under Xvfb against the reference service: the unattended tour logs in, walks every page, submits a
# tribute, has the service produce it and burns it from the agent's balloon with the installed VelloraBurn
# to a file that plays the drive (a stand-in records the document opener). Run as root (or with sudo): installing needs it. The program
# itself runs as an ordinary user (root runs it as `nobody`) with a fresh home, so its read-only program
# folder sends its settings, logs and catalogue to that user's ~/.local/share/vellora/.
#   PACKAGE_SMOKE_KEEP=1   leave the package installed afterwards.
# Ends with status 0 only when every check passed.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh"
build_dir=${VELLORA_BUILD_DIR:-$here/build}
export CCACHE_DIR=${CCACHE_DIR:-$here/.ccache}
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)

# Root runs the service and the tour as `nobody`, straight from this checkout: it must be readable by all.
if [ "$(id -u)" -eq 0 ] && ! setpriv --reuid=nobody --regid=nogroup --clear-groups \
    test -r "$here/refservice/ftp_server.py" -a -x "$here/scripts/demo-desktop.sh"; then
  echo "The user nobody cannot reach $here: put the checkout where every user can read it (for example" >&2
  echo "under /opt or /tmp), or run this script as an ordinary user with sudo rights." >&2
  exit 1
fi

cmake -S "$here" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build_dir" -j"${VELLORA_JOBS:-2}" --target Vellora VelloraAgent VelloraHook VelloraBurn vellora-refservice
(cd "$build_dir" && cpack -G DEB -B "$build_dir/package" >/dev/null)
deb=$(ls -t "$build_dir"/package/vellora_*.deb | head -1)
echo "Package: $deb"
dpkg-deb -f "$deb" Package Version Architecture Depends Recommends | sed 's/^/  /'

export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get install -y -qq "$deb" >/dev/null
program_dir=/usr/lib/vellora

failures=0
check() {  # check <description> <command...>
  local what=$1
  shift
  if "$@"; then echo "  ok    $what"; else echo "  FAIL  $what"; failures=$((failures + 1)); fi
}

smoke=$(mktemp -d /tmp/vellora-smoke.XXXXXX)
service_pid=
cleanup() {
  [ -n "$service_pid" ] && kill "$service_pid" 2>/dev/null && wait "$service_pid" 2>/dev/null
  "${sudo_cmd[@]}" rm -f "$program_dir/install.cfg"
  if [ "${PACKAGE_SMOKE_KEEP:-0}" != 1 ]; then
    "${sudo_cmd[@]}" apt-get remove -y -qq vellora >/dev/null
  fi
  "${sudo_cmd[@]}" rm -rf "$smoke"
}
trap cleanup EXIT

# An ordinary desktop user with an empty home; the service runs as that user too, so that the tour's
# producer (the service's turn between submission and download) may write the service's data.
user_home="$smoke/home"
mkdir -p "$user_home" "$smoke/run" "$smoke/shots" "$smoke/service" "$smoke/standins"
chmod 755 "$smoke"
chmod 700 "$smoke/run"
run_as=()
if [ "$(id -u)" -eq 0 ]; then
  chown nobody:nogroup "$user_home" "$smoke/run" "$smoke/shots" "$smoke/service" "$smoke/standins"
  run_as=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
# The desktop's document opener is a stand-in that records what it is given.
standin_record="$smoke/standins/calls.txt"

# The reference service with the demo account, its FTP space and a completed tribute to download.
bin="$build_dir/bin"
data="$smoke/service/data"
http_port=${SMOKE_HTTP_PORT:-18765}
ftp_port=${SMOKE_FTP_PORT:-18721}
service() { "${run_as[@]}" "$bin/vellora-refservice" "$@"; }
service init --data "$data" >/dev/null
seeded=$(service seed-demo --data "$data")
demo_project=$(sed -n 's/^demo project: \([0-9]*\).*/\1/p' <<<"$seeded")
service complete --data "$data" --user demo --project "$demo_project" >/dev/null
recorded() { service show --data "$data" --user demo | sed -n "s/^$1: //p"; }
projects_before=$(recorded projects)
"${run_as[@]}" "$bin/vellora-refservice" serve --data "$data" --http-port "$http_port" --ftp-port "$ftp_port" \
  >"$smoke/service.log" 2>&1 &
service_pid=$!
for _ in $(seq 50); do
  curl -s -o /dev/null "http://127.0.0.1:$http_port/" && break
  sleep 0.2
done
producer="$smoke/service/producer"
cat >"$producer" <<SH
#!/bin/sh
exec "$bin/vellora-refservice" complete --data "$data" --user demo --project "\$1" --dvd-last
SH
chmod 755 "$producer"

# The installation settings are the administrator's: they stay in the program folder.
"$here/scripts/install-cfg.sh" "$http_port" "$ftp_port" "$data" | "${sudo_cmd[@]}" tee "$program_dir/install.cfg" >/dev/null

echo "Starting the installed Vellora (vellora on PATH) under Xvfb:"
status=0
env -i PATH="$here/scripts/standins:/usr/bin:/bin" HOME="$user_home" XDG_RUNTIME_DIR="$smoke/run" LANG=C.UTF-8 \
  SANE_CONFIG_DIR="$here/scripts/demo-sane" VELLORA_DEMO_SCREENSHOTS="$smoke/shots" \
  VELLORA_DEMO_USER=demo VELLORA_DEMO_PASSWORD=demo VELLORA_DEMO_TRIBUTES="$user_home/Tributes" \
  VELLORA_DEMO_PRODUCER="$producer" \
  VELLORA_STANDIN_RECORD="$standin_record" \
  "${run_as[@]}" timeout 300 xvfb-run -a -s "-screen 0 1280x800x24" "$here/scripts/demo-desktop.sh" vellora \
  >"$smoke/vellora.log" 2>&1 || status=$?
grep -E '^\[(error|page after start|agent|produced|burn)' "$smoke/vellora.log" | sed 's/^/  /' || true

echo "Checks:"
user_data="$user_home/.local/share/vellora"
shots=$(ls "$smoke/shots" | wc -l)
check "Vellora ran its tour and ended normally (status $status)" test "$status" -eq 0
check "it pictured the login and the pages it reached ($shots pictures)" \
  bash -c "ls '$smoke/shots' | grep -q login && [ $shots -ge 10 ]"
for file in vl.cfg log.log Tributes3.dat Temp; do
  check "the user's program-data folder holds $file" test -e "$user_data/$file"
done
check "nothing was written into the program folder" \
  bash -c "diff <(find '$program_dir' -mindepth 1 ! -name install.cfg | sort) \
                <(dpkg -L vellora | grep '^$program_dir/' | sort)"
registry="$user_home/.config/vellora/registry.reg"
check "the settings name the program folder" grep -q "^Path=s:$program_dir/$" "$registry"
check "the scanner-button registration names the installed program" grep -q "=s:$program_dir/Vellora$" "$registry"
check "the service recorded the submitted tribute" test "$(recorded projects)" -gt "$projects_before"
check "the service recorded the downloads" test "$(recorded downloads)" -gt 0
check "VelloraBurn is installed beside Vellora" test -x "$program_dir/VelloraBurn"
check "scanbd's configuration includes Vellora's button snippet" \
  bash -c "[ -f /etc/scanbd/scanner.d/vellora.conf ] && grep -qx 'include(scanner.d/vellora.conf)' /etc/scanbd/scanbd.conf"
check "the snippet's action script is in scanbd's script folder and runs" \
  bash -c "grep -q 'script = \"vellora-scan-button\"' /etc/scanbd/scanner.d/vellora.conf && \
           [ -x /etc/scanbd/scripts/vellora-scan-button ] && sh -n /etc/scanbd/scripts/vellora-scan-button"
check "scanbd's own user may run the action's session half, and sudo accepts the rule" \
  bash -c "[ \"\$(stat -c %a /etc/sudoers.d/vellora-scan-button)\" = 440 ] && \
           { ! command -v visudo >/dev/null || visudo -cqf /etc/sudoers.d/vellora-scan-button; }"
check "VelloraBurn burnt the downloaded DVD file to the test drive" \
  grep -q '^\[burn\] the test disc holds Tribute_DVD.iso exactly' "$smoke/vellora.log"

if ((failures)); then
  echo "$failures check(s) failed; Vellora's output:"
  sed 's/^/  | /' "$smoke/vellora.log" | tail -60
  exit 1
fi
echo "The installed package works."
