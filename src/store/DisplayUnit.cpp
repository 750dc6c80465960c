/*
 * Reads the active row of the project's Units table into the view settings, switches which row is
 * active, and activates the user's remembered default when no row is active. UpdateUnits writes
 * the choice to the settings store and to the table, then calls SetUnits to load the result.
 * SetUnits only ever hands the view one of two pairs: "mm" with 56.7 or "in" with 1440.
 */
#include "store/DisplayUnit.h"

#include <QLocale>

#include "platform/Database.h"
#include "platform/Settings.h"
#include "base/ViewSettings.h"

namespace lorvane {

namespace {

// A stored Value counts only when it is a number as a whole.
bool numericValue(const QVariant& value, double& number) {
  // A null Value is not a number, so SetUnits falls back to millimetres.
  if (value.isNull()) return false;
  // Typed numbers are taken as they are. Anything else, such as a text column, is parsed with the
  // C locale after trimming, so " 1440 " gives 1440 while "56,7" fails whatever the user's locale.
  switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::LongLong:
    case QMetaType::Int:
      number = value.toDouble();
      return true;
    default: {
      bool ok = false;
      number = QLocale::c().toDouble(value.toString().trimmed(), &ok);
      return ok;
    }
  }
}

}  // namespace

Done SetUnits(Database& database, ViewSettings& view) {
  try {
    Recordset rs = requireOpen(database).query(R"(SELECT * FROM "Units" WHERE "Active" = 1)");
    // With no active row the view keeps whatever unit it already had.
    if (rs.recordCount() == 0) return done();
    double factor = 0;
    const QString name = rs.value("Units").toString();
    // Only the two units there are: anything else (a factor of 1e-300 would
    // put a grid line at every twip) is millimetres.
    const bool known = numericValue(rs.value("Value"), factor) &&
                       ((name == "mm" && factor == 56.7) || (name == "in" && factor == 1440));
    // Name and factor must match one pair exactly, so a row named "mm" with a factor of 1440 also
    // gives millimetres.
    if (known)
      view.setUnit(name, factor);
    else
      view.setUnit(QStringLiteral("mm"), 56.7);
    return done();
  } catch (...) {
    // Any exception becomes a failure reported under this function's name, and the view is not
    // touched.
    return failureFromCurrentException("SetUnits", "DisplayUnit");
  }
}

Done UpdateUnits(Database& database, ViewSettings& view, const QString& unitName) {
  try {
    // The setting is written before the database is touched, so it holds the new name even when
    // the update below fails.
    writeSetting("Units", "Default", unitName);
    Database& db = requireOpen(database);
    Transaction transaction(db);
    // Every row is cleared first so no earlier active row stays active; both updates commit
    // together.
    db.execute(R"(UPDATE "Units" SET "Active" = 0)");
    db.execute(R"(UPDATE "Units" SET "Active" = 1 WHERE "Units" = ?)", {unitName});
    transaction.commit();
  } catch (...) {
    return failureFromCurrentException("UpdateUnits", "DisplayUnit");
  }
  // This call sits outside the try, so SetUnits reports its own failure under its own name.
  return SetUnits(database, view);
}

bool ActivateDefaultUnit(Database& database) {
  Database& db = requireOpen(database);
  // A project that already has an active unit is left alone and false is returned.
  if (!db.scalar(R"(SELECT 1 FROM "Units" WHERE "Active" = 1 LIMIT 1)").isNull()) return false;
  // Nothing here catches a database error, so it propagates to the caller. True is returned even
  // when no row carries the remembered name.
  db.execute(R"(UPDATE "Units" SET "Active" = 1 WHERE "Units" = ?)", {readSetting("Units", "Default", "mm")});
  return true;
}

}  // namespace lorvane
