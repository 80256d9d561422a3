/*
 * Returns 0 even when count is 0, so callers must rule out an empty list before indexing.
 */
#include "shell/StoredIndex.h"

#include "platform/engine/log.h"

int StoredIndex(const std::string& key, int value, int count) {
  if (value >= 0 && value < count) return value;
  vb::Debug::LogWarning("Stored " + key + " = " + std::to_string(value) + " is out of range 0.." +
                        std::to_string(count - 1) + "; using 0");
  return 0;
}
