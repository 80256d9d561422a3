// pointer_capture.h: whether the game wants the pointer captured (mouse look).
//
//   vb::PointerCapture::Set(true);    // the game: walking, look with the mouse
//   if (vb::PointerCapture::Wanted()) // the desktop platform applies it each frame
//
// Headless, it is only a wish nobody reads.
#pragma once

namespace vb {

class PointerCapture {
 public:
  static void Set(bool captured);
  static bool Wanted();
};

}  // namespace vb
