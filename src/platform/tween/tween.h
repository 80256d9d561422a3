// tween.h: scale tweens of transforms with easing.
//
//   std::shared_ptr<vb::Tween> t = vb::TweenScale(cube->transform(), {1.02f, 1.02f, 1.02f}, 0.12f);
//   t->SetEase(vb::Ease::OutBack)->OnComplete([] { ... });
//   t->Kill();          // stops it; the completion does not run
//
// Tweens advance once per frame in the engine's tween phase, in scaled game
// time; one whose transform was destroyed ends quietly. The easing curves
// come from the tweeny package.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/object.h"

namespace vb {

enum class Ease {
  Linear, InSine, OutSine, InOutSine, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart, InExpo, OutExpo, InOutExpo, InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic, InBounce, OutBounce, InOutBounce,
};

// t in 0..1 through the curve.
float Evaluate(Ease ease, float t);

class Tween {
 public:
  Tween* SetEase(Ease e) { ease_ = e; return this; }
  Tween* OnComplete(std::function<void()> fn) { onComplete_ = std::move(fn); return this; }
  // Without running the completion, unless complete is true (then it jumps to the end first).
  void Kill(bool complete = false);
  bool IsActive() const { return active_; }
  float elapsed() const { return elapsed_; }
  float duration() const { return duration_; }
  Ease ease() const { return ease_; }

 private:
  friend class TweenRunner;
  friend std::shared_ptr<Tween> TweenScale(Transform*, Vector3, float);
  void Apply(float t);
  Ref<Transform> target_;
  Vector3 from_, to_;
  float duration_ = 0;
  float elapsed_ = 0;
  bool started_ = false;
  bool active_ = true;
  Ease ease_ = Ease::OutQuad;
  std::function<void()> onComplete_;
};

std::shared_ptr<Tween> TweenScale(Transform* target, Vector3 endScale, float duration);

// The running tweens of the current engine.
class TweenRunner {
 public:
  static void Update(float dt);
  static int ActiveCount();
  static void KillAll();
};

}  // namespace vb
