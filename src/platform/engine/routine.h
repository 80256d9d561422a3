// routine.h: game routines as C++20 coroutines.
//
//   vb::Routine Blink(MyBehaviour* self) {
//     for (int i = 0; i < 100; ++i) {
//       self->Toggle();
//       co_await vb::WaitForSeconds(0.05f);     // scaled game time
//     }
//     co_await vb::WaitForSecondsRealtime(1);   // real time, runs at time scale 0
//     co_await vb::NextFrame();                 // one frame
//     co_await vb::WaitUntil([&] { return ready; });
//     co_await op;                              // an AsyncOperation (scene loads)
//   }
//   vb::Coroutine c = StartCoroutine(Blink(this));   // inside a MonoBehaviour
//   StopCoroutine(c);  StopAllCoroutines();
//
// A routine runs up to its first wait inside StartCoroutine, then the frame
// loop resumes it once per frame step when its wait is over. It belongs to
// the behaviour that started it: it ends when that behaviour's object is
// deactivated or destroyed, not when only the behaviour is disabled.
//
// Waits keep exact time. A wait of t seconds that ends resumes its routine
// as at its deadline, and the next wait begun then counts from that
// deadline, not from the frame's time. A routine whose next deadline has
// already passed is therefore resumed again within the same frame. A loop
// that waits t per step finishes N steps in N x t seconds of game time at
// any frame rate, even when t is shorter than a frame. A wait of zero or
// fewer seconds waits one frame. Time scale 0 freezes game-time waits;
// real-time waits go on. A real-time wait found more than the engine's
// maximumDeltaTime behind its deadline (a gap: the app paused, a stalled
// machine) resumes once and counts its next wait from now, so a gap never
// fires a run of waits in one frame.
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>

namespace vb {

class MonoBehaviour;

// A load or task that completes later; a routine can await it.
struct AsyncOperation {
  float progress = 0;
  bool isDone = false;
  // Scene loads stop at 0.9 until this is true.
  bool allowSceneActivation = true;
};

struct RoutineState;

class Routine {
 public:
  struct promise_type {
    RoutineState* state = nullptr;
    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = nullptr; }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }
  Handle Release() {
    Handle h = handle_;
    handle_ = nullptr;
    return h;
  }

 private:
  Handle handle_;
};

enum class WaitKind { None, Frame, GameSeconds, RealSeconds, Condition, Async, Routine };

struct RoutineState {
  Routine::Handle handle;
  MonoBehaviour* owner = nullptr;
  WaitKind wait = WaitKind::None;
  int64_t readyFrame = 0;
  double deadline = 0;
  std::function<bool()> condition;  // true = resume
  std::shared_ptr<AsyncOperation> async;
  std::weak_ptr<RoutineState> other;
  // Where the routine's clocks stand: the deadline of its last timed wait,
  // or the frame's time after any other wait.
  double gameCursor = 0;
  double realCursor = 0;
  bool running = false;
  bool done = false;
  bool stopped = false;

  ~RoutineState();
  bool Ready() const;
  // Resumes while the wait is over; gives false once the routine has ended.
  bool Step();
  void Resume();
  void Stop();
  void DestroyFrame();
};

// What StartCoroutine gives back: a handle that knows when the routine ended.
class Coroutine {
 public:
  Coroutine() = default;
  explicit Coroutine(std::weak_ptr<RoutineState> s) : state_(std::move(s)) {}
  bool IsRunning() const {
    auto s = state_.lock();
    return s && !s->done && !s->stopped;
  }
  explicit operator bool() const { return IsRunning(); }
  std::shared_ptr<RoutineState> State() const { return state_.lock(); }
  bool operator==(const Coroutine& o) const { return State() == o.State(); }

 private:
  std::weak_ptr<RoutineState> state_;
};

namespace detail {
struct WaitBase {
  bool await_ready() const noexcept { return false; }
  void await_resume() const noexcept {}
};
}  // namespace detail

struct NextFrame : detail::WaitBase {
  void await_suspend(Routine::Handle h);
};

struct WaitForSeconds : detail::WaitBase {
  explicit WaitForSeconds(float s) : seconds(s) {}
  float seconds;
  void await_suspend(Routine::Handle h);
};

struct WaitForSecondsRealtime : detail::WaitBase {
  explicit WaitForSecondsRealtime(float s) : seconds(s) {}
  float seconds;
  void await_suspend(Routine::Handle h);
};

// Checked once per frame; resumes in the first frame it holds.
struct WaitUntil : detail::WaitBase {
  explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
  std::function<bool()> condition;
  void await_suspend(Routine::Handle h);
};

struct WaitWhile : detail::WaitBase {
  explicit WaitWhile(std::function<bool()> c) : condition(std::move(c)) {}
  std::function<bool()> condition;
  void await_suspend(Routine::Handle h);
};

struct WaitForAsync : detail::WaitBase {
  explicit WaitForAsync(std::shared_ptr<AsyncOperation> o) : op(std::move(o)) {}
  std::shared_ptr<AsyncOperation> op;
  void await_suspend(Routine::Handle h);
};

// Waits for another routine to end (stopped counts as ended).
struct WaitForRoutine : detail::WaitBase {
  explicit WaitForRoutine(Coroutine c) : routine(std::move(c)) {}
  Coroutine routine;
  void await_suspend(Routine::Handle h);
};

inline WaitForAsync operator co_await(std::shared_ptr<AsyncOperation> op) { return WaitForAsync(std::move(op)); }
inline WaitForRoutine operator co_await(Coroutine c) { return WaitForRoutine(std::move(c)); }

}  // namespace vb
