#!/usr/bin/env bash
# The demo's desktop on the virtual display: a notification area (trayer) for the agent's tray icon,
# then the program given, whose run ends the session.
set -u
if command -v trayer >/dev/null; then
  trayer --edge top --align right --widthtype request --height 24 --transparent false --tint 0xdfe6ee &
  trayer_pid=$!
  sleep 1
fi
"$@"
status=$?
[ -n "${trayer_pid:-}" ] && kill "$trayer_pid" 2>/dev/null
exit $status
