#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWidget>
#include <functional>
#include <unistd.h>

#include "PrintedPages.h"
#include "PrinterMetricsFake.h"
#include "datasource/engine/DataImport.h"
#include "output/SaveAsImage.h"
#include "base/ErrorReporter.h"
#include "windowkit/ProgressPopup.h"
#include "support/Fonts.h"
#include "support/ProgressWindow.h"
#include "support/ProjectCopy.h"
#include "support/PromptRecorder.h"

namespace lorvane {
namespace {

using test::FakePrinters;

class SaveAsImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QObject::connect(&errorReporter, &ErrorReporter::reportReady,
                     [this](const ErrorReport& r) { reports << r.fullText; });
    renderer.render = [this](std::int32_t id, std::int32_t dpi, QString&) {
      rendered.push_back({id, dpi});
      enabledWhileRendering = enabledWhileRendering && mainWindow.isEnabled();
      if (onRender) onRender(id);
      if (failOn == id) return QImage();
      // A label 1440 twips wide at the asked resolution, coloured by row.
      QImage image(dpi, dpi / 2, QImage::Format_RGB32);
      image.fill(QColor(id < 0 ? 0 : (id * 40) % 256, 100, 200));
      return image;
    };
    renderer.release = [this] { ++released; };
    prompts.onDialog = [this](QDialog& d) {
      auto& dialog = static_cast<ResolutionDialog&>(d);
      if (pickDpi) dialog.resolutionBox()->setCurrentIndex(dialog.resolutionBox()->findData(pickDpi));
      dialog.okButton()->click();
    };
  }
  void TearDown() override {
  }

  QString file(const QString& name) const { return out.filePath(name); }

  // A text source, its rows imported, and a label with a text item bound
  // to a column (or not).
  void source(const QByteArray& content, bool names, bool bound = true) {
    QFile f(file("rows.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.close();
    DBConnectionRow row;
    row.ConnectionType = ConnectionKind::TextFile;
    row.DataSource = file("rows.txt");
    row.Delimiter = ",";
    row.FirstRowFieldNames = names;
    writeConnection(project.db, row);
    const ImportOutcome imported = importRows(&project.db, ImportProgress::Hidden, ImportWhen::Always,
                                              ImportErrors::Logged);
    ASSERT_TRUE(imported.imported()) << imported.reason.toStdString();
    project.db.execute(R"(INSERT INTO "LabelProperties" ("ID", "Width", "Height") VALUES (1, 1440, 720))");
    project.db.execute(R"(INSERT INTO "History" ("Group", "Type", "ID", "Bookmark") VALUES (1, 4, 1, 1))");
    project.db.execute(R"(INSERT INTO "TextProperties" ("ID", "Source Type") VALUES (2, ?))", {bound ? 1 : 0});
    project.db.execute(R"(INSERT INTO "History" ("Group", "Type", "ID", "Bookmark") VALUES (1, 2, 2, 1))");
  }

  QStringList images() const {
    QStringList names = QDir(out.path()).entryList({"Label*"}, QDir::Files, QDir::Name);
    return names;
  }
  QByteArray sequence() const {
    QFile f(file("Seq.txt"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
  }

  void run(const QString& chosen) {
    prompts.fileNames = {chosen};
    saveAsImage(project.project, printers, &mainWindow, renderer);
  }

  ErrorReporter errorReporter;
  // Draws each label in place of the label compiler.
  SaveAsImageHooks renderer;
  test::PromptRecorder prompts;
  FakePrinters printers;
  test::ProjectCopy project;
  QTemporaryDir out;
  QWidget mainWindow;
  QStringList reports;
  std::vector<std::pair<std::int32_t, std::int32_t>> rendered;
  std::function<void(std::int32_t)> onRender;
  std::int32_t failOn = -100;
  std::int32_t pickDpi = 0;
  bool enabledWhileRendering = true;
  int released = 0;
};

using Renders = std::vector<std::pair<std::int32_t, std::int32_t>>;

TEST_F(SaveAsImageTest, OneImagePerRowAtTheChosenResolutionWithTheFirstColumnListed) {
  source("A1,x\nB2,y\nC3,z\n", false);
  pickDpi = 300;
  run(file("Label.png"));
  EXPECT_EQ(prompts.dialogs, QStringList{"ResolutionDialog"});
  EXPECT_EQ(rendered, (Renders{{1, 300}, {2, 300}, {3, 300}}));
  EXPECT_EQ(images(), (QStringList{"Label1.PNG", "Label2.PNG", "Label3.PNG"}));
  const QImage second(file("Label2.PNG"));
  EXPECT_EQ(second.size(), QSize(300, 150));
  EXPECT_NEAR(second.dotsPerMeterX(), 11811, 1);
  EXPECT_EQ(second.pixelColor(5, 5), QColor(80, 100, 200));
  EXPECT_EQ(sequence(), "A1\r\nB2\r\nC3\r\n");
  EXPECT_FALSE(enabledWhileRendering);
  EXPECT_TRUE(mainWindow.isEnabled());
  EXPECT_EQ(released, 1);
  EXPECT_TRUE(prompts.messages.empty()) << prompts.texts().join('|').toStdString();
  // A second export adds to the list.
  run(file("Label.png"));
  EXPECT_EQ(sequence(), "A1\r\nB2\r\nC3\r\nA1\r\nB2\r\nC3\r\n");
}

// What may lie in the output folder already: a link at an image's or the
// list's name is refused with a message naming it and never written
// through; a file that shares its data with another (a hard link) is
// replaced, and the other file keeps its bytes.
TEST_F(SaveAsImageTest, LinksInTheOutputFolderAreRefusedNotFollowed) {
  struct Case {
    const char* name;
    const char* placed;      // the name in the output folder
    bool symbolic;           // a symbolic link, else a hard link
    QStringList images;      // what the run leaves
    QByteArray sequence;     // "Seq.txt" afterwards, as read through its name
    bool refused;
  };
  const Case cases[] = {
      // The run ends at the refused image; its row was listed before it.
      {"a link at the second image", "Label2.PNG", true, {"Label1.PNG", "Label2.PNG"}, "A1\r\nB2\r\n", true},
      {"a link at the list", "Seq.txt", true, {}, "victim", true},
      {"a hard link at the first image", "Label1.PNG", false, {"Label1.PNG", "Label2.PNG", "Label3.PNG"},
       "A1\r\nB2\r\nC3\r\n", false},
      {"a hard link at the list", "Seq.txt", false, {"Label1.PNG", "Label2.PNG", "Label3.PNG"},
       "victimA1\r\nB2\r\nC3\r\n", false},
  };
  source("A1\nB2\nC3\n", false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const QString& name : QDir(out.path()).entryList(QDir::Files | QDir::Hidden | QDir::System))
      if (name != "rows.txt") QFile::remove(file(name));
    QTemporaryDir elsewhere;
    const QString victim = elsewhere.filePath("victim");
    {
      QFile f(victim);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write("victim");
    }
    const QString placed = file(c.placed);
    const QString hardVictim = file("victim");
    if (c.symbolic) {
      ASSERT_TRUE(QFile::link(victim, placed));
    } else {
      ASSERT_TRUE(QFile::copy(victim, hardVictim));
      ASSERT_EQ(::link(QFile::encodeName(hardVictim).constData(), QFile::encodeName(placed).constData()), 0);
    }
    prompts.messages.clear();
    run(file("Label.png"));

    QStringList left = images();
    if (c.symbolic) left.removeAll(c.placed);
    QStringList expected = c.images;
    if (c.symbolic) expected.removeAll(c.placed);
    EXPECT_EQ(left, expected);
    EXPECT_EQ(sequence(), c.sequence);
    if (c.refused) {
      EXPECT_EQ(prompts.texts(), QStringList{"\"" + placed + "\" is a link to another file: Lorvane does not write "
                                             "through links."});
      EXPECT_TRUE(QFileInfo(placed).isSymLink());
    } else {
      EXPECT_TRUE(prompts.messages.empty()) << prompts.texts().join('|').toStdString();
      EXPECT_FALSE(QFileInfo(placed).isSymLink());
    }
    QFile target(c.symbolic ? victim : hardVictim);
    ASSERT_TRUE(target.open(QIODevice::ReadOnly));
    EXPECT_EQ(target.readAll(), "victim");
    // Nothing half written is left behind.
    EXPECT_TRUE(QDir(out.path()).entryList({".*part*"}, QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_TRUE(reports.isEmpty()) << reports.join('|').toStdString();
    EXPECT_TRUE(mainWindow.isEnabled());
  }
}

// An image appears under its name only when it is whole: while the next
// label is drawn, the ones before it are complete and no later one exists,
// not even empty, so a run stopped at any moment leaves only whole images.
TEST_F(SaveAsImageTest, EachImageAppearsOnlyWhenWhole) {
  source("A1\nB2\nC3\n", false);
  QStringList seen;
  onRender = [&](std::int32_t id) {
    const QStringList present = images();
    seen << present.join(',');
    for (const QString& name : present) EXPECT_FALSE(QImage(file(name)).isNull()) << name.toStdString();
    EXPECT_FALSE(present.contains("Label" + QString::number(id) + ".PNG")) << id;
  };
  run(file("Label.png"));
  EXPECT_EQ(seen, (QStringList{"", "Label1.PNG", "Label1.PNG,Label2.PNG"}));
  EXPECT_EQ(images(), (QStringList{"Label1.PNG", "Label2.PNG", "Label3.PNG"}));
  EXPECT_TRUE(QDir(out.path()).entryList({".*part*"}, QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(SaveAsImageTest, NamedColumnsLeaveNoListAndUnboundDesignsGiveOneImage) {
  source("code,name\n7,x\n8,y\n", true, false);
  run(file("Label.tiff"));
  EXPECT_EQ(rendered, (Renders{{-1, 96}}));  // the screen's entry is preselected
  EXPECT_EQ(images(), QStringList{"Label.TIFF"});
  EXPECT_FALSE(QFile::exists(file("Seq.txt")));

  rendered.clear();
  project.db.execute(R"(UPDATE "TextProperties" SET "Source Type" = 1)");
  run(file("Label.tiff"));
  EXPECT_EQ(rendered, (Renders{{1, 96}, {2, 96}}));
  EXPECT_FALSE(QFile::exists(file("Seq.txt")));
}

// WMF and GIF carry no resolution: no list, the screen's resolution.
TEST_F(SaveAsImageTest, MetafilesAndGifsAreRenderedAtTheScreenResolutionWithoutAsking) {
  source("A1\nB2\n", false);
  for (const char* type : {"wmf", "gif"}) {
    SCOPED_TRACE(type);
    rendered.clear();
    prompts.dialogs.clear();
    run(file(QStringLiteral("Label.") + type));
    EXPECT_TRUE(prompts.dialogs.isEmpty());
    EXPECT_EQ(rendered, (Renders{{1, 96}, {2, 96}}));
    EXPECT_TRUE(QFile::exists(file(QStringLiteral("Label2.") + QString(type).toUpper())));
  }
}

TEST_F(SaveAsImageTest, CancellingTheSaveDialogOrTheListDoesNothing) {
  source("A1\n", false);
  run("");
  EXPECT_TRUE(prompts.dialogs.isEmpty());
  prompts.onDialog = [](QDialog& d) { static_cast<ResolutionDialog&>(d).cancelButton()->click(); };
  run(file("Label.png"));
  EXPECT_EQ(prompts.dialogs, QStringList{"ResolutionDialog"});
  EXPECT_TRUE(rendered.empty());
  EXPECT_TRUE(images().isEmpty());
  EXPECT_TRUE(mainWindow.isEnabled());
  EXPECT_TRUE(prompts.messages.empty());
}

// When the refresh fails the rows stand as they were: only those marked
// for printing give images, whatever else is marked on them.
TEST_F(SaveAsImageTest, OnlyRowsMarkedForPrintingAreSaved) {
  source("A1\nB2\nC3\n", false);
  project.db.execute(R"(UPDATE "DataSource" SET "Print Label" = 0 WHERE "Count" = 2)");
  project.db.execute(R"(UPDATE "DataSource" SET "Remove" = 1 WHERE "Count" = 3)");
  QFile::remove(file("rows.txt"));
  run(file("Label.bmp"));
  EXPECT_EQ(images(), (QStringList{"Label1.BMP", "Label3.BMP"}));
  EXPECT_EQ(sequence(), "A1\r\nC3\r\n");

  project.db.execute(R"(UPDATE "DataSource" SET "Print Label" = 0)");
  prompts.messages.clear();
  rendered.clear();
  run(file("Other.bmp"));
  EXPECT_TRUE(rendered.empty());
  ASSERT_FALSE(prompts.messages.empty());
  EXPECT_EQ(prompts.lastText(), "There is no data in your data source");
}

TEST_F(SaveAsImageTest, ACancelInTheProgressWindowKeepsWhatWasSaved) {
  source("A1\nB2\nC3\n", false);
  onRender = [](std::int32_t) {
    if (ProgressPopup* window = test::progressWindow()) {
      QMouseEvent click(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
      QApplication::sendEvent(window, &click);
    }
  };
  run(file("Label.png"));
  EXPECT_EQ(images(), QStringList{"Label1.PNG"});
  EXPECT_EQ(sequence(), "A1\r\n");
  EXPECT_EQ(prompts.texts(), QStringList{"Operation cancelled"});
  EXPECT_TRUE(mainWindow.isEnabled());
}

TEST_F(SaveAsImageTest, ALabelThatFailsToRenderEndsTheWalk) {
  source("A1\nB2\nC3\n", false);
  failOn = 2;
  run(file("Label.png"));
  EXPECT_EQ(rendered, (Renders{{1, 96}, {2, 96}}));
  EXPECT_EQ(images(), QStringList{"Label1.PNG"});
  EXPECT_EQ(sequence(), "A1\r\nB2\r\n");
  EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(SaveAsImageTest, ASequenceFileThatCannotBeWrittenIsToldAndCleansUp) {
  source("A1\n", false);
  ASSERT_TRUE(QDir().mkpath(file("Seq.txt")));
  run(file("Label.png"));
  EXPECT_EQ(prompts.texts(), QStringList{"Error : 76\r\nPath not found: " + file("Seq.txt")});
  EXPECT_TRUE(images().isEmpty());
  EXPECT_TRUE(mainWindow.isEnabled());
  EXPECT_EQ(test::progressWindow(), nullptr);
}

// The run tells nothing while it runs: what it met is told once it is over,
// in the order it met it, with the window back, the progress window gone,
// the rows after a failed file written and "Seq.txt" in place.
TEST_F(SaveAsImageTest, WhatTheRunMetIsToldOnceItIsOver) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    QStringList texts;       // each message as it starts
    QStringList images;      // present when the first message shows
    QByteArray sequence;     // "Seq.txt" when the first message shows
  };
  const auto cancelAtSecond = [this] {
    onRender = [](std::int32_t id) {
      ProgressPopup* window = test::progressWindow();
      if (id != 2 || !window) return;
      QMouseEvent click(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
      QApplication::sendEvent(window, &click);
    };
  };
  const Case cases[] = {
      {"a file that cannot be written", [this] { ASSERT_TRUE(QDir().mkpath(file("Label2.PNG"))); },
       {"Error: ", "Save Error: "}, {"Label1.PNG", "Label3.PNG"}, "A1\r\nB2\r\nC3\r\n"},
      {"a cancel", cancelAtSecond, {"Operation cancelled"}, {"Label1.PNG", "Label2.PNG"}, "A1\r\nB2\r\n"},
      {"a list that cannot be opened", [this] { ASSERT_TRUE(QDir().mkpath(file("Seq.txt"))); },
       {"Error : 76\r\nPath not found: " + file("Seq.txt")}, {}, "(none)"},
  };
  source("A1\nB2\nC3\n", false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const QString& name : QDir(out.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
      if (name != "rows.txt" && !QFile::remove(file(name))) QDir(file(name)).removeRecursively();
    onRender = nullptr;
    c.arrange();
    prompts.messages.clear();
    QStringList imagesWhenTold;
    QByteArray sequenceWhenTold;
    int toldDuringRun = 0;
    prompts.onMessage = [&](const QString&) {
      if (prompts.messages.size() == 1) {
        imagesWhenTold = images();
        sequenceWhenTold = QFileInfo(file("Seq.txt")).isDir() ? QByteArray("(none)") : sequence();
      }
      if (!mainWindow.isEnabled() || test::progressWindow()) ++toldDuringRun;
    };
    run(file("Label.png"));
    prompts.onMessage = nullptr;

    const QStringList texts = prompts.texts();
    ASSERT_EQ(texts.size(), c.texts.size()) << texts.join('|').toStdString();
    for (int i = 0; i < texts.size(); ++i) EXPECT_TRUE(texts[i].startsWith(c.texts[i])) << texts[i].toStdString();
    EXPECT_EQ(toldDuringRun, 0);
    EXPECT_EQ(imagesWhenTold, c.images);
    EXPECT_EQ(sequenceWhenTold, c.sequence);
    EXPECT_TRUE(mainWindow.isEnabled());
  }
}

TEST_F(SaveAsImageTest, TheResolutionListMarksScreenAndPrinter) {
  const struct {
    int printerDpi;  // 0: no printer
    const char* selected;
    int marks;
  } cases[] = {
      {0, "96DPI (Current Screen Resolution)", 1},
      {600, "600DPI (Current Printer Resolution)", 2},
      {96, "96DPI (Current Screen Resolution)", 1},
      {203, "96DPI (Current Screen Resolution)", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.printerDpi);
    FakePrinters local;
    if (c.printerDpi) {
      local.add("P", FakePrinters::page(c.printerDpi));
      local.defaultName = "P";
    }
    prompts.fileNames = {file("a.png")};
    ResolutionDialog dialog(local);
    ASSERT_EQ(dialog.resolutionBox()->count(), 11);
    EXPECT_EQ(dialog.resolutionBox()->itemText(0), "72DPI");
    EXPECT_EQ(dialog.resolutionBox()->itemData(10).toInt(), 4800);
    EXPECT_EQ(dialog.resolutionBox()->currentText(), c.selected);
    int marks = 0;
    for (int i = 0; i < 11; ++i) marks += dialog.resolutionBox()->itemText(i).contains("(Current") ? 1 : 0;
    EXPECT_EQ(marks, c.marks);
    EXPECT_FALSE(dialog.answerSettled());
    EXPECT_EQ(dialog.resolution(), c.printerDpi == 600 ? 600 : 96);
  }
  prompts.fileNames = {file("a.png")};
  ResolutionDialog dialog(printers);
  dialog.resolutionBox()->setCurrentIndex(-1);
  dialog.okButton()->click();
  EXPECT_EQ(prompts.lastText(), "Please Select a valid Resolution from the dropdown List");
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST_F(SaveAsImageTest, FileTypeAndBaseNameStayInTheChosenFolder) {
  const struct {
    const char* chosen;
    const char* type;
    const char* base;
  } cases[] = {
      {"/out/Label.png", "PNG", "/out/Label"},
      {"/out/Label.Tiff", "TIFF", "/out/Label"},
      {"/x.png/a.png", "PNG", "/x.png/a"},
      {"/out/a.png.PNG", "PNG", "/out/a"},
      {"/out/plain", "PNG", "/out/plain"},
      {"/out/a.verylongending", "VERYLONGEN", "/out/ading"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chosen);
    prompts.fileNames = {c.chosen};
    ResolutionDialog dialog(printers);
    EXPECT_EQ(dialog.fileType(), c.type);
    EXPECT_EQ(imageBaseName(dialog.fileName(), dialog.fileType()), c.base);
  }
  // A name without an ending takes the type chosen in the list; a typed
  // ending wins over the list.
  const struct {
    const char* chosen;
    const char* listEntry;
    const char* fileName;
    const char* type;
  } typed[] = {
      {"/out/plain", "*.tiff", "/out/plain.tiff", "TIFF"},
      {"/out/plain", "*.tga", "/out/plain.tga", "TGA"},
      {"/out/plain", "*.gif", "/out/plain.gif", "GIF"},
      {"/out.d/plain", "*.bmp", "/out.d/plain.bmp", "BMP"},
      {"/out/plain.pcx", "*.tiff", "/out/plain.pcx", "PCX"},
      {"/out/plain", "", "/out/plain.png", "PNG"},
  };
  for (const auto& c : typed) {
    SCOPED_TRACE(std::string(c.chosen) + " " + c.listEntry);
    prompts.fileNames = {c.chosen};
    prompts.chosenFilters = {c.listEntry};
    ResolutionDialog dialog(printers);
    EXPECT_EQ(dialog.fileName(), c.fileName);
    EXPECT_EQ(dialog.fileType(), c.type);
  }
  prompts.fileNames = {""};
  ResolutionDialog cancelled(printers);
  EXPECT_EQ(cancelled.fileType(), "-999");
  EXPECT_TRUE(cancelled.answerSettled());
  EXPECT_EQ(cancelled.result(), QDialog::Rejected);
}

// Without a renderer of its own the command renders through the label
// compiler: each row's label at the chosen resolution.
TEST_F(SaveAsImageTest, TheLabelCompilerRendersEachRow) {
  ASSERT_TRUE(test::fontInstalled("DejaVu Sans"));
  source("A1\nB2\n", false);
  renderer = {};
  project.db.execute(
      R"(UPDATE "TextProperties" SET "Index" = 1, "Left" = 0, "Top" = 0, "Width" = 1440, "Height" = 720,)"
      R"( "Alignment" = 0, "Display Value" = 'Field 1', "Font Size" = 10, "Font Type" = 'DejaVu Sans', "Bold" = 0,)"
      R"( "Italic" = 0, "Strikethrough" = 0, "Underline" = 0, "Fore Color" = 0, "Back Color" = 255, "Locked" = 0,)"
      R"( "Decimal Places" = '', "ShowOnlyDecimalPlaces" = 0, "WordWrap" = 0)");
  pickDpi = 300;
  run(file("Label.png"));
  EXPECT_EQ(images(), (QStringList{"Label1.PNG", "Label2.PNG"}));
  const QImage first(file("Label1.PNG")), second(file("Label2.PNG"));
  EXPECT_EQ(first.size(), QSize(300, 150));
  EXPECT_EQ(second.size(), QSize(300, 150));
  EXPECT_EQ(first.pixelColor(150, 140), QColor(255, 0, 0));  // the item's back colour
  EXPECT_NE(first, second);  // each shows its own row
  EXPECT_TRUE(reports.isEmpty()) << reports.join('|').toStdString();
  EXPECT_TRUE(prompts.messages.empty()) << prompts.texts().join('|').toStdString();
}

// The labels are drawn and written on every core: each file still holds
// its own row's label, the list and the messages keep the rows' order, and
// a file that cannot be written is told without ending the run.
TEST_F(SaveAsImageTest, EveryRowsLabelLandsInItsOwnFileWhateverCoreDrewIt) {
  QByteArray rows;
  for (int i = 1; i <= 40; ++i) rows += QByteArray("C") + QByteArray::number(1000 + i) + "\n";
  source(rows, false);
  renderer = {};
  ASSERT_TRUE(test::fontInstalled("DejaVu Sans"));
  project.db.execute(R"(DELETE FROM "History" WHERE "Type" = 2)");
  project.db.execute(
      R"(INSERT INTO "BarcodeProperties" ("ID", "Index", "Left", "Top", "Width", "Height", "Bar code Type",)"
      R"( "Source Type", "Alignment", "Display Value", "EC Level", "Font Size", "Font Type", "Bold", "Italic",)"
      R"( "Strikethrough", "Underline", "Fore Color", "Back Color", "Show Text", "Allow Full Scalling",)"
      R"( "Orientation", "Locked") VALUES (3, 1, 0, 0, 1440, 720, 10, 1, 0, '{Field 1}', 0, 8, 'DejaVu Sans', 0,)"
      R"( 0, 0, 0, 0, 16777215, 0, 1, 0, 0))");
  project.db.execute(R"(INSERT INTO "History" ("Group", "Type", "ID", "Bookmark") VALUES (1, 1, 3, 1))");
  // Two names taken by folders: the writer cannot open them.
  ASSERT_TRUE(QDir().mkpath(file("Label7.PNG")));
  ASSERT_TRUE(QDir().mkpath(file("Label23.PNG")));
  pickDpi = 300;
  run(file("Label.png"));

  QByteArray listed;
  for (int i = 1; i <= 40; ++i) {
    listed += QByteArray("C") + QByteArray::number(1000 + i) + "\r\n";
    if (i == 7 || i == 23) continue;
    const QString name = "Label" + QString::number(i) + ".PNG";
    const QImage image(file(name));
    ASSERT_FALSE(image.isNull()) << name.toStdString();
    EXPECT_EQ(test::DecodeCode128(image), "C" + std::to_string(1000 + i)) << name.toStdString();
  }
  EXPECT_EQ(sequence(), listed);
  const QStringList texts = prompts.texts();
  ASSERT_EQ(texts.size(), 4) << texts.join('|').toStdString();
  EXPECT_TRUE(texts[0].startsWith("Error: ")) << texts[0].toStdString();
  EXPECT_TRUE(texts[1].startsWith("Save Error: ")) << texts[1].toStdString();
  // Each message names nothing but the writer's error; the two pairs come
  // in the rows' order, so the first is the one for row 7.
  EXPECT_EQ(texts[0], texts[2]);
  EXPECT_TRUE(reports.isEmpty()) << reports.join('|').toStdString();
  EXPECT_TRUE(mainWindow.isEnabled());
  EXPECT_EQ(test::progressWindow(), nullptr);
}

// A label that cannot be drawn ends the run at its row, told once on the
// window's thread, however many rows the other cores had started.
TEST_F(SaveAsImageTest, ALabelNoCoreCanDrawEndsTheRunWithOneMessage) {
  QByteArray rows;
  for (int i = 1; i <= 40; ++i) rows += "A" + QByteArray::number(i) + "\n";
  source(rows, false);
  renderer = {};
  project.db.execute(
      R"(UPDATE "TextProperties" SET "Index" = 1, "Left" = 0, "Top" = 0, "Width" = 1440, "Height" = 720,)"
      R"( "Display Value" = '{Field 1}', "Font Size" = 10, "Font Type" = 'No Such Font Anywhere')");
  run(file("Label.png"));
  EXPECT_TRUE(images().isEmpty());
  EXPECT_EQ(sequence(), "A1\r\n");
  EXPECT_EQ(prompts.texts(), QStringList{"Unsuported font type"});
  EXPECT_TRUE(reports.isEmpty()) << reports.join('|').toStdString();
  EXPECT_TRUE(mainWindow.isEnabled());
}

}  // namespace
}  // namespace lorvane
