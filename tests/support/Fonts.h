#pragma once

#include <gtest/gtest.h>

#include <QString>

namespace lorvane::test {

// Whether the system has the font `family` draws with. A test that draws
// with a font asks for it first, so that on a machine without it the test
// fails naming the Debian package that brings it, instead of comparing an
// empty drawing.
::testing::AssertionResult fontInstalled(const QString& family);

}  // namespace lorvane::test
