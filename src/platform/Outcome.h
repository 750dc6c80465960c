#pragma once

#include <QString>
#include <type_traits>
#include <utility>
#include <variant>

#include "platform/MessageIcon.h"

namespace lorvane {

// What went wrong in a lower layer, with all a window needs to tell the user
// exactly what it would have been told had the layer shown it itself.
struct Failure {
  QString number;       // the error's number, as text
  QString description;  // the error's own description
  QString procedure;    // where it happened, as the error report names it
  QString module;
  // For a report: the text the reporter is given in place of the error's
  // own description; empty when it works from the error alone.
  // For a message: the text of the message box.
  QString message;
  MessageIcon icon = MessageIcon::Information;  // a message box's icon (OK button)
  bool report = true;  // true: an unexpected error for the error reporter; false: a message box

  bool operator==(const Failure&) const = default;
};

// A message box with the given text and icon, and nothing to report.
inline Failure messageFailure(QString text, MessageIcon icon = MessageIcon::Information) {
  Failure failure;
  failure.message = std::move(text);
  failure.icon = icon;
  failure.report = false;
  return failure;
}

// The failure for the exception being handled: call it from inside a catch
// block. The number and description follow the same rules as the error
// reporter's (an AppError's own, 480 for want of memory, 5 otherwise).
Failure failureFromCurrentException(const QString& procedure, const QString& module,
                                    const QString& message = QString());

// A value, or the failure that stopped it.
template <class T>
class Outcome {
 public:
  Outcome(T value) : v_(std::move(value)) {}
  Outcome(Failure failure) : v_(std::move(failure)) {}

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }
  const T& value() const { return std::get<0>(v_); }
  T& value() { return std::get<0>(v_); }
  const Failure& failure() const { return std::get<1>(v_); }

 private:
  std::variant<T, Failure> v_;
};

// The outcome of a step that gives nothing back but may fail.
using Done = Outcome<std::monostate>;
inline Done done() { return Done(std::monostate{}); }

// Runs `body` and gives its value (Done for a body that gives none), or the
// failure of the error escaping it, as raised in `procedure` of `module`.
template <class Body>
auto attempt(const QString& procedure, const QString& module, Body&& body) {
  using Value = std::invoke_result_t<Body&>;
  using Result = std::conditional_t<std::is_void_v<Value>, Done, Outcome<std::decay_t<Value>>>;
  try {
    if constexpr (std::is_void_v<Value>) {
      body();
      return Result(std::monostate{});
    } else {
      return Result(body());
    }
  } catch (...) {
    return Result(failureFromCurrentException(procedure, module));
  }
}

}  // namespace lorvane
