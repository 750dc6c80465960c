#pragma once

#include <functional>

#include <QDialog>
#include <QString>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace lorvane {

class Project;
class ViewSettings;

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
// twips. Callers load it, show it through runModal, read result() (Accepted
// after a successful OK) and destroy it; ShowPageSetup does all that.
class PageSetupDialog : public QDialog {
  Q_OBJECT
 public:
  // The six boxes, in the order they are checked by OK.
  enum Box { TopMargin, LeftMargin, VerticalSpacing, HorizontalSpacing, Rows, Cols, BoxCount };

  // `project` is the open project whose sheet the dialog edits; lengths are
  // shown and read in the display unit of `view`.
  PageSetupDialog(Project& project, const ViewSettings& view, QWidget* parent = nullptr);

  QComboBox* orientationBox() const { return orientationBox_; }
  QLineEdit* box(Box b) const { return boxes_[b]; }
  QLineEdit* topMarginBox() const { return boxes_[TopMargin]; }
  QLineEdit* leftMarginBox() const { return boxes_[LeftMargin]; }
  QLineEdit* verticalSpacingBox() const { return boxes_[VerticalSpacing]; }
  QLineEdit* horizontalSpacingBox() const { return boxes_[HorizontalSpacing]; }
  QLineEdit* rowsBox() const { return boxes_[Rows]; }
  QLineEdit* columnsBox() const { return boxes_[Cols]; }
  QCheckBox* dontShowBox() const { return dontShowBox_; }
  QPushButton* okButton() const { return okButton_; }
  QPushButton* cancelButton() const { return cancelButton_; }
  QWidget* sheetPicture() const { return sheetPicture_; }
  // The highlight of that name ("topMarginHighlight", ...), null when there is none.
  QWidget* shape(const QString& name) const;

  // Reloads the check box and the boxes from the setting and the row.
  void fillBoxes();
  // Checks the six boxes; when all pass writes the row and closes the
  // window accepted.
  void applyChanges();
  void discardChanges();
  // Writes the boxes into the row, in one transaction.
  void saveSheet();

  // A box entered: its highlight shows and its text is selected.
  void boxGotFocus(Box b);
  // A box left: its highlight hides; an empty or zero count becomes 1.
  void boxLostFocus(Box b);

 signals:
  // OK wrote a sheet layout that differs from the one before: the project
  // is modified.
  void layoutChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void reject() override;

 private:
  Project& project_;
  void startEditing();
  void storeDontShowChoice();
  void showHighlights(Box b, bool visible);

  const ViewSettings& view_;
  QComboBox* orientationBox_ = nullptr;
  QLineEdit* boxes_[BoxCount] = {};
  QCheckBox* dontShowBox_ = nullptr;
  QPushButton* okButton_ = nullptr;
  QPushButton* cancelButton_ = nullptr;
  QWidget* sheetPicture_ = nullptr;
  bool centred_ = false;
};

// Opens the Page Setup dialog modally for the open project; true when the
// user confirmed it with OK (the sheet may have changed: redraw the canvas
// or lay the preview out again from page 1). `layoutChanged` runs when OK
// changed the stored layout.
bool ShowPageSetup(Project& project, const ViewSettings& view, QWidget* parent = nullptr,
                   const std::function<void()>& layoutChanged = {});

// Should the print preview open Page Setup before its first page? True
// unless the user ticked "Don't show this window on print preview".
bool PageSetupOpensOnPreview();

}  // namespace lorvane
