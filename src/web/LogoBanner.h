#pragma once

#include <QWidget>

class QLabel;

namespace lorvane {

// The banner heading the about box and the error report window: the product
// name and version mark on a white band with a blue shaded edge at the
// bottom. Its title and version keep their places when it is sized; the
// shade spans it.
class LogoBanner : public QWidget {
  Q_OBJECT
 public:
  explicit LogoBanner(QWidget* parent = nullptr);

  QLabel* titleLabel = nullptr;
  QLabel* versionLabel = nullptr;
  QLabel* bottomShade = nullptr;


  // The 2 x 9 pixel shade stretched along the bottom edge.
  static QImage borderShade();

 protected:
  // The shade along the bottom spans the banner, whatever its width.
  void resizeEvent(QResizeEvent* event) override;
};

}  // namespace lorvane
