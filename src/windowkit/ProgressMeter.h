#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

namespace lorvane {

// The application's progress bar: a filled bar with the percentage printed
// over it, each character in the inverse colour of the bar beneath it.
class ProgressMeter : public QWidget {
  Q_OBJECT

 public:
  explicit ProgressMeter(QWidget* parent = nullptr);

  // percentDone: percent done; above 100 counts as 100, the fraction is dropped.
  void setProgress(double percentDone);

  const QImage& image() const { return meterImage_; }
  const QString& text() const { return text_; }
  // The fill artwork, for tests: done and still to do.
  static const QImage& filledPicture();
  static const QImage& emptyPicture();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void resetImage();

  QImage meterImage_;
  QString text_;
};

}  // namespace lorvane
