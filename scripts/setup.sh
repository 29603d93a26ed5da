#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the demo need (with --bench, also what the
# benchmarks compare against). Safe to run again.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config git curl
  qt6-base-dev qt6-multimedia-dev libqt6opengl6-dev
  libcurl4-openssl-dev libcpp-httplib-dev libsqlite3-dev libsodium-dev
  libjpeg62-turbo-dev libsane-dev sane-utils
  libgtest-dev libgmock-dev libbenchmark-dev
  python3 python3-pyftpdlib
  xvfb xauth trayer gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  pulseaudio  # the demo's sound output under Xvfb (a null sink), so theme previews play
  libglib2.0-bin  # gio: a test starts the agent's autostart entry as a session would
  libburn-dev  # VelloraBurn
  xorriso  # reads back the reference service's disc images in tests; the burner benchmark's rival
  scanbd  # the scanner-button daemon whose action the package installs
)
# The benchmarks compare against command-line tools of their own.
[ "${1:-}" = --bench ] && packages+=(libvips-tools libjpeg-turbo-progs libwrap0 libcap2 libpam0g time)
# The README's pictures are the demo's, scaled down.
[ "${1:-}" = --docs ] && packages+=(imagemagick)
# The fuzzers need clang with its sanitizer and libFuzzer runtimes.
[ "${1:-}" = --fuzz ] && packages+=(clang libclang-rt-14-dev)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The transfer benchmark also runs against vsftpd and pure-ftpd. Their packages conflict with each
# other and would start a system-wide server on port 21, so both are unpacked into a folder of their
# own instead, where bench/transfer/ftp_servers.sh starts them privately (libraries above).
if [ "${1:-}" = --bench ]; then
  ftpd_dir=${VELLORA_FTPD_DIR:-$HOME/.cache/vellora-bench-ftpd}
  if [ ! -x "$ftpd_dir/usr/sbin/vsftpd" ] || [ ! -x "$ftpd_dir/usr/sbin/pure-ftpd" ]; then
    debs=$(mktemp -d)
    (cd "$debs" && apt-get download -qq vsftpd pure-ftpd 2>/dev/null)
    mkdir -p "$ftpd_dir"
    for deb in "$debs"/*.deb; do dpkg-deb -x "$deb" "$ftpd_dir"; done
    rm -rf "$debs"
  fi
fi
