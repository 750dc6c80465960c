#include "windowkit/BusyWindow.h"

#include <QVariant>

namespace lorvane {

namespace {

// The window carries its own count of guards, so guards made by different
// commands on the same window agree without sharing anything else.
constexpr const char* kDepth = "lorvaneBusyDepth";
constexpr const char* kWasEnabled = "lorvaneBusyWasEnabled";

}  // namespace

BusyWindow::BusyWindow(QWidget* window) : window_(window) {
  if (!window_) return;
  const int depth = window_->property(kDepth).toInt();
  // Counted before the window is disabled: disabling it takes the focus from
  // its box, and a command that runs as the focus leaves (a box applying its
  // text) may make the window busy in the middle of it, as an inner guard.
  window_->setProperty(kDepth, depth + 1);
  if (depth == 0) {
    window_->setProperty(kWasEnabled, !window_->testAttribute(Qt::WA_Disabled));
    window_->setEnabled(false);
  }
}

BusyWindow::~BusyWindow() {
  if (!window_) return;
  const int depth = window_->property(kDepth).toInt() - 1;
  window_->setProperty(kDepth, depth > 0 ? QVariant(depth) : QVariant());
  if (depth <= 0 && window_->property(kWasEnabled).toBool()) window_->setEnabled(true);
  if (depth <= 0) window_->setProperty(kWasEnabled, QVariant());
}

bool BusyWindow::isBusy(const QWidget* window) {
  return window && window->property(kDepth).toInt() > 0;
}

}  // namespace lorvane
