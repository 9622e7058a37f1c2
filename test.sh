#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite through CTest.
#   ./test.sh                      RelWithDebInfo build
#   ./test.sh --preset asan-ubsan  the same suite under the sanitizers
set -euo pipefail
cd "$(dirname "$0")"
preset=default
while [ $# -gt 0 ]; do
  case "$1" in
    --preset) preset="${2:?--preset needs a name}"; shift 2 ;;
    --preset=*) preset="${1#--preset=}"; shift ;;
    *) echo "test.sh: unknown argument '$1'" >&2; exit 2 ;;
  esac
done
scripts/setup.sh
jobs=$(nproc)
cmake --preset "$preset" >&2
cmake --build --preset "$preset" -j "$jobs" >&2
ctest --preset "$preset" -j "$jobs"
