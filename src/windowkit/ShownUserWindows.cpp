#include "windowkit/ShownUserWindows.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include "windowkit/ProgressPopup.h"
#include "windowkit/ScreenPointer.h"
#include "windowkit/Prompt.h"

namespace lorvane {

namespace {

// Lets only the progress window take the user's input while a job runs
// beside the window: the other windows keep painting, but nothing can be
// clicked, typed or closed in them until the job is over. A message window
// that something else opens meanwhile takes its input too, so that it can
// be answered. Escape, wherever the keyboard is, stops the job as a click
// on the progress window does, once that shows: the window manager may have
// left the keyboard with the window the job was started from. A click on
// another window, or another window made active, puts the progress window
// back on top of it.
class InputGate : public QObject {
 public:
  explicit InputGate(ProgressRun& progress)
      : progress_(progress), modalAtStart_(QApplication::activeModalWidget()) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::ShortcutOverride:
        if (isEscape(event) && progress_.shown() && !inWindow(watched, newModalWindow())) progress_.cancel();
        break;
      case QEvent::MouseButtonPress:
      case QEvent::WindowActivate:
        if (progress_.shown() && raisesWindow(watched, event) && !inWindow(watched, progress_.loaded()) &&
            !inWindow(watched, newModalWindow()))
          progress_.loaded()->raise();
        break;
      default:
        break;
    }
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
      case QEvent::Shortcut:
      case QEvent::Wheel:
      case QEvent::ContextMenu:
      case QEvent::TouchBegin:
      case QEvent::Close:
        return !(inWindow(watched, progress_.loaded()) || inWindow(watched, newModalWindow()));
      default:
        return false;
    }
  }

 private:
  QWidget* newModalWindow() const {
    QWidget* modal = QApplication::activeModalWidget();
    return modal == modalAtStart_ ? nullptr : modal;
  }
  static bool isEscape(const QEvent* event) {
    const auto* key = static_cast<const QKeyEvent*>(event);
    return key->key() == Qt::Key_Escape && !key->isAutoRepeat();
  }
  // Whether `event` is what the window manager raises a window for, seen
  // once: a press on a widget, or a window (not each of its widgets) made
  // active.
  static bool raisesWindow(QObject* watched, const QEvent* event) {
    const auto* widget = qobject_cast<QWidget*>(watched);
    return widget && (event->type() == QEvent::MouseButtonPress || widget->isWindow());
  }
  static bool inWindow(QObject* watched, const QWidget* window) {
    if (!window) return false;
    if (auto* widget = qobject_cast<QWidget*>(watched)) return widget->window() == window;
    if (auto* handle = qobject_cast<QWindow*>(watched)) return handle == window->windowHandle();
    return false;
  }

  ProgressRun& progress_;
  QPointer<QWidget> modalAtStart_;
};

// One job's progress window, and the gate that keeps the other windows'
// input back until the job ends.
class ShownWatch : public UserWindows::Watch {
 public:
  ShownWatch() : gate_(progress_) {
    if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(&gate_);
  }
  ~ShownWatch() override {
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(&gate_);
    progress_.endRun();
  }
  ShownWatch(const ShownWatch&) = delete;
  ShownWatch& operator=(const ShownWatch&) = delete;

  bool showStatus(const QString& status) override { return progress_.setStatus(status); }

 private:
  ProgressRun progress_;
  InputGate gate_;
};

}  // namespace

std::unique_ptr<UserWindows::Watch> ShownUserWindows::watch() { return std::make_unique<ShownWatch>(); }

void ShownUserWindows::setBusy(bool busy) {
  SetScreenMousePointer(busy ? MousePointer::Hourglass : MousePointer::Default);
}

void ShownUserWindows::showMessage(const QString& text, MessageIcon icon) {
  showMessageBox(text, MessageButtons::OK, icon);
}

bool ShownUserWindows::allow(const ConsentRequest&) { return false; }

}  // namespace lorvane
