// graphic.h: the base of everything the UI draws (images, raw images, texts).
//
//   graphic->color = {1, 1, 1, 0.5f};
//   graphic->raycastTarget = false;     // drawn, but taps pass through it
//
// A graphic draws its object's RectTransform rect (rect_transform.h) with
// colour x tint x the canvas groups' alpha. The tint belongs to the control
// that uses it as its target graphic (a button's pressed or disabled tint,
// selectable.h). A raycast target that is active and enabled, whose groups
// block raycasts, is what a tap hits (event_system.h). A disabled graphic
// draws nothing and is not hit.
#pragma once

#include <vector>

#include "platform/engine/object.h"
#include "platform/ui/rect_transform.h"

namespace vb {

class Canvas;
class UIMeshWriter;

class Graphic : public MonoBehaviour {
 public:
  Color color = Color::White();
  bool raycastTarget = true;

  RectTransform* rectTransform() const { return RectTransform::Of(gameObject()); }
  Canvas* canvas() const;
  // The control's tint (white when no control uses this graphic).
  Color tint() const { return tint_; }
  void CrossFadeColor(Color tint) { tint_ = tint; }
  // Size the RectTransform to the content's own size (a sprite's pixels, a text's preferred size).
  virtual void SetNativeSize() {}
  // Whether a tap at this screen point, already inside the rect, counts (true by default).
  virtual bool Raycast(Vector2 screenPoint) const;

  // Adds the graphic's quads; called by the draw list builder.
  virtual void Populate(UIMeshWriter& out) const = 0;

 private:
  Color tint_ = Color::White();
};

}  // namespace vb
