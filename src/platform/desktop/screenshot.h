// screenshot.h: the frame just drawn, as a PNG file.
//
//   std::string why;
//   if (!vb::WriteScreenshot("shot.png", width, height, why)) ...   // before the buffer swap
//
// Reads the current framebuffer with glReadPixels (GL's rows run bottom to
// top, a PNG's top to bottom, so rows are flipped) and writes it opaque.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vb {

bool WriteScreenshot(const std::string& path, int width, int height, std::string& why);

// RGBA rows as GL gives them (bottom first) to a top-first, opaque PNG.
bool WritePngFromGlRows(const std::string& path, int width, int height, std::vector<uint8_t> rgba, std::string& why);

}  // namespace vb
