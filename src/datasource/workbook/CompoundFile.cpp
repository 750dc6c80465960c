#include "datasource/workbook/CompoundFile.h"

#include <algorithm>

#include "datasource/engine/SourceRecords.h"
#include "platform/AppError.h"

namespace lorvane {

namespace {

[[noreturn]] void damaged(const QString& what) { throw AppError(kSourceError, "The workbook is damaged: " + what); }

// Sector numbers from here up are markers, not sectors.
constexpr quint32 kFirstMarker = 0xFFFFFFFA;
constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kNoEntry = 0xFFFFFFFF;
constexpr int kHeaderFatSectors = 109;
constexpr int kEntryBytes = 128;

quint16 u16(const QByteArray& b, qsizetype at) {
  const auto* p = reinterpret_cast<const unsigned char*>(b.constData() + at);
  return static_cast<quint16>(p[0] | (p[1] << 8));
}
quint32 u32(const QByteArray& b, qsizetype at) {
  const auto* p = reinterpret_cast<const unsigned char*>(b.constData() + at);
  return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24);
}

const char* const kLoop = "its sectors run in a loop";
const char* const kBeyond = "its sectors run past the end of the file";
const char* const kShort = "it ends before its stated size";
const char* const kBroken = "its chain of sectors is broken";

}  // namespace

CompoundFile::CompoundFile(QByteArray file) : data_(std::move(file)) {
  if (data_.size() < 512 || !data_.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) damaged("it is not a workbook.");
  const int shift = u16(data_, 0x1E);
  if (shift != 9 && shift != 12) damaged("its sector size is not known.");
  sectorSize_ = qsizetype(1) << shift;
  const int miniShift = u16(data_, 0x20);
  if (miniShift < 3 || miniShift >= shift) damaged("its mini sector size is not known.");
  miniSize_ = qsizetype(1) << miniShift;
  miniCutoff_ = u32(data_, 0x38);
  miniFatStart_ = u32(data_, 0x3C);

  // The allocation table: as many of its sectors as the file has sectors
  // to describe, whatever the header and the list sectors claim. The first
  // 109 are listed in the header, the rest in a chain of list sectors.
  const qsizetype perSector = sectorSize_ / 4;
  const qsizetype needed = (sectorCount() + perSector - 1) / perSector;
  std::vector<quint32> fatSectors;
  fatSectors.reserve(static_cast<size_t>(std::min<qsizetype>(needed, kHeaderFatSectors)));
  bool listEnded = false;
  auto list = [&](quint32 sector) {
    if (sector >= kFirstMarker) listEnded = true;
    if (!listEnded && static_cast<qsizetype>(fatSectors.size()) < needed) fatSectors.push_back(sector);
  };
  for (int i = 0; i < kHeaderFatSectors; ++i) list(u32(data_, 0x4C + 4 * i));
  std::vector<bool> seen(static_cast<size_t>(sectorCount()), false);
  for (quint32 s = u32(data_, 0x44); !listEnded && static_cast<qsizetype>(fatSectors.size()) < needed;) {
    if (s >= seen.size() || seen[s]) break;  // a broken list leaves the sectors it would describe unknown
    seen[s] = true;
    const qsizetype at = (qsizetype(s) + 1) * sectorSize_;
    if (at + sectorSize_ > data_.size()) break;
    for (qsizetype i = 0; i < perSector - 1; ++i) list(u32(data_, at + 4 * i));
    s = u32(data_, at + 4 * (perSector - 1));
  }
  // A sector listed twice would describe two parts of the file at once.
  std::vector<bool> listed(static_cast<size_t>(sectorCount()), false);
  for (const quint32 s : fatSectors) {
    if (s >= listed.size()) continue;
    if (listed[s]) damaged("its allocation table lists the same sector more than once.");
    listed[s] = true;
  }
  fat_.assign(static_cast<size_t>(sectorCount()), kNoEntry);
  for (size_t k = 0; k < fatSectors.size(); ++k) {
    const qsizetype at = (qsizetype(fatSectors[k]) + 1) * sectorSize_;
    if (fatSectors[k] >= static_cast<quint32>(sectorCount())) continue;
    for (qsizetype i = 0; i < perSector; ++i) {
      const qsizetype index = qsizetype(k) * perSector + i;
      if (index >= static_cast<qsizetype>(fat_.size()) || at + 4 * i + 4 > data_.size()) break;
      fat_[static_cast<size_t>(index)] = u32(data_, at + 4 * i);
    }
  }

  // The directory: one entry of 128 bytes for each stream and storage.
  const Stream directory = chain(fat_, u32(data_, 0x30), ~quint64(0), false);
  if (!directory.damage.isEmpty()) damaged("its directory cannot be read (" + directory.damage + ").");
  const bool largeSizes = u16(data_, 0x1A) >= 4;
  for (qsizetype at = 0; at + kEntryBytes <= directory.bytes.size(); at += kEntryBytes) {
    const QByteArray& d = directory.bytes;
    Entry e;
    const int nameBytes = std::min<int>(u16(d, at + 0x40), 64);
    e.name = QString::fromUtf16(reinterpret_cast<const char16_t*>(d.constData() + at), std::max(0, nameBytes / 2 - 1));
    e.type = static_cast<unsigned char>(d[at + 0x42]);
    e.left = u32(d, at + 0x44);
    e.right = u32(d, at + 0x48);
    e.child = u32(d, at + 0x4C);
    e.start = u32(d, at + 0x74);
    e.size = u32(d, at + 0x78);
    // Older files may leave anything in the high half of the size.
    if (largeSizes) e.size |= quint64(u32(d, at + 0x7C)) << 32;
    entries_.push_back(e);
  }
  if (entries_.empty() || entries_[0].type != 5) damaged("it has no directory.");

  // The entries at the top hang from the root as a tree. An entry reached
  // twice means links that loop: the tree may have lost any entry, the
  // workbook's own stream too, and another stream is not read in its place.
  std::vector<bool> visited(entries_.size(), false);
  std::vector<quint32> pending{entries_[0].child};
  visited[0] = true;
  while (!pending.empty()) {
    const quint32 i = pending.back();
    pending.pop_back();
    if (i >= entries_.size()) continue;
    if (visited[i]) damaged("its directory cannot be read (its entries link in a loop).");
    visited[i] = true;
    top_.push_back(static_cast<int>(i));
    pending.push_back(entries_[i].left);
    pending.push_back(entries_[i].right);
  }
  std::sort(top_.begin(), top_.end());
}

qsizetype CompoundFile::sectorCount() const {
  // A last sector cut short still counts: some writers end the file where
  // its data ends.
  return data_.size() > sectorSize_ ? (data_.size() - 1) / sectorSize_ : 0;
}

QStringList CompoundFile::streamNames() const {
  QStringList names;
  for (const int i : top_)
    if (entries_[static_cast<size_t>(i)].type == 2) names << entries_[static_cast<size_t>(i)].name;
  return names;
}

int CompoundFile::findTopStream(const QString& name) const {
  for (const int i : top_) {
    const Entry& e = entries_[static_cast<size_t>(i)];
    if (e.type == 2 && e.name.compare(name, Qt::CaseInsensitive) == 0) return i;
  }
  return -1;
}

bool CompoundFile::hasStream(const QString& name) const { return findTopStream(name) >= 0; }

bool CompoundFile::hasEntry(const QString& name) const {
  return std::any_of(top_.begin(), top_.end(), [&](int i) {
    return entries_[static_cast<size_t>(i)].name.compare(name, Qt::CaseInsensitive) == 0;
  });
}

CompoundFile::Stream CompoundFile::stream(const QString& name) const {
  const int i = findTopStream(name);
  if (i < 0) return {};
  const Entry& e = entries_[static_cast<size_t>(i)];
  const Entry& root = entries_[0];
  // Small streams live in the mini stream, which the root's chain holds.
  // Some writers keep a small stream in ordinary sectors and give the file
  // no mini stream at all.
  if (e.size >= miniCutoff_ || root.start == kEndOfChain || root.size == 0) return chain(fat_, e.start, e.size, false);
  loadMiniStream();
  if (!miniStream_.damage.isEmpty() && miniStream_.bytes.isEmpty()) return {QByteArray(), miniStream_.damage};
  Stream s = chain(miniFat_, e.start, e.size, true);
  if (s.damage.isEmpty() && s.bytes.size() < static_cast<qsizetype>(e.size)) s.damage = miniStream_.damage;
  return s;
}

void CompoundFile::loadMiniStream() const {
  if (miniLoaded_) return;
  miniLoaded_ = true;
  const Entry& root = entries_[0];
  miniStream_ = chain(fat_, root.start, root.size, false);
  // No more entries than the mini stream has mini sectors.
  const Stream table = chain(fat_, miniFatStart_, ~quint64(0), false);
  const qsizetype count = std::min<qsizetype>(table.bytes.size() / 4, miniStream_.bytes.size() / miniSize_);
  miniFat_.reserve(static_cast<size_t>(count));
  for (qsizetype k = 0; k < count; ++k) miniFat_.push_back(u32(table.bytes, 4 * k));
}

// The bytes of a chain of sectors (mini sectors with `mini`), cut to `size`.
// A size of ~0 reads to the end of the chain.
CompoundFile::Stream CompoundFile::chain(const std::vector<quint32>& table, quint32 start, quint64 size,
                                         bool mini) const {
  Stream out;
  const qsizetype unit = mini ? miniSize_ : sectorSize_;
  const QByteArray& source = mini ? miniStream_.bytes : data_;
  const bool toEnd = size == ~quint64(0);
  // No stream is longer than the sectors there are to hold it.
  const qsizetype most = std::min<qint64>(static_cast<qint64>(table.size()) * unit, static_cast<qint64>(source.size()));
  if (!toEnd) out.bytes.reserve(static_cast<qsizetype>(std::min<quint64>(size, static_cast<quint64>(most))));
  std::vector<bool> visited(table.size(), false);
  quint32 s = start;
  while (toEnd || static_cast<quint64>(out.bytes.size()) < size) {
    if (s == kEndOfChain) {
      if (!toEnd) out.damage = kShort;
      break;
    }
    if (s >= table.size()) {
      out.damage = s >= kFirstMarker ? kBroken : kBeyond;
      break;
    }
    if (visited[s]) {
      out.damage = kLoop;
      break;
    }
    visited[s] = true;
    const qsizetype at = mini ? qsizetype(s) * unit : (qsizetype(s) + 1) * unit;
    if (at >= source.size()) {
      out.damage = kBeyond;
      break;
    }
    out.bytes.append(source.constData() + at, std::min(unit, source.size() - at));
    s = table[s];
  }
  if (!toEnd && static_cast<quint64>(out.bytes.size()) > size) out.bytes.truncate(static_cast<qsizetype>(size));
  if (!toEnd && out.damage.isEmpty() && static_cast<quint64>(out.bytes.size()) < size) out.damage = kShort;
  return out;
}

}  // namespace lorvane
