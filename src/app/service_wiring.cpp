/*
 * Points the static hooks of CountryChecker and GarbageMemoryManager at the platform in the
 * constructor and empties them in the destructor. Since the hooks are static, one instance should
 * live at a time, and since the trim keeps a reference to the engine, the engine must outlive the
 * wiring.
 */
#include "app/service_wiring.h"

#include <malloc.h>

#include <memory>

#include "analytics/CountryChecker.h"
#include "analytics/GarbageMemoryManager.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/resources.h"
#include "platform/services/sim_web.h"

namespace vb {

ServiceWiring::ServiceWiring(Engine& engine, const std::string& countryUrl) {
  CountryChecker::countryServiceUrl = countryUrl;
  CountryChecker::sendRequest = [](const std::string& address, CountryChecker::Completion done) {
    TracedWebGet(address, [done = std::move(done)](const WebResponse& r) { done({r.ok, r.body, r.error}); });
  };

  // Starting one interval in the past lets a first trim run even at time 0 (0 - -2 = 2, not below
  // 2). The time is shared by pointer because both hooks hold copies of the lambda: a full
  // collection at 10 s makes a step at 11 s return at once.
  auto last = std::make_shared<double>(-kMinTrimInterval);
  auto trim = [&engine, last] {
    const double now = engine.realtimeSinceStartup();
    if (now - *last < kMinTrimInterval) return;
    *last = now;
    const MemoryTrimResult r = MemoryTrim::Collect();
    Debug::Log("Memory collection: " + std::to_string(r.caches) + " caches trimmed, " + std::to_string(r.total()) +
               " bytes released");
  };
  // The allocator's bytes in use stand for the managed heap the timing watches.
#ifdef __EMSCRIPTEN__
  GarbageMemoryManager::memoryInUse = [] { return static_cast<int64_t>(mallinfo().uordblks); };
#else
  GarbageMemoryManager::memoryInUse = [] { return static_cast<int64_t>(mallinfo2().uordblks); };
#endif
  GarbageMemoryManager::fullCollect = trim;
  // The step's argument is ignored; a step does the same whole trim.
  GarbageMemoryManager::collectStep = [trim](double) { trim(); };
  resources_ = MemoryTrim::Register("resources", [] {
    Resources::UnloadUnusedAssets();
    return size_t{0};
  });
}

ServiceWiring::~ServiceWiring() {
  CountryChecker::countryServiceUrl.clear();
  CountryChecker::sendRequest = nullptr;
  GarbageMemoryManager::memoryInUse = nullptr;
  GarbageMemoryManager::fullCollect = nullptr;
  GarbageMemoryManager::collectStep = nullptr;
}

}  // namespace vb
