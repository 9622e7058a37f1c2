#!/usr/bin/env bash
# Builds the compiled libraries of the browser build (libcrypto for the save's
# cipher and digest, pugixml for its XML) from Debian's source packages with
# emscripten, once, into a cache outside the repository keyed by version.
# Prints the cache folder. Needs the deb-src entry scripts/setup.sh adds.
set -euo pipefail

cache="${SHARKGAME_WEB_CACHE:-$HOME/.cache/sharkgame-web}"
jobs="${SHARKGAME_WEB_JOBS:-$(nproc)}"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
mkdir -p "$cache/src"

# apt-get source of the first listed version the mirror still serves (the
# newest one of the security suite is sometimes gone).
fetch_source() {
  local pkg="$1" version
  for version in $(apt-cache showsrc "$pkg" | sed -n 's/^Version: //p' | sort -rV); do
    if (cd "$cache/src" && apt-get source -qq "$pkg=$version" >/dev/null 2>&1); then
      echo "$version"
      return 0
    fi
  done
  echo "web-libs: no source of $pkg downloads" >&2
  return 1
}

# The folder of an unpacked source with that upstream version, if any.
source_dir() {
  local pkg="$1" upstream="$2"
  find "$cache/src" -maxdepth 1 -type d -name "$pkg-$upstream*" | head -n 1
}

upstream_of() { local v="${1#*:}"; echo "${v%-*}"; }

build_openssl() {
  local version upstream src out
  [ -f "$cache/openssl/lib/libcrypto.a" ] && return 0
  version="$(fetch_source openssl)"
  upstream="$(upstream_of "$version")"
  out="$cache/openssl-$upstream"
  if [ ! -f "$out/lib/libcrypto.a" ]; then
    src="$(source_dir openssl "$upstream")"
    echo "web-libs: building libcrypto $upstream" >&2
    (
      cd "$src"
      CC=emcc AR=emar RANLIB=emranlib ./Configure linux-generic32 no-asm no-threads no-shared \
        no-dso no-engine no-tests no-sock no-afalgeng no-ui-console --prefix="$out" >/dev/null
      make -j "$jobs" build_generated >/dev/null
      make -j "$jobs" libcrypto.a >/dev/null
      mkdir -p "$out/lib" "$out/include"
      cp -r include/openssl "$out/include/"
      cp libcrypto.a "$out/lib/"
    )
  fi
  ln -sfn "openssl-$upstream" "$cache/openssl"
}

build_pugixml() {
  local version upstream src out
  [ -f "$cache/pugixml/lib/libpugixml.a" ] && return 0
  version="$(fetch_source pugixml)"
  upstream="$(upstream_of "$version")"
  out="$cache/pugixml-$upstream"
  if [ ! -f "$out/lib/libpugixml.a" ]; then
    src="$(source_dir pugixml "$upstream")"
    echo "web-libs: building pugixml $upstream" >&2
    mkdir -p "$out/lib" "$out/include"
    em++ -O2 -fexceptions -c "$src/src/pugixml.cpp" -o "$out/pugixml.o"
    emar rcs "$out/lib/libpugixml.a" "$out/pugixml.o"
    cp "$src/src/pugixml.hpp" "$src/src/pugiconfig.hpp" "$out/include/"
  fi
  ln -sfn "pugixml-$upstream" "$cache/pugixml"
}

# Dear ImGui's core and its OpenGL ES 3 drawer: the HUD is painted through it.
build_imgui() {
  local version upstream src out file pid pids=()
  [ -f "$cache/imgui/lib/libimgui.a" ] && return 0
  version="$(fetch_source imgui)"
  upstream="$(upstream_of "$version")"
  out="$cache/imgui-$upstream"
  if [ ! -f "$out/lib/libimgui.a" ]; then
    src="$(source_dir imgui "$upstream")"
    echo "web-libs: building imgui $upstream" >&2
    mkdir -p "$out/lib" "$out/include/backends" "$out/obj"
    for file in imgui imgui_draw imgui_tables imgui_widgets backends/imgui_impl_opengl3; do
      em++ -O2 -DIMGUI_IMPL_OPENGL_ES3 -I"$src" -c "$src/$file.cpp" -o "$out/obj/${file##*/}.o" &
      pids+=("$!")
    done
    for pid in "${pids[@]}"; do wait "$pid"; done
    emar rcs "$out/lib/libimgui.a" "$out"/obj/*.o
    cp "$src"/imgui.h "$src"/imconfig.h "$src"/imgui_internal.h "$src"/imstb_*.h "$out/include/"
    cp "$src"/backends/imgui_impl_opengl3.h "$out/include/backends/"
  fi
  ln -sfn "imgui-$upstream" "$cache/imgui"
}

build_openssl
build_pugixml
build_imgui
echo "$cache"
