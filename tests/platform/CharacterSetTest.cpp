#include <gtest/gtest.h>
#include <langinfo.h>

#include <QByteArray>
#include <QList>
#include <QtGlobal>
#include <clocale>
#include <string>

#include "platform/CharacterSet.h"

namespace lorvane {
namespace {

const char* const kVariables[] = {"LC_ALL", "LC_CTYPE", "LANG"};

// The locale variables as "LC_ALL|LC_CTYPE|LANG", unset ones empty.
std::string variables() {
  std::string out;
  for (const char* name : kVariables) out += qgetenv(name).toStdString() + (name == kVariables[2] ? "" : "|");
  return out;
}

void setVariables(const std::string& text) {
  const QList<QByteArray> values = QByteArray::fromStdString(text).split('|');
  for (int i = 0; i < 3; ++i) {
    if (values[i].isEmpty())
      qunsetenv(kVariables[i]);
    else
      qputenv(kVariables[i], values[i]);
  }
}

// The C locale, however it is chosen, becomes C.UTF-8 in the variable that
// chose it (LANG chooses every category, so LC_CTYPE alone is set then);
// every other locale stays as it is, its character set included.
TEST(CharacterSet, TheCLocaleGetsUtf8) {
  struct Case {
    const char* before;  // LC_ALL|LC_CTYPE|LANG
    const char* after;
    const char* codeset;
  };
  const Case cases[] = {
      {"||", "|C.UTF-8|", "UTF-8"},
      {"||C", "|C.UTF-8|C", "UTF-8"},
      {"||POSIX", "|C.UTF-8|POSIX", "UTF-8"},
      {"C||de_DE.UTF-8", "C.UTF-8||de_DE.UTF-8", "UTF-8"},
      {"|C|C.UTF-8", "|C.UTF-8|C.UTF-8", "UTF-8"},
      {"||C.UTF-8", "||C.UTF-8", "UTF-8"},
      {"||no_SUCH.locale", "||no_SUCH.locale", "ANSI_X3.4-1968"},
  };
  const std::string saved = variables();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    setVariables(c.before);
    std::setlocale(LC_CTYPE, "C");
    useUtf8InTheCLocale();
    EXPECT_EQ(variables(), c.after);
    // What a library that sets its locale from the environment then gets.
    std::setlocale(LC_CTYPE, "");
    EXPECT_STREQ(nl_langinfo(CODESET), c.codeset);
  }
  setVariables(saved);
  std::setlocale(LC_CTYPE, "");
}

}  // namespace
}  // namespace lorvane
