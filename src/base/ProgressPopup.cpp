#include "base/ProgressPopup.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <chrono>

#include "base/ThemeColours.h"
#include "platform/Numbers.h"
#include "platform/Twips.h"
#include "base/ErrorReporter.h"
#include "base/ScreenPointer.h"

namespace lorvane {

namespace {

// Window and frame sizes in twips.
constexpr double kWidth = 3570;
constexpr double kHeight = 495;
constexpr int kColumns = 3;
constexpr int kRows = 5;
constexpr int kAnimationMs = 80;

// Pending events run at most this often while a job reports: often enough
// for the animation (a step every 80 ms) and a click to cancel, rarely
// enough to cost nothing beside the job.
constexpr qint64 kEventsEveryMs = 50;

// What outlives one window: the cancel request stays until endRun, and the
// start of the run is kept between windows.
struct RunState {
  bool cancelled = false;
  qint64 startMs = 0;
  // When pending events last ran for the job; none yet in this run.
  std::optional<qint64> eventsMs;
  QPointer<ProgressPopup> window;
  std::function<qint64()> clock;
  int alive = 0;
  int mostAlive = 0;
};

RunState& run() {
  static RunState state;
  return state;
}

// Only differences of it count: the system's monotonic clock needs no
// starting point of ours.
qint64 nowMs() {
  if (run().clock) return run().clock();
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

QFont textFont() {
  QFont font("MS Sans Serif");
  font.setPointSizeF(9.75);
  font.setStyleHint(QFont::SansSerif);
  return font;
}

// The animation: 3 x 5 frames of a striped strip whose stripes move a
// little from one frame to the next, so the 15 frames loop seamlessly.
const QImage& frameSheet() {
  static const QImage sheet = [] {
    const int w = ScreenPixels(kWidth), h = ScreenPixels(kHeight);
    QImage image(w * kColumns, h * kRows, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const int period = 2 * kColumns * kRows;  // pixels per stripe pair
    for (int frame = 0; frame < kColumns * kRows; ++frame) {
      const QRect cell((frame % kColumns) * w, (frame / kColumns) * h, w, h);
      p.setClipRect(cell);
      QLinearGradient back(cell.topLeft(), cell.bottomLeft());
      back.setColorAt(0, QColor(58, 96, 170));
      back.setColorAt(1, QColor(22, 52, 112));
      p.fillRect(cell, back);
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(84, 124, 196));
      for (int x = -2 * h + (frame * 2) % period; x < w + h; x += period) {
        const QPointF band[] = {QPointF(cell.left() + x, cell.bottom() + 1),
                                QPointF(cell.left() + x + period / 2.0, cell.bottom() + 1),
                                QPointF(cell.left() + x + period / 2.0 + h, cell.top()),
                                QPointF(cell.left() + x + h, cell.top())};
        p.drawPolygon(band, 4);
      }
    }
    return image;
  }();
  return sheet;
}

}  // namespace

// surfaceWidget: the visible drawing surface. It keeps what is drawn on it in its
// own buffer, and a click on it cancels the job.
class ProgressPopup::Surface : public QWidget {
 public:
  explicit Surface(ProgressPopup* owner) : QWidget(owner) {
    setObjectName("surfaceWidget");
    buffer = QImage(ScreenPixels(kWidth), ScreenPixels(kHeight), QImage::Format_RGB32);
    buffer.fill(Qt::white);
    setGeometry(0, 0, buffer.width(), buffer.height());
    setCursor(Qt::PointingHandCursor);
  }

  QImage buffer;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.drawImage(0, 0, buffer);
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) run().cancelled = true;
  }
};

ProgressPopup::ProgressPopup() : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint) {
  setObjectName("ProgressPopup");
  setWindowTitle("Progress..");
  setAttribute(Qt::WA_DeleteOnClose, false);
  QPalette pal = palette();
  SetSurface(pal, QPalette::Window, Qt::white);
  setPalette(pal);
  setAutoFillBackground(true);
  setFixedSize(ScreenPixels(kWidth), ScreenPixels(kHeight));
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect frame(QPoint(), size());
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
  surfaceWidget_ = new Surface(this);
  animationTimer_ = new QTimer(this);
  animationTimer_->setInterval(kAnimationMs);
  connect(animationTimer_, &QTimer::timeout, this, [this] { advanceAnimation(); });
  startAnimation();
  animationTimer_->start();
  RunState& state = run();
  state.mostAlive = std::max(state.mostAlive, ++state.alive);
}

ProgressPopup::~ProgressPopup() { --run().alive; }

int ProgressPopup::windowsAlive() { return run().alive; }
int ProgressPopup::mostAlive() { return run().mostAlive; }
void ProgressPopup::resetMostAlive() { run().mostAlive = run().alive; }

const QImage& ProgressPopup::surface() const { return surfaceWidget_->buffer; }
QWidget* ProgressPopup::surfaceWidget() const { return surfaceWidget_; }

ProgressPopup* ProgressPopup::loaded() { return run().window.data(); }

void ProgressPopup::setClock(std::function<qint64()> clock) { run().clock = std::move(clock); }

void ProgressPopup::startAnimation() {
  guarded("startAnimation", "ProgressPopup", [&] {
    column_ = 1;
    row_ = 1;
    drawFrame(1, 1);
    printCentred("Busy..", QColor(0x80, 0x80, 0x80));
    surfaceWidget_->update();
  });
}

void ProgressPopup::drawFrame(int column, int row) {
  const QRectF source((column - 1) * ScreenPixels(kWidth), (row - 1) * ScreenPixels(kHeight), ScreenPixels(kWidth), ScreenPixels(kHeight));
  QPainter p(&surfaceWidget_->buffer);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawImage(QRectF(ScreenPixels(15), ScreenPixels(15), ScreenPixels(3540), ScreenPixels(465)), frameSheet(), source);
}

void ProgressPopup::printCentred(const QString& text, const QColor& colour) {
  // Measured first, like a label that sizes itself to its caption.
  const QFont font = textFont();
  const QFontMetricsF metrics(font, &surfaceWidget_->buffer);
  const double x = kWidth / 2 - metrics.horizontalAdvance(text) * kTwipsPerScreenPixel / 2;
  const double y = kHeight / 2 - metrics.height() * kTwipsPerScreenPixel / 2;
  QPainter p(&surfaceWidget_->buffer);
  p.setFont(font);
  p.setPen(colour);
  p.drawText(QPointF(x / kTwipsPerScreenPixel, y / kTwipsPerScreenPixel + metrics.ascent()), text);
  printedText_ = text;
}

void ProgressPopup::advanceAnimation() {
  // Each step goes on whatever went wrong in the one before: the animation
  // must never stop the job. It runs inside the job's own letting events
  // run, so it lets none run itself.
  try {
    if (row_ == 0) row_ = 1;
    if (++column_ > kColumns) {
      column_ = 1;
      if (++row_ > kRows) row_ = 1;
    }
  } catch (...) {
  }
  try {
    drawFrame(column_, row_);
  } catch (...) {
  }
  try {
    if (lastPercent_) {
      printCentred(formatNumber(RoundHalfEven(*lastPercent_)) + "%", Qt::white);
    } else if (!statusText_.isEmpty()) {
      printCentred(statusText_, Qt::white);
    }
    surfaceWidget_->repaint();
  } catch (...) {
  }
}

void ProgressPopup::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) cancelRun();
}

void ProgressPopup::cancelRun() { run().cancelled = true; }

void ProgressPopup::showWithoutModality() {
  if (!isVisible()) show();
}

void ProgressPopup::unload() {
  hide();
  animationTimer_->stop();
  if (run().window == this) run().window = nullptr;
  // Now, not later: the window lets no events run inside its own handlers,
  // so no job can be running inside one of them, and a window left for the
  // event loop would outlive a job that never returns to it.
  delete this;
}

namespace {
// The window, loaded on first use.
ProgressPopup* progressWindow(const std::function<ProgressPopup*()>& load) {
  if (!run().window) run().window = load();
  return run().window.data();
}
}  // namespace

bool ProgressPopup::setProgress(double doneCount, double totalCount, const QString& statusText) {
  Q_UNUSED(statusText);
  return guarded("setProgress", "ProgressPopup", false, [&] {
    const auto load = [] { return new ProgressPopup(); };
    RunState& state = run();
    const qint64 now = nowMs();
    if (doneCount <= 1) {
      state.startMs = now;
      state.eventsMs.reset();
      SetScreenMousePointer(MousePointer::Hourglass);
    }
    const double percent = totalCount > 0 ? doneCount / totalCount * 100 : 0;

    if (!state.cancelled) {
      ProgressPopup* window = progressWindow(load);
      const double whole = RoundHalfEven(percent);
      const double seconds = RoundHalfEven((now - state.startMs) / 1000.0, 2);
      if (whole >= 5 && whole <= 99 && seconds > 0.03) window->showWithoutModality();
      window->lastPercent_ = percent;
    }

    // Pending events (the animation, a click) run on the first report, the
    // last, and otherwise at most every kEventsEveryMs.
    const bool last = percent >= 100;
    if (!state.eventsMs || last || now - *state.eventsMs >= kEventsEveryMs) {
      state.eventsMs = now;
      QCoreApplication::processEvents();
    }

    if (last || state.cancelled) {
      SetScreenMousePointer(MousePointer::Default);
      if (ProgressPopup* window = loaded()) window->unload();
    }
    return state.cancelled;
  });
}

bool ProgressPopup::setStatus(const QString& statusText) {
  return guarded("setStatus", "ProgressPopup", false, [&] {
    RunState& state = run();
    if (!state.cancelled) {
      ProgressPopup* window = progressWindow([] { return new ProgressPopup(); });
      window->statusText_ = statusText;
      // The job's window may itself be modal (the connection dialog): the
      // progress window is put above it so that its click gets through.
      if (!window->isVisible()) {
        window->setWindowModality(Qt::ApplicationModal);
        window->show();
      }
    }
    // A cancelled job's window stays until endRun: the job may take a moment
    // to stop, and nothing else takes the user's input meanwhile.
    return state.cancelled;
  });
}

void ProgressPopup::endRun() {
  guarded("endRun", "ProgressPopup", [&] {
    run().cancelled = false;
    run().eventsMs.reset();
    SetScreenMousePointer(MousePointer::Default);
    if (ProgressPopup* window = loaded()) window->unload();
  });
}

}  // namespace lorvane
