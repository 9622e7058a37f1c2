// The Ogg Vorbis decoder for the page: the desktop links Debian's compiled
// stb library, the browser toolchain has none, so the page compiles Debian's
// header with its implementation here.
#include <stb_vorbis.h>
