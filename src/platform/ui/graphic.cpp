/*
 * Finds the canvas through the object's RectTransform, giving nullptr without one.
 */
#include "platform/ui/graphic.h"

namespace vb {

Canvas* Graphic::canvas() const {
  RectTransform* rt = rectTransform();
  return rt ? rt->canvas() : nullptr;
}

bool Graphic::Raycast(Vector2) const { return true; }

}  // namespace vb
