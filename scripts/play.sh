#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game in a window with the demo content.
# Arguments go to the game (see `beatduel --help`).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh"
build="${BUILD_DIR:-$root/build}"
BUILD_DIR="$build" "$root/scripts/build.sh" -DBEATDUEL_TESTS=OFF -DBEATDUEL_BENCH=OFF
exec "$build/src/app/beatduel" "$@"
