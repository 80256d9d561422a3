// The stb decoders for the browser build. The desktop links Debian's libstb,
// which has them compiled; Emscripten has no such library, so the web build
// compiles the same headers here once (stb_vorbis is built by ogg_reader.cpp).
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>
