#!/usr/bin/env bash
# Sets up, builds and runs the game; every argument goes to sharkgame.
# Build output goes to stderr so that the game's own output stays clean.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
(
  cd "$here"
  scripts/setup.sh >&2
  cmake --preset default >&2
  cmake --build --preset default -j "$(nproc)" --target sharkgame >&2
)
exec "$here/build/default/sharkgame" "$@"
