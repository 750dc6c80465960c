#include <gtest/gtest.h>

#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QRadioButton>

#include "support/OutputFixture.h"
#include "PrinterMetricsFake.h"
#include "output/PrintCommand.h"
#include "output/SheetPreview.h"
#include "output/PrintOptionsDialog.h"
#include "windowkit/ScreenPointer.h"
#include "platform/AppPaths.h"
#include "platform/Settings.h"
#include "support/ProgressWindow.h"

namespace lorvane {
namespace {

using test::kRed;

// What the jobs of one test received: the pages of each document and how
// each document ended.
struct PrintLog {
  std::vector<std::vector<QImage>> documents;
  QStringList endings;  // "ended" or "killed", per document
};

// A print job that draws each page into an image of a 96-dpi page.
class ImageJob : public PrintJob {
 public:
  explicit ImageJob(PrintLog& log) : log_(log) {}
  bool startDocument() override {
    log_.documents.emplace_back();
    startPage();
    return true;
  }
  PrintTarget target() override { return {&painter_, 15, 15, 0, 0}; }
  void newPage() override {
    finishPage();
    startPage();
  }
  void endDocument() override {
    finishPage();
    log_.endings << "ended";
  }
  void killDocument() override {
    painter_.end();
    log_.endings << "killed";
  }

 private:
  void startPage() {
    page_ = QImage(800, 1100, QImage::Format_RGB32);
    page_.setDotsPerMeterX(3780);
    page_.setDotsPerMeterY(3780);
    page_.fill(Qt::white);
    painter_.begin(&page_);
  }
  void finishPage() {
    painter_.end();
    log_.documents.back().push_back(page_);
  }
  PrintLog& log_;
  QImage page_;
  QPainter painter_;
};

// A preview of a 2 x 2 sheet whose labels are red boxes, a 96-dpi printer
// and jobs that draw into images.
class PrintCommandTest : public test::OutputFixture {
 protected:
  void SetUp() override {
    OutputFixture::SetUp();
    writeSetting("PageSetup", "DontShow", "1");
    printers.add("Office", test::FakePrinters::page(96, 1240, 1754));
    printers.defaultName = "Office";
    jobs = [this] { return std::make_unique<ImageJob>(log); };
    label(300, 150);
    text(0, 0, 240, 90, "{Name}", 1);
  }
  void TearDown() override {
    OutputFixture::TearDown();
  }
  void rowsOf(int n) {
    std::vector<QStringList> r;
    for (int i = 1; i <= n; ++i) r.push_back({"Row" + QString::number(i)});
    dataSource({"Name"}, r);
  }
  SheetPreview& open(long page = 1) {
    preview = std::make_unique<SheetPreview>(project.project, view);
    preview->hooks().progress = [this](double done, double total, const QString&) {
      reported.emplace_back(done, total);
      return ++progressCalls == cancelAt;
    };
    preview->hooks().progressDone = [] {};
    preview->prepareSheet();
    preview->pageNumber = page;
    preview->layOutSheet(SheetPreview::ChangedPosition::None);
    return *preview;
  }
  // Answers the print dialog with copies and a page range.
  void answerDialog(const QString& copies, PrintOptionsDialog::PageRange range = PrintOptionsDialog::PageRange::AllPages,
                    const QString& from = {}, const QString& to = {}) {
    recorder.onDialog = [=](QDialog& d) {
      auto& dialog = dynamic_cast<PrintOptionsDialog&>(d);
      dialog.copiesBox()->setText(copies);
      dialog.pageRangeButton(range)->setChecked(true);
      dialog.choosePageRange(range);
      dialog.fromBox()->setText(from);
      dialog.toBox()->setText(to);
      dialog.applyChoices();
    };
  }
  // How many labels each page of a document holds (red boxes).
  static int labelsOn(const QImage& page) {
    int n = 0;
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 2; ++c) {
        const QRect slot((100 + 15 + c * 360) / 15, (100 + 15 + r * 210) / 15, 20, 10);
        if (!inkOf(page.copy(slot), kRed).isEmpty()) ++n;
      }
    return n;
  }

  test::FakePrinters printers;
  PrintLog log;
  PrintJobFactory jobs;
  std::unique_ptr<SheetPreview> preview;
  int progressCalls = 0;
  int cancelAt = -1;
  // What each progress report said: labels done of the run's labels.
  std::vector<std::pair<double, double>> reported;
};

// Each copy is one job of every page; the preview stays on its page. One
// progress counts the labels of every page of every copy.
TEST_F(PrintCommandTest, CopiesAndPageRanges) {
  rowsOf(10);  // three pages of four labels
  sheet(100, 100, 60, 60, 2, 2);
  struct Case {
    const char* name;
    QString copies;
    PrintOptionsDialog::PageRange range;
    QString from, to;
    long shownPage;
    int documents;
    std::vector<int> labelsPerPage;
    int runLabels;
  } cases[] = {
      {"all pages, three copies", "3", PrintOptionsDialog::PageRange::AllPages, "", "", 2, 3, {4, 4, 2}, 30},
      {"current page", "2", PrintOptionsDialog::PageRange::CurrentPage, "", "", 3, 2, {2}, 4},
      {"pages 2 to 3", "1", PrintOptionsDialog::PageRange::Pages, "2", "3", 1, 1, {4, 2}, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log = {};
    open(c.shownPage);
    answerDialog(c.copies, c.range, c.from, c.to);
    reported.clear();
    printLabels(*preview, printers, jobs);
    std::vector<std::pair<double, double>> expected;
    for (int i = 1; i <= c.runLabels; ++i) expected.emplace_back(i, c.runLabels);
    EXPECT_EQ(reported, expected);
    ASSERT_EQ(static_cast<int>(log.documents.size()), c.documents);
    for (const auto& document : log.documents) {
      ASSERT_EQ(document.size(), c.labelsPerPage.size());
      for (size_t p = 0; p < document.size(); ++p) EXPECT_EQ(labelsOn(document[p]), c.labelsPerPage[p]);
    }
    EXPECT_EQ(log.endings, QStringList(c.documents, "ended"));
    EXPECT_EQ(preview->navigator().pageText, QString::number(c.shownPage));
    EXPECT_FALSE(preview->labelSlots()[0].picture.isNull());
  }
  EXPECT_TRUE(reports.isEmpty());
}

// The labels land on the page where the sheet puts them.
TEST_F(PrintCommandTest, LabelsLandAtTheirPlaceOnThePage) {
  rowsOf(1);
  sheet(600, 300, 60, 60, 2, 2);
  open();
  printLabels(*preview, printers, jobs, true);
  ASSERT_EQ(log.documents.size(), 1u);
  const QRect ink = inkOf(log.documents[0][0], kRed);
  EXPECT_NEAR(ink.left(), (300 + 15 + 15) / 15, 1);
  EXPECT_NEAR(ink.top(), (600 + 15 + 15) / 15, 1);
}

// Cancel in the progress window kills the copy being printed and stops.
TEST_F(PrintCommandTest, CancelKillsTheJobAndStops) {
  rowsOf(8);
  sheet(100, 100, 60, 60, 2, 2);
  open();
  answerDialog("3");
  // Each page reports its four labels; copy 2 is cancelled on its first
  // page.
  progressCalls = 0;
  cancelAt = 8 + 3;
  printLabels(*preview, printers, jobs);
  EXPECT_EQ(log.endings, QStringList({"ended", "killed"}));
  EXPECT_EQ(log.documents.size(), 2u);
  EXPECT_EQ(recorder.lastText(), "Operation cancelled");
  // The pages went to the printer without the preview: it still shows its
  // page, every label drawn.
  ASSERT_EQ(preview->labelSlots().size(), 4u);
  for (const auto& slot : preview->labelSlots()) EXPECT_FALSE(slot.picture.isNull());
}

// A printer that does not start the document.
class RefusedJob : public PrintJob {
 public:
  bool startDocument() override { return false; }
  PrintTarget target() override { return {}; }
  void newPage() override {}
  void endDocument() override {}
  void killDocument() override {}
};

// The print tells nothing while it runs: what it met is told once it is
// over, in the order it met it and each once, with the window back, the
// progress window gone and the default pointer. A failed page does not stop
// the print; a printer that refuses a copy ends it, told after the pages
// before it.
TEST_F(PrintCommandTest, WhatThePrintMetIsToldOnceItIsOver) {
  const QString missingField = "(12) - Unable to Find Field 'Nope'";
  const QString hugeRun = "The total number of labels is more than 100 000 000.";
  const QString noPrinter = "(4) - Unable to print, make sure you have a valid Printer Installed and selected.";
  struct Case {
    const char* name;
    const char* field;        // what the text item shows
    const char* copiesEach;   // copies of every row, from the "Qty" column; "" for one each
    QString copies;
    int refusedCopy;          // the copy whose document the printer refuses; 0 for none
    QStringList texts;        // how each message starts, in order
    int pagesPrinted;
  } cases[] = {
      {"a field the rows lack, on every page of both copies", "{Nope}", "", "2", 0, {missingField}, 4},
      {"a run of more than 100 000 000 labels, on both pages", "{Name}", "100000001", "1", 0, {hugeRun}, 2},
      {"a printer that refuses the second copy", "{Nope}", "", "2", 2, {missingField, noPrinter}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool fromColumn = *c.copiesEach != '\0';
    std::vector<QStringList> rows;
    for (int i = 1; i <= 10; ++i) rows.push_back({"Row" + QString::number(i), fromColumn ? c.copiesEach : "1"});
    dataSource({"Name", "Qty"}, rows);
    db().execute(R"(UPDATE "LabelProperties" SET "Print Unit QTY Type" = ?, "Print Unit QTY Value" = ?)",
                 {fromColumn ? 1 : 0, fromColumn ? "Qty" : "1"});
    db().execute(R"(UPDATE "TextProperties" SET "Display Value" = ?)", {c.field});
    sheet(100, 100, 60, 60, 2, 2);
    open();
    // The preview's own progress window, as the program shows it.
    preview->hooks().progress = nullptr;
    preview->hooks().progressDone = nullptr;
    log = {};
    int made = 0;
    jobs = [&]() -> std::unique_ptr<PrintJob> {
      if (++made == c.refusedCopy) return std::make_unique<RefusedJob>();
      return std::make_unique<ImageJob>(log);
    };
    answerDialog(c.copies, PrintOptionsDialog::PageRange::Pages, "1", "2");
    recorder.messages.clear();
    int toldDuringRun = 0;
    recorder.onMessage = [&](const QString&) {
      if (!preview->isEnabled() || test::progressWindow() || ScreenMousePointer() != MousePointer::Default)
        ++toldDuringRun;
    };
    printLabels(*preview, printers, jobs);
    recorder.onMessage = nullptr;

    const QStringList texts = recorder.texts();
    ASSERT_EQ(texts.size(), c.texts.size()) << texts.join('|').toStdString();
    for (int i = 0; i < texts.size(); ++i) EXPECT_TRUE(texts[i].startsWith(c.texts[i])) << texts[i].toStdString();
    EXPECT_EQ(toldDuringRun, 0);
    int pages = 0;
    for (const auto& document : log.documents) pages += static_cast<int>(document.size());
    EXPECT_EQ(pages, c.pagesPrinted);
    EXPECT_TRUE(preview->isEnabled());
    EXPECT_EQ(test::progressWindow(), nullptr);
  }
  EXPECT_TRUE(reports.isEmpty()) << reports.join(", ").toStdString();
}

// A printer strip wider than the margin, with ink on its inner edge, is
// asked about; the size is shown in the display unit.
TEST_F(PrintCommandTest, MarginQuestionsWhenInkMeetsTheUnprintableStrip) {
  rowsOf(2);
  printers.printers[0].caps = test::FakePrinters::page(96, 1200, 1700, 16, 0);  // 240 twips
  view.setUnit("mm", 56.7);
  struct Case {
    double leftMargin;
    bool asked;
  } cases[] = {{200, true}, {300, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.leftMargin);
    log = {};
    recorder.messages.clear();
    recorder.dialogs.clear();
    sheet(100, c.leftMargin, 60, 60, 2, 2);
    open();
    recorder.onDialog = [](QDialog& d) {
      if (auto* settings = dynamic_cast<PrintOptionsDialog*>(&d))
        settings->applyChoices();
      else
        d.hide();  // the margin question: closed without OK
    };
    printLabels(*preview, printers, jobs);
    EXPECT_EQ(recorder.dialogs.contains("ConfirmBox"), c.asked);
    EXPECT_EQ(log.documents.size(), c.asked ? 0u : 1u);
  }
  EXPECT_EQ(marginSizeText(240, view.unitFactor()), "4.24");
}

// The plan holds what the print runs on: a printer set to Letter is set to
// A4, the paper the sheets are laid out for, before the margins are
// measured; any other paper stays. The sheet's orientation is set.
TEST_F(PrintCommandTest, ThePlanPrintsLetterOnA4AndKeepsOtherPapers) {
  rowsOf(2);
  sheet(100, 100, 60, 60, 2, 2);
  open();
  QPrinter& printer = printers.printer();
  printer.setOutputFormat(QPrinter::PdfFormat);
  const struct {
    QPageSize::PageSizeId set, printed;
  } cases[] = {
      {QPageSize::Letter, QPageSize::A4},
      {QPageSize::A4, QPageSize::A4},
      {QPageSize::A5, QPageSize::A5},
      {QPageSize::Legal, QPageSize::Legal},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(QPageSize::name(c.set).toStdString());
    ASSERT_TRUE(printer.setPageSize(QPageSize(c.set)));
    PrintPointer pointer;
    const std::optional<PrintPlan> plan = planPrint(*preview, printers, true, pointer);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->paper, c.printed);
    EXPECT_EQ(printer.pageLayout().pageSize().id(), c.printed);
    EXPECT_EQ(plan->orientation, QPageLayout::Portrait);
    EXPECT_EQ(plan->firstPage, 1);
    EXPECT_EQ(plan->lastPage, 1);
  }
  EXPECT_EQ(ScreenMousePointer(), MousePointer::Default);
  EXPECT_TRUE(recorder.messages.empty()) << recorder.texts().join("|").toStdString();
}

TEST_F(PrintCommandTest, CancelledDialogPrintsNothing) {
  rowsOf(2);
  sheet(100, 100, 60, 60, 2, 2);
  open();
  recorder.onDialog = [](QDialog& d) { d.hide(); };
  printLabels(*preview, printers, jobs);
  EXPECT_TRUE(log.documents.empty());
}

// A print queue shows the project's file name; a project never saved is
// "New Project", as the window's title says.
TEST(PrintJobName, IsTheProjectsFileName) {
  EXPECT_EQ(printJobName("/home/ann/my labels/shelf edge.tri"), "shelf edge.tri");
  EXPECT_EQ(printJobName(AppPaths::workFile()), "New Project");
  EXPECT_EQ(printJobName(QString()), "New Project");
}

}  // namespace
}  // namespace lorvane
