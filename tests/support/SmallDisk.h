#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <sys/mount.h>

namespace lorvane::test {

// A folder on a file system of its own, `kilobytes` large, for what a full
// disk does: a memory file system mounted there for the length of a test.
// Only the system's administrator may mount one; elsewhere ready() is false
// and the test says it skipped.
class SmallDisk {
 public:
  explicit SmallDisk(int kilobytes) : path_(dir_.path() + "/disk") {
    QDir().mkpath(path_);
    const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k,mode=0755";
    mounted_ = ::mount("tmpfs", QFile::encodeName(path_).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                       options.constData()) == 0;
  }
  ~SmallDisk() {
    if (mounted_) ::umount2(QFile::encodeName(path_).constData(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool ready() const { return mounted_; }
  const QString& path() const { return path_; }

  // Fills the disk with a file of its own until only `bytesLeft` are free.
  void fill(qint64 bytesLeft) {
    QFile filler(path_ + "/filler");
    if (!filler.open(QIODevice::WriteOnly)) return;
    const QByteArray block(4096, 'z');
    while (filler.write(block) == block.size() && filler.flush()) {
    }
    filler.close();
    filler.resize(std::max<qint64>(0, filler.size() - bytesLeft));
  }

 private:
  QTemporaryDir dir_;
  QString path_;
  bool mounted_ = false;
};

}  // namespace lorvane::test
