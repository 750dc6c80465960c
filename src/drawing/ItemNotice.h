#pragma once

#include <QString>
#include <vector>

#include "platform/Outcome.h"

namespace lorvane {

// What drawing an item for a label has to tell the user: a picture file it
// refused, a font the system refused, a picture it could not read. Drawing
// tells nothing itself; the window that started the run (a print, the
// preview's page, Save as Image) tells what the run gathered once the run is
// over, through tellItemNotices (items/TellItemNotices.h).
struct ItemNotice {
  enum class Kind {
    RefusedPicture,  // told once per file while the program runs
    RefusedFont,     // told at most once a minute
    Failure,         // an error, told as its report
  };
  Kind kind = Kind::Failure;
  QString path;     // the picture file (RefusedPicture)
  Failure failure;  // the message (RefusedPicture) or the error (Failure)
};

// Adds `notice` to `notices` unless an equal one is there: a run that meets
// the same refusal on every label tells it once.
void addItemNotice(std::vector<ItemNotice>& notices, ItemNotice notice);
void addItemNotices(std::vector<ItemNotice>& notices, std::vector<ItemNotice> more);

}  // namespace lorvane
