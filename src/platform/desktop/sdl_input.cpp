/*
 * Stateless conversions from SDL events to engine input. Keys and buttons map by value, with a
 * fallback for those not listed; pointer positions and motion are scaled from window points to
 * drawable pixels and their y axis is turned up.
 */
#include "platform/desktop/sdl_input.h"

namespace vb {

KeyCode KeyCodeFromSdl(SDL_Keycode key) {
  // Letters, digits and function keys are consecutive in SDL, so an offset from the first is
  // enough: SDLK_c gives 'a' + 2, and F5 gives F1 + 4.
  if (key >= SDLK_a && key <= SDLK_z) return static_cast<KeyCode>('a' + (key - SDLK_a));
  if (key >= SDLK_0 && key <= SDLK_9) return static_cast<KeyCode>('0' + (key - SDLK_0));
  if (key >= SDLK_F1 && key <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (key - SDLK_F1));
  switch (key) {
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return KeyCode::Return;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return KeyCode::Escape;  // Android's back key
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_LEFT: return KeyCode::Left;
    case SDLK_RIGHT: return KeyCode::Right;
    case SDLK_UP: return KeyCode::Up;
    case SDLK_DOWN: return KeyCode::Down;
    case SDLK_PAGEUP: return KeyCode::PageUp;
    case SDLK_PAGEDOWN: return KeyCode::PageDown;
    case SDLK_HOME: return KeyCode::Home;
    case SDLK_END: return KeyCode::End;
    case SDLK_INSERT: return KeyCode::Insert;
    case SDLK_DELETE: return KeyCode::Delete;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_RSHIFT: return KeyCode::RightShift;
    case SDLK_LCTRL: return KeyCode::LeftControl;
    case SDLK_RCTRL: return KeyCode::RightControl;
    case SDLK_LALT: return KeyCode::LeftAlt;
    case SDLK_RALT: return KeyCode::RightAlt;
    default: return KeyCode::None;
  }
}

int MouseButtonFromSdl(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
  }
}

namespace {
// Each axis has its own scale, and a window side of zero falls back to 1 instead of dividing by
// zero.
Vector3 PixelsPerPoint(PixelSize window, PixelSize drawable) {
  float sx = window.width > 0 ? static_cast<float>(drawable.width) / window.width : 1;
  float sy = window.height > 0 ? static_cast<float>(drawable.height) / window.height : 1;
  return {sx, sy, 0};
}
}  // namespace

// With an 800 x 600 window on a 1600 x 1200 drawable, point (100, 50) becomes (200, 1200 - 100) =
// (200, 1100).
Vector3 PointerFromWindow(float x, float y, PixelSize window, PixelSize drawable) {
  Vector3 s = PixelsPerPoint(window, drawable);
  return {x * s.x, static_cast<float>(drawable.height) - y * s.y, 0};
}

// A motion has no origin, so y is only negated, not taken from the height: at scale 2, (3, -4)
// becomes (6, 8).
Vector3 PointerDeltaFromWindow(float dx, float dy, PixelSize window, PixelSize drawable) {
  Vector3 s = PixelsPerPoint(window, drawable);
  return {dx * s.x, -dy * s.y, 0};
}

// Touches are already fractions, so the window size is not needed: (0.25, 0.25) on 1600 x 1200
// gives (400, 900).
Vector3 PointerFromTouch(float x, float y, PixelSize drawable) {
  return {x * drawable.width, (1 - y) * drawable.height, 0};
}

}  // namespace vb
