#include "platform/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <cstring>

namespace lorvane {

InstanceLock::InstanceLock(QString path) : path_(std::move(path)) {}

InstanceLock::~InstanceLock() { unlock(); }

InstanceLock::Result InstanceLock::tryLock() {
  if (fd_ >= 0) return Result::Locked;
  const QByteArray name = QFile::encodeName(path_);
  for (int attempt = 0; attempt < 2; ++attempt) {
    const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0) {
      const int error = errno;
      struct stat st {};
      // A link, or anything else that is no plain file, gives way to a lock
      // file of our own; what it points at stays as it is.
      if (attempt == 0 && ::lstat(name.constData(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode) &&
          ::unlink(name.constData()) == 0)
        continue;
      errorCode_ = error;
      errorText_ = QString::fromLocal8Bit(std::strerror(error));
      return Result::Failed;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(fd);
      if (attempt == 0 && ::unlink(name.constData()) == 0) continue;
      errorCode_ = EINVAL;
      errorText_ = QString::fromLocal8Bit(std::strerror(EINVAL));
      return Result::Failed;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int error = errno;
      ::close(fd);
      if (error == EWOULDBLOCK) return Result::HeldByAnother;
      errorCode_ = error;
      errorText_ = QString::fromLocal8Bit(std::strerror(error));
      return Result::Failed;
    }
    fd_ = fd;
    // Who holds it, for a person looking; nothing reads it back, so a full
    // disk that keeps it from being written does not matter.
    const QByteArray pid = QByteArray::number(static_cast<qlonglong>(::getpid())) + '\n';
    if (::ftruncate(fd_, 0) == 0) {
      [[maybe_unused]] const ssize_t written = ::pwrite(fd_, pid.constData(), static_cast<size_t>(pid.size()), 0);
    }
    return Result::Locked;
  }
  errorCode_ = ELOOP;
  errorText_ = QString::fromLocal8Bit(std::strerror(ELOOP));
  return Result::Failed;
}

void InstanceLock::unlock() {
  if (fd_ < 0) return;
  // The file stays: removing it could free a name another copy is about to
  // lock. The system lets the lock go with the descriptor.
  ::close(fd_);
  fd_ = -1;
}

}  // namespace lorvane
