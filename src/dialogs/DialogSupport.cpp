/*
 * Helpers shared by the property dialogs: frame and size setup, list selection without signals,
 * buttons that never act as default, line-break normalising, typed-length limits and the newest
 * fixed text of a stored item.
 */
#include "dialogs/DialogSupport.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QValidator>
#include <QPushButton>
#include <QSignalBlocker>

#include "windowkit/ThemeColours.h"
#include "platform/AppError.h"
#include "platform/Database.h"
#include "platform/Twips.h"
#include "store/DesignReader.h"

namespace lorvane {

namespace {

class TypedLengthValidator : public QValidator {
 public:
  TypedLengthValidator(int maxChars, QObject* parent) : QValidator(parent), max_(maxChars) {}
  // Invalid rather than Intermediate, so a keystroke that would make the text longer than max_ is
  // refused.
  State validate(QString& input, int&) const override { return input.size() <= max_ ? Acceptable : Invalid; }

 private:
  int max_;
};

}  // namespace

void setUpPropertyDialog(QDialog& dialog, const QString& caption, double widthTwips, double heightTwips) {
  dialog.setWindowTitle(caption);
  dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  dialog.setFixedSize(ScreenPixels(widthTwips), ScreenPixels(heightTwips));
  SetBackColourThemed(&dialog, QColor(233, 234, 238));
}

void setListIndex(QComboBox* list, int index) {
  // The blocker restores the list's signals when it goes out of scope, even if setCurrentIndex
  // throws.
  const QSignalBlocker blocker(list);
  list->setCurrentIndex(index);
}

QString latestFixedText(Database& db, const QString& table, const QString& index) {
  bool whole = false;
  const qlonglong number = index.toLongLong(&whole);
  // A whole-number index such as "123" becomes an integer key; any other text, such as "A7", stays
  // a string key.
  const QVariant key = whole ? QVariant(number) : QVariant(index);
  return newestFixedValue(db, table, key).value_or(QStringLiteral("New Text"));
}

QPushButton* dialogButton(const QString& caption, const char* name, QWidget* parent) {
  auto* b = named(new QPushButton(caption, parent), name);
  b->setAutoDefault(false);
  b->setDefault(false);
  return b;
}

QString crLfLineBreaks(QString text) {
  // CR LF pairs are first reduced to LF so they are not doubled, e.g. "a\r\nb\nc" gives
  // "a\r\nb\r\nc".
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  return text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
}

void limitTypedLength(QLineEdit* box, int maxChars) { box->setValidator(new TypedLengthValidator(maxChars, box)); }

}  // namespace lorvane
