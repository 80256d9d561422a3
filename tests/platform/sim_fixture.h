// A manual-clock engine with the simulated platform's queue and a trace
// capture, plus the frame stepping the sim tests share.
#pragma once

#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/engine/event.h"
#include "platform/engine/sim_events.h"
#include "platform/engine/trace.h"

class SimTest : public EngineTest {
 protected:
  SimTest() { engine.Service<vb::SimEvents>(); }
  // Frames until `seconds` more of real time have passed.
  void RunFor(double seconds) {
    const double end = engine.realtimeSinceStartup() + seconds - 1e-9;
    while (engine.realtimeSinceStartup() < end) engine.Step();
  }
  // "event Loaded" ... of a piece, as traced.
  std::vector<std::string> Names(const std::string& piece) const { return trace.Names(piece); }
  vb::TraceCapture trace;
};

// A handler made from a lambda, for events of any signature.
template <class... Args, class F>
vb::Delegate<Args...> On(vb::Event<Args...>&, F&& f) {
  static int key;
  return vb::Delegate<Args...>(&f, &key, std::function<void(Args...)>(std::forward<F>(f)));
}
