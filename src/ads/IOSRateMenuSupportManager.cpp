#include "ads/IOSRateMenuSupportManager.h"

#include "platform/engine/engine.h"

namespace {
void Show(const vb::Ref<vb::Text>& t, bool on) {
  if (t) t->gameObject()->SetActive(on);
}
}  // namespace

void IOSRateMenuSupportManager::Start() {
  vb::Time::set_timeScale(0);
  Show(txt_Loading, true);
  Show(txt_Ok, false);
}

void IOSRateMenuSupportManager::Update() {
  if (closed_) return;
  // Whatever restarted the game meanwhile (the rate dialog closing behind it), the screen still holds it.
  vb::Time::set_timeScale(0);
  if (timer >= 0) timer -= 1.2f * vb::Time::unscaledDeltaTime();
  if (timer < 0) {
    Show(txt_Loading, false);
    Show(txt_Ok, true);
  }
}

void IOSRateMenuSupportManager::okButtonCLicked() {
  // A second tap before the end of the frame finds the screen still there.
  if (closed_) return;
  closed_ = true;
  vb::Time::set_timeScale(1);
  Object::Destroy(gameObject());
}
