/*
 * Fills an image in step with unscaled time since it was last enabled, so changing the time scale
 * does not affect it.
 */
#include "scenes/FakeLoadingBar.h"

#include <algorithm>

namespace vb {

void FakeLoadingBar::OnEnable() {
  startedAt_ = Engine::Current()->unscaledTime();
  if (fill) fill->set_fillAmount(0);
}

void FakeLoadingBar::Update() {
  if (!fill || seconds <= 0) return;
  double t = Engine::Current()->unscaledTime() - startedAt_;
  fill->set_fillAmount(static_cast<float>(std::clamp(t / seconds, 0.0, 1.0)));
}

}  // namespace vb
