#pragma once

namespace lorvane {

class LabelDesigner;

// Puts the access letters (Alt + the underlined letter) on the designer's
// menus and entries, and the desktop's standard keys on the entries that
// have no key of their own (New, Open, Save, Save As, Exit, Help; Redo gets
// the standard key beside its own). The captions' words stay as they are;
// captions rewritten while the program runs get their letter again each
// time their menu opens.
void assignMenuKeys(LabelDesigner& designer);

}  // namespace lorvane
