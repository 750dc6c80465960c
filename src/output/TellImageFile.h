#pragma once

#include "drawing/ImageWriter.h"

namespace lorvane {

// Tells the user what writing an image file came to, on the window's
// thread once the file is written: shows its messages, reports its error,
// and returns whether the file was written (false after an error).
bool tellImageFileOutcome(const ImageFileOutcome& outcome);

}  // namespace lorvane
