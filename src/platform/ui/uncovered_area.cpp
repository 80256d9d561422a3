#include "platform/ui/uncovered_area.h"

#include <algorithm>

namespace vb {
namespace {

bool Overlaps(Rect a, Rect b) {
  return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax() && a.width > 0 && a.height > 0 &&
         b.width > 0 && b.height > 0;
}

}  // namespace

// Cut by each cover in turn, keeping the biggest of the four sides: a few
// rectangles on screen at most, so the greedy cut is enough.
Rect UncoveredArea::FreePart(Rect area, const std::vector<Rect>& covers, Vector2 design) {
  auto score = [design](const Rect& r) {
    if (design.x > 0 && design.y > 0) return std::min(r.width / design.x, r.height / design.y);
    return r.width * r.height;
  };
  for (const Rect& c : covers) {
    if (!Overlaps(area, c)) continue;
    const Rect sides[] = {
        {area.x, area.y, std::max(0.0f, c.x - area.x), area.height},                       // left
        {c.xMax(), area.y, std::max(0.0f, area.xMax() - c.xMax()), area.height},           // right
        {area.x, c.yMax(), area.width, std::max(0.0f, area.yMax() - c.yMax())},            // above
        {area.x, area.y, area.width, std::max(0.0f, c.y - area.y)},                        // below
    };
    const Rect* best = &sides[0];
    for (const Rect& s : sides)
      if (score(s) > score(*best)) best = &s;
    area = *best;
  }
  return area;
}

}  // namespace vb
