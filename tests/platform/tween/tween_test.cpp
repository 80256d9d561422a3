/*
 * Runs scale tweens through engine steps and checks when they move, complete or stop early, and
 * then tests the ease curves by themselves. A tween advances only while the engine steps, so each
 * test starts one, steps the engine and looks at the scale, the completion count or the active
 * state.
 */
#include "platform/tween/tween.h"

#include "engine_fixture.h"

using namespace vb;

TEST_F(EngineTest, ScaleTweenReachesItsTargetAndCompletesOnce) {
  GameObject* go = GameObject::Create("cube");
  go->transform()->set_localScale({0, 0, 0});
  int completed = 0;
  auto t = TweenScale(go->transform(), {1.02f, 1.02f, 1.02f}, 0.12f);
  t->SetEase(Ease::OutBack)->OnComplete([&] { ++completed; });
  engine.Step();
  float early = go->transform()->localScale().x;
  EXPECT_GT(early, 0);
  EXPECT_LT(early, 1.02f);
  // More steps than the tween needs, so a callback that fired again after the end would be
  // counted.
  for (int i = 0; i < 20; ++i) engine.Step();
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(t->IsActive());
  EXPECT_FLOAT_EQ(go->transform()->localScale().x, 1.02f);
}

TEST_F(EngineTest, KilledTweenNeverCompletes) {
  GameObject* go = GameObject::Create("cube");
  int completed = 0;
  auto t = TweenScale(go->transform(), {2, 2, 2}, 0.1f);
  t->OnComplete([&] { ++completed; });
  engine.Step();
  t->Kill();
  for (int i = 0; i < 20; ++i) engine.Step();
  EXPECT_EQ(completed, 0);
  // The scale stays where Kill left it and does not jump to the target.
  EXPECT_LT(go->transform()->localScale().x, 2);
}

TEST_F(EngineTest, TweenOfADestroyedObjectEndsQuietly) {
  GameObject* go = GameObject::Create("cube");
  int completed = 0;
  TweenScale(go->transform(), {2, 2, 2}, 0.1f)->OnComplete([&] { ++completed; });
  // Destroyed before the first step, so the runner has to drop the tween without touching the
  // transform or calling back.
  Object::Destroy(go);
  for (int i = 0; i < 20; ++i) engine.Step();
  EXPECT_EQ(completed, 0);
  EXPECT_EQ(TweenRunner::ActiveCount(), 0);
}

TEST_F(EngineTest, TweensRunInScaledTime) {
  GameObject* go = GameObject::Create("cube");
  auto t = TweenScale(go->transform(), {2, 2, 2}, 0.1f);
  Time::set_timeScale(0);
  // Three times the steps that finish the tween below, so only the zero time scale can be holding
  // it back.
  for (int i = 0; i < 30; ++i) engine.Step();
  EXPECT_TRUE(t->IsActive());
  Time::set_timeScale(1);
  for (int i = 0; i < 10; ++i) engine.Step();
  EXPECT_FALSE(t->IsActive());
}

TEST(Ease, CurvesStartAtZeroEndAtOneAndOutBackOvershoots) {
  for (Ease e : {Ease::Linear, Ease::OutQuad, Ease::InOutCubic, Ease::OutBack, Ease::OutBounce, Ease::OutElastic}) {
    EXPECT_NEAR(Evaluate(e, 0), 0, 1e-4) << static_cast<int>(e);
    EXPECT_NEAR(Evaluate(e, 1), 1, 1e-4) << static_cast<int>(e);
  }
  float peak = 0;
  for (int i = 0; i <= 100; ++i) peak = std::max(peak, Evaluate(Ease::OutBack, i / 100.0f));
  // Going past 1 is what makes this curve overshoot; 1.05 asks for a clear swing, not a rounding
  // error.
  EXPECT_GT(peak, 1.05f);
}
