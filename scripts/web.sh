#!/usr/bin/env bash
# Builds the page into build/web/ and serves that folder on a local port,
# printing the address to open; with --build-only it stops after the build.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build_only=0
port=8080
while [ $# -gt 0 ]; do
  case "$1" in
    --build-only) build_only=1 ;;
    --port) port="${2:?--port needs a number}"; shift ;;
    *) echo "sharkgame: web: unknown argument '$1' (--build-only, --port N)" >&2; exit 2 ;;
  esac
  shift
done
cd "$here"
scripts/setup.sh >&2
cmake --preset web >&2
cmake --build --preset web -j "${SHARKGAME_JOBS:-$(nproc)}" >&2
if [ "$build_only" -eq 1 ]; then
  echo "the page is in $here/build/web/ (index.html and its files)"
  exit 0
fi
exec python3 "$here/scripts/serve_page.py" "$here/build/web" "$port"
