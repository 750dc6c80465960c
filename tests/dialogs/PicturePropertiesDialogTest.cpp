/*
 * Tests the picture dialog against a preview item. The path box and the preview's location change
 * together. Browse takes its answer from the names queued on the recorder. A note appears for
 * files over 200000 bytes, and the chosen folder is stored in the "Dir"/"Default" setting.
 */
#include "dialogs/PicturePropertiesDialog.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "DialogFixture.h"
#include "items/PictureItem.h"
#include "platform/Settings.h"

namespace lorvane {
namespace {

const char* const kNote =
    "Note: This picture is larger than 200 KB and could affect your printing speed.  To improve printing speed we "
    "suggest that you resize this picture.";

class PictureDialogTest : public test::DialogFixture {
 protected:
  // Writes a file of exactly the given number of bytes into the temporary folder, so the size
  // threshold can be tested with real files.
  QString fileOfSize(const QString& name, qint64 bytes) {
    const QString path = folder.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(static_cast<int>(bytes), 'x'));
    return path;
  }
  QTemporaryDir folder;
  PictureItem preview;
};

TEST_F(PictureDialogTest, TheBoxAndThePreviewCopyNeverDiffer) {
  preview.setPictureLocation("/nowhere/old.bmp");
  PicturePropertiesDialog d(preview);
  d.setServices(services);
  // Before OK or Cancel, the dialog reports Rejected.
  EXPECT_EQ(d.result(), QDialog::Rejected);
  d.loadItemSettings();
  EXPECT_EQ(d.pictureFileBox()->text(), "/nowhere/old.bmp");
  d.pictureFileBox()->setText("/nowhere/new.txt");
  EXPECT_EQ(preview.pictureLocation(), "/nowhere/new.txt");
  // A path that cannot be shown as a picture leaves the preview on its placeholder.
  EXPECT_TRUE(preview.showsPlaceholder());
  d.okButton()->click();
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_TRUE(d.isHidden());
}

TEST_F(PictureDialogTest, BrowseNotesLargePicturesAndRemembersTheFolder) {
  const struct {
    qint64 bytes;
    bool note;
  } cases[] = {{200000, false}, {200001, true}};
  PicturePropertiesDialog d(preview);
  d.setServices(services);
  d.loadItemSettings();
  for (const auto& c : cases) {
    const QString path = fileOfSize(QString("p%1.bmp").arg(c.bytes), c.bytes);
    // Each browse click takes the next queued name as the file dialog's answer.
    recorder.fileNames.push_back(path);
    d.browseButton()->click();
    EXPECT_EQ(d.pictureFileBox()->text(), path);
    EXPECT_EQ(preview.pictureLocation(), path);
    EXPECT_EQ(d.noteLabel()->text(), c.note ? kNote : "") << c.bytes;
    // The folder is stored as an absolute path with a trailing slash.
    EXPECT_EQ(readSetting("Dir", "Default"), QDir(folder.path()).absolutePath() + "/");
  }

  // Cancelled: the path stays, the note goes.
  recorder.fileNames.push_back("");
  // The queued empty name acts as a cancelled file dialog.
  d.browseButton()->click();
  EXPECT_TRUE(d.pictureFileBox()->text().endsWith("p200001.bmp"));
  EXPECT_EQ(d.noteLabel()->text(), "");
  EXPECT_TRUE(reports.isEmpty());
}

}  // namespace
}  // namespace lorvane
