#pragma once

namespace lorvane {

// Removes from the program's environment what the database client libraries
// would log in with unseen: PGPASSWORD and PGSERVICE (a service file may
// hold a password), which PostgreSQL's library reads for every connection
// that gives no password of its own, and MYSQL_PWD, which MariaDB's reads.
// A connection then logs in only with what its data source or connection
// string holds, as the window that asks about a project's connection says.
// The environment is changed only here, at start, before any thread runs.
void removeEnvironmentPasswords();

}  // namespace lorvane
