#!/usr/bin/env bash
# Starts a private Firebird server for the remote-path tests: its own root
# folder (configuration, security database, lock files) under a fresh temporary
# folder, a free port on 127.0.0.1 and a SYSDBA password generated for this run.
# The packaged server and its configuration are never touched.
#
# Prints KEY=VALUE lines on success: HOST, PORT, PASSWORD, ROOT (the folder that
# firebird-server-stop.sh takes), DATABASE_DIR (where the server may create
# databases). Exits non-zero with a message on stderr when the server cannot start.
set -euo pipefail

fail() { echo "firebird-server-start: $*" >&2; exit 1; }

server=${FIREBIRD_SERVER_BINARY:-/usr/sbin/firebird}
[ -x "$server" ] || fail "no Firebird server binary at $server (package firebird3.0-server)"
dist=""
for d in /usr/lib/*/firebird/3.0 /usr/lib/firebird/3.0 /opt/firebird; do
  if [ -f "$d/firebird.msg" ] && [ -d "$d/plugins" ]; then dist=$d; break; fi
done
[ -n "$dist" ] || fail "no Firebird 3 root folder (firebird.msg and plugins) found"
isql=$(command -v isql-fb || true)
[ -n "$isql" ] || fail "isql-fb not found (package firebird3.0-utils)"

root=$(mktemp -d "${TMPDIR:-/tmp}/korvel-fbserver.XXXXXX")
mkdir -p "$root/lock" "$root/tmp" "$root/databases"
for item in plugins intl UDF firebird.msg plugins.conf fbtrace.conf; do
  [ -e "$dist/$item" ] && ln -s "$dist/$item" "$root/$item"
done
: > "$root/databases.conf"

port=$(/usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1]); s.close()')
password=$(head -c 32 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 20)
[ ${#password} -ge 12 ] || fail "could not generate a password"

cat > "$root/firebird.conf" <<CONF
RemoteServicePort = $port
RemoteBindAddress = 127.0.0.1
SecurityDatabase = $root/security3.fdb
AuthServer = Srp
UserManager = Srp
WireCrypt = Enabled
ServerMode = Super
# As README asks of a deployment's server, and as the embedded engine runs.
GCPolicy = cooperative
DatabaseAccess = Full
UdfAccess = None
CONF

export FIREBIRD="$root" FIREBIRD_LOCK="$root/lock" FIREBIRD_TMP="$root/tmp"

# The security database: created through the embedded engine, then SYSDBA is
# added by the SRP user manager, which creates its tables on first use.
"$isql" -q >"$root/setup.log" 2>&1 <<SQL || fail "could not create the security database: $(cat "$root/setup.log")"
create database '$root/security3.fdb' user SYSDBA;
SQL
"$isql" -q -user SYSDBA "$root/security3.fdb" >>"$root/setup.log" 2>&1 <<SQL || fail "could not create SYSDBA: $(cat "$root/setup.log")"
create user SYSDBA password '$password';
commit;
SQL
grep -q "Statement failed" "$root/setup.log" && fail "security database set-up failed: $(cat "$root/setup.log")"

nohup "$server" >"$root/server.log" 2>&1 </dev/null &
echo $! > "$root/server.pid"

for _ in $(seq 1 100); do
  if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
    echo "HOST=127.0.0.1"
    echo "PORT=$port"
    echo "PASSWORD=$password"
    echo "ROOT=$root"
    echo "DATABASE_DIR=$root/databases"
    exit 0
  fi
  kill -0 "$(cat "$root/server.pid")" 2>/dev/null || fail "the server exited: $(cat "$root/server.log")"
  sleep 0.1
done
kill "$(cat "$root/server.pid")" 2>/dev/null || true
fail "the server did not listen on 127.0.0.1:$port within 10 s: $(cat "$root/server.log")"
