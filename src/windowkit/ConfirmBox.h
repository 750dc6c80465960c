#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QCloseEvent;
class QKeyEvent;
class QPlainTextEdit;
class QPushButton;

namespace lorvane {

// The answer a suppressed category gives without showing the box.
enum class ConfirmAnswer { OK, Cancel };

// The shared OK/Cancel question with "Don't show this message again". Each
// request names a category; once the user ticked the box for a category
// (whichever button he then pressed), later requests of that category are
// answered with the caller's default and the window is not shown.
//
// Use: construct, ask, read result() (QDialog::Accepted = OK, Rejected =
// Cancel or the close box), destroy. confirmOkCancel does all of that.
class ConfirmBox : public QDialog {
  Q_OBJECT

 public:
  explicit ConfirmBox(QWidget* parent = nullptr);

  // messageText: lines separated by CR LF. suppressionKey: the category, also the key of
  // the suppression setting under "Message". whenSuppressed: the answer of a
  // suppressed category; the shown window always has OK as its default button.
  void ask(const QString& messageText, const QString& suppressionKey, ConfirmAnswer whenSuppressed);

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
};

// Asks through a fresh ConfirmBox; true when the answer is OK.
bool confirmOkCancel(const QString& messageText, const QString& suppressionKey, ConfirmAnswer whenSuppressed);

}  // namespace lorvane
