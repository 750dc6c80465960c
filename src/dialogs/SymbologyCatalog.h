#pragma once

#include <QString>
#include <vector>

namespace lorvane {

// One symbology the barcode dialog offers, as the symbology table
// (platform/barcode/SymbologyTable.h) describes it. The item keeps only the
// code. Several names share a code (EAN-13 and GTIN-13 both encode as 0).
struct SymbologyEntry {
  QString name;
  long code = 0;
  bool twoDTab = false;       // the error-correction tab applies
  bool readableText = true;   // the readable-text box can be ticked
  QString help;               // lines joined by CR LF
};

// The 32 entries in the order they are added to the list.
const std::vector<SymbologyEntry>& symbologyCatalog();
// The entries as the sorted list shows them: by name, case ignored.
std::vector<SymbologyEntry> sortedSymbologyCatalog();
// The entry of that name, null when there is none.
const SymbologyEntry* findSymbology(const QString& name);

// Codes whose fixed value is edited in the multi-line box.
bool usesMultilineValue(long code);

// What is wrong with `value` for the symbology `name` as a full message
// ("EAN-13 : Must contain ..."); empty when the value keeps the rule.
QString SymbologyRuleMessage(const QString& name, const QString& value);

// Checks the value against the rule of `name`; a broken rule is put to the
// user in the "Rule" OK/Cancel box. False only when the user answered
// Cancel there.
bool confirmSymbologyRule(const QString& name, const QString& value);

}  // namespace lorvane
