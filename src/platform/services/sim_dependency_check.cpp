/*
 * Answers a check through a completion source that is held both in pending_ and by a delayed
 * event. The event ends the task with a status; the destructor cancels what is still waiting.
 */
#include "platform/services/sim_dependency_check.h"

#include "platform/engine/sim_events.h"

namespace vb {

SimDependencyCheck::SimDependencyCheck(DependencySimSettings settings) : settings_(settings) {
  DependencyCheck::SetCurrent(this);
}

SimDependencyCheck::~SimDependencyCheck() {
  if (&DependencyCheck::Current() == this) DependencyCheck::SetCurrent(nullptr);
  for (auto& s : pending_) s.SetCanceled();
}

Task<DependencyStatus> SimDependencyCheck::CheckAndFixDependenciesAsync() {
  trace_.Call("CheckAndFixDependenciesAsync");
  TaskCompletionSource<DependencyStatus> source;
  // Finished checks are removed at the next call, not when they finish.
  std::erase_if(pending_, [](const auto& s) { return s.Task().IsCompleted(); });
  pending_.push_back(source);
  // Without a latency no event is posted, so the source just waits in pending_ for the destructor.
  if (settings_.latency) {
    const DependencyStatus status =
        settings_.available ? DependencyStatus::Available : DependencyStatus::UnavailableOther;
    SimEvents::Post(*settings_.latency, [this, source, status]() mutable {
      trace_.Event("Checked", {{"status", ToString(status)}});
      source.SetResult(status);
    }, life_);
  }
  return source.Task();
}

void SimDependencyCheck::DefaultInstance() { trace_.Call("DefaultInstance"); }

}  // namespace vb
