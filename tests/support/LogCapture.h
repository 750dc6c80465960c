#pragma once

#include <QMessageLogContext>
#include <QStringList>
#include <QtGlobal>

namespace lorvane::test {

// Keeps every log line written while it lives, as "category: message".
class LogCapture {
 public:
  LogCapture() {
    lines().clear();
    previous_ = qInstallMessageHandler([](QtMsgType, const QMessageLogContext& context, const QString& text) {
      lines() << QString::fromLatin1(context.category ? context.category : "default") + ": " + text;
    });
  }
  ~LogCapture() { qInstallMessageHandler(previous_); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // The lines of one category ("lorvane.store"), without the category.
  QStringList of(const QString& category) const {
    QStringList found;
    for (const QString& line : lines())
      if (line.startsWith(category + ": ")) found << line.mid(category.size() + 2);
    return found;
  }

  static QStringList& lines() {
    static QStringList kept;
    return kept;
  }

 private:
  QtMessageHandler previous_ = nullptr;
};

}  // namespace lorvane::test
