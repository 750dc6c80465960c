#pragma once

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "datasource/engine/DataImport.h"
#include "support/ProjectCopy.h"

namespace lorvane::test {

// A project file `name` in `dir` whose one barcode (Code 128B, its text
// shown) shows the column `field` of each row of `connection`, whose rows
// are imported once while it is written.
inline QString writeImportedProjectFile(const QTemporaryDir& dir, const QString& name, const QString& field,
                                        const DBConnectionRow& connection) {
  ProjectCopy copy;
  Database& db = copy.db;
  copy.addBarcodeLabel({.symbology = Symbology::Code128B,
                        .sourceType = 1,
                        .value = "{" + field + "}",
                        .showText = true,
                        .fullScaling = true});
  writeConnection(db, connection);
  const ImportOutcome imported = importRows(&db, ImportProgress::Hidden, ImportWhen::Always, ImportErrors::Told);
  EXPECT_TRUE(imported.imported()) << imported.reason.toStdString();
  copy.project.setDatabase(nullptr);
  db.close();
  const QString path = dir.filePath(name);
  EXPECT_TRUE(QFile::copy(copy.path, path));
  return path;
}

}  // namespace lorvane::test
