#pragma once

#include <QString>

namespace lorvane::test {

// The temporary data folder this test program runs in ($LORVANE_HOME).
QString dataFolder();

// Empties the data folder and the settings, for a test that needs a clean
// start.
void resetDataFolder();

// Folder of the build's executables, where the template database lives.
QString binFolder();

}  // namespace lorvane::test
