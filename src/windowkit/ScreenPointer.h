#pragma once

namespace lorvane {

// The mouse pointer of the whole program. A long job turns it into the
// hourglass and the end of the job (or any message that follows) puts the
// default one back; one reset clears it however often it was set.
enum class MousePointer { Default, Hourglass };

void SetScreenMousePointer(MousePointer pointer);
MousePointer ScreenMousePointer();

}  // namespace lorvane
