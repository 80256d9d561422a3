/*
 * Drives coroutines by polling. Awaiting suspends the routine, and the wait type's await_suspend
 * records in its RoutineState what must hold before it goes on; Step tests that with Ready and
 * resumes until a wait is still pending or the routine ends. The promise's state pointer links the
 * two sides and must be set before the first resume. Frame counts and clocks come from the current
 * engine, which must exist while routines step.
 */
#include "platform/engine/routine.h"

#include <exception>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace vb {
namespace {
// Float seconds carried into double deadlines lose a little; a frame that
// lands within this of a deadline counts as reaching it.
constexpr double kTimeSlack = 1e-6;
// Caps one Step at 4194304 resumes, so a routine whose waits keep ending at once still gives the
// frame back.
constexpr int kMaxResumesPerFrame = 1 << 22;

RoutineState& StateOf(Routine::Handle h) { return *h.promise().state; }
}  // namespace

void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    Debug::LogException(std::string("Routine failed: ") + e.what());
  } catch (...) {
    Debug::LogException("Routine failed with an unknown exception");
  }
  if (state) state->done = true;
}

RoutineState::~RoutineState() { DestroyFrame(); }

void RoutineState::DestroyFrame() {
  // A running coroutine cannot be destroyed, so Stop called from inside the routine leaves the
  // frame for Resume to free after it suspends.
  if (handle && !running) {
    handle.destroy();
    handle = nullptr;
  }
}

void RoutineState::Stop() {
  stopped = true;
  DestroyFrame();
}

void RoutineState::Resume() {
  if (!handle || done || stopped) return;
  running = true;
  handle.resume();
  running = false;
  if (handle && handle.done()) done = true;
  if (done || stopped) DestroyFrame();
}

bool RoutineState::Ready() const {
  Engine* e = Engine::Current();
  switch (wait) {
    case WaitKind::None: return false;
    case WaitKind::Frame: return e->frameCount() >= readyFrame;
    case WaitKind::GameSeconds: return e->time() + kTimeSlack >= deadline;
    case WaitKind::RealSeconds: return e->realtimeSinceStartup() + kTimeSlack >= deadline;
    case WaitKind::Condition: return e->frameCount() >= readyFrame && (!condition || condition());
    case WaitKind::Async: return !async || async->isDone;
    case WaitKind::Routine: {
      // An expired target counts as ended; the weak reference keeps no routine alive.
      auto o = other.lock();
      return !o || o->done || o->stopped;
    }
  }
  return false;
}

bool RoutineState::Step() {
  Engine* e = Engine::Current();
  for (int i = 0; i < kMaxResumesPerFrame && !done && !stopped && Ready(); ++i) {
    WaitKind was = wait;
    // Cleared first, because the resumed routine records its next wait in these same fields.
    wait = WaitKind::None;
    if (was == WaitKind::GameSeconds) {
      // With 0.05 s waits begun at 0, a frame at 0.12 resumes for the deadlines 0.05 and 0.10,
      // then waits for 0.15.
      gameCursor = deadline;
      realCursor = e->realtimeSinceStartup();
    } else if (was == WaitKind::RealSeconds) {
      // Exact time within a frame's step; after a gap (the app paused, a stalled
      // machine) resume once and count the next wait from now, not catch up.
      const double now = e->realtimeSinceStartup();
      // With a maximumDeltaTime of 0.1, a deadline of 2.0 seen at 2.05 counts on from 2.0, but
      // seen at 5.0 it counts on from 5.0.
      realCursor = now - deadline > e->maximumDeltaTime ? now : deadline;
      gameCursor = e->time();
    } else {
      gameCursor = e->time();
      realCursor = e->realtimeSinceStartup();
    }
    condition = nullptr;
    async.reset();
    Resume();
  }
  return !done && !stopped;
}

void NextFrame::await_suspend(Routine::Handle h) {
  RoutineState& s = StateOf(h);
  s.wait = WaitKind::Frame;
  s.readyFrame = Engine::Current()->frameCount() + 1;
}

void WaitForSeconds::await_suspend(Routine::Handle h) {
  RoutineState& s = StateOf(h);
  // Counting on from the cursor would make this deadline already due, and a loop of zero waits
  // would spin within one frame.
  if (seconds <= 0) {
    s.wait = WaitKind::Frame;
    s.readyFrame = Engine::Current()->frameCount() + 1;
    return;
  }
  s.wait = WaitKind::GameSeconds;
  s.deadline = s.gameCursor + seconds;
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) {
  RoutineState& s = StateOf(h);
  if (seconds <= 0) {
    s.wait = WaitKind::Frame;
    s.readyFrame = Engine::Current()->frameCount() + 1;
    return;
  }
  s.wait = WaitKind::RealSeconds;
  s.deadline = s.realCursor + seconds;
}

void WaitUntil::await_suspend(Routine::Handle h) {
  RoutineState& s = StateOf(h);
  s.wait = WaitKind::Condition;
  s.readyFrame = Engine::Current()->frameCount() + 1;
  s.condition = std::move(condition);
}

void WaitWhile::await_suspend(Routine::Handle h) {
  RoutineState& s = StateOf(h);
  s.wait = WaitKind::Condition;
  s.readyFrame = Engine::Current()->frameCount() + 1;
  auto c = std::move(condition);
  s.condition = [c] { return !c(); };
}

void WaitForAsync::await_suspend(Routine::Handle h) {
  RoutineState& s = StateOf(h);
  s.wait = WaitKind::Async;
  s.async = std::move(op);
}

void WaitForRoutine::await_suspend(Routine::Handle h) {
  RoutineState& s = StateOf(h);
  s.wait = WaitKind::Routine;
  s.other = routine.State();
}

}  // namespace vb
