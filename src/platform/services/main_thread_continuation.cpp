/*
 * Carries callbacks to the main thread through a mutex-guarded list in which each item is stamped
 * with a frame number. The engine system drains that list in the input phase and takes only items
 * with an earlier stamp. A callback that posts another one therefore cannot keep the same frame
 * busy forever.
 */
#include "platform/services/main_thread_continuation.h"

#include <exception>
#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace vb {

void ContinuationQueue::Post(int64_t frame, std::function<void()> fn) {
  std::lock_guard<std::mutex> lock(mutex_);
  posted_.push_back({frame, std::move(fn)});
}

size_t ContinuationQueue::Pending() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return posted_.size();
}

int ContinuationQueue::RunPosted(int64_t frame) {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<Item> later;
    for (auto& item : posted_) {
      // With `frame` at 8, an item stamped 7 runs now and one stamped 8 waits for a later call;
      // both lists keep the posting order.
      if (item.frame < frame)
        batch.push_back(std::move(item.fn));
      else
        later.push_back(std::move(item));
    }
    posted_.swap(later);
  }
  // The lock is released by now: a callback that calls Post would otherwise block on the mutex its
  // own thread holds.
  for (auto& fn : batch) {
    try {
      fn();
    } catch (const std::exception& e) {
      Debug::LogError(std::string("Task continuation failed: ") + e.what());
    } catch (...) {
      Debug::LogError("Task continuation failed with an unknown exception");
    }
  }
  // Callbacks that threw are counted too.
  return static_cast<int>(batch.size());
}

MainThreadContinuation::MainThreadContinuation(Engine& engine)
    : engine_(engine), queue_(std::make_shared<ContinuationQueue>()) {
  system_ = engine_.AddSystem(FramePhase::Input, [this] { queue_->RunPosted(engine_.frameCount()); });
}

// The system's lambda captures this, so it has to go before the members do.
MainThreadContinuation::~MainThreadContinuation() { engine_.RemoveSystem(system_); }

std::shared_ptr<ContinuationQueue> MainThreadContinuation::Queue() {
  Engine* e = Engine::Current();
  if (!e) return nullptr;
  return e->Service<MainThreadContinuation>().queue_;
}

int64_t MainThreadContinuation::Frame() {
  Engine* e = Engine::Current();
  return e ? e->frameCount() : 0;
}

void MainThreadContinuation::Post(std::function<void()> fn) {
  if (auto q = Queue())
    q->Post(Frame(), std::move(fn));
  else
    WarnNoEngine();
}

void MainThreadContinuation::WarnNoEngine() {
  Debug::LogWarning("A service task has no engine to continue on; its continuation is dropped.");
}

}  // namespace vb
