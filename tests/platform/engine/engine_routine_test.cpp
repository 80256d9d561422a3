/*
 * Checks coroutines, delayed calls and the clock they run on. Routines are started on a Host
 * component, report progress through pointers to the test's locals, and are resumed as the engine
 * steps over a manual clock. A routine runs up to its first wait inside StartCoroutine, so most
 * expected counts are one higher than the number of resumes. Game waits follow the time scale,
 * real-time waits do not, and the locals must outlive the routines that write to them.
 */
#include <cmath>
#include <string>
#include <vector>

#include "engine_fixture.h"

using namespace vb;

namespace {
// Empty on purpose: routines and delayed calls need an owning component, and nothing more.
class Host : public MonoBehaviour {};

// Counts before each wait, so count reaches n while the last wait is still pending. endTime is
// written only after that wait ends.
Routine Steps(int n, float wait, int* count, double* endTime) {
  for (int i = 0; i < n; ++i) {
    ++*count;
    co_await WaitForSeconds(wait);
  }
  *endTime = Engine::Current()->time();
}

// Never ends by itself, so a tick count that stops growing shows that the engine ended the
// routine.
Routine Forever(int* ticks) {
  for (;;) {
    ++*ticks;
    co_await NextFrame();
  }
}

// Does a single wait on one of the two clocks and sets only the matching flag.
Routine GameThenReal(float s, bool* gameDone, bool* realDone, bool real) {
  if (real) {
    co_await WaitForSecondsRealtime(s);
    *realDone = true;
  } else {
    co_await WaitForSeconds(s);
    *gameDone = true;
  }
}
}  // namespace

class RoutineAtFrameRate : public ::testing::TestWithParam<int> {};

TEST_P(RoutineAtFrameRate, HundredWaitsOfFiftyMsTakeFiveSeconds) {
  // Builds its own clock and engine instead of using the fixture, because the frame length comes
  // from the parameter.
  ManualClock clock(1.0 / GetParam());
  Engine engine(&clock);
  auto* host = GameObject::Create("host")->AddComponent<Host>();
  engine.Step();
  int count = 0;
  // -1 marks the routine as unfinished. The loop below steps until that changes, with a frame
  // limit so that a stuck wait fails instead of hanging.
  double end = -1;
  double start = engine.time();
  host->StartCoroutine(Steps(100, 0.05f, &count, &end));
  EXPECT_EQ(count, 1) << "runs to its first wait inside the start call";
  while (end < 0 && engine.frameCount() < 100000) engine.Step();
  EXPECT_EQ(count, 100);
  // Waits have to continue from the previous deadline, not from the frame that noticed it. One
  // frame lost per wait at 60 fps would add 100/60 = 1.67 s. At 10 fps, two waits fit into each
  // frame.
  EXPECT_NEAR(end - start, 5.0, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(FrameRates, RoutineAtFrameRate, ::testing::Values(10, 60, 240));

TEST_F(EngineTest, WaitsShorterThanAFrameCatchUpWithinTheFrame) {
  auto* host = GameObject::Create("host")->AddComponent<Host>();
  int count = 0;
  double end = -1;
  host->StartCoroutine(Steps(60, 0.001f, &count, &end));
  engine.Step();  // 1/60 s: 16 deadlines passed
  // One count from the start call plus one for each of the 16 deadlines inside 16.7 ms.
  EXPECT_EQ(count, 17);
  StepUntil([&] { return end >= 0; });
  EXPECT_EQ(count, 60);
}

TEST_F(EngineTest, DeactivationStopsRoutinesButDisablingDoesNot) {
  auto* host = GameObject::Create("host")->AddComponent<Host>();
  int ticks = 0;
  Coroutine c = host->StartCoroutine(Forever(&ticks));
  engine.Step();
  host->set_enabled(false);
  engine.Step();
  // One tick from the start call and one from each of the two steps; the second step counts
  // although the host was disabled.
  EXPECT_EQ(ticks, 3);
  EXPECT_TRUE(c.IsRunning());
  host->gameObject()->SetActive(false);
  EXPECT_FALSE(c.IsRunning());
  // Activating the object again does not revive a routine that deactivation ended, so the count
  // stays at 3.
  host->gameObject()->SetActive(true);
  engine.Step();
  EXPECT_EQ(ticks, 3);
}

TEST_F(EngineTest, StopOneAndStopAll) {
  auto* host = GameObject::Create("host")->AddComponent<Host>();
  int a = 0, b = 0;
  Coroutine ca = host->StartCoroutine(Forever(&a));
  host->StartCoroutine(Forever(&b));
  host->StopCoroutine(ca);
  engine.Step();
  // a was stopped before the first step and keeps the single tick of its start call; b gains one
  // more.
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  host->StopAllCoroutines();
  engine.Step();
  EXPECT_EQ(b, 2);
}

TEST_F(EngineTest, DestroyEndsRoutines) {
  auto* host = GameObject::Create("host")->AddComponent<Host>();
  int ticks = 0;
  Coroutine c = host->StartCoroutine(Forever(&ticks));
  Object::Destroy(host->gameObject());
  engine.Step();
  engine.Step();
  EXPECT_FALSE(c.IsRunning());
  // Destruction takes effect at the end of the first step, so that step still resumes the routine
  // once and the second does not.
  EXPECT_EQ(ticks, 2);
}

TEST_F(EngineTest, TimeScaleZeroFreezesGameWaitsOnly) {
  auto* host = GameObject::Create("host")->AddComponent<Host>();
  bool game = false, real = false, unused = false;
  host->StartCoroutine(GameThenReal(0.5f, &game, &unused, false));
  host->StartCoroutine(GameThenReal(0.5f, &unused, &real, true));
  Time::set_timeScale(0);
  // 120 frames are 2 s of real time, four times the real wait, while game time stands still.
  for (int i = 0; i < 120; ++i) engine.Step();
  EXPECT_TRUE(real);
  EXPECT_FALSE(game);
  EXPECT_EQ(Time::deltaTime(), 0.0f);
  Time::set_timeScale(1);
  // The game wait needs 0.5 s, or 30 frames, once time runs again; 40 leaves some slack.
  StepUntil([&] { return game; }, 40);
}

TEST_F(EngineTest, TimeScaleChangeTakesEffectNextFrame) {
  struct Scaler : MonoBehaviour {
    void Update() override { Time::set_timeScale(0.5f); }
  };
  GameObject::Create("s")->AddComponent<Scaler>();
  engine.Step();
  // This frame's delta was fixed before Update changed the scale, so the halved value first shows
  // in the next frame.
  EXPECT_FLOAT_EQ(Time::deltaTime(), 1.0f / 60);
  engine.Step();
  EXPECT_FLOAT_EQ(Time::deltaTime(), 0.5f / 60);
}

TEST_F(EngineTest, DeltaTimeIsCapped) {
  // One clock step of 2 s is used to exceed the cap, so the delta reported is the limit and not
  // the real gap.
  clock.SetStep(2.0);
  engine.Step();
  EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), engine.maximumDeltaTime);
}

TEST_F(EngineTest, WaitUntilAndWaitForAnotherRoutine) {
  auto* host = GameObject::Create("host")->AddComponent<Host>();
  bool flag = false, afterFlag = false, afterChild = false;
  int ticks = 0;
  // The routine lambdas capture nothing and take their state as parameters. A coroutine keeps its
  // parameters, but captures live in the lambda object, which may be gone before the routine
  // resumes.
  auto waiter = [](bool* f, bool* out) -> Routine {
    co_await WaitUntil([f] { return *f; });
    *out = true;
  };
  auto parent = [](Host* h, bool* out) -> Routine {
    int n = 0;
    // n lives in the parent's coroutine frame, which stays alive while it awaits the child, so the
    // pointer remains valid. It must read 3 when the parent resumes.
    Coroutine child = h->StartCoroutine([](int* k) -> Routine {
      for (int i = 0; i < 3; ++i) {
        ++*k;
        co_await NextFrame();
      }
    }(&n));
    co_await child;
    *out = n == 3;
  };
  host->StartCoroutine(waiter(&flag, &afterFlag));
  host->StartCoroutine(parent(host, &afterChild));
  host->StartCoroutine(Forever(&ticks));
  for (int i = 0; i < 5; ++i) engine.Step();
  EXPECT_FALSE(afterFlag);
  EXPECT_TRUE(afterChild);
  flag = true;
  engine.Step();
  EXPECT_TRUE(afterFlag);
}

TEST_F(EngineTest, DelayedCallsRunOnceInScaledTimeAndCancel) {
  auto* host = GameObject::Create("host")->AddComponent<Host>();
  int a = 0, b = 0, zero = 0;
  host->Invoke("A", 0.5f, [&] { ++a; });
  host->Invoke("B", 0.5f, [&] { ++b; });
  host->Invoke("Zero", 0, [&] { ++zero; });
  EXPECT_TRUE(host->IsInvoking("A"));
  EXPECT_EQ(zero, 0);
  engine.Step();
  EXPECT_EQ(zero, 1) << "a delay of 0 runs on the next frame";
  host->CancelInvoke("B");
  EXPECT_FALSE(host->IsInvoking("B"));
  // With the step above this makes 29 frames, or 0.483 s, just short of the 0.5 s delay.
  for (int i = 0; i < 28; ++i) engine.Step();
  EXPECT_EQ(a, 0);
  engine.Step();
  engine.Step();
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 0);
  // "A" has run and "B" was cancelled, so no delayed call is left under any name.
  EXPECT_FALSE(host->IsInvoking());
  for (int i = 0; i < 60; ++i) engine.Step();
  EXPECT_EQ(a, 1);
}

TEST_F(EngineTest, DelayedCallsFreezeAtTimeScaleZero) {
  auto* host = GameObject::Create("host")->AddComponent<Host>();
  int a = 0;
  host->Invoke("A", 0.1f, [&] { ++a; });
  Time::set_timeScale(0);
  for (int i = 0; i < 60; ++i) engine.Step();
  EXPECT_EQ(a, 0);
  Time::set_timeScale(1);
  // 10 frames are 0.167 s of game time, enough for the 0.1 s delay that had not advanced while
  // frozen.
  for (int i = 0; i < 10; ++i) engine.Step();
  EXPECT_EQ(a, 1);
}

TEST_F(EngineTest, InvokeRepeatingKeepsItsRate) {
  auto* host = GameObject::Create("host")->AddComponent<Host>();
  int n = 0;
  host->InvokeRepeating("Tick", 0.1f, 0.1f, [&] { ++n; });
  for (int i = 0; i < 60; ++i) engine.Step();
  // One second holds ten periods of 0.1 s, six frames each. Slipping by one frame per call would
  // give only 60 / 7, so 8 calls.
  EXPECT_EQ(n, 10);
  host->CancelInvoke();
  for (int i = 0; i < 60; ++i) engine.Step();
  EXPECT_EQ(n, 10);
}

namespace {
// Counts after each wait, unlike Steps, so ticks equals the number of waits completed.
Routine RealTicks(float wait, int* ticks) {
  for (;;) {
    co_await WaitForSecondsRealtime(wait);
    ++*ticks;
  }
}
}  // namespace

// Real-time waits keep exact time within a frame's step, but a gap (the clock
// jumping ten minutes) resumes them once, not once per missed wait.
TEST_F(EngineTest, ARealTimeGapResumesAWaitOnceInsteadOfCatchingUp) {
  Host* host = GameObject::Create("host")->AddComponent<Host>();
  int ticks = 0;
  host->StartCoroutine(RealTicks(0.05f, &ticks));
  for (int i = 0; i < 60; ++i) engine.Step();  // one second at 60 fps: twenty waits of 50 ms
  EXPECT_EQ(ticks, 20);
  // The jump spans 12000 waits of 50 ms, yet the count may rise only from 20 to 21.
  clock.Advance(600);
  engine.Step();
  EXPECT_EQ(ticks, 21) << "one resume for the whole gap";
  for (int i = 0; i < 60; ++i) engine.Step();
  EXPECT_EQ(ticks, 41) << "then exact time again, counted from after the gap";
}
