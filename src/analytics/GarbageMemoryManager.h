// GarbageMemoryManager.h: takes the timing of memory collection from the
// engine: the automatic collector is switched off, a small collection step
// runs once 8 MiB more are in use than after the last drop, and a full
// collection every frame while more than 128 MiB are in use.
//
//   persistent->AddComponent<GarbageMemoryManager>();
//   GarbageMemoryManager::memoryInUse = [] { return cacheBytes(); };   // the app connects these
//   GarbageMemoryManager::collectStep = [](double ms) { trimSome(ms); };
//
// Without readings connected the memory in use reads 0 and nothing runs;
// a full collection is the engine collector's Collect() plus fullCollect.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/engine/object.h"

class GarbageMemoryManager : public vb::MonoBehaviour {
 public:
  static constexpr int64_t kCollectAfterAllocating = 8 * 1024 * 1024;
  static constexpr int64_t kHighWater = 128 * 1024 * 1024;
  // The engine's incremental time slice, in nanoseconds.
  static inline uint64_t incrementalTimeSliceNanoseconds = 3'000'000;

  static inline std::function<int64_t()> memoryInUse;
  static inline std::function<void()> fullCollect;
  // Budget in milliseconds.
  static inline std::function<void(double)> collectStep;

  int64_t lastFrameMemory = 0;
  int64_t nextCollectAt = 0;

  void Start() override;
  void Update() override;
};
