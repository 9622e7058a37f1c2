#!/usr/bin/env bash
# Sets up, builds and runs the game; every argument goes to sharkgame.
# Build output goes to stderr so that the game's own output stays clean.
# `./run.sh web` builds the page into build/web/ and serves it on a local port
# (`--build-only`: only builds it, for hosting; `--port N`: that port).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
if [ "${1:-}" = web ]; then
  shift
  exec "$here/scripts/web.sh" "$@"
fi
(
  cd "$here"
  scripts/setup.sh >&2
  cmake --preset default >&2
  cmake --build --preset default -j "$(nproc)" --target sharkgame >&2
)
exec "$here/build/default/sharkgame" "$@"
