#pragma once

#include <functional>

namespace lorvane::test {

// While one lives, the system refuses the threads the program starts that
// `refuse` picks, by their number from 1 (counted from its making), as it
// refuses them with no memory left for a stack: pthread_create answers
// EAGAIN. Every other thread starts. It stands in for the C library's
// pthread_create in the test program alone, so the program's own code runs
// as it runs for the user.
class RefusedThreads {
 public:
  explicit RefusedThreads(std::function<bool(int start)> refuse);
  ~RefusedThreads();
  RefusedThreads(const RefusedThreads&) = delete;
  RefusedThreads& operator=(const RefusedThreads&) = delete;

  // How many threads were asked for so far, refused or not.
  int starts() const;
};

}  // namespace lorvane::test
