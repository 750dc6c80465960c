#pragma once

#include <QWidget>

class QLabel;

namespace lorvane {

// The banner heading the about box and the error report window: the product
// name and version mark on a white band with a blue shaded edge at the
// bottom. It keeps its parts where they are when it is sized.
class LogoBanner : public QWidget {
  Q_OBJECT
 public:
  explicit LogoBanner(QWidget* parent = nullptr);

  QLabel* titleLabel = nullptr;
  QLabel* versionLabel = nullptr;
  QLabel* bottomShade = nullptr;

  // The 2 x 9 pixel shade stretched along the bottom edge.
  static QImage borderShade();
};

}  // namespace lorvane
