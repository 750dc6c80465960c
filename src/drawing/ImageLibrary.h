#pragma once

namespace lorvane {

// Readies the image library (Magick++) once per process before its first
// use; safe to call from any thread.
void ensureImageLibrary();

}  // namespace lorvane
