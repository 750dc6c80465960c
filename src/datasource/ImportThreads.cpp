/*
 * Starts import threads, turning the system's refusal (std::system_error, std::bad_alloc) into
 * AppError(kSourceError). Before each start, a test hook set under a mutex may supply an exception
 * to throw instead. Starts are counted from 1 since the hook was last set.
 */
#include "datasource/ImportThreads.h"

#include <mutex>
#include <new>
#include <system_error>

#include "datasource/SourceRecords.h"
#include "platform/AppError.h"

namespace lorvane {

namespace {

std::mutex refusalMutex;
std::function<std::exception_ptr(int)> refusal;
int starts = 0;

void refuseForTests() {
  std::exception_ptr refused;
  {
    const std::lock_guard<std::mutex> lock(refusalMutex);
    if (refusal) refused = refusal(++starts);
  }
  if (refused) std::rethrow_exception(refused);
}

}  // namespace

std::thread startImportThread(std::function<void()> body) {
  try {
    // This call sits inside the try, so a system_error or bad_alloc from the hook is reported
    // exactly like a real refusal.
    refuseForTests();
    return std::thread(std::move(body));
  } catch (const std::system_error& e) {
    throw AppError(kSourceError, "The rows cannot be imported: the system did not start a thread for the import (" +
                                     QString::fromLocal8Bit(e.code().message()) + ").");
  } catch (const std::bad_alloc&) {
    throw AppError(kSourceError, "The rows cannot be imported: there is not enough memory to start a thread for the import.");
  }
}

void setImportThreadRefusal(std::function<std::exception_ptr(int start)> refuse) {
  const std::lock_guard<std::mutex> lock(refusalMutex);
  refusal = std::move(refuse);
  starts = 0;
}

}  // namespace lorvane
