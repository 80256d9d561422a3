// uncovered_area.h: a group that keeps its controls clear of the ad views
// drawn over the UI (an MREC), on any shape of screen.
//
//   GameObject* screen = ScreenPanel(canvas, "privacy");   // dims and blocks the whole screen
//   auto* free = screen->AddComponent<vb::UncoveredArea>();
//   free->referenceSize = {1400, 900};   // the canvas units its children are laid out for
//   free->maxScale = 1.6f;               // may grow that much where there is room
//
// The object keeps its own rect (it still covers and blocks what it did);
// its children are laid out in the part of that rect no shown ad view covers
// (left, right, above or below the view, whichever shows the design
// largest; the whole rect when none overlaps). With a referenceSize, the
// children are scaled together so the whole design fits in that part: down
// as far as needed, up to maxScale where there is room, and never beyond the
// size the canvas's scaler gives on a landscape screen of the same short side
// (so a dialog grows on a portrait phone, not on a wide one). A zero
// referenceSize means no scaling.
#pragma once

#include <vector>

#include "platform/engine/object.h"
#include "platform/ui/rect_transform.h"

namespace vb {

class UncoveredArea : public MonoBehaviour {
 public:
  Vector2 referenceSize{0, 0};
  float maxScale = 1;

  // The part of `area` that none of `covers` overlaps where a design of
  // `design` pixels (0, 0: any) would be drawn largest.
  static Rect FreePart(Rect area, const std::vector<Rect>& covers, Vector2 design = {0, 0});
};

}  // namespace vb
