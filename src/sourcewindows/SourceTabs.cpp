/*
 * Builds the connection dialog's four source pages (text file, workbook, Access, ODBC) and the
 * table that gives each connection kind its page and tab caption. Each page's build places its
 * widgets in twips and connects their signals with the page as context; most handlers run through
 * `handle`, which reports errors, and call the dialog's autoSave, then previewRefresh. A page's
 * save reads its widgets into a DBConnectionRow or fails with a message, and load shows a stored
 * row again, so save reads back what load shows. The ODBC page also keeps what load showed and
 * whether the user picked a source or table, so noteUsersChoice can record which parts of the
 * connection the user chose. The dialog's widget accessors find a page by its dynamic type on
 * every call.
 */
#include "sourcewindows/SourceTabs.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <QTabWidget>
#include <QTextDocument>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <stdexcept>

#include "base/CommonUtils.h"
#include "base/ErrorReporter.h"
#include "windowkit/ThemeColours.h"
#include "datasource/engine/DataImport.h"
#include "datasource/odbc/OdbcConnectionString.h"
#include "sourcewindows/OdbcSourcePicker.h"
#include "datasource/engine/SourceConsent.h"
#include "sourcewindows/SourceLists.h"
#include "windowkit/Prompt.h"
#include "platform/Database.h"
#include "platform/Twips.h"
#include "store/ProjectFileNames.h"
#include "web/FormLayout.h"
#include "windowkit/WindowSetup.h"

namespace lorvane {

namespace {

using Delimiter = DataSourceDialog::Delimiter;

// A delimiter option: the chosen one is filled in the desktop's selection
// colour, made to stand out at least 3 times from the other options (whose
// faces a style shades up to a third lighter or darker than the button
// colour) and from the dialog around them, light desktop or dark.
class DelimiterButton : public QPushButton {
 public:
  // Checkable, so the exclusive QButtonGroup can keep one option checked; unchecked options keep
  // the style's own painting.
  DelimiterButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent) { setCheckable(true); }

  // The colour the chosen option is filled with.
  QColor chosenFill() const {
    const QPalette& p = palette();
    const QColor face = p.color(QPalette::Button);
    // MarkColour is given the highlight colour and the three colours it has to stand apart from:
    // the button face 30% lighter (lighter(130)), 30% darker (darker(130)), and the window colour
    // behind the group.
    return MarkColour(p.color(QPalette::Highlight), {face.lighter(130), face.darker(130), p.color(QPalette::Window)});
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    // An unchecked option is painted wholly by the base class.
    if (!isChecked()) return QPushButton::paintEvent(event);
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // The bevel is drawn first, so the fill, inset 2 pixels on each side, leaves the button's
    // frame showing around it.
    painter.drawControl(QStyle::CE_PushButtonBevel, option);
    const QColor fill = chosenFill();
    painter.fillRect(rect().adjusted(2, 2, -2, -2), fill);
    // The label colour is changed on the copied style option only, so the widget's own palette
    // stays as it was for later paints.
    option.palette.setColor(QPalette::ButtonText, ReadableText(fill, palette().color(QPalette::HighlightedText)));
    painter.drawControl(QStyle::CE_PushButtonLabel, option);
    if (hasFocus()) {
      QStyleOptionFocusRect focus;
      focus.initFrom(this);
      // The focus rectangle sits 4 pixels in, inside the filled area, and is told the fill is its
      // background so the style can draw it to contrast with that colour.
      focus.rect = rect().adjusted(4, 4, -4, -4);
      focus.backgroundColor = fill;
      painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
  }
};

// Text files above this size are taken only after a question.
constexpr qint64 kLargeTextFile = 500000;
// The message given by each file page's save when its path does not name an existing file.
constexpr const char* kNoFile = "Please Enter a Valid File Location";

// Only blanks, not tabs or line breaks.
QString trimSpaces(const QString& s) {
  // Example: "  a\t " keeps "a\t", because the back scan stops at the tab; a string of blanks only
  // gives an empty string, since b meets e.
  qsizetype b = 0, e = s.size();
  while (b < e && s[b] == ' ') ++b;
  while (e > b && s[e - 1] == ' ') --e;
  return s.mid(b, e - b);
}

// The label is `width` twips wide (1300 unless given), widened to its text's advance plus 2 pixels
// when that is larger; its height is always 300 twips.
QLabel* label(QWidget* parent, const QString& text, double left, double top, double width = 1300) {
  auto* l = new QLabel(text, parent);
  // At least as wide as its text in the font it is shown in.
  const double needed = ScreenPixelsToTwips(l->fontMetrics().horizontalAdvance(text) + 2);
  PlaceInTwips(l, left, top, std::max(width, needed), 300);
  return l;
}

// Returns the widget it was given, so creating, naming and placing fit in one expression.
template <typename T>
T* named(T* widget, const char* name) {
  widget->setObjectName(name);
  return widget;
}

// Read-only, so the path changes only from code, as the Browse handlers do through the dialog's
// takeFile; the base colour set below marks the box as one the user does not type in.
QLineEdit* locationBox(QWidget* parent, const char* name) {
  auto* box = named(new QLineEdit(parent), name);
  box->setReadOnly(true);
  QPalette palette = box->palette();
  SetSurface(palette, QPalette::Base, SurfaceColour(ColourFromBgr(0x00E0E0E0)));
  box->setPalette(palette);
  return box;
}

// A caption and, right of it, the box it names.
template <typename T>
T* captioned(QWidget* parent, const QString& caption, double captionLeft, double captionTop, const char* name,
             double left, double top, double width) {
  // The caption is placed at its own coordinates, and the box gets the standard 330-twip height.
  label(parent, caption, captionLeft, captionTop);
  auto* box = named(new T(parent), name);
  PlaceInTwips(box, left, top, width, 330);
  return box;
}

// The "File Location :" row: a grey location box and its "Browse" button.
QLineEdit* fileRow(QWidget* parent, double left, double top, const char* boxName, QPushButton*& browseButton,
                   const char* buttonName) {
  // The caption sits 30 twips below the box's top.
  const QLabel* caption = label(parent, "File Location :", left, top + 30);
  // The box starts after the caption, in a wide system font too, and keeps
  // its right edge.
  const double shift = std::max(0.0, ScreenPixelsToTwips(caption->width()) + 40 - 1340);
  QLineEdit* box = locationBox(parent, boxName);
  // Example: a caption 1400 twips wide gives shift = 1400 + 40 - 1340 = 100, so the box starts at
  // left + 1440 and is 5400 wide, ending at left + 6840 as before, 100 twips short of the Browse
  // button at left + 6940. A caption of 1300 twips or less gives a shift of 0.
  PlaceInTwips(box, left + 1340 + shift, top, 5500 - shift, 330);
  browseButton = named(new QPushButton("Browse", parent), buttonName);
  PlaceInTwips(browseButton, left + 6940, top - 15, 1200, 360);
  return box;
}

// Two pages in a tab box; the first page shown by default.
QTabWidget* pagedBox(QWidget* parent, const char* name, double left, double top, double width, double height,
                     QWidget* first, const QString& firstTitle, QWidget* second, const QString& secondTitle) {
  // The first page is index 0 and the second index 1; save, load and the tab handlers use these
  // indices to tell table from SQL and DSN from connection string.
  auto* tabs = named(new QTabWidget(parent), name);
  PlaceInTwips(tabs, left, top, width, height);
  tabs->addTab(first, firstTitle);
  tabs->addTab(second, secondTitle);
  return tabs;
}

// A page holding one multi-line box, which fills it within a small margin:
// the page is what its tab box leaves below the tabs, less in a font with
// taller captions, and the box keeps inside it.
QWidget* textPage(QPlainTextEdit*& box, const char* name) {
  // Created without a parent; addTab reparents the page into the tab box, which then owns it.
  auto* page = new QWidget;
  box = named(new QPlainTextEdit(page), name);
  auto* layout = new QVBoxLayout(page);
  // A 60-twip margin, converted to pixels; the layout keeps the box sized to the page when the tab
  // box resizes it.
  const int margin = ScreenPixels(60);
  layout->setContentsMargins(margin, margin, margin, margin);
  layout->addWidget(box);
  return page;
}

// A page holding the "Table :" list.
QWidget* tablePage(QComboBox*& box, const char* name, double width) {
  auto* page = new QWidget;
  // The list sits 30 twips above its caption so their text lines up.
  box = captioned<QComboBox>(page, "Table :", 120, 190, name, 1340, 160, width);
  return page;
}

void setPlainText(QPlainTextEdit* box, const QString& text) {
  // Setting only on a real change avoids firing textChanged, whose handlers save or clear the
  // grid. It also keeps the undo history, which setPlainText would clear and which the ODBC page
  // reads to spot edits.
  if (box->toPlainText() != text) box->setPlainText(text);
}

// Only spaces count as blank: a text of one tab is not blank.
bool isBlank(const QString& text) { return trimSpaces(text).isEmpty(); }

// Sets `errorText` when the choice is missing; true then.
bool missing(bool isMissing, const char* message, QString& errorText) {
  // errorText is left alone when nothing is missing. Callers chain checks with ||, so the first
  // missing choice's message is the one returned.
  if (isMissing) errorText = message;
  return isMissing;
}

// What a database tab reads from its "Table" and "SQL" pages: the listed
// table of kind `tableKind`, or the SQL text.
bool readTableSource(const SourcePages& pages, TableSourceKind tableKind, const char* noTable, const char* noSql,
                     DBConnectionRow& row, QString& errorText) {
  // Index 0 is the table page; the blank test trims spaces, but the stored text is the untrimmed
  // one.
  if (pages.tabs->currentIndex() == 0) {
    if (missing(isBlank(pages.tableBox->currentText()), noTable, errorText)) return false;
    row.TableSourceType = tableKind;
    row.TableSource = pages.tableBox->currentText();
  } else {
    if (missing(isBlank(pages.sqlBox->toPlainText()), noSql, errorText)) return false;
    row.TableSourceType = TableSourceKind::Sql;
    row.TableSource = pages.sqlBox->toPlainText();
  }
  return true;
}

// Shows a stored table source on its page: the list from its cache
// (`connectionType`'s) with the table chosen, or the SQL text.
void restoreTableSource(Database* projectDb, const SourcePages& pages, ConnectionKind connectionType, bool fromTable,
                        const QString& source) {
  // The page is switched before it is filled, so the shown page matches the stored kind.
  pages.tabs->setCurrentIndex(fromTable ? 0 : 1);
  if (fromTable)
    restoreSourceList(projectDb, connectionType, pages.tableBox, source);
  else
    setPlainText(pages.sqlBox, source);
}

// Runs a handler, reporting an unexpected error under its name.
template <typename F>
void handle(const char* procedure, F&& body) {
  // Errors from `body` are reported under the class name "DataSourceDialog" and the given
  // procedure name.
  guarded(procedure, "DataSourceDialog", std::forward<F>(body));
}

// A handler that saves the connection and shows its rows again.
auto saveAndPreview(DataSourceDialog& dialog, const char* procedure) {
  // The dialog is captured by reference and the procedure name by pointer, so both must outlive
  // the connection; callers pass the page's dialog_ and string literals.
  return [&dialog, procedure] {
    handle(procedure, [&dialog] {
      dialog.autoSave();
      dialog.previewRefresh();
    });
  };
}

// Runs `run` when the list's choice changes to an entry.
void onChosen(QComboBox* list, QObject* context, std::function<void()> run) {
  // A cleared list emits index -1, which runs nothing, so emptying the list does not save or
  // preview.
  QObject::connect(list, &QComboBox::currentIndexChanged, context, [run = std::move(run)](int index) {
    if (index >= 0) run();
  });
}

}  // namespace

// ---- "Text File" -----------------------------------------------------------

void TextFileTab::build(QWidget* page) {
  // The frame holds the file row, placed 60 twips into the frame.
  browseFrame = named(new QFrame(page), "browseFrame");
  PlaceInTwips(browseFrame, 60, 100, 8300, 500);
  fileBox = fileRow(browseFrame, 60, 60, "textFileBox", browseButton, "browseTextFileButton");
  browseButton->setToolTip("Browse for a Textfile");

  auto* frame = new QGroupBox("Choose Delimiter that Separates your Fields", page);
  PlaceInTwips(frame, 120, 700, 8200, 1000);
  // The group is a plain QObject, not a widget, so it is parented to the dialog, which owns it.
  delimiterGroup = new QButtonGroup(&dialog_);
  delimiterGroup->setExclusive(true);
  // Captions are indexed by Delimiter value: the loop gives each button the id of its value, from
  // 0 through Other, so checkedId maps straight back to a Delimiter.
  const char* captions[] = {"Comma", "Tab", "Semicolon", "Space", "Other :"};
  for (int i = 0; i <= static_cast<int>(Delimiter::Other); ++i) {
    auto* option = new DelimiterButton(captions[i], frame);
    option->setObjectName(QString("delimiterButton%1").arg(i));
    // Options are 1300 twips apart: Other, at index 4, spans 5320 to 6520, just left of its entry
    // box at 6700.
    PlaceInTwips(option, 120 + i * 1300, 400, 1200, 400);
    delimiterGroup->addButton(option, i);
  }
  otherDelimiterBox = named(new QLineEdit(frame), "otherDelimiterBox");
  otherDelimiterBox->setMaxLength(2);
  PlaceInTwips(otherDelimiterBox, 6700, 430, 600, 330);
  firstRowNamesBox = named(new QCheckBox("First Row Contains Field Names", page), "textFirstRowNamesBox");
  PlaceInTwips(firstRowNamesBox, 120, 1850, 4000, 300);

  // idToggled fires for the option turned off and the one turned on; only the latter is handled,
  // so one choice runs delimiterChosen once.
  connect(delimiterGroup, &QButtonGroup::idToggled, this, [this](int id, bool on) {
    if (on) delimiterChosen(static_cast<Delimiter>(id));
  });
  connect(otherDelimiterBox, &QLineEdit::textChanged, this, [this] { otherDelimiterEdited(); });
  connect(firstRowNamesBox, &QCheckBox::toggled, this, saveAndPreview(dialog_, "textFirstRowNamesToggled"));
  connect(browseButton, &QPushButton::clicked, this, [this] { browseFile(); });
}

bool TextFileTab::save(DBConnectionRow& row, QString& errorText) {
  if (missing(!fileExists(fileBox->text()), kNoFile, errorText)) return false;
  row.DataSource = fileBox->text();
  // Indices 0 to 3 match Comma, Tab, Semicolon and Space.
  const char* const fixed[] = {",", "\t", ";", " "};
  const int option = delimiterGroup->checkedId();
  const int other = static_cast<int>(Delimiter::Other);
  // Example: checkedId -1 (nothing checked) stores "", 1 stores "\t", and 4 (Other) stores the
  // Other box's text as typed.
  row.Delimiter = option >= 0 && option < other ? QString(fixed[option])
                  : option == other            ? otherDelimiterBox->text()
                                               : "";
  row.FirstRowFieldNames = firstRowNamesBox->isChecked();
  return true;
}

void TextFileTab::load(const DBConnectionRow& row) {
  fileBox->setText(row.DataSource);
  // Any other stored text, including an empty one, maps to Other, and that text goes into the
  // Other box; an empty delimiter shows Other checked with an empty box.
  const Delimiter option = row.Delimiter == ","    ? Delimiter::Comma
                           : row.Delimiter == "\t" ? Delimiter::Tab
                           : row.Delimiter == ";"  ? Delimiter::Semicolon
                           : row.Delimiter == " "  ? Delimiter::Space
                                                   : Delimiter::Other;
  // Checking the button goes through the group's idToggled handler, the same as a click.
  delimiterGroup->button(static_cast<int>(option))->setChecked(true);
  if (option == Delimiter::Other) otherDelimiterBox->setText(row.Delimiter);
  firstRowNamesBox->setChecked(row.FirstRowFieldNames);
}

void TextFileTab::browseFile() {
  handle("browseTextFile", [this] {
    const QString path = dialog_.browse("Text (*.txt *.csv)");
    // A cancelled dialog or the same file again changes nothing.
    if (path.isEmpty() || path == fileBox->text()) return;
    // QFileInfo::size is in bytes, so a file of more than 500000 bytes asks first; any answer
    // other than Yes keeps the old file.
    const bool large = QFileInfo(path).size() > kLargeTextFile;
    if (large && showMessageBox("This is a very large file and could affect the performance of the software \r\n"
                                "depending on your system resources, are you sure you want to continue",
                                MessageButtons::YesNo, MessageIcon::Question) != MessageAnswer::Yes)
      return;
    // The path goes into the box before autoSave, because save reads the path from fileBox.
    dialog_.takeFile(fileBox, path);
    dialog_.autoSave();
    dialog_.previewRefresh();
  });
}

void TextFileTab::delimiterChosen(Delimiter delimiter) {
  handle("delimiterChosen", [this, delimiter] {
    // The caret moves to the Other box only while the dialog is shown, so a check made before it
    // appears does not take focus.
    if (delimiter == Delimiter::Other && dialog_.isVisible()) otherDelimiterBox->setFocus();
    dialog_.autoSave();
    dialog_.previewRefresh();
  });
}

void TextFileTab::otherDelimiterEdited() {
  handle("otherDelimiterEdited", [this] {
    // Typing in the Other box chooses Other; if Other was not checked yet, the group's handler
    // runs delimiterChosen as well.
    delimiterGroup->button(static_cast<int>(Delimiter::Other))->setChecked(true);
    dialog_.autoSave();
    dialog_.previewRefresh();
  });
}

// ---- "MS Excel" ------------------------------------------------------------

void WorkbookTab::build(QWidget* page) {
  // The file row's top is 160 twips down the page, 100 lower than the text page's framed row.
  fileBox = fileRow(page, 120, 160, "workbookFileBox", browseButton, "browseWorkbookButton");
  sheetBox = captioned<QComboBox>(page, "Sheet :", 120, 700, "sheetBox", 1460, 660, 4000);
  firstRowNamesBox = named(new QCheckBox("First Row Contains Field Names", page), "sheetFirstRowNamesBox");
  PlaceInTwips(firstRowNamesBox, 1460, 1200, 4000, 300);

  connect(firstRowNamesBox, &QCheckBox::toggled, this, saveAndPreview(dialog_, "sheetFirstRowNamesToggled"));
  // Picking a sheet, but not clearing the list, saves and refreshes the preview.
  onChosen(sheetBox, this, saveAndPreview(dialog_, "sheetChosen"));
  connect(browseButton, &QPushButton::clicked, this, [this] { browseFile(); });
}

bool WorkbookTab::save(DBConnectionRow& row, QString& errorText) {
  // The file is checked first, so a missing file's message wins over a missing sheet's.
  if (missing(!fileExists(fileBox->text()), kNoFile, errorText) ||
      missing(sheetBox->currentText().isEmpty(), "Please Select a Valid Sheet.", errorText))
    return false;
  row.DataSource = fileBox->text();
  row.TableSource = sheetBox->currentText();
  row.FirstRowFieldNames = firstRowNamesBox->isChecked();
  return true;
}

void WorkbookTab::load(const DBConnectionRow& row) {
  fileBox->setText(row.DataSource);
  // The sheet list is restored from the workbook kind's cache, with the stored sheet chosen.
  restoreSourceList(dialog_.projectDb(), ConnectionKind::Workbook, sheetBox, row.TableSource);
  firstRowNamesBox->setChecked(row.FirstRowFieldNames);
}

void WorkbookTab::browseFile() {
  handle("browseWorkbook", [this] {
    const QString path = dialog_.browse("MS Excel (*.xls *.xlsx)");
    if (path.isEmpty()) return;
    // A new file is taken and saved before the list is refilled; choosing the same file again only
    // refills the sheet list.
    if (path != fileBox->text()) {
      dialog_.takeFile(fileBox, path);
      dialog_.autoSave();
    }
    fillSheetList(dialog_.projectDb(), path, sheetBox);
  });
}

// ---- "MS Access 97-2003" ---------------------------------------------------

void AccessTab::build(QWidget* page) {
  fileBox = fileRow(page, 120, 160, "accessFileBox", browseButton, "browseAccessFileButton");
  passwordBox = captioned<QLineEdit>(page, "Password :", 120, 640, "accessPasswordBox", 1460, 610, 2500);
  passwordBox->setEchoMode(QLineEdit::Password);
  connectButton = named(new QPushButton("Connect", page), "accessConnectButton");
  PlaceInTwips(connectButton, 4100, 595, 1200, 360);
  // Index 0 is the "Table / Query" page and index 1 the SQL page.
  pages.tabs = pagedBox(page, "accessSourceTabs", 120, 1050, 8200, 1900,
                        tablePage(pages.tableBox, "accessTableBox", 5000), "Table / Query",
                        textPage(pages.sqlBox, "accessSqlBox"), "SQL");

  onChosen(pages.tableBox, this, saveAndPreview(dialog_, "accessTableChosen"));
  // A text box's change handler runs only when its text really changed.
  connect(pages.sqlBox, &QPlainTextEdit::textChanged, this,
          [this] { handle("accessSqlEdited", [this] { dialog_.autoSave(); }); });
  connect(pages.tabs, &QTabWidget::currentChanged, this, [this] { sourceTabChanged(); });
  connect(browseButton, &QPushButton::clicked, this, [this] { browseFile(); });
  connect(connectButton, &QPushButton::clicked, this, [this] { connectFile(); });
}

bool AccessTab::save(DBConnectionRow& row, QString& errorText) {
  // An Access object name never starts with a blank, so a blank name is an
  // empty one.
  if (missing(!fileExists(fileBox->text()), kNoFile, errorText) ||
      !readTableSource(pages, static_cast<TableSourceKind>(pages.tableBox->currentData().toInt()),
                       "Please Select a Valid Field or Query.", "Please enter Valid SQL", row, errorText))
    return false;
  row.DataSource = fileBox->text();
  row.Password = passwordBox->text();
  return true;
}

void AccessTab::load(const DBConnectionRow& row) {
  fileBox->setText(row.DataSource);
  passwordBox->setText(row.Password);
  // A stored None leaves both source pages as they were; any kind other than Sql restores the
  // list.
  if (row.TableSourceType != TableSourceKind::None)
    restoreTableSource(dialog_.projectDb(), pages, ConnectionKind::Access, row.TableSourceType != TableSourceKind::Sql,
                       row.TableSource);
}

bool AccessTab::enterPressed(QWidget* focus) {
  // Enter in the password box runs Connect and is used up; anywhere else the dialog handles the
  // key.
  if (!focus || focus != passwordBox) return false;
  connectFile();
  return true;
}

void AccessTab::browseFile() {
  handle("browseAccessFile", [this] {
    const QString path = dialog_.browse("MS Access (*.mdb *.accdb)");
    if (path.isEmpty() || path == fileBox->text()) return;
    {
      // The blocker only spans the braces, so clearing the old file's tables runs no list handler,
      // while takeFile's signals still go through.
      const QSignalBlocker quiet(pages.tableBox);
      pages.tableBox->clear();
    }
    dialog_.takeFile(fileBox, path);
  });
}

void AccessTab::connectFile() {
  handle("connectAccess", [this] {
    // The table list is filled from the file and password now in the boxes, then the connection is
    // saved.
    fillAccessTableList(dialog_.projectDb(), fileBox->text(), passwordBox->text(), pages.tableBox);
    dialog_.autoSave();
  });
}

void AccessTab::sourceTabChanged() {
  handle("accessSourceTabChanged", [this] {
    // Only a switch to the table page acts; switching to the SQL page does nothing.
    if (pages.tabs->currentIndex() != 0) return;
    dialog_.autoSave();
    // The question comes only when the SQL text is not blank; clearing it fires the SQL box's
    // textChanged, which saves again.
    if (!trimSpaces(pages.sqlBox->toPlainText()).isEmpty() &&
        showMessageBox("Do you want to clear the SQL Text?", MessageButtons::YesNo, MessageIcon::Question) ==
            MessageAnswer::Yes)
      pages.sqlBox->clear();
  });
}

// ---- "ODBC / DSN" ----------------------------------------------------------

void OdbcTab::build(QWidget* page) {
  auto* dsnPage = new QWidget;
  // Three rows close together, so that all of them fit in the tab page.
  dsnBox = captioned<QLineEdit>(dsnPage, "DSN :", 120, 75, "dsnBox", 1340, 45, 3000);
  chooseDsnButton = named(new QPushButton("..", dsnPage), "chooseDsnButton");
  PlaceInTwips(chooseDsnButton, 4400, 30, 450, 350);
  userBox = captioned<QLineEdit>(dsnPage, "Username :", 120, 435, "dsnUserBox", 1340, 405, 3000);
  passwordBox = captioned<QLineEdit>(dsnPage, "Password :", 120, 795, "dsnPasswordBox", 1340, 765, 3000);
  passwordBox->setEchoMode(QLineEdit::Password);
  // Index 0 is the DSN page and index 1 the custom connection string.
  connectionTabs = pagedBox(page, "odbcConnectionTabs", 120, 60, 8200, 1700, dsnPage, "ODBC DSN",
                            textPage(connectionStringBox, "connectionStringBox"),
                            "Custom Connection String");

  pages.tabs = pagedBox(page, "odbcSourceTabs", 120, 1830, 6800, 1150, tablePage(pages.tableBox, "odbcTableBox", 4000),
                        "Table", textPage(pages.sqlBox, "odbcSqlBox"), "SQL");
  connectButton = named(new QPushButton("Connect", page), "odbcConnectButton");
  PlaceInTwips(connectButton, 7050, 1890, 1200, 360);

  onChosen(pages.tableBox, this, saveAndPreview(dialog_, "odbcTableChosen"));
  // Only the user picks an entry (the stored one is selected in silence).
  connect(pages.tableBox, &QComboBox::activated, this, [this] { pickedTable_ = true; });
  connect(pages.sqlBox, &QPlainTextEdit::textChanged, this,
          [this] { handle("odbcSqlEdited", [this] { dialog_.autoSave(); }); });
  // Editing the DSN or the connection string empties the grid without saving.
  connect(dsnBox, &QLineEdit::textChanged, this, [this] { dialog_.clearGrid(); });
  connect(connectionStringBox, &QPlainTextEdit::textChanged, this, [this] { dialog_.clearGrid(); });
  connect(connectButton, &QPushButton::clicked, this, [this] { connectSource(); });
  connect(chooseDsnButton, &QPushButton::clicked, this, [this] { chooseDsn(); });
}

bool OdbcTab::save(DBConnectionRow& row, QString& errorText) {
  if (connectionTabs->currentIndex() == 0) {
    // Unlike the connection string, the DSN is not trimmed before its empty check.
    if (missing(dsnBox->text().isEmpty(), "Please Enter a Valid DSN.", errorText)) return false;
    row.DataSource = dsnBox->text();
    row.Username = userBox->text();
    row.Password = passwordBox->text();
  } else {
    if (missing(isBlank(connectionStringBox->toPlainText()), "Please Enter a Valid Connection String.", errorText))
      return false;
    row.ConnectionString = connectionStringBox->toPlainText();
    // Checked as the import will read it, a relative database in the
    // project's folder.
    const QString file = projectFile();
    // The check is given the system's ODBC registry and the folder of the open project, or an
    // empty folder when none is open. errorText is overwritten even when the refusal is empty, and
    // any refusal fails the save.
    errorText = CheckOdbcConnectionString(row.ConnectionString, SystemOdbcRegistry(),
                                          file.isEmpty() ? QString() : projectFolderOf(file))
                    .refusal;
    if (!errorText.isEmpty()) return false;
  }
  // Entries of the ODBC list are always stored as tables.
  return readTableSource(pages, TableSourceKind::Table, "Please Select a Valid Table", "Please Enter Valid SQL", row,
                         errorText);
}

OdbcTab::Shown OdbcTab::shownOf(const DBConnectionRow& row) {
  // The connection string as it is read: tidying it in the box, or the
  // double quotes the import takes out, change nothing.
  QString typed = row.ConnectionString;
  typed.remove('"').remove('\r').remove('\n');
  // Example: DSN "Sales", user "u", password "p" gives "dsn\nSales\nu\np"; the string
  // "\"A=1;\"\r\n " loses its quotes and line breaks, then its blanks, giving "string\nA=1;". The
  // prefixes keep a DSN from ever equalling a connection string.
  const QString connection = row.ConnectionString.isEmpty()
                                 ? "dsn\n" + row.DataSource + "\n" + row.Username + "\n" + row.Password
                                 : "string\n" + trimSpaces(typed);
  // The statement is the source kind's number and its text, so a table and SQL text of the same
  // name differ.
  const QString statement = QString::number(static_cast<int>(row.TableSourceType)) + "\n" + row.TableSource;
  return {connection, statement};
}

QString OdbcTab::projectFile() const {
  const Database* db = dialog_.projectDb();
  // Empty when the dialog has no project database or it is closed.
  return db && db->isOpen() ? openProjectFile(*db) : QString();
}

void OdbcTab::noteUsersChoice() {
  handle("noteUsersChoice", [this] {
    // The connection counts even before a table or statement is chosen
    // (the "Connect" that lists the tables).
    DBConnectionRow row;
    row.ConnectionType = ConnectionKind::Odbc;
    QString error;
    // When save fails, for example with no table chosen yet, the row is reset so that fields save
    // filled before failing are dropped, and only the connection shown is kept.
    if (!save(row, error)) {
      row = DBConnectionRow();
      row.ConnectionType = ConnectionKind::Odbc;
      if (connectionTabs->currentIndex() == 0) {
        row.DataSource = dsnBox->text();
        row.Username = userBox->text();
        row.Password = passwordBox->text();
      } else {
        row.ConnectionString = connectionStringBox->toPlainText();
      }
    }
    const Shown now = shownOf(row);
    // A statement the user typed over, even back to what the project
    // brought, is the user's own: the box's undo history tells that it was
    // edited since it was filled.
    const bool editedStatement = pages.tabs->currentIndex() == 1 && pages.sqlBox->document()->isUndoAvailable();
    // The connection counts as the user's when a source was picked or differs from what load
    // showed; the statement when a table was activated, the SQL was edited, or it differs.
    rememberUsersChoice(row, pickedSource_ || now.connection != loaded_.connection,
                        pickedTable_ || editedStatement || now.statement != loaded_.statement, projectFile());
  });
}

void OdbcTab::load(const DBConnectionRow& row) {
  // The shown snapshot is taken before any widget changes, and both picked flags start again for
  // the new row.
  loaded_ = shownOf(row);
  pickedSource_ = pickedTable_ = false;
  // A non-empty connection string chooses the string page and leaves the DSN fields as they were;
  // otherwise the DSN fields are set and the string box is left.
  if (!row.ConnectionString.isEmpty()) {
    connectionTabs->setCurrentIndex(1);
    setPlainText(connectionStringBox, row.ConnectionString);
  } else {
    connectionTabs->setCurrentIndex(0);
    dsnBox->setText(row.DataSource);
    userBox->setText(row.Username);
    passwordBox->setText(row.Password);
  }
  // Only a stored Table restores the list; any other kind, None included, shows its source text on
  // the SQL page.
  restoreTableSource(dialog_.projectDb(), pages, ConnectionKind::Odbc, row.TableSourceType == TableSourceKind::Table,
                     row.TableSource);
  // What the project brought is not an edit of the user's.
  pages.sqlBox->document()->clearUndoRedoStacks();
}

void OdbcTab::focusLeft(QObject* watched) {
  // Leaving the connection string box tidies its text.
  if (watched == connectionStringBox) tidyConnectionString();
}

void OdbcTab::connectSource() {
  handle("connectOdbc", [this] {
    OdbcTabSettings tab;
    tab.customString = connectionTabs->currentIndex() == 1;
    tab.connectionString = connectionStringBox->toPlainText();
    tab.dsn = dsnBox->text();
    tab.username = userBox->text();
    tab.password = passwordBox->text();
    // The boxes are read before noteUsersChoice, and the choice is recorded before
    // fillOdbcTableList reads the source.
    noteUsersChoice();
    // A connection the user did not allow changes nothing: Cancel still
    // leaves the project as it was.
    if (fillOdbcTableList(dialog_.projectDb(), tab, pages.tableBox)) dialog_.autoSave();
  });
}

void OdbcTab::chooseDsn() {
  handle("chooseDsn", [this] {
    // The picker is parented to the dialog and runs modally, so its choice is read only after it
    // is closed.
    OdbcSourcePicker picker(&dialog_);
    applyAppIcon(&picker);
    picker.fillSourceList(dsnBox->text());
    runModal(picker);
    // Another source than the box names is the user's pick.
    if (!picker.chosenSource().isEmpty() && picker.chosenSource() != dsnBox->text()) {
      // The flag is set before setText, whose textChanged handler also empties the grid.
      pickedSource_ = true;
      dsnBox->setText(picker.chosenSource());
    }
  });
}

void OdbcTab::tidyConnectionString() {
  handle("tidyConnectionString", [this] {
    QString text = connectionStringBox->toPlainText();
    // A line break in the box is a new-line character here.
    text.remove("\r\n").remove('\n');
    // Example: "\"A=1;\"\r\n" loses its line breaks, then its outer blanks, then one leading and
    // one trailing quote, leaving "A=1;"; each step is written back only when it changed the text.
    setPlainText(connectionStringBox, text);
    text = trimSpaces(text);
    setPlainText(connectionStringBox, text);
    if (text.startsWith('"')) text.remove(0, 1);
    setPlainText(connectionStringBox, text);
    if (text.endsWith('"')) text.chop(1);
    setPlainText(connectionStringBox, text);
  });
}

// ---- the dialog's views of its pages ---------------------------------------

template <typename Tab>
Tab& DataSourceDialog::page() const {
  // Linear search by dynamic type; the first matching page is returned, and a dialog without that
  // page throws logic_error.
  for (const auto& tab : tabs_)
    if (auto* found = dynamic_cast<Tab*>(tab.get())) return *found;
  throw std::logic_error("The connection dialog has no such page.");
}

// Each accessor looks its page up again on every call rather than keeping a pointer.
QFrame* DataSourceDialog::browseFrame() const { return page<TextFileTab>().browseFrame; }
QLineEdit* DataSourceDialog::textFileBox() const { return page<TextFileTab>().fileBox; }
QPushButton* DataSourceDialog::browseTextFileButton() const { return page<TextFileTab>().browseButton; }
QAbstractButton* DataSourceDialog::delimiterButton(Delimiter delimiter) const {
  // Button ids are the Delimiter values given in build; QButtonGroup::button returns null for an
  // id it does not hold.
  return page<TextFileTab>().delimiterGroup->button(static_cast<int>(delimiter));
}
QLineEdit* DataSourceDialog::otherDelimiterBox() const { return page<TextFileTab>().otherDelimiterBox; }
QCheckBox* DataSourceDialog::textFirstRowNamesBox() const { return page<TextFileTab>().firstRowNamesBox; }
QLineEdit* DataSourceDialog::workbookFileBox() const { return page<WorkbookTab>().fileBox; }
QPushButton* DataSourceDialog::browseWorkbookButton() const { return page<WorkbookTab>().browseButton; }
QComboBox* DataSourceDialog::sheetBox() const { return page<WorkbookTab>().sheetBox; }
QCheckBox* DataSourceDialog::sheetFirstRowNamesBox() const { return page<WorkbookTab>().firstRowNamesBox; }
QLineEdit* DataSourceDialog::accessFileBox() const { return page<AccessTab>().fileBox; }
QPushButton* DataSourceDialog::browseAccessFileButton() const { return page<AccessTab>().browseButton; }
QLineEdit* DataSourceDialog::accessPasswordBox() const { return page<AccessTab>().passwordBox; }
QPushButton* DataSourceDialog::accessConnectButton() const { return page<AccessTab>().connectButton; }
QTabWidget* DataSourceDialog::accessSourceTabs() const { return page<AccessTab>().pages.tabs; }
QComboBox* DataSourceDialog::accessTableBox() const { return page<AccessTab>().pages.tableBox; }
QPlainTextEdit* DataSourceDialog::accessSqlBox() const { return page<AccessTab>().pages.sqlBox; }
QTabWidget* DataSourceDialog::odbcConnectionTabs() const { return page<OdbcTab>().connectionTabs; }
QLineEdit* DataSourceDialog::dsnBox() const { return page<OdbcTab>().dsnBox; }
QPushButton* DataSourceDialog::chooseDsnButton() const { return page<OdbcTab>().chooseDsnButton; }
QLineEdit* DataSourceDialog::dsnUserBox() const { return page<OdbcTab>().userBox; }
QLineEdit* DataSourceDialog::dsnPasswordBox() const { return page<OdbcTab>().passwordBox; }
QPlainTextEdit* DataSourceDialog::connectionStringBox() const { return page<OdbcTab>().connectionStringBox; }
QTabWidget* DataSourceDialog::odbcSourceTabs() const { return page<OdbcTab>().pages.tabs; }
QComboBox* DataSourceDialog::odbcTableBox() const { return page<OdbcTab>().pages.tableBox; }
QPlainTextEdit* DataSourceDialog::odbcSqlBox() const { return page<OdbcTab>().pages.sqlBox; }
QPushButton* DataSourceDialog::odbcConnectButton() const { return page<OdbcTab>().connectButton; }

namespace {

// One page for each kind, at its number.
constexpr std::array<SourceTabRow, kConnectionKinds> kTabs{{
    {ConnectionKind::TextFile, "Text File", &makeSourceTab<TextFileTab>},
    {ConnectionKind::Workbook, "MS Excel", &makeSourceTab<WorkbookTab>},
    {ConnectionKind::Access, "MS Access 97-2003", &makeSourceTab<AccessTab>},
    {ConnectionKind::Odbc, "ODBC / DSN", &makeSourceTab<OdbcTab>},
}};
// eachKindAtItsNumber is checked over the table at compile time, and the build fails with this
// message when it is false; the tabs appear in the array's order.
static_assert(eachKindAtItsNumber(kTabs), "Each connection kind needs its page here, at its number");

}  // namespace

// The span views a namespace-scope constant array, so it stays valid for the whole run.
std::span<const SourceTabRow> sourceTabs() { return kTabs; }

}  // namespace lorvane
