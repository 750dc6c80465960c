#pragma once

#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QTimer;

namespace lorvane {

class ProgressPopup;

// The progress of a long job, shown in a small borderless window: an
// animated strip with the percentage done printed on it. The job owns its
// run: it calls setProgress for each unit of work and stops as soon as it
// returns true (the user clicked the window or pressed Escape in it); when
// the job ends, finished or not, it calls endRun. The window loads itself
// hidden on the first call, shows itself once the job is between 5 % and
// 99 % and older than 0.03 seconds, and hides and unloads itself at 100 %
// or after a click.
//
// Everything runs on the user-interface thread: setProgress lets pending
// events run, which is when the animation steps and clicks arrive. It does
// so at most twenty times a second, however often the job reports, so a job
// may report every label it draws.
class ProgressRun {
 public:
  ProgressRun() = default;
  ~ProgressRun();
  ProgressRun(const ProgressRun&) = delete;
  ProgressRun& operator=(const ProgressRun&) = delete;

  // doneCount: work done; totalCount: total work; statusText: accepted, not
  // shown. True when the user cancelled the job.
  bool setProgress(double doneCount, double totalCount, const QString& statusText);
  // For a job of unknown length that runs beside the window (the window's
  // own thread only waits for it and keeps painting): shows the window at
  // once with `statusText` on its strip, above a modal window that started
  // the job, and lets no events run itself. The caller keeps the other
  // windows from taking input meanwhile (ShownUserWindows), and passes on
  // Escape with cancel.
  // True when the user cancelled the job; the window then stays until
  // endRun.
  bool setStatus(const QString& statusText);
  // Ends a run: clears the cancel request, puts the default mouse pointer
  // back and unloads the window.
  void endRun();
  // Asks the job to stop, as a click on the window does: for a key the
  // user pressed while the window shows, wherever the keyboard was.
  void cancel() { cancelled_ = true; }
  // Whether the window shows now.
  bool shown() const;

  // The loaded window; nullptr while none is loaded.
  ProgressPopup* loaded() const { return window_.data(); }
  // How many windows of this run exist now, and the most that existed at
  // once since resetMostAlive: a run loads one window and frees it when it
  // ends.
  int windowsAlive() const { return alive_; }
  int mostAlive() const { return mostAlive_; }
  void resetMostAlive() { mostAlive_ = alive_; }
  // The monotonic clock the run is timed with, in milliseconds. Tests put in
  // a clock of their own; an empty function puts the real one back.
  void setClock(std::function<qint64()> nowMs) { clock_ = std::move(nowMs); }

 private:
  friend class ProgressPopup;
  qint64 nowMs() const;
  ProgressPopup* window();

  // The cancel request stays until endRun, and the start of the run is
  // kept between windows.
  bool cancelled_ = false;
  qint64 startMs_ = 0;
  // When pending events last ran for the job; none yet in this run.
  std::optional<qint64> eventsMs_;
  QPointer<ProgressPopup> window_;
  std::function<qint64()> clock_;
  int alive_ = 0;
  int mostAlive_ = 0;
};

// The window of a progress run.
class ProgressPopup : public QWidget {
  Q_OBJECT

 public:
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
  void keyPressEvent(QKeyEvent* event) override;

 private:
  friend class ProgressRun;
  explicit ProgressPopup(ProgressRun& run);
  ~ProgressPopup() override;
  void startAnimation();
  void cancelRun();
  void drawFrame(int column, int row);
  void printCentred(const QString& text, const QColor& colour);
  void showWithoutModality();
  void unload();

  class Surface;
  ProgressRun& run_;
  Surface* surfaceWidget_ = nullptr;
  QTimer* animationTimer_ = nullptr;
  std::optional<double> lastPercent_;
  QString statusText_;
  QString printedText_;
  int column_ = 1;
  int row_ = 1;
};

}  // namespace lorvane
