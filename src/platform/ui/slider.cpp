/*
 * Stores a number, limits it on both write and read, and maps it to anchors for display and from
 * pointer positions for input. Presses and drags go through SetFromPointer to set_normalizedValue
 * and set_value, which notifies listeners.
 */
#include "platform/ui/slider.h"

#include <cmath>

namespace vb {

float Slider::Clamp(float v) const {
  // Swapped bounds are accepted. NaN and both infinities become the lower bound.
  float lo = std::fmin(minValue, maxValue), hi = std::fmax(minValue, maxValue);
  if (!std::isfinite(v)) v = lo;
  v = v < lo ? lo : v > hi ? hi : v;
  if (wholeNumbers) v = std::round(v);
  // Rounding can step outside fractional bounds, so it is pulled back to a whole number: with 0.2
  // to 2.6, an input of 2.6 rounds to 3 and ends as 2, and 0.2 rounds to 0 and ends as 1.
  return v < lo ? std::ceil(lo) : v > hi ? std::floor(hi) : v;
}

float Slider::value() const { return Clamp(value_); }

void Slider::SetValueWithoutNotify(float v) { value_ = Clamp(v); }

void Slider::set_value(float v) {
  // Read through Clamp, so a stored 8 after maxValue drops to 5 counts as 5, and setting 5 then
  // notifies nobody.
  float before = value();
  value_ = Clamp(v);
  if (value_ != before) onValueChanged.Invoke(value_);
}

float Slider::normalizedValue() const {
  if (maxValue == minValue) return 0;
  return (value() - minValue) / (maxValue - minValue);
}

void Slider::set_normalizedValue(float t) { set_value(minValue + (maxValue - minValue) * t); }

void Slider::UpdateVisuals() {
  float t = normalizedValue();
  bool reverse = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
  bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
  auto set = [&](RectTransform* rt, bool fill) {
    if (!rt) return;
    Vector2 mn = rt->anchorMin, mx = rt->anchorMax;
    float& lo = vertical ? mn.y : mn.x;
    float& hi = vertical ? mx.y : mx.x;
    // Only the anchors along the slider's axis change. At t = 0.3 reversed, the fill spans 0.7 to
    // 1 and the handle sits at 0.7.
    if (fill) {
      lo = reverse ? 1 - t : 0;
      hi = reverse ? 1 : t;
    } else {
      lo = hi = reverse ? 1 - t : t;
    }
    rt->anchorMin = mn;
    rt->anchorMax = mx;
  };
  set(fillRect.get(), true);
  set(handleRect.get(), false);
}

void Slider::SetFromPointer(Vector2 p) {
  RectTransform* rt = RectTransform::Of(this);
  if (!rt || !IsInteractable()) return;
  Rect r = rt->screenRect();
  bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
  float len = vertical ? r.height : r.width;
  if (len <= 0) return;
  float t = vertical ? (p.y - r.y) / len : (p.x - r.x) / len;
  // A drag past either end holds the end value. On a 200 pixel wide rect starting at x = 100, a
  // pointer at 150 gives 0.25, or 0.75 for RightToLeft.
  t = t < 0 ? 0 : t > 1 ? 1 : t;
  if (direction == Direction::RightToLeft || direction == Direction::TopToBottom) t = 1 - t;
  set_normalizedValue(t);
}

void Slider::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  SetFromPointer(e.position);
}

void Slider::OnBeginDrag(PointerEventData& e) { SetFromPointer(e.position); }
void Slider::OnDrag(PointerEventData& e) { SetFromPointer(e.position); }

}  // namespace vb
