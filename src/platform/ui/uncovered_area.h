// uncovered_area.h: a group that keeps its controls clear of the ad views
// drawn over the UI (an MREC), on any shape of screen.
//
//   GameObject* content = Group(screen->transform(), "content");
//   auto* free = content->AddComponent<vb::UncoveredArea>();
//   free->referenceSize = {1400, 900};    // the canvas units its children are laid out for
//
// At layout the object takes the part of its parent's rect that no
// shown ad view covers (left, right, above or below it; the whole rect when
// none is shown or none overlaps) where its design shows largest, instead
// of its own anchors. When that part
// is smaller than referenceSize, its children are scaled down together so the
// whole design fits in it; they are never scaled up. A zero referenceSize
// means no scaling.
#pragma once

#include <vector>

#include "platform/engine/object.h"
#include "platform/ui/rect_transform.h"

namespace vb {

class UncoveredArea : public MonoBehaviour {
 public:
  Vector2 referenceSize{0, 0};

  // The part of `area` that none of `covers` overlaps where a design of
  // `design` pixels (0, 0: any) would be drawn largest.
  static Rect FreePart(Rect area, const std::vector<Rect>& covers, Vector2 design = {0, 0});
};

}  // namespace vb
