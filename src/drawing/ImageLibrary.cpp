/*
 * Initialises Magick++ at most once per process through std::call_once, from whichever thread
 * calls first.
 */
#include "drawing/ImageLibrary.h"

#include <Magick++.h>

#include <mutex>

namespace lorvane {

void ensureImageLibrary() {
  static std::once_flag once;
  std::call_once(once, [] { Magick::InitializeMagick(nullptr); });
}

}  // namespace lorvane
