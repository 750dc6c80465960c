#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QAbstractItemView>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <QDir>
#include <QFontDatabase>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <algorithm>

#include "AssembledProgram.h"
#include "app/ToolbarButton.h"
#include "DialogInput.h"
#include "datasource/engine/DataImport.h"
#include "sourcewindows/DataSourceDialog.h"
#include "sourcewindows/SourceTab.h"
#include "dialogs/FontChooser.h"
#include "dialogs/PicturePropertiesDialog.h"
#include "dialogs/TextPropertiesDialog.h"
#include "items/BarcodeItem.h"
#include "drawing/ItemFonts.h"
#include "items/ItemKindType.h"
#include "items/ItemWidget.h"
#include "items/LabelSurface.h"
#include "items/PictureItem.h"
#include "items/TextItem.h"
#include "pagesetup/PageSetupDialog.h"
#include "store/DesignReader.h"
#include "windowkit/ToolButton.h"
#include "output/SheetPreview.h"
#include "output/SaveAsImage.h"
#include "web/UpdateCheck.h"
#include "web/WebAddress.h"
#include "support/DesignerItems.h"
#include "support/Fonts.h"
#include "support/ImageInk.h"
#include "support/ProjectCopy.h"

namespace lorvane {
namespace {

// Replaces the text of the box with the focus by what is typed.
void retype(const QString& text) {
  QWidget* box = test::AssembledProgram::focused();
  ASSERT_NE(box, nullptr);
  QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(box, text);
}

QStringList reportWindows(const test::PromptRecorder& recorder) {
  return recorder.dialogs.filter("ErrorReportDialog");
}

TEST(MainWindowInput, TypedZoomIsAppliedOnEnterAndStored) {
  test::AssembledProgram program;
  MainWindow& frame = program.start();
  QComboBox* zoom = frame.zoomBox();
  struct Case {
    const char* typed;
    const char* shown;
    double factor;
  };
  // Typed text is taken as typed: "50" is not completed to the list's 500%.
  const Case cases[] = {{"250", "250%", 2.5}, {"5000", "1000%", 10}, {"abc", "100%", 1},
                        {" 1 5 0 % ", "150%", 1.5}, {"50", "100%", 1}, {"2", "100%", 1},
                        {"16", "100%", 1}, {"90", "100%", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    QTest::mouseClick(zoom->lineEdit(), Qt::LeftButton);
    ASSERT_TRUE(zoom->isAncestorOf(test::AssembledProgram::focused()) || test::AssembledProgram::focused() == zoom);
    retype(c.typed);
    QTest::keyClick(test::AssembledProgram::focused(), Qt::Key_Return);
    EXPECT_EQ(zoom->currentText(), c.shown);
    EXPECT_DOUBLE_EQ(frame.viewSettings().zoomFactor(), c.factor);
    EXPECT_DOUBLE_EQ(readSetting("Last", "ZoomFactor").toDouble(), c.factor);
  }
  EXPECT_TRUE(program.recorder.messages.empty());
}

// The zoom typed in the main window reaches the designer of the next project
// and the items it makes; the unit chosen in its menu reaches the size boxes
// and Page Setup.
TEST(MainWindowInput, ZoomAndUnitReachTheDesignerItsItemsAndPageSetup) {
  test::AssembledProgram program;
  MainWindow& frame = program.start();
  QTest::mouseClick(frame.zoomBox()->lineEdit(), Qt::LeftButton);
  retype("200");
  QTest::keyClick(test::AssembledProgram::focused(), Qt::Key_Return);
  program.recorder.dialogs.clear();
  QTest::mouseClick(frame.newProjectButton(), Qt::LeftButton);
  ASSERT_EQ(program.recorder.dialogs, QStringList{"NewLabelGallery"});

  QTest::mouseClick(frame.addTextButton(), Qt::LeftButton);
  LabelDesigner* designer = program.designer();
  ASSERT_NE(designer, nullptr);
  ASSERT_NE(test::designerItem<TextItem>(*designer, 1), nullptr);
  EXPECT_DOUBLE_EQ(test::designerItem<TextItem>(*designer, 1)->zoomedWidth(),
                   2 * test::designerItem<TextItem>(*designer, 1)->realWidth());
  EXPECT_DOUBLE_EQ(designer->labelSurface()->zoomedWidth(), 2 * designer->labelSurface()->realWidth());
  EXPECT_TRUE(designer->widthEdit()->text().endsWith(" mm"));

  program.clickMenu("Edit", "Units in Inch", "Units");
  EXPECT_TRUE(designer->widthEdit()->text().endsWith(" in"));
  QString topMargin;
  program.onDialog = [&](QDialog& d) {
    auto& dialog = dynamic_cast<PageSetupDialog&>(d);
    topMargin = dialog.topMarginBox()->text();
    QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
  };
  program.clickMenu("File", "Page Setup");
  EXPECT_TRUE(topMargin.endsWith(" in")) << topMargin.toStdString();
}

// The unit in use is ticked in Edit > Units from the start, also when the
// project keeps inches, and the tick follows a choice.
// The names of the window's widgets that take input now.
QStringList enabledWidgets(QWidget& window) {
  QStringList names;
  for (QWidget* w : window.findChildren<QWidget*>())
    if (w->isEnabled() && !w->objectName().isEmpty()) names << w->objectName();
  return names;
}

// Those of `names` that no longer take input.
std::string disabledSince(QWidget& window, const QStringList& names) {
  const QStringList now = enabledWidgets(window);
  QStringList lost;
  for (const QString& name : names)
    if (!now.contains(name)) lost << name;
  return lost.join(", ").toStdString();
}

// Zoom In and Zoom Out as the first clicks after a start with a project
// file, while the zoom box still has the focus and its text selected: each
// zooms and leaves the whole window usable (on a desktop, taking the window's
// input away used to take the focus from the zoom box and leave all but the
// first few controls disabled for good).
TEST(MainWindowInput, ZoomButtonsAsTheFirstClicksAfterAStart) {
  test::AssembledProgram program;
  const QString file = test::dataFolder() + "/zoom.tri";
  {
    MainWindow& frame = program.start();
    QTest::mouseClick(frame.addTextButton(), Qt::LeftButton);
    program.recorder.fileNames = {file};
    QTest::mouseClick(frame.saveProjectButton(), Qt::LeftButton);
    ASSERT_EQ(frame.windowTitle(), file);
    program.stop();
  }
  MainWindow& frame = program.start(file);
  QComboBox* zoom = frame.zoomBox();
  ASSERT_TRUE(QTest::qWaitFor([&] { return zoom->lineEdit()->hasFocus() && zoom->lineEdit()->hasSelectedText(); }));
  EXPECT_EQ(zoom->lineEdit()->selectedText(), "100%");
  const QStringList enabled = enabledWidgets(frame);
  ASSERT_TRUE(enabled.contains("zoomInButton") && enabled.contains("addTextButton") && enabled.contains("LabelDesigner"));

  struct Step {
    QAbstractButton* button;
    const char* shown;
  };
  const Step steps[] = {{frame.zoomInButton(), "120%"}, {frame.zoomInButton(), "140%"},
                        {frame.zoomOutButton(), "120%"}, {frame.actualSizeButton(), "100%"}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.button->objectName().toStdString() + " to " + step.shown);
    QTest::mouseClick(step.button, Qt::LeftButton);
    EXPECT_EQ(zoom->currentText(), step.shown);
    EXPECT_DOUBLE_EQ(frame.viewSettings().zoomFactor(), QString(step.shown).chopped(1).toDouble() / 100);
    EXPECT_TRUE(frame.isEnabled());
    EXPECT_EQ(disabledSince(frame, enabled), "");
  }
  // And it does: the menus open and the Add buttons add.
  QTest::mouseClick(frame.addBarcodeButton(), Qt::LeftButton);
  EXPECT_NE(dynamic_cast<BarcodeItem*>(program.designer()->selection().item()), nullptr);
  program.onDialog = [](QDialog& d) { d.close(); };
  program.clickMenu("File", "Page Setup");
  EXPECT_EQ(program.recorder.dialogs.filter("PageSetupDialog").size(), 1);
  EXPECT_TRUE(reportWindows(program.recorder).isEmpty());
}

// Every kind of item the designer places has its Insert button on the
// designer's toolbar, named and drawn for it, where no other control of the
// toolbar covers it; a click on it puts a new item of that kind on the
// label, selected, and the project holds it.
TEST(MainWindowInput, EachItemKindHasAnInsertButtonThatPutsItsItemOnTheLabel) {
  test::AssembledProgram program;
  MainWindow& frame = program.start();
  ASSERT_NE(program.designer(), nullptr);
  for (const ItemKindType* type : itemKindTypes()) {
    const ItemKind kind = type->kind();
    const QString word = itemKindName(kind);
    SCOPED_TRACE(word.toStdString());
    QAbstractButton* button = frame.insertButton(kind);
    ASSERT_NE(button, nullptr) << "no Insert button for the kind in app/Toolbars.cpp";
    EXPECT_TRUE(frame.designToolbar()->isAncestorOf(button));
    EXPECT_EQ(toolbarCaption(button), "Add " + word);
    const auto* picture = qobject_cast<const ToolButton*>(button);
    ASSERT_NE(picture, nullptr);
    EXPECT_FALSE(test::InkBoundsWhere(picture->Icon().toImage(), [](QRgb pixel) { return qAlpha(pixel) > 0; }).isEmpty())
        << "its picture is blank (drawn in app/ToolbarButton.cpp)";
    ASSERT_TRUE(button->isVisible() && button->isEnabled());
    // A person clicks the middle of the button: what the toolbar shows there.
    QWidget* strip = frame.designToolbar();
    const QWidget* underPointer = strip->childAt(button->mapTo(strip, button->rect().center()));
    ASSERT_TRUE(underPointer == button || button->isAncestorOf(underPointer))
        << "another control covers the button: "
        << (underPointer ? underPointer->objectName().toStdString() : std::string("nothing"))
        << " (its place in app/Toolbars.cpp)";

    const auto itemsOfKind = [&] {
      const LabelDesign design = readCurrentDesign(program.project().db());
      return std::count_if(design.items.begin(), design.items.end(),
                           [&](const ItemValues& item) { return kindOf(item) == kind; });
    };
    const auto before = itemsOfKind();
    QTest::mouseClick(button, Qt::LeftButton);
    const ItemWidget* selected = program.designer()->selection().item();
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->kind(), kind);
    EXPECT_EQ(itemsOfKind(), before + 1);
  }
  EXPECT_TRUE(reportWindows(program.recorder).isEmpty());
}

// The window closed while a project opens (the close box's request comes
// in while the open is under way): the project opens in full, then the
// program ends as after any close.
TEST(MainWindowInput, ClosingWhileAProjectOpensEndsAfterTheOpen) {
  test::AssembledProgram program;
  MainWindow& frame = program.start();
  QTest::mouseClick(frame.addTextButton(), Qt::LeftButton);
  const QString file = test::dataFolder() + "/open.tri";
  program.recorder.fileNames = {file};
  QTest::mouseClick(frame.saveProjectButton(), Qt::LeftButton);
  ASSERT_EQ(frame.windowTitle(), file);

  QString titleAtClose;
  bool designerAtClose = false;
  QTimer::singleShot(0, &frame, [&] {
    titleAtClose = frame.windowTitle();
    designerAtClose = frame.designer() != nullptr;
    frame.close();
  });
  program.recorder.fileNames = {file};
  QTest::mouseClick(frame.openProjectButton(), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !frame.isVisible(); }));
  EXPECT_EQ(titleAtClose, file);
  EXPECT_TRUE(designerAtClose);
  EXPECT_TRUE(reportWindows(program.recorder).isEmpty());
}

// Runs `then` once `watched` gets an event of type `type`.
class OnEvent : public QObject {
 public:
  OnEvent(QObject* watched, QEvent::Type type, std::function<void()> then) : type_(type), then_(std::move(then)) {
    watched->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == type_ && then_) std::exchange(then_, nullptr)();
    return false;
  }

 private:
  QEvent::Type type_;
  std::function<void()> then_;
};

// Set to Minimum Size runs to its end before anything else the user does
// (here a click that arrives meanwhile) is taken: no events run half way
// through, while the item is being measured.
TEST(MainWindowInput, SetToMinimumSizeEndsBeforeTheNextInput) {
  test::AssembledProgram program;
  MainWindow& frame = program.start();
  QTest::mouseClick(frame.addTextButton(), Qt::LeftButton);
  LabelDesigner* designer = program.designer();
  ASSERT_NE(designer, nullptr);
  QLineEdit* width = designer->widthEdit();
  QTest::mouseClick(width, Qt::LeftButton);
  ASSERT_EQ(test::AssembledProgram::focused(), width);
  retype("60");
  QTest::keyClick(width, Qt::Key_Return);
  ItemWidget* item = designer->selection().item();
  ASSERT_NE(item, nullptr);
  const double wide = item->realWidth();
  ASSERT_NEAR(wide, 60 * 56.7, 0.5);

  // The command first hides the item; what comes in from then on waits.
  double widthSeenByTheNextInput = 0;
  OnEvent onHide(item, QEvent::Hide, [&] {
    QTimer::singleShot(0, &frame, [&] { widthSeenByTheNextInput = item->realWidth(); });
  });
  program.clickMenu("Edit", "resetSizeAction");
  ASSERT_TRUE(QTest::qWaitFor([&] { return widthSeenByTheNextInput > 0; }));
  EXPECT_LT(item->realWidth(), wide);
  EXPECT_EQ(widthSeenByTheNextInput, item->realWidth());
  EXPECT_TRUE(reportWindows(program.recorder).isEmpty());
}

// The toolbar's buttons are reached with Tab, and Space presses the one that
// has the focus, as a click does.
TEST(MainWindowInput, TabReachesTheToolbarButtonsAndSpacePressesThem) {
  test::AssembledProgram program;
  // Beside the working copy, so the project reads it without asking.
  const QString csv = QDir(test::dataFolder()).filePath("rows.csv");
  {
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Name\nAda\nGrace\n");
  }
  MainWindow& frame = program.start();
  // A connection that does not refresh by itself offers "Refresh Data", and
  // a text on the label the output commands.
  DBConnectionRow connection;
  connection.DataSource = csv;
  connection.Delimiter = ",";
  connection.FirstRowFieldNames = true;
  connection.AutoRefresh = 0;
  writeConnection(program.project().db(), connection);
  frame.updateProjectButtons();
  QTest::mouseClick(frame.addTextButton(), Qt::LeftButton);
  LabelDesigner* designer = program.designer();
  ASSERT_NE(designer, nullptr);
  ASSERT_NE(test::designerItem<TextItem>(*designer, 1), nullptr);
  ASSERT_TRUE(test::AssembledProgram::activate(frame));
  ASSERT_TRUE(QTest::qWaitFor([&] { return test::AssembledProgram::focused() == designer; }, 5000));

  // Tab from where the focus is until it reaches `button`; false when it
  // comes round without.
  auto tabTo = [](QWidget* button) {
    for (int presses = 0; presses < 80 && test::AssembledProgram::focused() != button; ++presses)
      QTest::keyClick(test::AssembledProgram::focused(), Qt::Key_Tab);
    return test::AssembledProgram::focused() == button;
  };
  for (QAbstractButton* button : {frame.newProjectButton(), frame.addPictureButton(), frame.addTextButton(),
                                  frame.addBarcodeButton(), frame.printPreviewButton(), frame.saveAsImageButton(),
                                  frame.refreshButton()}) {
    SCOPED_TRACE(button->objectName().toStdString());
    EXPECT_TRUE(tabTo(button));
  }

  ASSERT_TRUE(tabTo(frame.addTextButton()));
  QTest::keyClick(test::AssembledProgram::focused(), Qt::Key_Space);
  EXPECT_NE(test::designerItem<TextItem>(*designer, 2), nullptr);
  ASSERT_TRUE(tabTo(frame.refreshButton()));
  QTest::keyClick(test::AssembledProgram::focused(), Qt::Key_Space);
  EXPECT_EQ(program.project().db().scalar(R"(SELECT group_concat("Name", ',') FROM "DataSource")").toString(),
            "Ada,Grace");
  EXPECT_TRUE(program.recorder.messages.empty()) << program.recorder.texts().join("|").toStdString();
}


TEST(MainWindowInput, TheActiveUnitIsTickedFromTheStart) {
  test::AssembledProgram program;
  program.start();
  // What the Units submenu shows once the mouse has opened it.
  auto ticked = [&] {
    QMenuBar* bar = program.frame().menuBar();  // the window of the latest start
    QAction* edit = nullptr;
    for (QAction* a : bar->actions())
      if (test::AssembledProgram::readable(a->text()) == "Edit") edit = a;
    EXPECT_NE(edit, nullptr);
    if (!edit) return QStringList();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(edit).center());
    QMenu* menu = edit->menu();
    EXPECT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, 2000));
    QAction* units = nullptr;
    for (QAction* a : menu->actions())
      if (test::AssembledProgram::readable(a->text()) == "Units") units = a;
    EXPECT_NE(units, nullptr);
    if (!units) return QStringList();
    QTest::mouseMove(menu, menu->actionGeometry(units).center());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(units).center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return units->menu()->isVisible(); }, 2000));
    QStringList checked;
    for (QAction* a : units->menu()->actions())
      if (a->isChecked()) checked << test::AssembledProgram::readable(a->text());
    test::AssembledProgram::closePopups();
    return checked;
  };
  EXPECT_EQ(ticked(), QStringList{"Units in mm"});
  program.clickMenu("Edit", "Units in Inch", "Units");
  EXPECT_EQ(ticked(), QStringList{"Units in Inch"});
  // The next start resumes the project, which keeps inches.
  program.stop();
  MainWindow& resumed = program.start();
  EXPECT_EQ(resumed.viewSettings().unitName(), "in");
  EXPECT_EQ(ticked(), QStringList{"Units in Inch"});
}

// Save as Image through the real save dialog: the type is picked in its list
// with the mouse and the name typed. A name without an ending takes the
// chosen type; a typed ending wins.
TEST(MainWindowInput, SaveAsImageNamesTakeTheTypeChosenInTheList) {
  test::AssembledProgram program;
  MainWindow& frame = program.start();
  QTest::mouseClick(frame.addTextButton(), Qt::LeftButton);
  ASSERT_TRUE(frame.saveAsImageButton()->isEnabled());

  // Messages are kept, the save dialog is the real one.
  class RealSaveDialog : public test::PromptRecorder {
   public:
    QString saveFileName(QWidget* parent, const QString& caption, const QString& folder, const QString& filter,
                         QString* chosenFilter) override {
      return QtPrompt().saveFileName(parent, caption, folder, filter, chosenFilter);
    }
  } prompts;
  prompts.onDialog = [](QDialog& d) {
    auto* resolution = qobject_cast<ResolutionDialog*>(&d);
    ASSERT_NE(resolution, nullptr);
    QTest::mouseClick(resolution->okButton(), Qt::LeftButton);
  };

  struct Case {
    const char* typed;
    const char* listEntry;
    const char* written;
    QByteArray magic;
  };
  const Case cases[] = {
      {"shelf", "*.tiff", "shelf.TIFF", QByteArray("II*\0", 4)},
      {"bin", "*.bmp", "bin.BMP", "BM"},
      {"typed.bmp", "*.tiff", "typed.BMP", "BM"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    QString seenFolder;
    // What the user does in the dialog; a step that fails returns early.
    auto fillIn = [&](QFileDialog& dialog) {
      // On a desktop the window manager has placed the dialog (and so the
      // list it drops down) once it is shown and active.
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
      ASSERT_TRUE(test::AssembledProgram::activate(dialog));
      seenFolder = dialog.directory().absolutePath();
      auto* types = dialog.findChild<QComboBox*>("fileTypeCombo");
      auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
      ASSERT_NE(types, nullptr);
      ASSERT_NE(name, nullptr);
      // The type list opened with the mouse, the entry clicked.
      QTest::mouseClick(types, Qt::LeftButton);
      QAbstractItemView* view = types->view();
      ASSERT_TRUE(QTest::qWaitFor([&] { return view->isVisible(); }, 2000));
      ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
      const int row = types->findText(c.listEntry);
      ASSERT_GE(row, 0);
      const QModelIndex index = view->model()->index(row, 0);
      view->scrollTo(index);
      const QPoint at = view->visualRect(index).center();
      // The pointer is moved on the screen, and moving it to where it already
      // is (where an earlier test left it) moves nothing: it comes from
      // beside the entry. It has reached the entry once the list marks it.
      QTest::mouseMove(view->viewport(), at + QPoint(0, 1));
      QTest::mouseMove(view->viewport(), at);
      ASSERT_TRUE(QTest::qWaitFor([&] { return view->currentIndex() == index; }, 2000));
      QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
      ASSERT_EQ(types->currentText(), c.listEntry);
      QTest::mouseClick(name, Qt::LeftButton);
      QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(name, c.typed);
      QTest::keyClick(name, Qt::Key_Return);
    };
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!dialog || !dialog->isVisible()) return;
      answer.stop();
      fillIn(*dialog);
      if (dialog->isVisible()) dialog->reject();  // a step failed: the test fails rather than waits
    });
    answer.start(10);
    QTest::mouseClick(frame.saveAsImageButton(), Qt::LeftButton);
    answer.stop();
    ASSERT_FALSE(seenFolder.isEmpty());
    QFile written(seenFolder + "/" + c.written);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << QDir(seenFolder).entryList(QDir::Files).join(", ").toStdString();
    EXPECT_EQ(written.read(c.magic.size()), c.magic);
  }
  EXPECT_TRUE(prompts.messages.empty()) << prompts.texts().join("|").toStdString();
}

// Moves the screen's pointer to `global`, from beside it: moving it to where
// it already is (where an earlier test left it) moves nothing.
void movePointer(QPoint global) {
  for (const QPoint at : {global + QPoint(5, 5), global})
    QProcess::execute("xdotool", {"mousemove", QString::number(at.x()), QString::number(at.y())});
}

// In Print Preview's label deletion mode, each click of the screen's
// pointer held still over the first label takes out the row that label
// shows now, framed as the one to go: nine clicks, nine rows, and the tenth
// row moves up to it.
TEST(MainWindowInput, EachClickInDeletionModeTakesOutTheLabelUnderThePointer) {
  test::AssembledProgram program;
  writeSetting("PageSetup", "DontShow", "1");
  QTemporaryDir dir;
  const QString project = dir.filePath("Labels.tri");
  {
    test::ProjectCopy copy;
    copy.addBarcodeLabel({.symbology = Symbology::Code128B,
                          .sourceType = 1,
                          .value = "{Code}",
                          .showText = true,
                          .fullScaling = true});
    copy.useA4Sheet();
    QFile text(dir.filePath("codes.csv"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("Code\n");
    for (int row = 1; row <= 10; ++row) text.write("C" + QByteArray::number(row) + "\n");
    text.close();
    DBConnectionRow connection;
    connection.DataSource = text.fileName();
    connection.Delimiter = ",";
    connection.FirstRowFieldNames = true;
    writeConnection(copy.db, connection);
    const ImportOutcome imported = importRows(&copy.db, ImportProgress::Hidden, ImportWhen::Always,
                                              ImportErrors::Told);
    ASSERT_TRUE(imported.imported()) << imported.reason.toStdString();
    copy.project.setDatabase(nullptr);
    copy.db.close();
    ASSERT_TRUE(QFile::copy(copy.path, project));
  }
  MainWindow& frame = program.start(project);
  program.clickMenu("File", "Print Preview");
  ASSERT_TRUE(frame.previewMode().active());
  SheetPreview* preview = frame.previewMode().preview();
  ASSERT_NE(preview, nullptr);
  ASSERT_EQ(preview->labelSlots()[0].tag, "1");

  QTest::mouseClick(frame.customPrintingButton(), Qt::LeftButton);
  QMenu* menu = preview->manipulationPopup();
  ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, 2000));
  const QPoint entry = menu->actionGeometry(preview->deletionModeAction()).center();
  QTest::mouseMove(menu, entry);
  QTest::mouseClick(menu, Qt::LeftButton, {}, entry);
  ASSERT_EQ(preview->manipulationMode, SheetPreview::Manipulation::RemoveRows);

  const QRectF first = preview->labelSlots()[0].rect;
  const double twipsPerPixel = 1440.0 / preview->logicalDpiX();
  movePointer(preview->mapToGlobal((first.center() / twipsPerPixel).toPoint()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return preview->highlightVisible() && preview->hoverSlot() == 1; }, 5000));
  Database& db = program.project().db();
  for (int click = 1; click <= 9; ++click) {
    SCOPED_TRACE(click);
    QProcess::execute("xdotool", {"click", "1"});
    const QString next = QString::number(click + 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return preview->labelSlots()[0].tag == next; }, 5000))
        << preview->labelSlots()[0].tag.toStdString();
    EXPECT_EQ(db.scalar(R"(SELECT count(*) FROM "DataSource" WHERE "Remove")").toInt(), click);
    // The frame is round the label the next click takes out.
    EXPECT_TRUE(preview->highlightVisible());
  }
  EXPECT_EQ(db.scalar(R"(SELECT "Code" FROM "DataSource" WHERE NOT "Remove")").toString(), "C10");
  EXPECT_TRUE(program.recorder.messages.empty()) << program.recorder.texts().join("|").toStdString();
  QTest::mouseClick(frame.closePreviewButton(), Qt::LeftButton);
  program.stop();
}

TEST(MainWindowInput, ToolsMenuOpensTheConnectionDialog) {
  test::AssembledProgram program;
  program.start();
  bool shown = false;
  program.onDialog = [&](QDialog& d) {
    auto* connection = dynamic_cast<DataSourceDialog*>(&d);
    ASSERT_NE(connection, nullptr);
    shown = connection->isVisible() && connection->sourceTypeTabs()->count() == static_cast<int>(sourceTabs().size());
    QTest::mouseClick(connection->cancelButton(), Qt::LeftButton);
  };
  program.clickMenu("Tools", "Data Source Connection");
  EXPECT_EQ(program.recorder.dialogs.filter("DataSourceDialog").size(), 1);
  EXPECT_TRUE(shown);
}

// On the Text File tab of a workbook project's Connection Settings, a tick
// of "First Row Contains Field Names" reads no source: the workbook, beside
// the project or gone, is not read again, nothing is said, the project is
// not marked changed, and Cancel closes the window.
TEST(MainWindowInput, ATickOnAnotherSourcesTabReadsNothing) {
  for (const bool workbookThere : {true, false}) {
    SCOPED_TRACE(workbookThere ? "workbook beside the project" : "workbook gone");
    test::AssembledProgram program;
    QTemporaryDir dir;
    const QString book = dir.filePath("products.xlsx");
    ASSERT_TRUE(QFile::copy(QStringLiteral(LORVANE_SOURCE_DIR "/tests/datasource/producers/libreoffice.xlsx"), book));
    const QString project = dir.filePath("Labels.tri");
    {
      test::ProjectCopy copy;
      copy.addBarcodeLabel({.symbology = Symbology::Code128B,
                            .sourceType = 1,
                            .value = "{Code}",
                            .showText = true,
                            .fullScaling = true});
      DBConnectionRow connection;
      connection.ConnectionType = ConnectionKind::Workbook;
      connection.DataSource = book;
      connection.TableSource = "source";
      connection.FirstRowFieldNames = true;
      writeConnection(copy.db, connection);
      const ImportOutcome imported = importRows(&copy.db, ImportProgress::Hidden, ImportWhen::Always,
                                                ImportErrors::Told);
      ASSERT_TRUE(imported.imported()) << imported.reason.toStdString();
      copy.project.setDatabase(nullptr);
      copy.db.close();
      ASSERT_TRUE(QFile::copy(copy.path, project));
    }
    if (!workbookThere) {
      ASSERT_TRUE(QFile::remove(book));
    }
    MainWindow& frame = program.start(project);
    ASSERT_EQ(frame.windowTitle().toStdString(), project.toStdString());
    const QStringList rows = test::importedRows(program.project());
    ASSERT_EQ(rows.size(), 5);

    bool ticked = false, closed = false;
    program.onDialog = [&](QDialog& d) {
      auto& settings = dynamic_cast<DataSourceDialog&>(d);
      ASSERT_TRUE(test::AssembledProgram::activate(settings));
      QTabBar* tabs = settings.sourceTypeTabs()->tabBar();
      ASSERT_EQ(tabs->tabText(tabs->currentIndex()), "MS Excel");
      QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
      ASSERT_EQ(tabs->tabText(tabs->currentIndex()), "Text File");
      QTest::mouseClick(settings.textFirstRowNamesBox(), Qt::LeftButton);
      ticked = settings.textFirstRowNamesBox()->isChecked();
      QTest::mouseClick(settings.cancelButton(), Qt::LeftButton);
      closed = !settings.isVisible();
    };
    program.clickMenu("Tools", "Data Source Connection");
    EXPECT_TRUE(ticked);
    EXPECT_TRUE(closed);
    EXPECT_TRUE(program.recorder.messages.empty()) << program.recorder.texts().join("|").toStdString();
    EXPECT_EQ(frame.windowTitle().toStdString(), project.toStdString());
    EXPECT_EQ(test::importedRows(program.project()), rows);
    const std::optional<DBConnectionRow> stored = readConnection(program.project().db());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->ConnectionType, ConnectionKind::Workbook);
    program.stop();
  }
}

TEST(MainWindowInput, TypingAPicturePathPassesFoldersWithoutAnError) {
  test::AssembledProgram program;
  MainWindow& frame = program.start();
  // A folder whose name ends like a picture lies on the way to the file.
  const QString folder = test::dataFolder() + "/shots.bmp";
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString path = folder + "/logo.png";
  QImage picture(40, 20, QImage::Format_RGB32);
  picture.fill(Qt::blue);
  ASSERT_TRUE(picture.save(path));

  QTest::mouseClick(frame.addPictureButton(), Qt::LeftButton);
  QStringList filters;
  bool typedIntoBox = false;
  program.onDialog = [&](QDialog& d) {
    auto* picture = dynamic_cast<PicturePropertiesDialog*>(&d);
    if (!picture) {  // an error report
      d.close();
      return;
    }
    PicturePropertiesDialog& dialog = *picture;
    ASSERT_TRUE(test::AssembledProgram::activate(dialog));
    QTest::mouseClick(dialog.pictureFileBox(), Qt::LeftButton);
    typedIntoBox = test::AssembledProgram::focused() == dialog.pictureFileBox();
    retype(path);
    EXPECT_EQ(dialog.pictureFileBox()->text(), path);
    program.recorder.fileNames = {QString()};
    QTest::mouseClick(dialog.browseButton(), Qt::LeftButton);
    filters = program.recorder.fileFilters;
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
  };
  program.clickMenu("Edit", "Properties");
  EXPECT_TRUE(typedIntoBox);
  EXPECT_TRUE(reportWindows(program.recorder).isEmpty());
  EXPECT_TRUE(program.recorder.messages.empty());
  auto* item = dynamic_cast<PictureItem*>(program.designer()->selection().item());
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->pictureLocation(), path);
  ASSERT_EQ(filters.size(), 1);
  for (const char* pattern : {"*.png", "*.PNG", "*.bmp", "*.jpg", "*.gif", "*.wmf"})
    EXPECT_TRUE(filters.front().contains(pattern)) << pattern;
}

TEST(MainWindowInput, PageSetupChangesAreSavedWithTheProject) {
  test::AssembledProgram program;
  MainWindow& frame = program.start();
  ASSERT_FALSE(frame.saveProjectButton()->isEnabled());
  program.onDialog = [&](QDialog& d) {
    auto& dialog = dynamic_cast<PageSetupDialog&>(d);
    ASSERT_TRUE(test::AssembledProgram::activate(dialog));
    QTest::mouseClick(dialog.topMarginBox(), Qt::LeftButton);
    retype("7");
    QTest::mouseClick(dialog.rowsBox(), Qt::LeftButton);
    retype("5");
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
  };
  program.clickMenu("File", "Page Setup");
  EXPECT_EQ(frame.windowTitle(), "New Project *");
  ASSERT_TRUE(frame.saveProjectButton()->isEnabled());

  const QString target = test::dataFolder() + "/sheet.tri";
  program.recorder.fileNames = {target};
  QTest::mouseClick(frame.saveProjectButton(), Qt::LeftButton);
  EXPECT_EQ(frame.windowTitle(), target);
  program.stop();

  Database saved;
  saved.open(target, Database::Mode::ReadOnly);
  Recordset row = saved.query(R"(SELECT "Top Margin", "Rows" FROM "Page Layout")");
  ASSERT_EQ(row.recordCount(), 1);
  EXPECT_NEAR(row.at(0, 0).toDouble(), 7 * 56.7, 1e-6);
  EXPECT_EQ(row.at(0, 1).toInt(), 5);
}

TEST(MainWindowInput, PageSetupLeftUnchangedKeepsTheProjectUnmodified) {
  test::AssembledProgram program;
  MainWindow& frame = program.start();
  program.onDialog = [&](QDialog& d) { QTest::mouseClick(dynamic_cast<PageSetupDialog&>(d).okButton(), Qt::LeftButton); };
  program.clickMenu("File", "Page Setup");
  EXPECT_EQ(program.recorder.dialogs.filter("PageSetupDialog").size(), 1);
  EXPECT_EQ(frame.windowTitle(), "New Project");
  EXPECT_FALSE(frame.saveProjectButton()->isEnabled());
}

TEST(MainWindowInput, FontChooserShowsPlainNamesAndKeepsASubstitutedFont) {
  ASSERT_TRUE(test::fontInstalled("Arial"));
  const std::optional<QString> drawnBy = ResolveFontFamily("Arial");
  ASSERT_TRUE(drawnBy.has_value());
  // The list as this system gives it, with a family that two foundries make,
  // handed to every property dialog the designer opens.
  PropertyDialogServices services;
  services.screenFonts = [] {
    QStringList names = QFontDatabase::families();
    names << "C059 [UKWN]" << "C059 [URW]";
    return names;
  };
  test::AssembledProgram program;
  program.services.makeDesigner = [services](MainWindow& window) {
    std::unique_ptr<DesignerWindow> made = makeLabelDesigner(window);
    DesignerDialogHooks& dialogs = qobject_cast<LabelDesigner*>(made->widget())->dialogs;
    dialogs.create = [create = dialogs.create, services](DesignerDialog which, QWidget* parent) {
      std::unique_ptr<QDialog> dialog = create(which, parent);
      if (auto* properties = qobject_cast<PropertyDialog*>(dialog.get())) {
        PropertyDialogServices given = services;
        given.project = properties->services().project;
        properties->setServices(given);
      }
      return dialog;
    };
    return made;
  };
  MainWindow& frame = program.start();
  QTest::mouseClick(frame.addTextButton(), Qt::LeftButton);
  QString highlighted, boxAfterTab, previewAfterTab;
  QStringList listed;
  program.onDialog = [&](QDialog& d) {
    auto& dialog = dynamic_cast<TextPropertiesDialog&>(d);
    ASSERT_TRUE(test::AssembledProgram::activate(dialog));
    QTabBar* tabs = dialog.propertyTabs()->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
    FontChooser& fonts = *dialog.fontChooser();
    for (int r = 0; r < fonts.fontList()->count(); ++r) listed << fonts.fontList()->item(r)->text();
    QTest::mouseClick(fonts.fontNameBox(), Qt::LeftButton);
    retype("Arial");
    highlighted = fonts.fontList()->currentItem() ? fonts.fontList()->currentItem()->text() : QString();
    QTest::keyClick(test::AssembledProgram::focused(), Qt::Key_Tab);
    boxAfterTab = fonts.fontNameBox()->text();
    previewAfterTab = static_cast<TextItem*>(program.designer()->itemPreview(ItemKind::Text))->fontName();
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
  };
  program.clickMenu("Edit", "Properties");
  EXPECT_TRUE(listed.filter(" [").isEmpty()) << listed.filter(" [").join(", ").toStdString();
  EXPECT_EQ(listed.count("C059"), 1);
  EXPECT_EQ(highlighted, drawnBy->section(" [", 0, 0));
  EXPECT_EQ(boxAfterTab, "Arial");
  EXPECT_EQ(previewAfterTab, "Arial");
  auto* item = dynamic_cast<TextItem*>(program.designer()->selection().item());
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->fontName(), "Arial");
  EXPECT_TRUE(reportWindows(program.recorder).isEmpty());
}

// The first start's update question answered from the keyboard: Return
// presses OK on the choice shown, Escape leaves it to be asked again.
TEST(MainWindowInput, FirstStartUpdateQuestionTakesReturn) {
  struct Case {
    const char* what;
    std::vector<Qt::Key> keys;
    QString stored;
  };
  const Case cases[] = {
      {"Return", {Qt::Key_Return}, "0"},
      {"Down, Return", {Qt::Key_Down, Qt::Key_Return}, "1"},
      {"Escape", {Qt::Key_Escape}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::AssembledProgram program;
    writeSetting("Check", "Updates", "");
    // A check the answer allows finds no server.
    writeSetting(kWebServerSection, kWebServerKey, "http://127.0.0.1:1");
    bool closed = false;
    program.onDialog = [&](QDialog& d) {
      auto& question = dynamic_cast<UpdateCheckDialog&>(d);
      ASSERT_TRUE(test::AssembledProgram::activate(question));
      for (const Qt::Key key : c.keys) QTest::keyClick(test::AssembledProgram::focused(), key);
      closed = QTest::qWaitFor([&] { return !question.isVisible(); }, 5000);
    };
    program.start();
    EXPECT_EQ(program.recorder.dialogs.filter("UpdateCheckDialog").size(), 1);
    EXPECT_TRUE(closed);
    EXPECT_EQ(readSetting("Check", "Updates", "unset"), c.stored);
    program.stop();
  }
}

TEST(MainWindowInput, FirstStartUpdateQuestionShowsItsChoicesInFull) {
  test::AssembledProgram program;
  writeSetting("Check", "Updates", "");
  QStringList cut;
  program.onDialog = [&](QDialog& d) {
    auto& question = dynamic_cast<UpdateCheckDialog&>(d);
    QComboBox* box = question.checkChoiceBox;
    EXPECT_LE(box->geometry().right(), question.width());
    EXPECT_LE(question.okButton->geometry().right(), question.width());
    for (int i = 0; i < box->count(); ++i) {
      QStyleOptionComboBox option;
      option.initFrom(box);
      option.currentText = box->itemText(i);
      const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
      if (field.width() < box->fontMetrics().horizontalAdvance(box->itemText(i))) cut << box->itemText(i);
    }
    question.close();
  };
  program.start();
  EXPECT_EQ(program.recorder.dialogs.filter("UpdateCheckDialog").size(), 1);
  EXPECT_TRUE(cut.isEmpty()) << cut.join(" | ").toStdString();
}

}  // namespace
}  // namespace lorvane
