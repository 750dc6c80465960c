/*
 * Turns the exception currently being handled into a Failure. An AppError keeps its own number and
 * description, an allocation failure gets the out-of-memory number, and anything else gets the
 * generic number.
 */
#include "platform/Outcome.h"

#include <exception>
#include <new>

#include "platform/AppError.h"

namespace lorvane {

Failure failureFromCurrentException(const QString& procedure, const QString& module, const QString& message) {
  Failure failure;
  failure.number = QStringLiteral("0");
  failure.procedure = procedure;
  failure.module = module;
  failure.message = message;
  std::exception_ptr ex = std::current_exception();
  // When called outside a catch block there is no current exception, so the failure keeps the
  // number "0" and an empty description.
  if (!ex) return failure;
  try {
    std::rethrow_exception(ex);
  } catch (const AppError& e) {
    failure.number = e.number();
    failure.description = e.description();
  } catch (const std::bad_alloc&) {
    failure.number = QString::number(errnum::kOutOfMemory);
    failure.description = QStringLiteral("Out of memory");
  } catch (const std::exception& e) {
    failure.number = QString::number(errnum::kGeneric);
    failure.description = QString::fromLocal8Bit(e.what());
  } catch (...) {
    failure.number = QString::number(errnum::kGeneric);
    failure.description = QStringLiteral("Unknown error");
  }
  return failure;
}

}  // namespace lorvane
