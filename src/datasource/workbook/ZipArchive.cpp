#include "datasource/workbook/ZipArchive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "datasource/engine/SourceRecords.h"
#include "platform/AppError.h"

namespace lorvane {

namespace {

[[noreturn]] void fail(const QString& description) { throw AppError(kSourceError, description); }

[[noreturn]] void badDirectory(const char* reason) {
  fail(QString("The workbook is damaged: its list of parts cannot be read (%1).").arg(QLatin1String(reason)));
}

quint16 le16(const char* p) {
  const auto* b = reinterpret_cast<const unsigned char*>(p);
  return static_cast<quint16>(b[0] | (b[1] << 8));
}
quint32 le32(const char* p) {
  const auto* b = reinterpret_cast<const unsigned char*>(p);
  return quint32(b[0]) | (quint32(b[1]) << 8) | (quint32(b[2]) << 16) | (quint32(b[3]) << 24);
}
quint64 le64(const char* p) { return quint64(le32(p)) | (quint64(le32(p + 4)) << 32); }

constexpr quint32 kLocalHeader = 0x04034b50;
constexpr quint32 kDirectoryEntry = 0x02014b50;
constexpr quint32 kDirectoryEnd = 0x06054b50;
constexpr quint32 kZip64End = 0x06064b50;
constexpr quint32 kZip64Locator = 0x07064b50;
constexpr qsizetype kDirectoryEndSize = 22, kZip64EndSize = 56, kZip64LocatorSize = 20;
constexpr qsizetype kEntrySize = 46, kLocalHeaderSize = 30;

// The largest directory read: hundreds of thousands of parts, far more
// than any workbook has.
constexpr quint64 kMaxDirectoryBytes = 64 << 20;

// What a part may unpack to. Up to kFreeBytes any part unpacks, however
// well it was packed; beyond that, only to kMaxExpansion times its packed
// size. Workbook parts pack 5 to 25 times (a sheet of one repeated number
// about 20); a part made to unpack without end packs about 1,000 times.
constexpr quint64 kFreeBytes = 256 << 20;
constexpr quint64 kMaxExpansion = 100;

// The packed bytes read from the file at a time.
constexpr qsizetype kInputBytes = 256 * 1024;

}  // namespace

ZipArchive::ZipArchive(const QString& path) : path_(path) {
  fd_ = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) fail("The workbook " + path + " cannot be opened.");
  struct stat info {};
  if (::fstat(fd_, &info) != 0) {
    ::close(fd_);
    fail("The workbook " + path + " cannot be opened.");
  }
  fileSize_ = static_cast<quint64>(info.st_size);
  try {
    readDirectory();
  } catch (...) {
    ::close(fd_);
    throw;
  }
}

ZipArchive::~ZipArchive() { ::close(fd_); }

qsizetype ZipArchive::readAt(quint64 offset, char* buffer, qsizetype size) const {
  qsizetype got = 0;
  while (got < size) {
    const ssize_t n = ::pread(fd_, buffer + got, static_cast<size_t>(size - got), static_cast<off_t>(offset + got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail("The workbook " + path_ + " cannot be read.");
    if (n == 0) break;
    got += n;
  }
  return got;
}

void ZipArchive::readDirectory() {
  // The directory's end record lies in the last 22 bytes, or before a
  // comment of up to 65,535 bytes: the last record signature that fits.
  const quint64 tailSize = std::min<quint64>(fileSize_, kDirectoryEndSize + 0xFFFF + kZip64EndSize + kZip64LocatorSize);
  QByteArray tail(static_cast<qsizetype>(tailSize), Qt::Uninitialized);
  if (readAt(fileSize_ - tailSize, tail.data(), tail.size()) != tail.size()) badDirectory("the file is cut short");
  const quint64 tailStart = fileSize_ - tailSize;
  qsizetype end = -1;
  for (qsizetype at = tail.size() - kDirectoryEndSize; at >= 0; --at)
    if (le32(tail.constData() + at) == kDirectoryEnd) {
      end = at;
      break;
    }
  if (end < 0) fail("The file " + path_ + " is not a workbook that can be read.");
  const char* record = tail.constData() + end;
  quint64 directorySize = le32(record + 12);
  quint64 directoryOffset = le32(record + 16);
  quint64 recordsStart = tailStart + static_cast<quint64>(end);  // where the records after the directory begin

  // A ZIP64 archive says where its larger record lies just before the end
  // record; the record itself lies just before that.
  if (end >= kZip64LocatorSize && le32(record - kZip64LocatorSize) == kZip64Locator) {
    const char* locator = record - kZip64LocatorSize;
    if (le32(locator + 4) != 0 || le32(locator + 16) > 1) badDirectory("it is split over several files");
    char zip64[kZip64EndSize];
    const quint64 before = recordsStart - kZip64LocatorSize;
    quint64 at = before >= kZip64EndSize ? before - kZip64EndSize : 0;
    if (before < kZip64EndSize || readAt(at, zip64, kZip64EndSize) != kZip64EndSize || le32(zip64) != kZip64End) {
      at = le64(locator + 8);
      if (readAt(at, zip64, kZip64EndSize) != kZip64EndSize || le32(zip64) != kZip64End)
        badDirectory("its ZIP64 record is missing");
    }
    if (le32(zip64 + 16) != 0 || le32(zip64 + 20) != 0) badDirectory("it is split over several files");
    directorySize = le64(zip64 + 40);
    directoryOffset = le64(zip64 + 48);
    recordsStart = at;
  }
  // Bytes before the archive (a program it was joined to) move every
  // offset the archive gives by as much.
  if (directorySize > recordsStart || directoryOffset > recordsStart - directorySize)
    badDirectory("it lies outside the file");
  const quint64 shift = recordsStart - directorySize - directoryOffset;
  if (directorySize > kMaxDirectoryBytes) badDirectory("it is larger than any workbook's");

  QByteArray directory(static_cast<qsizetype>(directorySize), Qt::Uninitialized);
  if (readAt(shift + directoryOffset, directory.data(), directory.size()) != directory.size())
    badDirectory("the file is cut short");
  const char* p = directory.constData();
  const qsizetype size = directory.size();
  qsizetype at = 0;
  while (at < size) {
    if (size - at < kEntrySize || le32(p + at) != kDirectoryEntry) badDirectory("an entry does not begin as one does");
    const char* e = p + at;
    const qsizetype nameLength = le16(e + 28), extraLength = le16(e + 30), commentLength = le16(e + 32);
    if (size - at - kEntrySize < nameLength + extraLength + commentLength) badDirectory("an entry runs past its end");
    Entry entry;
    entry.flags = le16(e + 8);
    entry.method = le16(e + 10);
    entry.crc = le32(e + 16);
    entry.packedSize = le32(e + 20);
    entry.size = le32(e + 24);
    entry.headerOffset = le32(e + 42);
    const QByteArrayView rawName(e + kEntrySize, nameLength);
    // Names are UTF-8 when the entry says so, otherwise of the old DOS
    // code page; workbooks name their parts in ASCII either way.
    entry.name = (entry.flags & 0x800) ? QString::fromUtf8(rawName) : QString::fromLatin1(rawName);
    // Sizes and offsets too large for their fields are in the ZIP64 extra
    // field, in this order, each only when its field is all ones.
    const char* extra = e + kEntrySize + nameLength;
    for (qsizetype x = 0; x + 4 <= extraLength;) {
      const quint16 id = le16(extra + x), length = le16(extra + x + 2);
      if (x + 4 + length > extraLength) badDirectory("an entry's extra field runs past its end");
      if (id == 0x0001) {
        const char* field = extra + x + 4;
        qsizetype left = length;
        auto take = [&](quint64& value) {
          if (value != 0xFFFFFFFF) return;
          if (left < 8) badDirectory("an entry's ZIP64 field is too short");
          value = le64(field);
          field += 8;
          left -= 8;
        };
        take(entry.size);
        take(entry.packedSize);
        take(entry.headerOffset);
      }
      x += 4 + length;
    }
    if (entry.headerOffset > recordsStart) badDirectory("an entry lies outside the file");
    entry.headerOffset += shift;
    const qsizetype index = static_cast<qsizetype>(entries_.size());
    byName_.insert(entry.name, index);
    const QString folded = entry.name.toCaseFolded();
    const auto same = byFoldedName_.constFind(folded);
    const bool alone = same == byFoldedName_.constEnd() || (*same >= 0 && entries_[static_cast<size_t>(*same)].name == entry.name);
    byFoldedName_.insert(folded, alone ? index : -1);
    entries_.push_back(std::move(entry));
    at += kEntrySize + nameLength + extraLength + commentLength;
  }
}

const ZipArchive::Entry* ZipArchive::find(const QString& name) const {
  auto exact = byName_.constFind(name);
  if (exact != byName_.constEnd()) return &entries_[static_cast<size_t>(*exact)];
  auto folded = byFoldedName_.constFind(name.toCaseFolded());
  if (folded != byFoldedName_.constEnd() && *folded >= 0) return &entries_[static_cast<size_t>(*folded)];
  return nullptr;
}

struct ZipArchive::Reader::Inflater {
  z_stream stream{};
  Inflater() {
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) throw std::bad_alloc();
  }
  ~Inflater() { inflateEnd(&stream); }
};

ZipArchive::Reader::Reader(const ZipArchive& archive, const Entry& entry) : archive_(archive), entry_(entry) {
  if (entry_.flags & 0x1) damaged("it is encrypted");
  if (entry_.method != 0 && entry_.method != 8)
    fail(QString("The workbook cannot be imported: its part %1 is packed with method %2, which workbooks do not use.")
             .arg(entry_.name)
             .arg(entry_.method));
  if (entry_.size > kFreeBytes && entry_.size / kMaxExpansion > entry_.packedSize)
    fail(QString("The workbook cannot be imported: its part %1 would unpack to %2 MB, more than %3 times its packed "
                 "size, which a workbook's parts never do.")
             .arg(entry_.name)
             .arg(entry_.size >> 20)
             .arg(kMaxExpansion));
  char header[kLocalHeaderSize];
  if (archive_.readAt(entry_.headerOffset, header, kLocalHeaderSize) != kLocalHeaderSize) damaged("it is cut short");
  if (le32(header) != kLocalHeader) damaged("it does not begin where the archive's list says");
  const quint16 nameLength = le16(header + 26), extraLength = le16(header + 28);
  QByteArray name(nameLength, Qt::Uninitialized);
  if (archive_.readAt(entry_.headerOffset + kLocalHeaderSize, name.data(), nameLength) != nameLength)
    damaged("it is cut short");
  const QString localName = (le16(header + 6) & 0x800) ? QString::fromUtf8(name) : QString::fromLatin1(name);
  if (localName != entry_.name) damaged("its own header names another part");
  offset_ = entry_.headerOffset + kLocalHeaderSize + nameLength + extraLength;
  if (offset_ > archive_.fileSize_ || archive_.fileSize_ - offset_ < entry_.packedSize) damaged("it is cut short");
  packedLeft_ = entry_.packedSize;
  if (entry_.method != 0) {
    inflater_ = std::make_unique<Inflater>();
    input_ = std::make_unique_for_overwrite<char[]>(kInputBytes);
  }
}

ZipArchive::Reader::~Reader() = default;

void ZipArchive::Reader::damaged(const char* reason) const {
  fail(QString("The workbook is damaged: %1 cannot be read (%2).").arg(entry_.name, QLatin1String(reason)));
}

// Reads the next packed bytes; false when the part has none left.
bool ZipArchive::Reader::refill() {
  if (packedLeft_ == 0) return false;
  const qsizetype n = static_cast<qsizetype>(std::min<quint64>(packedLeft_, kInputBytes));
  if (archive_.readAt(offset_, input_.get(), n) != n) damaged("it is cut short");
  offset_ += static_cast<quint64>(n);
  packedLeft_ -= static_cast<quint64>(n);
  z_stream& z = inflater_->stream;
  z.next_in = reinterpret_cast<Bytef*>(input_.get());
  z.avail_in = static_cast<uInt>(n);
  return true;
}

qsizetype ZipArchive::Reader::read(char* buffer, qsizetype size) {
  if (ended_ || size <= 0) return 0;
  qsizetype got = 0;
  bool atEnd = false;
  if (!inflater_) {
    got = static_cast<qsizetype>(std::min<quint64>(packedLeft_, static_cast<quint64>(size)));
    if (got > 0 && archive_.readAt(offset_, buffer, got) != got) damaged("it is cut short");
    offset_ += static_cast<quint64>(got);
    packedLeft_ -= static_cast<quint64>(got);
    atEnd = packedLeft_ == 0;
  } else {
    z_stream& z = inflater_->stream;
    z.next_out = reinterpret_cast<Bytef*>(buffer);
    z.avail_out = static_cast<uInt>(std::min<qsizetype>(size, 1 << 30));
    const uInt room = z.avail_out;
    while (z.avail_out == room) {
      if (z.avail_in == 0 && !refill()) damaged("it is cut short");
      const int result = inflate(&z, Z_NO_FLUSH);
      if (result == Z_STREAM_END) {
        atEnd = true;
        break;
      }
      if (result == Z_MEM_ERROR) throw std::bad_alloc();
      if (result != Z_OK && result != Z_BUF_ERROR) damaged("its packed bytes are damaged");
    }
    got = static_cast<qsizetype>(room - z.avail_out);
  }
  unpacked_ += static_cast<quint64>(got);
  if (unpacked_ > entry_.size) damaged("it unpacks to more than the archive's list says");
  crc_ = static_cast<quint32>(crc32_z(crc_, reinterpret_cast<const Bytef*>(buffer), static_cast<z_size_t>(got)));
  if (atEnd) {
    ended_ = true;
    // A part that unpacks to less than listed is read as other readers
    // read it: its check sum tells whether its bytes are the ones packed.
    if (crc_ != entry_.crc) damaged("its bytes do not match the check sum the archive holds for them");
  }
  return got;
}

}  // namespace lorvane
