#pragma once

#include <exception>
#include <functional>
#include <thread>

namespace lorvane {

// Starts a thread an import works on: the one that reads beside the
// window, and those that read ahead, copy the rows into the file or talk
// to a driver. The system can refuse one (no memory left for its stack, a
// limit on threads reached), as it can refuse the memory the thread's own
// state takes: the import then ends with AppError(kSourceError) saying so,
// like any source it cannot read, and nothing waits for a thread that
// never ran.
std::thread startImportThread(std::function<void()> body);

// For tests: `refusal` is asked before each start, with the number of the
// start since it was set (from 1); what it gives, when not null, is thrown
// in place of the thread as the system's own refusal (std::system_error,
// std::bad_alloc). An empty function lets every thread start again.
void setImportThreadRefusal(std::function<std::exception_ptr(int start)> refusal);

}  // namespace lorvane
