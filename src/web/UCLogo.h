#pragma once

#include <QWidget>

class QLabel;

namespace lorvane {

// The banner heading the about box and the error report window: the product
// name and version mark on a white band with a blue shaded edge at the
// bottom. It keeps its parts where they are when it is sized.
class UCLogo : public QWidget {
  Q_OBJECT
 public:
  explicit UCLogo(QWidget* parent = nullptr);

  QLabel* lblCaption1 = nullptr;
  QLabel* lblProductVersion = nullptr;
  QLabel* imgBorderBottom = nullptr;

  // The 2 x 9 pixel shade stretched along the bottom edge.
  static QImage BorderShade();
};

}  // namespace lorvane
