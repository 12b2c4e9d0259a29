#!/usr/bin/env bash
# A PostgreSQL cluster that lives in one folder and goes with it, for the tests and the local
# stack: `start DIR [PORT]` makes a new cluster in DIR (any old one there is stopped and wiped)
# and starts it listening on the socket in DIR, and on 127.0.0.1:PORT when a port is given;
# `stop DIR` stops it and removes DIR. Connect with `host=DIR user=beatduel dbname=postgres`.
# As root the cluster runs as the postgres user (PostgreSQL refuses to run as root).
set -euo pipefail
command="${1:-}"
dir="${2:-}"
port="${3:-}"
[[ -n "$command" && -n "$dir" ]] || { echo "usage: $0 start|stop DIR [PORT]" >&2; exit 2; }

bindir="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)"
[[ -x "$bindir/pg_ctl" ]] || { echo "$0: PostgreSQL's server is not installed (Debian: postgresql)" >&2; exit 1; }
as_owner=()
if [[ $(id -u) -eq 0 ]]; then as_owner=(runuser -u postgres --); fi

stop() {
  if [[ -f "$dir/data/postmaster.pid" ]]; then
    "${as_owner[@]}" "$bindir/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
}

case "$command" in
  start)
    stop
    rm -rf "$dir"
    mkdir -p "$dir"
    chmod 700 "$dir"
    [[ ${#as_owner[@]} -gt 0 ]] && chown postgres "$dir"
    "${as_owner[@]}" "$bindir/initdb" -D "$dir/data" -U beatduel -A trust -E UTF8 --no-sync >"$dir/initdb.log" 2>&1 ||
      { cat "$dir/initdb.log" >&2; exit 1; }
    listen="''"
    [[ -n "$port" ]] && listen="127.0.0.1 -p $port"
    # Throwaway data: no fsync; enough connections for several API instances and workers.
    "${as_owner[@]}" "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w \
      -o "-k $dir -c listen_addresses=$listen -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=300" \
      start >/dev/null || { cat "$dir/server.log" >&2; exit 1; }
    # Tests and the local stack may run as another user than the cluster's owner.
    chmod 755 "$dir"
    ;;
  stop)
    stop
    rm -rf "$dir"
    ;;
  *)
    echo "usage: $0 start|stop DIR [PORT]" >&2
    exit 2
    ;;
esac
