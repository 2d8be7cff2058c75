#!/usr/bin/env bash
# Stops a server started by firebird-server-start.sh and removes its folder.
set -uo pipefail
root=${1:?usage: firebird-server-stop.sh ROOT}
case "$root" in */korvel-fbserver.*) ;; *) echo "firebird-server-stop: not a server folder: $root" >&2; exit 1 ;; esac
if [ -f "$root/server.pid" ]; then
  pid=$(cat "$root/server.pid")
  kill "$pid" 2>/dev/null
  for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -9 "$pid" 2>/dev/null
fi
rm -rf "$root"
