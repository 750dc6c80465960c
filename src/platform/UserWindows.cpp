/*
 * Keeps the installed windows in one atomic pointer that is swapped and read; the shorthand does
 * nothing while it is null.
 */
#include "platform/UserWindows.h"

#include <atomic>

namespace lorvane {

namespace {

std::atomic<UserWindows*> installed{nullptr};

}  // namespace

UserWindows* userWindows() { return installed.load(); }

UserWindows* setUserWindows(UserWindows* windows) { return installed.exchange(windows); }

void showBusyPointer(bool busy) {
  if (UserWindows* windows = userWindows()) windows->setBusy(busy);
}

}  // namespace lorvane
