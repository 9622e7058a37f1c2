#!/usr/bin/env bash
# Builds the page and plays it in headless chromium (web/test/page_test.mjs).
# The save tools of the desktop build read what the page exports: that build
# (build/default, as ./test.sh leaves it) is built first when missing.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh >&2
jobs="${SHARKGAME_JOBS:-$(nproc)}"
if [ ! -x build/default/sharkgame ]; then
  cmake --preset default >&2
  cmake --build --preset default -j "$jobs" --target sharkgame >&2
fi
cmake --preset web >&2
cmake --build --preset web -j "$jobs" >&2
SHARKGAME_BINARY="$PWD/build/default/sharkgame" node --test web/test/page_test.mjs
