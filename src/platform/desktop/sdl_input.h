// sdl_input.h: SDL's keys, buttons and window coordinates in the engine's terms.
//
//   vb::KeyCode k = vb::KeyCodeFromSdl(event.key.keysym.sym);   // None when the game has no such key
//   int b = vb::MouseButtonFromSdl(event.button.button);         // 0 left, 1 right, 2 middle, -1 other
//   vb::Vector3 p = vb::PointerFromWindow(x, y, window, drawable);
//
// Pointer positions are drawable pixels with the origin at the bottom left
// (SDL's window points have it at the top left, and differ from pixels on
// high-density screens); motion deltas follow: up is positive y.
#pragma once

#include <SDL2/SDL.h>

#include "platform/engine/input.h"
#include "platform/engine/math.h"

namespace vb {

struct PixelSize {
  int width = 0, height = 0;
};

KeyCode KeyCodeFromSdl(SDL_Keycode key);
int MouseButtonFromSdl(Uint8 button);
Vector3 PointerFromWindow(float x, float y, PixelSize window, PixelSize drawable);
Vector3 PointerDeltaFromWindow(float dx, float dy, PixelSize window, PixelSize drawable);
// Touch positions are 0..1 of the window, top left origin.
Vector3 PointerFromTouch(float x, float y, PixelSize drawable);

}  // namespace vb
