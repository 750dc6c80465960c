// Passwords in the environment, which no window shows, are gone before the
// program connects anywhere.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QtGlobal>

#include "platform/EnvironmentPasswords.h"

namespace lorvane {
namespace {

// The password variables of PostgreSQL's and MariaDB's client libraries go;
// the password file a data source set up here may use, and the libraries'
// other settings, stay.
TEST(EnvironmentPasswords, OnlyThePasswordsGo) {
  struct Variable {
    const char* name;
    bool removed;
  };
  const Variable variables[] = {
      {"PGPASSWORD", true}, {"PGSERVICE", true}, {"MYSQL_PWD", true},
      {"PGPASSFILE", false}, {"PGHOST", false}, {"MYSQL_HOST", false},
  };
  for (const Variable& v : variables) qputenv(v.name, QByteArrayLiteral("secret"));
  removeEnvironmentPasswords();
  for (const Variable& v : variables) {
    EXPECT_EQ(qEnvironmentVariableIsSet(v.name), !v.removed) << v.name;
    qunsetenv(v.name);
  }
}

}  // namespace
}  // namespace lorvane
