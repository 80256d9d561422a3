#include "shell/StoredIndex.h"

#include <set>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace {
// The keys warned about in this run; one per engine, so a new run warns again.
struct WarnedStoredKeys {
  explicit WarnedStoredKeys(vb::Engine&) {}
  std::set<std::string> keys;
};
}  // namespace

int StoredIndex(const std::string& key, int value, int count) {
  if (value >= 0 && value < count) return value;
  vb::Engine* engine = vb::Engine::Current();
  if (!engine || engine->Service<WarnedStoredKeys>().keys.insert(key).second)
    vb::Debug::LogWarning("Stored " + key + " = " + std::to_string(value) + " is out of range 0.." +
                          std::to_string(count - 1) + "; using 0");
  return 0;
}
