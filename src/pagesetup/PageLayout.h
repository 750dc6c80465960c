#pragma once

namespace lorvane {

class Database;

// Width and height of the design canvas and of the preview window, and the
// paper size of a default sheet layout, in twips.
constexpr long CanvasExtent() { return 100000; }

// Writes the default sheet layout into an empty "Page Layout" table: the
// margins, spacings, rows and columns of the user's last sheet (settings of
// section "Label"), printing positions 1 to 9000000, paper size 256 of
// CanvasExtent() square, portrait. A row count or column count that is not
// above 0 becomes the number of labels that fit on that paper, at least 1.
// A table that already has its row is left as it is. Errors are reported.
void AppendPageLayout(Database& db);

}  // namespace lorvane
