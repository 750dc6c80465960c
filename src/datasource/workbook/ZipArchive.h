#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <memory>
#include <vector>

namespace lorvane {

// The parts of a workbook's zip archive as its central directory lists
// them, ZIP64 records included. A part is found by its exact name, and of
// two entries of one name the last is the part, as the programs that
// write and read workbooks take it. Every failure throws
// AppError(kSourceError) with a message about the workbook.
class ZipArchive {
 public:
  // Reads the directory; throws when the file is no zip archive.
  explicit ZipArchive(const QString& path);
  ~ZipArchive();
  ZipArchive(const ZipArchive&) = delete;
  ZipArchive& operator=(const ZipArchive&) = delete;

  struct Entry {
    QString name;
    quint64 headerOffset = 0;
    quint64 packedSize = 0;
    quint64 size = 0;
    quint32 crc = 0;
    quint16 method = 0;
    quint16 flags = 0;
  };

  // The part called `name`: the last entry of exactly that name, else the
  // one entry whose name differs from it only in letter case; null when
  // there is none.
  const Entry* find(const QString& name) const;

  // A part unpacked a piece at a time. Its bytes are checked as they come:
  // a part whose packed data is damaged or cut short, that unpacks to more
  // than the directory lists, or whose bytes fail its CRC is refused, at
  // the latest by the read that reaches its end, so a part read to its end
  // is the part the archive holds. A part that would unpack to far more
  // than workbook parts pack to is refused before it is unpacked.
  class Reader {
   public:
    Reader(const ZipArchive& archive, const Entry& entry);
    ~Reader();
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // The next bytes of the part into `buffer`; 0 after its last, once the
    // part has been checked whole.
    qsizetype read(char* buffer, qsizetype size);

   private:
    struct Inflater;
    bool refill();
    [[noreturn]] void damaged(const char* reason) const;

    const ZipArchive& archive_;
    const Entry& entry_;
    std::unique_ptr<Inflater> inflater_;  // none for a stored part
    std::unique_ptr<char[]> input_;
    quint64 offset_ = 0;       // where the packed bytes not yet read lie
    quint64 packedLeft_ = 0;   // of the packed bytes, not yet read
    quint64 unpacked_ = 0;
    quint32 crc_ = 0;
    bool ended_ = false;
  };

 private:
  // Up to `size` bytes at `offset` of the file; fewer only at its end.
  qsizetype readAt(quint64 offset, char* buffer, qsizetype size) const;
  void readDirectory();

  QString path_;
  int fd_ = -1;
  quint64 fileSize_ = 0;
  std::vector<Entry> entries_;
  QHash<QString, qsizetype> byName_;        // the last entry of each name
  QHash<QString, qsizetype> byFoldedName_;  // -1 where two names differ only in case
};

}  // namespace lorvane
