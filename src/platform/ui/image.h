// image.h: a picture or a plain coloured panel; also fill bars and rounded panels.
//
//   auto* img = go->AddComponent<vb::Image>();
//   img->sprite = icon;                       // nullptr = a plain rectangle in `color`
//   img->SetNativeSize();                     // sizeDelta = the sprite's pixels
//   img->cornerRadius = 12;                   // rounded panel, canvas units
//   img->type = vb::Image::Type::Filled;      // a bar
//   img->fillMethod = vb::Image::FillMethod::Horizontal;
//   img->set_fillAmount(0.4f);                // clamped to 0..1
//
// Filled images show the part fillAmount covers: Horizontal from the left
// (fillOrigin 0) or the right (1), Vertical from the bottom (0) or the top
// (1), Radial360 from the top, clockwise unless fillClockwise is false.
#pragma once

#include <memory>

#include "platform/ui/graphic.h"
#include "platform/ui/sprite.h"

namespace vb {

class Image : public Graphic {
 public:
  enum class Type { Simple, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial360 };

  std::shared_ptr<Sprite> sprite;
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;
  bool fillClockwise = true;
  bool preserveAspect = false;
  // Corner radius in canvas units; 0 = square corners.
  float cornerRadius = 0;

  float fillAmount() const { return fillAmount_; }
  void set_fillAmount(float f);
  void SetNativeSize() override;
  void Populate(UIMeshWriter& out) const override;

 private:
  float fillAmount_ = 1;
};

// A texture shown as it is, with a chosen part of it (uvRect, 0..1, v down).
class RawImage : public Graphic {
 public:
  std::shared_ptr<Sprite> texture;
  Rect uvRect{0, 0, 1, 1};
  void SetNativeSize() override;
  void Populate(UIMeshWriter& out) const override;
};

}  // namespace vb
