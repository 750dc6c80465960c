#include "platform/CharacterSet.h"

#include <QByteArray>
#include <QtGlobal>
#include <clocale>

namespace lorvane {

void useUtf8InTheCLocale() {
  // The first of these that is set chooses the character set.
  const char* chosenBy = nullptr;
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const QByteArray value = qgetenv(name);
    if (value.isEmpty()) continue;
    if (value != "C" && value != "POSIX") return;
    chosenBy = name;
    break;
  }
  if (!std::setlocale(LC_CTYPE, "C.UTF-8")) return;  // not installed: nothing changes
  // LANG also chooses the other categories, which stay as they are.
  qputenv(chosenBy && qstrcmp(chosenBy, "LANG") != 0 ? chosenBy : "LC_CTYPE", "C.UTF-8");
}

}  // namespace lorvane
