#pragma once

#include <QWidget>
#include <QtGlobal>

namespace lorvane {

// A filled rectangle showing one colour (&H00BBGGRR); a click anywhere on it
// is passed on, so the whole swatch opens the colour chooser.
class ColourSwatch : public QWidget {
  Q_OBJECT
 public:
  explicit ColourSwatch(QWidget* parent = nullptr);
  qint32 colour() const { return colour_; }
  void setColour(qint32 colour);

 signals:
  void clicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  qint32 colour_ = 0x00FFFFFF;
};

// The window background colour of this desktop as &H00BBGGRR.
qint32 WindowBackgroundColour();

}  // namespace lorvane
