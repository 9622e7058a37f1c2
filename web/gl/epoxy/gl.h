#pragma once
// The page's OpenGL is WebGL 2, which is OpenGL ES 3.0: the desktop renderer,
// written to that subset, asks for its functions by the desktop loader's
// name and gets the browser's here.
#include <GLES3/gl3.h>
