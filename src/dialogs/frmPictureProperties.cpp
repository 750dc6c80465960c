/*
 * Picks the file shown by one picture item, working on a preview copy. Each edit of the path box
 * is written to the preview at once through textChanged, and Browse puts its chosen file in that
 * box. OK only sets Tag() to "1" and hides. Cancel and Esc just hide, and neither one restores the
 * preview's earlier path, so the caller decides from Tag() whether to keep it.
 */
#include "dialogs/frmPictureProperties.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "dialogs/DialogSupport.h"
#include "items/PictureItem.h"
#include "platform/Prompt.h"
#include "platform/Settings.h"
#include "base/ErrorReporter.h"
#include "base/CommonUtils.h"

namespace lorvane {

namespace {

const char* const kModule = "frmPictureProperties";

// One entry whose description is its own pattern list: the classic picture
// kinds, then whatever else the image reader of this system reads (PNG
// among them). File names on this system keep their case, so the patterns
// come in both.
QString pictureFilter() {
  QStringList endings = {"bmp", "jpg", "gif", "emf", "wmf", "ico"};
  for (const QByteArray& format : QImageReader::supportedImageFormats()) {
    const QString ending = QString::fromLatin1(format).toLower();
    if (!endings.contains(ending)) endings << ending;
  }
  QStringList patterns;
  for (const QString& e : endings) patterns << "*." + e;
  QStringList both = patterns;
  for (const QString& e : endings) both << "*." + e.toUpper();
  // For example, endings {bmp, png} give "*.bmp;*.png (*.bmp *.png *.BMP *.PNG)".
  return patterns.join(';') + " (" + both.join(' ') + ")";
}

}  // namespace

frmPictureProperties::frmPictureProperties(PictureItem& preview, QWidget* parent)
    : QDialog(parent), preview_(preview) {
  setObjectName(kModule);
  SetUpPropertyDialog(*this, "Picture Properties", 6600, 2400);

  auto* outer = new QVBoxLayout(this);
  auto* tabs = new QTabWidget(this);
  auto* general = new QWidget;
  auto* grid = new QGridLayout(general);
  grid->addWidget(Named(new QLabel("File Location :", general), "lblFields0"), 0, 0);
  txtTextFileLocation_ = Named(new QLineEdit(general), "txtTextFileLocation");
  grid->addWidget(txtTextFileLocation_, 0, 1);
  cmdBrowseFile_ = DialogButton("Browse", "cmdBrowseFile", general);
  cmdBrowseFile_->setToolTip("Browse for Picture");
  grid->addWidget(cmdBrowseFile_, 0, 2);
  lblNote_ = Named(new QLabel(general), "lblNote");
  lblNote_->setWordWrap(true);
  lblNote_->setStyleSheet("color: red; background: transparent;");
  grid->addWidget(lblNote_, 1, 0, 1, 3);
  tabs->addTab(general, "General");
  outer->addWidget(tabs);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  cmdApply_ = Named(new QPushButton("OK", this), "cmdApply");
  cmdApply_->setDefault(true);
  cmdCancel_ = Named(new QPushButton("Cancel", this), "cmdCancel");
  cmdCancel_->setAutoDefault(false);
  buttons->addWidget(cmdApply_);
  buttons->addWidget(cmdCancel_);
  outer->addLayout(buttons);

  connect(txtTextFileLocation_, &QLineEdit::textChanged, this, [this] { txtTextFileLocation_Change(); });
  connect(cmdBrowseFile_, &QPushButton::clicked, this, [this] { cmdBrowseFile_Click(); });
  connect(cmdApply_, &QPushButton::clicked, this, [this] { cmdApply_Click(); });
  connect(cmdCancel_, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });

  tag_.clear();
}

void frmPictureProperties::LoadSettings() {
  try {
    // Setting the text fires textChanged, which writes the same path back to the preview.
    txtTextFileLocation_->setText(preview_.PictureLocation());
  } catch (...) {
    ReportError("LoadSettings", kModule);
  }
}

void frmPictureProperties::txtTextFileLocation_Change() {
  try {
    preview_.setPictureLocation(txtTextFileLocation_->text());
  } catch (...) {
    ReportError("txtTextFileLocation_Change", kModule);
  }
}

void frmPictureProperties::cmdBrowseFile_Click() {
  try {
    // The last folder used comes from the Dir/Default setting, with "C:" as the fallback. It
    // becomes the start folder only if FileExist finds it; otherwise an empty start is passed.
    const QString folder = GetSetting("Dir", "Default", "C:");
    const QString start = FileExist(folder) ? folder : QString();
    const QString chosen = prompt().openFileName(this, QString(), start, pictureFilter());
    // The note is cleared before the cancel check, so cancelling also removes an earlier size
    // warning.
    lblNote_->clear();
    if (chosen.isEmpty()) return;
    // This updates the preview as well, through the box's textChanged handler.
    txtTextFileLocation_->setText(chosen);
    const QFileInfo file(chosen);
    // Only sizes strictly above 200000 bytes get the warning.
    if (file.size() > kLargePicture)
      lblNote_->setText(
          "Note: This picture is larger than 200 KB and could affect your printing speed.  To improve printing speed "
          "we suggest that you resize this picture.");
    // The chosen file's folder is saved with a trailing separator, in native form, as the next
    // starting folder.
    SaveSetting("Dir", "Default", QDir::toNativeSeparators(file.absolutePath() + "/"));
  } catch (...) {
    ReportError("cmdBrowseFile_Click", kModule);
  }
}

void frmPictureProperties::cmdApply_Click() {
  // No check or write is made here, because the preview already holds every typed or browsed path.
  tag_ = QStringLiteral("1");
  hide();
}

void frmPictureProperties::cmdCancel_Click() { hide(); }

void frmPictureProperties::reject() { cmdCancel_Click(); }

}  // namespace lorvane
