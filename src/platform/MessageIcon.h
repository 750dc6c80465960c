#pragma once

namespace lorvane {

// The icon of a message the user is shown: a failure carries it up to the
// window that tells it.
enum class MessageIcon { None, Information, Question, Exclamation, Critical };

}  // namespace lorvane
