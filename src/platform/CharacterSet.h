#pragma once

namespace lorvane {

// Makes the C library's character set UTF-8 where the locale is C (or
// POSIX), as on a machine where no locale was ever set up. C.UTF-8 is the
// same locale with UTF-8 for its characters. The program's own text is
// UTF-8 whatever the locale, but the libraries it hands narrow text to
// follow the C library's character set, which the C locale makes ASCII:
// ODBC's driver manager converts statements to it, and PostgreSQL's drivers
// their rows (the Unicode driver then gives text only as wide characters,
// the ANSI driver the database's own bytes). The environment says it too,
// for libraries that look there as they connect, so this is called before
// any thread starts. Any other locale is left as it is.
void useUtf8InTheCLocale();

}  // namespace lorvane
