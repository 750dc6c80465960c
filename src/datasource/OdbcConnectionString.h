#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace lorvane {

// What a connection string may choose. A string comes from a project file as
// often as from the user, so it never picks code or a file to create:
//  - "DRIVER" and "SETUP" only name a driver registered with the driver
//    manager, never a library by its file;
//  - "FILEDSN", "SAVEFILE" and driver options that load code ("LoadExt",
//    "PLUGIN_DIR") are refused;
//  - a database file ("Database", "DBQ") must already exist as a regular
//    file, and for a driver that opens files itself (SQLite) even a bare
//    name must; a server's socket or socket folder ("Servername", "Server",
//    "Host", "Socket") must already exist;
//  - any other value that names a file is refused: such settings belong in
//    a data source the user set up.
// `driverLibrary` answers the library a registered driver name stands for
// ("" when the name is not registered), `sourceDriver` the driver name of a
// data source; both as the driver manager reads its lists. Answers why the
// string is refused, or an empty text.
QString OdbcConnectionStringRefusal(const QString& connectionString,
                                    const std::function<QString(const QString&)>& driverLibrary,
                                    const std::function<QString(const QString&)>& sourceDriver);

// The same, with the driver manager's own lists.
QString OdbcConnectionStringRefusal(const QString& connectionString);

// Why a statement must not run on an engine that lives inside the program
// (SQLite through its ODBC driver: it opens files with our rights), or an
// empty text: attaching, vacuuming into and loading from files are refused.
QString InProcessStatementRefusal(const QString& statement);

}  // namespace lorvane
