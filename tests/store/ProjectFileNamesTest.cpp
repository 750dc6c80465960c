// A project names its data source's file and its pictures relative to its
// folder when they lie below it, so that a project sent or moved with its
// files finds them where it is put.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "store/ProjectFileNames.h"

namespace lorvane {
namespace {

void touch(const QString& path) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

class ProjectFileNamesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root.isValid());
    ASSERT_TRUE(QDir(root.path()).mkpath("moved/sub"));
    ASSERT_TRUE(QDir(root.path()).mkpath("moved2"));
    ASSERT_TRUE(QDir(root.path()).mkpath("old"));
    for (const char* name : {"moved/rows.csv", "moved/sub/logo.png", "moved2/rows.csv", "old/kept.csv"})
      touch(at(name));
    ASSERT_TRUE(QFile::link(at("moved"), at("link")));
  }
  QString at(const QString& name) const { return QDir(root.path()).filePath(name); }

  QTemporaryDir root;
};

// Opened, the project finds a relative name in its folder, a full path
// where it is, and a full path that is gone (the sender's, or another
// system's) as the file of that name beside the project.
TEST_F(ProjectFileNamesTest, AProjectFindsItsFilesFromItsFolder) {
  const QString project = at("moved/labels.tri");
  struct Case {
    const char* what;
    QString stored;
    QString found;
  };
  const Case cases[] = {
      {"a relative name", "rows.csv", at("moved/rows.csv")},
      {"a relative name below", "sub/logo.png", at("moved/sub/logo.png")},
      {"a relative name that is not there", "gone.csv", at("moved/gone.csv")},
      {"a relative name out of the folder", "../old/kept.csv", at("old/kept.csv")},
      {"a full path that is there", at("old/kept.csv"), at("old/kept.csv")},
      {"the sender's full path", "/home/sender/labels/rows.csv", at("moved/rows.csv")},
      {"a drive of another system", "C:\\Labels\\rows.csv", at("moved/rows.csv")},
      {"a share of another system", "\\\\server\\labels\\rows.csv", at("moved/rows.csv")},
      {"a full path with nothing of its name beside", "/home/sender/other.csv", "/home/sender/other.csv"},
      {"a folder of its name beside", "/home/sender/sub", "/home/sender/sub"},
      {"a path ending in the folder above", "/home/sender/..", "/home/sender/.."},
      {"no name", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(fileNamedInProject(c.stored, project).toStdString(), c.found.toStdString());
  }
}

// Saved, the project stores what lies below its folder relative to it and
// everything else as it is.
TEST_F(ProjectFileNamesTest, AProjectStoresItsOwnFilesRelativeToItsFolder) {
  const QString project = at("moved/labels.tri");
  struct Case {
    const char* what;
    QString path;
    QString stored;
  };
  const Case cases[] = {
      {"in the folder", at("moved/rows.csv"), "rows.csv"},
      {"below it", at("moved/sub/logo.png"), "sub/logo.png"},
      {"by a path not cleaned", at("moved/./sub/../rows.csv"), "rows.csv"},
      {"through a link to the folder", at("link/rows.csv"), "rows.csv"},
      {"in a folder whose name starts alike", at("moved2/rows.csv"), at("moved2/rows.csv")},
      {"outside", at("old/kept.csv"), at("old/kept.csv")},
      {"a relative name", "sub/logo.png", "sub/logo.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString stored = nameStoredInProject(c.path, project);
    EXPECT_EQ(stored.toStdString(), c.stored.toStdString());
    // Opened again from where it was saved, it names the same file.
    if (c.path.startsWith('/')) {
      EXPECT_EQ(QFileInfo(fileNamedInProject(stored, project)).canonicalFilePath(),
                QFileInfo(c.path).canonicalFilePath());
    }
  }
}

}  // namespace
}  // namespace lorvane
