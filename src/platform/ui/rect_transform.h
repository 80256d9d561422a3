// rect_transform.h: where a UI object sits: anchors, pivot, size and position in its parent's rect.
//
//   auto* rt = go->AddComponent<vb::RectTransform>();
//   rt->anchorMin = rt->anchorMax = {1, 1};      // the parent's top right corner
//   rt->pivot = {1, 1};
//   rt->sizeDelta = {160, 60};                   // canvas units (reference pixels under a scaler)
//   rt->anchoredPosition = {-20, -20};           // 20 units in from the corner
//   rt->StretchToParent();                       // or fill the parent (anchors 0..1, no size delta)
//   vb::Rect r = rt->screenRect();               // after layout: pixels, origin bottom left
//
// The semantics are the usual ones: anchors are fractions of the parent's
// rect (0, 0 bottom left, 1, 1 top right); the anchor rect plus sizeDelta
// is the size; the pivot (fractions of the own rect) is placed at the anchor
// reference point plus anchoredPosition. Units are canvas units, which the
// canvas's scale factor turns into pixels. The object's Transform gives the
// hierarchy and localScale (x, y: scales the subtree about the pivot); its
// position and rotation are not used for UI objects. An object under a
// canvas without a RectTransform fills its parent's rect.
//
// Layout runs once per frame in the input step and again when the draw
// lists are built (event_system.h); the computed rects are from the last run.
#pragma once

#include "platform/engine/object.h"

namespace vb {

class Canvas;

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
  constexpr float xMin() const { return x; }
  constexpr float yMin() const { return y; }
  constexpr float xMax() const { return x + width; }
  constexpr float yMax() const { return y + height; }
  constexpr Vector2 center() const { return {x + width / 2, y + height / 2}; }
  constexpr Vector2 size() const { return {width, height}; }
  // Edges included on the low side, excluded on the high side.
  constexpr bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
  constexpr bool operator==(const Rect&) const = default;
};

class RectTransform : public Component {
 public:
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 sizeDelta{100, 100};
  Vector2 anchoredPosition{0, 0};

  // Fill the parent: anchors 0..1, no size delta, no offset.
  void StretchToParent();
  // Anchor and pivot at one point of the parent (0..1 each), keeping sizeDelta.
  void SetAnchor(Vector2 anchorAndPivot);
  // Distances of the own corners from the anchor corners, as usual.
  Vector2 offsetMin() const;
  Vector2 offsetMax() const;
  void set_offsetMin(Vector2 v);
  void set_offsetMax(Vector2 v);

  // From the last layout.
  // Own rect in canvas units, relative to the pivot (x, y of its bottom left corner).
  Rect rect() const { return rect_; }
  // Pixels on the screen, origin bottom left (the pointer's space); for a
  // world-space canvas, its own pixels with the origin at its pivot.
  Rect screenRect() const { return screenRect_; }
  // The root canvas the last layout found this object under; nullptr outside one.
  Canvas* canvas() const;
  // Whether a screen point (pixels, origin bottom left) lies in the screen rect.
  bool Contains(Vector2 screenPoint) const { return screenRect_.Contains(screenPoint); }

  static RectTransform* Of(const GameObject* go) { return go ? go->GetComponent<RectTransform>() : nullptr; }
  static RectTransform* Of(const Component* c) { return c ? Of(c->gameObject()) : nullptr; }

 private:
  friend class UILayout;
  Rect rect_;
  Rect screenRect_;
  Ref<Canvas> canvas_;
};

}  // namespace vb
