#include "platform/SafeFiles.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lorvane {

namespace {

QString systemError(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

// What a file of this kind is, for a message; empty for a regular file.
QString notRegular(mode_t mode) {
  if (S_ISREG(mode)) return {};
  if (S_ISDIR(mode)) return QStringLiteral("it is a folder");
  if (S_ISFIFO(mode)) return QStringLiteral("it is a pipe, not a file");
  if (S_ISCHR(mode) || S_ISBLK(mode)) return QStringLiteral("it is a device, not a file");
  if (S_ISSOCK(mode)) return QStringLiteral("it is a socket, not a file");
  return QStringLiteral("it is not a regular file");
}

// Opens a regular file for reading; `flags` adds to the open flags.
int openRegular(const QString& path, int flags, QString* reason, int* code) {
  const QByteArray name = QFile::encodeName(path);
  // Without O_NONBLOCK opening a pipe waits for a writer that never comes.
  const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | flags);
  if (fd < 0) {
    if (code) *code = errno;
    if (reason) *reason = errno == EISDIR ? QStringLiteral("it is a folder") : systemError(errno);
    return -1;
  }
  struct stat st {};
  QString wrong;
  if (::fstat(fd, &st) != 0) wrong = systemError(errno);
  else wrong = notRegular(st.st_mode);
  if (wrong.isEmpty()) {
    const int status = ::fcntl(fd, F_GETFL);
    if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) wrong = systemError(errno);
  }
  if (!wrong.isEmpty()) {
    ::close(fd);
    if (code) *code = EINVAL;
    if (reason) *reason = wrong;
    return -1;
  }
  return fd;
}

}  // namespace

int openRegularFileForReading(const QString& path, QString* reason) { return openRegular(path, 0, reason, nullptr); }

namespace {
FileStamp stampOf(const struct stat& st) {
  FileStamp stamp;
  stamp.exists = true;
  stamp.device = static_cast<quint64>(st.st_dev);
  stamp.node = static_cast<quint64>(st.st_ino);
  stamp.size = static_cast<qint64>(st.st_size);
  stamp.modifiedNs = static_cast<qint64>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return stamp;
}
}  // namespace

FileStamp FileStamp::of(const QString& path) {
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return {};
  return stampOf(st);
}

FileStamp FileStamp::ofOpen(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return {};
  return stampOf(st);
}

bool isSymbolicLink(const QString& path) {
  struct stat st {};
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

int RemoveAbandonedReplacements(const QString& folder, const std::function<bool(const QString& target)>& isTarget) {
  static const QRegularExpression temporary(QStringLiteral(R"(^\.(.+)\.part-[0-9a-z]+$)"));
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) return 0;
  int removed = 0;
  const QStringList names = QDir(folder).entryList({QStringLiteral(".*.part-*")}, QDir::Files | QDir::Hidden | QDir::System);
  for (const QString& name : names) {
    const QRegularExpressionMatch match = temporary.match(name);
    if (!match.hasMatch() || !isTarget(match.captured(1))) continue;
    const QString path = QDir(folder).filePath(name);
    const QByteArray encoded = QFile::encodeName(path);
    const int fd = ::open(encoded.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) continue;  // a link, or gone meanwhile
    struct stat opened {}, named {};
    // Only the regular file that is still at that name, and only when no
    // one is writing it.
    const bool abandoned = ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && ::lstat(encoded.constData(), &named) == 0 &&
                           named.st_ino == opened.st_ino && named.st_dev == opened.st_dev &&
                           ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (abandoned && ::unlink(encoded.constData()) == 0) ++removed;
    ::close(fd);
  }
  return removed;
}

ReplacementFile::ReplacementFile(QString target) : target_(std::move(target)) {}

ReplacementFile::~ReplacementFile() { discard(); }

bool ReplacementFile::fail(int code, const QString& what) {
  errorCode_ = code;
  error_ = what;
  discard();
  return false;
}

bool ReplacementFile::open(bool keepContents) {
  discard();
  struct stat st {};
  if (::lstat(QFile::encodeName(target_).constData(), &st) == 0) {
    targetIsLink_ = S_ISLNK(st.st_mode);
    if (targetIsLink_) return fail(ELOOP, "'" + target_ + "' is a link to another file");
    // A folder or a pipe in the target's place is not replaced.
    if (!S_ISREG(st.st_mode)) return fail(S_ISDIR(st.st_mode) ? EISDIR : EINVAL, systemError(S_ISDIR(st.st_mode) ? EISDIR : EINVAL));
  }

  const QFileInfo info(target_);
  // A hidden name beside the target: the rename stays within one folder.
  const QString stem = info.path() + "/." + info.fileName() + ".part-";
  int fd = -1;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    temporary_ = stem + QString::number(QRandomGenerator::global()->generate(), 36);
    // O_EXCL creates a new file or fails: nothing is written through a link
    // or into a file that somebody placed there.
    fd = ::open(QFile::encodeName(temporary_).constData(),
                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    const int code = errno;
    temporary_.clear();
    return fail(code, systemError(code));
  }
  // Held until the file is closed, or its program ends: the file is being
  // written, and nothing may take it for one left behind.
  ::flock(fd, LOCK_EX | LOCK_NB);
  file_ = std::make_unique<QFile>();
  if (!file_->open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    return fail(EIO, file_->errorString());
  }
  if (keepContents) {
    QString reason;
    int code = 0;
    const int in = openRegular(target_, O_NOFOLLOW, &reason, &code);
    if (in < 0 && code != ENOENT) {
      if (code == ELOOP) targetIsLink_ = true;
      return fail(code, "'" + target_ + "': " + (code == ELOOP ? QStringLiteral("it is a link to another file") : reason));
    }
    if (in >= 0) {
      QFile source;
      source.open(in, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
      while (!source.atEnd()) {
        const QByteArray chunk = source.read(1 << 20);
        if (chunk.isEmpty()) {
          if (source.error() != QFileDevice::NoError) return fail(EIO, source.errorString());
          break;
        }
        if (!write(chunk)) return false;
      }
    }
  }
  return true;
}

QFile& ReplacementFile::device() { return *file_; }

bool ReplacementFile::write(const QByteArray& bytes) {
  if (!file_) return fail(EBADF, QStringLiteral("the file is not open"));
  errno = 0;
  if (file_->write(bytes) == bytes.size()) return true;
  const int code = file_->error() == QFileDevice::ResourceError ? ENOSPC : (errno != 0 ? errno : EIO);
  return fail(code, file_->errorString());
}

bool ReplacementFile::commit() {
  if (!file_) return fail(EBADF, QStringLiteral("the file is not open"));
  errno = 0;
  if (!file_->flush()) {
    const int code = file_->error() == QFileDevice::ResourceError ? ENOSPC : (errno != 0 ? errno : EIO);
    return fail(code, file_->errorString());
  }
  file_->close();
  file_.reset();
  // rename() never follows a link at the target: it replaces the link.
  if (std::rename(QFile::encodeName(temporary_).constData(), QFile::encodeName(target_).constData()) != 0) {
    const int code = errno;
    return fail(code, systemError(code));
  }
  temporary_.clear();
  return true;
}

void ReplacementFile::discard() {
  if (file_) {
    file_->close();
    file_.reset();
  }
  if (!temporary_.isEmpty()) {
    ::unlink(QFile::encodeName(temporary_).constData());
    temporary_.clear();
  }
}

}  // namespace lorvane
