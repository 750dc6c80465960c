#pragma once

#include <QString>

class QComboBox;
class QLineEdit;
class QPushButton;
class QDialog;
class QWidget;

namespace lorvane {

class Database;

// Gives a property dialog its caption, fixed size in twips, background and
// a frame with no window menu, minimise or maximise box.
void setUpPropertyDialog(QDialog& dialog, const QString& caption, double widthTwips, double heightTwips);

// Sets the list's current entry without its own signals; the caller runs the
// list's handler itself, so the handler runs for every selection made from
// code, as it does for the user's choice.
void setListIndex(QComboBox* list, int index);

// The value an item showed the last time it kept a fixed text: the
// "Display Value" of its newest version (highest ID) in `table` with that
// index and "Source Type" 0; "New Text" when there is none.
QString latestFixedText(Database& db, const QString& table, const QString& index);

// Gives a control its name, the one the program and its tests find it by.
template <typename W>
W* named(W* widget, const char* name) {
  widget->setObjectName(name);
  return widget;
}

// A push button that never acts as the default button: Enter is the
// dialog's own business.
QPushButton* dialogButton(const QString& caption, const char* name, QWidget* parent);

// A multi-line box gives its lines joined by LF; stored values join them by
// CR LF, which the items turn into "<CR>" and back.
QString crLfLineBreaks(QString text);

// At most `maxChars` characters can be typed into the box; a longer text
// set from code is kept whole (a plain maximum length would cut a long
// font name or a stored number short).
void limitTypedLength(QLineEdit* box, int maxChars);


}  // namespace lorvane
