/*
 * Turns drags and wheel steps into moves of the content's anchoredPosition, held to a range where
 * the content covers the viewport or, when smaller, sits at its left and top. Ranges works out
 * those limits afresh from the current rects on each call, and the clamping, the normalized
 * getters and the setters build on it, so the scroll place is stored in anchoredPosition alone.
 * MoveBy and Clamp report a change through onValueChanged; the normalized setters move the content
 * without reporting.
 */
#include "platform/ui/scroll_rect.h"

#include <algorithm>

#include "platform/ui/canvas.h"

namespace vb {
namespace {

// The content's rect in the viewport's own units (relative to the viewport's pivot).
Rect ContentIn(const RectTransform& c, Rect v) {
  Vector2 aMin{v.x + c.anchorMin.x * v.width, v.y + c.anchorMin.y * v.height};
  Vector2 aMax{v.x + c.anchorMax.x * v.width, v.y + c.anchorMax.y * v.height};
  Vector2 size{aMax.x - aMin.x + c.sizeDelta.x, aMax.y - aMin.y + c.sizeDelta.y};
  // The pivot point lies at its fraction of the anchor span, shifted by anchoredPosition; the rect
  // then reaches back from it by pivot times size.
  Vector2 p{aMin.x + (aMax.x - aMin.x) * c.pivot.x + c.anchoredPosition.x,
            aMin.y + (aMax.y - aMin.y) * c.pivot.y + c.anchoredPosition.y};
  return {p.x - size.x * c.pivot.x, p.y - size.y * c.pivot.y, size.x, size.y};
}

}  // namespace

// The allowed anchoredPosition range on each axis (min == max when the content fits).
bool ScrollRect::Ranges(float& minX, float& maxX, float& minY, float& maxY) const {
  RectTransform* c = content.get();
  RectTransform* vp = viewport ? viewport.get() : RectTransform::Of(this);
  if (!c || !vp) return false;
  Rect v = vp->rect();
  Rect r = ContentIn(*c, v);
  // Each candidate is the current position plus the gap between two edges, so anchors and pivot
  // need no special cases. With a viewport from 0 to 100 and content from -50 to 250 at ax = -50,
  // atLeft is 0 and atRight is -200.
  float ax = c->anchoredPosition.x, ay = c->anchoredPosition.y;
  // Left edge pinned when it fits; else between right-aligned and left-aligned.
  float atLeft = ax + (v.x - r.x);
  float atRight = ax + (v.xMax() - r.xMax());
  float atTop = ay + (v.yMax() - r.yMax());
  float atBottom = ay + (v.y - r.y);
  if (r.width <= v.width) {
    minX = maxX = atLeft;
  } else {
    minX = atRight;
    maxX = atLeft;
  }
  if (r.height <= v.height) {
    minY = maxY = atTop;
  } else {
    // Y grows upward, so showing the bottom needs a larger y than showing the top: the reverse of
    // the x axis, where the start is the maximum.
    minY = atTop;
    maxY = atBottom;
  }
  return true;
}

void ScrollRect::Clamp() {
  float minX, maxX, minY, maxY;
  if (!Ranges(minX, maxX, minY, maxY)) return;
  RectTransform* c = content.get();
  Vector2 before = c->anchoredPosition;
  // Both axes are clamped even when horizontal or vertical is off, since those flags limit only
  // MoveBy.
  c->anchoredPosition.x = std::clamp(c->anchoredPosition.x, minX, maxX);
  c->anchoredPosition.y = std::clamp(c->anchoredPosition.y, minY, maxY);
  if (!(before == c->anchoredPosition)) onValueChanged.Invoke({horizontalNormalizedPosition(), verticalNormalizedPosition()});
}

float ScrollRect::horizontalNormalizedPosition() const {
  float minX, maxX, minY, maxY;
  if (!Ranges(minX, maxX, minY, maxY) || maxX <= minX) return 0;
  // 0 = left edge shown (content at maxX), 1 = right edge shown.
  return (maxX - content->anchoredPosition.x) / (maxX - minX);
}

float ScrollRect::verticalNormalizedPosition() const {
  float minX, maxX, minY, maxY;
  if (!Ranges(minX, maxX, minY, maxY) || maxY <= minY) return 1;
  // 1 = top shown (content at minY), 0 = bottom shown.
  return (maxY - content->anchoredPosition.y) / (maxY - minY);
}

void ScrollRect::set_horizontalNormalizedPosition(float t) {
  float minX, maxX, minY, maxY;
  if (!Ranges(minX, maxX, minY, maxY)) return;
  t = std::clamp(t, 0.0f, 1.0f);
  // Content that fits has equal limits, so any t puts it at its start.
  content->anchoredPosition.x = maxX - t * (maxX - minX);
}

void ScrollRect::set_verticalNormalizedPosition(float t) {
  float minX, maxX, minY, maxY;
  if (!Ranges(minX, maxX, minY, maxY)) return;
  t = std::clamp(t, 0.0f, 1.0f);
  content->anchoredPosition.y = maxY - t * (maxY - minY);
}

void ScrollRect::MoveBy(Vector2 units) {
  RectTransform* c = content.get();
  if (!c) return;
  Vector2 before = c->anchoredPosition;
  if (horizontal) c->anchoredPosition.x += units.x;
  if (vertical) c->anchoredPosition.y += units.y;
  float minX, maxX, minY, maxY;
  if (Ranges(minX, maxX, minY, maxY)) {
    c->anchoredPosition.x = std::clamp(c->anchoredPosition.x, minX, maxX);
    c->anchoredPosition.y = std::clamp(c->anchoredPosition.y, minY, maxY);
  }
  // Compared after clamping, so pushing against an end that is already reached notifies nobody.
  if (!(before == c->anchoredPosition)) onValueChanged.Invoke({horizontalNormalizedPosition(), verticalNormalizedPosition()});
}

namespace {
float ScaleOf(const MonoBehaviour* b) {
  RectTransform* rt = RectTransform::Of(b);
  Canvas* c = rt ? rt->canvas() : nullptr;
  float s = c ? c->scaleFactor() : 1;
  // A missing canvas or a scale of zero or less counts as 1, which keeps OnDrag's division valid.
  // At scale 2, a 30 pixel drag moves 15 units.
  return s > 0 ? s : 1;
}
}  // namespace

void ScrollRect::OnBeginDrag(PointerEventData&) {}
void ScrollRect::OnDrag(PointerEventData& e) { MoveBy(e.delta / ScaleOf(this)); }
void ScrollRect::OnEndDrag(PointerEventData&) {}

void ScrollRect::OnScroll(PointerEventData& e) {
  // Wheel up shows what is above: the content moves down.
  Vector2 d = e.scrollDelta;
  // A list that moves only sideways takes the vertical wheel when the event has no horizontal
  // part.
  if (!vertical && horizontal && d.x == 0) d.x = d.y;
  MoveBy({-d.x * scrollSensitivity, -d.y * scrollSensitivity});
}

}  // namespace vb
