// task.h: the services' asynchronous results (a dependency check, a fetch,
// an activation) and their continuation on the main thread.
//
//   vb::TaskCompletionSource<bool> source;          // the service keeps this
//   vb::Task<bool> task = source.Task();            // and hands this out
//   task.ContinueWithOnMainThread([](vb::Task<bool> t) {
//     if (t.IsCompletedSuccessfully()) use(t.Result());
//   });
//   source.SetResult(true);                         // any thread
//
// A continuation always runs on the main thread, in the input phase of a
// frame later than the one that asked for it and later than the completion,
// even for a task that is complete already (main_thread_continuation.h).
// What a continuation throws is caught and logged at error level. A task
// ends once: the first SetResult, SetException or SetCanceled wins and the
// rest give false. Without an engine, continuations are dropped with one
// warning.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/services/main_thread_continuation.h"

namespace vb {

enum class TaskStatus { Pending, Completed, Faulted, Canceled };

// The result of a task that gives nothing but its end.
struct TaskDone {};

template <class T>
class Task {
 public:
  Task() : state_(std::make_shared<State>()) {}

  TaskStatus Status() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->status;
  }
  // Ended in any way.
  bool IsCompleted() const { return Status() != TaskStatus::Pending; }
  bool IsCompletedSuccessfully() const { return Status() == TaskStatus::Completed; }
  bool IsFaulted() const { return Status() == TaskStatus::Faulted; }
  bool IsCanceled() const { return Status() == TaskStatus::Canceled; }
  // The result of a completed task, else a default T.
  T Result() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->result ? *state_->result : T{};
  }
  // Why a faulted task failed; empty otherwise.
  std::string Exception() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->error;
  }

  // Call on the main thread.
  void ContinueWithOnMainThread(std::function<void(Task<T>)> continuation) const {
    auto queue = MainThreadContinuation::Queue();
    if (!queue) {
      MainThreadContinuation::WarnNoEngine();
      return;
    }
    const int64_t frame = MainThreadContinuation::Frame();
    std::lock_guard<std::mutex> lock(state_->mutex);
    // A waiting continuation does not hold its task (the task holds it), so a
    // task that never ends is freed with its last handle.
    if (state_->status == TaskStatus::Pending)
      state_->waiting.push_back({std::move(queue), frame, std::move(continuation)});
    else
      queue->Post(frame, [self = *this, fn = std::move(continuation)] { fn(self); });
  }

 private:
  template <class>
  friend class TaskCompletionSource;
  struct Waiting {
    std::shared_ptr<ContinuationQueue> queue;
    int64_t frame;
    std::function<void(Task<T>)> fn;
  };
  struct State {
    std::mutex mutex;
    TaskStatus status = TaskStatus::Pending;
    std::optional<T> result;
    std::string error;
    std::vector<Waiting> waiting;
  };

  bool End(TaskStatus status, std::optional<T> result, std::string error) {
    std::vector<Waiting> waiting;
    {
      std::lock_guard<std::mutex> lock(state_->mutex);
      if (state_->status != TaskStatus::Pending) return false;
      state_->status = status;
      state_->result = std::move(result);
      state_->error = std::move(error);
      waiting.swap(state_->waiting);
    }
    for (auto& w : waiting) w.queue->Post(w.frame, [self = *this, fn = std::move(w.fn)] { fn(self); });
    return true;
  }

  std::shared_ptr<State> state_;
};

template <class T>
class TaskCompletionSource {
 public:
  vb::Task<T> Task() const { return task_; }
  bool SetResult(T value) { return task_.End(TaskStatus::Completed, std::move(value), ""); }
  bool SetException(std::string why) { return task_.End(TaskStatus::Faulted, std::nullopt, std::move(why)); }
  bool SetCanceled() { return task_.End(TaskStatus::Canceled, std::nullopt, ""); }

 private:
  vb::Task<T> task_;
};

// A task that has already ended.
template <class T>
Task<T> CompletedTask(T value) {
  TaskCompletionSource<T> s;
  s.SetResult(std::move(value));
  return s.Task();
}
template <class T>
Task<T> FaultedTask(std::string why) {
  TaskCompletionSource<T> s;
  s.SetException(std::move(why));
  return s.Task();
}

}  // namespace vb
