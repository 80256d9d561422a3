// touch_frame.h: a group whose controls keep a finger's size on any screen.
//
//   GameObject* hud = Group(canvas, "Gameplay");
//   auto* frame = hud->AddComponent<vb::TouchFrame>();
//   // children sized in touch units: kMinControl (144) is 48 dp on a phone
//   frame->arrange = [](vb::Vector2 size) { /* narrow screen? stack them */ };
//
// Inside a frame, one unit is 1/kShortSideUnits of the screen's short side,
// whatever the canvas's scaler does for the rest of the canvas: a phone is
// taken as 360 dp across its short side (about the narrowest there is), so a
// unit is a third of a dp and a control kMinControl units on a side is the
// 48-dp finger target at every size and in either orientation. The frame's
// own size and position are in those units too, so a stretched frame is
// the canvas's rect and a boxed one (a dialog) keeps its size in dp. The
// width and height in units are what change with the screen's shape (1920
// x 1080 on a 16:9 landscape phone, 1080 x 1920 in portrait, less the
// banner's strip): `arrange` is called in each layout pass with them, before
// the children are placed, so a narrow screen can stack what a wide one
// sets side by side.
#pragma once

#include <functional>

#include "platform/engine/object.h"

namespace vb {

class TouchFrame : public MonoBehaviour {
 public:
  static constexpr float kShortSideUnits = 1080;
  static constexpr float kDpAcrossShortSide = 360;
  static constexpr float kMinControl = 48 * kShortSideUnits / kDpAcrossShortSide;

  std::function<void(Vector2 size)> arrange;

  // Pixels per unit inside a frame on a screen of that size.
  static float ScaleFor(float screenWidth, float screenHeight);
  // Pixels per dp as the frames take it: the short side over 360.
  static float PixelsPerDp(float screenWidth, float screenHeight);
};

}  // namespace vb
