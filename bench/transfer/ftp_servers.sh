#!/usr/bin/env bash
# Runs the transfer benchmark against the tests' own FTP server, then against Debian's vsftpd and
# pure-ftpd, each started privately on loopback for the run: its own configuration, root folder,
# free port and account, stopped by its process id at the end. Nothing of the system's own FTP
# service is used or changed.
#
#   [FTP_SERVERS="tests vsftpd pure-ftpd"] bench/transfer/ftp_servers.sh BENCH_BINARY [benchmark arguments...]
#
# FTP_SERVERS picks which of the three servers run (all by default).
#
# The two servers are unpacked from their Debian packages by `scripts/setup.sh --bench` into
# $VELLORA_FTPD_DIR (default ~/.cache/vellora-bench-ftpd): the packages conflict with each other, and
# installing either would start a system-wide server on port 21. pure-ftpd switches to its virtual
# user's account, which takes root; without root it is skipped with a note.
set -euo pipefail
bench=$1
shift
tools=${VELLORA_FTPD_DIR:-$HOME/.cache/vellora-bench-ftpd}
vsftpd=$tools/usr/sbin/vsftpd
pureftpd=$tools/usr/sbin/pure-ftpd
purepw=$tools/usr/bin/pure-pw

# The servers keep their files in memory where there is /dev/shm: a real server is another machine,
# whose disk is not the one the clients read and write. The benchmark deletes each run's tree there.
if [ -d /dev/shm ]; then work=$(mktemp -d -p /dev/shm); else work=$(mktemp -d); fi
chmod 755 "$work"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT

free_port() { /usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }

wait_for_port() {
  for _ in $(seq 50); do
    /usr/bin/python3 -c "import socket; socket.create_connection(('127.0.0.1', $1), 0.2).close()" 2>/dev/null && return 0
    sleep 0.1
  done
  echo "the server on port $1 did not start" >&2
  return 1
}

# The servers drop to an unprivileged account when started by root.
run_as=()
owner=$(id -un)
if [ "$(id -u)" -eq 0 ]; then
  run_as=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  owner=nobody
fi

servers=" ${FTP_SERVERS:-tests vsftpd pure-ftpd} "
wanted() { [[ $servers == *" $1 "* ]]; }

if wanted tests; then "$bench" "$@"; fi

# vsftpd: anonymous login with uploads, running as the launching account, no chroot or sandbox.
# Without a chroot the server names its folders from the machine's root ("/" is not the account's
# folder): the engine's absolute remote folders are given under the account's folder.
if ! wanted vsftpd; then
  :
elif [ -x "$vsftpd" ]; then
  port=$(free_port)
  mkdir -p "$work/vsftpd/root" "$work/vsftpd/empty"
  cat >"$work/vsftpd/vsftpd.conf" <<EOF
listen=YES
listen_address=127.0.0.1
listen_port=$port
background=NO
run_as_launching_user=YES
ftp_username=$owner
anonymous_enable=YES
no_anon_password=YES
local_enable=NO
write_enable=YES
anon_root=$work/vsftpd/root
anon_upload_enable=YES
anon_mkdir_write_enable=YES
anon_other_write_enable=YES
anon_umask=022
secure_chroot_dir=$work/vsftpd/empty
seccomp_sandbox=NO
isolate=NO
isolate_network=NO
xferlog_enable=NO
EOF
  # vsftpd reads a configuration only when the account running it owns it.
  chown -R "$owner" "$work/vsftpd"
  "${run_as[@]}" "$vsftpd" "$work/vsftpd/vsftpd.conf" &
  pids+=($!)
  wait_for_port "$port"
  printf 'machine 127.0.0.1 login anonymous password bench@\n' >"$work/vsftpd.netrc"
  chmod 600 "$work/vsftpd.netrc"
  "$bench" "$@" --server "127.0.0.1:$port" --netrc "$work/vsftpd.netrc" --remote-root "$work/vsftpd/root" --server-files "$work/vsftpd/root" --label "vsftpd $("$vsftpd" -v 0>&- 2>&1 | head -1 | awk '{print $NF}')"
else
  echo "vsftpd not found in $tools: run scripts/setup.sh --bench" >&2
fi

# pure-ftpd: one virtual user in its own password database, chrooted into its folder.
if ! wanted pure-ftpd; then
  :
elif [ -x "$pureftpd" ] && [ "$(id -u)" -eq 0 ]; then
  port=$(free_port)
  mkdir -p "$work/pureftpd/root"
  chown "$owner" "$work/pureftpd/root"
  password=$(head -c 12 /dev/urandom | base64 | tr -d '/+=')
  printf '%s\n%s\n' "$password" "$password" |
    "$purepw" useradd bench -u "$owner" -g "$(id -gn "$owner")" -d "$work/pureftpd/root" \
      -f "$work/pureftpd/passwd" -m -F "$work/pureftpd/passwd.pdb" >/dev/null
  # pure-pw hashes with argon2id at 255 passes: each login then takes the server about 2.5 s, which
  # both clients would pay on every run and which would hide what the clients do. A SHA-512 crypt
  # hash of the same password logs in at once.
  hash=$(openssl passwd -6 "$password")
  awk -F: -v OFS=: -v hash="$hash" '$1 == "bench" { $2 = hash } { print }' "$work/pureftpd/passwd" >"$work/pureftpd/passwd.new"
  mv "$work/pureftpd/passwd.new" "$work/pureftpd/passwd"
  "$purepw" mkdb "$work/pureftpd/passwd.pdb" -f "$work/pureftpd/passwd"
  "$pureftpd" -S "127.0.0.1,$port" -l "puredb:$work/pureftpd/passwd.pdb" -E -H -A &
  pids+=($!)
  wait_for_port "$port"
  printf 'machine 127.0.0.1 login bench password %s\n' "$password" >"$work/pureftpd.netrc"
  chmod 600 "$work/pureftpd.netrc"
  "$bench" "$@" --server "127.0.0.1:$port" --netrc "$work/pureftpd.netrc" --server-files "$work/pureftpd/root" --label "pure-ftpd"
elif [ -x "$pureftpd" ]; then
  echo "pure-ftpd skipped: its logins switch accounts, which takes root" >&2
else
  echo "pure-ftpd not found in $tools: run scripts/setup.sh --bench" >&2
fi
