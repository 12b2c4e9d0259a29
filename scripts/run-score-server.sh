#!/usr/bin/env bash
# A score server to try on this machine: a throwaway PostgreSQL cluster, the demo content's
# charts loaded, the API on 127.0.0.1 (PORT, 8080 by default) and one verification worker.
# Ctrl-C stops everything and removes the cluster. Builds first when the server is not built.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
port="${PORT:-8080}"
bin="$build/server/beatduel-server"
if [[ ! -x "$bin" || ! -f "$build/content/content.json" ]]; then
  "$root/scripts/install-deps.sh"
  BUILD_DIR="$build" "$root/scripts/build.sh"
fi

stack="$(mktemp -d /tmp/beatduel-score-stack-XXXXXX)"
# The cluster may run as another user (postgres, when this runs as root): it must reach its folder.
chmod 755 "$stack"
pids=()
cleanup() {
  trap - EXIT INT TERM
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  "$root/server/scripts/throwaway-postgres.sh" stop "$stack/postgres" || true
  rm -rf "$stack"
  echo "score server stopped"
}
trap cleanup EXIT INT TERM

"$root/server/scripts/throwaway-postgres.sh" start "$stack/postgres"
database="host=$stack/postgres user=beatduel dbname=postgres"
"$bin" charts --content "$build/content" --database "$database"
mkdir -p "$stack/data"
"$bin" worker --content "$build/content" --data "$stack/data" --database "$database" &
pids+=($!)
"$bin" serve --listen "127.0.0.1:$port" --database "$database" &
pids+=($!)
echo "score server on http://127.0.0.1:$port/ (set it as the game's Online server); Ctrl-C stops it"
wait -n "${pids[@]}"
