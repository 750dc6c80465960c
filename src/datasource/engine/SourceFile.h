#pragma once

#include <QString>

namespace lorvane {

// Refuses a source path that is not a regular file (a pipe would wait for
// ever, a device never ends) before anything opens it. `what` names the
// source in the message, as in "text file". Throws AppError(kSourceError).
void requireRegularFile(const QString& path, const QString& what);

// Opens a regular file for reading without waiting on it first and returns
// its descriptor. Throws AppError(kSourceError) when it cannot be opened or
// is not a regular file.
int openRegularFile(const QString& path, const QString& what);

}  // namespace lorvane
