#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QCloseEvent;
class QKeyEvent;
class QPlainTextEdit;
class QPushButton;

namespace lorvane {

// The shared OK/Cancel question with "Don't show this message again". Each
// request names a category; once the user ticked the box for a category
// (whichever button he then pressed), later requests of that category are
// answered with the caller's default and the window is not shown.
//
// Use: construct, SetMessage, read Tag ("1" = OK, anything else = Cancel),
// destroy. ConfirmOKCancel does all of that.
class ConfirmBox : public QDialog {
  Q_OBJECT

 public:
  explicit ConfirmBox(QWidget* parent = nullptr);

  // messageText: lines separated by CR LF. suppressionKey: the category, also the key of
  // the suppression setting under "Message". defaultButton: "1" (OK) or
  // "2" (Cancel), the answer of a suppressed category; the shown window
  // always has OK as its default button.
  void SetMessage(const QString& messageText, const QString& suppressionKey, const QString& defaultButton);

  // The answer: "1" after OK, "" after Cancel or the close box.
  const QString& Tag() const { return tag_; }
  void setTag(const QString& tag) { tag_ = tag; }

  QPlainTextEdit* messageView() const { return messageView_; }
  QCheckBox* dontAskAgainBox() const { return dontAskAgainBox_; }
  QPushButton* okButton() const { return okButton_; }
  QPushButton* cancelButton() const { return cancelButton_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void confirm();
  void decline();
  void saveSuppression();

  QPlainTextEdit* messageView_ = nullptr;
  QCheckBox* dontAskAgainBox_ = nullptr;
  QPushButton* okButton_ = nullptr;
  QPushButton* cancelButton_ = nullptr;
  QString category_;
  QString tag_;
};

// Asks through a fresh ConfirmBox; true when the answer is OK.
bool ConfirmOKCancel(const QString& messageText, const QString& suppressionKey, const QString& defaultButton);

}  // namespace lorvane
