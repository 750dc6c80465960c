// Every window of the program on a dark desktop (Fusion with a dark palette)
// and on a light one, and, in further runs of this suite, on a high-density
// screen (QT_SCALE_FACTOR=2) and in Nimbus Sans, a font of taller lines:
// what is written in a window reads against what is actually painted behind
// it, every control lies inside the one holding it, every caption fits its
// control in the window's font, and a button that shows only a picture has
// a tool tip.
//
// With LORVANE_WINDOW_SHOTS=folder each window seen is also saved there as a
// picture, to look at.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSet>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextDocument>
#include <QTreeWidget>
#include <map>
#include <optional>

#include "AssembledProgram.h"
#include "support/Fonts.h"
#include "windowkit/ConfirmBox.h"
#include "windowkit/ProgressPopup.h"
#include "windowkit/ThemeColours.h"
#include "windowkit/ToolButton.h"
#include "designer/SurfaceWidgets.h"
#include "items/LabelSurface.h"
#include "sourcewindows/ColumnPreview.h"
#include "sourcewindows/DataSourceDialog.h"
#include "sourcewindows/OdbcSourcePicker.h"
#include "sourcewindows/SequenceDialog.h"
#include "dialogs/BarcodePropertiesDialog.h"
#include "dialogs/LabelPropertiesDialog.h"
#include "dialogs/PicturePropertiesDialog.h"
#include "dialogs/TextPropertiesDialog.h"
#include "output/PrintOptionsDialog.h"
#include "output/PrinterMetrics.h"
#include "output/SaveAsImage.h"
#include "pagesetup/PageSetupDialog.h"
#include "web/AboutDialog.h"
#include "web/ErrorReportDialog.h"
#include "web/HelpDialog.h"
#include "web/UpdateCheck.h"

namespace lorvane {
namespace {

// The dark palette desktops commonly give Fusion.
QPalette darkPalette() {
  QPalette p;
  const QColor window(53, 53, 53), base(35, 35, 35), text(230, 230, 230), grey(127, 127, 127);
  p.setColor(QPalette::Window, window);
  p.setColor(QPalette::WindowText, text);
  p.setColor(QPalette::Base, base);
  p.setColor(QPalette::AlternateBase, window);
  p.setColor(QPalette::ToolTipBase, QColor(25, 25, 25));
  p.setColor(QPalette::ToolTipText, text);
  p.setColor(QPalette::PlaceholderText, grey);
  p.setColor(QPalette::Text, text);
  p.setColor(QPalette::Button, window);
  p.setColor(QPalette::ButtonText, text);
  p.setColor(QPalette::BrightText, Qt::red);
  p.setColor(QPalette::Light, QColor(80, 80, 80));
  p.setColor(QPalette::Midlight, QColor(66, 66, 66));
  p.setColor(QPalette::Mid, QColor(40, 40, 40));
  p.setColor(QPalette::Dark, QColor(30, 30, 30));
  p.setColor(QPalette::Shadow, QColor(20, 20, 20));
  p.setColor(QPalette::Link, QColor(42, 130, 218));
  p.setColor(QPalette::Highlight, QColor(42, 130, 218));
  p.setColor(QPalette::HighlightedText, Qt::black);
  for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    p.setColor(QPalette::Disabled, role, grey);
  return p;
}

// Fusion with the dark palette for the length of a test.
class DarkDesktop {
 public:
  DarkDesktop() : palette_(QApplication::palette()), style_(QApplication::style()->name()) {
    QApplication::setStyle("Fusion");
    QApplication::setPalette(darkPalette());
  }
  ~DarkDesktop() {
    QApplication::setPalette(palette_);
    QApplication::setStyle(style_);
  }

 private:
  QPalette palette_;
  QString style_;
};

QString nameOf(const QWidget* w) {
  QString name = w->objectName().isEmpty() ? QString() : w->objectName() + " ";
  return name + "(" + w->metaObject()->className() + ")";
}

// How far the most striking pixel of `area` (window pixels) stands out from
// the colour most of the area is painted in: the text's contrast where the
// area holds text.
double contrastIn(const QImage& shot, QRect area, double ratio) {
  area = QRect(area.topLeft() * ratio, area.size() * ratio).intersected(shot.rect());
  if (area.isEmpty()) return 21;
  std::map<QRgb, int> counts;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) ++counts[shot.pixel(x, y)];
  QRgb back = 0;
  int most = -1;
  for (const auto& [colour, n] : counts)
    if (n > most) most = n, back = colour;
  double best = 1;
  for (const auto& [colour, n] : counts) best = std::max(best, ContrastRatio(QColor(back), QColor(colour)));
  return best;
}

// The colour of a button's face: inside its frame, left of a centred
// caption, half way down.
QColor faceOf(QWidget* button) {
  const QImage shot = button->grab().toImage();
  return QColor(shot.pixel(qRound(6 * shot.devicePixelRatio()), shot.height() / 2));
}

// Looks at windows and collects what is wrong with them, once each.
class WindowInspector {
 public:
  void look(QWidget* window, const QString& where) {
    ASSERT_TRUE(window->isVisible()) << where.toStdString();
    QApplication::processEvents();
    const QImage shot = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (const QString folder = qEnvironmentVariable("LORVANE_WINDOW_SHOTS"); !folder.isEmpty()) {
      QString file = where;
      file.replace(QRegularExpression("[^A-Za-z0-9]+"), "-");
      shot.save(QDir(folder).filePath(QString("%1-%2.png").arg(++shots_, 2, 10, QChar('0')).arg(file)));
    }
    // The title names the window in the task bar, the window switcher and
    // a screen reader, even where no title bar shows it.
    if (window->isWindow() && window->windowTitle().trimmed().isEmpty()) fault(where + ": the window has no title");
    const double ratio = window->devicePixelRatioF();
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (QWidget* w : widgets) {
      if (!w->isVisible() || (w != window && w->isWindow()) || w->window() != window) continue;
      const QString name = where + ": " + nameOf(w);
      if (w != window) checkInsideParent(w, name);
      checkCaptions(w, name);
      checkReadable(w, window, shot, ratio, name);
    }
  }

  // A pop-up menu: each entry reads on the menu.
  void lookAtMenu(QMenu* menu, const QString& where) {
    QApplication::processEvents();
    const QImage shot = menu->grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (QAction* a : menu->actions()) {
      if (a->isSeparator() || !a->isVisible()) continue;
      expectReadable(shot, menu->actionGeometry(a).adjusted(2, 1, -2, -1), menu->devicePixelRatioF(), a->isEnabled(),
                     where + " > " + a->text());
    }
  }

  std::vector<QString> faults;

 private:
  void fault(const QString& text) {
    if (!seen_.contains(text)) faults.push_back(text);
    seen_.insert(text);
  }

  static bool insideScrolledContent(const QWidget* w) {
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
      if (auto* area = qobject_cast<const QAbstractScrollArea*>(p)) {
        if (area->viewport()->isAncestorOf(w)) return true;
      }
    return false;
  }

  void checkInsideParent(QWidget* w, const QString& name) {
    if (insideScrolledContent(w)) return;
    const QRect parent = w->parentWidget()->rect();
    if (!parent.contains(w->geometry()))
      fault(name + QString(" at %1,%2 %3x%4 reaches outside %5 (%6x%7)")
                       .arg(w->x())
                       .arg(w->y())
                       .arg(w->width())
                       .arg(w->height())
                       .arg(nameOf(w->parentWidget()))
                       .arg(parent.width())
                       .arg(parent.height()));
  }

  void tooNarrow(const QString& name, const QString& text, int needs, int has) {
    fault(name + QString(" cuts \"%1\": it needs %2 pixels, has %3").arg(text).arg(needs).arg(has));
  }

  void checkCaptions(QWidget* w, const QString& name) {
    const QFontMetrics fm = w->fontMetrics();
    QStyle* style = w->style();
    // A button that shows only a picture says what it does in its tool tip
    // (a check box may have its words beside it).
    if (auto* button = qobject_cast<QAbstractButton*>(w);
        button && !qobject_cast<QCheckBox*>(w) && !qobject_cast<QRadioButton*>(w) && button->text().isEmpty() &&
        button->toolTip().isEmpty() && button->accessibleName().isEmpty())
      fault(name + " has neither a caption nor a tool tip");
    if (auto* label = qobject_cast<QLabel*>(w)) {
      const QString text = label->text();
      if (text.isEmpty() || Qt::mightBeRichText(text) || label->textFormat() == Qt::RichText) return;
      const QRect r = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
      if (label->wordWrap()) {
        const int needs = label->heightForWidth(label->width());
        if (needs > label->height()) fault(name + QString(" cuts \"%1\": wrapped it needs %2 pixels high, has %3")
                                                      .arg(text.left(40)).arg(needs).arg(label->height()));
        return;
      }
      QString shown = text;
      if (label->buddy()) shown.replace(QRegularExpression("&(.)"), "\\1");
      for (const QString& line : shown.split('\n'))
        if (fm.horizontalAdvance(line) > r.width()) tooNarrow(name, line, fm.horizontalAdvance(line), r.width());
      if (fm.height() * (text.count('\n') + 1) > r.height() + 2)
        fault(name + QString(" cuts \"%1\" vertically: %2 pixels high").arg(text).arg(r.height()));
    } else if (auto* check = qobject_cast<QCheckBox*>(w); check || qobject_cast<QRadioButton*>(w)) {
      auto* button = static_cast<QAbstractButton*>(w);
      if (button->text().isEmpty()) return;
      if (button->sizeHint().width() > button->width())
        tooNarrow(name, button->text(), button->sizeHint().width(), button->width());
    } else if (auto* push = qobject_cast<QPushButton*>(w)) {
      if (push->text().isEmpty()) return;
      QStyleOptionButton option;
      option.initFrom(push);
      option.text = push->text();
      const QRect contents = style->subElementRect(QStyle::SE_PushButtonContents, &option, push);
      const int needs = fm.horizontalAdvance(QString(push->text()).remove('&'));
      if (needs > contents.width()) tooNarrow(name, push->text(), needs, contents.width());
      if (fm.height() > contents.height())
        fault(name + QString(" cuts \"%1\" vertically: %2 pixels high").arg(push->text()).arg(contents.height()));
    } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
      if (group->title().isEmpty()) return;
      const int needs = fm.horizontalAdvance(group->title()) + 2 * fm.averageCharWidth();
      if (needs > group->width()) tooNarrow(name, group->title(), needs, group->width());
    } else if (auto* bar = qobject_cast<QTabBar*>(w)) {
      const int space = style->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, bar);
      for (int i = 0; i < bar->count(); ++i) {
        if (!bar->isTabVisible(i)) continue;
        const QRect tab = bar->tabRect(i);
        const int needs = fm.horizontalAdvance(bar->tabText(i)) + space;
        if (tab.right() >= bar->width() || tab.width() < needs) tooNarrow(name, bar->tabText(i), needs, tab.width());
      }
    } else if (auto* header = qobject_cast<QHeaderView*>(w)) {
      const int margin = 2 * style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
      for (int i = 0; i < header->count(); ++i) {
        if (header->isSectionHidden(i) || !header->model()) continue;
        const QString text = header->model()->headerData(i, header->orientation()).toString();
        const int needs = fm.horizontalAdvance(text) + margin;
        if (header->orientation() == Qt::Horizontal && needs > header->sectionSize(i))
          tooNarrow(name + " column " + QString::number(i), text, needs, header->sectionSize(i));
      }
    } else if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
      checkItemTexts(view, name);
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
      if (combo->currentText().isEmpty()) return;
      QStyleOptionComboBox option;
      option.initFrom(combo);
      option.editable = combo->isEditable();
      const QRect field = style->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
      const int needs = fm.horizontalAdvance(combo->currentText());
      if (needs > field.width()) tooNarrow(name, combo->currentText(), needs, field.width());
    }
  }

  // Names in a list, and the column names atop a table, shown in full.
  void checkItemTexts(QAbstractItemView* view, const QString& name) {
    QAbstractItemModel* model = view->model();
    if (!model) return;
    const int margin = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
    // A table's first row names its columns; the values below are the
    // user's data, which may run longer than any column.
    const int rows = qobject_cast<QTableView*>(view) ? 1 : 40;
    for (int row = 0; row < std::min(model->rowCount(), rows); ++row)
      for (int column = 0; column < model->columnCount(); ++column) {
        const QModelIndex index = model->index(row, column);
        const QString text = index.data().toString();
        const QRect cell = view->visualRect(index);
        if (text.isEmpty() || cell.isEmpty()) continue;
        QFont font = view->font();
        if (const QVariant f = index.data(Qt::FontRole); f.isValid()) font = f.value<QFont>();
        const int icon = index.data(Qt::DecorationRole).isValid() ? view->iconSize().width() + 4 : 0;
        const int needs = QFontMetrics(font).horizontalAdvance(text) + margin + icon;
        const int has = std::min(cell.width(), view->viewport()->width() - cell.left());
        if (needs > has) tooNarrow(name + QString(" row %1").arg(row), text, needs, has);
      }
  }

  void checkReadable(QWidget* w, QWidget* window, const QImage& shot, double ratio, const QString& name) {
    if (qobject_cast<ToolButton*>(w)) return;  // pictures drawn for their own face
    const auto spot = [&](const QRect& r, const QString& what, bool enabled) {
      expectReadable(shot, QRect(w->mapTo(window, r.topLeft()), r.size()), ratio, enabled, name + " " + what);
    };
    const bool on = w->isEnabled();
    QStyle* style = w->style();
    if (auto* label = qobject_cast<QLabel*>(w)) {
      if (!label->text().trimmed().isEmpty()) spot(label->contentsRect(), label->text().left(30), on);
    } else if (auto* check = qobject_cast<QCheckBox*>(w)) {
      QStyleOptionButton option;
      option.initFrom(check);
      option.text = check->text();
      if (!check->text().isEmpty())
        spot(style->subElementRect(QStyle::SE_CheckBoxContents, &option, check), check->text(), on);
    } else if (auto* radio = qobject_cast<QRadioButton*>(w)) {
      QStyleOptionButton option;
      option.initFrom(radio);
      option.text = radio->text();
      if (!radio->text().isEmpty())
        spot(style->subElementRect(QStyle::SE_RadioButtonContents, &option, radio), radio->text(), on);
    } else if (auto* push = qobject_cast<QPushButton*>(w)) {
      if (!push->text().isEmpty()) spot(push->rect().adjusted(4, 4, -4, -4), push->text(), on);
    } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
      QStyleOptionGroupBox option;
      option.initFrom(group);
      option.text = group->title();
      option.subControls = QStyle::SC_GroupBoxLabel;
      if (!group->title().isEmpty())
        spot(style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group), group->title(), on);
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
      QStyleOptionComboBox option;
      option.initFrom(combo);
      option.editable = combo->isEditable();
      if (!combo->currentText().isEmpty())
        spot(style->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo),
             combo->currentText(), on);
    } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
      if (!edit->displayText().isEmpty() && !qobject_cast<QComboBox*>(edit->parentWidget()))
        spot(edit->rect().adjusted(2, 2, -2, -2), edit->displayText(), on);
    } else if (auto* text = qobject_cast<QPlainTextEdit*>(w)) {
      if (!text->toPlainText().trimmed().isEmpty()) {
        const QRect viewport = text->viewport()->geometry();
        spot(QRect(viewport.topLeft(), QSize(viewport.width(), std::min(viewport.height(), 3 * w->fontMetrics().height()))),
             text->toPlainText().left(30), on);
      }
    } else if (auto* bar = qobject_cast<QTabBar*>(w)) {
      for (int i = 0; i < bar->count(); ++i)
        if (bar->isTabVisible(i)) spot(bar->tabRect(i).adjusted(3, 3, -3, -3), bar->tabText(i), on);
    } else if (auto* menus = qobject_cast<QMenuBar*>(w)) {
      for (QAction* a : menus->actions())
        if (a->isVisible()) spot(menus->actionGeometry(a), a->text(), on && a->isEnabled());
    } else if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
      QAbstractItemModel* model = view->model();
      for (int row = 0; model && row < std::min(model->rowCount(), 6); ++row) {
        const QModelIndex index = model->index(row, 0);
        const QRect cell = view->visualRect(index).intersected(view->viewport()->rect());
        if (!index.data().toString().trimmed().isEmpty() && !cell.isEmpty())
          spot(QRect(view->viewport()->mapTo(w, cell.topLeft()), cell.size()), index.data().toString(), on);
      }
    } else if (auto* header = qobject_cast<QHeaderView*>(w)) {
      for (int i = 0; header->model() && i < header->count(); ++i) {
        if (header->orientation() != Qt::Horizontal || header->isSectionHidden(i)) continue;
        const QRect section(header->sectionViewportPosition(i), 0, header->sectionSize(i), header->height());
        spot(section.adjusted(2, 2, -2, -2), header->model()->headerData(i, Qt::Horizontal).toString(), on);
      }
    }
  }

  void expectReadable(const QImage& shot, const QRect& area, double ratio, bool enabled, const QString& what) {
    // Greyed text is meant to stand back, yet must still be made out.
    const double needed = enabled ? 3.0 : 1.5;
    const double found = contrastIn(shot, area, ratio);
    if (found < needed) fault(what + QString(": text contrast %1 (needs %2)").arg(found, 0, 'f', 2).arg(needed));
  }

  QSet<QString> seen_;
  int shots_ = 0;
};

// Looks at a window on each of its tabs, tab boxes inside tab pages included,
// clicking each tab as the user does.
void lookOnEveryTab(WindowInspector& inspector, QWidget* window, QWidget* scope, const QString& where) {
  QList<QTabWidget*> direct;
  for (QTabWidget* tabs : scope->findChildren<QTabWidget*>()) {
    QWidget* p = tabs->parentWidget();
    while (p && p != scope && !qobject_cast<QTabWidget*>(p)) p = p->parentWidget();
    if (p == scope && tabs->isVisible()) direct << tabs;
  }
  if (direct.isEmpty()) {
    inspector.look(window, where);
    return;
  }
  for (QTabWidget* tabs : direct) {
    for (int i = 0; i < tabs->count(); ++i) {
      if (!tabs->isTabEnabled(i) || !tabs->isTabVisible(i)) continue;
      QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(i).center());
      QApplication::processEvents();
      if (tabs->currentIndex() != i) tabs->setCurrentIndex(i);  // a tab the program keeps from being left
      lookOnEveryTab(inspector, window, tabs->widget(i), where + " / " + tabs->tabText(i));
    }
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(0).center());
  }
}

std::string report(const std::vector<QString>& faults) {
  QString text;
  for (const QString& f : faults) text += "\n  " + f;
  return text.toStdString();
}

// The test screen is 800 x 600 device pixels, 400 x 300 at a scale of 2: the
// main window gets the room of a desktop screen, which holds the toolbars.
void useWideWindow(MainWindow& frame) {
  frame.showNormal();
  frame.resize(1000, 700);
  QApplication::processEvents();
}

// On a dark desktop, and on the light one the tests otherwise run on.
class WindowLook : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    // A run under a font configuration of its own (WindowFont.* in
    // CMakeLists.txt) names the font the windows must be shown in.
    if (const QString font = qEnvironmentVariable("LORVANE_TEST_WINDOW_FONT"); !font.isEmpty()) {
      ASSERT_TRUE(test::fontInstalled(font));
      const QString shownIn = QFontInfo(QFont("MS Sans Serif")).family();
      ASSERT_TRUE(shownIn.startsWith(font)) << "the windows are shown in " << shownIn.toStdString();
    }
    if (GetParam()) dark.emplace();
  }
  std::optional<DarkDesktop> dark;
  WindowInspector inspector;
};

// The main window with the designer and a barcode, a text and a picture on
// the label, its menus, the property dialog of each and of the label, Page
// Setup, and the connection dialog with its tabs, menu and preview grid.
TEST_P(WindowLook, MainWindowDesignerAndTheirDialogs) {
  test::AssembledProgram program;
  QTemporaryDir rows;
  const QString csv = rows.filePath("rows.csv");
  {
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Country,Postcode,Description of the item\nNew Zealand,6011,A longer text than the column name\n");
  }
  program.recorder.fileNames = {csv};

  QSet<QString> dialogsSeen;
  std::function<void(QDialog&)> onDialog = [&](QDialog& d) {
    const QString name = d.objectName();
    dialogsSeen.insert(name);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d)) << name.toStdString();
    if (auto* connection = qobject_cast<DataSourceDialog*>(&d)) {
      // A text file with its rows in the preview grid, then every tab.
      QTest::mouseClick(connection->findChild<QPushButton*>("browseTextFileButton"), Qt::LeftButton);
      QTest::mouseClick(connection->findChild<QPushButton*>("delimiterButton0"), Qt::LeftButton);
      inspector.look(connection, name + " with rows");
      // The chosen delimiter stands out from the others and from the dialog.
      const QColor chosen = faceOf(connection->findChild<QPushButton*>("delimiterButton0"));
      EXPECT_GE(ContrastRatio(chosen, faceOf(connection->findChild<QPushButton*>("delimiterButton1"))), 3.0);
      EXPECT_GE(ContrastRatio(chosen, connection->palette().color(QPalette::Window)), 3.0);
      lookOnEveryTab(inspector, connection, connection, name);
      QTabWidget* types = connection->findChild<QTabWidget*>("sourceTypeTabs");
      QTest::mouseClick(types->tabBar(), Qt::LeftButton, {}, types->tabBar()->tabRect(0).center());
      QMenuBar* bar = connection->findChild<QMenuBar*>();
      ASSERT_NE(bar, nullptr);
      QAction* tools = bar->actions().value(0);
      QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(tools).center());
      ASSERT_TRUE(QTest::qWaitFor([&] { return tools->menu()->isVisible(); }, 2000));
      inspector.lookAtMenu(tools->menu(), name + " Tools");
      // Its one entry opens the numbering dialog.
      QAction* sequence = tools->menu()->actions().value(0);
      QTest::mouseClick(tools->menu(), Qt::LeftButton, {}, tools->menu()->actionGeometry(sequence).center());
      QTest::qWait(0);
      test::AssembledProgram::closePopups();
    } else {
      lookOnEveryTab(inspector, &d, &d, name);
    }
    // The column preview of a property dialog.
    if (auto* item = qobject_cast<ItemPropertiesDialog*>(&d); item && item->previewButton()->isEnabled())
      QTest::mouseClick(item->previewButton(), Qt::LeftButton);
    d.reject();
  };
  program.onDialog = [&](QDialog& d) { onDialog(d); };

  MainWindow& frame = program.start();
  useWideWindow(frame);
  LabelDesigner* designer = program.designer();
  ASSERT_NE(designer, nullptr);

  // The connection first, so that the property dialogs have columns.
  program.clickMenu("Tools", "Data Source Connection");
  EXPECT_TRUE(dialogsSeen.contains("DataSourceDialog"));
  EXPECT_TRUE(dialogsSeen.contains("SequenceDialog"));

  // The first values of a column, as a property dialog's Preview shows them.
  {
    ColumnPreview preview(program.project().database());
    ASSERT_TRUE(preview.fillValues("Field 3"));
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    inspector.look(&preview, "Column preview");
  }

  for (const QString& add : QStringList{"Add Barcode", "Add Text", "Add Picture"}) {
    for (ToolButton* b : frame.findChildren<ToolButton*>())
      if (b->Caption() == add && b->isVisible()) QTest::mouseClick(b, Qt::LeftButton);
    // Selected with its size boxes and its name in the item selector.
    ASSERT_TRUE(QTest::qWaitFor([&] { return designer->widthSpinner()->isVisible(); }, 3000)) << add.toStdString();
    inspector.look(&frame, "Main window after " + add);
    program.clickMenu("Edit", "Properties");
  }
  EXPECT_TRUE(dialogsSeen.contains("BarcodePropertiesDialog"));
  EXPECT_TRUE(dialogsSeen.contains("TextPropertiesDialog"));
  EXPECT_TRUE(dialogsSeen.contains("PicturePropertiesDialog"));

  // The label's own dialog: a click on the label away from the items.
  LabelSurface* surface = designer->labelSurface();
  QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(surface->width() - 5, surface->height() - 5));
  program.clickMenu("Edit", "Properties");
  EXPECT_TRUE(dialogsSeen.contains("LabelPropertiesDialog"));
  program.clickMenu("File", "Page Setup");
  EXPECT_TRUE(dialogsSeen.contains("PageSetupDialog"));

  // Each menu of the bar, and the units under Edit.
  QMenuBar* bar = frame.menuBar();
  for (QAction* title : bar->actions()) {
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(title).center());
    QMenu* menu = title->menu();
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, 2000));
    inspector.lookAtMenu(menu, "Menu " + title->text());
    for (QAction* entry : menu->actions()) {
      if (!entry->menu()) continue;
      QTest::mouseMove(menu, menu->actionGeometry(entry).center());
      QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
      ASSERT_TRUE(QTest::qWaitFor([&] { return entry->menu()->isVisible(); }, 2000));
      inspector.lookAtMenu(entry->menu(), "Menu " + title->text() + " > " + entry->text());
    }
    test::AssembledProgram::closePopups();
  }
  EXPECT_TRUE(inspector.faults.empty()) << report(inspector.faults);
}

// The preview mode of the main window, with its toolbar and the pop-up menu
// of a label.
TEST_P(WindowLook, PrintPreview) {
  test::AssembledProgram program;
  writeSetting("PageSetup", "DontShow", "1");
  MainWindow& frame = program.start();
  useWideWindow(frame);
  for (ToolButton* b : frame.findChildren<ToolButton*>())
    if (b->Caption() == "Add Text" && b->isVisible()) QTest::mouseClick(b, Qt::LeftButton);
  ToolButton* preview = nullptr;
  for (ToolButton* b : frame.findChildren<ToolButton*>())
    if (b->Caption() == "Print Preview") preview = b;
  ASSERT_NE(preview, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return preview->isEnabled(); }, 3000));
  QTest::mouseClick(preview, Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return frame.findChild<QWidget*>("printPreviewToolbar")->isVisible(); }, 3000));
  inspector.look(&frame, "Print preview");
  QMenu* labelMenu = frame.labelActionsMenu();
  labelMenu->popup(frame.mapToGlobal(QPoint(200, 200)));
  ASSERT_TRUE(QTest::qWaitFor([&] { return labelMenu->isVisible(); }, 2000));
  inspector.lookAtMenu(labelMenu, "Label pop-up menu");
  test::AssembledProgram::closePopups();
  EXPECT_TRUE(inspector.faults.empty()) << report(inspector.faults);
}

// The windows that stand on their own: the first-start question, the error
// report, About, Help, the confirmation box, the progress window, the New
// Label gallery on each tab, the print options, the image resolution and
// the ODBC source list.
TEST_P(WindowLook, WindowsOfTheirOwn) {
  test::resetDataFolder();
  test::PromptRecorder recorder;
  const auto lookAt = [&](QWidget* window, const QString& where) {
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window)) << where.toStdString();
    lookOnEveryTab(inspector, window, window, where);
    window->hide();
  };
  {
    UpdateCheckDialog w;
    lookAt(&w, "Product Updates");
  }
  {
    ErrorReportDialog w;
    w.setErrorDescription("Runtime error 5: Invalid procedure call or argument");
    w.setModuleName("MainWindow");
    lookAt(&w, "Error report");
  }
  {
    AboutDialog w;
    lookAt(&w, "About");
  }
  {
    HelpDialog w;
    w.helpTextBox->setPlainText("Double click an item to change its properties.");
    lookAt(&w, "Help");
  }
  {
    NewLabelGallery w;
    lookAt(&w, "New Label");
  }
  QtPrinterSystem printers;
  {
    PrintOptionsDialog w(printers);
    lookAt(&w, "Print options");
  }
  {
    ResolutionDialog w(printers);
    lookAt(&w, "Image resolution");
  }
  {
    OdbcSourcePicker w;
    lookAt(&w, "ODBC sources");
  }
  recorder.onDialog = [&](QDialog& d) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    inspector.look(&d, "Confirmation");
  };
  {
    ConfirmBox w;
    w.ask("Do you want to remove the selected labels from the print run?", QString(), ConfirmAnswer::Cancel);
  }
  EXPECT_EQ(recorder.dialogs, QStringList{"ConfirmBox"});
  // A run a second under way shows its window.
  qint64 now = 0;
  ProgressRun progress;
  progress.setClock([&now] { return now; });
  progress.setProgress(1, 10, "Importing rows");
  now = 1000;
  progress.setProgress(3, 10, "Importing rows");
  ASSERT_NE(progress.loaded(), nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(progress.loaded()));
  inspector.look(progress.loaded(), "Progress");
  progress.endRun();
  EXPECT_TRUE(inspector.faults.empty()) << report(inspector.faults);
}

INSTANTIATE_TEST_SUITE_P(Desktops, WindowLook, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Dark" : "Light"; });

}  // namespace
}  // namespace lorvane
