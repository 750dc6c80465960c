// A thread an import asks for whose own state the system has no memory for
// ends the import with a message saying so. (A thread the system refuses
// outright is refused end to end in tests/app/ImportNoticeTest.cpp.)
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <new>

#include "datasource/engine/ImportThreads.h"
#include "datasource/engine/SourceRecords.h"
#include "platform/AppError.h"

namespace {

// Whether the next allocation on this thread is refused.
thread_local bool refuseNextAllocation = false;

}  // namespace

// The test program's allocator for single objects: the C library's,
// refusing the allocation a test points at as the system refuses memory it
// does not have.
void* operator new(std::size_t size) {
  if (refuseNextAllocation) {
    refuseNextAllocation = false;
    throw std::bad_alloc();
  }
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (refuseNextAllocation) {
    refuseNextAllocation = false;
    return nullptr;
  }
  return std::malloc(size == 0 ? 1 : size);
}
// Every form that frees what the forms above gave, so that no other
// allocator (a sanitizer's) is handed their memory.
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

namespace lorvane {
namespace {

TEST(ImportThreads, NoMemoryForAThreadsStateEndsTheImportWithAMessage) {
  bool ran = false;
  // Small enough to be kept without an allocation of its own.
  std::function<void()> body = [&ran] { ran = true; };
  QString told;
  // The first allocation of a thread's start is its state.
  refuseNextAllocation = true;
  try {
    std::thread thread = startImportThread(std::move(body));
    thread.join();
  } catch (const AppError& e) {
    EXPECT_EQ(e.code(), kSourceError);
    told = e.description();
  }
  refuseNextAllocation = false;
  EXPECT_EQ(told, "The rows cannot be imported: there is not enough memory to start a thread for the import.");
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace lorvane
