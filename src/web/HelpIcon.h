#pragma once

#include <QString>
#include <QWidget>

namespace lorvane {

// The small round "?" icon that holds a help text and shows it in the help
// window when pressed. It is always 270 x 270 twips.
class HelpIcon : public QWidget {
  Q_OBJECT
 public:
  explicit HelpIcon(QWidget* parent = nullptr);

  // The text the help window shows.
  void setInfo(const QString& text);

  // The 18 x 18 pixel picture of the icon.
  static QPixmap Picture();

 signals:
  // Raised when the icon is pressed, before the help window opens.
  // `shift` holds 1 for Shift, 2 for Ctrl and 4 for Alt; x and y are in twips.
  void mousePressed(int button, int shift, double x, double y);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QString info_;
};

}  // namespace lorvane
