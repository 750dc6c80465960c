#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace lorvane {

// The container an .xls workbook lives in: a file of equal sectors that
// an allocation table chains into named streams, the small streams kept
// in a mini stream of their own. Everything it builds is bounded by the
// file: a table never holds more entries than the file has sectors, and a
// chain of sectors is followed at most once around.
class CompoundFile {
 public:
  // A stream as far as its chain of sectors could be followed. `damage`
  // says why it ends before its stated size ("its sectors run in a loop"
  // and the like); empty when it was read whole.
  struct Stream {
    QByteArray bytes;
    QString damage;
  };

  // Takes the whole file. Throws AppError(kSourceError) when it is not a
  // compound file, or when its directory cannot be read (also when the
  // links of its entries loop).
  explicit CompoundFile(QByteArray file);

  // The streams at the top of the file (not those inside storages, which
  // belong to embedded objects), in directory order.
  QStringList streamNames() const;
  // Whether there is such a stream at the top; letter case ignored.
  bool hasStream(const QString& name) const;
  // Whether there is an entry of that name at the top, of whatever type:
  // also one whose type was damaged, which is no stream.
  bool hasEntry(const QString& name) const;
  // That stream; empty when there is none.
  Stream stream(const QString& name) const;

 private:
  struct Entry {
    QString name;
    int type = 0;
    quint32 left = 0, right = 0, child = 0;
    quint32 start = 0;
    quint64 size = 0;
  };

  int findTopStream(const QString& name) const;
  Stream chain(const std::vector<quint32>& table, quint32 start, quint64 size, bool mini) const;
  qsizetype sectorCount() const;
  void loadMiniStream() const;

  QByteArray data_;
  qsizetype sectorSize_ = 512;
  qsizetype miniSize_ = 64;
  quint32 miniCutoff_ = 4096;
  quint32 miniFatStart_ = 0;
  std::vector<quint32> fat_;
  std::vector<Entry> entries_;
  std::vector<int> top_;  // indexes of the entries at the top, in order
  mutable bool miniLoaded_ = false;
  mutable std::vector<quint32> miniFat_;
  mutable Stream miniStream_;
};

}  // namespace lorvane
