/*
 * Converts between a rect's size and position and its corner offsets. The offsets are not stored:
 * they are derived from sizeDelta, anchoredPosition and pivot, and the setters write back to the
 * first two.
 */
#include "platform/ui/rect_transform.h"

#include "platform/ui/canvas.h"

namespace vb {

Canvas* RectTransform::canvas() const { return canvas_.get(); }

void RectTransform::StretchToParent() {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  sizeDelta = {0, 0};
  anchoredPosition = {0, 0};
}

void RectTransform::SetAnchor(Vector2 p) { anchorMin = anchorMax = pivot = p; }

// offsetMin = anchoredPosition - sizeDelta * pivot; offsetMax = anchoredPosition + sizeDelta * (1 - pivot).
Vector2 RectTransform::offsetMin() const {
  return {anchoredPosition.x - sizeDelta.x * pivot.x, anchoredPosition.y - sizeDelta.y * pivot.y};
}
Vector2 RectTransform::offsetMax() const {
  return {anchoredPosition.x + sizeDelta.x * (1 - pivot.x), anchoredPosition.y + sizeDelta.y * (1 - pivot.y)};
}
void RectTransform::set_offsetMin(Vector2 v) {
  Vector2 d = v - offsetMin();
  // The opposite corner stays put: size 100, pivot 0.5, position 0 and a new minimum of -30 give
  // size 80, position 10, maximum still 50.
  sizeDelta -= d;
  anchoredPosition += Vector2{d.x * (1 - pivot.x), d.y * (1 - pivot.y)};
}
void RectTransform::set_offsetMax(Vector2 v) {
  Vector2 d = v - offsetMax();
  sizeDelta += d;
  anchoredPosition += Vector2{d.x * pivot.x, d.y * pivot.y};
}

}  // namespace vb
