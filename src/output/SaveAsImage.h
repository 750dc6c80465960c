#pragma once

#include <QDialog>
#include <QImage>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <variant>
#include <vector>

#include "drawing/ItemNotice.h"
#include "drawing/ImageWriter.h"
#include "platform/Outcome.h"

class QComboBox;
class QPushButton;

namespace lorvane {

class PrinterSystem;
class Project;

// The "Resolution" dialog of Save as Image. Loading it asks for the file
// name and type in the save dialog and fills the resolution list; the list
// is only shown for the types that carry a resolution (not WMF or GIF).
// Accepted when a file and, where needed, a resolution were chosen.
class ResolutionDialog : public QDialog {
  Q_OBJECT
 public:
  // The resolutions offered, ascending.
  static constexpr std::int32_t kResolutions[] = {72, 96, 150, 200, 300, 400, 600, 900, 1200, 2400, 4800};

  // `printers`: whose current printer's resolution the list marks.
  explicit ResolutionDialog(PrinterSystem& printers, QWidget* parent = nullptr);

  QString fileName() const;
  // Upper-case text after the last "." of the name, at most 10 characters;
  // "-999" when the save dialog was cancelled.
  QString fileType() const;
  // Dots per inch: the chosen entry, or the screen's for WMF and GIF.
  std::int32_t resolution() const;

  QComboBox* resolutionBox() const { return resolutionBox_; }
  QPushButton* okButton() const { return okButton_; }
  QPushButton* cancelButton() const { return cancelButton_; }

  // Decides whether the list must be shown: true when the answer is
  // settled without the user (cancelled save dialog, WMF or GIF), false
  // when the caller must show the dialog.
  bool answerSettled();
  void applyChoices();
  void cancelDialog();

  // 1440 / the screen's twips per pixel, halves to even.
  static std::int32_t screenResolution();

  // Where the save dialog opens: the folder of the last image saved
  // ("Dir"/"Images"), else the user's Pictures folder, else the home folder.
  static QString startFolder();

 private:
  void askForFile();

  PrinterSystem& printers_;
  QString fileName_;
  QString fileType_;
  bool noResolutionNeeded_ = false;
  QComboBox* resolutionBox_ = nullptr;
  QPushButton* okButton_ = nullptr;
  QPushButton* cancelButton_ = nullptr;
};

// Save as Image renders through the label compiler (LabelRenderer); a renderer
// handed to saveAsImage or runSaveAsImage takes its place: the current label
// for the imported row whose "Count" is `id` (-1: without data) at `dpi` dots
// per inch, a null image when rendering failed (and has been reported).
// `release` is called at the end of a run that rendered; both may be empty.
struct SaveAsImageHooks {
  std::function<QImage(std::int32_t id, std::int32_t dpi, QString& errDescription)> render;
  std::function<void()> release;
};

// Removes the hidden half-written images and "Seq.txt" copies that a Save
// as Image killed in the middle left in `folder` (see
// RemoveAbandonedReplacements); those a running export is writing stay.
// Returns how many went.
int RemoveAbandonedImageFiles(const QString& folder);

// The files of one export, from the chosen name and type: the base name is
// the chosen file name with every "." & type taken out (letter case
// ignored), kept in the chosen folder.
QString imageBaseName(const QString& fileName, const QString& fileType);

// The ending a name typed without one gets: the one of the type list entry
// the user chose in the save dialog (".tiff" for "*.tiff"), ".png" when the
// entry is none of the list's.
QString imageEnding(const QString& chosenType);

// A Save as Image as the user asked for it: every question answered and the
// rows imported before the first label is drawn.
struct ImageExportPlan {
  QString fileName;
  // Upper case, as the images' names end ("PNG").
  QString fileType;
  // Dots per inch.
  std::int32_t resolution = 0;
  // The design takes data from the imported rows: one image per row marked
  // for printing, else one of the label without data.
  bool perRow = false;
};

// What a Save as Image run has to tell, in the order the run met it: a
// label that could not be drawn or a message of the run's own (a
// `Failure`), or what became of one image file.
using ImageRunNotice = std::variant<Failure, ImageFileOutcome>;

// What a Save as Image run came to, for the window to tell once the run is
// over and the window is back.
struct ImageRunOutcome {
  std::vector<ImageRunNotice> told;
  // What the items met on the labels (a refused font), each once; told last.
  std::vector<ItemNotice> notices;
};

// The "Resolution" dialog (the save dialog, then the list where the type
// carries a resolution), then the rows imported again; what the import has
// to say is told here, before any label is drawn. Nothing when the user
// cancelled or the import could not start; stale half-written images in the
// chosen folder are removed.
std::optional<ImageExportPlan> planSaveAsImage(Project& project, PrinterSystem& printers, QWidget* mainWindow);

// Writes the images of a plan, and "Seq.txt" beside them for a source
// without a header row, with `mainWindow` busy and one progress window
// counting the labels. It asks and tells nothing itself: a cancel, a full
// disk, a file that could not be written or a label that could not be drawn
// come back in the outcome. See SaveAsImageHooks for `renderer`.
ImageRunOutcome runSaveAsImage(Project& project, const ImageExportPlan& plan, QWidget* mainWindow,
                               const SaveAsImageHooks& renderer = {});

// Tells what a run came to, in the order it happened, the items' notices
// last.
void tellSaveAsImage(const ImageRunOutcome& outcome);

// The "Save as Image" command: the plan, its run, then what the run has to
// tell. One image per imported row marked for printing, or one of the label
// without data; "Seq.txt" beside them lists the first column of a source
// without a header row. `mainWindow` is disabled from the dialog to the end
// of the run; `printers` gives the printer resolution offered.
void saveAsImage(Project& project, PrinterSystem& printers, QWidget* mainWindow,
                 const SaveAsImageHooks& renderer = {});

}  // namespace lorvane
