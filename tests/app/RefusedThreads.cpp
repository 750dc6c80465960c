#include "RefusedThreads.h"

#include <dlfcn.h>
#include <pthread.h>

#include <cerrno>
#include <mutex>
#include <utility>

namespace lorvane::test {

namespace {

std::mutex mutex;
std::function<bool(int)> refusal;
int counted = 0;

// Whether the system is to refuse the thread asked for now.
bool refuseNext() {
  const std::lock_guard<std::mutex> lock(mutex);
  if (!refusal) return false;
  return refusal(++counted);
}

}  // namespace

RefusedThreads::RefusedThreads(std::function<bool(int start)> refuse) {
  const std::lock_guard<std::mutex> lock(mutex);
  refusal = std::move(refuse);
  counted = 0;
}

RefusedThreads::~RefusedThreads() {
  const std::lock_guard<std::mutex> lock(mutex);
  refusal = nullptr;
}

int RefusedThreads::starts() const {
  const std::lock_guard<std::mutex> lock(mutex);
  return counted;
}

}  // namespace lorvane::test

// Every thread of the test program, Qt's and the C++ library's included,
// is asked for here first; the C library's own starts it.
extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*start)(void*),
                              void* argument) noexcept {
  using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
  static const Create create = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
  if (lorvane::test::refuseNext()) return EAGAIN;
  return create(thread, attributes, start, argument);
}
