/*
 * Keeps a font-name search box and a size box in step with two lists, and writes each accepted
 * font or size straight to the edited item through the Options setters. loadFonts fills the font
 * list from the project's cached names, or from the screen fonts, which it then stores, and the
 * size list from fixedSizes, then sets both boxes' text. Every text change, whether typed, clicked
 * in a list or set by code, runs applyTypedFont or applyTypedSize. The event filter adds
 * select-all on focus, completion on Enter and settling of the name on focus loss.
 */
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
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "dialogs/DialogSupport.h"
#include "drawing/ItemFonts.h"
#include "platform/AppError.h"
#include "platform/Database.h"
#include "platform/Numbers.h"
#include "base/ErrorReporter.h"
#include "store/FontNameList.h"
#include "store/ProjectSchema.h"

namespace lorvane {

// A family as people name it: without the " [Foundry]" that the font list
// adds when two foundries make a family of the same name.
QString plainFamily(const QString& name) {
  // Removes one trailing bracketed group with the spaces round it, so "Courier [Adobe]" becomes
  // "Courier"; a name that is only such a group comes back unchanged.
  static const QRegularExpression foundry(QStringLiteral(R"(\s*\[[^\[\]]*\]\s*$)"));
  QString plain = name;
  plain.remove(foundry);
  return plain.isEmpty() ? name : plain;
}

QStringList screenFontNames(const std::function<QStringList()>& source) {
  const QStringList listed = source ? source() : QFontDatabase::families();
  QStringList names;
  for (const QString& name : listed) {
    const QString plain = plainFamily(name);
    // Keeps the first of the families that share a plain name, in the source's order.
    if (!names.contains(plain)) names << plain;
  }
  return names;
}


Database& FontChooser::projectDatabase() const {
  return requireOpen(options_.database ? &options_.database() : nullptr);
}

const QStringList& FontChooser::fixedSizes() {
  static const QStringList sizes = {"8", "9", "10", "11", "12", "14", "16", "18",
                                    "20", "22", "24", "26", "28", "36", "48", "72"};
  return sizes;
}

FontChooser::FontChooser(QWidget* parent, Options options) : QObject(parent), options_(std::move(options)) {
  // The frames and button are children of parent, which owns them and places them in its layout.
  fontFrame_ = new QGroupBox("Font Type", parent);
  fontFrame_->setObjectName("fontFrame");
  auto* typeLayout = new QVBoxLayout(fontFrame_);
  fontNameBox_ = new QLineEdit(fontFrame_);
  fontNameBox_->setObjectName("fontNameBox");
  limitTypedLength(fontNameBox_, 23);
  fontList_ = new QListWidget(fontFrame_);
  fontList_->setObjectName("fontList");
  typeLayout->addWidget(fontNameBox_);
  typeLayout->addWidget(fontList_);

  sizeFrame_ = new QGroupBox("Size", parent);
  sizeFrame_->setObjectName("sizeFrame");
  auto* sizeLayout = new QVBoxLayout(sizeFrame_);
  fontSizeBox_ = new QLineEdit(sizeFrame_);
  fontSizeBox_->setObjectName("fontSizeBox");
  limitTypedLength(fontSizeBox_, options_.sizeMaxLength);
  sizeList_ = new QListWidget(sizeFrame_);
  sizeList_->setObjectName("sizeList");
  sizeLayout->addWidget(fontSizeBox_);
  sizeLayout->addWidget(sizeList_);

  reloadFontsButton_ = new QPushButton("Refresh Fonts", parent);
  reloadFontsButton_->setObjectName("reloadFontsButton");
  // Keeps the button from becoming the default that Enter presses once it has had focus.
  reloadFontsButton_->setAutoDefault(false);

  // Every text change, from typing or from setText in this class, reapplies the box to the item.
  connect(fontNameBox_, &QLineEdit::textChanged, this, [this] { applyTypedFont(); });
  connect(fontSizeBox_, &QLineEdit::textChanged, this, [this] { applyTypedSize(); });
  connect(fontList_, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { pickFont(fontList_->row(item)); });
  connect(sizeList_, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { pickSize(sizeList_->row(item)); });
  connect(reloadFontsButton_, &QPushButton::clicked, this, [this] { reloadFonts(); });
  fontNameBox_->installEventFilter(this);
  fontSizeBox_->installEventFilter(this);
}

bool FontChooser::eventFilter(QObject* watched, QEvent* event) {
  const bool search = watched == fontNameBox_;
  if (!search && watched != fontSizeBox_) return false;
  switch (event->type()) {
    case QEvent::FocusIn:
      search ? selectFontNameText() : selectFontSizeText();
      break;
    case QEvent::FocusOut:
      if (search) settleFontName();
      break;
    case QEvent::KeyPress: {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) search ? completeFontName() : completeFontSize();
      break;
    }
    default:
      break;
  }
  // Returning false lets each event still reach the box.
  return false;
}

void FontChooser::showSelection(QListWidget* list, bool& flag, bool shown) {
  flag = shown;
  // An unfocused list keeps its highlight only when it is meant to show it.
  QPalette palette = list->palette();
  if (shown) {
    // Copying the active highlight makes the selection look the same while the list lacks focus.
    palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::HighlightedText));
  } else {
    // Painting the inactive highlight in the base and text colours makes the selection invisible
    // once focus leaves.
    palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Inactive, QPalette::Base));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText, palette.color(QPalette::Inactive, QPalette::Text));
  }
  list->setPalette(palette);
}

int FontChooser::substituteRow(const QString& name) const {
  if (name.trimmed().isEmpty()) return -1;
  // The family ResolveFontFamily gives is matched by plain name against the entries, ignoring
  // case; the first hit wins.
  const std::optional<QString> drawn = ResolveFontFamily(name);
  if (!drawn) return -1;
  const QString family = plainFamily(*drawn);
  for (int r = 0; r < fontList_->count(); ++r)
    if (plainFamily(fontList_->item(r)->text()).compare(family, Qt::CaseInsensitive) == 0) return r;
  return -1;
}

bool FontChooser::namesSelectedEntry(const QString& name) const {
  const int row = fontList_->currentRow();
  if (row < 0 || name.trimmed().isEmpty()) return false;
  // An entry the name begins is taken in full, as the search found it.
  for (int r = 0; r < fontList_->count(); ++r)
    if (fontList_->item(r)->text().startsWith(name, Qt::CaseInsensitive)) return false;
  // Only a name that no entry begins, and whose substitute family is the selected row, stays as
  // typed.
  return substituteRow(name) == row;
}

QString FontChooser::selectedFontName() const {
  QListWidgetItem* item = fontList_->currentItem();
  if (!item) throw AppError(91, "Object variable or With block variable not set");
  return item->text();
}

void FontChooser::loadFonts(const QString& fontNameShown, const QString& fontSizeText, bool refillFromSystem) {
  guarded("loadFonts", options_.moduleName, [&] {
    fontList_->clear();
    showSelection(fontList_, fontSelectionShown_, true);
    Database& db = projectDatabase();
    QStringList names = storedFontNames(db);
    // An empty cache is filled from the screen fonts, skipping blank names, and written back so
    // later loads reuse it.
    if (refillFromSystem || names.isEmpty()) {
      names.clear();
      for (const QString& name : screenFontNames(options_.screenFonts))
        if (!name.trimmed().isEmpty()) names << name;
      storeFontNames(db, names);
    }
    // Stable, case-insensitive order, so the prefix search in applyTypedFont meets "Arial" before
    // "Arial Black".
    std::stable_sort(names.begin(), names.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    fontList_->addItems(names);
    // Every family name shows in full, without a sideways scroll.
    fontList_->setMinimumWidth(fontList_->sizeHintForColumn(0) + 2 * fontList_->frameWidth() +
                               fontList_->verticalScrollBar()->sizeHint().width() + 4);

    // Clearing first makes the next setText emit textChanged even when the box already holds
    // fontNameShown, so the search rule always runs and writes the font to the item.
    fontNameBox_->setText("");
    fontNameBox_->setText(fontNameShown);

    sizeList_->clear();
    showSelection(sizeList_, sizeSelectionShown_, true);
    sizeList_->addItems(fixedSizes());
    // The same for the size box and applyTypedSize.
    fontSizeBox_->setText("");
    fontSizeBox_->setText(fontSizeText);
  });
}

void FontChooser::applyTypedFont() {
  guarded("applyTypedFont", options_.moduleName, [&] {
    if (fontList_->count() == 0) throw AppError(35600, "Index out of bounds");
    // Row 0 stays current when nothing matches below.
    fontList_->setCurrentRow(0);
    const QString text = fontNameBox_->text();
    int found = -1;
    if (!text.isEmpty()) {
      for (int r = 0; r < fontList_->count(); ++r) {
        // Case-insensitive prefix search in sorted order: "ari" selects the first entry beginning
        // with it, and the item gets that entry's full name.
        if (fontList_->item(r)->text().startsWith(text, Qt::CaseInsensitive)) {
          found = r;
          break;
        }
      }
    }
    // A name the system draws with a stand-in selects that stand-in's entry
    // and stays the item's font as typed.
    QString fontType = found >= 0 ? fontList_->item(found)->text() : QString();
    if (found < 0) {
      // Only when no entry begins with the text is a substitute family looked up, and then the
      // item keeps the text as typed.
      found = substituteRow(text);
      fontType = text;
    }
    // With no match the item's font is left as it was and changed is not called.
    if (found < 0) {
      if (options_.hideSelectionWhenNoMatch) showSelection(fontList_, fontSelectionShown_, false);
      return;
    }
    fontList_->setCurrentRow(found);
    fontList_->scrollToItem(fontList_->item(found));
    options_.setFontType(fontType);
    if (options_.hideSelectionWhenNoMatch) showSelection(fontList_, fontSelectionShown_, true);
    if (options_.changed) options_.changed();
  });
}

void FontChooser::selectFontNameText() {
  guarded("selectFontNameText", options_.moduleName, [&] { fontNameBox_->selectAll(); });
}

void FontChooser::completeFontName() {
  guarded("completeFontName", options_.moduleName, [&] {
    if (fontNameBox_->text().trimmed().isEmpty()) return;
    if (namesSelectedEntry(fontNameBox_->text())) return;
    // Setting the entry's full name reruns applyTypedFont, which finds that same entry.
    fontNameBox_->setText(selectedFontName());
  });
}

void FontChooser::settleFontName() {
  guarded("settleFontName", options_.moduleName, [&] {
    // Unlike completeFontName, blank text is replaced by the selected entry's name too.
    if (namesSelectedEntry(fontNameBox_->text())) return;
    fontNameBox_->setText(selectedFontName());
  });
}

void FontChooser::pickFont(int row) {
  guarded("pickFont", options_.moduleName, [&] {
    QListWidgetItem* item = fontList_->item(row);
    if (!item) return;
    const QString name = item->text();
    // Runs applyTypedFont through textChanged; sorted order puts the clicked name before any
    // longer name it begins, so the same entry is found again.
    fontNameBox_->setText(name);
    fontList_->setToolTip(name);
  });
}

void FontChooser::applyTypedSize() {
  guarded("applyTypedSize", options_.moduleName, [&] {
    // E.g. "150" is over 100, so the box is set to "100" and this run stops, leaving the run that
    // setText starts to apply "100".
    if (leadingNumber(fontSizeBox_->text()) > 100) {
      // The change to "100" runs this rule in full.
      fontSizeBox_->setText("100");
      return;
    }
    const QString text = fontSizeBox_->text();
    if (sizeList_->count() > 0) sizeList_->setCurrentRow(0);
    int found = -1;
    for (int r = 0; r < sizeList_->count(); ++r) {
      if (sizeList_->item(r)->text().compare(text, Qt::CaseInsensitive) == 0) {
        found = r;
        break;
      }
    }
    // Only an exact, case-insensitive match shows the selection; a size such as "13" is still
    // written, without one.
    if (!text.isEmpty() && found >= 0) {
      sizeList_->setCurrentRow(found);
      sizeList_->scrollToItem(sizeList_->item(found));
      showSelection(sizeList_, sizeSelectionShown_, true);
    } else {
      showSelection(sizeList_, sizeSelectionShown_, false);
    }
    double size = leadingNumber(text);
    // With the default Options a size of 0.5 is below lowestSize 1 and is written as
    // lowSizeBecomes, 1.
    if (size < options_.lowestSize) size = options_.lowSizeBecomes;
    options_.setFontSize(size);
    if (options_.changed) options_.changed();
  });
}

void FontChooser::selectFontSizeText() {
  guarded("selectFontSizeText", options_.moduleName, [&] { fontSizeBox_->selectAll(); });
}

void FontChooser::completeFontSize() {
  guarded("completeFontSize", options_.moduleName, [&] {
    const QString text = fontSizeBox_->text();
    if (text.trimmed().isEmpty()) return;
    // A typed size that is not in the list is kept as typed.
    for (int r = 0; r < sizeList_->count(); ++r) {
      if (sizeList_->item(r)->text().compare(text, Qt::CaseInsensitive) == 0) {
        // Setting the text reruns applyTypedSize only when the entry's text differs from what was
        // typed.
        fontSizeBox_->setText(sizeList_->item(r)->text());
        return;
      }
    }
  });
}

void FontChooser::pickSize(int row) {
  guarded("pickSize", options_.moduleName, [&] {
    QListWidgetItem* item = sizeList_->item(row);
    // setText runs applyTypedSize through textChanged.
    if (item) fontSizeBox_->setText(item->text());
  });
}

void FontChooser::reloadFonts() {
  guarded("reloadFonts", options_.moduleName, [&] {
    // Refills from the screen fonts, showing the item's current font and its size as formatNumber
    // writes it.
    loadFonts(options_.fontType(), formatNumber(options_.fontSize()), true);
  });
}

}  // namespace lorvane
