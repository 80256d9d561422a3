/*
 * Runs scale tweens from one list shared by the whole process. TweenScale makes sure the current
 * engine calls the runner each frame, then queues a tween; each update advances it, eases its
 * progress and writes the target's scale. Stopping a tween only clears its active flag, and the
 * end of the next update drops it from the list.
 */
#include "platform/tween/tween.h"

#include <tweeny/easing.h>

#include <algorithm>

#include "platform/engine/engine.h"

namespace vb {
namespace {
struct Running {
  uint64_t engine = 0;
  int system = 0;
  std::vector<std::shared_ptr<Tween>> tweens;
};
Running& State() {
  static Running r;
  return r;
}
// Tweens belong to the engine that is current when they start.
void EnsureSystem() {
  // The list outlives any one engine. A new serial drops the tweens of the previous engine and
  // registers the update again; with the same serial nothing happens, so the system is added once
  // per engine.
  Running& r = State();
  Engine* e = Engine::Current();
  if (r.engine == e->serial() && r.system) return;
  r.tweens.clear();
  r.engine = e->serial();
  r.system = e->AddSystem(FramePhase::Tweens, [] { TweenRunner::Update(Time::deltaTime()); });
}
}  // namespace

float Evaluate(Ease ease, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  using namespace tweeny;
  auto run = [t](auto curve) { return curve.run(t, 0.0f, 1.0f); };
  switch (ease) {
    case Ease::Linear: return run(easing::linear);
    case Ease::InSine: return run(easing::sinusoidalIn);
    case Ease::OutSine: return run(easing::sinusoidalOut);
    case Ease::InOutSine: return run(easing::sinusoidalInOut);
    case Ease::InQuad: return run(easing::quadraticIn);
    case Ease::OutQuad: return run(easing::quadraticOut);
    case Ease::InOutQuad: return run(easing::quadraticInOut);
    case Ease::InCubic: return run(easing::cubicIn);
    case Ease::OutCubic: return run(easing::cubicOut);
    case Ease::InOutCubic: return run(easing::cubicInOut);
    case Ease::InQuart: return run(easing::quarticIn);
    case Ease::OutQuart: return run(easing::quarticOut);
    case Ease::InOutQuart: return run(easing::quarticInOut);
    case Ease::InExpo: return run(easing::exponentialIn);
    case Ease::OutExpo: return run(easing::exponentialOut);
    case Ease::InOutExpo: return run(easing::exponentialInOut);
    case Ease::InBack: return run(easing::backIn);
    case Ease::OutBack: return run(easing::backOut);
    case Ease::InOutBack: return run(easing::backInOut);
    case Ease::InElastic: return run(easing::elasticIn);
    case Ease::OutElastic: return run(easing::elasticOut);
    case Ease::InOutElastic: return run(easing::elasticInOut);
    case Ease::InBounce: return run(easing::bounceIn);
    case Ease::OutBounce: return run(easing::bounceOut);
    case Ease::InOutBounce: return run(easing::bounceInOut);
  }
  return t;
}

void Tween::Apply(float t) {
  if (!target_) return;
  // Back and elastic curves leave 0..1 on the way, so the scale can overshoot: from 1 to 2, a
  // curve value of 1.1 gives 2.1.
  float s = Evaluate(ease_, t);
  target_->set_localScale(from_ + (to_ - from_) * s);
}

void Tween::Kill(bool complete) {
  if (!active_) return;
  // Cleared before the callback, so a Kill from inside it returns at once and the completion can't
  // run twice.
  active_ = false;
  if (complete) {
    Apply(1);
    if (onComplete_) onComplete_();
  }
}

std::shared_ptr<Tween> TweenScale(Transform* target, Vector3 endScale, float duration) {
  EnsureSystem();
  auto t = std::make_shared<Tween>();
  t->target_ = target;
  t->to_ = endScale;
  t->duration_ = duration;
  State().tweens.push_back(t);
  return t;
}

void TweenRunner::Update(float dt) {
  // Callbacks may start tweens or call KillAll, which changes the list. The copy keeps the
  // iteration valid and the tweens alive; one started during this pass first moves on the next
  // update.
  auto snapshot = State().tweens;
  for (auto& t : snapshot) {
    if (!t->active_) continue;
    if (!t->target_) {
      t->active_ = false;
      continue;
    }
    if (!t->started_) {
      // The start value is read on the first update, after the caller has set the object up.
      t->started_ = true;
      t->from_ = t->target_->localScale();
    }
    t->elapsed_ += dt;
    // With duration 0.12 and steps of 0.05, progress is 0.42, 0.83, then exactly 1. A duration of
    // zero or less finishes on the first update, without dividing.
    bool done = t->duration_ <= 0 || t->elapsed_ >= t->duration_;
    t->Apply(done ? 1.0f : t->elapsed_ / t->duration_);
    if (done) {
      t->active_ = false;
      if (t->onComplete_) t->onComplete_();
    }
  }
  auto& v = State().tweens;
  v.erase(std::remove_if(v.begin(), v.end(), [](auto& t) { return !t->active_; }), v.end());
}

int TweenRunner::ActiveCount() {
  int n = 0;
  for (auto& t : State().tweens) n += t->active_;
  return n;
}

void TweenRunner::KillAll() {
  for (auto& t : State().tweens) t->active_ = false;
  State().tweens.clear();
}

}  // namespace vb
