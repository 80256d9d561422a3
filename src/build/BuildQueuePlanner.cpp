#include "build/BuildQueuePlanner.h"

using namespace vb;

BuildQueuePlanner::~BuildQueuePlanner() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The worker tests this before pending_, so a waiting request is dropped, but the join still
    // waits out a plan already being computed.
    closing_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void BuildQueuePlanner::Request(Bits bits, const BuildQueueSettings& settings) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto* job : {&pending_, &running_, &finished_})
      if (*job && (*job)->Is(bits, settings)) return;  // asked already
    pending_ = std::make_unique<Job>(Job{std::move(bits), settings, nullptr});
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    // A browser build without threads: the request waits, and Take drops it for the caller to plan.
    return;
#endif
    if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
  }
  wake_.notify_one();
}

void BuildQueuePlanner::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return closing_ || pending_; });
    if (closing_) return;
    running_ = std::move(pending_);
    Job* job = running_.get();
    std::vector<StepBit> storage;
    storage.swap(spare_);
    lock.unlock();
    job->plan = std::make_unique<BuildQueuePlan>();
    job->plan->steps.swap(storage);
    PlanBuildQueue(*job->bits, job->settings, *job->plan);
    lock.lock();
    // The move leaves running_ null, which is the condition Take() waits for.
    finished_ = std::move(running_);
    done_.notify_all();
  }
}

void BuildQueuePlanner::Recycle(std::vector<StepBit>&& steps) {
  std::vector<StepBit> old;  // freed after the lock, should one be left over
  std::lock_guard<std::mutex> lock(mutex_);
  if (steps.capacity() <= spare_.capacity()) {
    old.swap(steps);
    return;
  }
  old.swap(spare_);
  spare_.swap(steps);
}

std::unique_ptr<BuildQueuePlan> BuildQueuePlanner::Take(const std::vector<ModelBit>& bits,
                                                        const BuildQueueSettings& settings) {
  std::unique_lock<std::mutex> lock(mutex_);
  auto matches = [&](const std::unique_ptr<Job>& job) { return job && job->settings == settings; };
  // Not started yet: the caller plans it sooner than the worker would.
  if (matches(pending_)) {
    pending_.reset();
    return nullptr;
  }
  if (matches(running_)) done_.wait(lock, [&] { return !running_; });
  if (!matches(finished_)) return nullptr;
  std::unique_ptr<Job> job = std::move(finished_);
  lock.unlock();
  // The model may have been edited in place since the copy was taken.
  if (!SameBits(*job->bits, bits)) return nullptr;
  return std::move(job->plan);
}
