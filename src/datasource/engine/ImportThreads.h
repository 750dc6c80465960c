#pragma once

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

}  // namespace lorvane
