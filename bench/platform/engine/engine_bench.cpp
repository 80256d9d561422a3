/*
 * Times the engine's coroutine scheduling and event dispatch. Routines hang on an empty component
 * and advance through engine.Step(); the endless ones count their own passes through a pointer to
 * the benchmark's local, which becomes the item count. The event case runs without an engine.
 */
#include <benchmark/benchmark.h>

#include "platform/engine/engine.h"
#include "platform/engine/event.h"

using namespace vb;

namespace {
struct Host : MonoBehaviour {};

Routine Frames(int64_t* n) {
  for (;;) {
    ++*n;
    co_await NextFrame();
  }
}

Routine Once() { co_await NextFrame(); }

Routine TinyWaits(int64_t* n) {
  for (;;) {
    ++*n;
    // A one-microsecond wait lets many deadlines fall inside one frame, so n can grow by more than
    // one per Step and has to be counted here.
    co_await WaitForSeconds(1e-6f);
  }
}
}  // namespace

// The frame loop's cost of resuming one waiting routine: 1000 routines per frame.
static void BM_RoutineResume(benchmark::State& state) {
  ManualClock clock;
  Engine engine(&clock);
  auto* host = GameObject::Create("host")->AddComponent<Host>();
  int64_t n = 0;
  for (int i = 0; i < 1000; ++i) host->StartCoroutine(Frames(&n));
  for (auto _ : state) engine.Step();
  state.SetItemsProcessed(n);
}
BENCHMARK(BM_RoutineResume);

// Resumes of one routine whose deadlines all passed within a frame.
static void BM_RoutineCatchUpResume(benchmark::State& state) {
  ManualClock clock;
  Engine engine(&clock);
  auto* host = GameObject::Create("host")->AddComponent<Host>();
  int64_t n = 0;
  host->StartCoroutine(TinyWaits(&n));
  for (auto _ : state) engine.Step();
  state.SetItemsProcessed(n);
}
BENCHMARK(BM_RoutineCatchUpResume);

static void BM_RoutineStartAndEnd(benchmark::State& state) {
  ManualClock clock;
  Engine engine(&clock);
  auto* host = GameObject::Create("host")->AddComponent<Host>();
  for (auto _ : state) {
    for (int i = 0; i < 100; ++i) host->StartCoroutine(Once());
    engine.Step();
  }
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_RoutineStartAndEnd);

namespace {
struct Sink {
  int64_t n = 0;
  void On(bool, int) { ++n; }
};
}  // namespace

static void BM_EventRaise(benchmark::State& state) {
  Event<bool, int> e;
  std::vector<Sink> sinks(static_cast<size_t>(state.range(0)));
  // Each handler is bound to its element's address, so the vector must not grow after this.
  for (auto& s : sinks) e += Bind<&Sink::On>(&s);
  for (auto _ : state) e.Invoke(true, 1);
  // Reading index 0 needs an argument of at least 1; the registered ones are 1 and 10.
  benchmark::DoNotOptimize(sinks[0].n);
}
BENCHMARK(BM_EventRaise)->Arg(1)->Arg(10);
