// mask.h: clip a subtree to an object's rect (a scroll view's viewport).
//
//   viewport->AddComponent<vb::RectMask2D>();
//
// Descendants are drawn only inside the rect (a scissor rect in the draw
// list) and are hit only inside it. Nested masks intersect. Mask clips the
// same way (by its rect; there is no stencil) and can hide its own graphic.
#pragma once

#include "platform/engine/object.h"

namespace vb {

class RectMask2D : public MonoBehaviour {};

class Mask : public MonoBehaviour {
 public:
  bool showMaskGraphic = true;
};

}  // namespace vb
