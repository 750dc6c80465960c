/*
 * Builds one list of named barcode symbologies from the symbology table on first use and serves it
 * in table order, sorted by name, or looked up by exact name. The rule check runs from name to
 * entry to code to traits to rule message, and only a non-empty message asks the user to confirm.
 */
#include "dialogs/SymbologyCatalog.h"

#include <algorithm>

#include "windowkit/ConfirmBox.h"
#include "platform/barcode/SymbologyTable.h"

namespace lorvane {

namespace {

// One entry per caption of the symbology table: its own captions first, in
// the table's order, then the second captions some symbologies have.
std::vector<SymbologyEntry> build() {
  std::vector<SymbologyEntry> c;
  for (const SymbologyTraits& t : symbologyTable())
    c.push_back({QString::fromLatin1(t.caption), codeOf(t.symbology), t.errorCorrectionTab, t.readableText,
                 QString::fromUtf8(t.help)});
  for (const SymbologyTraits& t : symbologyTable()) {
    if (t.alias)
      c.push_back({QString::fromLatin1(t.alias), codeOf(t.symbology), t.errorCorrectionTab, t.readableText,
                   QString::fromUtf8(t.aliasHelp)});
  }
  return c;
}

}  // namespace

const std::vector<SymbologyEntry>& symbologyCatalog() {
  // A function-local static, so build runs once on the first call and every later call returns the
  // same vector; pointers into it stay valid.
  static const std::vector<SymbologyEntry> catalogue = build();
  return catalogue;
}

std::vector<SymbologyEntry> sortedSymbologyCatalog() {
  std::vector<SymbologyEntry> sorted = symbologyCatalog();
  // stable_sort keeps table order for names that differ only in case, so the shown order does not
  // change between runs.
  std::stable_sort(sorted.begin(), sorted.end(), [](const SymbologyEntry& a, const SymbologyEntry& b) {
    return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
  });
  return sorted;
}

const SymbologyEntry* findSymbology(const QString& name) {
  // The comparison is exact and case-sensitive, and the first match in catalogue order wins.
  for (const SymbologyEntry& e : symbologyCatalog())
    if (e.name == name) return &e;
  return nullptr;
}

bool usesMultilineValue(long code) {
  const SymbologyTraits* t = traitsOf(symbologyOfCode(code));
  return t && t->multilineValue;
}

QString SymbologyRuleMessage(const QString& name, const QString& value) {
  const SymbologyEntry* entry = findSymbology(name);
  const SymbologyTraits* t = entry ? traitsOf(symbologyOfCode(entry->code)) : nullptr;
  // Empty when the name is unknown or its code has no traits, so such a value always passes.
  return t ? RuleMessage(t->rule, name, value) : QString();
}

bool confirmSymbologyRule(const QString& name, const QString& value) {
  const QString message = SymbologyRuleMessage(name, value);
  // Nothing to report means no box, and the value is taken as it is.
  if (message.isEmpty()) return true;
  return confirmOkCancel("This bar code may not scan correctly or won't scan at all : \r\n" + message +
                             "\r\nDo you want to continue?",
                         "Rule", ConfirmAnswer::OK);
}

}  // namespace lorvane
