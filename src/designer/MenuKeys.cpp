#include "designer/MenuKeys.h"

#include <QAction>
#include <QKeySequence>
#include <QList>
#include <QMenu>

#include "designer/LabelDesigner.h"

namespace lorvane {

namespace {

struct MenuKey {
  const char* name;  // object name of the entry or menu
  char letter;       // its access letter
  QKeySequence::StandardKey standardKey = QKeySequence::UnknownKey;
  // Used where the desktop names no key for standardKey (a bare X11 session
  // has none for Save As, and some have none for Quit).
  const char* usualKey = nullptr;
};

const MenuKey kMenuKeys[] = {
    {"fileMenu", 'F'},
    {"newProjectAction", 'N', QKeySequence::New},
    {"openProjectAction", 'O', QKeySequence::Open},
    {"saveAction", 'S', QKeySequence::Save},
    {"saveAsAction", 'A', QKeySequence::SaveAs, "Ctrl+Shift+S"},
    {"pageSetupAction", 'u'},
    {"printPreviewAction", 'v'},
    {"exitAction", 'x', QKeySequence::Quit, "Ctrl+Q"},
    {"editMenu", 'E'},
    {"undoAction", 'U'},
    {"redoAction", 'R', QKeySequence::Redo},
    {"lockItemAction", 'L'},
    {"resetSizeAction", 'S'},
    {"cutAction", 't'},
    {"copyAction", 'C'},
    {"pasteAction", 'P'},
    {"deleteAction", 'D'},
    {"unitsMenu", 'n'},
    {"millimetresAction", 'm'},
    {"inchesAction", 'I'},
    {"bringToFrontAction", 'B'},
    {"sendToBackAction", 'k'},
    {"propertiesAction", 'o'},
    {"toolsMenu", 'T'},
    {"dataSourceAction", 'D'},
    {"helpMenu", 'H'},
    {"helpAction", 'H', QKeySequence::HelpContents, "F1"},
    {"tutorialAction", 'T'},
    {"aboutAction", 'A'},
};

// The action that stands for `name`: a menu entry, or a menu's own title.
QAction* findAction(const LabelDesigner& designer, const QString& name) {
  if (QAction* entry = designer.action(name)) return entry;
  for (QMenu* menu : designer.menus()) {
    if (menu->objectName() == name) return menu->menuAction();
    if (auto* sub = menu->findChild<QMenu*>(name)) return sub->menuAction();
  }
  return nullptr;
}

// Marks `letter` in the caption: its first occurrence in that case, else in
// the other case. Captions that change while the program runs ("Undo
// \"Insert Text\"", "Can't Redo", "Set to Minimum Size") keep their letter.
void markLetter(QAction* action, char letter) {
  const QString caption = action->text();
  if (caption.contains('&')) return;
  qsizetype at = caption.indexOf(QLatin1Char(letter), 0, Qt::CaseSensitive);
  if (at < 0) at = caption.indexOf(QLatin1Char(letter), 0, Qt::CaseInsensitive);
  if (at >= 0) action->setText(QString(caption).insert(at, '&'));
}

void markLetters(const LabelDesigner& designer) {
  for (const MenuKey& key : kMenuKeys)
    if (QAction* action = findAction(designer, QString::fromLatin1(key.name))) markLetter(action, key.letter);
}

}  // namespace

void assignMenuKeys(LabelDesigner& designer) {
  markLetters(designer);
  if (!designer.property("menuKeysGiven").toBool()) {
    designer.setProperty("menuKeysGiven", true);
    // Opening a menu may rewrite captions first (the Edit menu does).
    for (QMenu* menu : designer.menus())
      QObject::connect(menu, &QMenu::aboutToShow, &designer, [&designer] { markLetters(designer); });
  }
  for (const MenuKey& key : kMenuKeys) {
    if (key.standardKey == QKeySequence::UnknownKey) continue;
    QAction* action = findAction(designer, QString::fromLatin1(key.name));
    if (!action) continue;
    // A key the entry already has stays first, as the one the menu shows.
    QList<QKeySequence> keys = action->shortcuts();
    QList<QKeySequence> standard = QKeySequence::keyBindings(key.standardKey);
    if (standard.isEmpty() && key.usualKey) standard << QKeySequence(QString::fromLatin1(key.usualKey));
    for (const QKeySequence& k : standard)
      if (!keys.contains(k)) keys << k;
    if (keys == action->shortcuts()) continue;
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WindowShortcut);
  }
}

}  // namespace lorvane
