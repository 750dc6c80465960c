#include "dialogs/FontChooser.h"

#include <QEvent>
#include <QFontDatabase>
#include <QRegularExpression>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "dialogs/DialogSupport.h"
#include "items/ItemFonts.h"
#include "platform/AppError.h"
#include "platform/Database.h"
#include "platform/Numbers.h"
#include "base/ErrorReporter.h"
#include "base/SessionState.h"
#include "store/ProjectSchema.h"

namespace lorvane {

namespace {

std::function<QStringList()>& fontSource() {
  static std::function<QStringList()> source;
  return source;
}

Database& projectDatabase() {
  Database* db = ProjectDatabase();
  if (!db || !db->isOpen()) throw AppError(3420, "Object invalid or no longer set.");
  return *db;
}

constexpr int kEnter = 13;

}  // namespace

// A family as people name it: without the " [Foundry]" that the font list
// adds when two foundries make a family of the same name.
QString plainFamily(const QString& name) {
  static const QRegularExpression foundry(QStringLiteral(R"(\s*\[[^\[\]]*\]\s*$)"));
  QString plain = name;
  plain.remove(foundry);
  return plain.isEmpty() ? name : plain;
}

QStringList ScreenFontNames() {
  const QStringList listed = fontSource() ? fontSource()() : QFontDatabase::families();
  QStringList names;
  for (const QString& name : listed) {
    const QString plain = plainFamily(name);
    if (!names.contains(plain)) names << plain;
  }
  return names;
}

void setScreenFontSource(std::function<QStringList()> source) { fontSource() = std::move(source); }

const QStringList& FontChooser::FixedSizes() {
  static const QStringList sizes = {"8", "9", "10", "11", "12", "14", "16", "18",
                                    "20", "22", "24", "26", "28", "36", "48", "72"};
  return sizes;
}

FontChooser::FontChooser(QWidget* parent, Options options) : QObject(parent), options_(std::move(options)) {
  fraFontType_ = new QGroupBox("Font Type", parent);
  fraFontType_->setObjectName("fraFontType");
  auto* typeLayout = new QVBoxLayout(fraFontType_);
  txtFontSearch_ = new QLineEdit(fraFontType_);
  txtFontSearch_->setObjectName("txtFontSearch");
  LimitTypedLength(txtFontSearch_, 23);
  lstFontNames_ = new QListWidget(fraFontType_);
  lstFontNames_->setObjectName("lstFontNames");
  typeLayout->addWidget(txtFontSearch_);
  typeLayout->addWidget(lstFontNames_);

  fraFontSize_ = new QGroupBox("Size", parent);
  fraFontSize_->setObjectName("fraFontSize");
  auto* sizeLayout = new QVBoxLayout(fraFontSize_);
  txtFontSize_ = new QLineEdit(fraFontSize_);
  txtFontSize_->setObjectName("txtFontSize");
  LimitTypedLength(txtFontSize_, options_.sizeMaxLength);
  lstFontSizes_ = new QListWidget(fraFontSize_);
  lstFontSizes_->setObjectName("lstFontSizes");
  sizeLayout->addWidget(txtFontSize_);
  sizeLayout->addWidget(lstFontSizes_);

  cmdRefreshFonts_ = new QPushButton("Refresh Fonts", parent);
  cmdRefreshFonts_->setObjectName("cmdRefreshFonts");
  cmdRefreshFonts_->setAutoDefault(false);

  connect(txtFontSearch_, &QLineEdit::textChanged, this, [this] { txtFontSearch_Change(); });
  connect(txtFontSize_, &QLineEdit::textChanged, this, [this] { txtFontSize_Change(); });
  connect(lstFontNames_, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { lstFontNames_ItemClick(lstFontNames_->row(item)); });
  connect(lstFontSizes_, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { lstFontSizes_ItemClick(lstFontSizes_->row(item)); });
  connect(cmdRefreshFonts_, &QPushButton::clicked, this, [this] { cmdRefreshFonts_Click(); });
  txtFontSearch_->installEventFilter(this);
  txtFontSize_->installEventFilter(this);
}

bool FontChooser::eventFilter(QObject* watched, QEvent* event) {
  const bool search = watched == txtFontSearch_;
  if (!search && watched != txtFontSize_) return false;
  switch (event->type()) {
    case QEvent::FocusIn:
      search ? txtFontSearch_GotFocus() : txtFontSize_GotFocus();
      break;
    case QEvent::FocusOut:
      if (search) txtFontSearch_LostFocus();
      break;
    case QEvent::KeyPress: {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) search ? txtFontSearch_KeyDown(kEnter) : txtFontSize_KeyDown(kEnter);
      break;
    }
    default:
      break;
  }
  return false;
}

void FontChooser::showSelection(QListWidget* list, bool& flag, bool shown) {
  flag = shown;
  // An unfocused list keeps its highlight only when it is meant to show it.
  QPalette palette = list->palette();
  if (shown) {
    palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::HighlightedText));
  } else {
    palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Inactive, QPalette::Base));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText, palette.color(QPalette::Inactive, QPalette::Text));
  }
  list->setPalette(palette);
}

int FontChooser::substituteRow(const QString& name) const {
  if (name.trimmed().isEmpty()) return -1;
  const std::optional<QString> drawn = ResolveFontFamily(name);
  if (!drawn) return -1;
  const QString family = plainFamily(*drawn);
  for (int r = 0; r < lstFontNames_->count(); ++r)
    if (plainFamily(lstFontNames_->item(r)->text()).compare(family, Qt::CaseInsensitive) == 0) return r;
  return -1;
}

bool FontChooser::namesSelectedEntry(const QString& name) const {
  const int row = lstFontNames_->currentRow();
  if (row < 0 || name.trimmed().isEmpty()) return false;
  // An entry the name begins is taken in full, as the search found it.
  for (int r = 0; r < lstFontNames_->count(); ++r)
    if (lstFontNames_->item(r)->text().startsWith(name, Qt::CaseInsensitive)) return false;
  return substituteRow(name) == row;
}

QString FontChooser::selectedFontName() const {
  QListWidgetItem* item = lstFontNames_->currentItem();
  if (!item) throw AppError(91, "Object variable or With block variable not set");
  return item->text();
}

void FontChooser::LoadFonts(const QString& sFontName, const QString& sFontSize, bool bRefill) {
  try {
    lstFontNames_->clear();
    showSelection(lstFontNames_, fontSelectionShown_, true);
    Database& db = projectDatabase();
    const QString table = Database::quoteIdentifier(table::kFontNames);
    const QString column = Database::quoteIdentifier("Font Names");
    if (!db.tableExists(table::kFontNames)) throw AppError(3078, "The table 'Font Names' does not exist.");
    Recordset rs = db.query("SELECT * FROM " + table);
    QStringList names;
    if (bRefill || rs.recordCount() == 0) {
      Transaction tx(db);
      db.execute("DELETE FROM " + table);
      for (const QString& name : ScreenFontNames()) {
        if (name.trimmed().isEmpty()) continue;
        names << name;
        db.execute("INSERT INTO " + table + " (" + column + ") VALUES (?)", {name});
      }
      tx.commit();
    } else {
      for (int r = 0; r < rs.recordCount(); ++r) names << rs.at(r, 0).toString();
    }
    std::stable_sort(names.begin(), names.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    lstFontNames_->addItems(names);

    txtFontSearch_->setText("");
    txtFontSearch_->setText(sFontName);

    lstFontSizes_->clear();
    showSelection(lstFontSizes_, sizeSelectionShown_, true);
    lstFontSizes_->addItems(FixedSizes());
    txtFontSize_->setText("");
    txtFontSize_->setText(sFontSize);
  } catch (...) {
    ReportError("LoadFonts", options_.moduleName);
  }
}

void FontChooser::txtFontSearch_Change() {
  try {
    if (lstFontNames_->count() == 0) throw AppError(35600, "Index out of bounds");
    lstFontNames_->setCurrentRow(0);
    const QString text = txtFontSearch_->text();
    int found = -1;
    if (!text.isEmpty()) {
      for (int r = 0; r < lstFontNames_->count(); ++r) {
        if (lstFontNames_->item(r)->text().startsWith(text, Qt::CaseInsensitive)) {
          found = r;
          break;
        }
      }
    }
    // A name the system draws with a stand-in selects that stand-in's entry
    // and stays the item's font as typed.
    QString fontType = found >= 0 ? lstFontNames_->item(found)->text() : QString();
    if (found < 0) {
      found = substituteRow(text);
      fontType = text;
    }
    if (found < 0) {
      if (options_.hideSelectionWhenNoMatch) showSelection(lstFontNames_, fontSelectionShown_, false);
      return;
    }
    lstFontNames_->setCurrentRow(found);
    lstFontNames_->scrollToItem(lstFontNames_->item(found));
    options_.setFontType(fontType);
    if (options_.hideSelectionWhenNoMatch) showSelection(lstFontNames_, fontSelectionShown_, true);
    if (options_.changed) options_.changed();
  } catch (...) {
    ReportError("txtFontSearch_Change", options_.moduleName);
  }
}

void FontChooser::txtFontSearch_GotFocus() {
  try {
    txtFontSearch_->selectAll();
  } catch (...) {
    ReportError("txtFontSearch_GotFocus", options_.moduleName);
  }
}

void FontChooser::txtFontSearch_KeyDown(int keyCode) {
  try {
    if (keyCode != kEnter) return;
    if (txtFontSearch_->text().trimmed().isEmpty()) return;
    if (namesSelectedEntry(txtFontSearch_->text())) return;
    txtFontSearch_->setText(selectedFontName());
  } catch (...) {
    ReportError("txtFontSearch_KeyDown", options_.moduleName);
  }
}

void FontChooser::txtFontSearch_LostFocus() {
  try {
    if (namesSelectedEntry(txtFontSearch_->text())) return;
    txtFontSearch_->setText(selectedFontName());
  } catch (...) {
    ReportError("txtFontSearch_LostFocus", options_.moduleName);
  }
}

void FontChooser::lstFontNames_ItemClick(int row) {
  try {
    QListWidgetItem* item = lstFontNames_->item(row);
    if (!item) return;
    const QString name = item->text();
    txtFontSearch_->setText(name);
    lstFontNames_->setToolTip(name);
  } catch (...) {
    ReportError("lstFontNames_ItemClick", options_.moduleName);
  }
}

void FontChooser::txtFontSize_Change() {
  try {
    if (leadingNumber(txtFontSize_->text()) > 100) {
      // The change to "100" runs this rule in full.
      txtFontSize_->setText("100");
      return;
    }
    const QString text = txtFontSize_->text();
    if (lstFontSizes_->count() > 0) lstFontSizes_->setCurrentRow(0);
    int found = -1;
    for (int r = 0; r < lstFontSizes_->count(); ++r) {
      if (lstFontSizes_->item(r)->text().compare(text, Qt::CaseInsensitive) == 0) {
        found = r;
        break;
      }
    }
    if (!text.isEmpty() && found >= 0) {
      lstFontSizes_->setCurrentRow(found);
      lstFontSizes_->scrollToItem(lstFontSizes_->item(found));
      showSelection(lstFontSizes_, sizeSelectionShown_, true);
    } else {
      showSelection(lstFontSizes_, sizeSelectionShown_, false);
    }
    double size = leadingNumber(text);
    if (size < options_.lowestSize) size = options_.lowSizeBecomes;
    options_.setFontSize(size);
    if (options_.changed) options_.changed();
  } catch (...) {
    ReportError("txtFontSize_Change", options_.moduleName);
  }
}

void FontChooser::txtFontSize_GotFocus() {
  try {
    txtFontSize_->selectAll();
  } catch (...) {
    ReportError("txtFontSize_GotFocus", options_.moduleName);
  }
}

void FontChooser::txtFontSize_KeyDown(int keyCode) {
  try {
    if (keyCode != kEnter) return;
    const QString text = txtFontSize_->text();
    if (text.trimmed().isEmpty()) return;
    // A typed size that is not in the list is kept as typed.
    for (int r = 0; r < lstFontSizes_->count(); ++r) {
      if (lstFontSizes_->item(r)->text().compare(text, Qt::CaseInsensitive) == 0) {
        txtFontSize_->setText(lstFontSizes_->item(r)->text());
        return;
      }
    }
  } catch (...) {
    ReportError("txtFontSize_KeyDown", options_.moduleName);
  }
}

void FontChooser::lstFontSizes_ItemClick(int row) {
  try {
    QListWidgetItem* item = lstFontSizes_->item(row);
    if (item) txtFontSize_->setText(item->text());
  } catch (...) {
    ReportError("lstFontSizes_ItemClick", options_.moduleName);
  }
}

void FontChooser::cmdRefreshFonts_Click() {
  try {
    LoadFonts(options_.fontType(), NumText(options_.fontSize()), true);
  } catch (...) {
    ReportError("cmdRefreshFonts_Click", options_.moduleName);
  }
}

}  // namespace lorvane
