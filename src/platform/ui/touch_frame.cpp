/*
 * Turns a screen's shorter side into pixel scales, so swapping width and height changes neither.
 */
#include "platform/ui/touch_frame.h"

#include <algorithm>

namespace vb {

float TouchFrame::ScaleFor(float w, float h) {
  const float shortSide = std::min(w, h);
  // 720 x 1280 gives 720 / 1080 = 0.667; a zero or negative side gives 1.
  return shortSide > 0 ? shortSide / kShortSideUnits : 1;
}

float TouchFrame::PixelsPerDp(float w, float h) {
  const float shortSide = std::min(w, h);
  return shortSide > 0 ? shortSide / kDpAcrossShortSide : 1;
}

}  // namespace vb
