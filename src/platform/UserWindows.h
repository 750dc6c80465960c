#pragma once

#include <QString>
#include <memory>

#include "platform/Consent.h"
#include "platform/MessageIcon.h"

namespace lorvane {

// All that the layers below the windows need of them, in one place: the
// progress window and busy pointer of work done for the user (an import, a
// list read from a source), the messages for the user (the error reports and
// messages ReportError and showFailure word among them), and the question
// whether the open project may reach beyond its own rows. Lower layers never
// show a window themselves. The program installs its windows once at start
// (app/Startup), and the tests' and benchmarks' mains theirs
// (windowkit/ShownUserWindows.h). With none installed nothing is shown,
// nothing stops a job, the user's input is not held back, and nothing is
// allowed that is not allowed already.
class UserWindows {
 public:
  // What the user sees of one job beside the windows, from its start to
  // its end (when it is destroyed): while it lasts, only its progress
  // window, and a message window opened meanwhile, take the user's input.
  class Watch {
   public:
    virtual ~Watch() = default;
    // Shows the progress window with `status` on it; true once the user
    // asked the job to stop (a click on the window, or Escape).
    virtual bool showStatus(const QString& status) = 0;
  };

  virtual ~UserWindows() = default;
  // Starts watching a job that runs beside the windows.
  virtual std::unique_ptr<Watch> watch() = 0;
  // The hourglass pointer while `busy`, the default one after.
  virtual void setBusy(bool busy) = 0;
  // A message with an OK button.
  virtual void showMessage(const QString& text, MessageIcon icon) = 0;
  // Shows what the open project wants to reach; true only when the user
  // allowed it (the cautious answer is the default).
  virtual bool allow(const ConsentRequest& request) = 0;
  // The file the open project was opened from or saved to; "" when the
  // windows do not know (the working copy's folder counts then).
  virtual QString projectFile() const { return {}; }
};

// The windows in use, or null.
UserWindows* userWindows();
// Installs `windows` (not owned) and returns the one it replaces.
UserWindows* setUserWindows(UserWindows* windows);

// The busy pointer of the windows in use; without them it does nothing.
void showBusyPointer(bool busy);

}  // namespace lorvane
