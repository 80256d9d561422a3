/*
 * Runs mesh jobs from one first-in, first-out queue shared by the workers and any thread blocked
 * in Wait. One mutex guards the queue, the closing flag and each job's done flag, and it is
 * released while a job is meshed. Submit wakes a worker through work_, and a finished job wakes
 * waiters through done_.
 */
#include "platform/voxel/voxel_mesh_workers.h"

#include <sched.h>

#include <algorithm>

namespace vb {

bool MeshWorkers::Available() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  return false;
#else
  return true;
#endif
}

MeshWorkers& MeshWorkers::Shared() {
#ifdef __EMSCRIPTEN__
  // The build's pool of workers (PTHREAD_POOL_SIZE) holds four.
  static MeshWorkers pool(std::min(ThreadsFor(UsableCpus()), 4));
#else
  static MeshWorkers pool(ThreadsFor(UsableCpus()));
#endif
  return pool;
}

int MeshWorkers::ThreadsFor(int cpus) { return std::max(1, cpus - 1); }

int MeshWorkers::UsableCpus() {
#ifndef __EMSCRIPTEN__  // a page has no affinity to ask
  cpu_set_t set;
  CPU_ZERO(&set);
  // Fails only on machines with more CPUs than a cpu_set_t holds.
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
#endif
  return int(std::max(1u, std::thread::hardware_concurrency()));
}

MeshWorkers::MeshWorkers(int threads) {
  if (!Available()) return;
  for (int i = 0; i < std::max(1, threads); ++i) threads_.emplace_back([this] { Run(); });
}

MeshWorkers::~MeshWorkers() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Set under the mutex, so a worker between testing its condition and falling asleep cannot
    // miss the wake-up.
    closing_ = true;
  }
  work_.notify_all();
  for (std::thread& t : threads_) t.join();
}

void MeshWorkers::Submit(std::shared_ptr<MeshJob> job) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Cleared before the job is queued, so a job submitted again does not count as done from its
    // last run.
    job->done_ = false;
    queue_.push_back(std::move(job));
  }
  work_.notify_one();
}

void MeshWorkers::Mesh(const std::shared_ptr<MeshJob>& job) {
  job->snapshot.Mesh(&job->mesh);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Taking the mutex here also makes the finished mesh visible to whoever then reads the flag
    // under it.
    job->done_ = true;
  }
  done_.notify_all();
}

void MeshWorkers::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    work_.wait(lock, [this] { return closing_ || !queue_.empty(); });
    // Jobs still queued at closing are meshed first, so the destructor's join waits for them.
    if (queue_.empty()) return;  // closing, and nothing left to do
    std::shared_ptr<MeshJob> job = std::move(queue_.front());
    queue_.pop_front();
    lock.unlock();
    Mesh(job);
    lock.lock();
  }
}

bool MeshWorkers::Done(const MeshJob& job) {
  std::lock_guard<std::mutex> lock(mutex_);
  return job.done_;
}

void MeshWorkers::Wait(const std::vector<std::shared_ptr<MeshJob>>& jobs) {
  std::unique_lock<std::mutex> lock(mutex_);
  auto allDone = [&] { return std::all_of(jobs.begin(), jobs.end(), [](const auto& j) { return j->done_; }); };
  while (!allDone()) {
    if (!queue_.empty()) {
      // Help rather than wait: any queued job brings ours closer.
      std::shared_ptr<MeshJob> job = std::move(queue_.front());
      queue_.pop_front();
      lock.unlock();
      Mesh(job);
      lock.lock();
      continue;
    }
    // The remaining jobs are running on other threads. Each job must have been submitted, or this
    // never returns.
    done_.wait(lock);
  }
}

}  // namespace vb
