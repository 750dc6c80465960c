#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "platform/Memory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace lorvane {
namespace {

#if defined(__GLIBC__)
// A block the size of a printed page's buffers comes from the heap and
// stays there once freed, ready for the next page.
TEST(Memory, APagesBuffersStayWithTheProgramOnceFreed) {
  keepFreedMemoryForReuse();
  constexpr size_t kBlock = 16u << 20;
  const size_t mappedBefore = mallinfo2().hblkhd;
  void* block = std::malloc(kBlock);
  ASSERT_NE(block, nullptr);
  std::memset(block, 1, kBlock);
  EXPECT_EQ(mallinfo2().hblkhd, mappedBefore);  // not a mapping of its own
  const size_t heap = mallinfo2().arena;
  std::free(block);
  EXPECT_EQ(mallinfo2().arena, heap);  // not given back to the system
}
#endif

}  // namespace
}  // namespace lorvane
