// What the main window's commands that import tell of the rows: a
// workbook whose formulas have no stored result, and a text file read as
// Windows-1252, are told as the connection dialog's status line tells
// them; .xls workbooks of other producers refreshed with Refresh Data bring
// every row; an import whose thread the system refuses ends with a message.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <system_error>

#include "AssembledProgram.h"
#include "DialogInput.h"
#include "ImportedProjectFile.h"
#include "RefusedThreads.h"
#include "datasource/engine/DataImport.h"
#include "output/SaveAsImage.h"
#include "support/ProgressWindow.h"
#include "support/ProjectCopy.h"

namespace lorvane {
namespace {

// A project file whose barcode shows the "Code" column of `connection`,
// imported again before each preview.
QString writeProjectFile(const QTemporaryDir& dir, DBConnectionRow connection) {
  connection.FirstRowFieldNames = true;
  connection.AutoRefresh = 1;
  return test::writeImportedProjectFile(dir, "Labels.tri", "Code", connection);
}

// The sheet `sheet` of a copy of the producer's workbook `name`.
QString writeWorkbookProjectFile(const QTemporaryDir& dir, const QString& name = "openpyxl-formulas.xlsx",
                                 const QString& sheet = "Data") {
  const QString book = dir.filePath(name);
  EXPECT_TRUE(QFile::copy(QStringLiteral(LORVANE_SOURCE_DIR "/tests/datasource/producers/") + name, book));
  DBConnectionRow connection;
  connection.ConnectionType = ConnectionKind::Workbook;
  connection.DataSource = book;
  connection.TableSource = sheet;
  return writeProjectFile(dir, connection);
}

// A text file of `content`, fields split at ';'.
QString writeTextProjectFile(const QTemporaryDir& dir, const QByteArray& content) {
  const QString text = dir.filePath("codes.csv");
  QFile file(text);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(content);
  file.close();
  DBConnectionRow connection;
  connection.DataSource = text;
  connection.Delimiter = QStringLiteral(";");
  return writeProjectFile(dir, connection);
}

void acceptResolution(QDialog& d) {
  if (auto* resolution = dynamic_cast<ResolutionDialog*>(&d)) QTest::mouseClick(resolution->okButton(), Qt::LeftButton);
}

TEST(ImportNotice, EveryCommandThatImportsSaysWhichValuesCameInEmpty) {
  test::AssembledProgram program;
  writeSetting("PageSetup", "DontShow", "1");
  QTemporaryDir dir;
  program.onDialog = acceptResolution;
  MainWindow& frame = program.start(writeWorkbookProjectFile(dir));
  test::PromptRecorder& recorder = program.recorder;
  ASSERT_TRUE(recorder.messages.empty()) << recorder.texts().join("|").toStdString();
  const QStringList notice = {
      "6 formula cells have no result stored in the workbook; they were imported empty. The first is Data!C2."};

  QTest::mouseClick(frame.printPreviewButton(), Qt::LeftButton);
  EXPECT_EQ(recorder.texts(), notice);
  ASSERT_TRUE(frame.previewMode().active());
  QTest::mouseClick(frame.closePreviewButton(), Qt::LeftButton);

  recorder.messages.clear();
  const QString images = dir.filePath("images");
  ASSERT_TRUE(QDir().mkpath(images));
  recorder.fileNames.push_back(images + "/label.png");
  QTest::mouseClick(frame.saveAsImageButton(), Qt::LeftButton);
  EXPECT_EQ(recorder.texts(), notice);
  EXPECT_EQ(QDir(images).entryList({"label*.PNG"}, QDir::Files).size(), 3);

  // Refresh Data shows while the rows are refreshed on request only.
  recorder.messages.clear();
  program.project().database()->execute(R"(UPDATE "DBConnection" SET "AutoRefresh" = 0)");
  frame.updateProjectButtons();
  ASSERT_TRUE(frame.refreshButton()->isVisibleTo(&frame));
  QTest::mouseClick(frame.refreshButton(), Qt::LeftButton);
  EXPECT_EQ(recorder.texts(), notice);
  EXPECT_EQ(program.project().database()->scalar(R"(SELECT count(*) FROM "DataSource")").toInt(), 3);
}


// LibreOffice's True/False cells, a byte longer than their fields, and its
// error cells; then the same project's source changed to a workbook whose
// formulas Spreadsheet::WriteExcel stored as 0, to be worked out when it
// opens.
TEST(ImportNotice, RefreshDataReadsEachProducersXls) {
  test::AssembledProgram program;
  writeSetting("PageSetup", "DontShow", "1");
  QTemporaryDir dir;
  MainWindow& frame = program.start(writeWorkbookProjectFile(dir, "libreoffice-flags.xls", "Flags"));
  test::PromptRecorder& recorder = program.recorder;
  Project& project = program.project();
  project.database()->execute(R"(UPDATE "DBConnection" SET "AutoRefresh" = 0)");
  project.database()->execute(R"(DELETE FROM "DataSource")");
  frame.updateProjectButtons();
  ASSERT_TRUE(frame.refreshButton()->isVisibleTo(&frame));

  QTest::mouseClick(frame.refreshButton(), Qt::LeftButton);
  EXPECT_TRUE(recorder.messages.empty()) << recorder.texts().join("|").toStdString();
  EXPECT_EQ(test::importedRows(project), (QStringList{"1|A1|True|#DIV/0!|first", "2|B2|False|#N/A|",
                                                      "3|C3|True|#VALUE!|third", "4|D4|False|#DIV/0!|last"}));

  ASSERT_TRUE(QFile::copy(QStringLiteral(LORVANE_SOURCE_DIR "/tests/datasource/producers/writeexcel-formulas.xls"),
                          dir.filePath("writeexcel-formulas.xls")));
  project.database()->execute(R"(UPDATE "DBConnection" SET "Data Source" = ?, "Table Source" = 'Data')",
                              {dir.filePath("writeexcel-formulas.xls")});
  QTest::mouseClick(frame.refreshButton(), Qt::LeftButton);
  EXPECT_EQ(recorder.texts(), QStringList{"6 formula cells have no result stored in the workbook; they were imported "
                                          "empty. The first is Data!C2."});
  EXPECT_EQ(test::importedRows(project), (QStringList{"A1|4|||first", "B2|0|||", "C3|7|||last"}));
}

// A file in Windows-1252 with one line in UTF-8 (which reads as two
// characters a letter there): Print Preview and Refresh Data say how it
// was read, as the connection dialog does; and so does Refresh Data of a
// file marked as UTF-8 that holds a byte of another encoding.
TEST(ImportNotice, PrintPreviewAndRefreshDataSayATextFileWasReadAsWindows1252) {
  test::AssembledProgram program;
  writeSetting("PageSetup", "DontShow", "1");
  QTemporaryDir dir;
  program.onDialog = acceptResolution;
  MainWindow& frame = program.start(
      writeTextProjectFile(dir, "Code;Name\r\nA1;Caf\xE9 cr\xE8me\r\nB2;Gr\xC3\xBC\xC3\x9F" "e\r\nC3;na\xEFve\r\n"));
  test::PromptRecorder& recorder = program.recorder;
  ASSERT_TRUE(recorder.messages.empty()) << recorder.texts().join("|").toStdString();
  const QStringList notice = {"The file is not UTF-8 and was read as Windows-1252. Line 2 is the first that is not "
                              "UTF-8."};

  QTest::mouseClick(frame.printPreviewButton(), Qt::LeftButton);
  EXPECT_EQ(recorder.texts(), notice);
  ASSERT_TRUE(frame.previewMode().active());
  QTest::mouseClick(frame.closePreviewButton(), Qt::LeftButton);

  recorder.messages.clear();
  program.project().database()->execute(R"(UPDATE "DBConnection" SET "AutoRefresh" = 0)");
  frame.updateProjectButtons();
  ASSERT_TRUE(frame.refreshButton()->isVisibleTo(&frame));
  QTest::mouseClick(frame.refreshButton(), Qt::LeftButton);
  EXPECT_EQ(recorder.texts(), notice);
  EXPECT_EQ(program.project().database()->scalar(R"(SELECT group_concat("Name", '|') FROM "DataSource")").toString(),
            QString::fromUtf8("Caf\u00e9 cr\u00e8me|Gr\u00c3\u00bc\u00c3\u0178e|na\u00efve"));

  // The file marked as UTF-8, with a Windows-1252 letter left on line 3.
  recorder.messages.clear();
  QFile file(dir.filePath("codes.csv"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write("\xEF\xBB\xBF" "Code;Name\r\nA1;Caf\xC3\xA9\r\nB2;na\xEFve\r\n");
  file.close();
  QTest::mouseClick(frame.refreshButton(), Qt::LeftButton);
  EXPECT_EQ(recorder.texts(), QStringList{"Some bytes are not UTF-8 and were read as \ufffd. The first are on line 3."});
  EXPECT_EQ(program.project().database()->scalar(R"(SELECT group_concat("Name", '|') FROM "DataSource")").toString(),
            QString::fromUtf8("Caf\u00e9|na\ufffdve"));
}

// Print Preview imports the rows again on threads of its own: the one that
// reads beside the window, the one that copies the rows into the file and
// the one that reads the file ahead. When the system refuses any of them,
// the import ends with a message, no window waits for it, the connection
// window opens to mend the source, and the preview shows the rows from
// before.
TEST(ImportNotice, AnImportWhoseThreadTheSystemRefusesEndsWithAMessage) {
  test::AssembledProgram program;
  writeSetting("PageSetup", "DontShow", "1");
  QTemporaryDir dir;
  QStringList dialogs;
  program.onDialog = [&](QDialog& d) {
    if (dynamic_cast<ResolutionDialog*>(&d)) return acceptResolution(d);
    dialogs << d.objectName();
    d.reject();
  };
  MainWindow& frame = program.start(writeTextProjectFile(dir, "Code\nA1\nB2\n"));
  test::PromptRecorder& recorder = program.recorder;
  ASSERT_TRUE(recorder.messages.empty()) << recorder.texts().join("|").toStdString();
  Database& db = *program.project().database();
  ASSERT_EQ(db.scalar(R"(SELECT count(*) FROM "DataSource")").toInt(), 2);

  const QString refused = "(3) - The rows cannot be imported: the system did not start a thread for the import (" +
                          QString::fromLocal8Bit(std::generic_category().message(EAGAIN)) + ").";
  struct Case {
    const char* what;
    int start;
  };
  const Case cases[] = {
      {"the thread beside the window", 1},
      {"the thread that copies the rows into the file", 2},
      {"the thread that reads the file ahead", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    recorder.messages.clear();
    dialogs.clear();
    // The file has changed: only an import that went through would bring the new rows.
    QFile file(dir.filePath("codes.csv"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Append));
    file.write("Z9\n");
    file.close();
    {
      const test::RefusedThreads refusing([&c](int start) { return start == c.start; });
      QTest::mouseClick(frame.printPreviewButton(), Qt::LeftButton);
    }
    EXPECT_EQ(recorder.texts(), QStringList{refused});
    EXPECT_EQ(dialogs, QStringList{"DataSourceDialog"});
    EXPECT_EQ(test::progressWindow(), nullptr);
    EXPECT_TRUE(frame.previewMode().active());
    EXPECT_EQ(db.scalar(R"(SELECT count(*) FROM "DataSource")").toInt(), 2);
    QTest::mouseClick(frame.closePreviewButton(), Qt::LeftButton);
  }
  // With its threads, the three of them, the same import brings the new rows.
  recorder.messages.clear();
  const test::RefusedThreads counting([](int) { return false; });
  QTest::mouseClick(frame.printPreviewButton(), Qt::LeftButton);
  EXPECT_EQ(counting.starts(), 3);
  EXPECT_TRUE(recorder.messages.empty()) << recorder.texts().join("|").toStdString();
  EXPECT_EQ(db.scalar(R"(SELECT count(*) FROM "DataSource")").toInt(), 2 + static_cast<int>(std::size(cases)));
}


// The program's address space now, in bytes.
qint64 addressSpace() {
  QFile statm(QStringLiteral("/proc/self/statm"));
  if (!statm.open(QIODevice::ReadOnly)) return -1;
  return statm.readAll().split(' ').value(0).toLongLong() * sysconf(_SC_PAGESIZE);
}

// Print Preview when the system has no room left for the import's thread,
// as under `prlimit --as`: the address space is held to little more than
// the program takes already, less than a thread's stack, until the first
// message shows. The import ends with that message; nothing waits for a
// thread that never ran.
TEST(ImportNotice, PrintPreviewWithoutRoomForTheImportsThreadSaysSo) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer maps memory of its own for every thread, which a limit on the address space "
                  "stops before the program sees it";
#endif
  test::AssembledProgram program;
  writeSetting("PageSetup", "DontShow", "1");
  QTemporaryDir dir;
  program.onDialog = [](QDialog& d) {
    if (dynamic_cast<ResolutionDialog*>(&d)) return acceptResolution(d);
    d.reject();
  };
  MainWindow& frame = program.start(writeTextProjectFile(dir, "Code\nA1\nB2\n"));
  test::PromptRecorder& recorder = program.recorder;
  ASSERT_TRUE(recorder.messages.empty()) << recorder.texts().join("|").toStdString();

  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_AS, &before), 0);
  pthread_attr_t defaults;
  ASSERT_EQ(pthread_getattr_default_np(&defaults), 0);
  size_t stack = 0;
  pthread_attr_getstacksize(&defaults, &stack);
  pthread_attr_destroy(&defaults);
  ASSERT_GE(stack, 1u << 20);
  rlimit tight = before;
  tight.rlim_cur = static_cast<rlim_t>(addressSpace()) + stack / 2;
  recorder.onMessage = [&](const QString&) { setrlimit(RLIMIT_AS, &before); };
  ASSERT_EQ(setrlimit(RLIMIT_AS, &tight), 0);
  QTest::mouseClick(frame.printPreviewButton(), Qt::LeftButton);
  setrlimit(RLIMIT_AS, &before);
  recorder.onMessage = nullptr;
  EXPECT_EQ(recorder.texts(),
            QStringList{"(3) - The rows cannot be imported: the system did not start a thread for the import (" +
                        QString::fromLocal8Bit(std::generic_category().message(EAGAIN)) + ")."});
  EXPECT_EQ(test::progressWindow(), nullptr);
  EXPECT_TRUE(frame.previewMode().active());
}

}  // namespace
}  // namespace lorvane
