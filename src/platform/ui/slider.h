// slider.h: a value between a minimum and a maximum, shown as a fill, set by dragging.
//
//   auto* s = go->AddComponent<vb::Slider>();
//   s->fillRect = fill;                     // its anchorMax (or anchorMin) follows the value
//   s->handleRect = knob;                   // optional, its anchors follow the value
//   s->minValue = 0;  s->maxValue = 10;  s->wholeNumbers = true;
//   s->onValueChanged.AddListener([](float v) { ... });
//   s->set_value(3.4f);                     // 3: clamped, rounded; listeners only on a change
//
// The value is always clamped to min..max (and rounded with wholeNumbers),
// also when min or max change later. A press sets the value from the
// pointer's place along the slider's rect and a drag follows it, while
// interactable.
#pragma once

#include "platform/ui/selectable.h"
#include "platform/ui/ui_event.h"

namespace vb {

class Slider : public Selectable, public IDragHandler, public IBeginDragHandler {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  Direction direction = Direction::LeftToRight;
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  UIEvent<float> onValueChanged;

  float value() const;
  void set_value(float v);
  void SetValueWithoutNotify(float v);
  float normalizedValue() const;
  void set_normalizedValue(float t);

  // Moves fillRect and handleRect to the value; the layout calls it.
  void UpdateVisuals();
  void OnPointerDown(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;

 private:
  float Clamp(float v) const;
  void SetFromPointer(Vector2 screenPoint);
  float value_ = 0;
};

}  // namespace vb
