#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

namespace lorvane {

// The records of a workbook sheet, an Access table or query, or an ODBC
// statement, read one at a time. Every value arrives as text; a null value
// is a null QString.
class SourceRecords {
 public:
  virtual ~SourceRecords() = default;
  // The source's own column names, in its column order.
  virtual QStringList fieldNames() const = 0;
  // Fills `values` with the next record (one entry per field); false once
  // the records are exhausted. Throws AppError when the source fails.
  virtual bool next(QStringList& values) = 0;
  // The same as UTF-8, each value lasting until the next call; a null view
  // for a null value. Sources that hold their texts as UTF-8 give them
  // without making texts of them first.
  virtual bool nextUtf8(std::vector<QByteArrayView>& values) {
    QStringList texts;
    if (!next(texts)) return false;
    utf8_.clear();
    for (const QString& t : texts) utf8_.push_back(t.isNull() ? QByteArray() : t.toUtf8());
    values.clear();
    for (const QByteArray& b : utf8_) values.emplace_back(b.isNull() ? QByteArrayView() : QByteArrayView(b));
    return true;
  }
  // What the user should be told about values that could not be read as
  // the source shows them (they came in empty); empty when there is none.
  // Complete once the records are exhausted.
  virtual QString notice() const { return {}; }

 private:
  std::vector<QByteArray> utf8_;
};

// Error number of a failure inside a source (a broken file, a missing sheet
// or table, a statement the source refuses): the import shows it as a plain
// message with its description.
inline constexpr long kSourceError = -2147467259;

// The longest value an import takes, in characters as a text counts them
// (one beyond U+FFFF counts two). A label shows at most the first 255
// characters of a value; one of more than a million is no label text but
// a document or a picture kept as text, or a statement's runaway result,
// and reading it whole would only fill the memory. Such a value ends the
// import with LongValueRefusal.
inline constexpr qsizetype kLongestValueChars = qsizetype(1) << 20;

// Why the value in row `row` (from 1) of the column `column` is not
// imported: it is longer than kLongestValueChars.
inline QString LongValueRefusal(qint64 row, const QString& column) {
  return QString("Row %1 holds a value of more than %2 characters in the column \"%3\", far more than a label can "
                 "show. Leave that column out of the import, or shorten the value, and try again.")
      .arg(row)
      .arg(kLongestValueChars)
      .arg(column);
}

// Thrown inside an import once the user has stopped it.
struct ImportStopped {};

// The stop request of the import that runs beside the window: made by the
// run and handed to its sources and writer. The window's thread asks for
// the stop; the import looks at it between rows, and a source that waits
// for a server leaves an interrupt here so that the wait ends at once.
class ImportStop {
 public:
  bool requested() const { return requested_.load(std::memory_order_relaxed); }
  // The rows written so far, for the status line.
  void setRows(qint64 rows) { rows_.store(rows, std::memory_order_relaxed); }
  qint64 rows() const { return rows_.load(std::memory_order_relaxed); }
  // Throws ImportStopped once a stop was asked for.
  void check() const {
    if (requested()) throw ImportStopped{};
  }
  // From the window's thread: asks for the stop and runs the interrupt.
  void request() {
    requested_.store(true);
    const std::lock_guard<std::mutex> lock(mutex_);
    if (interrupt_) interrupt_();
  }
  // Set while a source waits on a server; cleared (empty function) before
  // what it interrupts goes away.
  void setInterrupt(std::function<void()> interrupt) {
    const std::lock_guard<std::mutex> lock(mutex_);
    interrupt_ = std::move(interrupt);
  }

 private:
  std::atomic<bool> requested_{false};
  std::atomic<qint64> rows_{0};
  std::mutex mutex_;
  std::function<void()> interrupt_;
};

}  // namespace lorvane
