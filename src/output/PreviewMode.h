#pragma once

#include <QPoint>
#include <QString>
#include <functional>
#include <memory>

class QMenu;
class QWidget;

namespace lorvane {

class Project;

class SheetPreview;
class ViewSettings;
struct PageNavigator;

// What preview mode needs of the main window and the designer. Members left
// empty are skipped.
struct PreviewModeHooks {
  // The scan key buffer on the designer toolbar.
  std::function<void(const QString&)> setScanBuffer;
  // Writes the temporary copies of the pictures of all picture items.
  std::function<void()> saveTempPictures;
  // Rebuilds the designer from the current snapshot.
  std::function<void()> loadLayout;
  std::function<void(bool)> showDesigner;
  // The project and designer toolbars, and the preview toolbar.
  std::function<void(bool)> showDesignToolbars;
  std::function<void(bool)> showPreviewToolbar;
  // The main window's File, Edit, Tools and Help menus.
  std::function<void(bool)> showMenus;
  // The parent the preview window shows in (the document area).
  std::function<QWidget*()> documentArea;
  // The page navigator of the preview toolbar follows every layout.
  std::function<void(const PageNavigator&)> setNavigator;
  // Focus into the page box.
  std::function<void()> focusPageBox;
  // Refresh of the imported rows before output; the data sources' own
  // when empty.
  std::function<void(bool)> refreshImport;
  // Passed on to every preview window made here.
  std::function<void()> scrollTopLeft;
  // The main window's hidden label-manipulation menu; the preview fills it.
  std::function<QMenu*()> manipulationMenu;
  // Page Setup from the preview changed the sheet layout: the project is modified.
  std::function<void()> markModified;
};

// The main window's preview mode: entering and leaving it, paging, the page
// box, Page Setup from the preview and the label-manipulation menu. The
// main window connects its preview toolbar to these handlers.
class PreviewMode {
 public:
  // `project` is the open project the preview shows; it outlives the mode.
  // The preview windows made here show lengths in the unit of `view`.
  PreviewMode(Project& project, const ViewSettings& view);
  ~PreviewMode();
  PreviewMode(const PreviewMode&) = delete;
  PreviewMode& operator=(const PreviewMode&) = delete;

  PreviewModeHooks& hooks() { return hooks_; }
  Project& project() const { return project_; }

  void enterPreview();
  void leavePreview();
  void showFirstPage();
  void showPreviousPage();
  void showNextPage();
  void showLastPage();
  // Enter in the page box (Qt::Key_Return) with its text; returns the text
  // the box should show afterwards.
  QString pageBoxKeyPressed(int keyCode, const QString& text);
  void showPageSetup();
  // Pops the manipulation menu up at `below` (screen coordinates).
  void popUpManipulationMenu(QPoint below);
  void chooseFirstPosition();
  void chooseLastPosition();
  void toggleDeletionMode();
  void resetPrintingPositions();
  void toolbarKeyPressed(int keyCode);

  // The preview window while preview mode is on; null otherwise.
  SheetPreview* preview() const { return preview_.get(); }
  bool active() const { return active_; }
  // Loads a preview window without entering preview mode (printing on a
  // scan); its load steps run. Null when the sheet cannot be shown (the
  // preview stays loaded until unloadPreview).
  SheetPreview* loadPreview(const QString& scannedCode = QString());
  void unloadPreview();

 private:
  Project& project_;
  void layOutPage(long page);

  const ViewSettings& view_;
  PreviewModeHooks hooks_;
  std::unique_ptr<SheetPreview> preview_;
  bool active_ = false;
};

// Deletes the picture copies the preview wrote into the temporary-picture
// folder; other files, links and what they point at stay. Failures are ignored.
void clearTempFolder();

}  // namespace lorvane
