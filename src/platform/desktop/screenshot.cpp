/*
 * Reads the framebuffer into memory, turns the rows over and writes a PNG; both steps report
 * failure through the return value and a reason in why.
 */
#include "platform/desktop/screenshot.h"

#include <GLES3/gl3.h>

#include <algorithm>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

namespace vb {

// The pixels come by value, so the flip and the alpha fill work in this function's own buffer.
bool WritePngFromGlRows(const std::string& path, int width, int height, std::vector<uint8_t> rgba, std::string& why) {
  if (width <= 0 || height <= 0 || rgba.size() < size_t(width) * size_t(height) * 4) {
    why = "no image to write";
    return false;
  }
  size_t stride = size_t(width) * 4;
  // Rows swap in pairs, so an odd middle row stays put: height 5 swaps 0 with 4 and 1 with 3.
  for (int y = 0; y < height / 2; ++y)
    std::swap_ranges(rgba.begin() + y * stride, rgba.begin() + (y + 1) * stride, rgba.begin() + (height - 1 - y) * stride);
  // The framebuffer's alpha is whatever blending left; the picture is opaque.
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), static_cast<int>(stride))) {
    why = "cannot write " + path;
    return false;
  }
  return true;
}

bool WriteScreenshot(const std::string& path, int width, int height, std::string& why) {
  if (width <= 0 || height <= 0) {
    why = "the window has no size";
    return false;
  }
  std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
  // Drains errors left by earlier GL calls, or the check below would blame the read for them.
  while (glGetError() != GL_NO_ERROR) {
  }
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  if (glGetError() != GL_NO_ERROR) {
    why = "glReadPixels failed";
    return false;
  }
  return WritePngFromGlRows(path, width, height, std::move(rgba), why);
}

}  // namespace vb
