#include "platform/Log.h"

#include <QRegularExpression>

Q_LOGGING_CATEGORY(logApp, "lorvane.app")
Q_LOGGING_CATEGORY(logStore, "lorvane.store")
Q_LOGGING_CATEGORY(logDataSource, "lorvane.datasource")
Q_LOGGING_CATEGORY(logOutput, "lorvane.output")
Q_LOGGING_CATEGORY(logWeb, "lorvane.web")

namespace lorvane {

QString MaskSecrets(const QString& text) {
  // The value runs to the next ";" or line break or to the "<BR>" that ends a
  // report line; a value in braces or quotes may hold any of these.
  static const QRegularExpression secret(
      R"(((?:PWD|Password)\s*=\s*)(?:\{[^}]*\}?|"[^"]*"?|'[^']*'?)?(?:(?!<BR>)[^;\r\n])*)",
      QRegularExpression::CaseInsensitiveOption);
  QString masked = text;
  masked.replace(secret, "\\1****");
  return masked;
}

}  // namespace lorvane
