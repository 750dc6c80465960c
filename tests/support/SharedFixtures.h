#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QString>
#include <string>

// Real files nobody on the project wrote (Access databases from the
// mdbtools project's test files) live outside the repository, in
// ../shared/fixtures beside it (README.md, "Test it", says where they come
// from). Each test program is built with that folder as
// LORVANE_FIXTURES_DIR; $LORVANE_SHARED_FIXTURES names another at run time.
namespace lorvane::test {

inline QString SharedFixtures() {
  const QString named = qEnvironmentVariable("LORVANE_SHARED_FIXTURES");
  return QDir::cleanPath(named.isEmpty() ? QStringLiteral(LORVANE_FIXTURES_DIR) : named);
}

// Why a test that reads those files cannot run here; empty when their
// folder is there.
inline std::string WithoutSharedFixtures() {
  if (QDir(SharedFixtures()).exists()) return {};
  return "the shared fixture files are missing: there is no folder " + SharedFixtures().toStdString() +
         " (README.md, \"Test it\", says where its files come from)";
}

}  // namespace lorvane::test

// Skips the running test, saying why, when the shared fixture files are
// not there. In a fixture's SetUp() it skips each test of the fixture.
#define LORVANE_SKIP_WITHOUT_SHARED_FIXTURES()                                                      \
  if (const std::string missing = ::lorvane::test::WithoutSharedFixtures(); !missing.empty()) \
  GTEST_SKIP() << missing
