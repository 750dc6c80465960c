#include "datasource/SheetValues.h"

#include <QDate>
#include <QDateTime>

#include "platform/Numbers.h"

namespace lorvane {

bool isDateFormatCode(const QString& code) {
  bool quoted = false;
  int bracket = 0;
  for (qsizetype i = 0; i < code.size(); ++i) {
    const QChar c = code[i];
    if (c == '"') quoted = !quoted;
    else if (quoted) continue;
    else if (c == '\\' || c == '_' || c == '*') ++i;  // the next character is literal
    else if (c == '[') ++bracket;
    else if (c == ']') --bracket;
    else if (bracket == 0 && QStringLiteral("dDmMyYhHsS").contains(c)) return true;
  }
  return false;
}

bool isBuiltInDateFormat(int id) {
  return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
}

QString serialDateText(double serial) {
  const QDateTime base(QDate(1899, 12, 30), QTime(0, 0));
  const qint64 ms = static_cast<qint64>(RoundHalfEven(serial * 86400.0) * 1000.0);
  const QDateTime when = base.addMSecs(ms);
  if (serial >= 0 && serial < 1) return when.time().toString("hh:mm:ss");
  if (when.time() == QTime(0, 0)) return when.date().toString("yyyy-MM-dd");
  return when.toString("yyyy-MM-dd hh:mm:ss");
}

}  // namespace lorvane
