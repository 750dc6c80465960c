#pragma once

#include "platform/UserWindows.h"

namespace lorvane {

// The program's windows for what the layers below them need: the progress
// window (ProgressRun) with every other window's input held back, the
// screen's mouse pointer, and message boxes through the prompt in use, where
// every other box of the program goes. It has no window to ask whether a
// project may reach beyond its rows and allows nothing new; the program's
// start-up puts its consent window in (app/ConsentWindow.h). Installed by
// the benchmarks' mains; the tests' main installs one that asks the prompt
// recorder.
class ShownUserWindows : public UserWindows {
 public:
  std::unique_ptr<Watch> watch() override;
  void setBusy(bool busy) override;
  void showMessage(const QString& text, MessageIcon icon) override;
  bool allow(const ConsentRequest& request) override;
};

}  // namespace lorvane
