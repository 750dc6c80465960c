// Whose Kerberos tickets the account holds, and a thread that logs in
// without them, on a credential cache as kinit leaves one: the account's
// principal with a ticket for its realm's ticket service, written by
// Kerberos' own library.
#include <gtest/gtest.h>
#include <gssapi/gssapi_krb5.h>

#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <thread>

#include "platform/Kerberos.h"
#include "support/KerberosCache.h"

namespace lorvane {
namespace {

// Whether the calling thread may log in with Kerberos: what PostgreSQL's
// library asks before it offers a server Kerberos encryption.
bool canLogIn() {
  OM_uint32 minor = 0;
  gss_cred_id_t credentials = GSS_C_NO_CREDENTIAL;
  const OM_uint32 major =
      gss_acquire_cred(&minor, GSS_C_NO_NAME, 0, GSS_C_NO_OID_SET, GSS_C_INITIATE, &credentials, nullptr, nullptr);
  if (credentials != GSS_C_NO_CREDENTIAL) gss_release_cred(&minor, &credentials);
  return major == GSS_S_COMPLETE;
}

TEST(Kerberos, AThreadLogsInWithoutTheAccountsTicketsWhenTold) {
  QTemporaryDir dir;
  const auto restore = qScopeGuard([cache = qgetenv("KRB5CCNAME"), config = qgetenv("KRB5_CONFIG"),
                                    hadCache = qEnvironmentVariableIsSet("KRB5CCNAME"),
                                    hadConfig = qEnvironmentVariableIsSet("KRB5_CONFIG")] {
    hadCache ? qputenv("KRB5CCNAME", cache) : qunsetenv("KRB5CCNAME");
    hadConfig ? qputenv("KRB5_CONFIG", config) : qunsetenv("KRB5_CONFIG");
  });
  ASSERT_TRUE(test::writeKerberosSettings(dir.filePath("krb5.conf"), "LABELS.TEST", 88));
  qputenv("KRB5_CONFIG", QFile::encodeName(dir.filePath("krb5.conf")));

  qputenv("KRB5CCNAME", "FILE:" + QFile::encodeName(dir.filePath("none")));
  EXPECT_EQ(KerberosTicketHolder(), "");
  EXPECT_FALSE(canLogIn());

  const QByteArray cache = "FILE:" + QFile::encodeName(dir.filePath("cache"));
  ASSERT_TRUE(test::writeTicketCache(cache, "alice@LABELS.TEST", "LABELS.TEST"));
  qputenv("KRB5CCNAME", cache);
  EXPECT_EQ(KerberosTicketHolder(), "alice@LABELS.TEST");
  ASSERT_TRUE(canLogIn());

  bool without = true, withAgain = false;
  std::thread([&] {
    UseKerberosTicketsOnThisThread(false);
    without = canLogIn();
    UseKerberosTicketsOnThisThread(true);
    withAgain = canLogIn();
  }).join();
  EXPECT_FALSE(without);
  EXPECT_TRUE(withAgain);
  // Another thread's setting leaves this one's as it was.
  bool other = false;
  std::thread([&] { UseKerberosTicketsOnThisThread(false); }).join();
  std::thread([&] { other = canLogIn(); }).join();
  EXPECT_TRUE(other);
  EXPECT_TRUE(canLogIn());
}

}  // namespace
}  // namespace lorvane
