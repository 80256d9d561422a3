// FakeLoadingBar.h: the fill bar of a fake loading screen: fills its image
// from empty to full over `seconds` of real time each time it is shown
// (the screens behind it wait in real or scaled time, both about 5 s).
#pragma once

#include "platform/engine/engine.h"
#include "platform/ui/ui.h"

namespace vb {

class FakeLoadingBar : public MonoBehaviour {
 public:
  Ref<Image> fill;
  float seconds = 5;

  void OnEnable() override;
  void Update() override;

 private:
  double startedAt_ = 0;
};

}  // namespace vb
