/*
 * Start takes over from the automatic collector, and Update then compares successive readings to
 * pace collection.
 */
#include "analytics/GarbageMemoryManager.h"

#include "platform/engine/garbage_collector.h"

void GarbageMemoryManager::Start() { vb::GarbageCollector::SetMode(vb::GarbageCollector::Mode::Disabled); }

void GarbageMemoryManager::Update() {
  const int64_t m = memoryInUse ? memoryInUse() : 0;
  // A drop moves the threshold: falling from 50 to 40 MiB puts the next step at 48 MiB.
  if (m < lastFrameMemory) nextCollectAt = m + kCollectAfterAllocating;
  if (m > kHighWater) {
    vb::GarbageCollector::Collect();
    if (fullCollect) fullCollect();
  } else if (m >= nextCollectAt) {
    if (collectStep) collectStep(static_cast<double>(incrementalTimeSliceNanoseconds) / 1'000'000.0);
  }
  lastFrameMemory = m;
}
