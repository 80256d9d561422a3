/*
 * Keeps a list of named trim callbacks, each under an id owned by a move-only registration, and
 * runs them on request before asking the allocator to release free pages. What the allocator gave
 * back is measured by reading resident memory before and after.
 */
#include "platform/device/memory_trim.h"

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "platform/engine/log.h"

namespace vb {
namespace {

struct Entry {
  int id;
  std::string name;
  MemoryTrim::Trimmer trim;
};

std::vector<Entry>& Registry() {
  static std::vector<Entry> entries;
  return entries;
}

// Starts at 1 because id 0 marks a registration that holds nothing.
int g_nextId = 1;

}  // namespace

MemoryTrimRegistration& MemoryTrimRegistration::operator=(MemoryTrimRegistration&& o) noexcept {
  if (this != &o) {
    Reset();
    id_ = o.id_;
    o.id_ = 0;
  }
  return *this;
}

void MemoryTrimRegistration::Reset() {
  if (id_ != 0) MemoryTrim::Unregister(id_);
  id_ = 0;
}

MemoryTrimRegistration MemoryTrim::Register(std::string name, Trimmer trim) {
  int id = g_nextId++;
  Registry().push_back({id, std::move(name), std::move(trim)});
  return MemoryTrimRegistration(id);
}

void MemoryTrim::Unregister(int id) {
  auto& r = Registry();
  for (size_t i = 0; i < r.size(); ++i)
    if (r[i].id == id) {
      // Erasing in place keeps the remaining entries in registration order, which Collect follows.
      r.erase(r.begin() + static_cast<long>(i));
      return;
    }
}

size_t MemoryTrim::registeredCount() { return Registry().size(); }

size_t MemoryTrim::ResidentBytes() {
  FILE* f = fopen("/proc/self/statm", "r");
  if (!f) return 0;
  unsigned long size = 0, resident = 0;
  int got = fscanf(f, "%lu %lu", &size, &resident);
  fclose(f);
  long page = sysconf(_SC_PAGESIZE);
  // The file counts in pages: 2560 resident pages of 4096 bytes give 10485760.
  return got == 2 && page > 0 ? resident * static_cast<size_t>(page) : 0;
}

MemoryTrimResult MemoryTrim::Collect() {
  MemoryTrimResult out;
  // By id, so a callback that unregisters another (or itself) is safe.
  std::vector<int> ids;
  for (const Entry& e : Registry()) ids.push_back(e.id);
  for (int id : ids) {
    // Copied out of the registry, so a callback that unregisters itself does not destroy the
    // function being run. An id that has gone leaves trim empty and is not counted.
    Trimmer trim;
    std::string name;
    for (const Entry& e : Registry())
      if (e.id == id) {
        trim = e.trim;
        name = e.name;
      }
    if (!trim) continue;
    ++out.caches;
    try {
      out.cacheBytes += trim();
    } catch (const std::exception& ex) {
      Debug::LogWarning("Memory trim of " + name + " failed: " + ex.what());
    } catch (...) {
      Debug::LogWarning("Memory trim of " + name + " failed");
    }
  }
  size_t before = ResidentBytes();
#ifndef __EMSCRIPTEN__
  malloc_trim(0);  // the browser's heap only grows: nothing to give back
#endif
  size_t after = ResidentBytes();
  // A reading of 0 means unknown; without the check on after, a failed second reading would report
  // all of before as released.
  out.allocatorBytes = before > after && after > 0 ? before - after : 0;
  return out;
}

}  // namespace vb
