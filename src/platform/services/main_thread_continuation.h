// main_thread_continuation.h: where the services' continuations run.
//
// Service tasks may end on any thread; what continues them runs on the main
// thread, at one point of the frame: the input phase, after the platform's
// events. The engine system is registered on first use and goes with the
// engine.
//
//   vb::MainThreadContinuation::Post([] { ... });   // any thread, with an engine made
//   // task.h's ContinueWithOnMainThread posts here
//
// A continuation posted during a frame (also by another continuation) runs
// in the next frame, never in the one that posted it. What it throws is
// caught and logged at error level; the others still run.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace vb {

class Engine;

// Thread-safe; shared by the engine's system and every waiting task, so a
// task that ends after the engine has gone posts into a queue nobody drains.
class ContinuationQueue {
 public:
  // `frame`: the main-thread frame that asked for the continuation; it runs
  // in a later one.
  void Post(int64_t frame, std::function<void()> fn);
  // Runs what was posted for frames before `frame`, in order; gives how many ran.
  int RunPosted(int64_t frame);
  size_t Pending() const;

 private:
  struct Item {
    int64_t frame;
    std::function<void()> fn;
  };
  mutable std::mutex mutex_;
  std::vector<Item> posted_;
};

class MainThreadContinuation {
 public:
  explicit MainThreadContinuation(Engine& engine);
  ~MainThreadContinuation();
  MainThreadContinuation(const MainThreadContinuation&) = delete;
  MainThreadContinuation& operator=(const MainThreadContinuation&) = delete;

  // The current engine's queue (made on first use); nullptr without an
  // engine. Call on the main thread.
  static std::shared_ptr<ContinuationQueue> Queue();
  // The current engine's frame, for stamping what is posted from the main thread.
  static int64_t Frame();
  static void Post(std::function<void()> fn);
  static void WarnNoEngine();

 private:
  Engine& engine_;
  int system_ = 0;
  std::shared_ptr<ContinuationQueue> queue_;
};

}  // namespace vb
