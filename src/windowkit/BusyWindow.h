#pragma once

#include <QPointer>
#include <QWidget>

namespace lorvane {

// Keeps a window from taking input while a long command runs, and gives it
// back on every way out of the command: return, exception or cancel.
// Guards nest: an inner guard on a window an outer one already made busy
// changes nothing, and only the outermost one enables the window again
// (unless it was disabled before the first guard came).
class BusyWindow {
 public:
  explicit BusyWindow(QWidget* window);
  ~BusyWindow();
  BusyWindow(const BusyWindow&) = delete;
  BusyWindow& operator=(const BusyWindow&) = delete;

  // True while some guard holds `window` busy.
  static bool isBusy(const QWidget* window);

 private:
  QPointer<QWidget> window_;
};

}  // namespace lorvane
