#pragma once

#include "platform/WorkWindows.h"

namespace lorvane {

// The program's windows for work done below them: the progress window
// (ProgressRun) with every other window's input held back, the screen's
// mouse pointer, and message boxes and error reports as ErrorReporter
// shows them. Installed by the program at start, and by every test program.
class ShownWorkWindows : public WorkWindows {
 public:
  std::unique_ptr<Watch> watch() override;
  void setBusy(bool busy) override;
  void showFailure(const Failure& failure) override;
  void showInformation(const QString& text) override;
};

}  // namespace lorvane
