/*
 * Shows the messages from an image write, reports its error if there is one, and returns whether
 * the file was written.
 */
#include "output/TellImageFile.h"

#include "base/ErrorReporter.h"
#include "windowkit/Prompt.h"

namespace lorvane {

namespace {

const QString kModule = QStringLiteral("ImageWriter");

}  // namespace

bool tellImageFileOutcome(const ImageFileOutcome& outcome) {
  for (const QString& message : outcome.messages) showMessageBox(message, MessageButtons::OK, MessageIcon::Information);
  if (outcome.error) {
    // Rethrows the stored exception inside guarded so that it is reported there.
    guarded(QStringLiteral("writeImageFile"), kModule, [&] { std::rethrow_exception(outcome.error); });
    return false;
  }
  return outcome.written;
}

}  // namespace lorvane
