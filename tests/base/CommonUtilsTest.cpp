/*
 * Tests of the CommonUtils helpers, each in its own QTemporaryDir so the files they make go away
 * with it. They cover whether a file exists and deleting it, and a writability probe that must
 * leave the target's folder exactly as it found it. They also cover appending CRLF-ended lines,
 * splitting a colour integer into three bytes, and finding a project table by name regardless of
 * case, with a report when there is no project database.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <unistd.h>

#include "platform/Database.h"
#include "base/ErrorReporter.h"
#include "base/CommonUtils.h"
#include "support/PromptRecorder.h"

namespace lorvane {
namespace {

TEST(CommonUtils, FileExistAndDeleteAFile) {
  QTemporaryDir dir;
  EXPECT_TRUE(fileExists(dir.path()));
  // An empty path counts as missing.
  EXPECT_FALSE(fileExists(""));
  const QString file = dir.filePath("a.txt");
  EXPECT_FALSE(fileExists(file));
  EXPECT_FALSE(deleteFile(file));
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  EXPECT_TRUE(fileExists(file));
  EXPECT_TRUE(deleteFile(file));
  EXPECT_FALSE(fileExists(file));
  // deleteFile refuses a folder even though fileExists accepts one, as checked at the top of this
  // test.
  EXPECT_FALSE(deleteFile(dir.path()));  // a folder is not a file
}

TEST(CommonUtils, IsPathWritableLeavesNoProbeBehind) {
  QTemporaryDir dir;
  const QString target = dir.filePath("label.tri");
  // The probe for label.tri writes label.tri.t beside it and must remove it when the write
  // succeeds.
  EXPECT_TRUE(IsPathWritable(target));
  EXPECT_FALSE(QFile::exists(target + ".t"));
  // A target in a folder that does not exist is not writable, and probing it must not create that
  // folder.
  EXPECT_FALSE(IsPathWritable(dir.filePath("missing/label.tri")));
  EXPECT_FALSE(QFile::exists(dir.filePath("missing")));

  // A file of the probe name that was there before survives the probe.
  QFile existing(target + ".t");
  ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
  existing.write("keep");
  existing.close();
  // When a file already has the probe's name, the path still counts as writable and that file is
  // kept.
  EXPECT_TRUE(IsPathWritable(target));
  EXPECT_TRUE(QFile::exists(target + ".t"));
  QFile::remove(target + ".t");

  // Permission bits do not stop root, so the read-only case is only checked for other users.
  if (geteuid() != 0) {  // root writes anywhere
    const QString ro = dir.filePath("ro");
    QDir().mkpath(ro);
    QFile::setPermissions(ro, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    EXPECT_FALSE(IsPathWritable(ro + "/x.tri"));
    // Write permission goes back so QTemporaryDir can delete the folder afterwards.
    QFile::setPermissions(ro, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  }
}

TEST(CommonUtils, AppendTextToFileEndsEachLineWithCrLf) {
  QTemporaryDir dir;
  const QString file = dir.filePath("Seq.txt");
  AppendTextToFile(file, "a");
  AppendTextToFile(file, "b");
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("a\r\nb\r\n"));
  // A file in a missing folder makes AppendTextToFile throw rather than drop the line.
  EXPECT_ANY_THROW(AppendTextToFile(dir.filePath("no/such/folder.txt"), "x"));
}

TEST(CommonUtils, ColorToRgbTakesTheThreeLowBytes) {
  struct Case {
    std::int32_t colour;
    int r, g, b;
  };
  // Only the three low bytes count, red lowest: 0x00EEEAE9 gives red 0xE9 = 233, green 0xEA = 234
  // and blue 0xEE = 238. The high byte 0x80 of the second case and the sign of -1 make no
  // difference.
  const Case cases[] = {
      {0x00EEEAE9, 233, 234, 238},
      {static_cast<std::int32_t>(0x8000000F), 15, 0, 0},
      {0x000000FF, 255, 0, 0},
      {0x00FFFFFF, 255, 255, 255},
      {-1, 255, 255, 255},
  };
  for (const Case& c : cases) {
    std::int16_t r = 0, g = 0, b = 0;
    ColorToRGB(c.colour, r, g, b);
    EXPECT_EQ(r, c.r);
    EXPECT_EQ(g, c.g);
    EXPECT_EQ(b, c.b);
  }
}

TEST(CommonUtils, TableExistIgnoresCaseAndReportsWithoutProject) {
  test::PromptRecorder recorder;
  // With no database the lookup answers false and shows exactly one message.
  EXPECT_FALSE(projectTableExists(nullptr, "DataSource"));
  EXPECT_EQ(recorder.messages.size(), 1u);  // reported

  QTemporaryDir dir;
  Database db;
  db.open(dir.filePath("p.trp"), Database::Mode::Create);
  db.execute("CREATE TABLE DataSource (x)");
  // The lower-case name finds the table created as DataSource.
  EXPECT_TRUE(projectTableExists(&db, "datasource"));
  EXPECT_FALSE(projectTableExists(&db, "History"));
}

}  // namespace
}  // namespace lorvane
