#pragma once

#include <QString>
#include <QWidget>
#include <functional>

namespace lorvane {

// The small "?" icon an item shows beside an error; a click opens its text in
// the help window. The shell installs the help window through the hook.
class HelpIcon : public QWidget {
  Q_OBJECT

 public:
  explicit HelpIcon(QWidget* parent = nullptr);

  const QString& Info() const { return info_; }
  void setInfo(const QString& text) { info_ = text; }

  // Shows the text of a help icon; unset, a click does nothing.
  static std::function<void(const QString& info)>& showHelpHook();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QString info_;
};

}  // namespace lorvane
