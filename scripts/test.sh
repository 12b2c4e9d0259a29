#!/usr/bin/env bash
# Checks that includes keep to the house plan, installs what is missing, builds (warnings are
# errors) and runs every test.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/.ci/include-check"
"$root/.ci/run-settings-check"
"$root/scripts/install-deps.sh"
build="${BUILD_DIR:-$root/build}"
BUILD_DIR="$build" "$root/scripts/build.sh" -DBEATDUEL_WERROR=ON -DBEATDUEL_TESTS=ON "$@"
cd "$build"
ctest --output-on-failure -j "$(nproc)" --timeout 600
