// SDL's keys, buttons and coordinates in the engine's terms.
#include "platform/desktop/sdl_input.h"

#include <gtest/gtest.h>

namespace {

using vb::KeyCode;

// The mapping is not one to one: both Enter keys give Return, and Escape and the back key both
// give Escape. Keys expected to have no code, such as F13, must give None.
TEST(SdlInput, KeysMapToTheGamesKeyCodes) {
  const std::pair<SDL_Keycode, KeyCode> cases[] = {
      {SDLK_a, KeyCode::A},           {SDLK_w, KeyCode::W},           {SDLK_z, KeyCode::Z},
      {SDLK_0, KeyCode::Alpha0},      {SDLK_9, KeyCode::Alpha9},      {SDLK_SPACE, KeyCode::Space},
      {SDLK_RETURN, KeyCode::Return}, {SDLK_KP_ENTER, KeyCode::Return}, {SDLK_ESCAPE, KeyCode::Escape},
      {SDLK_AC_BACK, KeyCode::Escape}, {SDLK_LEFT, KeyCode::Left},    {SDLK_DOWN, KeyCode::Down},
      {SDLK_PAGEUP, KeyCode::PageUp}, {SDLK_PAGEDOWN, KeyCode::PageDown}, {SDLK_LSHIFT, KeyCode::LeftShift},
      {SDLK_RSHIFT, KeyCode::RightShift}, {SDLK_LCTRL, KeyCode::LeftControl}, {SDLK_RALT, KeyCode::RightAlt},
      {SDLK_F1, KeyCode::F1},         {SDLK_F12, KeyCode::F12},       {SDLK_TAB, KeyCode::Tab},
      {SDLK_CAPSLOCK, KeyCode::None}, {SDLK_F13, KeyCode::None},
  };
  // A failed EXPECT_EQ does not end the loop, so the SDL key name tells which row failed.
  for (auto [sdl, key] : cases) EXPECT_EQ(vb::KeyCodeFromSdl(sdl), key) << SDL_GetKeyName(sdl);
}

TEST(SdlInput, MouseButtonsAreLeftRightMiddle) {
  // SDL numbers these buttons left 1, middle 2, right 3, so subtracting one would swap right and
  // middle.
  EXPECT_EQ(vb::MouseButtonFromSdl(SDL_BUTTON_LEFT), 0);
  EXPECT_EQ(vb::MouseButtonFromSdl(SDL_BUTTON_RIGHT), 1);
  EXPECT_EQ(vb::MouseButtonFromSdl(SDL_BUTTON_MIDDLE), 2);
  EXPECT_EQ(vb::MouseButtonFromSdl(SDL_BUTTON_X1), -1);
}

TEST(SdlInput, PointerIsInDrawablePixelsFromTheBottomLeft) {
  // A high-density screen: 2 pixels per window point.
  vb::PixelSize window{640, 360}, drawable{1280, 720};
  // Window y grows downwards and is flipped after scaling: 720 - 0 * 2 = 720.
  EXPECT_EQ(vb::PointerFromWindow(0, 0, window, drawable), (vb::Vector3{0, 720, 0}));
  EXPECT_EQ(vb::PointerFromWindow(320, 360, window, drawable), (vb::Vector3{640, 0, 0}));
  // Moving the mouse up the screen is positive y.
  EXPECT_EQ(vb::PointerDeltaFromWindow(3, -5, window, drawable), (vb::Vector3{6, 10, 0}));
  // Touch positions are fractions of the screen, so no window size is needed: 0.25 * 1280 = 320
  // and 720 - 0.25 * 720 = 540.
  EXPECT_EQ(vb::PointerFromTouch(0.25f, 0.25f, drawable), (vb::Vector3{320, 540, 0}));
}

}  // namespace
