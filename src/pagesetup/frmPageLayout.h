#pragma once

#include <QDialog>
#include <QString>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace lorvane {

// One of the highlights over the sheet-corner picture: light green with a
// grey hatch, a plain or a rounded rectangle.
class PageHighlight : public QWidget {
  Q_OBJECT
 public:
  PageHighlight(QWidget* parent, const char* name, bool rounded);

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  bool rounded_;
};

// The "Page Setup" dialog: edits the sheet of the open project (the row of
// "Page Layout"): orientation, margins, spacings and the labels down and
// across. Lengths are shown and typed in the display unit and stored in
// twips. Callers load it, show it through ShowModal, read Tag() ("1" after a
// successful OK, "" otherwise) and destroy it; ShowPageSetup does all that.
class frmPageLayout : public QDialog {
  Q_OBJECT
 public:
  // The six boxes, in the order they are checked by OK.
  enum Box { TopMargin, LeftMargin, VerticalSpacing, HorizontalSpacing, Rows, Cols, BoxCount };

  explicit frmPageLayout(QWidget* parent = nullptr);

  const QString& Tag() const { return tag_; }

  QComboBox* cmbOrientation() const { return cmbOrientation_; }
  QLineEdit* box(Box b) const { return boxes_[b]; }
  QLineEdit* txtTopMargin() const { return boxes_[TopMargin]; }
  QLineEdit* txtLeftMargin() const { return boxes_[LeftMargin]; }
  QLineEdit* txtVerticalSpacing() const { return boxes_[VerticalSpacing]; }
  QLineEdit* txtHorizontalSpacing() const { return boxes_[HorizontalSpacing]; }
  QLineEdit* txtRows() const { return boxes_[Rows]; }
  QLineEdit* txtCols() const { return boxes_[Cols]; }
  QCheckBox* chkDontShow() const { return chkDontShow_; }
  QPushButton* cmdApply() const { return cmdApply_; }
  QPushButton* cmdCancel() const { return cmdCancel_; }
  QWidget* picPreview() const { return picPreview_; }
  // The highlight of that name ("shpTopMargin", ...), null when there is none.
  QWidget* shape(const QString& name) const;

  // Reloads the check box and the boxes from the setting and the row.
  void fillBoxes();
  // Checks the six boxes; when all pass writes the row, answers "1" and
  // hides the window.
  void cmdApply_Click();
  void cmdCancel_Click();
  // Writes the boxes into the row, in one transaction.
  void SaveData();

  // A box entered: its highlight shows and its text is selected.
  void boxGotFocus(Box b);
  // A box left: its highlight hides; an empty or zero count becomes 1.
  void boxLostFocus(Box b);

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void reject() override;

 private:
  void Form_Load();
  void chkDontShow_Click();
  void showShapes(Box b, bool visible);

  QString tag_;
  QComboBox* cmbOrientation_ = nullptr;
  QLineEdit* boxes_[BoxCount] = {};
  QCheckBox* chkDontShow_ = nullptr;
  QPushButton* cmdApply_ = nullptr;
  QPushButton* cmdCancel_ = nullptr;
  QWidget* picPreview_ = nullptr;
  bool centred_ = false;
};

// Opens the Page Setup dialog modally for the open project; true when the
// user confirmed it with OK (the sheet may have changed: redraw the canvas
// or lay the preview out again from page 1).
bool ShowPageSetup(QWidget* parent = nullptr);

// Should the print preview open Page Setup before its first page? True
// unless the user ticked "Don't show this window on print preview".
bool PageSetupOpensOnPreview();

}  // namespace lorvane
