#pragma once

#include <QStringList>

namespace lorvane::test {

// The columns an import gives the imported table: "Count", the source's own
// columns in their order, then "Remove" and "Print Label".
inline QStringList ImportedColumns(const QStringList& sourceColumns) {
  QStringList columns = {"Count"};
  columns << sourceColumns << "Remove" << "Print Label";
  return columns;
}

}  // namespace lorvane::test
