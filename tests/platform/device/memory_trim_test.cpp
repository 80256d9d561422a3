// Memory trim: registered caches are asked first, in order, and only while
// registered; then the allocator gives its free pages back.
#include "platform/device/memory_trim.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/engine/log.h"

namespace vb {
namespace {

TEST(MemoryTrimTest, CachesTrimInOrderWhileRegisteredAndReportWhatTheyFreed) {
  size_t base = MemoryTrim::registeredCount();
  std::vector<std::string> calls;
  std::vector<char> meshes(4096), sounds(1000);
  MemoryTrimRegistration a = MemoryTrim::Register("meshes", [&] {
    calls.push_back("meshes");
    size_t n = meshes.capacity();
    std::vector<char>().swap(meshes);
    return n;
  });
  MemoryTrimRegistration b;
  MemoryTrimRegistration c = MemoryTrim::Register("thrower", [&]() -> size_t {
    calls.push_back("thrower");
    b.Reset();  // unregistering another during the trim is safe
    throw std::runtime_error("busy");
  });
  b = MemoryTrim::Register("sounds", [&] {
    calls.push_back("sounds");
    return size_t{1000};
  });
  {
    MemoryTrimRegistration gone = MemoryTrim::Register("gone", [&] {
      calls.push_back("gone");
      return size_t{1};
    });
  }
  EXPECT_EQ(MemoryTrim::registeredCount(), base + 3);

  LogCapture cap;
  MemoryTrimResult r = MemoryTrim::Collect();
  EXPECT_EQ(calls, (std::vector<std::string>{"meshes", "thrower"}));
  EXPECT_EQ(r.caches, 2);
  EXPECT_EQ(r.cacheBytes, 4096u);
  EXPECT_TRUE(cap.Contains("Memory trim of thrower failed: busy"));
  EXPECT_EQ(meshes.capacity(), 0u);
  EXPECT_EQ(MemoryTrim::registeredCount(), base + 2);

  // A moved registration keeps the callback; the moved-from one does nothing.
  MemoryTrimRegistration moved = std::move(a);
  EXPECT_FALSE(a.active());
  EXPECT_TRUE(moved.active());
  moved.Reset();
  c.Reset();
  EXPECT_EQ(MemoryTrim::registeredCount(), base);
}

TEST(MemoryTrimTest, TheAllocatorGivesFreedPagesBack) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer's allocator keeps freed blocks in quarantine; malloc_trim cannot reach them";
#endif
  ASSERT_GT(MemoryTrim::ResidentBytes(), 0u);
  // Many small blocks with every 64th kept: freeing the others leaves holes
  // between live blocks, which the allocator keeps until it is trimmed.
  std::vector<std::unique_ptr<char[]>> blocks(32 * 1024);
  for (size_t i = 0; i < blocks.size(); ++i) {
    blocks[i].reset(new char[1000]);
    std::fill_n(blocks[i].get(), 1000, static_cast<char>(i));
  }
  for (size_t i = 0; i < blocks.size(); ++i)
    if (i % 64 != 63) blocks[i].reset();
  MemoryTrimResult r = MemoryTrim::Collect();
  EXPECT_GT(r.allocatorBytes, 8u * 1024 * 1024) << "released " << r.allocatorBytes;
  EXPECT_EQ(r.total(), r.cacheBytes + r.allocatorBytes);
}

}  // namespace
}  // namespace vb
