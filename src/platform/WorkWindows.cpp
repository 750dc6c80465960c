/*
 * Holds the installed work windows in one atomic pointer that setWorkWindows swaps and workWindows
 * reads. Each shorthand reads the pointer once per call and does nothing while it is null.
 */
#include "platform/WorkWindows.h"

#include <atomic>

namespace lorvane {

namespace {

std::atomic<WorkWindows*> installed{nullptr};

}  // namespace

WorkWindows* workWindows() { return installed.load(); }

WorkWindows* setWorkWindows(WorkWindows* windows) { return installed.exchange(windows); }

void showBusyPointer(bool busy) {
  if (WorkWindows* windows = workWindows()) windows->setBusy(busy);
}

void tellFailure(const Failure& failure) {
  if (WorkWindows* windows = workWindows()) windows->showFailure(failure);
}

void tellInformation(const QString& text) {
  if (WorkWindows* windows = workWindows()) windows->showInformation(text);
}

}  // namespace lorvane
