// garbage_collector.h: the collector's mode and full collections, as the
// game asks for them. Our memory is owned, so there is nothing to collect;
// the mode and the number of requested collections are kept for the callers
// (and tests) that look.
//
//   vb::GarbageCollector::SetMode(vb::GarbageCollector::Mode::Enabled);
//   vb::GarbageCollector::Collect();
#pragma once

namespace vb {

class GarbageCollector {
 public:
  enum class Mode { Enabled, Disabled, Manual };
  static Mode GCMode() { return mode_; }
  static void SetMode(Mode m) { mode_ = m; }
  static void Collect() { ++collections_; }
  static int CollectionCount() { return collections_; }

 private:
  static inline Mode mode_ = Mode::Enabled;
  static inline int collections_ = 0;
};

}  // namespace vb
