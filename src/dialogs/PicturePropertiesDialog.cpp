/*
 * Runs the "Picture Properties" dialog, which edits the file location in a picture item's values
 * and pushes each change straight into the preview item it was given. Every edit of the file box,
 * whether typed or set by browsing, runs applyPictureFile, which copies the text into values_ and
 * hands values_ to the preview item. loadItemSettings sets the box from the preview item, which
 * runs the same path. Browsing remembers the last folder in the settings and warns about large
 * files, and OK needs no checks.
 */
#include "dialogs/PicturePropertiesDialog.h"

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

#include "windowkit/ThemeColours.h"
#include "dialogs/DialogSupport.h"
#include "items/PictureItem.h"
#include "windowkit/Prompt.h"
#include "platform/Settings.h"
#include "base/ErrorReporter.h"
#include "base/CommonUtils.h"

namespace lorvane {

namespace {

const char* const kModule = "PicturePropertiesDialog";

// One entry whose description is its own pattern list: the classic picture
// kinds, then whatever else the image reader of this system reads (PNG
// among them). File names on this system keep their case, so the patterns
// come in both.
QString pictureFilter() {
  // The classic kinds come first. Formats the image reader adds are lowercased and appended only
  // when not yet listed, so "jpg" appears once.
  QStringList endings = {"bmp", "jpg", "gif", "emf", "wmf", "ico"};
  for (const QByteArray& format : QImageReader::supportedImageFormats()) {
    const QString ending = QString::fromLatin1(format).toLower();
    if (!endings.contains(ending)) endings << ending;
  }
  QStringList patterns;
  for (const QString& e : endings) patterns << "*." + e;
  QStringList both = patterns;
  for (const QString& e : endings) both << "*." + e.toUpper();
  // For example, with bmp and png this gives "*.bmp;*.png (*.bmp *.png *.BMP *.PNG)", where the
  // part before the brackets is the text shown.
  return patterns.join(';') + " (" + both.join(' ') + ")";
}

}  // namespace

PicturePropertiesDialog::PicturePropertiesDialog(PictureItem& preview, QWidget* parent)
    : PropertyDialog(kModule, parent), preview_(preview), values_(preview.values()) {
  setUpPropertyDialog(*this, "Picture Properties", 6600, 2400);

  auto* outer = new QVBoxLayout(this);
  auto* tabs = new QTabWidget(this);
  auto* general = new QWidget;
  auto* grid = new QGridLayout(general);
  grid->addWidget(named(new QLabel("File Location :", general), "pictureFileLabel"), 0, 0);
  pictureFileBox_ = named(new QLineEdit(general), "pictureFileBox");
  grid->addWidget(pictureFileBox_, 0, 1);
  browseButton_ = dialogButton("Browse", "browseButton", general);
  browseButton_->setToolTip("Browse for Picture");
  grid->addWidget(browseButton_, 0, 2);
  noteLabel_ = named(new QLabel(general), "noteLabel");
  noteLabel_->setTextFormat(Qt::PlainText);
  noteLabel_->setWordWrap(true);
  // Red as on a light window; lighter on a dark one.
  SetReadableTextColour(noteLabel_, QPalette::WindowText, Qt::red, 3.0);
  grid->addWidget(noteLabel_, 1, 0, 1, 3);
  tabs->addTab(general, "General");
  outer->addWidget(tabs);

  addButtonRow(outer, EnterKey::DefaultButton);

  // Fires on every keystroke as well as on setText, so the preview follows each change.
  connect(pictureFileBox_, &QLineEdit::textChanged, this, [this] { applyPictureFile(); });
  connect(browseButton_, &QPushButton::clicked, this, [this] { browseForPicture(); });
}

void PicturePropertiesDialog::loadItemSettings() {
  guarded("loadItemSettings", kModule, [&] {
    values_ = preview_.values();
    pictureFileBox_->setText(values_.location);
  });
}

void PicturePropertiesDialog::applyPictureFile() {
  guarded("applyPictureFile", kModule, [&] {
    values_.location = pictureFileBox_->text();
    preview_.setValues(values_);
  });
}

void PicturePropertiesDialog::browseForPicture() {
  guarded("browseForPicture", kModule, [&] {
    const QString folder = readSetting("Dir", "Default", "C:");
    // A remembered folder that no longer exists falls back to the file dialog's own starting
    // place.
    const QString start = fileExists(folder) ? folder : QString();
    const QString chosen = prompt().openFileName(this, QString(), start, pictureFilter());
    // Cleared before the cancel check, so an old warning goes even when nothing is chosen.
    noteLabel_->clear();
    if (chosen.isEmpty()) return;
    pictureFileBox_->setText(chosen);
    const QFileInfo file(chosen);
    // The test is strictly above 200000 bytes: a 250000-byte file gets the note, and one of
    // exactly 200000 does not.
    if (file.size() > kLargePicture)
      noteLabel_->setText(
          "Note: This picture is larger than 200 KB and could affect your printing speed.  To improve printing speed "
          "we suggest that you resize this picture.");
    // The folder is saved in native form with a trailing separator for the next browse.
    writeSetting("Dir", "Default", QDir::toNativeSeparators(file.absolutePath() + "/"));
  });
}

}  // namespace lorvane
