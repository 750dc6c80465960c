#pragma once

#include <QString>

namespace lorvane {

// The database client libraries log in with the account's Kerberos tickets
// (through GSSAPI) whenever a server asks for them. A server a project
// names itself must get no credential but its connection string's, so
// the thread that connects to one uses none.

// The principal whose tickets the account holds in its default credential
// cache ("alice@EXAMPLE.ORG"), as the window that asks about a connection
// names it; "" when it holds none. Reads the cache only; asks no server.
QString KerberosTicketHolder();

// From now on the calling thread's Kerberos logins use the account's
// tickets (`accountTickets`), or none: its credential cache is then one
// that cannot exist, where no ticket can be read or kept (one got with a
// client keytab neither). Other threads keep theirs.
void UseKerberosTicketsOnThisThread(bool accountTickets);

}  // namespace lorvane
