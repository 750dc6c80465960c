#pragma once

namespace lorvane {

// Tells the C library's allocator to keep memory it was given back for the
// next request instead of returning it to the system at once. A print run
// finishes every page through buffers of several megabytes; without this
// each page maps and unmaps them again, which costs more than drawing the
// labels. The peak stays the same: the same buffers are reused.
void keepFreedMemoryForReuse();

}  // namespace lorvane
