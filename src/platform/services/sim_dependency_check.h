// sim_dependency_check.h: the services' dependency check simulated, as a
// scenario's "dependencies" section sets it.
//
//   vb::DependencySimSettings s;  s.available = false;  s.latency = 2;
//   vb::SimDependencyCheck check(s);     // DependencyCheck::Current() while it lives
//
// CheckAndFixDependenciesAsync ends after `latency` seconds of real time, in
// a later frame, with Available or UnavailableOther; without a latency it
// never ends (the caller's limit decides); what is still pending when the
// check goes is cancelled. Traced as piece "dependencies".
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/engine/trace.h"
#include "platform/services/dependency_check.h"

namespace vb {

struct DependencySimSettings {
  bool available = true;
  std::optional<double> latency = 0.1;  // none: never answers
};

class SimDependencyCheck : public DependencyCheck {
 public:
  explicit SimDependencyCheck(DependencySimSettings settings = {});
  ~SimDependencyCheck() override;
  SimDependencyCheck(const SimDependencyCheck&) = delete;
  SimDependencyCheck& operator=(const SimDependencyCheck&) = delete;

  Task<DependencyStatus> CheckAndFixDependenciesAsync() override;
  void DefaultInstance() override;

 private:
  DependencySimSettings settings_;
  TracePiece trace_{"dependencies"};
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
  // Checks not answered yet, cancelled when this goes (a task never ended
  // keeps its waiting continuations alive).
  std::vector<TaskCompletionSource<DependencyStatus>> pending_;
};

}  // namespace vb
