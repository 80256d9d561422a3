// BuildQueuePlanner.h: plans a build queue on a worker thread while the
// blueprint is shown, so the build start only takes it.
//
//   auto bits = std::make_shared<const std::vector<vb::ModelBit>>(model.bits);  // a copy
//   planner.Request(bits, settings);                  // returns at once
//   ...
//   auto plan = planner.Take(model.bits, settings);   // null: plan it yourself
//
// The worker reads only the copy it was given. Take() waits for a plan that
// is under way, drops a request not yet started (the caller plans it at
// once), and hands over a finished plan only when its copy still equals the
// bits passed, so the result is always the one PlanBuildQueue gives on the
// spot. One request is
// kept: a newer one replaces any not yet started.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "build/BuildQueuePlan.h"

class BuildQueuePlanner {
 public:
  using Bits = std::shared_ptr<const std::vector<vb::ModelBit>>;

  BuildQueuePlanner() = default;
  ~BuildQueuePlanner();
  BuildQueuePlanner(const BuildQueuePlanner&) = delete;
  BuildQueuePlanner& operator=(const BuildQueuePlanner&) = delete;

  void Request(Bits bits, const BuildQueueSettings& settings);
  std::unique_ptr<BuildQueuePlan> Take(const std::vector<vb::ModelBit>& bits, const BuildQueueSettings& settings);
  // Hands over a replaced queue: the worker plans the next one in its storage,
  // and a big one is not freed on the calling thread.
  void Recycle(std::vector<StepBit>&& steps);

 private:
  struct Job {
    Bits bits;
    BuildQueueSettings settings;
    std::unique_ptr<BuildQueuePlan> plan;
    bool Is(const Bits& b, const BuildQueueSettings& s) const { return bits == b && settings == s; }
  };
  void Run();

  std::mutex mutex_;
  std::condition_variable wake_;  // a request came, or closing
  std::condition_variable done_;  // the running job finished
  std::unique_ptr<Job> pending_, running_, finished_;
  std::vector<StepBit> spare_;
  bool closing_ = false;
  std::thread thread_;  // started by the first request
};
