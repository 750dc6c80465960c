/*
 * Starts an import's thread and turns the system's refusal, std::system_error or std::bad_alloc
 * for the thread's own state, into AppError(kSourceError) with a message the import ends on.
 */
#include "datasource/engine/ImportThreads.h"

#include <new>
#include <system_error>

#include "datasource/engine/SourceRecords.h"
#include "platform/AppError.h"

namespace lorvane {

std::thread startImportThread(std::function<void()> body) {
  try {
    return std::thread(std::move(body));
  } catch (const std::system_error& e) {
    // The error code's text comes in the local encoding.
    throw AppError(kSourceError, "The rows cannot be imported: the system did not start a thread for the import (" +
                                     QString::fromLocal8Bit(e.code().message()) + ").");
  } catch (const std::bad_alloc&) {
    throw AppError(kSourceError, "The rows cannot be imported: there is not enough memory to start a thread for the import.");
  }
}

}  // namespace lorvane
