#include "support/Fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace lorvane::test {

namespace {

struct FontSource {
  const char* family;   // as the test names it
  const char* drawnBy;  // the family the system draws it with
  const char* package;
};

// Arial is no Debian font: Liberation Sans, made to its measures, stands in.
constexpr FontSource kFonts[] = {
    {"DejaVu Sans", "DejaVu Sans", "fonts-dejavu-core"},
    {"Arial", "Liberation Sans", "fonts-liberation"},
    {"Liberation Sans", "Liberation Sans", "fonts-liberation"},
    {"Liberation Serif", "Liberation Serif", "fonts-liberation"},
    {"Nimbus Sans", "Nimbus Sans", "fonts-urw-base35"},
};

// A family several foundries make is listed as "Name [Foundry]".
bool listed(const QString& family) {
  for (const QString& name : QFontDatabase::families())
    if (name == family || (name.startsWith(family + " [") && name.endsWith(']'))) return true;
  return false;
}

}  // namespace

::testing::AssertionResult fontInstalled(const QString& family) {
  for (const FontSource& font : kFonts) {
    if (family != QLatin1String(font.family)) continue;
    if (listed(QLatin1String(font.drawnBy))) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the font " << font.drawnBy
                                         << (family == QLatin1String(font.drawnBy)
                                                 ? std::string()
                                                 : " (which draws " + family.toStdString() + ")")
                                         << " is not installed: the Debian package " << font.package
                                         << " brings it (scripts/install-deps.sh installs it)";
  }
  return ::testing::AssertionFailure() << "no Debian package is known for the font " << family.toStdString()
                                       << ": add it to the list in tests/support/Fonts.cpp";
}

}  // namespace lorvane::test
