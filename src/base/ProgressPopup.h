#pragma once

#include <QImage>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QTimer;

namespace lorvane {

// The small borderless window a long job shows while it runs: an animated
// strip with the percentage done printed on it. A job calls setProgress for
// each unit of work and stops as soon as it returns true (the user clicked
// the window); when the job ends, finished or not, it calls endRun. The
// window loads itself hidden on the first call, shows itself once the job
// is between 5 % and 99 % and older than 0.03 seconds, and hides and
// unloads itself at 100 % or after a click.
//
// Everything runs on the user-interface thread: setProgress lets pending
// events run, which is when the animation steps and clicks arrive. It does
// so at most twenty times a second, however often the job reports, so a job
// may report every label it draws.
class ProgressPopup : public QWidget {
  Q_OBJECT

 public:
  // doneCount: work done; totalCount: total work; statusText: accepted, not
  // shown. True when the user cancelled the job.
  static bool setProgress(double doneCount, double totalCount, const QString& statusText);
  // For a job of unknown length that runs beside the window (the window's
  // own thread only waits for it and keeps painting): shows the window at
  // once with `statusText` on its strip, as the one window that takes the
  // user's input, and lets no events run itself.
  // True when the user cancelled the job; the window then stays until
  // endRun.
  static bool setStatus(const QString& statusText);
  // Ends a run: clears the cancel request, puts the default mouse pointer
  // back and unloads the window.
  static void endRun();

  // The loaded window; nullptr while none is loaded.
  static ProgressPopup* loaded();
  // How many progress windows exist now, and the most that existed at once
  // since resetMostAlive: a run loads one window and frees it when it ends.
  static int windowsAlive();
  static int mostAlive();
  static void resetMostAlive();
  // The monotonic clock runs are timed with, in milliseconds. Tests put in a
  // clock of their own; an empty function puts the real one back.
  static void setClock(std::function<qint64()> nowMs);

  // The last percentage; none until the first setProgress.
  std::optional<double> lastPercent() const { return lastPercent_; }

  // One animation step: the next frame, and the percentage printed on it.
  void advanceAnimation();

  // The drawing surface, its buffer, the animation timer and what it last
  // printed: for the animation and for tests.
  QWidget* surfaceWidget() const;
  const QImage& surface() const;
  QTimer* animationTimer() const { return animationTimer_; }
  int frameColumn() const { return column_; }
  int frameRow() const { return row_; }
  const QString& printedText() const { return printedText_; }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  ProgressPopup();
  ~ProgressPopup() override;
  void startAnimation();
  void cancelRun();
  void drawFrame(int column, int row);
  void printCentred(const QString& text, const QColor& colour);
  void showWithoutModality();
  void unload();

  class Surface;
  Surface* surfaceWidget_ = nullptr;
  QTimer* animationTimer_ = nullptr;
  std::optional<double> lastPercent_;
  QString statusText_;
  QString printedText_;
  int column_ = 1;
  int row_ = 1;
};

}  // namespace lorvane
