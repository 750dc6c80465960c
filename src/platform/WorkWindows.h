#pragma once

#include <QString>
#include <memory>

namespace lorvane {

struct Failure;

// The window layer's side of work that a lower layer does for the user (an
// import, a list read from a source): the progress window of a job that
// runs beside the windows, the busy pointer, and the messages the job has
// for the user. Lower layers never show a window themselves; the program
// installs the windows' own at start (windowkit/ShownWorkWindows.h). With none
// installed nothing is shown, nothing stops a job, and the user's input is
// not held back.
class WorkWindows {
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

  virtual ~WorkWindows() = default;
  // Starts watching a job that runs beside the windows.
  virtual std::unique_ptr<Watch> watch() = 0;
  // The hourglass pointer while `busy`, the default one after.
  virtual void setBusy(bool busy) = 0;
  // Tells the user of a failure the job handed back.
  virtual void showFailure(const Failure& failure) = 0;
  // An information message with an OK button.
  virtual void showInformation(const QString& text) = 0;
};

// The windows in use, or null.
WorkWindows* workWindows();
// Installs `windows` (not owned) and returns the one it replaces.
WorkWindows* setWorkWindows(WorkWindows* windows);

// Shorthands for the windows in use; without them they do nothing.
void showBusyPointer(bool busy);
void tellFailure(const Failure& failure);
void tellInformation(const QString& text);

}  // namespace lorvane
