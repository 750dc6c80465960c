/*
 * Tests the settings store and the program's file locations. Settings are read with a default,
 * written and removed by section and key. Folders and file paths come from AppPaths, checked
 * against the test environment's data folder and against a folder tree made in a temporary
 * directory.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/AppPaths.h"
#include "platform/Settings.h"
#include "support/TestEnv.h"

namespace lorvane {
namespace {

TEST(Settings, WritesReachTheFileAtOnceAndReadBack) {
  // The default comes back while the key is absent.
  EXPECT_EQ(readSetting("Last", "ZoomFactor", "1"), "1");
  writeSetting("Last", "ZoomFactor", "2.5");
  EXPECT_EQ(readSetting("Last", "ZoomFactor", "1"), "2.5");
  // The file is read directly, not through the settings calls, so the write must already be on
  // disk.
  QFile file(settingsFilePath());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray text = file.readAll();
  EXPECT_TRUE(text.contains("[Last]"));
  EXPECT_TRUE(text.contains("ZoomFactor=2.5"));
  removeSetting("Last", "ZoomFactor");
  EXPECT_EQ(readSetting("Last", "ZoomFactor", "x"), "x");
}

TEST(Settings, KeysWithSlashesStayInTheirSection) {
  writeSetting("Message", "a/b", "1");
  EXPECT_EQ(readSetting("Message", "a/b"), "1");
  // The slash is part of the key and makes no subsection: "a" alone finds nothing.
  EXPECT_EQ(readSetting("Message", "a"), "");
}

TEST(AppPaths, DataFilesLiveInTheDataFolder) {
  const QString home = test::dataFolder();
  // The data folder is reported with forward slashes whatever separators the environment gives.
  EXPECT_EQ(AppPaths::dataFolder(), QDir::fromNativeSeparators(home));
  EXPECT_EQ(AppPaths::workFile(), AppPaths::dataFolder() + "/Work.trp");
  EXPECT_EQ(AppPaths::clipboardFile(), AppPaths::dataFolder() + "/Clipboard3.10");
  EXPECT_EQ(AppPaths::tempFolder(), AppPaths::dataFolder() + "/tmpFiles");
  EXPECT_EQ(AppPaths::templateFile(), AppPaths::programFolder() + "/Template3.10");
  EXPECT_FALSE(AppPaths::programFolder().endsWith('/'));
}

TEST(AppPaths, ReadOnlyFilesAreFoundInstalledAndInTheBuild) {
  QTemporaryDir prefix;
  QDir(prefix.path()).mkpath("bin");
  QDir(prefix.path()).mkpath("share/lorvane");
  QDir(prefix.path()).mkpath("lonely/bin");
  // The template is created only under share/lorvane. An empty file is enough, and the temporary
  // QFile closes it on destruction.
  QFile(prefix.filePath("share/lorvane/Template3.10")).open(QIODevice::WriteOnly);
  struct Case {
    const char* programFolder;
    const char* shareFolder;
  };
  const Case cases[] = {
      {"bin", "share/lorvane"},      // installed: bin/ and share/lorvane/ side by side
      {"lonely/bin", "lonely/bin"},  // no installed template: files beside the program
  };
  for (const Case& c : cases) {
    const QString program = prefix.filePath(c.programFolder);
    const QString share = prefix.filePath(c.shareFolder);
    EXPECT_EQ(AppPaths::shareFolder(program), share);
    EXPECT_EQ(AppPaths::templateFile(program), share + "/Template3.10");
    // Help.html is never created, yet its path still follows the chosen share folder.
    EXPECT_EQ(AppPaths::helpFilePath(program), share + "/Help.html");
  }
}

}  // namespace
}  // namespace lorvane
