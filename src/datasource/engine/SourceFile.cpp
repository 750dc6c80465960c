/*
 * Refuses any source that is not a regular file. requireRegularFile checks a path with stat before
 * something else opens it. openRegularFile opens the file non-blocking, so a pipe or device cannot
 * stall the open, then checks the open descriptor itself with fstat, and only then restores
 * blocking reads.
 */
#include "datasource/engine/SourceFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

#include "datasource/engine/SourceRecords.h"
#include "platform/AppError.h"

namespace lorvane {

namespace {

[[noreturn]] void refuse(const QString& path, const QString& what) {
  throw AppError(kSourceError, "The " + what + " " + path + " is not a file that can be read.");
}

}  // namespace

void requireRegularFile(const QString& path, const QString& what) {
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0)
    throw AppError(kSourceError, "The " + what + " " + path + " cannot be opened.");
  if (!S_ISREG(st.st_mode)) refuse(path, what);
}

int openRegularFile(const QString& path, const QString& what) {
  // Opened without waiting, then looked at: what is read is what was checked.
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) throw AppError(kSourceError, "The " + what + " " + path + " cannot be opened.");
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    refuse(path, what);
  }
  // Reads after this wait for data as usual. If F_GETFL fails, the descriptor stays non-blocking.
  // On success the caller owns the descriptor and must close it.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

}  // namespace lorvane
