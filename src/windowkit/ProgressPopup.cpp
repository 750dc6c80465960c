#include "windowkit/ProgressPopup.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <chrono>

#include "windowkit/ThemeColours.h"
#include "platform/Numbers.h"
#include "platform/Twips.h"
#include "base/ErrorReporter.h"
#include "windowkit/ScreenPointer.h"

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

// Only differences of it count: the system's monotonic clock needs no
// starting point of ours.
qint64 ProgressRun::nowMs() const {
  if (clock_) return clock_();
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// surfaceWidget: the visible drawing surface. It keeps what is drawn on it in its
// own buffer, and a click on it cancels the job.
class ProgressPopup::Surface : public QWidget {
 public:
  explicit Surface(ProgressPopup* owner) : QWidget(owner), owner_(owner) {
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
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) owner_->cancelRun();
  }

 private:
  ProgressPopup* owner_;
};

ProgressPopup::ProgressPopup(ProgressRun& run) : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint), run_(run) {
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
  run_.mostAlive_ = std::max(run_.mostAlive_, ++run_.alive_);
}

ProgressPopup::~ProgressPopup() { --run_.alive_; }

const QImage& ProgressPopup::surface() const { return surfaceWidget_->buffer; }
QWidget* ProgressPopup::surfaceWidget() const { return surfaceWidget_; }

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

// Escape stops the job as a click does.
void ProgressPopup::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && !event->isAutoRepeat()) {
    cancelRun();
    return;
  }
  QWidget::keyPressEvent(event);
}

void ProgressPopup::cancelRun() { run_.cancel(); }

void ProgressPopup::showWithoutModality() {
  if (!isVisible()) show();
}

void ProgressPopup::unload() {
  hide();
  animationTimer_->stop();
  if (run_.window_ == this) run_.window_ = nullptr;
  // Now, not later: the window lets no events run inside its own handlers,
  // so no job can be running inside one of them, and a window left for the
  // event loop would outlive a job that never returns to it.
  delete this;
}

// The window, loaded on first use.
ProgressPopup* ProgressRun::window() {
  if (!window_) window_ = new ProgressPopup(*this);
  return window_.data();
}

bool ProgressRun::shown() const { return window_ && window_->isVisible(); }

// A run that goes while its window is loaded takes the window with it.
ProgressRun::~ProgressRun() {
  if (ProgressPopup* window = loaded()) window->unload();
}

bool ProgressRun::setProgress(double doneCount, double totalCount, const QString& statusText) {
  Q_UNUSED(statusText);
  return guarded("setProgress", "ProgressPopup", false, [&] {
    const qint64 now = nowMs();
    if (doneCount <= 1) {
      startMs_ = now;
      eventsMs_.reset();
      SetScreenMousePointer(MousePointer::Hourglass);
    }
    const double percent = totalCount > 0 ? doneCount / totalCount * 100 : 0;

    if (!cancelled_) {
      ProgressPopup* popup = window();
      const double whole = RoundHalfEven(percent);
      const double seconds = RoundHalfEven((now - startMs_) / 1000.0, 2);
      if (whole >= 5 && whole <= 99 && seconds > 0.03) popup->showWithoutModality();
      popup->lastPercent_ = percent;
    }

    // Pending events (the animation, a click) run on the first report, the
    // last, and otherwise at most every kEventsEveryMs.
    const bool last = percent >= 100;
    if (!eventsMs_ || last || now - *eventsMs_ >= kEventsEveryMs) {
      eventsMs_ = now;
      QCoreApplication::processEvents();
    }

    if (last || cancelled_) {
      SetScreenMousePointer(MousePointer::Default);
      if (ProgressPopup* popup = loaded()) popup->unload();
    }
    return cancelled_;
  });
}

bool ProgressRun::setStatus(const QString& statusText) {
  return guarded("setStatus", "ProgressPopup", false, [&] {
    if (!cancelled_) {
      ProgressPopup* popup = window();
      popup->statusText_ = statusText;
      // The window shows as a child of the one the job was started from,
      // above it; a modal one (the connection dialog) lets its child's
      // click through. It is not modal itself, which would drop the keys of
      // the window the desktop leaves the keyboard with; the caller holds
      // the other windows' input back and hands an Escape to cancel.
      if (!popup->isVisible()) {
        QWidget* owner = QApplication::activeModalWidget();
        if (!owner) owner = QApplication::activeWindow();
        if (owner && owner != popup && popup->parentWidget() != owner) popup->setParent(owner, popup->windowFlags());
        popup->show();
      }
    }
    // A cancelled job's window stays until endRun: the job may take a moment
    // to stop, and nothing else takes the user's input meanwhile.
    return cancelled_;
  });
}

void ProgressRun::endRun() {
  guarded("endRun", "ProgressPopup", [&] {
    cancelled_ = false;
    eventsMs_.reset();
    SetScreenMousePointer(MousePointer::Default);
    if (ProgressPopup* popup = loaded()) popup->unload();
  });
}

}  // namespace lorvane
