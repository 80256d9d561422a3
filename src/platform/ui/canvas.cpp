/*
 * Registers each canvas with the current event system, which hands out its creation order, and
 * computes the scale of a canvas from the screen size. Nested canvases find their outermost one by
 * walking up the parents. The scale calculation changes no state and falls back to 1 on unusable
 * input.
 */
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/event_system.h"

namespace vb {

float Canvas::scaleFactor() const { return scaleFactor_; }

bool Canvas::isRootCanvas() const {
  GameObject* p = gameObject()->parentObject();
  return !p || !p->GetComponentInParent<Canvas>(true);
}

Canvas* Canvas::rootCanvas() {
  Canvas* root = this;
  for (GameObject* p = gameObject()->parentObject(); p; p = p->parentObject())
    if (Canvas* c = p->GetComponent<Canvas>()) root = c;
  return root;
}

void Canvas::Awake() {
  if (EventSystem* es = EventSystem::current()) {
    order_ = es->NextCanvasOrder();
    es->AddCanvas(this);
  }
}

void Canvas::OnDestroy() {
  if (Engine* e = Engine::Current())
    if (EventSystem* es = e->FindService<EventSystem>()) es->RemoveCanvas(this);
}

float CanvasScaler::ScaleFor(float w, float h) const {
  if (uiScaleMode == ScaleMode::ConstantPixelSize)
    return std::isfinite(scaleFactor) && scaleFactor > 0 ? scaleFactor : 1;
  // Written as !(x > 0) so that NaN is refused along with zero and negatives.
  if (!(w > 0) || !(h > 0) || !(referenceResolution.x > 0) || !(referenceResolution.y > 0)) return 1;
  if (screenMatchMode != ScreenMatchMode::MatchWidthOrHeight) {
    float sw = w / referenceResolution.x, sh = h / referenceResolution.y;
    float s = screenMatchMode == ScreenMatchMode::Expand ? std::min(sw, sh) : std::max(sw, sh);
    return std::isfinite(s) && s > 0 ? s : 1;
  }
  float m = matchWidthOrHeight;
  m = std::isfinite(m) ? (m < 0 ? 0 : m > 1 ? 1 : m) : 0;
  // Blending logarithms balances doubling against halving: ratios 2 and 0.5 at match 0.5 give 2^0
  // = 1, where a plain average would give 1.25.
  float lw = std::log2(w / referenceResolution.x), lh = std::log2(h / referenceResolution.y);
  float s = std::exp2(lw + (lh - lw) * m);
  return std::isfinite(s) && s > 0 ? s : 1;
}

}  // namespace vb
