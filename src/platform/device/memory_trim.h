// memory_trim.h: giving memory back: the game's caches first, then the allocator.
//
//   class MeshCache {
//     vb::MemoryTrimRegistration trim_ = vb::MemoryTrim::Register("meshes", [this] { return DropUnused(); });
//   };
//   vb::MemoryTrimResult r = vb::MemoryTrim::Collect();   // on low memory, or by the collection timing
//   vb::Debug::Log("released " + std::to_string(r.total()) + " bytes");
//
// A cache registers a trim callback that frees what it can rebuild and says
// how many bytes it let go (0 when it cannot tell). Collect calls every
// registered callback in registration order, then asks the allocator to
// return its free pages to the system (malloc_trim(0)); what that gave back
// is measured as the drop in resident memory, so it is 0 when nothing was
// returned or the system does not tell. The registration unregisters when it
// goes, so a cache never outlives its callback. A callback that throws is
// logged and the others still run. Main thread only.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace vb {

struct MemoryTrimResult {
  int caches = 0;             // callbacks called
  size_t cacheBytes = 0;      // what they reported
  size_t allocatorBytes = 0;  // resident memory the allocator gave back
  size_t total() const { return cacheBytes + allocatorBytes; }
};

class MemoryTrimRegistration {
 public:
  MemoryTrimRegistration() = default;
  explicit MemoryTrimRegistration(int id) : id_(id) {}
  ~MemoryTrimRegistration() { Reset(); }
  MemoryTrimRegistration(MemoryTrimRegistration&& o) noexcept : id_(o.id_) { o.id_ = 0; }
  MemoryTrimRegistration& operator=(MemoryTrimRegistration&& o) noexcept;
  MemoryTrimRegistration(const MemoryTrimRegistration&) = delete;
  MemoryTrimRegistration& operator=(const MemoryTrimRegistration&) = delete;
  // Unregisters now.
  void Reset();
  bool active() const { return id_ != 0; }

 private:
  int id_ = 0;
};

class MemoryTrim {
 public:
  using Trimmer = std::function<size_t()>;

  [[nodiscard]] static MemoryTrimRegistration Register(std::string name, Trimmer trim);
  static MemoryTrimResult Collect();
  static size_t registeredCount();
  // The process's resident memory in bytes; 0 when the system does not tell.
  static size_t ResidentBytes();

 private:
  friend class MemoryTrimRegistration;
  static void Unregister(int id);
};

}  // namespace vb
