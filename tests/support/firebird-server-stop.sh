#!/usr/bin/env bash
# Stops a server started by firebird-server-start.sh and removes its folder.
set -uo pipefail
root=${1:?usage: firebird-server-stop.sh ROOT}
case "$root" in */korvel-fbserver.*) ;; *) echo "firebird-server-stop: not a server folder: $root" >&2; exit 1 ;; esac
if [ -f "$root/server.pid" ]; then
  pid=$(cat "$root/server.pid")
  # The server finishes its own shutdown in a few seconds; give it ten.
  if kill "$pid" 2>/dev/null; then
    timeout 10 tail --pid="$pid" -f /dev/null 2>/dev/null
    kill -9 "$pid" 2>/dev/null
  fi
fi
rm -rf "$root"
