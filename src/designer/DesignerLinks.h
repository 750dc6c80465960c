#pragma once

#include <QPointF>
#include <QString>
#include <functional>
#include <memory>

class QComboBox;
class QDialog;
class QWidget;

namespace lorvane {

// The main window's commands behind the designer's File menu.
enum class FileCommand { NewProject, OpenProject, SaveProject, SaveProjectAs, PrintPreview };

// What the designer needs of the main window that hosts it. The main window
// sits above the designer, so it hands the designer an implementation of
// this when it installs it.
class DesignerFrame {
 public:
  virtual ~DesignerFrame() = default;

  // The item selector: a sorted list led by a blank entry. Setting its
  // current index runs the main window's selection handler.
  virtual QComboBox* itemSelector() = 0;
  virtual void clearItemSelector() = 0;
  virtual void addItemSelectorEntry(const QString& text, long itemIndex) = 0;
  // "Print Preview" and "Save as Image" follow whether the label holds items.
  virtual void setOutputCommandsEnabled(bool enabled) = 0;
  // Marks the project modified.
  virtual void markModified() = 0;
  // Top-left corner of the document area on the screen, twips: below the
  // main window's caption, menus and toolbars. Property dialogs open next to
  // the selection from there.
  virtual QPointF documentOrigin() = 0;
  virtual void runFileCommand(FileCommand command) = 0;
};

// The windows the designer opens but does not own: the property dialogs,
// Page Setup, the connection dialog and the about box.
enum class DesignerDialog {
  // The selected item's: it edits the designer's preview copy of its kind.
  ItemProperties,
  LabelProperties,
  PageSetup,
  DataSource,
  About,
};

// Each dialog is made fresh for one showing. A property dialog answers OK
// with the result QDialog::Accepted; an item's is an ItemSettingsLoader,
// which the designer fills from the preview copy before it shows. The
// designer's owner hands these to the designer it makes; tests put in their
// own.
struct DesignerDialogHooks {
  std::function<std::unique_ptr<QDialog>(DesignerDialog dialog, QWidget* designer)> create;
  // Opens the tutorial page on the maker's web site in the browser.
  std::function<void()> openTutorialPage;
  // Ends the program at once, asking nothing.
  std::function<void()> exitNow;
};

}  // namespace lorvane
