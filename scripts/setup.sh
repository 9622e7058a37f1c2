#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the benchmarks need,
# and the page's pieces: deb-src entries, its libraries built from Debian's
# sources and the browser test's npm package (both once, into a cache).
# Idempotent: does nothing when everything is present. As root it runs apt-get;
# otherwise it prints the exact command to run and exits non-zero.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config ccache git
  clang libclang-rt-14-dev clang-format
  libssl-dev libpugixml-dev nlohmann-json3-dev libglm-dev libspdlog-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libimgui-dev libgl-dev libepoxy-dev libtinyobjloader-dev libstb-dev
  xvfb xauth libgl1-mesa-dri libtbb-dev fonts-dejavu-core parallel
  libtweeny-dev libboost-dev libbullet-dev
  emscripten node-acorn chromium dpkg-dev
  libopenal-dev libopenal1 sox libsox-fmt-base
)
# The page's browser test drives Debian's chromium through this npm package
# (it downloads no browser of its own; this version still runs on Debian 12's node 18).
playwright_version=1.56.1
web_cache="${SHARKGAME_WEB_CACHE:-$HOME/.cache/sharkgame-web}"
here="$(cd "$(dirname "$0")" && pwd)"
source_list=/etc/apt/sources.list.d/sharkgame-src.sources

# The page's compiled libraries are built from Debian's source packages, which
# apt-get source finds through deb-src entries of the same suites.
add_source_entries() {
  [ -f "$source_list" ] && return 0
  echo "setup: adding the deb-src entries of Debian 12 ($source_list)" >&2
  local suites
  for suites in "bookworm bookworm-updates|http://deb.debian.org/debian" "bookworm-security|http://deb.debian.org/debian-security"; do
    printf 'Types: deb-src\nURIs: %s\nSuites: %s\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n\n' \
      "${suites#*|}" "${suites%|*}"
  done >"$source_list"
  apt-get update -qq >&2
}

# What the page's build and test need besides packages: built once, kept in
# a cache outside the repository.
web_pieces() {
  if ! grep -qs "\"version\": \"$playwright_version\"" "$web_cache/node/node_modules/playwright-core/package.json"; then
    echo "setup: installing playwright-core $playwright_version from npm into $web_cache/node" >&2
    npm install --silent --no-audit --no-fund --prefix "$web_cache/node" "playwright-core@$playwright_version" >&2 || return 1
  fi
  "$here/web-libs.sh" >/dev/null
}

# npm comes with the node the machine has; Debian's own only where there is none.
command -v npm >/dev/null || packages+=(npm)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ] || [ ! -f "$source_list" ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "setup: missing packages or deb-src entries; run scripts/setup.sh as root once" >&2
    [ ${#missing[@]} -gt 0 ] &&
      echo "sudo apt-get update && sudo apt-get install -y --no-install-recommends ${missing[*]}"
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  if [ ${#missing[@]} -gt 0 ]; then
    echo "setup: installing ${missing[*]}" >&2
    apt-get update -qq >&2
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
  fi
  add_source_entries
fi
# The desktop game does not need them: without them only the page cannot build.
web_pieces || echo "setup: the page's libraries or its browser test's npm package could not be set up" >&2
