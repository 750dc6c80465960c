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
class frmMessageBoxOKCancel : public QDialog {
  Q_OBJECT

 public:
  explicit frmMessageBoxOKCancel(QWidget* parent = nullptr);

  // sMessage: lines separated by CR LF. sCat: the category, also the key of
  // the suppression setting under "Message". sDefaultButton: "1" (OK) or
  // "2" (Cancel), the answer of a suppressed category; the shown window
  // always has OK as its default button.
  void SetMessage(const QString& sMessage, const QString& sCat, const QString& sDefaultButton);

  // The answer: "1" after OK, "" after Cancel or the close box.
  const QString& Tag() const { return tag_; }
  void setTag(const QString& tag) { tag_ = tag; }

  QPlainTextEdit* txtCaption() const { return txtCaption_; }
  QCheckBox* chkDontShow() const { return chkDontShow_; }
  QPushButton* cmdApply() const { return cmdApply_; }
  QPushButton* cmdCancel() const { return cmdCancel_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void cmdApply_Click();
  void cmdCancel_Click();
  void saveSuppression();

  QPlainTextEdit* txtCaption_ = nullptr;
  QCheckBox* chkDontShow_ = nullptr;
  QPushButton* cmdApply_ = nullptr;
  QPushButton* cmdCancel_ = nullptr;
  QString category_;
  QString tag_;
};

// Asks through a fresh frmMessageBoxOKCancel; true when the answer is OK.
bool ConfirmOKCancel(const QString& sMessage, const QString& sCat, const QString& sDefaultButton);

}  // namespace lorvane
